#include "wizards/network/net_progress.h"

#include <string>

#include "platform/base/utf16.h"
#include "platform/controls/controls.h"
#include "platform/user/user.h"
#include "wizards/dialog_item.h"
#include "wizards/network/net_extractors.h"

namespace mv::wizards::network {

namespace {

// Posted by the worker: the counters changed.
constexpr UINT kCountersChanged = WM_USER + 0x162;

}  // namespace

DLGTEMPLATEW NetProgressDialogTemplate() {
  DLGTEMPLATEW dialog;
  dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | WS_VISIBLE;
  dialog.cx = 150;
  dialog.cy = 86;
  dialog.title = u"Progress...";
  constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
  dialog.items = {DialogItem(u"STATIC", u"Servers found:", kServersLabel, kShown | SS_LEFT, 8, 8, 80, 10),
                  DialogItem(u"STATIC", u"0", kServersValue, kShown | SS_RIGHT, 92, 8, 50, 10),
                  DialogItem(u"STATIC", u"Printers found:", kPrintersLabel, kShown | SS_LEFT, 8, 20, 80, 10),
                  DialogItem(u"STATIC", u"0", kPrintersValue, kShown | SS_RIGHT, 92, 20, 50, 10),
                  DialogItem(u"STATIC", u"Shared disks found:", kDisksLabel, kShown | SS_LEFT, 8, 32, 80, 10),
                  DialogItem(u"STATIC", u"0", kDisksValue, kShown | SS_RIGHT, 92, 32, 50, 10),
                  DialogItem(u"STATIC", u"All resources found:", kAllResourcesLabel, kShown | SS_LEFT, 8, 44, 80, 10),
                  DialogItem(u"STATIC", u"0", kAllResourcesValue, kShown | SS_RIGHT, 92, 44, 50, 10),
                  DialogItem(u"BUTTON", u"OK", IDOK, WS_CHILD | WS_DISABLED | BS_PUSHBUTTON, 8, 64, 50, 14),
                  DialogItem(u"BUTTON", u"Stop", IDCANCEL, kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, 50, 64, 50, 14)};
  return dialog;
}

UINT NetEndModalMessage() { return ::RegisterWindowMessageW(u"NET_END_MODAL_MSG"); }

WinNetProgress::WinNetProgress(JThreadManager& manager, CWnd* parent)
    : m_manager(manager), m_lock(manager.CreateEvent("NetProgressEvent")), m_inited(manager.CreateEvent("NetProgressInited")) {
  m_manager.SetEvent(m_lock);
  InitModalIndirect(NetProgressDialogTemplate(), parent);
}

WinNetProgress::~WinNetProgress() {
  m_manager.CloseEvent(m_lock);
  m_manager.CloseEvent(m_inited);
}

void WinNetProgress::SetCancelListener(CancelListener* listener) {
  m_manager.Wait(m_lock, -1);
  m_listener = listener;
  m_manager.SetEvent(m_lock);
}

void WinNetProgress::Count(std::int32_t typeCode) {
  m_manager.Wait(m_inited, -1);
  m_manager.SetEvent(m_inited);
  m_manager.Wait(m_lock, -1);
  CountType(typeCode);
  Refresh();
  m_manager.SetEvent(m_lock);
}

void WinNetProgress::CountType(std::int32_t typeCode) {
  ++m_all;
  if (typeCode == kServerType) ++m_servers;
  if (typeCode == kDiskType) ++m_disks;
  if (typeCode == kPrinterType) ++m_printers;
}

void WinNetProgress::Refresh() {
  if (m_window) ::PostMessageW(m_window, kCountersChanged, 0, 0);
}

void WinNetProgress::EndModal() {
  if (m_window) ::PostMessageW(m_window, NetEndModalMessage(), 0, 0);
}

void WinNetProgress::RunModal() {
  DoModal();
  m_manager.Wait(m_lock, -1);
  m_window = nullptr;
  m_manager.SetEvent(m_lock);
  // A dialog that could not be made never let the worker count.
  m_manager.SetEvent(m_inited);
}

void WinNetProgress::EndWork() {
  m_manager.Wait(m_lock, -1);
  m_ended = true;
  EndModal();
  m_manager.SetEvent(m_lock);
}

BOOL WinNetProgress::OnInitDialog() {
  const BOOL focus = CDialog::OnInitDialog();
  m_manager.Wait(m_lock, -1);
  m_window = m_hWnd;
  // The work may have ended before there was a window to tell.
  if (m_ended) EndModal();
  m_manager.SetEvent(m_lock);
  m_manager.SetEvent(m_inited);
  return focus;
}

void WinNetProgress::OnCancel() {
  m_manager.Wait(m_lock, -1);
  if (m_listener) m_listener->Cancel();
  m_manager.SetEvent(m_lock);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
}

LRESULT WinNetProgress::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCountersChanged) {
    const auto show = [this](int id, std::int32_t value) { SetDlgItemText(id, Utf8ToUtf16(std::to_string(value)).c_str()); };
    show(kServersValue, m_servers);
    show(kPrintersValue, m_printers);
    show(kDisksValue, m_disks);
    show(kAllResourcesValue, m_all);
    return 0;
  }
  if (message == NetEndModalMessage()) {
    EndDialog(IDOK);
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace mv::wizards::network
