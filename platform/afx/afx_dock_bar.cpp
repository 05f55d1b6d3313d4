// Dock bars: the rows of bars along one side of a frame or inside a
// floating frame, their layout and the moves of bars in and out.
#include "platform/afx/afx_dock.h"

#include <algorithm>

#include "platform/afx/afx_dock_context.h"
#include "platform/afx/afx_dock_state.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

namespace {

constexpr UINT kPlaceholderFlag = 0x10000;  // stored form of a placeholder id

CRect WindowRectIn(HWND hwnd, HWND parent) {
  CRect rect;
  ::GetWindowRect(hwnd, &rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

CDockBar::CDockBar(BOOL floating) : m_bFloating(floating) {
  m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
  m_arrBars.push_back(nullptr);
}

BOOL CDockBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateBar(parent, style | WS_CHILD, id);
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const {
  void* entry = m_arrBars[static_cast<std::size_t>(nPos)];
  return entry && !IsPlaceholder(entry) ? static_cast<CControlBar*>(entry) : nullptr;
}

int CDockBar::GetDockedCount() const {
  int count = 0;
  for (int i = 0; i < static_cast<int>(m_arrBars.size()); ++i)
    if (GetDockedControlBar(i)) ++count;
  return count;
}

int CDockBar::GetDockedVisibleCount() const {
  int count = 0;
  for (int i = 0; i < static_cast<int>(m_arrBars.size()); ++i)
    if (CControlBar* bar = GetDockedControlBar(i); bar && bar->IsVisible()) ++count;
  return count;
}

int CDockBar::FindBar(const void* bar, int nPosExclude) const {
  for (int i = 0; i < static_cast<int>(m_arrBars.size()); ++i)
    if (i != nPosExclude && m_arrBars[static_cast<std::size_t>(i)] == bar) return i;
  return -1;
}

void CDockBar::ShowAll(BOOL show) {
  for (int i = 0; i < static_cast<int>(m_arrBars.size()); ++i) {
    if (CControlBar* bar = GetDockedControlBar(i))
      if (CFrameWnd* frame = bar->GetDockingFrame()) frame->ShowControlBar(bar, show, TRUE);
  }
}

int CDockBar::Insert(CControlBar* bar, const CRect& rect, CPoint midPoint) {
  const bool horizontal = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  int insertAfter = 0;  // the row's leading row end, or the last bar left of (above) rect
  int thickness = 0;    // of the row being walked
  int rowsEnd = 0;      // where the rows walked so far end
  for (int pos = 0; pos < static_cast<int>(m_arrBars.size()); ++pos) {
    void* entry = m_arrBars[static_cast<std::size_t>(pos)];
    if (entry) {
      CControlBar* current = GetDockedControlBar(pos);
      if (!current || !current->IsVisible()) continue;  // placeholders and hidden bars
      const CRect r = WindowRectIn(current->m_hWnd, m_hWnd);
      thickness = std::max(thickness, horizontal ? r.Height() : r.Width());
      if (horizontal ? rect.left > r.left : rect.top > r.top) insertAfter = pos;
      continue;
    }
    // A row end: the point falls in the row just walked (or above every row).
    if ((horizontal ? midPoint.y : midPoint.x) < rowsEnd + thickness) {
      if (pos == 0) m_arrBars.insert(m_arrBars.begin() + 1, nullptr);  // a new first row
      m_arrBars.insert(m_arrBars.begin() + insertAfter + 1, bar);
      return insertAfter + 1;
    }
    if (thickness > 0) rowsEnd += thickness - (horizontal ? mv::kCyBorder2 : mv::kCxBorder2);
    thickness = 0;
    insertAfter = pos;
  }
  // Below every row: a row of its own at the end.
  if (m_arrBars.empty() || m_arrBars.back()) m_arrBars.push_back(nullptr);
  m_arrBars.push_back(bar);
  m_arrBars.push_back(nullptr);
  return static_cast<int>(m_arrBars.size()) - 2;
}

void CDockBar::PrepareToDock(CControlBar* bar, bool& wasShown) {
  if (m_bFloating && (bar->m_dwDockStyle & CBRS_FLOAT_MULTI)) m_dwStyle |= CBRS_FLOAT_MULTI;
  m_dwStyle &= ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
  m_dwStyle |= bar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
  // A floating frame with one bar is captioned with the bar's title.
  if (!(m_dwStyle & CBRS_FLOAT_MULTI)) SetWindowText(bar->GetWindowText());

  DWORD style = bar->GetBarStyle() & ~CBRS_ALIGN_ANY;
  style |= (m_dwStyle & CBRS_ALIGN_ANY) | CBRS_BORDER_ANY;
  if (m_bFloating)
    style |= CBRS_FLOATING;
  else
    style &= ~CBRS_FLOATING;
  bar->SetBarStyle(style);

  // Hidden while it changes parent, so it never shows in the wrong place.
  wasShown = false;
  if (bar->m_pDockBar != this && bar->IsWindowVisible()) {
    bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                      SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    wasShown = true;
  }
  // Moved in before it is placed: positions below are this dock bar's.
  if (::GetParent(bar->m_hWnd) != m_hWnd) ::SetParent(bar->m_hWnd, m_hWnd);
}

void CDockBar::FinishDocking(CControlBar* bar, int nPos, bool show) {
  CDockBar* previous = bar->m_pDockBar;
  bar->m_pDockBar = this;
  if (previous == this) {
    RemoveControlBar(bar, nPos, -1);  // the old entry of a move inside this dock bar
  } else if (previous) {
    // Leaving a docked side for a floating frame keeps the side's place.
    const int placeholder = m_bFloating && !previous->m_bFloating ? 1 : 0;
    // May destroy a floating frame left empty, with `previous` in it.
    previous->RemoveControlBar(bar, -1, placeholder);
  }
  if (show)
    bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                      SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  RemovePlaceHolder(bar);
  if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout();
}

void CDockBar::DockControlBar(CControlBar* bar, const RECT* rect) {
  if (bar->m_pDockBar == this && FindBar(bar) >= 0) {
    CRect current;
    bar->GetWindowRect(&current);
    if (!rect || current == *rect) return;  // already there
  }
  bool wasShown = false;
  PrepareToDock(bar, wasShown);
  int nPos = -1;
  if (rect) {
    CRect local(*rect);
    ScreenToClient(&local);
    nPos = Insert(bar, local, local.CenterPoint());
    bar->SetWindowPos(nullptr, local.left, local.top, local.Width(), local.Height(),
                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  } else {
    // A row of its own at the end, starting just off the edge.
    if (m_arrBars.empty() || m_arrBars.back()) m_arrBars.push_back(nullptr);
    m_arrBars.push_back(bar);
    m_arrBars.push_back(nullptr);
    nPos = static_cast<int>(m_arrBars.size()) - 2;
    bar->SetWindowPos(nullptr, -mv::kCxBorder2, -mv::kCyBorder2, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  }
  FinishDocking(bar, nPos, wasShown);
}

void CDockBar::ReDockControlBar(CControlBar* bar, const RECT* rect) {
  const int placeholder = FindBar(Placeholder(static_cast<UINT>(bar->GetDlgCtrlID())));
  if (placeholder < 0) {
    DockControlBar(bar, rect);
    return;
  }
  bool wasShown = false;
  PrepareToDock(bar, wasShown);
  m_arrBars[static_cast<std::size_t>(placeholder)] = bar;
  if (rect) {
    CRect local(*rect);
    ScreenToClient(&local);
    bar->SetWindowPos(nullptr, local.left, local.top, local.Width(), local.Height(),
                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  }
  FinishDocking(bar, placeholder, wasShown);
}

BOOL CDockBar::RemoveControlBar(CControlBar* bar, int nPosExclude, int addPlaceholder) {
  const int pos = FindBar(bar, nPosExclude);
  if (pos < 0) return FALSE;
  const auto eraseAt = [this](int at) {
    m_arrBars.erase(m_arrBars.begin() + at);
    // Two row ends in a row collapse into one.
    if (at > 0 && at < static_cast<int>(m_arrBars.size()) && !m_arrBars[static_cast<std::size_t>(at - 1)] &&
        !m_arrBars[static_cast<std::size_t>(at)])
      m_arrBars.erase(m_arrBars.begin() + at);
  };
  if (addPlaceholder == 1) {
    void* holder = Placeholder(static_cast<UINT>(bar->GetDlgCtrlID()));
    m_arrBars[static_cast<std::size_t>(pos)] = holder;
    if (const int older = FindBar(holder, pos); older > 0) eraseAt(older);
  } else {
    eraseAt(pos);
    if (addPlaceholder != -1) RemovePlaceHolder(bar);
  }

  CFrameWnd* frame = GetDockingFrame();
  if (!frame) return FALSE;
  if (m_bFloating && GetDockedVisibleCount() == 0) {
    if (GetDockedCount() == 0) {
      frame->DestroyWindow();  // deletes the floating frame and this dock bar with it
      return TRUE;
    }
    frame->ShowWindow(SW_HIDE);
  } else {
    frame->DelayRecalcLayout();
  }
  return FALSE;
}

void CDockBar::RemovePlaceHolder(CControlBar* bar) {
  const int pos = FindBar(Placeholder(static_cast<UINT>(bar->GetDlgCtrlID())));
  if (pos <= 0) return;
  m_arrBars.erase(m_arrBars.begin() + pos);
  if (pos < static_cast<int>(m_arrBars.size()) && !m_arrBars[static_cast<std::size_t>(pos - 1)] &&
      !m_arrBars[static_cast<std::size_t>(pos)])
    m_arrBars.erase(m_arrBars.begin() + pos);
}

CSize CDockBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  CSize result = CControlBar::CalcFixedLayout(stretch, horizontal);
  CSize sizeMax = m_rectLayout.Size();
  if (m_rectLayout.IsRectEmpty()) {
    CRect client;
    if (CFrameWnd* frame = GetDockingFrame()) frame->GetClientRect(&client);
    sizeMax = client.Size();
  }
  const bool query = m_bLayoutQuery != FALSE;
  AFX_SIZEPARENTPARAMS layout{};
  layout.hDWP = query ? nullptr : BeginDeferWindowPos(static_cast<int>(m_arrBars.size()));

  CPoint pt(-mv::kCxBorder2, -mv::kCyBorder2);
  int thickness = 0;
  bool wrapped = false;  // the bar at this position was just moved to a new row
  for (int pos = 0; pos < static_cast<int>(m_arrBars.size()); ++pos) {
    CControlBar* bar = GetDockedControlBar(pos);
    void* entry = m_arrBars[static_cast<std::size_t>(pos)];
    if (bar) {
      if (bar->IsVisible()) {
        DWORD mode = 0;
        if ((bar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (bar->m_dwStyle & CBRS_FLOATING))
          mode = LM_HORZ | LM_MRUWIDTH;
        else if (bar->m_dwStyle & CBRS_ORIENT_HORZ)
          mode = LM_HORZ | LM_HORZDOCK;
        else
          mode = LM_VERTDOCK;
        const CSize size = bar->CalcDynamicLayout(-1, mode);
        CRect rect(pt, size);
        const CRect current = WindowRectIn(bar->m_hWnd, m_hWnd);
        // Along the row: x for horizontal rows, y for vertical ones.
        auto& start = horizontal ? rect.left : rect.top;
        const int length = horizontal ? rect.Width() : rect.Height();
        const int currentStart = horizontal ? current.left : current.top;
        const int maxLength = horizontal ? sizeMax.cx : sizeMax.cy;
        const int border = horizontal ? mv::kCxBorder2 : mv::kCyBorder2;
        const int rowStart = horizontal ? pt.x : pt.y;
        const auto moveTo = [&](int newStart) {
          if (horizontal)
            rect.OffsetRect(newStart - rect.left, 0);
          else
            rect.OffsetRect(0, newStart - rect.top);
        };
        // A bar keeps a place the user dragged it to further along the row,
        // but is pulled back in when it would pass the end.
        if (currentStart > start && !m_bFloating) moveTo(currentStart);
        if (start + length > maxLength && !m_bFloating) moveTo(std::max(maxLength - (length - border), rowStart));
        if (wrapped) {
          wrapped = false;
          moveTo(-border);
        } else if (start >= maxLength - border && pos > 0 && m_arrBars[static_cast<std::size_t>(pos - 1)]) {
          // No room left in the row: the bar starts the next one.
          m_arrBars.insert(m_arrBars.begin() + pos, nullptr);
          bar = nullptr;
          entry = nullptr;
          wrapped = true;
        }
        if (!wrapped) {
          if (rect != current) {
            if (!query && !(bar->m_dwStyle & CBRS_FLOATING) && bar->m_pDockContext)
              bar->m_pDockContext->m_rectMRUDockPos = rect;
            AfxRepositionWindow(&layout, bar->m_hWnd, &rect);
          }
          if (horizontal) {
            pt.x = rect.left + size.cx - border;
            thickness = std::max(thickness, size.cy);
          } else {
            pt.y = rect.top + size.cy - border;
            thickness = std::max(thickness, size.cx);
          }
        }
      }
      if (!wrapped && bar) bar->RecalcDelayShow(&layout);
    }
    if (!bar && !entry && thickness != 0) {
      // End of a row.
      if (horizontal) {
        pt.y += thickness - mv::kCyBorder2;
        result.cx = std::max(result.cx, pt.x);
        result.cy = std::max(result.cy, pt.y);
        pt.x = -mv::kCxBorder2;
      } else {
        pt.x += thickness - mv::kCxBorder2;
        result.cx = std::max(result.cx, pt.x);
        result.cy = std::max(result.cy, pt.y);
        pt.y = -mv::kCyBorder2;
      }
      thickness = 0;
    }
  }
  if (layout.hDWP) EndDeferWindowPos(layout.hDWP);

  // The dock bar's own border lines.
  CRect inside;
  CalcInsideRect(inside, horizontal);
  if ((!stretch || !horizontal) && result.cx != 0) result.cx += inside.left - inside.right;
  if ((!stretch || horizontal) && result.cy != 0) result.cy += inside.top - inside.bottom;
  return result;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  const BOOL savedQuery = m_bLayoutQuery;
  const CRect savedRect = m_rectLayout;
  m_bLayoutQuery = layout->hDWP == nullptr;
  m_rectLayout = layout->rect;
  const LRESULT result = CControlBar::OnSizeParent(wParam, lParam);
  m_bLayoutQuery = savedQuery;
  m_rectLayout = savedRect;
  return result;
}

void CDockBar::DoPaint(CDC* dc) { CControlBar::DoPaint(dc); }

void CDockBar::GetBarInfo(CControlBarInfo* info) {
  info->m_nBarID = static_cast<UINT>(GetDlgCtrlID());
  info->m_pBar = this;
  info->m_bDockBar = TRUE;
  info->m_bFloating = m_bFloating;
  info->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  info->m_bVisible = IsVisible();
  if (m_bFloating) {
    CRect rect;
    GetWindowRect(&rect);  // the floating frame's client origin
    info->m_pointPos = rect.TopLeft();
  }
  info->m_arrBarID.clear();
  for (int i = 0; i < static_cast<int>(m_arrBars.size()); ++i) {
    void* entry = m_arrBars[static_cast<std::size_t>(i)];
    if (!entry)
      info->m_arrBarID.push_back(0);
    else if (IsPlaceholder(entry))
      info->m_arrBarID.push_back(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(entry)) | kPlaceholderFlag);
    else
      info->m_arrBarID.push_back(static_cast<UINT>(static_cast<CControlBar*>(entry)->GetDlgCtrlID()));
  }
}

void CDockBar::SetBarInfo(CControlBarInfo* info, CFrameWnd* frame) {
  // Bars held now that the stored rows do not name stay, at the end.
  std::vector<CControlBar*> kept;
  for (int i = 0; i < static_cast<int>(m_arrBars.size()); ++i)
    if (CControlBar* bar = GetDockedControlBar(i)) kept.push_back(bar);

  std::vector<void*> rows{nullptr};
  const auto endRow = [&rows] {
    if (rows.back()) rows.push_back(nullptr);
  };
  for (std::size_t i = 1; i < info->m_arrBarID.size(); ++i) {
    const UINT stored = info->m_arrBarID[i];
    if (stored == 0) {
      endRow();
      continue;
    }
    const UINT id = stored & 0xFFFF;
    CControlBar* bar = (stored & kPlaceholderFlag) ? nullptr : frame->GetControlBar(id);
    if (!bar || bar->IsDockBar()) {
      rows.push_back(Placeholder(id));  // keeps the place of a bar that is missing now
      continue;
    }
    if (bar->m_pDockBar && bar->m_pDockBar != this) {
      // Taken from where it is without the layout side effects of a move:
      // the whole state is being applied.
      auto& other = bar->m_pDockBar->m_arrBars;
      if (const auto it = std::find(other.begin(), other.end(), static_cast<void*>(bar)); it != other.end()) {
        const auto at = other.erase(it);
        if (at != other.end() && at != other.begin() && !*at && !*(at - 1)) other.erase(at);
      }
    }
    std::erase(kept, bar);
    bool wasShown = false;
    PrepareToDock(bar, wasShown);
    bar->m_pDockBar = this;
    if (wasShown)
      bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    rows.push_back(bar);
  }
  for (CControlBar* bar : kept) {
    endRow();
    rows.push_back(bar);
  }
  endRow();
  m_arrBars = std::move(rows);
  if (m_bFloating) {
    m_dwStyle &= ~CBRS_ALIGN_ANY;
    m_dwStyle |= info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
  }
  if (CFrameWnd* docking = GetDockingFrame()) docking->DelayRecalcLayout();
}
