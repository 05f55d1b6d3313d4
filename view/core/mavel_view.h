// CMavelView: the window in which one page of a native document is shown and
// edited. It owns what belongs to one window onto the document: the page it
// shows, the coordinate mapper, the selection, the current tool, the three
// off-screen buffers (scene, background, composition) and the contexts over
// them, the hit records the mouse code fills and the feedback it draws.
// The document model reaches it through CMVView and its change observer.
//
// Sources: mavel_view.cpp (life cycle, tools, geometry), view_paint.cpp
// (painting), view_selection.cpp, selection_marks.cpp, view_grid.cpp,
// incremental_repaint.cpp, duplicate_selection.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/dc/mv_tool.h"
#include "docwindows/frames.h"
#include "model/document/mv_document.h"
#include "view/core/page_shape_index.h"
#include "view/core/selection_lookup.h"
#include "view/core/view_extension.h"
#include "view/core/view_types.h"
#include "view/core/view_window.h"

class CMavelDoc;
class CMVGdiPlusDC;
class CMVPaint;
class CMVPortDC;
class CMVGroup;
class CMVGuide;

// The message part of the drawing view: middle button, wheel and scrolling
// by a vector.
class CMavMsgView : public CBaseView {
  DECLARE_DYNAMIC(CMavMsgView)

 public:
  virtual bool OffsetScrollPosition(int dx, int dy) = 0;
  virtual void ScrollContents(int dx, int dy) = 0;
  // OffsetScrollPosition, then the contents the other way when it moved.
  virtual bool ScrollBy(int dx, int dy);
};

class CMavelView;

// Snapping of pointer points, provided by the snapping code above the view.
class IViewSnapper {
 public:
  virtual ~IViewSnapper() = default;
  // Moves the document point onto a snap target; the snap code, 0 for none.
  virtual int SnapPoint(CMavelView& view, MVDPoint& point) = 0;
};

// An off-screen buffer: a memory device context with a 32-bit top-down
// bitmap of the client size selected into it.
struct ViewBuffer {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ savedBitmap = nullptr;   // selected before ours, put back on resize
  std::uint8_t* bits = nullptr;    // the bitmap's pixels, 4 bytes each (B, G, R, x)
  SIZE size{0, 0};

  bool Create(int width, int height);
  void Destroy();
  // The pixel at (x, y) as COLORREF; 0 outside.
  COLORREF Pixel(int x, int y) const;
};

// Sorts the owner's selection back to front by each shape's index in its
// container; equal keys keep their order.
void SortSelectionByStackingOrder(CMVView& owner);

class CMavelView : public CMavMsgView, public CMVView, private IMVDocumentObserver {
  DECLARE_DYNCREATE(CMavelView)

 public:
  CMavelView();
  ~CMavelView() override;

  CMavelDoc* GetDrawing() const;
  // The document model; null before the view joined a document.
  CMVDocument* GetModel() const;

  // ---- window life ----
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The extensions see messages and commands first (view_extension.h).
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The extensions see the program loop's messages for the view before the
  // frames' accelerators do (the keys of a running gesture, the editor's keys).
  BOOL PreTranslateMessage(MSG* msg) override;
  // The view's extension of the given kind; null when none was registered.
  template <class Extension>
  Extension* FindExtension() const {
    for (const auto& extension : m_extensions)
      if (auto* found = dynamic_cast<Extension*>(extension.get())) return found;
    return nullptr;
  }
  int OnCreate(CREATESTRUCT* cs);
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();
  BOOL OnEraseBkgnd(HDC dc);
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  // ---- what the drawing document asks of its views ----
  bool IsDrawingView() const override { return true; }
  std::int32_t GetShownPageId() const override;
  void ShowPage(CMVPage& page) override;
  void OnModelReplaced() override;
  // Asked when more than the shapes the document names changed (layers,
  // options): every shape's place is measured again.
  void RedrawWhole() override {
    m_shapeIndex.Reset();
    RedrawAll();
  }
  // A page change ends in-place editing without repainting.
  void EndTextEditing() override { EndTextEditIn(nullptr, TextEditEnd::kQuiet); }
  void InvalidateObject(CMVSIOwner& object) override { RefreshObject(&object); }
  void InvalidateObjects(const std::vector<CMVSIOwner*>& owners) override {
    if (m_quiet == 0) RefreshObjects(owners);
  }
  // While one lives the view lets the document's announcements of changed
  // owners pass: for the end of an edit whose every change the view has
  // already measured and shown. With `painted` the whole window was painted
  // after the last change too, and the closing refresh repaints only what
  // is pending by then.
  class QuietScope {
   public:
    explicit QuietScope(CMavelView& view, bool painted = false) : m_view(view), m_painted(painted) {
      ++m_view.m_quiet;
      if (m_painted) ++m_view.m_paintedQuiet;
    }
    ~QuietScope() {
      --m_view.m_quiet;
      if (m_painted) --m_view.m_paintedQuiet;
    }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

