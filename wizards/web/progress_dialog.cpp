#include "wizards/web/progress_dialog.h"

#include <algorithm>
#include <string>

#include "platform/base/utf16.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/user/user.h"

namespace mv::wizards::web {

namespace {

// Posted by reporting threads: the counts changed.
constexpr UINT kProgressChanged = 123456;

DLGTEMPLATEW ProgressTemplate() {
  DLGTEMPLATEW dialog;
  dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | WS_VISIBLE;
  dialog.cx = 200;
  dialog.cy = 62;
  dialog.title = u"Progress";
  const auto item = [](const char16_t* cls, const char16_t* text, DWORD id, DWORD style, short x, short y, short cx,
                       short cy) {
    DLGITEMTEMPLATEW entry;
    entry.windowClass = cls;
    entry.title = text;
    entry.id = id;
    entry.style = WS_CHILD | WS_VISIBLE | style;
    entry.x = x;
    entry.y = y;
    entry.cx = cx;
    entry.cy = cy;
    return entry;
  };
  dialog.items = {item(u"STATIC", u"Sites done:", 0xFFFF, SS_LEFT, 8, 8, 60, 10),
                  item(u"STATIC", u"0/0", kProgressText, SS_LEFT, 70, 8, 120, 10),
                  item(PROGRESS_CLASSW, u"", kProgressBar, WS_BORDER, 8, 22, 184, 12),
                  item(u"BUTTON", u"Cancel", IDCANCEL, WS_TABSTOP | BS_DEFPUSHBUTTON, 75, 42, 50, 14)};
  return dialog;
}

}  // namespace

class ProgressBarDlg : public CDialog {
 public:
  explicit ProgressBarDlg(ProgressDlg& owner) : m_owner(owner) {}

  void OnCancel() override {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
    m_owner.CancelClicked();
  }
  void OnOK() override {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kProgressChanged) {
      SendDlgItemMessage(kProgressBar, PBM_SETPOS, static_cast<WPARAM>(m_owner.Percent()));
      const std::string text = std::to_string(m_owner.DoneCount()) + " / " + std::to_string(m_owner.FoundCount());
      SetDlgItemText(kProgressText, mv::Utf8ToUtf16(text).c_str());
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }

 private:
  ProgressDlg& m_owner;
};

ProgressDlg::ProgressDlg() = default;

ProgressDlg::~ProgressDlg() { End(); }

HWND ProgressDlg::Window() const { return m_window; }

void ProgressDlg::Start() {
  if (m_dialog) return;
  m_dialog = std::make_unique<ProgressBarDlg>(*this);
  if (!m_dialog->CreateIndirect(ProgressTemplate())) {
    m_dialog.reset();
    return;
  }
  m_dialog->SendDlgItemMessage(kProgressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  m_window = m_dialog->m_hWnd;
}

void ProgressDlg::Post() {
  if (m_cancelled) return;
  const int found = m_found, done = m_done;
  if (found > 0) {
    const int percent = std::min(100, 100 * done / found);
    int previous = m_percent;
    while (percent > previous && !m_percent.compare_exchange_weak(previous, percent)) {
    }
  }
  if (HWND window = m_window) ::PostMessageW(window, kProgressChanged, 0, 0);
}

void ProgressDlg::Found() {
  ++m_found;
  Post();
}

void ProgressDlg::Done() {
  ++m_done;
  Post();
}

void ProgressDlg::CancelClicked() {
  m_cancelled = true;
  if (m_listener) m_listener->Cancel();
}

void ProgressDlg::Pump() {
  const HWND window = m_window;
  if (!window) return;
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (::IsDialogMessageW(window, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

void ProgressDlg::End() {
  if (!m_dialog) return;
  m_window = nullptr;
  m_dialog->DestroyWindow();
  m_dialog.reset();
}

std::unique_ptr<Progress> CreateProgressDialog() { return std::make_unique<ProgressDlg>(); }

}  // namespace mv::wizards::web
