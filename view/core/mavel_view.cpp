#include "view/core/mavel_view.h"

#include <algorithm>
#include <cmath>

#include "core/dc/gdiplus_dc.h"
#include "docwindows/mavel_doc.h"
#include "model/connectors/nearby_connectors.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/afx/afx_dc.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/core/handle_glyphs.h"

namespace {
constexpr int kMinBufferSide = 10;   // a zero client still gets buffers
constexpr int kArrowCursor = 3029;
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 25.0;
CMavelView::HelpTopicSink g_helpTopicSink = nullptr;
}  // namespace

bool ViewHitRecord::SameTarget(const ViewHitRecord& other) const {
  if (object == nullptr && other.object == nullptr && guide == other.guide) return true;
  return object == other.object && guide == other.guide && handle.Matches(other.handle) && hitKind == other.hitKind;
}

bool ViewBuffer::Create(int width, int height) {
  Destroy();
  void* pixels = nullptr;
  bitmap = mv::CreateTopDownDib32(width, height, &pixels);
  if (bitmap == nullptr) return false;
  dc = ::CreateCompatibleDC(nullptr);
  if (dc == nullptr) {
    ::DeleteObject(bitmap);
    bitmap = nullptr;
    return false;
  }
  savedBitmap = ::SelectObject(dc, bitmap);
  bits = static_cast<std::uint8_t*>(pixels);
  size = SIZE{width, height};
  return true;
}

void ViewBuffer::Destroy() {
  if (dc != nullptr) {
    ::SelectObject(dc, savedBitmap);
    ::DeleteDC(dc);
  }
  if (bitmap != nullptr) ::DeleteObject(bitmap);
  *this = ViewBuffer{};
}

COLORREF ViewBuffer::Pixel(int x, int y) const {
  if (bits == nullptr || x < 0 || y < 0 || x >= size.cx || y >= size.cy) return 0;
  const std::uint8_t* p = bits + (static_cast<std::size_t>(y) * size.cx + x) * 4;
  return RGB(p[2], p[1], p[0]);
}

IMPLEMENT_DYNAMIC(CMavMsgView, CBaseView)

bool CMavMsgView::ScrollBy(int dx, int dy) {
  const bool moved = OffsetScrollPosition(dx, dy);
  if (moved) ScrollContents(-dx, -dy);
  return moved;
}

IMPLEMENT_DYNCREATE(CMavelView, CMavMsgView)

BEGIN_MESSAGE_MAP(CMavelView, CMavMsgView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMavelView::CMavelView() { CreateExtensions(); }

CMavelView::~CMavelView() {
  ObserveModel(nullptr);
  m_sceneContext.reset();
  m_compositionContext.reset();
  m_backgroundContext.reset();
  m_scene.Destroy();
  m_background.Destroy();
  m_composition.Destroy();
  if (m_handleGlyphDC != nullptr) ::DeleteDC(m_handleGlyphDC);
  if (m_handleGlyphs != nullptr) ::DeleteObject(m_handleGlyphs);
}

CMavelDoc* CMavelView::GetDrawing() const { return DYNAMIC_DOWNCAST(CMavelDoc, GetDocument()); }

CMVDocument* CMavelView::GetModel() const {
  CMavelDoc* doc = GetDrawing();
  return doc ? &doc->GetModel() : nullptr;
}

void CMavelView::ObserveModel(CMVDocument* model) {
  if (model == m_observed) return;
  if (m_observed != nullptr) m_observed->RemoveObserver(this);
  m_observed = model;
  if (model != nullptr) model->AddObserver(this);
}

void CMavelView::OnModelReplaced() {
  // The edited text goes with the model.
  EndTextEditIn(nullptr, TextEditEnd::kQuiet);
  m_selection.clear();
  m_previousSelection.clear();
  m_glueCheckList.clear();
  m_hoveredShape = nullptr;
  m_pasteAnchor = nullptr;
  m_hitStart = m_hitCurrent = m_hitPrevious = ViewHitRecord{};
  m_activePage = nullptr;
  ObserveModel(nullptr);
}

// ---------------------------------------------------------------------------
// Window life

BOOL CMavelView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMavMsgView::PreCreateWindow(cs)) return FALSE;
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  return TRUE;
}