   private:
    CMavelView& m_view;
    bool m_painted;
  };
  // While one lives RedrawAll leaves each drawing view's whole window to
  // its paint instead of rendering it at once: a drawing's open binds the
  // page and fits the zoom of a window not painted yet, and each rendered
  // the whole page before the window's first paint rendered it again.
  class HeldRendering {
   public:
    HeldRendering() { ++s_heldRendering; }
    ~HeldRendering() { --s_heldRendering; }
    HeldRendering(const HeldRendering&) = delete;
    HeldRendering& operator=(const HeldRendering&) = delete;
  };
  // For a batch that repaints the whole window once its pending area takes
  // in most of it: `covers` says whether it does, asked at once and then
  // every few refreshed shapes; from the first yes a refreshed shape is only
  // noted, as measuring its place would add nothing painted. Empty to end
  // the batch.
  void SetWindowCoverTest(std::function<bool()> covers) {
    m_coverTest = std::move(covers);
    m_windowCovered = m_coverTest && m_coverTest();
    m_coverRefreshes = 0;
  }
  // Everything the window shows is painted again, once.
  void RepaintAfterRefresh() override {
    if (m_paintedQuiet > 0)
      FlushInvalidRegions();
    else
      RedrawAll();
  }

  // ---- virtual operations of the view ----
  virtual int GetModifiers();
  virtual void RedrawAll();
  bool OffsetScrollPosition(int dx, int dy) override;
  void ScrollContents(int dx, int dy) override;
  // Recreates the buffers for the client size (at least 10 x 10 pixels).
  virtual void ResizeBuffers();
  virtual void OnActivateDrawingView(BOOL activate, CView* activated, CView* deactivated);
  virtual CMVTool& GetTool() { return m_tool; }
  virtual void RefreshObject(CMVSIOwner* object);
  virtual void RefreshObjects(const std::vector<CMVSIOwner*>& owners);
  // A step that moves shapes whole may shift their measured places instead
  // of having them measured again (mv::PageShapeIndex::ShiftMeasured).
  std::optional<std::uint64_t> ShapePlacesMark() const {
    return m_activePage ? m_shapeIndex.MeasuredMark(*m_activePage) : std::nullopt;
  }
  bool ShiftShapePlace(const CMVPaint& paint, const MVDPoint& offset, std::uint64_t mark) {
    return m_shapeIndex.ShiftMeasured(paint, offset, mark);
  }
  virtual void RepaintChanged(const std::vector<CMVSIOwner*>& owners);
  virtual void RenderSceneRegion(const std::vector<const void*>* exclusions, const MVQuadRegion& region);
  virtual double GetPageWidth() const;
  virtual double GetPageHeight() const;
  virtual void ForgetHoverObject(CMVPaint* object);
  virtual void CopyPageOrigin(CMVTool& tool, CMVDocument& document);
  virtual void RemoveFromSelection(CMVCommonObj* object);
  // Page size in device pixels; (0, 0) without a page.
  virtual MVDPoint GetPageDeviceSize() const;
  // What lies on the sheet: the page's objects (an edit-group view's group).
  virtual void DrawShownContent(CMVTool& tool);
  // The largest zoom SetZoom accepts.
  virtual double GetMaxZoom() const;

