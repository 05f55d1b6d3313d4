// The rebar control: bands in rows, each a gripper and a child window.
#include "platform/controls/rebar.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/controls/common_controls_internal.h"
#include "platform/gdi/gdi.h"

namespace mv::controls_detail {
namespace {
// Named apart: the library is built in unity units with the other controls.
namespace rebar {

constexpr int kGripper = 10;     // the gripper's strip at a band's left
constexpr int kPlainHeader = 4;  // a band without gripper keeps a margin
constexpr int kTextGap = 4;
constexpr int kBorder = 2;  // etched line between bands and between rows
constexpr int kChildEdge = 2;

struct Band {
  UINT style = 0;
  COLORREF fore = CLR_DEFAULT, back = CLR_DEFAULT;
  std::u16string text;
  int image = -1;
  HWND child = nullptr;
  UINT cxMinChild = 0, cyMinChild = 0, cx = 0;
  HBITMAP bitmap = nullptr;
  UINT id = 0;
  UINT cyChild = 0, cyMaxChild = 0, cyIntegral = 0, cxIdeal = 0;
  LPARAM lParam = 0;
  UINT cxHeader = 0;
  bool headerSet = false;
  RECT rect{};  // laid out; empty while hidden
  int row = -1;
};

struct RebarState {
  std::vector<Band> bands;
  int height = 0;
  int rows = 0;
  HFONT font = nullptr;
  int dragging = -1;  // band whose gripper is held
  int grabX = 0;      // where in the band it was taken
  bool dragChanged = false;
};

bool Shown(const Band& b) { return (b.style & RBBS_HIDDEN) == 0; }

bool HasGripper(const Band& b) {
  if (b.style & RBBS_NOGRIPPER) return false;
  return (b.style & RBBS_GRIPPERALWAYS) || !(b.style & RBBS_FIXEDSIZE);
}

int HeaderWidth(const RebarState& s, const Band& b) {
  if (b.headerSet) return static_cast<int>(b.cxHeader);
  int width = HasGripper(b) ? kGripper : kPlainHeader;
  if (!b.text.empty()) {
    MeasureDc m(s.font);
    width += m.Width(b.text.c_str(), static_cast<int>(b.text.size())) + kTextGap;
  }
  return width;
}

int MinWidth(const RebarState& s, const Band& b) { return HeaderWidth(s, b) + static_cast<int>(b.cxMinChild); }

int BandHeight(const Band& b) {
  return static_cast<int>(b.cyMinChild) + ((b.style & RBBS_CHILDEDGE) ? 2 * kChildEdge : 0);
}

int Gap(HWND hwnd) { return (StyleOf(hwnd) & RBS_BANDBORDERS) ? kBorder : 0; }

// The shown bands of each row, in band order: a band starts a row when it
// has the break style or when it would not fit after the row so far.
std::vector<std::vector<int>> Rows(HWND hwnd, const RebarState& s) {
  const int width = ClientRectOf(hwnd).right;
  const int gap = Gap(hwnd);
  std::vector<std::vector<int>> rows;
  int used = 0;
  for (std::size_t i = 0; i < s.bands.size(); ++i) {
    const Band& b = s.bands[i];
    if (!Shown(b)) continue;
    const int need = MinWidth(s, b);
    if (rows.empty() || (b.style & RBBS_BREAK) || used + gap + need > width) {
      rows.emplace_back();
      used = need;
    } else {
      used += gap + need;
    }
    rows.back().push_back(static_cast<int>(i));
  }
  return rows;
}

void Layout(HWND hwnd, RebarState& s) {
  const int width = ClientRectOf(hwnd).right;
  const int gap = Gap(hwnd);
  for (Band& b : s.bands) {
    b.rect = RECT{};
    b.row = -1;
  }
  const std::vector<std::vector<int>> rows = Rows(hwnd, s);
  int y = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<int>& row = rows[r];
    std::vector<int> widths;
    int rowHeight = 0;
    for (int i : row) {
      const Band& b = s.bands[static_cast<std::size_t>(i)];
      widths.push_back(std::max(static_cast<int>(b.cx), MinWidth(s, b)));
      rowHeight = std::max(rowHeight, BandHeight(b));
    }
    // The last band takes the rest of the row; when the row is too narrow
    // the bands before it give back room down to their minimum, last first.
    int others = 0;
    for (std::size_t k = 0; k + 1 < widths.size(); ++k) others += widths[k] + gap;
    const int lastMin = MinWidth(s, s.bands[static_cast<std::size_t>(row.back())]);
    widths.back() = std::max(lastMin, width - others);
    int excess = others + widths.back() - width;
    for (std::size_t k = widths.size() - 1; excess > 0 && k-- > 0;) {
      const int give = std::min(excess, widths[k] - MinWidth(s, s.bands[static_cast<std::size_t>(row[k])]));
      widths[k] -= give;
      excess -= give;
    }
    int x = 0;
    for (std::size_t k = 0; k < row.size(); ++k) {
      Band& b = s.bands[static_cast<std::size_t>(row[k])];
      b.rect = RECT{x, y, x + widths[k], y + rowHeight};
      b.row = static_cast<int>(r);
      x += widths[k] + gap;
    }
    y += rowHeight;
    if (r + 1 < rows.size()) y += gap;
  }
  for (Band& b : s.bands) {
    if (!b.child || !IsWindow(b.child)) continue;
    if (!Shown(b)) {
      ShowWindow(b.child, SW_HIDE);
      continue;
    }
    const int edge = (b.style & RBBS_CHILDEDGE) ? kChildEdge : 0;
    const int left = b.rect.left + HeaderWidth(s, b);
    const int childHeight = static_cast<int>(b.cyMinChild);
    const int top = b.rect.top + edge + (b.rect.bottom - b.rect.top - 2 * edge - childHeight) / 2;
    RECT now{};
    GetWindowRect(b.child, &now);
    POINT origin{now.left, now.top};
    ScreenToClient(hwnd, &origin);
    const int childWidth = std::max(0, static_cast<int>(b.rect.right) - left);
    if (origin.x != left || origin.y != top || now.right - now.left != childWidth || now.bottom - now.top != childHeight)
      SetWindowPos(b.child, nullptr, left, top, childWidth, childHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsWindowVisible(b.child)) ShowWindow(b.child, SW_SHOWNA);
  }
  s.rows = static_cast<int>(rows.size());
  InvalidateRect(hwnd, nullptr, TRUE);
  if (y != s.height) {
    s.height = y;
    // Unless its holder sizes it, the control takes the height of its rows.
    if (!(StyleOf(hwnd) & CCS_NORESIZE)) {
      RECT frame{};
      GetWindowRect(hwnd, &frame);
      SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendNotify(hwnd, RBN_HEIGHTCHANGE);
  }
}

bool Covers(const REBARBANDINFOW* info, std::size_t fieldEnd) { return info->cbSize >= fieldEnd; }

// The fields of `info` its mask names; false for a record too short.
bool Apply(HWND hwnd, Band& b, const REBARBANDINFOW* info) {
  if (!info || !Covers(info, offsetof(REBARBANDINFOW, cxIdeal))) return false;
  const UINT mask = info->fMask;
  if (mask & RBBIM_STYLE) b.style = info->fStyle;
  if (mask & RBBIM_COLORS) {
    b.fore = info->clrFore;
    b.back = info->clrBack;
  }
  if (mask & RBBIM_TEXT) b.text = TextFrom(info->lpText);
  if (mask & RBBIM_IMAGE) b.image = info->iImage;
  if (mask & RBBIM_CHILD) {
    if (b.child && b.child != info->hwndChild && IsWindow(b.child)) ShowWindow(b.child, SW_HIDE);
    b.child = info->hwndChild;
    if (b.child && GetParent(b.child) != hwnd) SetParent(b.child, hwnd);
  }
  if (mask & RBBIM_CHILDSIZE) {
    b.cxMinChild = info->cxMinChild;
    b.cyMinChild = info->cyMinChild;
    b.cyChild = info->cyChild;
    b.cyMaxChild = info->cyMaxChild;
    b.cyIntegral = info->cyIntegral;
  }
  if (mask & RBBIM_SIZE) b.cx = info->cx;
  if (mask & RBBIM_BACKGROUND) b.bitmap = info->hbmBack;
  if (mask & RBBIM_ID) b.id = info->wID;
  if (Covers(info, sizeof(REBARBANDINFOW))) {
    if (mask & RBBIM_IDEALSIZE) b.cxIdeal = info->cxIdeal;
    if (mask & RBBIM_LPARAM) b.lParam = info->lParam;
    if (mask & RBBIM_HEADERSIZE) {
      b.cxHeader = info->cxHeader;
      b.headerSet = true;
    }
  }
  return true;
}

bool Fill(const RebarState& s, const Band& b, REBARBANDINFOW* info) {
  if (!info || !Covers(info, offsetof(REBARBANDINFOW, cxIdeal))) return false;
  const UINT mask = info->fMask;
  if (mask & RBBIM_STYLE) info->fStyle = b.style;
  if (mask & RBBIM_COLORS) {
    info->clrFore = b.fore;
    info->clrBack = b.back;
  }
  if (mask & RBBIM_TEXT) CopyText(b.text, info->lpText, static_cast<int>(info->cch));
  if (mask & RBBIM_IMAGE) info->iImage = b.image;
  if (mask & RBBIM_CHILD) info->hwndChild = b.child;
  if (mask & RBBIM_CHILDSIZE) {
    info->cxMinChild = b.cxMinChild;
    info->cyMinChild = b.cyMinChild;
    info->cyChild = b.cyChild;
    info->cyMaxChild = b.cyMaxChild;
    info->cyIntegral = b.cyIntegral;
  }
  if (mask & RBBIM_SIZE) info->cx = b.cx;
  if (mask & RBBIM_BACKGROUND) info->hbmBack = b.bitmap;
  if (mask & RBBIM_ID) info->wID = b.id;
  if (Covers(info, sizeof(REBARBANDINFOW))) {
    if (mask & RBBIM_IDEALSIZE) info->cxIdeal = b.cxIdeal;
    if (mask & RBBIM_LPARAM) info->lParam = b.lParam;
    if (mask & RBBIM_HEADERSIZE) info->cxHeader = static_cast<UINT>(HeaderWidth(s, b));
  }
  return true;
}

// The band whose gripper lies under `p`, or -1.
int GripperAt(const RebarState& s, POINT p) {
  for (std::size_t i = 0; i < s.bands.size(); ++i) {
    const Band& b = s.bands[i];
    if (!Shown(b) || !HasGripper(b)) continue;
    if (p.y >= b.rect.top && p.y < b.rect.bottom && p.x >= b.rect.left && p.x < b.rect.left + kGripper)
      return static_cast<int>(i);
  }
  return -1;
}

// Puts the bands back in order from `rows`, each row's first band (but the
// first row's) carrying the break style. Returns the new index of `follow`.
int Rebuild(RebarState& s, const std::vector<std::vector<int>>& rows, int follow) {
  std::vector<Band> ordered;
  int followed = -1;
  std::vector<bool> placed(s.bands.size(), false);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t k = 0; k < rows[r].size(); ++k) {
      const auto i = static_cast<std::size_t>(rows[r][k]);
      Band b = s.bands[i];
      placed[i] = true;
      b.style = (r > 0 && k == 0) ? (b.style | RBBS_BREAK) : (b.style & ~RBBS_BREAK);
      if (rows[r][k] == follow) followed = static_cast<int>(ordered.size());
      ordered.push_back(b);
    }
  }
  // Hidden bands keep their place at the end of the order.
  for (std::size_t i = 0; i < s.bands.size(); ++i)
    if (!placed[i]) ordered.push_back(s.bands[i]);
  s.bands = std::move(ordered);
  return followed;
}

void Drag(HWND hwnd, RebarState& s, POINT p) {
  const int index = s.dragging;
  Band& band = s.bands[static_cast<std::size_t>(index)];
  std::vector<std::vector<int>> rows = Rows(hwnd, s);
  const int current = band.row;
  int target = static_cast<int>(rows.size());  // below the last row: a row of its own
  if (p.y < 0) target = 0;
  for (std::size_t r = 0; r < rows.size() && target == static_cast<int>(rows.size()); ++r) {
    const Band& first = s.bands[static_cast<std::size_t>(rows[r].front())];
    if (p.y < first.rect.bottom) target = static_cast<int>(r);
  }
  if (target == static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(current)].size() == 1 &&
      current == static_cast<int>(rows.size()) - 1)
    target = current;  // already alone in the last row
  if (target == current) {
    // Sideways: the band's left edge follows the pointer; the band before
    // it in the row takes up or gives the room.
    const std::vector<int>& row = rows[static_cast<std::size_t>(current)];
    const auto at = std::find(row.begin(), row.end(), index);
    if (at == row.begin()) return;
    Band& before = s.bands[static_cast<std::size_t>(*(at - 1))];
    const int wanted = p.x - s.grabX - before.rect.left - Gap(hwnd);
    const int width = std::max(wanted, MinWidth(s, before));
    if (static_cast<int>(before.cx) == width) return;
    before.cx = static_cast<UINT>(width);
  } else {
    std::vector<int>& from = rows[static_cast<std::size_t>(current)];
    from.erase(std::find(from.begin(), from.end(), index));
    if (target == static_cast<int>(rows.size())) rows.emplace_back();
    std::vector<int>& to = rows[static_cast<std::size_t>(target)];
    auto where = to.begin();
    while (where != to.end()) {
      const RECT& r = s.bands[static_cast<std::size_t>(*where)].rect;
      if (p.x < (r.left + r.right) / 2) break;
      ++where;
    }
    to.insert(where, index);
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const std::vector<int>& r) { return r.empty(); }), rows.end());
    s.dragging = Rebuild(s, rows, index);
  }
  s.dragChanged = true;
  Layout(hwnd, s);
}

