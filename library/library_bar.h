// CLibraryBar: a docking bar of the main frame (a drag bar, as the dialog
// bars are) holding a set of open shape libraries. From top to bottom: the search row (box and button, disabled
// while there is no search index), the list of the bar's libraries and the
// masters of its current library. Process-wide, one library is the active
// library: the one the user last worked with in any bar; its selected
// master is what the drawing view's stamp tool places and what the view's
// library commands work on.
#pragma once

#include <functional>
#include <vector>

#include "library/download_panel.h"
#include "library/lib_content_window.h"
#include "library/lib_list_window.h"
#include "library/lib_search_engine.h"
#include "library/search_edit.h"
#include "model/document/mv_library.h"
#include "platform/afx/afx_wnd.h"
#include "panels/drag_bar.h"
#include "platform/user/user_types.h"  // the window interface names HWND
#include "view/core/view_window.h"

// Scripts address a bar as a window of kind 3 (a library window): its
// libraries, the shown one and the selected master.
class CLibraryBar : public CDragBar, public CMVWindow {
  DECLARE_DYNAMIC(CLibraryBar)

 public:
  static constexpr UINT kSearchBoxId = 2930;
  static constexpr UINT kSearchButtonId = 2931;
  static constexpr UINT kBarId = 59964;
  // wParam: a master of the search results, which the bar removes and
  // deletes.
  static constexpr UINT kMsgDropResult = 0x1405;

  CLibraryBar();
  ~CLibraryBar() override;

  // The bar window with its children; false when it cannot be made.
  BOOL CreateBar(LPCTSTR title, CWnd* parent, CSize size, UINT id, DWORD style);

  // Appends the library unless the bar holds it (and keeps it in the
  // process's open libraries).
  void AddLibrary(CMVLibrary* library);
  // Behind `after` (at the end when null); shows the bar.
  void InsertLibrary(CMVLibrary* library, const CMVLibrary* after);
  // False when the bar does not hold it. The library at the same place (or
  // the last) becomes current; the active library is cleared when it went;
  // a bar left empty hides.
  bool RemoveLibrary(CMVLibrary* library);
  void SetCurrentLibrary(CMVLibrary* library, bool activate);
  CMVLibrary* GetCurrentLibrary() const { return m_current; }
  const CMVLibList& Libraries() const { return m_libraries; }
  CMVMasterObject* GetSelectedMaster() const { return m_selected; }
  void SetSelectedMaster(CMVMasterObject* master);
  // Adds the master to the current library and shows it; null without a
  // current library.
  CMVMasterObject* AddMasterToCurrent(std::unique_ptr<CMVMasterObject> master);
  void RepaintList();
  void RepaintContent();
  void SetViewMode(int mode);
  bool IsBarVisible() const;
  // The bar was hidden with the others: the search box's completion list,
  // a window of its own, goes with it.
  void OnBarHidden();

  // ---- search ----
  // Null before the bar window exists.
  CLibSearchEngine* GetSearchEngine() const { return m_engine.get(); }
  CSearchEdit& GetSearchBox() { return m_searchBox; }
  CWnd& GetSearchButton() { return m_searchButton; }
  // Tells a running search to stop and waits 100 ms, at most 10 times.
  void StopSearchAndWait();
  // The bar of the active library keeps the search box's drop-down in
  // place when the main frame moves.
  static void OnMainFrameMoved();

  // The download panel over the content window follows the current
  // library's job: progress while it runs, the error once it failed,
  // hidden otherwise.
  void RefreshDownloadPanel();
  CMVDownLoadDlg* GetDownloadPanel() const { return m_download.get(); }

  CLibListWindow& ListWindow() { return m_list; }
  CLibContentWindow& ContentWindow() { return m_content; }

  // ---- process-wide ----
  // The library becomes the active one; nothing for a library in no bar.
  static void ActivateLibrary(CMVLibrary* library);
  static CMVLibrary* GetActiveLibrary();
  // The first bar whose list holds the library; null for none.
  static CLibraryBar* FindBarOfLibrary(const CMVLibrary* library);
  // The selected master of the bar of the active library; null for none.
  static CMVMasterObject* GetActiveSelectedMaster();
  // How a library dragged out of every bar gets a floating bar of its own
  // (the application's, which owns the bars): the bar that shows it, or
  // null when none could be made.
  using NewBarOpener = std::function<CLibraryBar*(CMVLibrary* library, POINT screen)>;
  static void SetNewBarOpener(NewBarOpener opener);
  static CLibraryBar* OpenInNewBar(CMVLibrary* library, POINT screen);

  // ---- the script window ----
  CMVDocument* GetWindowDocument() override { return nullptr; }
  HWND GetWindowId() override { return GetSafeHwnd(); }
  int GetWindowType() override { return 3; }
  int GetWindowState() override;
  int GetWindowLeft() override { return ScreenRect().left; }
  int GetWindowTop() override { return ScreenRect().top; }
  int GetWindowWidth() override { return ScreenRect().right - ScreenRect().left; }
  int GetWindowHeight() override { return ScreenRect().bottom - ScreenRect().top; }
  // A library window has no zoom and no page.
  double GetViewZoom() override { return 1; }
  bool SetViewZoom(double) override { return false; }
  double GetViewCenterX() override { return 0; }
  double GetViewCenterY() override { return 0; }
  CMVPage* GetWindowPage() override { return nullptr; }
  // The selected master's shape.
  CMVPaint* GetEditedGroup() override;
  CMVLibrary* GetWindowLibrary() override { return m_current; }
  int GetLibraryCount() override { return m_libraries.GetCount(); }
  CMVLibrary* GetLibrary(int index) override { return m_libraries.GetLibraryAt(index); }
  CMVLibrary* GetLibraryByName(const std::u16string& name) override { return m_libraries.FindByName(name); }
  CMVLibrary* FindLibrary(const std::u16string& path) override;
  CMVPaint* GetSelectedShape(int) override { return nullptr; }
  CMVSIOwner* GetSelectedServiceObject(int) override { return nullptr; }
  // Selects the current library's master of that id.
  bool SelectById(std::int32_t id) override;
  // Clears the selection when the selected master has that id.
  bool DeselectById(std::int32_t id) override;
  void SelectAllShapes() override {}
  void DeselectAllShapes() override { SetSelectedMaster(nullptr); }
  int GetSelectedCount() override { return m_selected != nullptr ? 1 : 0; }
  void SetWindowRect(int x, int y, int width, int height) override;
  void Minimize() override;
  void Maximize() override;
  void Restore() override;
  void ScrollViewTo(double, double) override {}

  // ---- sizing bar ----
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  // Lays the search row, the list and the content out over the client.
  void RecalcBarLayout();
  void OnBarSizeChanged(int width, int height) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void FreeQueuedStatusTexts();
  void HideInFrame();
  bool HandleSearchMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void StartSearchWithBoxText();
  void ClearResultsLibrary();
  void DropResult(CMVMasterObject* master);
  RECT ScreenRect() const;

  CLibListWindow m_list;
  CLibContentWindow m_content;
  CMVLibList m_libraries;
  CMVLibrary* m_current = nullptr;
  CMVMasterObject* m_selected = nullptr;
  CSearchEdit m_searchBox;
  CWnd m_searchButton;
  std::unique_ptr<CLibSearchEngine> m_engine;
  std::unique_ptr<CMVDownLoadDlg> m_download;  // a child of the content window
  std::uint32_t m_shownGeneration = 0;  // of the results the bar shows
};
