// Inserting a picture file: the picture lands on top, centred on the point,
// selected and undoable; a file that is no picture changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "commands_fixture.h"
#include "core/util/raster_library.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/raster_picture.h"
#include "platform/base/utf16.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/selection_commands.h"

namespace cmdtests {
namespace {

class InsertPicture : public CommandsFixture {
 protected:
  static void SetUpTestSuite() {
    CommandsFixture::SetUpTestSuite();
    // The image module is built beside the picture library.
    mv::SetRasterLibraryFolder(mv::Utf8ToUtf16(std::string(MV_TEST_BINARY_DIR) + "/../../model/pictures"));
  }
  static void TearDownTestSuite() {
    mv::SetRasterLibraryFolder(u"");
    mv::SetPictureFileChooser(nullptr);
  }
  static std::u16string Data(const char* name) { return mv::Utf8ToUtf16(std::string(MV_TEST_DATA_DIR) + "/" + name); }
};

TEST_F(InsertPicture, ThePictureLandsOnTopSelectedAndUndoable) {
  CMVShape& box = Box(100, 100, 300, 200);
  Select({&box});
  const std::u16string path = Data("picture_8x4.png");
  mv::SetPictureFileChooser([path] { return std::optional<std::u16string>(path); });
  ASSERT_TRUE(Run(mv::cmd::kInsertPicture));
  ASSERT_EQ(Members(Page()).size(), 2u);
  CMVPaint* picture = Members(Page()).back();
  EXPECT_EQ(picture->GetTypeCode(), CMVRasterPicture::kTypeCode);
  EXPECT_GT(picture->GetWidth(), 0);
  EXPECT_NEAR(picture->GetWidth() / picture->GetHeight(), 2.0, 1e-6);
  ASSERT_EQ(m_view->GetSelection().size(), 1u) << "without Shift the picture alone is selected";
  EXPECT_EQ(m_view->GetFirstSelected(), picture);
  ASSERT_TRUE(Run(mv::cmd::kUndo));
  EXPECT_EQ(Members(Page()), (std::vector<CMVPaint*>{&box}));
}

TEST_F(InsertPicture, AFileThatIsNoPictureChangesNothing) {
  const std::u16string path = Data("not_a_picture.txt");
  mv::SetPictureFileChooser([path] { return std::optional<std::u16string>(path); });
  ASSERT_TRUE(Run(mv::cmd::kInsertPicture));
  EXPECT_TRUE(Members(Page()).empty());
  EXPECT_EQ(m_messages.size(), 1u) << "the user is told";
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  // A cancelled dialog does nothing at all.
  mv::SetPictureFileChooser([] { return std::optional<std::u16string>(); });
  ASSERT_TRUE(Run(mv::cmd::kInsertPicture));
  EXPECT_EQ(m_messages.size(), 1u);
}

}  // namespace
}  // namespace cmdtests
