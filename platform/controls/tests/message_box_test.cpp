#include "platform/controls/message_box.h"

#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

class MessageBoxTest : public ControlTest {
 protected:
  void TearDown() override {
    SetMessageBoxAnswerer(nullptr);
    SetMessageBoxDefaultCaption(u"Error");
    ControlTest::TearDown();
  }
  static HWND Box() { return FindWindowW(u"MvMessageBox", nullptr); }
  // Runs `probe` from the box's own message loop, once the box is up.
  void WhenShown(std::function<void(HWND box)> probe) {
    OnParent() = [probe](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_APP) return std::nullopt;
      if (HWND box = Box()) probe(box);
      return 0;
    };
    PostMessageW(m_parent, WM_APP, 0, 0);
  }
};

struct KeyStep { UINT modifier; UINT vk; };

TEST_F(MessageBoxTest, KeyboardAnswersFollowTheButtonSet) {
  struct Case { const char* name; UINT type; std::vector<KeyStep> keys; int want; };
  const Case kCases[] = {
      {"OK by Enter", MB_OK, {{0, VK_RETURN}}, IDOK},
      {"lone OK by Escape", MB_OK | MB_ICONASTERISK, {{0, VK_ESCAPE}}, IDOK},
      {"Cancel by Escape", MB_OKCANCEL, {{0, VK_ESCAPE}}, IDCANCEL},
      {"No by its letter", MB_YESNO | MB_ICONQUESTION, {{0, 'N'}}, IDNO},
      {"Yes/No ignores Escape", MB_YESNO, {{0, VK_ESCAPE}, {0, 'Y'}}, IDYES},
      {"second button is the default", MB_YESNOCANCEL | MB_DEFBUTTON2, {{0, VK_RETURN}}, IDNO},
      {"third button is the default", MB_YESNOCANCEL | MB_DEFBUTTON3, {{0, VK_RETURN}}, IDCANCEL},
      {"Tab moves to the next button", MB_ABORTRETRYIGNORE, {{0, VK_TAB}, {0, VK_RETURN}}, IDRETRY},
      {"Shift+Tab wraps to the last", MB_ABORTRETRYIGNORE, {{VK_SHIFT, VK_TAB}, {0, VK_SPACE}}, IDIGNORE},
      {"Alt with a letter", MB_CANCELTRYCONTINUE | MB_ICONEXCLAMATION, {{VK_MENU, 'C'}}, IDCONTINUE},
      {"Retry/Cancel", MB_RETRYCANCEL | MB_ICONHAND, {{0, VK_RIGHT}, {0, VK_RETURN}}, IDCANCEL},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const KeyStep& k : c.keys) {
      if (k.modifier) input::KeyDown(k.modifier);
      input::Key(k.vk);
      if (k.modifier) input::KeyUp(k.modifier);
    }
    EXPECT_EQ(MessageBoxW(m_parent, u"Save the changes?", u"Drawing", c.type), c.want);
    EXPECT_EQ(Box(), nullptr);
  }
}

TEST_F(MessageBoxTest, OwnerIsDisabledWhileShownAndFocusComesBack) {
  HWND edit = Make(WC_EDIT, ES_AUTOHSCROLL, 3, 10, 10, 100, 22);
  SetFocus(edit);
  bool ownerEnabled = true;
  std::u16string caption;
  WhenShown([&](HWND box) {
    ownerEnabled = IsWindowEnabled(m_parent);
    caption = Text(box);
    // Click "No" with the mouse.
    HWND no = GetDlgItem(box, IDNO);
    const POINT c = Centre(no);
    input::Click(c.x, c.y);
  });
  SetMessageBoxDefaultCaption(u"Mavelin");
  EXPECT_EQ(MessageBoxW(m_parent, u"Replace it?", nullptr, MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(caption, u"Mavelin");
  EXPECT_TRUE(IsWindowEnabled(m_parent));
  EXPECT_EQ(GetFocus(), edit);
}

TEST_F(MessageBoxTest, AnswererReplacesTheBoxForOtherTests) {
  MessageBoxRequest seen{};
  SetMessageBoxAnswerer([&](const MessageBoxRequest& r) {
    seen = r;
    return IDRETRY;
  });
  EXPECT_EQ(MessageBoxW(m_parent, u"Disk busy", nullptr, MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(seen.owner, m_parent);
  EXPECT_EQ(seen.text, u"Disk busy");
  EXPECT_EQ(seen.caption, u"Error");
  EXPECT_EQ(seen.type, UINT(MB_RETRYCANCEL));
}

}  // namespace
}  // namespace mv::testing
