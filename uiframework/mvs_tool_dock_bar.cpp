#include "uiframework/mvs_tool_dock_bar.h"

#include <algorithm>
#include <vector>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_dock_context.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_sizing_control_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_visual_manager.h"

IMPLEMENT_DYNAMIC(CMVSToolDockBar, CDockBar)

BEGIN_MESSAGE_MAP(CMVSToolDockBar, CDockBar)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParentMessage)
END_MESSAGE_MAP()

namespace {

CRect DockedRectIn(HWND bar, HWND dockBar) {
  CRect rect;
  ::GetWindowRect(bar, &rect);
  ::MapWindowPoints(nullptr, dockBar, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

struct PlacedWindow {
  HWND window;
  RECT rect;  // screen
  bool visible;
  bool operator==(const PlacedWindow& o) const {
    return window == o.window && ::EqualRect(&rect, &o.rect) && visible == o.visible;
  }
};

// The window and all its descendants, where they are on the screen.
std::vector<PlacedWindow> Placements(HWND root) {
  std::vector<PlacedWindow> out;
  const auto add = [&out](HWND w) {
    PlacedWindow p{w, {}, ::IsWindowVisible(w) != FALSE};
    ::GetWindowRect(w, &p.rect);
    out.push_back(p);
  };
  add(root);
  // Breadth first over the children lists.
  for (std::size_t i = 0; i < out.size(); ++i)
    for (HWND c = ::GetWindow(out[i].window, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) add(c);
  return out;
}

}  // namespace

bool CMVSToolDockBar::IsFrameworkBar(const CControlBar* bar) {
  return dynamic_cast<const CMVSToolBar*>(bar) || dynamic_cast<const CMVSSizingControlBar*>(bar);
}

CSize CMVSToolDockBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  CSize result = CControlBar::CalcFixedLayout(stretch, horizontal);
  CSize sizeMax = m_rectLayout.Size();
  if (m_rectLayout.IsRectEmpty()) {
    CRect client;
    if (CWnd* parent = GetParent()) parent->GetClientRect(&client);
    sizeMax = client.Size();
  }
  const bool query = m_bLayoutQuery != FALSE;
  AFX_SIZEPARENTPARAMS layout{};
  layout.hDWP = query ? nullptr : BeginDeferWindowPos(static_cast<int>(m_arrBars.size()));

  CPoint pt(-mv::kCxBorder2, -mv::kCyBorder2);
  CSize border(mv::kCxBorder2, mv::kCyBorder2);
  int thickness = 0;
  bool firstVisible = true;
  bool wrapped = false;  // the bar at this position was just moved to a new row
  // Closes the row just walked: the next row starts below (right of) it.
  const auto endRow = [&] {
    if (horizontal) {
      pt.y += thickness - border.cy;
      result.cx = std::max(result.cx, pt.x);
      result.cy = std::max(result.cy, pt.y) - 1;
      pt.x = -border.cx;
    } else {
      result.cy = std::max(result.cy, pt.y);
      pt.y = -border.cy;
      pt.x += thickness - border.cx;
      result.cx = std::max(result.cx, pt.x) - 1;
    }
    thickness = 0;
  };

  for (int pos = 0; pos < static_cast<int>(m_arrBars.size()); ++pos) {
    CControlBar* bar = GetDockedControlBar(pos);
    bool newRow = false;
    if (bar) {
      border = IsFrameworkBar(bar) ? CSize(0, 0) : CSize(mv::kCxBorder2, mv::kCyBorder2);
      if (bar->IsVisible()) {
        DWORD mode = 0;
        if ((bar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (bar->m_dwStyle & CBRS_FLOATING))
          mode = LM_HORZ | LM_MRUWIDTH;
        else if (bar->m_dwStyle & CBRS_ORIENT_HORZ)
          mode = LM_HORZ | LM_HORZDOCK;
        else
          mode = LM_VERTDOCK;
        CSize size = bar->CalcDynamicLayout(-1, mode);
        const bool menuBar = dynamic_cast<CMVSMenuBar*>(bar) != nullptr;
        // A menu bar spans the whole side.
        if (menuBar) {
          if (bar->m_dwStyle & CBRS_ORIENT_HORZ)
            size.cx = sizeMax.cx;
          else
            size.cy = sizeMax.cy;
        }
        if (firstVisible) {
          (horizontal ? pt.x : pt.y) = -(horizontal ? border.cx : border.cy);
          firstVisible = false;
        }
        CRect rect(pt, size);
        const CRect current = DockedRectIn(bar->m_hWnd, m_hWnd);
        const int edge = horizontal ? border.cx : border.cy;
        const int maxLength = horizontal ? sizeMax.cx : sizeMax.cy;
        int& start = horizontal ? rect.left : rect.top;
        int& end = horizontal ? rect.right : rect.bottom;
        const int currentStart = horizontal ? current.left : current.top;
        const int rowPos = horizontal ? pt.x : pt.y;
        const auto moveTo = [&](int newStart) {
          if (horizontal)
            rect.OffsetRect(newStart - rect.left, 0);
          else
            rect.OffsetRect(0, newStart - rect.top);
        };
        bool wrapMenu = false;
        // A bar keeps a place the user dragged it to further along the row.
        if (currentStart > start && !m_bFloating) moveTo(currentStart);
        if (end > maxLength && !m_bFloating) {
          // Pulled back in, and cut at the side's end rather than running past it.
          moveTo(std::max(maxLength - ((end - start) - edge), rowPos));
          end = std::min(end, maxLength);
          wrapMenu = menuBar;
        }
        const bool previousIsBar = pos > 0 && m_arrBars[static_cast<std::size_t>(pos - 1)] != nullptr;
        if (wrapped) {
          wrapped = false;
          moveTo(-edge);
        } else if (previousIsBar &&
                   (start >= maxLength - edge || wrapMenu || (menuBar && !horizontal))) {
          // No room left (or a menu bar): the bar starts a row of its own.
          m_arrBars.insert(m_arrBars.begin() + pos, nullptr);
          newRow = true;
        }
        if (!newRow) {
          if (rect != current) {
            if (!query && !(bar->m_dwStyle & CBRS_FLOATING) && bar->m_pDockContext)
              bar->m_pDockContext->m_rectMRUDockPos = rect;
            AfxRepositionWindow(&layout, bar->m_hWnd, &rect);
          }
          if (horizontal) {
            pt.x = rect.left + rect.Width() - border.cx;
            thickness = std::max(thickness, rect.Height());
          } else {
            pt.y = rect.top + rect.Height() - border.cy;
            thickness = std::max(thickness, rect.Width());
          }
        }
      }
      if (!newRow) bar->RecalcDelayShow(&layout);
    }
    if (newRow) {
      // The inserted row end closes the row; the bar comes round again as
      // the first of the next one.
      if (thickness != 0) endRow();
      wrapped = true;
      continue;
    }
    if (!bar && !m_arrBars[static_cast<std::size_t>(pos)] && thickness != 0) endRow();
  }
  if (layout.hDWP) EndDeferWindowPos(layout.hDWP);

  CRect inside;
  CalcInsideRect(inside, horizontal);
  if ((!stretch || !horizontal) && result.cx != 0) result.cx += inside.left - inside.right;
  if ((!stretch || horizontal) && result.cy != 0) result.cy += inside.top - inside.bottom;
  return result;
}

LRESULT CMVSToolDockBar::OnSizeParentMessage(WPARAM wParam, LPARAM lParam) {
  // During a sizing bar's edge drag the tracker is drawn over the side, so
  // the side keeps redrawing as it goes.
  const bool quiet = !CMVSSizingControlBar::SizingBarTracking;
  if (!quiet) return CDockBar::OnSizeParent(wParam, lParam);
  // A layout that moves no window leaves every pixel where it was; what
  // changed inside a window while drawing was off is still invalid.
  const std::vector<PlacedWindow> before = Placements(m_hWnd);
  SendMessage(WM_SETREDRAW, FALSE, 0);
  const LRESULT result = CDockBar::OnSizeParent(wParam, lParam);
  SendMessage(WM_SETREDRAW, TRUE, 0);
  if (Placements(m_hWnd) != before) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return result;
}

void CMVSToolDockBar::DoPaint(CDC* dc) {
  // Without a toolbar theme the window background (button face) is the whole
  // of the side's painting.
  CMVSPVisualManager* look = CMVSPVisualManager::GetInstance();
  if (!look->HasToolbarTheme()) return;
  CRect client;
  GetClientRect(&client);
  CRect clip;
  GetClipBox(dc->GetSafeHdc(), &clip);
  look->PaintDockBarBackground(dc, this, client, clip, FALSE);
}

void DrawGripperLines(CDC* cdc, CRect rect, BOOL horizontal) {
  const HDC dc = cdc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  const bool look2000 = CMVSToolBar::look2000 != FALSE;
  const int lines = look2000 ? 1 : 2;
  const int inset = look2000 ? 3 : 2;
  if (horizontal) {
    rect.top += inset;
    rect.bottom -= inset;
    int x = (rect.left + rect.right) / 2 - 1;
    for (int i = 0; i < lines; ++i, x += 3) {
      Draw3dRect(dc, x, rect.top, 2, rect.Height(), ui.buttonHighlightColor, ui.buttonShadowColor);
      if (!look2000) SetPixelV(dc, x, rect.bottom - 1, ui.buttonHighlightColor);
    }
  } else {
    if (!look2000) rect.top += 1;
    rect.left += inset;
    rect.right -= inset;
    int y = (rect.top + rect.bottom) / 2 - 1;
    for (int i = 0; i < lines; ++i, y += 3) {
      Draw3dRect(dc, rect.left, y, rect.Width(), 2, ui.buttonHighlightColor, ui.buttonShadowColor);
      if (!look2000) SetPixelV(dc, rect.right - 1, y, ui.buttonHighlightColor);
    }
  }
}