int CMavelView::OnCreate(CREATESTRUCT* cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  const int width = std::max(cs ? cs->cx : 0, 0) > 0 ? cs->cx : kMinBufferSide;
  const int height = std::max(cs ? cs->cy : 0, 0) > 0 ? cs->cy : kMinBufferSide;
  m_scene.Create(width, height);
  m_background.Create(width, height);
  m_composition.Create(width, height);
  AttachContexts();
  m_handleGlyphs = mv::CreateHandleGlyphStrip();
  if (m_handleGlyphs != nullptr) {
    m_handleGlyphDC = ::CreateCompatibleDC(nullptr);
    ::SelectObject(m_handleGlyphDC, m_handleGlyphs);
  }
  ObserveModel(GetModel());
  m_cursorToRestore = kArrowCursor;
  return 0;
}

void CMavelView::AttachContexts() {
  CMVDocument* model = GetModel();
  CIndexDecoder* tables = model ? &model->GetIndexDecoder() : nullptr;
  // Contexts are bound to the document's tables when made; new tables
  // (another document model) mean new contexts.
  if (!m_sceneContext || tables != m_contextTables) {
    m_sceneContext = std::make_unique<CMVGdiPlusDC>(tables, m_scene.dc);
    m_compositionContext = std::make_unique<CMVGdiPlusDC>(tables, m_composition.dc);
    m_backgroundContext = std::make_unique<CMVGdiPlusDC>(tables, m_background.dc);
    // Lines thinner than a pixel at the zoom would be drawn as faint smears.
    for (CMVGdiPlusDC* context : {m_sceneContext.get(), m_compositionContext.get(), m_backgroundContext.get()})
      context->SetMinimumDevicePenWidth(1.0);
    m_contextTables = tables;
    m_shapeIndex.Reset();  // texts were measured with the old tables
    return;
  }
  m_sceneContext->SetCDC(m_scene.dc);
  m_compositionContext->SetCDC(m_composition.dc);
  m_backgroundContext->SetCDC(m_background.dc);
}

void CMavelView::OnSize(UINT, int, int) {
  Default();
  CenterPage();
  ResizeBuffers();
}

BOOL CMavelView::OnEraseBkgnd(HDC) { return TRUE; }  // the buffers cover every pixel

void CMavelView::ResizeBuffers() {
  const RECT client = GetClientArea();
  const int width = std::max<int>(client.right - client.left, kMinBufferSide);
  const int height = std::max<int>(client.bottom - client.top, kMinBufferSide);
  if (width == m_scene.size.cx && height == m_scene.size.cy && HasBuffers()) return;
  if (m_tool.GetDC() != nullptr) m_tool.AttachDC(nullptr);
  m_scene.Create(width, height);
  m_background.Create(width, height);
  m_composition.Create(width, height);
  AttachContexts();
  RenderBackground(nullptr);
}

void CMavelView::OnDestroy() {
  m_recordingHistory = false;
  ObserveModel(nullptr);
  CMavMsgView::OnDestroy();
}