  // ---- page binding and mapping ----
  void BindPage(CMVPage* page);
  void OnDrawingScaleChanged(double scale);
  MVDPoint GetPageOriginDevice() const;
  RECT GetPageClientRect() const;
  bool GetContentsDeviceBounds(RECT& out);
  RECT GetClientArea() const;
  // Where the page's origin lies in the client area and the zoom (1.0 =
  // 100 %, 0.01 to 25); both repaint the whole client.
  void SetPageDeviceOrigin(int x, int y);
  bool SetZoom(double zoom);
  // The zoom set with `fixed` (page coordinates) kept where it shows, the
  // window repainted once; false for a zoom out of range.
  bool SetZoomAround(double zoom, const MVDPoint& fixed);
  double GetZoom() const { return m_zoom; }
  // Places the page in the client: centred horizontally, and vertically
  // when it is lower than the client, else 5 pixels from the top.
  void CenterPage();

  // ---- tools and modifiers ----
  void SetToolMode(int mode) override;
  void ToggleToolMode();
  void RestorePreviousToolMode();
  int GetToolMode() const { return m_toolMode; }
  void SetMouseOperation(int operation) { m_mouseOperation = operation; }
  int GetMouseOperation() const { return m_mouseOperation; }
  // Called by the dynamic help panel's owner with the topic of a tool change.
  using HelpTopicSink = void (*)(int topic);
  static void SetHelpTopicSink(HelpTopicSink sink);

  // ---- pointer tracking ----
  // Snapping is on in the document's snap flags, unless Alt inverts it.
  bool IsSnapActive();
  void SetSnapper(IViewSnapper* snapper) { m_snapper = snapper; }
  // The point snapped by the snapper; 0 (and the point unchanged) without one.
  virtual int SnapPoint(MVDPoint& point);
  // A press at device (dx, dy), document (x, y): every hit record and point
  // starts there.
  void BeginPointerTrack(int deviceX, int deviceY, double x, double y);
  // A held move to document (x, y); the current point is snapped when
  // snapping is active.
  void MovePointerTrack(double x, double y);
  // Keeps the point at least one drawing-scale unit from the reference on
  // each axis, on the side where it lies.
  void EnsureMinimumExtent(const MVDPoint& reference, MVDPoint& point) const;
  // The unit step of the measurement unit x 3 x the drawing scale.
  double GetLineWidthSpinStep() const;
  void CaptureWindowState(ViewWindowState& state);
  double GetSavedZoom() const override { return m_zoom; }
  POINT GetSavedScroll() const override { return m_tool.m_deviceOrigin; }
  void RestoreZoomAndScroll(double zoom, POINT scroll) override;
  // Restores placement, zoom and scroll position, and the tool mode as it
  // was (without the side effects of SetToolMode).
  void ApplyWindowState(const ViewWindowState& state);

  // ---- editing brackets ----
  void BeginDocumentChange(bool undoGroup);
  bool EndDocumentChange(bool refresh);

  // ---- painting (view_paint.cpp) ----
  void RenderToDevice(CMVPortDC& context, RECT update);
  void RenderThroughScene(CMVPortDC& target);
  void RenderPage(CMVPortDC& context);
  // The page with its selection marks inside the device rectangle `area`.
  void RenderPageInto(CMVPortDC& context, const RECT& area);
  void RenderBackground(const RECT* rect);
  void BlitBackground(CMVPortDC& context, const RECT& rect);
  void CopyBackgroundRect(HDC target, const RECT& rect);
  void FlushInvalidRegions() override;
  void ScrollAndRepaint(CMVPortDC& target, int dx, int dy, HRGN uncovered, bool copyToTarget);
  // The page shown by `page`'s identifier as its background; null without one.
  CMVPage* GetBackgroundPage() const;
  // The three regions of the mapper emptied.
  void EmptyRegions();

