// The Page setup tab's Settings... in the running program: the printer
// chosen in Print Setup gives the working settings its paper and
// orientation, and the scale its layout takes on that paper, and OK in the
// properties gives them to the drawing.
#include <memory>
#include <string>

#include "app/tests/program_window.h"
#include "model/document/doc_props.h"
#include "platform/controls/print_provider.h"

namespace mv::apptest {
namespace {

constexpr int kSettingsButtonId = 3012;
constexpr int kPaperListId = 2281;
constexpr int kLandscapeId = 3011;
constexpr int kPercentRadioId = 3043;
constexpr int kPercentListId = 2280;

// A desk printer with A4 and Letter, the default, and a wide one with A3 only.
class TwoPrinters : public mv::PrintProvider {
 public:
  std::vector<mv::PrinterInfo> Printers() override {
    mv::PrinterInfo desk;
    desk.name = u"Desk";
    desk.isDefault = true;
    desk.dpi = 100;
    desk.papers = {mv::PaperInfo{DMPAPER_A4, u"A4", 2100, 2970}, mv::PaperInfo{DMPAPER_LETTER, u"Letter", 2159, 2794}};
    mv::PrinterInfo wide;
    wide.name = u"Wide";
    wide.dpi = 100;
    wide.papers = {mv::PaperInfo{DMPAPER_A3, u"A3", 2970, 4200}};
    wide.defaultPaper = DMPAPER_A3;
    return {desk, wide};
  }
  mv::Status Submit(const std::u16string&, const std::string&, const std::u16string&, int) override {
    return mv::Status::Ok();
  }
};

HWND FindDescendant(HWND parent, int id) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND found = FindDescendant(child, id)) return found;
  }
  return nullptr;
}

std::u16string TextOf(HWND window) {
  char16_t text[128] = {};
  const int length = ::GetWindowTextW(window, text, 128);
  return std::u16string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

class PageSetupPrinter : public ProgramWindow {
 protected:
  void SetUp() override {
    ProgramWindow::SetUp();
    mv::SetPrintProvider(std::make_unique<TwoPrinters>());
  }
  void TearDown() override {
    if (m_hook) ::UnhookWindowsHookEx(m_hook);
    s_self = nullptr;
    ProgramWindow::TearDown();
    mv::SetPrintProvider(nullptr);
  }

  // The user's part, as each window comes up: Settings... on the Page setup
  // tab; in Print Setup the wide printer, landscape, OK; back on the tab,
  // OK, and what the tab shows is noted as the sheet goes.
  static LRESULT OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && s_self) s_self->Activated(reinterpret_cast<HWND>(wParam));
    if (code == HCBT_SETFOCUS && s_self) s_self->Focused(reinterpret_cast<HWND>(wParam));
    if (code == HCBT_DESTROYWND && s_self) s_self->Closing(reinterpret_cast<HWND>(wParam));
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  // The sheet's first focus: its Page setup tab is there to be clicked.
  void Focused(HWND window) {
    if (m_step != 0 || window == nullptr) return;
    HWND settings = FindDescendant(::GetAncestor(window, GA_ROOT), kSettingsButtonId);
    if (settings == nullptr) return;
    m_step = 1;
    RECT r{};
    ::GetWindowRect(settings, &r);
    mv::input::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Activated(HWND window) {
    HWND settings = FindDescendant(window, kSettingsButtonId);
    const bool printSetup = TextOf(window) == u"Print Setup";
    if (m_step == 1 && printSetup) {
      m_step = 2;
      for (UINT key : {UINT('P'), UINT('A')}) {
        mv::input::KeyDown(VK_MENU);
        mv::input::Key(key);
        mv::input::KeyUp(VK_MENU);
        if (key == 'P') mv::input::Key(VK_DOWN);  // Desk -> Wide
      }
      mv::input::Key(VK_RETURN);
    } else if (settings && m_step == 2) {
      m_step = 3;
      // OK with the mouse: Enter would press Settings... again, which has the focus.
      RECT ok{};
      ::GetWindowRect(::GetDlgItem(window, IDOK), &ok);
      mv::input::Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    }
  }
  // What the tab shows as the confirmed sheet goes.
  void Closing(HWND window) {
    HWND settings = FindDescendant(window, kSettingsButtonId);
    if (m_step != 3 || settings == nullptr) return;
    m_step = 4;
    m_paperShown = TextOf(FindDescendant(window, kPaperListId));
    m_landscapeShown = ::SendMessageW(FindDescendant(window, kLandscapeId), BM_GETCHECK, 0, 0) == BST_CHECKED;
    m_percentChecked = ::SendMessageW(FindDescendant(window, kPercentRadioId), BM_GETCHECK, 0, 0) == BST_CHECKED;
    m_percentShown = TextOf(FindDescendant(window, kPercentListId));
  }

  inline static PageSetupPrinter* s_self = nullptr;
  HHOOK m_hook = nullptr;
  int m_step = 0;
  std::u16string m_paperShown, m_percentShown;
  bool m_landscapeShown = false, m_percentChecked = false;
};

// An A4 portrait page on the printer's paper, spread over four sheets: the
// wide printer's A3 in landscape takes the page with it, and four sheets of
// the paper the page now is make 200 %.
TEST_F(PageSetupPrinter, SettingsTakeTheNewPrintersPaperOrientationAndScale) {
  StartWithNewDrawing();
  ASSERT_FALSE(HasFatalFailure());
  CMVDocument& model = m_doc->GetModel();
  CMVDocProps& props = model.GetDocProps();
  props.SetPaperKind(CMVDocProps::kPaperPrinter);
  props.PaperWidth = 2100;
  props.PaperHeight = 2970;
  props.PaperOrientation = 1;
  props.SetOrientation(1);
  props.Type = 2;
  props.FitToPages = 4;
  props.Zoom = 100;

  s_self = this;
  m_hook = ::SetWindowsHookExW(WH_CBT, &PageSetupPrinter::OnCbt, nullptr, ::GetCurrentThreadId());
  ChooseMenuCommand(CMavelDoc::kCmdDocumentProperties);
  ::UnhookWindowsHookEx(m_hook);
  m_hook = nullptr;
  ASSERT_EQ(m_step, 4) << "Settings..., Print Setup, the tab again and OK";

  EXPECT_EQ(m_paperShown, u"A3");
  EXPECT_TRUE(m_landscapeShown);
  EXPECT_TRUE(m_percentChecked);
  EXPECT_EQ(m_percentShown, u"200 %");
  // Confirmed: the drawing's printer paper, its page and its print scale.
  EXPECT_EQ(props.PaperWidth, 2970);
  EXPECT_EQ(props.PaperHeight, 4200);
  EXPECT_EQ(props.PaperOrientation, 0);
  EXPECT_DOUBLE_EQ(model.GetPageWidth(), 4200);
  EXPECT_DOUBLE_EQ(model.GetPageHeight(), 2970);
  EXPECT_EQ(props.Type, 1);
  EXPECT_NEAR(props.Zoom, 200, 0.5);
}

}  // namespace
}  // namespace mv::apptest