void CMavelView::OnInitialUpdate() {
  CMavMsgView::OnInitialUpdate();
  // The rulers take their strips of the window before the page is fitted
  // to what is left.
  if (CMavelDoc* doc = GetDrawing())
    if (auto* frame = DYNAMIC_DOWNCAST(CPageFrame, GetParentFrame()))
      frame->ShowRulers((doc->GetDisplayFlags() & CMavelDoc::kShowRulers) != 0);
  if (m_activePage == nullptr)
    if (CMavelDoc* doc = GetDrawing()) BindPage(mv::ShownPage(*doc, this));
  if (auto* frame = DYNAMIC_DOWNCAST(CPageFrame, GetParentFrame())) frame->RefreshPageCombo(*this);
  // Until the view scrolls, a page larger than the window is shown whole.
  const RECT client = GetClientArea();
  const MVDPoint size = GetPageDeviceSize();
  if (size.x > client.right - client.left || size.y > client.bottom - client.top) {
    const double fit = std::min((client.right - client.left - 20) / size.x, (client.bottom - client.top - 20) / size.y);
    if (fit > 0) (void)SetZoom(std::max(kMinZoom, m_zoom * fit));
  }
  CenterPage();
  RenderBackground(nullptr);
}

void CMavelView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  OnActivateDrawingView(activate, activated, deactivated);
  CMavMsgView::OnActivateView(activate, activated, deactivated);
}

void CMavelView::OnActivateDrawingView(BOOL activate, CView* activated, CView* deactivated) {
  if (activate) m_recordingHistory = true;
  NotifyExtensionsOfActivation(activate, activated, deactivated);
}

std::int32_t CMavelView::GetShownPageId() const { return m_activePage ? m_activePage->GetId() : 0; }

void CMavelView::ShowPage(CMVPage& shown) {
  CMavelDoc* doc = GetDrawing();
  if (doc == nullptr) return;
  // Only a page of this view's document.
  CMVPage* page = doc->GetModel().FindPageById(shown.GetId()) == &shown ? &shown : mv::ShownPage(*doc, nullptr);
  if (m_activePage == nullptr) {
    BindPage(page);
    if (GetSafeHwnd()) {
      CenterPage();
      RenderBackground(nullptr);
      RedrawAll();
    }
    return;
  }
  SetActivePage(page);
}

// ---------------------------------------------------------------------------
// Page binding and mapping

void CMavelView::BindPage(CMVPage* page) {
  m_activePage = page;
  m_shapeIndex.Reset();
  CMVDocument* model = GetModel();
  ObserveModel(model);
  if (page == nullptr || model == nullptr) return;
  if (HasBuffers()) AttachContexts();
  m_tool.SetScale(model->GetDrawingScale() > 0 ? model->GetDrawingScale() : 1.0, m_zoom);
  CopyPageOrigin(m_tool, *model);
}

void CMavelView::CopyPageOrigin(CMVTool& tool, CMVDocument&) { tool.m_pageOffset = MVDPoint{0, 0}; }

void CMavelView::OnDrawingScaleChanged(double scale) { m_tool.SetScale(scale, m_zoom); }

RECT CMavelView::GetClientArea() const {
  RECT client{0, 0, 0, 0};
  if (GetSafeHwnd()) GetClientRect(&client);
  return client;
}

double CMavelView::GetPageWidth() const {
  const CMVDocument* model = GetModel();
  return model ? model->GetPageWidth() : 0.0;
}

double CMavelView::GetPageHeight() const {
  const CMVDocument* model = GetModel();
  return model ? model->GetPageHeight() : 0.0;
}

MVDPoint CMavelView::GetPageDeviceSize() const {
  if (m_activePage == nullptr) return MVDPoint{0, 0};
  return MVDPoint{m_tool.m_pixelsPerUnit.x * m_zoom * GetPageWidth(), m_tool.m_pixelsPerUnit.y * m_zoom * GetPageHeight()};
}

MVDPoint CMavelView::GetPageOriginDevice() const {
  if (m_activePage == nullptr) return MVDPoint{0, 0};
  return MVDPoint{m_tool.m_pixelsPerUnit.x * m_zoom * m_tool.m_docOrigin.x,
                  m_tool.m_pixelsPerUnit.y * m_zoom * m_tool.m_docOrigin.y};
}

RECT CMavelView::GetPageClientRect() const {
  const MVDPoint size = GetPageDeviceSize();
  const int left = m_tool.m_deviceOrigin.x, top = m_tool.m_deviceOrigin.y;
  return RECT{left, top, static_cast<int>(left + size.x), static_cast<int>(top + size.y)};
}

