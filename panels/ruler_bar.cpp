#include "panels/ruler_bar.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/dc/mv_tool.h"
#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/core/view_region.h"
#include "view/input/mouse_dispatch.h"
#include "view/input/text_editor_view.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSilver = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kCornerFill = RGB(0xEA, 0xEA, 0xEA);
constexpr int kPanOperation = 52;
constexpr int kLabelPixelsPerCharacter = 10;  // how far a label reaches past its tick, a character
constexpr int kLabelFontHeight = -12;         // 9 points on the screen
constexpr int kCornerFontHeight = -11;        // the unit's short name fits the box

CRulerBar::MenuTracker& MenuTrackerSlot() {
  static CRulerBar::MenuTracker tracker;
  return tracker;
}

LPCWSTR RulerClass() {
  static const char16_t kName[] = u"MVRulerBar";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!::GetClassInfoExW(nullptr, kName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kName;
    ::RegisterClassExW(&wc);
  }
  return kName;
}

COLORREF Blend(COLORREF from, COLORREF to, int i, int count) {
  if (count <= 1) return from;
  const auto mix = [&](int a, int b) { return a + (b - a) * i / (count - 1); };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
             mix(GetBValue(from), GetBValue(to)));
}

// A two-colour gradient over `r`: with `horizontal` in bands from the
// bottom (`start`) to the top (`finish`), else from the left to the right.
void FillRulerGradient(HDC dc, const RECT& r, COLORREF start, COLORREF finish, bool horizontal) {
  if (horizontal) {
    const int count = r.bottom - r.top;
    for (int i = 0; i < count; ++i) {
      const RECT band{r.left, r.bottom - 1 - i, r.right, r.bottom - i};
      ::FillSolidRect(dc, &band, Blend(start, finish, i, count));
    }
  } else {
    const int count = r.right - r.left;
    for (int i = 0; i < count; ++i) {
      const RECT band{r.left + i, r.top, r.left + i + 1, r.bottom};
      ::FillSolidRect(dc, &band, Blend(start, finish, i, count));
    }
  }
}

int RulerCursorFor(int id) {
  switch (id) {
    case CRulerBar::kCursorHorizontal:
      return IDC_SIZENS;
    case CRulerBar::kCursorVertical:
      return IDC_SIZEWE;
    case CRulerBar::kCursorCorner:
      return IDC_ARROW;
    default:
      return IDC_NO;
  }
}

void DrawLine(HDC dc, int x0, int y0, int x1, int y1) {
  ::MoveToEx(dc, x0, y0, nullptr);
  ::LineTo(dc, x1, y1);
}

}  // namespace

IMPLEMENT_DYNAMIC(CRulerBar, CControlBar)