  // ---- selection (view_selection.cpp) ----
  // Where the view's commands select, copy and paste: the group of an
  // edit-group window, else the page shown; null without a page.
  CMVMasterGroup* GetCurrentContainer() const;
  // The topmost member of the shown page under the page point, as the
  // page's own hit test answers (page_hit_test.cpp); null over none.
  CMVPlaceObject* HitTestShownPage(const MVDPoint& point);
  // The bottommost member of the shown page whose text lies under the page
  // point, as the text tool looks for one; null over none.
  CMVPaint* HitTestShownTexts(const MVDPoint& point);
  // A page point in the current container's coordinates, where new shapes
  // are made and placed, and back; unchanged without a container.
  MVDPoint PageToContainer(const MVDPoint& point) const;
  MVDPoint ContainerToPage(const MVDPoint& point) const;
  bool IsObjectSelected(CMVCommonObj* object) const;
  std::vector<SelectionEntry>::iterator FindEntry(const CMVCommonObj* object);
  CMVCommonObj* GetFirstSelected() override;
  CMVPaint* GetLastSelectedObject();
  int GetSelectedObjects(std::vector<CMVPaint*>& out);
  CMVPaint* GetSelectedPaint(int index);
  CMVSIOwner* GetSelectedService(int index);
  bool IsSelectedOrContained(CMVCommonObj* object);
  bool ContainsSelected(CMVCommonObj* object);
  bool IsAncestorSelected(CMVCommonObj* object);
  CMVMasterGroup* GetSelectedAncestorContainer(CMVCommonObj* object);
  bool HasSubItem(const SelectionEntry& entry, const SubItemRecord& hit) const;
  bool IsSubItemSelected(CMVCommonObj* object, const SubItemRecord& hit);
  const std::vector<SelectionEntry>& GetSelection() const override { return m_selection; }
  std::vector<SelectionEntry>& Selection() { return m_selection; }
  const std::vector<CMVCommonObj*>& GetPreviousSelection() const { return m_previousSelection; }
  void ClickSelect(CMVCommonObj* object, bool clearOthers) override;
  bool SelectObject(CMVPaint* paint) override;
  void AddEntry(CMVCommonObj* object) override;
  void SelectAll() override;
  bool Deselect(CMVCommonObj* object) override;
  bool DeselectAll() override;
  void MakePrimary(CMVCommonObj* object);
  void ReplaceEntryShape(CMVCommonObj* oldShape, CMVCommonObj* newShape);
  void SelectContainingGroup(CMVCommonObj* object, CMVMasterGroup* container);
  bool RemoveSubItem(CMVCommonObj* object, const SubItemRecord& hit);
  void RefreshEntryHandles(CMVCommonObj* object, const SubItemRecord& hit);
  void ClearSubItems(bool invalidate);
  void ShiftSubItemIndices(CMVCommonObj* shape, std::int32_t kind, std::int32_t removedIndex);
  void InvalidateSelection();
  void RefreshSelectionMarks();
  // In-place editing of the text of `shape` (or of a text inside it) ends;
  // a null shape ends any editing (view_extension.cpp).
  void EndTextEditIn(CMVCommonObj* shape, TextEditEnd how);
  // The marks of one shape (with its dependants), and of its enclosing groups.
  void InvalidateMarks(CMVCommonObj* shape);
  void InvalidateEnclosingGroups(CMVCommonObj* shape);
  void SetSelectConnected(bool on) { m_selectConnected = on; }
  void ResetPasteState();
  // Copies every selected object into its own container on top, moved by
  // the paste offset, and selects the copies; the caller brackets the
  // change (duplicate_selection.cpp).
  void DuplicateSelection();

  // ---- marks and feedback (selection_marks.cpp) ----
  void DrawSelectionMarks(CMVPortDC& context);
  void DrawContainerFrames(CMVPortDC& context, bool includeDragged);
  // Connection points of the page and of the selected shapes, while the
  // document shows them; of the selected shapes only in connectable modes.
  void DrawConnectionPoints();
  void DrawSelectedConnectionPoints();
  // The picked vertices and point handles of every entry, highlighted.
  void DrawSubItemHandles();
  void DrawLiveSelectionMarks(CMVPortDC& context);
  void DrawXorFrames(CMVPortDC& context);
  void DrawGlueFeedback(CMVPortDC& context, bool redrawOnly);
  // The glue feedback straight onto the window.
  void ShowGlueFeedback(bool redrawOnly);
  // While hovering with a connecting tool, shows a changed glue target.
  void UpdateHoverGlueFeedback();
  void InvalidateGlueFeedback();
  void DrawRotationLines(CMVPortDC& context);
  void DrawBandRectangle(CMVPortDC& context);
  void DrawAlignmentSegments(CMVPortDC& context);
  std::vector<AlignmentSegment>& AlignmentSegments() { return m_alignmentSegments; }