bool CMavelView::ShapesSettled() {
  CMVDocument* model = GetModel();
  return GetMouseOperation() == 0 && (model == nullptr || model->GetDependencyGraph()->GetDepth() <= 0);
}

bool CMavelView::GetContentsDeviceBounds(RECT& out) {
  if (m_activePage == nullptr || m_activePage->GetPaintCount() == 0) return false;
  // Kept while the view hears of no change.
  const bool settled = ShapesSettled();
  const std::uint64_t listVersion = m_activePage->GetListVersion(), notices = m_shapeIndex.GetNoticeCount();
  if (!settled || !m_contentsExtent || m_contentsExtent->page != m_activePage ||
      m_contentsExtent->listVersion != listVersion || m_contentsExtent->notices != notices) {
    MVDRect box{1e101, 1e101, -1e101, -1e101};
    for (CMVPaint* paint : m_activePage->GetMembers()) paint->AddExtentToRect(box, nullptr, &m_tool);
    m_contentsExtent = ContentsExtent{m_activePage, listVersion, notices, box};
  }
  const MVDRect& box = m_contentsExtent->box;
  MVDPoint a{box.left, box.top}, b{box.right, box.bottom};
  m_tool.DocToDevicePrecise(a, true);
  m_tool.DocToDevicePrecise(b, true);
  // Rounded as the view maps points: truncating would cut the last column
  // and row off the shapes' far side.
  out = RECT{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)), static_cast<int>(std::lround(b.x)),
             static_cast<int>(std::lround(b.y))};
  return true;
}

void CMavelView::SetPageDeviceOrigin(int x, int y) {
  m_tool.SetDeviceOrigin(x, y);
  RenderBackground(nullptr);
}

bool CMavelView::SetZoom(double zoom) {
  if (!(zoom >= kMinZoom && zoom <= GetMaxZoom())) return false;
  SetZoomValue(zoom);
  CenterPage();
  RenderBackground(nullptr);
  RedrawAll();
  return true;
}

bool CMavelView::SetZoomAround(double zoom, const MVDPoint& fixed) {
  if (!(zoom >= kMinZoom && zoom <= GetMaxZoom())) return false;
  MVDPoint before = fixed;
  m_tool.DocToDevicePrecise(before, true);
  SetZoomValue(zoom);
  CenterPage();
  MVDPoint after = fixed;
  m_tool.DocToDevicePrecise(after, true);
  m_tool.SetDeviceOrigin(m_tool.m_deviceOrigin.x + static_cast<int>(std::lround(before.x - after.x)),
                         m_tool.m_deviceOrigin.y + static_cast<int>(std::lround(before.y - after.y)));
  RenderBackground(nullptr);
  RedrawAll();
  return true;
}

double CMavelView::GetMaxZoom() const { return kMaxZoom; }

void CMavelView::SetZoomValue(double zoom) {
  m_zoom = zoom;
  const CMVDocument* model = GetModel();
  m_tool.SetScale(model && model->GetDrawingScale() > 0 ? model->GetDrawingScale() : 1.0, zoom);
}

void CMavelView::CenterPage() {
  const RECT client = GetClientArea();
  const MVDPoint size = GetPageDeviceSize();
  const int width = client.right - client.left, height = client.bottom - client.top;
  const int x = static_cast<int>((width - size.x) / 2);
  const int y = size.y < height ? static_cast<int>((height - size.y) / 2) : 5;
  m_tool.SetDeviceOrigin(x, y);
}

MVDPoint CMavelView::GetViewCenter() {
  const RECT client = GetClientArea();
  MVDPoint centre{(client.left + client.right) / 2.0, (client.top + client.bottom) / 2.0};
  m_tool.DeviceToDocPrecise(centre, true);
  return centre;
}

