#include "library/lib_list_window.h"

#include <algorithm>

#include "library/library_bar.h"
#include "library/library_layout.h"
#include "library/library_menus.h"
#include "model/document/mv_library.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

namespace lib = mv::library;

constexpr COLORREF kActiveTitle = RGB(0, 0, 255);

// Set while a library row is dragged, in any list.
bool g_rowDrag = false;

// A row's background: a top-to-bottom shade with a darker edge, bluish for
// the current library's row.
void DrawRowBackground(HDC dc, const RECT& row, bool current) {
  const COLORREF top = current ? RGB(226, 236, 252) : RGB(246, 246, 246);
  const COLORREF bottom = current ? RGB(168, 196, 238) : RGB(214, 214, 218);
  const int height = std::max(1, static_cast<int>(row.bottom - row.top - 1));
  for (int y = 0; y < height; ++y) {
    auto mix = [&](int a, int b) { return a + (b - a) * y / height; };
    FillSolidRect(dc, row.left, row.top + y, row.right - row.left, 1,
                  RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                      mix(GetBValue(top), GetBValue(bottom))));
  }
  FillSolidRect(dc, row.left, row.bottom - 1, row.right - row.left, 1, current ? RGB(98, 134, 196) : RGB(160, 160, 166));
}

}  // namespace

CLibListWindow::CLibListWindow() {
  m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, u"MS Sans Serif");
}

CLibListWindow::~CLibListWindow() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (m_font != nullptr) DeleteObject(m_font);
}

CMVLibrary* CLibListWindow::LibraryAtPoint(int y) const {
  if (m_bar == nullptr || y < 0) return nullptr;
  return m_bar->Libraries().GetLibraryAt(GetScrollPos() + y / lib::kRowHeight);
}

void CLibListWindow::UpdateScroll() {
  if (m_bar == nullptr || GetSafeHwnd() == nullptr) return;
  RECT client;
  GetClientRect(&client);
  const int count = m_bar->Libraries().GetCount();
  if (client.bottom >= lib::kRowHeight * count) {
    SCROLLINFO reset{};
    reset.cbSize = sizeof reset;
    reset.fMask = SIF_POS;
    SetScrollInfo(GetSafeHwnd(), SB_VERT, &reset, FALSE);
    ShowScrollBar(GetSafeHwnd(), SB_VERT, FALSE);
    return;
  }
  ShowScrollBar(GetSafeHwnd(), SB_VERT, TRUE);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = count - 1;
  info.nPage = static_cast<UINT>(client.bottom / lib::kRowHeight);
  int position = GetScrollPos();
  const int current = m_bar->Libraries().IndexOf(m_bar->GetCurrentLibrary());
  if (current >= 0 && (current < position || current >= std::min(position + static_cast<int>(info.nPage), count - 1)))
    position = current;
  info.nPos = position;
  SetScrollInfo(GetSafeHwnd(), SB_VERT, &info, TRUE);
}