  // ---- grid and page breaks (view_grid.cpp) ----
  double GetGridStepX() const;
  double GetGridStepY() const;
  // The grid origin reduced into the first cell of its fixed spacing: where
  // the grid lines are drawn from and points snap to.
  MVDPoint GetGridFirstLine() const;
  void DrawGrid(CMVPortDC& context, const RECT& update);
  void DrawPageBreaks(CMVPortDC& context);
  // The printer sheets over the shown page, page coordinates (document
  // units); the print layout hands them in, an empty list shows none.
  void SetSheetTiles(std::vector<MVDRect> tiles) { m_sheetTiles = std::move(tiles); }
  // Where the sheets come from when none were handed in: the next sheet
  // outline of a page of the document (paper corners, then the printable
  // area's, page coordinates); false when there is none left.
  using SheetOutlineSource = bool (*)(CMavelDoc& doc, int pageIndex, bool restart, double outline[8]);
  static void SetSheetOutlineSource(SheetOutlineSource source);
  // The sheets handed in, else those of the source for the shown page.
  std::vector<MVDRect> GetSheetTiles() const;
  mv::ViewDisplayOptions& DisplayOptions() { return m_displayOptions; }

  // ---- incremental repaint (incremental_repaint.cpp) ----
  void RenderFinalFrame();
  void DrawDragPicture(CMVPortDC& context, const std::vector<CMVPlaceObject*>& changed);
  // The adaptive drag drawing level, shared by every view of the process:
  // 3 changed shapes drawn in full, 4 as outlines, 5 as dotted frames.
  static int GetDragDrawingLevel();
  static void SetDragDrawingLevel(int level);
  // A gesture starts at level 5 with upgrades allowed.
  void ResetDragDrawingLevel();
  // One level down after a repaint slower than 19 ms, one up (while
  // upgrades are allowed) after a faster one.
  void StepDragDrawingLevel(std::uint64_t elapsedMs);
  // Clears the re-render request; with live drawing asks for outlines, or
  // for a re-render when they are on already.
  void PreferFullContent();
  bool IsSceneRenderPending() const { return m_sceneNeedsRender; }

  // ---- CMVWindow ----
 protected:
  // Sets the zoom and the mapper's scale only: no limit, no repaint (the
  // fitting of a view to what it shows).
  void SetZoomValue(double zoom);

 public:
  CMVDocument* GetWindowDocument() override { return GetModel(); }
  HWND GetWindowId() override { return GetSafeHwnd(); }
  int GetWindowType() override { return 1; }
  int GetWindowState() override { return CBaseView::GetWindowState(); }
  int GetWindowLeft() override;
  int GetWindowTop() override;
  int GetWindowWidth() override;
  int GetWindowHeight() override;
  double GetViewZoom() override { return m_zoom; }
  bool SetViewZoom(double zoom) override { return SetZoom(zoom); }
  double GetViewCenterX() override { return GetViewCenter().x; }
  double GetViewCenterY() override { return GetViewCenter().y; }
  CMVPage* GetWindowPage() override { return m_activePage; }
  CMVPaint* GetEditedGroup() override { return nullptr; }
  CMVLibrary* GetWindowLibrary() override { return nullptr; }
  int GetLibraryCount() override { return 0; }
  CMVLibrary* GetLibrary(int) override { return nullptr; }
  CMVLibrary* GetLibraryByName(const std::u16string&) override { return nullptr; }
  CMVLibrary* FindLibrary(const std::u16string&) override { return nullptr; }
  CMVPaint* GetSelectedShape(int index) override { return GetSelectedPaint(index); }
  CMVSIOwner* GetSelectedServiceObject(int index) override { return GetSelectedService(index); }
  bool SelectById(std::int32_t id) override;
  bool DeselectById(std::int32_t id) override;
  void SelectAllShapes() override;
  void DeselectAllShapes() override;
  int GetSelectedCount() override { return static_cast<int>(m_selection.size()); }
  void SetWindowRect(int x, int y, int width, int height) override { CBaseView::SetWindowRect(x, y, width, height); }
  void Minimize() override { SetWindowState(2); }
  void Maximize() override { SetWindowState(1); }
  void Restore() override { SetWindowState(0); }
  void ScrollViewTo(double x, double y) override;
  void SetActivePage(CMVPage* page) override;
  MVDPoint GetViewCenter() override;
  // The document point that lands at the client centre.
  void CenterOnDocPoint(const MVDPoint& point);