void CMavelView::CenterOnDocPoint(const MVDPoint& point) {
  const RECT client = GetClientArea();
  MVDPoint device = point;
  m_tool.DocToDevicePrecise(device, true);
  const int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
  m_tool.SetDeviceOrigin(m_tool.m_deviceOrigin.x + cx - static_cast<int>(std::lround(device.x)),
                         m_tool.m_deviceOrigin.y + cy - static_cast<int>(std::lround(device.y)));
  RenderBackground(nullptr);
}

void CMavelView::ScrollViewTo(double x, double y) {
  CenterOnDocPoint(MVDPoint{x, y});
  m_tool.InvalidateDeviceRect(GetClientArea(), true);
  FlushInvalidRegions();
}

bool CMavelView::OffsetScrollPosition(int dx, int dy) {
  m_tool.SetDeviceOrigin(m_tool.m_deviceOrigin.x - dx, m_tool.m_deviceOrigin.y - dy);
  return true;
}

int CMavelView::GetWindowLeft() { return CBaseView::GetWindowRect().left; }
int CMavelView::GetWindowTop() { return CBaseView::GetWindowRect().top; }
int CMavelView::GetWindowWidth() {
  const RECT r = CBaseView::GetWindowRect();
  return r.right - r.left;
}
int CMavelView::GetWindowHeight() {
  const RECT r = CBaseView::GetWindowRect();
  return r.bottom - r.top;
}

// ---------------------------------------------------------------------------
// Tools and modifiers

void CMavelView::SetHelpTopicSink(HelpTopicSink sink) { g_helpTopicSink = sink; }

void CMavelView::SetToolMode(int mode) {
  if (mode == m_toolMode) return;
  // Mode-specific handles go with the old mode and come with the new one.
  InvalidateSelection();
  m_previousToolMode = m_toolMode;
  m_toolMode = mode;
  if (g_helpTopicSink != nullptr) g_helpTopicSink(mode);
  for (SelectionEntry& entry : m_selection) entry.subItems.clear();
  InvalidateSelection();
  EndTextEditIn(nullptr, TextEditEnd::kRedrawText);
  FlushInvalidRegions();
}

void CMavelView::ToggleToolMode() { SetToolMode(m_toolMode != kToolSelect ? kToolSelect : m_previousToolMode); }

void CMavelView::RestorePreviousToolMode() { SetToolMode(m_previousToolMode); }

int CMavelView::GetModifiers() {
  int value = 0;
  if (::GetKeyState(VK_SHIFT) < 0) value = m_leftShiftSeen ? 1 : 2;
  m_leftShiftSeen = false;
  if (::GetKeyState(VK_MENU) < 0) value += 8;
  if (::GetKeyState(VK_CONTROL) < 0) value += 4;
  return value;
}

// ---------------------------------------------------------------------------
// Pointer tracking

bool CMavelView::IsSnapActive() {
  // The document's settings rule; the view's copy serves a view without one.
  const CMVDocument* model = GetModel();
  const std::uint32_t flags = model ? model->GetSnapFlags() : m_displayOptions.snapFlags;
  const bool on = (flags & CMVDocument::kSnapOn) != 0;
  return on != (::GetKeyState(VK_MENU) < 0);
}

int CMavelView::SnapPoint(MVDPoint& point) { return m_snapper ? m_snapper->SnapPoint(*this, point) : 0; }

void CMavelView::BeginPointerTrack(int deviceX, int deviceY, double x, double y) {
  m_hitCurrent.device = POINT{deviceX, deviceY};
  m_hitCurrent.point = m_hitCurrent.snapped = MVDPoint{x, y};
  m_hitStart = m_hitPrevious = m_hitCurrent;
  m_pressPoint[0] = m_pressPoint[1] = MVDPoint{x, y};
  m_currentPoint[0] = m_currentPoint[1] = MVDPoint{x, y};
  m_stepRemainder[0] = m_stepRemainder[1] = 0;
  if (IsSnapActive()) m_snapCorrection = MVDPoint{0, 0};
  m_hitCurrent.handle.tag = 1;
}