void CLibListWindow::DrawContent(HDC dc, const RECT& area) {
  RECT client;
  GetClientRect(&client);
  FillSolidRect(dc, &area, RGB(255, 255, 255));
  if (m_bar == nullptr) return;
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  (void)SetBkMode(dc, TRANSPARENT);
  const CMVLibList& libraries = m_bar->Libraries();
  int top = 0;
  for (int i = GetScrollPos(); i < libraries.GetCount() && top <= area.bottom; ++i, top += lib::kRowHeight) {
    CMVLibrary* library = libraries.GetLibraryAt(i);
    const RECT row{client.left, top, client.right, top + lib::kRowHeight};
    DrawRowBackground(dc, row, library == m_bar->GetCurrentLibrary());
    (void)SetTextColor(dc, library == CLibraryBar::GetActiveLibrary() ? kActiveTitle : RGB(0, 0, 0));
    RECT text{row.left + 4, row.top + 2, row.right - 4, row.bottom - 2};
    const std::u16string title = library->GetTitle();
    (void)DrawTextW(dc, reinterpret_cast<LPCWSTR>(title.c_str()), static_cast<int>(title.size()), &text,
                    DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
}

bool CLibListWindow::OnLButtonDown(POINT point) {
  if (m_bar == nullptr) return false;
  const bool hadCurrent = m_bar->GetCurrentLibrary() != nullptr;
  m_bar->SetCurrentLibrary(LibraryAtPoint(point.y), true);
  if (!hadCurrent) return false;
  m_press = point;
  SetCapture(GetSafeHwnd());
  g_rowDrag = false;
  return true;
}

bool CLibListWindow::OnMouseMove(POINT point) {
  if (GetCapture() != GetSafeHwnd()) return false;
  const int dx = point.x - m_press.x, dy = point.y - m_press.y;
  if (!g_rowDrag && dx * dx + dy * dy > kRowDragDistance * kRowDragDistance) g_rowDrag = true;
  return true;
}

bool CLibListWindow::OnLButtonUp(POINT point) {
  if (GetCapture() != GetSafeHwnd()) return false;
  ReleaseCapture();
  const bool dragged = g_rowDrag;
  g_rowDrag = false;
  CMVLibrary* library = CLibraryBar::GetActiveLibrary();
  if (!dragged || library == nullptr || m_bar == nullptr) return true;
  POINT screen = point;
  ClientToScreen(&screen);
  auto* target = dynamic_cast<CLibListWindow*>(CWnd::FromHandlePermanent(WindowFromPoint(screen)));
  if (target != nullptr) {
    POINT at = screen;
    target->ScreenToClient(&at);
    target->MoveLibraryTo(at.y, library);
    if (target->GetBar() != nullptr) target->GetBar()->RepaintList();
    return true;
  }
  // Let go outside every list: the library floats in a bar of its own,
  // placed where the row was held.
  const int mode = m_bar->ContentWindow().GetViewMode();
  (void)m_bar->RemoveLibrary(library);
  const int rowTop = (m_press.y / lib::kRowHeight) * lib::kRowHeight;
  const POINT place{screen.x - m_press.x, screen.y - (m_press.y - rowTop)};
  if (CLibraryBar* floating = CLibraryBar::OpenInNewBar(library, place)) {
    floating->SetViewMode(mode);
    floating->RepaintContent();
  }
  return true;
}

void CLibListWindow::MoveLibraryTo(int y, CMVLibrary* library) {
  CLibraryBar* source = CLibraryBar::FindBarOfLibrary(library);
  if (m_bar == nullptr || source == nullptr) return;
  if (source == m_bar && m_bar->Libraries().GetCount() == 1) return;
  CMVLibrary* behind = LibraryAtPoint(y);
  if (behind == library) behind = nullptr;
  (void)source->RemoveLibrary(library);
  m_bar->InsertLibrary(library, behind);
  m_bar->SetCurrentLibrary(library, true);
}

bool CLibListWindow::OnRButtonDown(POINT point) {
  if (m_bar != nullptr) m_bar->SetCurrentLibrary(LibraryAtPoint(point.y), true);
  return true;
}

void CLibListWindow::ShowContextMenu(POINT screen) {
  HMENU menu = lib::LoadLibraryMenu(lib::kLibraryMenu);
  HMENU commands = menu ? GetSubMenu(menu, 0) : nullptr;
  // The menu's commands are the application's: the main frame owns it,
  // brings its items up to date and routes the one chosen.
  CWnd* main = AfxGetMainWnd();
  HWND owner = main != nullptr ? main->GetSafeHwnd() : nullptr;
  if (commands != nullptr && owner != nullptr)
    (void)TrackPopupMenu(commands, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
  if (menu != nullptr) DestroyMenu(menu);
}

bool CLibListWindow::CanAcceptDrop(POINT point, const LibraryDragInfo*, std::span<const std::uint8_t>) {
  m_hover = point;
  m_hoverRestart = true;
  return true;
}

void CLibListWindow::MoveDragImage(POINT point) {
  const DWORD now = ::GetTickCount();
  if (m_hoverRestart || point.x != m_hover.x || point.y != m_hover.y) {
    m_hover = point;
    m_hoverStart = now;
    m_hoverRestart = false;
    return;
  }
  if (now - m_hoverStart < kHoverSwitchMs || m_bar == nullptr) return;
  m_hoverStart = now;
  CMVLibrary* library = LibraryAtPoint(point.y);
  if (library != nullptr && library != CLibraryBar::GetActiveLibrary()) m_bar->SetCurrentLibrary(library, true);
}

void CLibListWindow::OnDataDropped(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> objects,
                                   std::span<const std::uint8_t> icon) {
  if (m_bar == nullptr) return;
  if (CMVLibrary* library = LibraryAtPoint(point.y)) m_bar->SetCurrentLibrary(library, true);
  m_bar->ContentWindow().OnDataDropped(POINT{-1, -1}, info, objects, icon);
}

bool CLibListWindow::OnScroll(int code, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(GetSafeHwnd(), SB_VERT, &info)) return false;
  int next = info.nPos;
  switch (code) {
    case SB_LINEUP: next = info.nPos - 1; break;
    case SB_LINEDOWN: next = info.nPos + 1; break;
    case SB_PAGEUP: next = info.nPos - static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: next = info.nPos + static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK: next = position; break;
    default: return false;
  }
  next = std::clamp(next, info.nMin, info.nMax);
  if (next == info.nPos) return false;
  info.fMask = SIF_POS;
  info.nPos = next;
  SetScrollInfo(GetSafeHwnd(), SB_VERT, &info, TRUE);
  return true;
}