  // ---- buffers, for the printing and text editing code and for tests ----
  const ViewBuffer& SceneBuffer() const { return m_scene; }
  const ViewBuffer& BackgroundBuffer() const { return m_background; }
  const ViewBuffer& CompositionBuffer() const { return m_composition; }
  CMVGdiPlusDC* SceneContext() const { return m_sceneContext.get(); }
  CMVGdiPlusDC* CompositionContext() const { return m_compositionContext.get(); }
  bool IsBackgroundStale() const { return m_backgroundStale; }

  // Hit records: the start of the gesture, the current and the last drawn.
  ViewHitRecord m_hitStart;
  ViewHitRecord m_hitCurrent;
  ViewHitRecord m_hitPrevious;
  MVDPoint m_pressPoint[2];          // set when a pointer track begins
  MVDPoint m_currentPoint[2];
  MVDPoint m_snapCorrection;
  double m_stepRemainder[2] = {0, 0};
  bool m_wholeObjectRotation = false;
  MVDPoint m_rotationCentre;
  CMVPaint* m_hoveredShape = nullptr;  // not owned
  MVDPoint m_pasteOffset{33.0, 33.0};
  int m_pasteCount = 0;
  CMVCommonObj* m_pasteAnchor = nullptr;  // not owned
  // A copying move's source pin less the paste offset: the release turns
  // the copy's distance from it into the next duplicate's offset.
  MVDPoint m_duplicateOrigin;
  int m_connectionMode = 0;          // 0 off, 1 direct, 2 smart
  bool m_stampOnce = false;
  // A stroke added a section to the selected shape: its end vertex is
  // selected at the release. Cleared at every press.
  bool m_selectLastVertex = false;
  // The running move made copies of the selection (Ctrl held while moving).
  bool m_copyFlag = false;
  std::vector<CMVPaint*> m_glueCheckList;  // not owned
  bool m_recordingHistory = false;
  bool m_keysReleased = true;
  bool m_spaceUsedWithMouse = false;
  bool m_leftShiftSeen = false;
  int m_deferredRedrawTimer = -1;
  int m_autoScrollTimer = -1;
  int m_cursorToRestore = -1;
  // Resource number of the pointer cursor shown; -1 or 0 makes the next
  // cursor update set it again (menus and the text editor do that).
  int m_currentCursor = -1;
  double m_zoom2 = 1.0;              // kept by the zoom commands

