#include "panels/dlg_form.h"

#include <algorithm>

#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "view/core/mavel_view.h"

IMPLEMENT_DYNAMIC(CDlgForm, CPropertyPage)

CDlgForm::CDlgForm(UINT formId, CWnd* parent) : CPropertyPage(formId, formId), m_formId(formId), m_panel(parent) {
  // The tab shows the caption; an id without a string still gets a tab text.
  if (m_strCaption.IsEmpty()) {
    m_strCaption = m_caption;
    m_psp.strTitle = m_caption.GetString();
    m_psp.dwFlags |= PSP_USETITLE;
  }
  m_pParentWnd = parent;
}

BOOL CDlgForm::CreateForm(CWnd* parent, UINT formId) {
  m_formId = formId;
  DLGTEMPLATEW t;
  m_nIDTemplate = formId;
  if (!GetPageTemplate(t) || !CreateIndirect(t, parent)) return FALSE;
  char16_t text[256] = {};
  m_caption = AfxLoadString(formId, text, 256) > 0 ? CString(text) : CString(u"No Caption");
  return TRUE;
}

void CDlgForm::HideForm() {
  if (m_hWnd) ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~LONG_PTR(WS_VISIBLE));
}

void CDlgForm::SetControlValue(int, const void*) {}

void CDlgForm::UpdateControls() {
  if (!m_updateEnabled || !m_hWnd) return;
  CDlgFromCmdUI ui(this);
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ui.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
    ui.RunUpdate();
  }
}

void CDlgForm::RunUpdates(std::initializer_list<UINT> ids) {
  if (!m_hWnd) return;
  CDlgFromCmdUI ui(this);
  for (UINT id : ids) {
    ui.m_nID = id;
    ui.RunUpdate();
  }
}

void CDlgForm::OnEnterKey(int) {}
void CDlgForm::OnEscapeKey(int) {}
void CDlgForm::OnTabKey(int) {}

void CDlgForm::ReturnFocusToView() {
  CMavelView* view = mv::ActiveDrawingView();
  if (view == nullptr) return;
  // Activating the frame first: activation would move the focus on.
  if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
  view->SetFocus();
}

BOOL CDlgForm::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  // The form answers to its id: an update for it enables or disables it whole.
  ::SetWindowLongPtrW(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(m_formId));
  char16_t text[256] = {};
  m_caption = AfxLoadString(m_formId, text, 256) > 0 ? CString(text) : CString(u"No Caption");
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  m_minTrack = CSize(r.right - r.left, r.bottom - r.top);
  m_initialised = true;
  return result;
}

