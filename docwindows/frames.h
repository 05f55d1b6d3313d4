// The document windows: MDI child frames by kind (page, edit group, shape
// table, script editor), the view base every drawing view derives from,
// the page view that shows one page of a drawing, and the placement record
// a window's state is captured into and restored from.
#pragma once

#include <cstdint>

#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_mdi.h"

class CControlBar;
class CMavelDoc;
class CMVPage;
class CMVPaint;
class CMVSIOwner;

// A window's show state and normal rectangle.
struct WindowPlacementRecord {
  std::int32_t state = 0;  // 0 normal, 1 maximised, 2 minimised
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;

  void Capture(HWND window);
  void Apply(HWND window) const;
};

// Frame kinds the menus and the drawing document select frames by.
enum FrameKind : int {
  kFrameBase = 0,
  kFramePage = 1,
  kFrameEditGroup = 2,
  kFrameTable = 3,
  kFrameScript = 4,
};

class CBaseFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CBaseFrame)

 public:
  virtual int GetFrameKind() const { return kFrameBase; }
  virtual void SetSharedMenu(HMENU menu) { m_hMenuShared = menu; }
  // The document's title for this frame, ":n" appended above window 0,
  // at most 515 characters.
  virtual void UpdateTitle();
  void OnUpdateFrameTitle(BOOL addToTitle) override;

  static constexpr int kTitleLimit = 515;
};

class CBasicFrame : public CBaseFrame {
  DECLARE_DYNCREATE(CBasicFrame)

 public:
  int GetFrameKind() const override { return kFrameScript; }
};

// A drawing page's window. Its scroller bars and rulers are made by the
// library that provides them (installed at start through SetScrollerMaker
// and SetRulerMaker) once the view exists; the frame lays them out around
// the view and shows, hides and redraws the rulers for the view. With
// scroller bars the view scrolls through their scroll-bar controls, whose
// messages the frame hands on to it, instead of bars of its own.
class CPageFrame : public CBaseFrame {
  DECLARE_DYNCREATE(CPageFrame)

 public:
  int GetFrameKind() const override { return kFramePage; }
  virtual BOOL HasPageCombo() const { return TRUE; }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;

  // Makes the rulers of a new page window and hands them to AddRuler; null
  // leaves page windows without rulers.
  using RulerMaker = void (*)(CPageFrame& frame);
  static void SetRulerMaker(RulerMaker maker);
  // Makes the two scroller bars of a new page window (before its rulers) and
  // hands them to AddScroller; null leaves the view its own scroll bars.
  using ScrollerMaker = void (*)(CPageFrame& frame);
  static void SetScrollerMaker(ScrollerMaker maker);
  // Lists the pages of the view's document in the page combo box of the
  // bottom scroller, when it has one; installed with the scroller maker.
  using PageComboFiller = void (*)(CControlBar& bottomScroller, CView& view);
  static void SetPageComboFiller(PageComboFiller filler);
  // The drawing view's initial update and the document's page changes
  // bring the page combo box up to date through it.
  void RefreshPageCombo(CView& view);

  // A scroller bar along the bottom (horizontal) or the right, holding the
  // scroll-bar control the view is to use.
  void AddScroller(CControlBar* bar, HWND scrollBar, bool horizontal);
  CControlBar* GetScroller(bool horizontal) const { return m_scrollers[horizontal ? 1 : 0]; }
  // The scroll-bar control the view scrolls with; null without scrollers.
  HWND GetScrollBarCtrl(bool horizontal) const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The ruler along the top (horizontal) or the left; null when none.
  void AddRuler(CControlBar* ruler, bool horizontal);
  CControlBar* GetRuler(bool horizontal) const { return m_rulers[horizontal ? 1 : 0]; }
  // Shows or hides the present rulers and lays the window out again.
  void ShowRulers(bool shown);
  // Both rulers repainted at once.
  void RedrawRulers();

  static constexpr DWORD kStyle = 0x51CF8000;

 private:
  CControlBar* m_rulers[2] = {nullptr, nullptr};  // vertical, horizontal; child windows, not owned
  CControlBar* m_scrollers[2] = {nullptr, nullptr};  // right, bottom; child windows, not owned
  HWND m_scrollBars[2] = {nullptr, nullptr};         // the controls inside them
};