BEGIN_MESSAGE_MAP(CRulerBar, CControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
END_MESSAGE_MAP()

CRulerBar::CRulerBar() { SetBorders(0, 0, 0, 0); }

CRulerBar::~CRulerBar() { DestroyBitmap(); }

void CRulerBar::SetMenuTracker(MenuTracker tracker) { MenuTrackerSlot() = std::move(tracker); }

BOOL CRulerBar::Create(CWnd* parent, DWORD style, UINT id) {
  m_dwStyle = style & CBRS_ALL;
  m_cursorId = IsHorizontal() ? kCursorHorizontal : kCursorVertical;
  const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS;
  return CreateEx(0, RulerClass(), nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

CSize CRulerBar::CalcFixedLayout(BOOL, BOOL horizontal) {
  return horizontal ? CSize(32767, kThickness) : CSize(kThickness, 32767);
}

int CRulerBar::OnCreate(CREATESTRUCT* cs) {
  if (CControlBar::OnCreate(cs) == -1) return -1;
  const bool horizontal = IsHorizontal();
  // The vertical ruler's labels run upwards.
  const int escapement = horizontal ? 0 : 900;
  m_labelFont =
      ::CreateFontW(kLabelFontHeight, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"");
  m_cornerFont = ::CreateFontW(kCornerFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"");
  GetClientRect(&m_client);
  m_sized = true;
  return 0;
}

void CRulerBar::OnDestroy() {
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  if (auto* frame = dynamic_cast<CPageFrame*>(CWnd::FromHandlePermanent(::GetParent(GetSafeHwnd()))))
    if (frame->GetRuler(IsHorizontal()) == this) frame->AddRuler(nullptr, IsHorizontal());
  DestroyBitmap();
  for (HFONT* font : {&m_labelFont, &m_cornerFont})
    if (*font) {
      ::DeleteObject(*font);
      *font = nullptr;
    }
  CControlBar::OnDestroy();
}

void CRulerBar::RecreateBitmap() {
  DestroyBitmap();
  GetClientRect(&m_client);
  const int w = std::max<int>(1, m_client.right - m_client.left), h = std::max<int>(1, m_client.bottom - m_client.top);
  // Compatible with the ruler's own window: a screen context would compose
  // the whole screen first.
  HDC window = ::GetDC(GetSafeHwnd());
  m_memory = ::CreateCompatibleDC(window);
  m_bitmap = ::CreateCompatibleBitmap(window, w, h);
  ::ReleaseDC(GetSafeHwnd(), window);
  if (m_memory && m_bitmap) m_savedBitmap = ::SelectObject(m_memory, m_bitmap);
  m_drawn = Mapping{};
  m_sized = false;
}

void CRulerBar::DestroyBitmap() {
  if (m_memory) {
    if (m_savedBitmap) ::SelectObject(m_memory, m_savedBitmap);
    ::DeleteDC(m_memory);
  }
  if (m_bitmap) ::DeleteObject(m_bitmap);
  m_memory = nullptr;
  m_bitmap = nullptr;
  m_savedBitmap = nullptr;
}

void CRulerBar::OnSize(UINT type, int cx, int cy) {
  CControlBar::OnSize(type, cx, cy);
  RECT client{};
  GetClientRect(&client);
  if (::EqualRect(&client, &m_client) && (m_memory || m_sized)) return;
  // The bitmap is made at the next paint: laying out a new frame sizes its
  // bars several times, and each bitmap takes a screen context.
  DestroyBitmap();
  m_client = client;
  m_sized = true;
  m_drawn = Mapping{};
  ResetMouseLine();
  Invalidate(FALSE);
}

BOOL CRulerBar::OnEraseBkgnd(HDC) { return TRUE; }

CMavelView* CRulerBar::GetView() const {
  CFrameWnd* frame = AfxGetParentFrame(this);
  if (frame == nullptr) return nullptr;
  if (auto* view = dynamic_cast<CMavelView*>(frame->GetActiveView())) return view;
  HWND pane = ::GetDlgItem(frame->GetSafeHwnd(), AFX_IDW_PANE_FIRST);
  return pane ? dynamic_cast<CMavelView*>(CWnd::FromHandlePermanent(pane)) : nullptr;
}

int CRulerBar::ViewOffset(CMavelView& view) const {
  POINT viewOrigin{0, 0}, ownOrigin{0, 0};
  ::ClientToScreen(view.GetSafeHwnd(), &viewOrigin);
  ::ClientToScreen(GetSafeHwnd(), &ownOrigin);
  return IsHorizontal() ? viewOrigin.x - ownOrigin.x : viewOrigin.y - ownOrigin.y;
}

bool CRulerBar::GetScale(mv::rulers::RulerScale& scale) const {
  CMavelView* view = GetView();
  CMVDocument* model = view ? view->GetModel() : nullptr;
  if (model == nullptr) return false;
  const CMVTool& tool = view->GetTool();
  const bool horizontal = IsHorizontal();
  const MVDPoint origin = model->GetRulerOrigin();
  scale.zoom = view->GetZoom();
  scale.unit = model->GetMeasurementUnit();
  scale.pixelsPerUnit = horizontal ? tool.m_pixelsPerUnit.x : tool.m_pixelsPerUnit.y;
  scale.drawingScale = model->GetDrawingScale() > 0 ? model->GetDrawingScale() : 1.0;
  scale.screenDpi = GetScreenLogPixelsX();
  // Where the grid puts the same point: the ticks meet the grid lines.
  scale.origin = (horizontal ? tool.DocToDeviceX(origin.x) + tool.m_deviceOrigin.x
                             : tool.DocToDeviceY(origin.y) + tool.m_deviceOrigin.y) +
                 ViewOffset(*view);
  return true;
}

void CRulerBar::Render(const RECT& clip) {
  if (!m_memory) return;
  const bool horizontal = IsHorizontal();
  const int w = m_client.right, h = m_client.bottom;
  RECT area{};
  if (!::IntersectRect(&area, &clip, &m_client)) return;
  const int saved = ::SaveDC(m_memory);
  ::IntersectClipRect(m_memory, area.left, area.top, area.right, area.bottom);
  if (horizontal)
    FillRulerGradient(m_memory, m_client, kSilver, kWhite, true);
  else
    FillRulerGradient(m_memory, m_client, kWhite, kSilver, false);

  HPEN black = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(m_memory, black);
  if (horizontal)
    DrawLine(m_memory, 0, h - 1, w, h - 1);
  else
    DrawLine(m_memory, w - 1, 0, w - 1, h);

  CMavelView* view = GetView();
  CMVDocument* model = view ? view->GetModel() : nullptr;
  if (!horizontal) {
    // The corner box: split along its diagonal into two gradients, its
    // inside plain, the unit's short name in it.
    for (int y = 0; y < kCornerSize; ++y)
      for (int x = 0; x < kCornerSize; ++x)
        ::SetPixel(
            m_memory, x, y,
            y >= x ? Blend(kWhite, kSilver, x, kCornerSize) : Blend(kSilver, kWhite, kCornerSize - 1 - y, kCornerSize));
    const RECT inner{1, 1, kCornerSize - 1, kCornerSize - 1};
    ::FillSolidRect(m_memory, &inner, kCornerFill);
    DrawLine(m_memory, kCornerSize - 1, 0, kCornerSize - 1, kCornerSize);
    DrawLine(m_memory, 0, kCornerSize - 1, kCornerSize, kCornerSize - 1);
    if (model != nullptr) {
      const std::u16string name = UnitAbbrevFromIndex(model->GetMeasurementUnit());
      RECT box{0, 2, kCornerSize - 1, kCornerSize};
      HGDIOBJ oldFont = ::SelectObject(m_memory, m_cornerFont);
      ::SetBkMode(m_memory, TRANSPARENT);
      ::SetTextColor(m_memory, RGB(0, 0, 0));
      ::DrawTextW(m_memory, name.c_str(), static_cast<int>(name.size()), &box, DT_CENTER | DT_TOP | DT_SINGLELINE);
      ::SelectObject(m_memory, oldFont);
    }
  }
  ::SelectObject(m_memory, oldPen);
  ::DeleteObject(black);
  if (view != nullptr) RenderTicks(m_memory, area);
  ::RestoreDC(m_memory, saved);
}

void CRulerBar::RenderTicks(HDC dc, const RECT& clip) {
  CMavelView* view = GetView();
  mv::rulers::RulerScale scale;
  if (view == nullptr || !GetScale(scale)) return;
  const bool horizontal = IsHorizontal();
  const int w = m_client.right, h = m_client.bottom;
  // The ticks run along the view's client area.
  const RECT client = view->GetClientArea();
  const int offset = ViewOffset(*view);
  const int start = (horizontal ? client.left : client.top) + offset;
  const int end = (horizontal ? client.right : client.bottom) + offset;
  const int clipStart = horizontal ? clip.left : clip.top, clipEnd = horizontal ? clip.right : clip.bottom;
  const auto lengths = mv::rulers::ComputeTickLengths(w, h, horizontal);
  const bool fractional = mv::rulers::IsFractionalUnit(scale.unit);

  // The labels stay out of the corner box.
  const int saved = ::SaveDC(dc);
  if (!horizontal) ::IntersectClipRect(dc, 0, kCornerSize, w, h);
  HPEN pen = ::CreatePen(PS_SOLID, 1, kTickColor);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldFont = ::SelectObject(dc, m_labelFont);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = ::SetTextColor(dc, kTickColor);
  for (const mv::rulers::RulerTick& tick : mv::rulers::ComputeRulerTicks(scale, start, end)) {
    int length = lengths.shortTick;
    switch (tick.kind) {
      case mv::rulers::TickKind::kLong:
        length = lengths.longTick;
        break;
      case mv::rulers::TickKind::kFifth:
        length = lengths.fifth;
        break;
      case mv::rulers::TickKind::kHalf:
        length = lengths.half;
        break;
      case mv::rulers::TickKind::kShort:
        break;
    }
    const int p = tick.position;
    if (horizontal)
      DrawLine(dc, p, h, p, h - length);
    else
      DrawLine(dc, w, p, w - length, p);
    if (tick.label.empty()) continue;
    const int reach = kLabelPixelsPerCharacter * static_cast<int>(tick.label.size());
    if (p < clipStart - reach || p > clipEnd + reach) continue;
    const int count = static_cast<int>(tick.label.size());
    if (horizontal) {
      const int width = reach * (fractional ? 2 : 1);
      RECT box{p + 3, 2, p + 3 + width, 14};
      ::DrawTextW(dc, tick.label.c_str(), count, &box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    } else {
      // Upward text starts at its bottom: 2 pixels above the tick, or, for
      // the wide fractional labels, so that it ends at the tick.
      SIZE extent{};
      ::GetTextExtentPoint32W(dc, tick.label.c_str(), count, &extent);
      const int bottom = fractional ? p + extent.cx : p - 2;
      ::TextOutW(dc, 2, bottom, tick.label.c_str(), count);
    }
  }
  ::SetTextColor(dc, oldColor);
  ::SetBkMode(dc, oldMode);
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  ::RestoreDC(dc, saved);
}

void CRulerBar::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(GetSafeHwnd(), &paint);
  if (dc != nullptr && GetView() != nullptr) {
    if (!m_memory) RecreateBitmap();
    Render(m_client);
    mv::rulers::RulerScale scale;
    if (GetScale(scale))
      m_drawn = Mapping{scale.origin, scale.zoom, scale.unit, scale.pixelsPerUnit, scale.drawingScale};
    ::BitBlt(dc, 0, 0, m_client.right, m_client.bottom, m_memory, 0, 0, SRCCOPY);
    DrawMouseLine(dc, m_mouseLine);
  }
  ::EndPaint(GetSafeHwnd(), &paint);
}

void CRulerBar::CopyToScreen() {
  HWND window = GetSafeHwnd();
  if (!window || !m_memory || !::IsWindowVisible(window)) return;
  HDC dc = ::GetDC(window);
  ::BitBlt(dc, 0, 0, m_client.right, m_client.bottom, m_memory, 0, 0, SRCCOPY);
  DrawMouseLine(dc, m_mouseLine);
  ::ReleaseDC(window, dc);
}

void CRulerBar::DrawMouseLine(HDC dc, POINT at) {
  const int position = IsHorizontal() ? at.x : at.y;
  if (position < 0) return;
  // XOR: the same line drawn again takes it away.
  HPEN pen = ::CreatePen(PS_SOLID, 1, kMouseLineColor);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  const int oldRop = ::SetROP2(dc, R2_XORPEN);
  if (IsHorizontal())
    DrawLine(dc, position, 1, position, m_client.bottom - 1);
  else
    DrawLine(dc, 1, position, m_client.right - 1, position);
  ::SetROP2(dc, oldRop);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

void CRulerBar::ScrollContents(int delta) {
  if (delta == 0 || !m_memory) return;
  const bool horizontal = IsHorizontal();
  const int w = m_client.right, h = m_client.bottom;
  const int length = horizontal ? w : h;
  RECT exposed = m_client;
  if (delta >= length || -delta >= length) {
    Render(m_client);
  } else {
    mv::ScrollDeviceContext(m_memory, w, h, horizontal ? -delta : 0, horizontal ? 0 : -delta);
    // The uncovered strip, a pixel wider on each side for the labels and
    // ticks cut at its edges.
    const int from = delta > 0 ? length - delta - 1 : 0;
    const int to = delta > 0 ? length : -delta + 1;
    if (horizontal) {
      exposed.left = from;
      exposed.right = to;
    } else {
      exposed.top = from;
      exposed.bottom = to;
    }
    Render(exposed);
    // Past the view's end the ruler has no ticks: what moved in or out
    // there is drawn again.
    if (CMavelView* view = GetView()) {
      const RECT client = view->GetClientArea();
      const int viewEnd = (horizontal ? client.right : client.bottom) + ViewOffset(*view);
      RECT tail = m_client;
      (horizontal ? tail.left : tail.top) = std::max(0, viewEnd - std::abs(delta) - 1);
      if (viewEnd < length) Render(tail);
    }
    // The corner box stays where it is; its copy, moved down with the
    // picture, is drawn over too.
    if (!horizontal) Render(RECT{0, 0, w, std::min(h, kCornerSize + std::abs(delta) + 1)});
  }
  CopyToScreen();
}

void CRulerBar::FollowView() {
  if (!GetSafeHwnd() || !::IsWindowVisible(GetSafeHwnd())) return;
  mv::rulers::RulerScale scale;
  if (!GetScale(scale)) return;
  const Mapping now{scale.origin, scale.zoom, scale.unit, scale.pixelsPerUnit, scale.drawingScale};
  if (now == m_drawn) return;
  Mapping moved = m_drawn;
  moved.origin = now.origin;
  const double delta = m_drawn.origin - now.origin;
  const bool whole = delta == static_cast<double>(static_cast<int>(delta));
  const bool drawnBefore = m_drawn.unit >= 0;
  m_drawn = now;
  if (moved == now && whole && drawnBefore) {
    ScrollContents(static_cast<int>(delta));
    return;
  }
  Render(m_client);
  CopyToScreen();
}

void CRulerBar::OnUpdateCmdUI(CFrameWnd*, BOOL) { FollowView(); }

void CRulerBar::TrackMouse(POINT screen) {
  CMavelView* view = GetView();
  CMavelDoc* doc = view ? view->GetDrawing() : nullptr;
  if (doc == nullptr || (doc->GetDisplayFlags() & CMavelDoc::kShowRulers) == 0 || !GetSafeHwnd()) return;
  POINT at = screen;
  ::ScreenToClient(GetSafeHwnd(), &at);
  const bool horizontal = IsHorizontal();
  if ((horizontal ? at.x : at.y) == (horizontal ? m_mouseLine.x : m_mouseLine.y)) return;
  if (::IsWindowVisible(GetSafeHwnd())) {
    HDC dc = ::GetDC(GetSafeHwnd());
    DrawMouseLine(dc, m_mouseLine);
    DrawMouseLine(dc, at);
    ::ReleaseDC(GetSafeHwnd(), dc);
  }
  m_mouseLine = at;
}

void CRulerBar::ResetMouseLine() { m_mouseLine = POINT{-1, -1}; }

bool CRulerBar::InCornerBox(POINT client) const {
  return client.x > 0 && client.x < kCornerSize && client.y > 0 && client.y < kCornerSize;
}

void CRulerBar::ShowMenu(HMENU menu, POINT client) {
  POINT screen = client;
  ::ClientToScreen(GetSafeHwnd(), &screen);
  HWND owner = ::GetAncestor(GetSafeHwnd(), GA_ROOT);
  if (CWnd* main = AfxGetMainWnd()) owner = main->GetSafeHwnd();
  if (MenuTrackerSlot())
    MenuTrackerSlot()(menu, screen, owner);
  else
    ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
  ::DestroyMenu(menu);
}

void CRulerBar::OnLButtonDown(UINT, CPoint point) {
  if (!InCornerBox(point)) {
    ::SetCapture(GetSafeHwnd());
    return;
  }
  HMENU menu = ::CreatePopupMenu();
  for (int unit = 0; unit < kMenuUnitCount; ++unit)
    if (const mv::UnitInfo* info = mv::GetUnitInfo(unit))
      ::AppendMenuW(menu, MF_STRING, kUnitCommandFirst + static_cast<UINT>(unit), info->longName);
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(menu, MF_STRING, kDocumentPropertiesCommand, mv::LoadAppText(590).c_str());
  ShowMenu(menu, point);
}

void CRulerBar::OnRButtonDown(UINT, CPoint point) {
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING, kGridAndRulersCommand, mv::LoadAppText(589).c_str());
  ShowMenu(menu, point);
}

void CRulerBar::OnLButtonUp(UINT, CPoint) {
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
}

void CRulerBar::SetRulerCursor(int id) {
  m_cursorId = id;
  ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(RulerCursorFor(id))));
}

LRESULT CRulerBar::OnSetCursorMessage(WPARAM, LPARAM lParam) {
  if (LOWORD(lParam) != HTCLIENT) return Default();
  SetRulerCursor(m_cursorId);
  return TRUE;
}

void CRulerBar::OnMouseMove(UINT, CPoint point) {
  CMavelView* view = GetView();
  if (view == nullptr) return;
  const bool horizontal = IsHorizontal();
  const bool spaceDown = ::GetKeyState(VK_SPACE) < 0;
  const int rulerCursor = horizontal ? kCursorHorizontal : InCornerBox(point) ? kCursorCorner : kCursorVertical;
  const bool possible = (view->DisplayOptions().viewOptionFlags & mv::kViewGuides) != 0 &&
                        view->GetMouseOperation() != kPanOperation && !spaceDown;
  m_dragCursorState = possible ? 1 : 0;
  SetRulerCursor(possible ? rulerCursor : kCursorNoGuide);
  if (possible) {
    view->m_currentCursor = rulerCursor;
    view->SetMouseOperation(0);
  }
  if (::GetCapture() != GetSafeHwnd() || ::PtInRect(&m_client, point)) return;
  POINT inView = point;
  ::ClientToScreen(GetSafeHwnd(), &inView);
  ::ScreenToClient(view->GetSafeHwnd(), &inView);
  const RECT viewClient = view->GetClientArea();
  if (!::PtInRect(&viewClient, inView)) return;
  // The pointer has entered the view: the drag goes on there, pulling out
  // a guide level with the horizontal ruler or upright from the vertical one.
  if (auto* editor = view->FindExtension<CTextEditorView>()) editor->EndTextEdit(true, true);
  ::ReleaseCapture();
  if (view->GetMouseOperation() == kPanOperation || spaceDown) return;
  auto* mouse = view->FindExtension<CMVMouseInput>();
  if (mouse == nullptr || !mouse->CreateGuideFromRuler(inView.x, inView.y, horizontal)) return;
  SetRulerCursor(rulerCursor);
  view->m_currentCursor = rulerCursor;
}