BOOL CDlgForm::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && m_hWnd && ::IsChild(m_hWnd, msg->hwnd)) {
    const int id = ::GetDlgCtrlID(msg->hwnd);
    if (id != 0 || ::IsWindowEnabled(msg->hwnd)) {
      switch (msg->wParam) {
        case VK_TAB: OnTabKey(id); break;
        case VK_RETURN: OnEnterKey(id); return TRUE;
        case VK_ESCAPE: OnEscapeKey(id); return TRUE;
        default: break;
      }
    }
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

LRESULT CDlgForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      // A press on the form's empty area is the panel's.
      if (m_panel && m_panel->GetSafeHwnd()) {
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::MapWindowPoints(m_hWnd, m_panel->GetSafeHwnd(), &p, 1);
        m_panel->SendMessage(WM_LBUTTONDOWN, wParam, MAKELPARAM(p.x, p.y));
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: return 0;
    case WM_SETFOCUS: m_previousFocus = reinterpret_cast<HWND>(wParam); break;
    case WM_COMMAND:
      if (LOWORD(wParam) == 8 && lParam == 0) {
        if (m_previousFocus && ::IsWindow(m_previousFocus)) ::SetFocus(m_previousFocus);
        return 0;
      }
      break;
    case WM_SIZE: {
      const LRESULT result = CPropertyPage::WindowProc(message, wParam, lParam);
      if (!m_anchored.empty()) {
        ScrollTo(0);  // the anchored row is placed from the unscrolled template
        PlaceBottomRow(static_cast<short>(HIWORD(lParam)));
      }
      UpdateScrollRange();
      return result;
    }
    case WM_VSCROLL: {
      if (lParam != 0) break;  // a scroll-bar control's own
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
      if (!::GetScrollInfo(m_hWnd, SB_VERT, &info)) return 0;
      const int line = std::max(1, static_cast<int>(info.nPage) / 10);
      int y = m_scrollY;
      switch (LOWORD(wParam)) {
        case SB_TOP: y = 0; break;
        case SB_BOTTOM: y = info.nMax; break;
        case SB_LINEUP: y -= line; break;
        case SB_LINEDOWN: y += line; break;
        case SB_PAGEUP: y -= static_cast<int>(info.nPage); break;
        case SB_PAGEDOWN: y += static_cast<int>(info.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: y = info.nTrackPos; break;
        default: break;
      }
      ScrollTo(y);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if ((GetStyle() & WS_VSCROLL) == 0) break;
      ScrollTo(m_scrollY - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * ::GetSystemMetrics(SM_CYMENU) / WHEEL_DELTA);
      return 0;
    case WM_GETMINMAXINFO: {
      const LRESULT result = CPropertyPage::WindowProc(message, wParam, lParam);
      if (m_initialised) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{m_minTrack.cx, m_minTrack.cy};
      return result;
    }
    default: break;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

int CDlgForm::ContentHeight() const {
  // The rows end at the lowest control shown; the template's empty foot
  // needs no scrolling.
  int bottom = 0;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if ((::GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    bottom = std::max(bottom, static_cast<int>(r.bottom) + m_scrollY);
  }
  RECT margin{0, 0, 0, 4};
  MapDialogRect(&margin);
  return bottom > 0 ? bottom + margin.bottom : 0;
}

void CDlgForm::UpdateScrollRange() {
  if (!m_initialised || !m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  m_contentHeight = ContentHeight();
  const bool needed = client.bottom > 0 && client.bottom < m_contentHeight;
  if (!needed) {
    ScrollTo(0);
    if (GetStyle() & WS_VSCROLL) ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    return;
  }
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, m_contentHeight - 1, static_cast<UINT>(client.bottom), 0, 0};
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  if ((GetStyle() & WS_VSCROLL) == 0) ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
  ScrollTo(m_scrollY);  // a taller page leaves less to scroll
}

void CDlgForm::ScrollTo(int y) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  y = std::clamp(y, 0, std::max(0, m_contentHeight - static_cast<int>(client.bottom)));
  if (y == m_scrollY) return;
  ::ScrollWindowEx(m_hWnd, 0, m_scrollY - y, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  m_scrollY = y;
  ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
}

namespace {

RECT ChildRect(HWND form, HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

void CDlgForm::AnchorBottomRow(UINT list, std::initializer_list<UINT> row) {
  HWND listWindow = ::GetDlgItem(m_hWnd, static_cast<int>(list));
  if (listWindow == nullptr) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  m_templateHeight = client.bottom;
  m_anchored.clear();
  m_anchored.push_back({listWindow, ChildRect(m_hWnd, listWindow)});
  for (UINT id : row)
    if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id)))
      m_anchored.push_back({control, ChildRect(m_hWnd, control)});
}

void CDlgForm::PlaceBottomRow(int height) {
  // Taller than the template, the form keeps its layout; shorter, the row
  // moves up as one and the list above it gives up the height.
  const int shift = std::min(0, height - m_templateHeight);
  for (std::size_t i = 0; i < m_anchored.size(); ++i) {
    const auto& [control, r] = m_anchored[i];
    if (!::IsWindow(control)) continue;
    if (i == 0)
      ::SetWindowPos(control, nullptr, 0, 0, r.right - r.left, std::max(0, static_cast<int>(r.bottom - r.top) + shift),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
      ::SetWindowPos(control, nullptr, r.left, r.top + shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

namespace mv {

CMavelView* ActiveDrawingView() {
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (main == nullptr) return nullptr;
  CFrameWnd* active = main->GetActiveFrame();
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(main)) active = mdi->MDIGetActive();
  return active ? DYNAMIC_DOWNCAST(CMavelView, active->GetActiveView()) : nullptr;
}

bool SendCommandWithData(UINT controlId, const void* value) {
  CMavelView* view = ActiveDrawingView();
  if (view == nullptr || view->GetSafeHwnd() == nullptr) return false;
  // Looked up each time: the number lives as long as the window system.
  view->SendMessage(::RegisterWindowMessageW(u"Command With Data"), controlId, reinterpret_cast<LPARAM>(value));
  return true;
}

}  // namespace mv
