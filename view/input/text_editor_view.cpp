#include "view/input/text_editor_view.h"

#include <algorithm>
#include <cmath>

#include "core/dc/gdiplus_dc.h"
#include "docwindows/mavel_doc.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/input/double_click_actions.h"
#include "view/input/hyperlink_hotspot.h"
#include "view/tools/scroll_view.h"

namespace {

constexpr int kPointingHandCursor = 3030;
// Double-click behaviours the commands answer (CMVPaint names the others).
constexpr std::uint8_t kDblClickEditGroup = 2;
constexpr std::uint8_t kDblClickTable = 3;
constexpr int kScrollInset = 10;  // a caret beyond an edge is brought this far inside it

std::unique_ptr<CMVViewExtension> MakeTextEditor(CMavelView& view) { return std::make_unique<CTextEditorView>(view); }

// The preference of zooming in on small text (on, 8 points by default).
bool g_autoZoom = true;
int g_autoZoomPoints = 8;

bool Intersect(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

void RegisterTextEditorView() { RegisterViewExtension(MakeTextEditor); }

void mv::SetTextAutoZoom(bool on, int points) {
  g_autoZoom = on;
  g_autoZoomPoints = points;
}

BEGIN_MESSAGE_MAP(CTextEditorView, CMVViewExtension)
  ON_COMMAND(CTextEditorView::kEditTextCommand, OnEditText)
  ON_UPDATE_COMMAND_UI(CTextEditorView::kEditTextCommand, OnUpdateEditText)
END_MESSAGE_MAP()

CTextEditorView::CTextEditorView(CMavelView& view) : CMVViewExtension(view), m_tracker(*this), m_composition(*this) {}

CTextEditorView::~CTextEditorView() {
  // The text outlives the view: it must not stay marked as edited.
  if (CMVText* text = m_tracker.GetText()) text->SetBeingEdited(false);
}

// ---------------------------------------------------------------------------
// Start and end

bool CTextEditorView::BeginTextEdit(CMVText* text, bool selectAll, bool draw, bool autoZoom) {
  if (text == nullptr) return false;
  if (text == m_tracker.GetText()) return true;
  if (text->TextCell().IsLocked()) return false;
  if (m_tracker.IsEditing()) EndTextEdit(false, false);
  if (autoZoom) ZoomInOnSmallText(*text);
  // From now on the view paints the page without the text and the editor
  // draws it over every repaint (OnViewPainted). The editor's back buffer
  // starts as the page so painted.
  text->SetBeingEdited(true);
  m_view.RefreshObject(text);
  if (CMVPaint* owner = text->GetOwningPaint()) m_view.RefreshObject(owner);
  m_view.FlushInvalidRegions();
  const ViewBuffer& scene = m_view.SceneBuffer();
  const ViewBuffer& back = m_view.CompositionBuffer();
  if (scene.dc != nullptr && back.dc != nullptr)
    ::BitBlt(back.dc, 0, 0, back.size.cx, back.size.cy, scene.dc, 0, 0, SRCCOPY);
  if (!m_tracker.Begin(text, selectAll, draw)) {
    text->SetBeingEdited(false);
    m_view.RefreshObject(text);
    m_view.FlushInvalidRegions();
    return false;
  }
  m_timerRunning = ::SetTimer(m_view.GetSafeHwnd(), kCaretTimer, ::GetCaretBlinkTime(), nullptr) != 0;
  return true;
}

bool CTextEditorView::EndTextEditOf(CMVText* text, bool restoreZoom) {
  if (!StopEditing(text, true)) return false;
  if (m_zoomedForText && restoreZoom) {
    m_zoomedForText = false;
    if (auto* zoom = m_view.FindExtension<ITemporaryZoom>()) zoom->RestoreRememberedZoom(true);
  }
  m_view.FlushInvalidRegions();
  return true;
}

void CTextEditorView::ZoomInOnSmallText(CMVText& text) {
  m_zoomedForText = false;
  const double zoom = m_view.GetZoom();
  if (!g_autoZoom || zoom >= 1.0) return;
  const CharFormatSet* run = text.GetCharacter(0);
  const double points = run != nullptr ? run->GetSize() : 0;
  if (std::lround(zoom * points) >= g_autoZoomPoints) return;
  auto* temporary = m_view.FindExtension<ITemporaryZoom>();
  if (temporary == nullptr) return;
  temporary->RememberZoom();
  m_zoomedForText = temporary->SetZoom(1.0);
  if (m_zoomedForText) m_view.RedrawAll();
}

bool CTextEditorView::StopEditing(CMVText* text, bool redraw) {
  if (text == nullptr || text != m_tracker.GetText()) return false;
  m_composition.CancelComposition();
  if (m_timerRunning && m_view.GetSafeHwnd()) ::KillTimer(m_view.GetSafeHwnd(), kCaretTimer);
  m_timerRunning = false;
  m_tracker.End();
  if (redraw) {
    m_view.RefreshObject(text);
    if (CMVPaint* owner = text->GetOwningPaint()) m_view.RefreshObject(owner);
  }
  return true;
}

void CTextEditorView::EndTextEdit(bool refreshAll, bool restoreZoom) {
  CMVText* text = m_tracker.GetText();
  if (text == nullptr) return;
  (void)EndTextEditOf(text, restoreZoom);
  if (refreshAll)
    if (CMVDocument* model = m_view.GetModel()) (void)model->RefreshViews();
}

void CTextEditorView::EndTextEditQuiet() { (void)StopEditing(m_tracker.GetText(), false); }

bool CTextEditorView::EditsTextIn(CMVCommonObj& shape) const {
  CMVText* text = m_tracker.GetText();
  if (text == nullptr) return false;
  if (&shape == text) return true;
  CMVPaint* owner = text->GetOwningPaint();
  if (owner == nullptr) return false;
  if (&shape == owner) return true;
  CMVGroup* group = shape.AsGroup();
  return group != nullptr && group->ContainsDeep(owner);
}

void CTextEditorView::EndTextEditIn(CMVCommonObj* shape, TextEditEnd how) {
  if (!m_tracker.IsEditing() || (shape != nullptr && !EditsTextIn(*shape))) return;
  switch (how) {
    case TextEditEnd::kQuiet:
      EndTextEditQuiet();
      break;
    case TextEditEnd::kRedrawText:
      // The caller flushes: its own changes and the text's area in one repaint.
      (void)StopEditing(m_tracker.GetText(), true);
      break;
    case TextEditEnd::kRefreshViews:
      EndTextEdit(true, false);
      break;
  }
}

void CTextEditorView::OnEditText() {
  m_view.SetFocus();
  if (m_tracker.IsEditing()) {
    EndTextEdit(true, true);
    return;
  }
  (void)BeginTextEdit(GetFirstSelectedText(), false, true, true);
}

void CTextEditorView::OnUpdateEditText(CCmdUI* ui) {
  bool enable = m_tracker.IsEditing();
  for (const SelectionEntry& entry : m_view.GetSelection()) enable = enable || entry.shape != nullptr;
  ui->Enable(enable);
}

// ---------------------------------------------------------------------------
// Messages

bool CTextEditorView::BeginMouseSelectionAt(POINT client) {
  const MVDPoint point = ClientToDocument(client);
  if (!m_tracker.IsEditing() || !m_tracker.HitTest(point)) return false;
  ::SetCapture(m_view.GetSafeHwnd());
  m_tracker.BeginMouseSelection(point);
  return true;
}

MVDPoint CTextEditorView::ClientToDocument(POINT client) {
  MVDPoint point{static_cast<double>(client.x), static_cast<double>(client.y)};
  m_view.GetTool().DeviceToDocPrecise(point, true);
  return point;
}

bool CTextEditorView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDBLCLK:
      LeftButtonDoubleClick(client);
      *result = 0;
      return true;
    case WM_LBUTTONDOWN:
      if (!m_tracker.IsEditing()) return false;
      if (!BeginMouseSelectionAt(client)) {
        // A press outside the text ends editing; the press itself goes on.
        EndTextEdit(true, true);
        return false;
      }
      *result = 0;
      return true;
    case WM_MOUSEMOVE:
      if (!m_tracker.IsMouseSelecting()) return false;
      m_tracker.TrackMouse(ClientToDocument(client));
      *result = 0;
      return true;
    case WM_LBUTTONUP:
      if (!m_tracker.IsMouseSelecting()) return false;
      m_tracker.EndMouseSelection();
      if (::GetCapture() == m_view.GetSafeHwnd()) ::ReleaseCapture();
      *result = 0;
      return true;
    case WM_TIMER:
      if (wParam != kCaretTimer) return false;
      m_tracker.BlinkCaret();
      *result = 0;
      return true;
    case WM_INPUTLANGCHANGE: *result = m_composition.OnInputLangChange(wParam, lParam); return true;
    case WM_IME_STARTCOMPOSITION: *result = m_composition.OnImeStartComposition(wParam, lParam); return true;
    case WM_IME_COMPOSITION: *result = m_composition.OnImeComposition(wParam, lParam); return true;
    case WM_IME_ENDCOMPOSITION: *result = m_composition.OnImeEndComposition(wParam, lParam); return true;
    case WM_IME_NOTIFY: *result = m_composition.OnImeNotify(wParam, lParam); return true;
    case WM_DESTROY:
      EndTextEditQuiet();
      return false;
    default:
      return false;
  }
}

