// The main window's title follows the windows inside it as the user closes
// them with Ctrl+F4: the one that becomes active names itself, and with the
// last one gone the title is the program's name alone.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/program_window.h"
#include "platform/base/utf16.h"

namespace {

class FrameTitleWindow : public mv::apptest::ProgramWindow {
 protected:
  std::u16string Title() { return m_app->m_pMainWnd->GetWindowText().Str(); }
};

constexpr UINT kEditDocumentScript = 33275;

TEST_F(FrameTitleWindow, TheTitleDropsEachClosedWindowsName) {
  StartWithNewDrawing();
  if (HasFatalFailure()) return;
  const std::u16string drawing = Title();
  EXPECT_EQ(drawing.rfind(u"Mavelin Prime 8 - [" + m_doc->GetTitle().Str(), 0), 0u) << mv::Utf16ToUtf8(drawing);
  ChooseMenuCommand(kEditDocumentScript);
  EXPECT_NE(Title().find(u"MVBasic - Document"), std::u16string::npos) << mv::Utf16ToUtf8(Title());

  struct Step {
    const char* closed;
    std::u16string title;
  };
  for (const Step& step : {Step{"the script editor", drawing}, Step{"the drawing", u"Mavelin Prime 8"}}) {
    SCOPED_TRACE(step.closed);
    Press({VK_CONTROL, VK_F4});
    EXPECT_EQ(Title(), step.title);
  }
  EXPECT_TRUE(m_app->Documents().empty());
}

}  // namespace