 private:
  // No gesture or recalculation is under way: every shape that moved has
  // told the view, and what it measured of them holds.
  bool ShapesSettled();
  // The shape index may answer the hit tests of the shown page now.
  bool IndexAnswersHitTests();
  // The members whose hit reach or text may hold the page point.
  const std::vector<const mv::PageShapeIndex::Entry*>& MembersNear(const MVDPoint& point);
  void CreateExtensions();
  void NotifyPainted(CMVPortDC& window, const RECT& area);
  void NotifyExtensionsOfActivation(BOOL activate, CView* activated, CView* deactivated);
  // Changes and refreshes reach the view once, through its document
  // (InvalidateObjects, RepaintAfterRefresh); it observes the model itself
  // only for what is about to leave it.
  // A guide leaving the model leaves the selection and the hit records.
  void OnServiceObjectRemoving(CMVServiceObj& object) override;
  void OnObjectRemoving(CMVPaint& object) override;
  void ObserveModel(CMVDocument* model);
  // Ready to paint: the contexts exist over the buffers.
  bool HasBuffers() const { return m_sceneContext && m_scene.dc; }
  void AttachContexts();
  void RenderUnderlay(CMVPortDC& context);
  void DrawPageShadow(CMVPortDC& context, const RECT& page, const RECT& out);
  void DrawPageBorder(CMVPortDC& context, const RECT& page, const RECT& out);
  // Invalidation of one placed object as the selection and repaint code need it.
  void InvalidateShape(CMVCommonObj* shape);
  // The frame of a selected shape in the pen, and its handles of `kind`.
  void DrawEntryMarks(CMVPortDC& context, const SelectionEntry& entry, HPEN pen, int kind, bool handles);
  // Whether the entry's frame, drawn alone, may have pixels inside the
  // device rectangle `clip`.
  bool FrameMayReach(const SelectionEntry& entry, const RECT& clip);
  // Positions past the first of the entries whose frames may reach `clip`,
  // last first.
  std::vector<std::size_t> SelectedNear(const RECT& clip);
  void DrawGuideMark(CMVPortDC& context, CMVGuide& guide, HPEN pen);
  void AddConnectedShapes(CMVPaint& shape);
  // AddEntry without the repaint of the object's marks.
  void AppendEntry(CMVCommonObj& object);
  bool LiesOnActivePage(CMVSIOwner* object) const;
  bool WindowCovered();
  // The grid step of an axis in `mode` (3: the fixed spacing).
  double GridStep(int mode, double fixedSpacing) const;

  CMVTool m_tool;
  double m_zoom = 1.0;
  std::vector<SelectionEntry> m_selection;
  std::vector<CMVCommonObj*> m_previousSelection;  // not owned
  std::vector<AlignmentSegment> m_alignmentSegments;
  int m_toolMode = kToolSelect;
  int m_previousToolMode = kToolSelect;
  int m_mouseOperation = 0;
  bool m_selectConnected = false;

  ViewBuffer m_scene;
  ViewBuffer m_background;
  ViewBuffer m_composition;
  std::unique_ptr<CMVGdiPlusDC> m_sceneContext;
  std::unique_ptr<CMVGdiPlusDC> m_compositionContext;
  std::unique_ptr<CMVGdiPlusDC> m_backgroundContext;
  CIndexDecoder* m_contextTables = nullptr;  // tables the contexts were made with
  bool m_backgroundStale = false;
  bool m_upgradeAllowed = true;
  bool m_alignmentDrawn = false;
  bool m_sceneNeedsRender = false;
  std::uint64_t m_repaintStartTime = 0;
  HBITMAP m_handleGlyphs = nullptr;  // the handle glyph strip the mapper draws from
  HDC m_handleGlyphDC = nullptr;

  mv::ViewDisplayOptions m_displayOptions;
  std::vector<MVDRect> m_sheetTiles;
  CMVDocument* m_observed = nullptr;  // the model this view listens to; not owned
  IViewSnapper* m_snapper = nullptr;  // not owned
  std::vector<std::unique_ptr<CMVViewExtension>> m_extensions;
  std::vector<RECT> m_segmentAreas;   // device boxes of the segments drawn by the running repaint
  mv::PageShapeIndex m_shapeIndex;     // where the shown page's shapes paint, for partial repaints
  // The union of the shown page's extents in page coordinates, as last
  // measured, with what it was measured against: the scroll bars ask for it
  // at every scroll step.
  struct ContentsExtent {
    const CMVPage* page = nullptr;
    std::uint64_t listVersion = 0;
    std::uint64_t notices = 0;
    MVDRect box;
  };
  std::optional<ContentsExtent> m_contentsExtent;
  int m_quiet = 0;  // QuietScopes alive
  static inline int s_heldRendering = 0;  // HeldRendering scopes alive
  std::function<bool()> m_coverTest;  // SetWindowCoverTest's
  bool m_windowCovered = false;
  std::uint32_t m_coverRefreshes = 0;
  int m_paintedQuiet = 0;  // of them those over a window painted whole
  mv::SelectionLookup m_selectionLookup;  // where the selection's shapes stand in it, for their marks

  DECLARE_MESSAGE_MAP()
};