void CTextEditorView::LeftButtonDoubleClick(POINT client) {
  switch (m_view.GetToolMode()) {
    case kToolZoomBox:
    case kToolSmartConnector:
    case kToolConnectionPoint:
    case kToolDirectConnector:
    case kToolStamp:
      return;
    default:
      break;
  }
  const MVDPoint point = ClientToDocument(client);
  if (m_tracker.IsEditing()) {
    m_tracker.SelectWordAt(point);
    return;
  }
  // The first selected shape under the pointer; without one, the shape the
  // first click of the double click would have selected.
  CMVPaint* hit = nullptr;
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    CMVPlaceObject* found = placed ? placed->HitTestPoint(m_view.GetTool(), point) : nullptr;
    if ((hit = found ? found->AsPaint() : nullptr) != nullptr) break;
  }
  if (hit == nullptr) {
    CMVPage* page = m_view.GetActivePage();
    CMVPlaceObject* found = page ? page->HitTest(m_view.GetTool(), point) : nullptr;
    hit = found ? found->AsPaint() : nullptr;
    if (hit == nullptr) return;
    m_view.ClickSelect(mv::hotspot::TopLevelOf(m_view, *hit), true);
    m_view.FlushInvalidRegions();
  }
  CMVPaint* top = mv::hotspot::TopLevelOf(m_view, *hit);
  // A shape inside a group acts for the group it lies in, which becomes the selection.
  if (top != hit && hit->GetDoubleClick() != CMVPaint::kDblClickNone && !m_view.IsObjectSelected(top)) {
    m_view.ClickSelect(top, true);
    m_view.FlushInvalidRegions();
  }
  // A link under the pointer makes the shape that carries it the target;
  // otherwise the object of the page decides.
  std::int32_t link = mv::hotspot::HyperlinkAt(m_view, *hit, point);
  CMVPaint* target = hit;
  if (link == 0) {
    target = top;
    link = mv::hotspot::HyperlinkAt(m_view, *top, point);
  }
  auto* actions = m_view.FindExtension<IShapeDoubleClickActions>();
  switch (target->GetDoubleClick()) {
    case CMVPaint::kDblClickDefault: {
      CMVPlaceObject* block = target->EnsureTextBlock();
      (void)BeginTextEditAutoZoom(block ? block->AsText() : nullptr, false, true);
      break;
    }
    case kDblClickEditGroup:
      if (actions != nullptr) actions->EditGroupOf(*target);
      break;
    case kDblClickTable:
      if (actions != nullptr) actions->ShowTableOf(*target);
      break;
    case CMVPaint::kDblClickHyperlink:
      if (actions != nullptr && link != 0) (void)actions->FollowLinkById(link);
      break;
    case CMVPaint::kDblClickAction:
      if (actions != nullptr) actions->RunDoubleClickActionOf(*target);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Drawing

RECT CTextEditorView::EditedTextBox() {
  CMVText* text = m_tracker.GetText();
  const MVDRect& bounds = text->GetTextBounds();
  const MVDRect area{std::min(0.0, bounds.left), std::min(0.0, bounds.top), std::max(text->GetWidth(), bounds.right),
                     std::max(text->GetHeight(), bounds.bottom)};
  CMVTool& mapper = m_view.GetTool();
  MVQuad quad = text->RectToWorldQuad(area, &mapper);
  mapper.DocToDeviceQuad(quad, true);
  MVDRect box;
  quad.GetBounds(box, true);
  return RECT{static_cast<LONG>(std::floor(box.left)) - 1, static_cast<LONG>(std::floor(box.top)) - 1,
              static_cast<LONG>(std::ceil(box.right)) + 1, static_cast<LONG>(std::ceil(box.bottom)) + 1};
}

void CTextEditorView::OnViewPainted(CMVPortDC& window, const RECT& area) {
  if (!m_tracker.IsEditing()) return;
  // The picture of the page the editor restores from may show it as it was
  // before this repaint or at another scroll position.
  m_tracker.InvalidateBackground();
  const RECT box = EditedTextBox();
  if (!Intersect(box, area)) return;
  // The whole box fresh from the scene (the page without the text), so that
  // the caret, drawn by inversion, is drawn once on clean pixels.
  if (CMVGdiPlusDC* scene = m_view.SceneContext())
    window.BitBlt(box.left, box.top, box.right - box.left, box.bottom - box.top, scene, box.left, box.top, SRCCOPY);
  CMVTool mapper = m_view.GetTool();
  mapper.AttachDC(&window);
  m_tracker.Repaint(mapper);
}

// ---------------------------------------------------------------------------
// ITextEditView

HWND CTextEditorView::GetEditWindow() { return m_view.GetSafeHwnd(); }

CMVTool& CTextEditorView::GetCoordinateMapper() { return m_view.GetTool(); }

CMVPortDC& CTextEditorView::GetBackBufferDC() { return *m_view.CompositionContext(); }

CMVDocument& CTextEditorView::GetEditDocument() { return *m_view.GetModel(); }

void CTextEditorView::DrawPage(CMVTool& mapper) {
  CMVPortDC* target = mapper.GetDC();
  if (target == nullptr) return;
  // Rendering goes through the view's own mapper, whose pending areas must
  // survive it.
  CMVTool& tool = m_view.GetTool();
  MVQuadRegion invalid, secondary, previous;
  invalid.CopyAll(tool.m_invalid);
  secondary.CopyAll(tool.m_secondaryInvalid);
  previous.CopyAll(tool.m_previousInvalid);
  CMVPortDC* attached = tool.GetDC();
  m_view.RenderPageInto(*target, mapper.GetInvalidDeviceBounds());
  tool.m_invalid.CopyAll(invalid);
  tool.m_secondaryInvalid.CopyAll(secondary);
  tool.m_previousInvalid.CopyAll(previous);
  tool.AttachDC(attached);
}

void CTextEditorView::CopyBackBufferToWindow(const RECT& device) {
  HWND window = m_view.GetSafeHwnd();
  const ViewBuffer& buffer = m_view.CompositionBuffer();
  if (window == nullptr || buffer.dc == nullptr) return;
  HDC dc = ::GetDC(window);
  ::BitBlt(dc, device.left, device.top, device.right - device.left, device.bottom - device.top, buffer.dc, device.left,
           device.top, SRCCOPY);
  ::ReleaseDC(window, dc);
}

void CTextEditorView::EndDocumentChange(bool refresh) { (void)m_view.EndDocumentChange(refresh); }

void CTextEditorView::RefreshObject(CMVText& text) {
  m_view.RefreshObject(&text);
  if (CMVPaint* owner = text.GetOwningPaint()) m_view.RefreshObject(owner);
  m_view.FlushInvalidRegions();
}

void CTextEditorView::ScrollRectIntoView(const RECT& device, int) {
  const RECT client = m_view.GetClientArea();
  int dx = 0, dy = 0;
  if (device.left < client.left) dx = device.left - client.left - kScrollInset;
  else if (device.right > client.right) dx = device.right - client.right + kScrollInset;
  if (device.top < client.top) dy = device.top - client.top - kScrollInset;
  else if (device.bottom > client.bottom) dy = device.bottom - client.bottom + kScrollInset;
  if (dx == 0 && dy == 0) return;
  if (auto* scroller = m_view.FindExtension<CViewScroller>())
    scroller->ScrollBy(dx, dy);
  else
    (void)m_view.ScrollBy(dx, dy);
}

void CTextEditorView::TrackAutoScroll(POINT device) {
  auto* scroller = m_view.FindExtension<CViewScroller>();
  if (scroller == nullptr) return;
  scroller->StopAutoscrollInside(device.x, device.y);
  scroller->MaybeStartAutoscroll(device.x, device.y);
}

void CTextEditorView::SetEditCursor(int cursor, double) {
  const auto id = cursor == kPointingHandCursor ? IDC_HAND : IDC_IBEAM;
  ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(id)));
}

void CTextEditorView::FollowHyperlink(std::int32_t id) {
  // The editor ends first: the link may show another page or document.
  auto* actions = m_view.FindExtension<IShapeDoubleClickActions>();
  if (actions == nullptr || mv::hotspot::FindLink(m_view, id) == nullptr) return;
  EndTextEdit(true, false);
  (void)actions->FollowLinkById(id);
}

void CTextEditorView::GlueFittedShapeToGuides(CMVPlaceObject&, int, int, int, int, double, double) {
  // Guide glue needs the snapping engine joined to the view; until it is, a
  // fitted shape keeps the glue formulas it had.
}

CMVText* CTextEditorView::GetFirstSelectedText() {
  CMVCommonObj* first = m_view.GetFirstSelected();
  CMVPaint* paint = first ? first->AsPaint() : nullptr;
  if (paint == nullptr) return nullptr;
  CMVPlaceObject* block = paint->EnsureTextBlock();
  return block ? block->AsText() : nullptr;
}