void EndDrag(HWND hwnd, RebarState& s) {
  if (s.dragging < 0) return;
  s.dragging = -1;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (s.dragChanged) SendNotify(hwnd, RBN_LAYOUTCHANGED);
  s.dragChanged = false;
}

void Paint(HWND hwnd, const RebarState& s, HDC dc) {
  RECT client = ClientRectOf(hwnd);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const bool borders = (StyleOf(hwnd) & RBS_BANDBORDERS) != 0;
  HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (std::size_t i = 0; i < s.bands.size(); ++i) {
    const Band& b = s.bands[i];
    if (!Shown(b)) continue;
    int x = b.rect.left;
    if (HasGripper(b)) {
      RECT grip{x + 3, b.rect.top + 2, x + 6, b.rect.bottom - 2};
      DrawEdge(dc, &grip, BDR_RAISEDINNER, BF_RECT);
      x += kGripper;
    } else {
      x += kPlainHeader;
    }
    if (!b.text.empty()) {
      RECT text{x, b.rect.top, b.rect.left + HeaderWidth(s, b), b.rect.bottom};
      DrawTextW(dc, b.text.c_str(), static_cast<int>(b.text.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    if (borders && b.rect.right < client.right) {
      RECT line{b.rect.right, b.rect.top, b.rect.right + kBorder, b.rect.bottom};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
    if (borders && b.row + 1 < s.rows && b.rect.left == 0) {
      RECT line{0, b.rect.bottom, client.right, b.rect.bottom + kBorder};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
  }
  SelectObject(dc, oldFont);
}

bool InRange(const RebarState& s, WPARAM index) { return index < s.bands.size(); }

LRESULT RebarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  RebarState* s = StateOf<RebarState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<RebarState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      DetachState<RebarState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case RB_INSERTBANDW: {
      Band band;
      if (!Apply(hwnd, band, reinterpret_cast<const REBARBANDINFOW*>(lParam))) return FALSE;
      const auto index = static_cast<std::size_t>(static_cast<INT_PTR>(wParam) < 0 ? s->bands.size()
                                                                                   : std::min<std::size_t>(wParam, s->bands.size()));
      s->bands.insert(s->bands.begin() + static_cast<std::ptrdiff_t>(index), band);
      Layout(hwnd, *s);
      return TRUE;
    }
    case RB_DELETEBAND:
      if (!InRange(*s, wParam)) return FALSE;
      if (HWND child = s->bands[wParam].child; child && IsWindow(child)) ShowWindow(child, SW_HIDE);
      s->bands.erase(s->bands.begin() + static_cast<std::ptrdiff_t>(wParam));
      Layout(hwnd, *s);
      return TRUE;
    case RB_SETBANDINFOW:
      if (!InRange(*s, wParam) || !Apply(hwnd, s->bands[wParam], reinterpret_cast<const REBARBANDINFOW*>(lParam)))
        return FALSE;
      Layout(hwnd, *s);
      return TRUE;
    case RB_GETBANDINFOW:
      return InRange(*s, wParam) && Fill(*s, s->bands[wParam], reinterpret_cast<REBARBANDINFOW*>(lParam));
    case RB_GETBANDCOUNT: return static_cast<LRESULT>(s->bands.size());
    case RB_GETROWCOUNT: return s->rows;
    case RB_GETROWHEIGHT:
      return InRange(*s, wParam) ? s->bands[wParam].rect.bottom - s->bands[wParam].rect.top : 0;
    case RB_GETBARHEIGHT: return s->height;
    case RB_GETRECT:
      if (!InRange(*s, wParam) || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = s->bands[wParam].rect;
      return TRUE;
    case RB_IDTOINDEX:
      for (std::size_t i = 0; i < s->bands.size(); ++i)
        if (s->bands[i].id == wParam) return static_cast<LRESULT>(i);
      return -1;
    case RB_MOVEBAND: {
      const auto to = static_cast<std::size_t>(lParam);
      if (!InRange(*s, wParam) || to >= s->bands.size()) return FALSE;
      const Band band = s->bands[wParam];
      s->bands.erase(s->bands.begin() + static_cast<std::ptrdiff_t>(wParam));
      s->bands.insert(s->bands.begin() + static_cast<std::ptrdiff_t>(to), band);
      Layout(hwnd, *s);
      return TRUE;
    }
    case WM_SIZE: Layout(hwnd, *s); return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) Layout(hwnd, *s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_LBUTTONDOWN: {
      const POINT p = PointFrom(lParam);
      const int band = GripperAt(*s, p);
      if (band < 0) return 0;
      s->dragging = band;
      s->grabX = p.x - s->bands[static_cast<std::size_t>(band)].rect.left;
      s->dragChanged = false;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging >= 0) Drag(hwnd, *s, PointFrom(lParam));
      return 0;
    case WM_LBUTTONUP: EndDrag(hwnd, *s); return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) EndDrag(hwnd, *s);
      return 0;
    case WM_SETCURSOR: {
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(hwnd, &p);
      if (reinterpret_cast<HWND>(wParam) == hwnd && (s->dragging >= 0 || GripperAt(*s, p) >= 0)) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_SIZEALL)));
        return TRUE;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_NOTIFY:
    case WM_COMMAND:
      // The bands' children speak to the window that holds the rebar.
      if (HWND parent = GetParent(hwnd)) return SendMessageW(parent, message, wParam, lParam);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, *s, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace rebar
}  // namespace

void RegisterRebarClass() { RegisterControlClass(REBARCLASSNAME, rebar::RebarProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail
