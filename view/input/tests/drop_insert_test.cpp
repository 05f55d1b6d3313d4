// Drops on the drawing view: text becomes a text box at the drop point, a
// picture file a picture, each drop one undo step; files that are no
// pictures make nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/util/raster_library.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "view/input/drop_insert.h"
#include "view/input/tests/mouse_fixture.h"

namespace mv::mousetests {
namespace {

class Drops : public MouseFixture {
 protected:
  static void SetUpTestSuite() {
    MouseFixture::SetUpTestSuite();
    mv::SetRasterLibraryFolder(mv::Utf8ToUtf16(std::string(MV_TEST_BINARY_DIR) + "/../../model/pictures"));
  }
  static void TearDownTestSuite() {
    mv::SetRasterLibraryFolder(u"");
    MouseFixture::TearDownTestSuite();
  }
  static std::u16string Data(const char* name) { return mv::Utf8ToUtf16(std::string(MV_TEST_DATA_DIR) + "/" + name); }
};

TEST_F(Drops, TextBecomesATextBoxAndAPictureFileAPicture) {
  const MVDPoint at{900, 1200};
  const auto text = drops::InsertDropped(*m_view, {}, u"Dropped words", at);
  ASSERT_EQ(text.size(), 1u);
  ASSERT_EQ(ShapeCount(), 1);
  CMVPaint& box = *TopShape();
  ASSERT_NE(box.GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString().substr(0, 13), u"Dropped words");
  EXPECT_GT(Frame(box).right - Frame(box).left, 10.0) << "fitted to its text";
  EXPECT_NEAR(Centre(box).x, at.x, 1) << "centred on the drop point";
  EXPECT_NEAR(Centre(box).y, at.y, 1);
  EXPECT_TRUE(IsSelected(*m_view, box));

  const auto pictures = drops::InsertDropped(*m_view, {Data("picture_8x4.png"), Data("not_a_picture.txt")}, u"", at);
  ASSERT_EQ(pictures.size(), 1u) << "the text file is passed over";
  ASSERT_EQ(ShapeCount(), 2);
  EXPECT_EQ(TopShape()->GetTypeCode(), CMVRasterPicture::kTypeCode);
  EXPECT_NEAR(Centre(*TopShape()).x, at.x, 1);
  EXPECT_NEAR(Centre(*TopShape()).y, at.y, 1);
  EXPECT_TRUE(IsSelected(*m_view, *TopShape()));

  (void)m_view->DeselectAll();
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 1) << "one undo per drop";
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 0);

  EXPECT_TRUE(drops::InsertDropped(*m_view, {Data("not_a_picture.txt")}, u"", at).empty());
  EXPECT_EQ(ShapeCount(), 0);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "a drop that made nothing leaves no undo step";
}

}  // namespace
}  // namespace mv::mousetests