void CMavelView::MovePointerTrack(double x, double y) {
  m_hitPrevious.point = m_hitCurrent.point;
  m_hitPrevious.snapped = m_hitCurrent.snapped;
  m_hitCurrent.point = m_hitCurrent.snapped = MVDPoint{x, y};
  m_currentPoint[0] = m_currentPoint[1] = MVDPoint{x, y};
  if (IsSnapActive()) {
    (void)SnapPoint(m_currentPoint[1]);
    m_hitCurrent.snapped = m_currentPoint[1];
  }
}

void CMavelView::EnsureMinimumExtent(const MVDPoint& reference, MVDPoint& point) const {
  const CMVDocument* model = GetModel();
  const double scale = model ? model->GetDrawingScale() : 1.0;
  point.x = reference.x > point.x ? std::min(point.x, reference.x - scale) : std::max(point.x, reference.x + scale);
  point.y = reference.y > point.y ? std::min(point.y, reference.y - scale) : std::max(point.y, reference.y + scale);
}

double CMavelView::GetLineWidthSpinStep() const {
  const CMVDocument* model = GetModel();
  if (model == nullptr) return 0;
  const int unit = model->GetMeasurementUnit();
  const double step = unit <= 3 ? 10.0584 : unit <= 5 ? 10.16 : unit <= 9 ? 10.0 : unit == 10 ? 10.0008 : 9.9835;
  return step * 3 * model->GetDrawingScale();
}

void CMavelView::CaptureWindowState(ViewWindowState& state) {
  WindowPlacementRecord placement;
  if (CFrameWnd* frame = GetParentFrame()) placement.Capture(frame->GetSafeHwnd());
  state.placement = placement.state;
  state.normal = RECT{placement.left, placement.top, placement.right, placement.bottom};
  state.pageKind = 0;
  state.pageFlags = 0;
  state.scroll = m_tool.m_deviceOrigin;
  state.toolMode = m_toolMode;
  state.reserved = 0;
  state.zoom = m_zoom;
}

void CMavelView::ApplyWindowState(const ViewWindowState& state) {
  if (CFrameWnd* frame = GetParentFrame()) {
    WindowPlacementRecord placement;
    placement.state = state.placement;
    placement.left = state.normal.left;
    placement.top = state.normal.top;
    placement.right = state.normal.right;
    placement.bottom = state.normal.bottom;
    placement.Apply(frame->GetSafeHwnd());
  }
  (void)SetZoom(state.zoom);
  SetPageDeviceOrigin(state.scroll.x, state.scroll.y);
  m_toolMode = state.toolMode;
  RedrawAll();
}

void CMavelView::RestoreZoomAndScroll(double zoom, POINT scroll) {
  if (!SetZoom(zoom)) return;
  SetPageDeviceOrigin(scroll.x, scroll.y);
  RedrawAll();
}

// ---------------------------------------------------------------------------
// Editing brackets

void CMavelView::BeginDocumentChange(bool undoGroup) {
  if (CMVDocument* model = GetModel()) model->BeginChange(undoGroup);
}

bool CMavelView::EndDocumentChange(bool refresh) {
  CMVDocument* model = GetModel();
  if (model == nullptr) return false;
  const CMVDependencyGraph* graph = model->GetDependencyGraph();
  if (graph->GetDepth() < 1 || graph->IsEnding()) return false;
  // The outermost close recalculates what the change moved (a drag's
  // release, a command): the connectors that follow look for those they
  // cross through the page's index, as a step of a drag does.
  const mv::NearbyConnectorScope nearby(GetActivePage());
  return model->EndChange(refresh);
}

void CMavelView::ForgetHoverObject(CMVPaint* object) {
  if (m_hoveredShape == object) m_hoveredShape = nullptr;
}
