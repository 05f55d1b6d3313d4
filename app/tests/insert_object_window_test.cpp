// Insert > Object... as a user meets it: a file chosen, embedded as an
// object that shows its picture in the middle of the window, selected, and
// gone again with Ctrl+Z.
#include <fstream>
#include <string>

#include "app/tests/program_window.h"
#include "model/pictures/ole_paint.h"
#include "view/commands/selection_commands.h"

namespace mv::apptest {
namespace {

constexpr UINT kInsertObject = 35291;

class InsertObjectWindow : public ProgramWindow {};

TEST_F(InsertObjectWindow, AFileBecomesAnObjectShowingItsIconUntilUndone) {
  StartWithNewDrawing();
  ASSERT_FALSE(HasFatalFailure());
  const std::filesystem::path file = m_dir / "minutes.txt";
  std::ofstream(file) << "decided: ship on Friday";
  int asked = 0;
  mv::SetObjectFileChooser([&]() -> std::optional<std::u16string> {
    ++asked;
    return Utf8ToUtf16(file.string());
  });
  CMVPage* page = m_doc->GetModel().GetPageAt(0);
  ASSERT_EQ(page->GetPaintCount(), 0);

  ChooseMenuCommand(kInsertObject);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(page->GetPaintCount(), 1);
  auto* object = dynamic_cast<CMVOlePaint*>(page->GetPaintAt(0));
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->GetItem(), nullptr);
  EXPECT_EQ(object->GetItem()->GetClassName(), u"Package");
  EXPECT_TRUE(object->GetItem()->HasPicture());
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  EXPECT_EQ(m_view->GetSelection().front().shape, object);
  EXPECT_TRUE(m_messages.empty());
  // The icon's outline is drawn where the object stands.
  const MVDRect box = object->GetBoundsIn(nullptr);
  int dark = 0;
  for (double x = box.left; x <= box.right; x += (box.right - box.left) / 40)
    for (double y = box.top; y <= box.bottom; y += (box.bottom - box.top) / 40) {
      const POINT at = ScreenAt(x, y);
      if (mv::ScreenPixel(at.x, at.y) == RGB(0, 0, 0)) ++dark;
    }
  EXPECT_GT(dark, 3) << "the object's picture is on the screen";

  Press({VK_CONTROL, 'Z'});
  EXPECT_EQ(page->GetPaintCount(), 0) << "one undo step takes the object away";

  // A file that cannot be read changes nothing and says why.
  mv::SetObjectFileChooser([&]() -> std::optional<std::u16string> { return Utf8ToUtf16((m_dir / "gone").string()); });
  ChooseMenuCommand(kInsertObject);
  EXPECT_EQ(page->GetPaintCount(), 0);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].rfind(u"The file could not be inserted as an object: the file cannot be read", 0), 0u);
  mv::SetObjectFileChooser(nullptr);
}

}  // namespace
}  // namespace mv::apptest