// A group's own window: a page window without the page combo box.
class CEditGroupFrame : public CPageFrame {
  DECLARE_DYNCREATE(CEditGroupFrame)

 public:
  int GetFrameKind() const override { return kFrameEditGroup; }
  BOOL HasPageCombo() const override { return FALSE; }
};

// The views of a drawing or a part of it.
class CBaseView : public CView {
  DECLARE_DYNAMIC(CBaseView)

 public:
  // Not routed at all while a Basic program runs.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // Shift 3, Ctrl adds 4, Alt adds 8.
  virtual int GetModifierKeys() const;
  virtual bool IsActiveWindow() const;

  // The script window operations: placement of the parent frame.
  int GetWindowState() const;
  RECT GetWindowRect() const;
  void SetWindowRect(int left, int top, int width, int height);
  void SetWindowState(int state);

  // ---- what the drawing document asks of its views ----
  // Drawing views show one page; an edit-group view is a drawing view bound
  // to one group. Other views (tables, script editors) answer no to both.
  virtual bool IsDrawingView() const { return false; }
  virtual bool IsEditGroupView() const { return false; }
  // The identifier of the page shown; 0 when the view shows none (yet),
  // which stands for the document's current page.
  virtual std::int32_t GetShownPageId() const { return 0; }
  virtual void ShowPage(CMVPage& page) { (void)page; }
  // Ends in-place text editing, keeping what was typed.
  virtual void EndTextEditing() {}
  // Paints at once what is invalid.
  virtual void FlushInvalidRegions();
  // After an edit: repaints what the edit invalidated.
  virtual void RepaintChanges() { FlushInvalidRegions(); }
  virtual void RedrawWhole();
  // After a refresh of the whole document: repaints what the document shows.
  virtual void RepaintAfterRefresh() { RepaintChanges(); }
  // The object's area needs painting again.
  virtual void InvalidateObject(CMVSIOwner& object);
  // So do the areas of the objects an edit changed, marked in one pass.
  virtual void InvalidateObjects(const std::vector<CMVSIOwner*>& owners);
  // The page list or a page's name or kind changed.
  virtual void RefreshPageTabs() {}
  // Shows or hides the rulers of the page window holding the view.
  virtual void ShowRulers(bool shown);
  // The frame's scroll-bar control for the view's horizontal or vertical
  // scrolling; null when the view scrolls with bars of its own.
  HWND GetFrameScrollBar(bool horizontal) const;
  void RedrawRulers();
  // 0 is the pointer tool.
  virtual void SetToolMode(int mode) { (void)mode; }
  // The document is about to replace its model: let go of its pages and
  // objects.
  virtual void OnModelReplaced() {}
  // Edit-group views: the group shown, null once it has left the document
  // (and for every other view); the binding, made once before the first
  // update.
  virtual CMVPaint* GetShownGroup() const { return nullptr; }
  virtual void AttachGroup(CMVPaint* group) { (void)group; }
  // Shape table views: the object whose cells they show, null once it has
  // left the document (and for every other view); binding null lets go of
  // the object's cells at once.
  virtual bool IsTableView() const { return false; }
  virtual CMVPaint* GetTableObject() const { return nullptr; }
  virtual void BindObject(CMVPaint* object) { (void)object; }
  // What a saved window keeps of the view besides its frame's placement:
  // the zoom and the device position of the page origin (zoom 0: nothing
  // kept), put back when the window opens again.
  virtual double GetSavedZoom() const { return 0; }
  virtual POINT GetSavedScroll() const { return POINT{0, 0}; }
  virtual void RestoreZoomAndScroll(double zoom, POINT scroll) { (void)zoom, (void)scroll; }
};

// One page of a drawing document: the sheet centred on a grey desk, the
// page's shapes drawn fitted to the window.
class CPageView : public CBaseView {
  DECLARE_DYNCREATE(CPageView)

 public:
  CMavelDoc* GetDrawing() const;
  // The page shown; the document's current page until one is chosen.
  CMVPage* GetPage() const;
  // 0: the document's current page.
  void SetPageId(std::int32_t id);

  bool IsDrawingView() const override { return true; }
  std::int32_t GetShownPageId() const override;
  void ShowPage(CMVPage& page) override;

  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;
  // The sheet's rectangle in the client area at the fitting zoom.
  RECT GetSheetRect() const;

 private:
  std::int32_t m_pageId = 0;
};
