// CBasicOutBar: the dockable output bar of the script editor. Its list,
// the one page of a tabbed pane under an "Output" tab, shows compiler and
// run messages and the scripts' printed text; a line that came from an
// error leads, on a double click, to the error's line in the script's
// editor. The list scrolls sideways through the scroll bar beside the tab.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/editor/script_editor_services.h"
#include "uiframework/mvs_sizing_control_bar.h"

class MVSTabbedPane;

// The output list. Its own horizontal scroll bar never shows: the tabbed
// pane shows the list's sideways scrolling beside its tab.
class COutputList : public CWnd {
 public:
  std::function<void()> onDoubleClick;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CBasicOutBar : public CMVSSizingControlBar {
  DECLARE_DYNAMIC(CBasicOutBar)

 public:
  static constexpr UINT kListId = 1101, kPaneId = 101;
  static constexpr UINT kCopyCommand = 37401, kClearCommand = 37403, kToggleCommand = 33196;
  static constexpr UINT kContextMenu = 2516;

  CBasicOutBar();
  ~CBasicOutBar() override;

  // Creates the bar (hidden) on `frame`'s bottom side with its list.
  BOOL CreateOn(CFrameWnd* frame, UINT barId);

  // Appends a line, with where it leads when it came from an error, and
  // scrolls to it. Nothing before the list exists.
  void AddLine(const std::u16string& text, const mv::ScriptErrorPlace* place = nullptr);
  void ClearLines();
  int LineCount() const;
  std::u16string LineText(int index) const;
  // Where line `index` leads; null for plain lines.
  const mv::ScriptErrorPlace* PlaceOf(int index) const;
  int SelectedLine() const;
  void SelectLine(int index);
  // The selected line's text to the clipboard; false without a selection.
  bool CopySelectedLine();
  // Runs the navigation for the line; nothing for plain lines.
  void NavigateFrom(int index);
  HWND GetListWindow() const { return m_list; }
  MVSTabbedPane* GetPane() const { return m_pane.get(); }
  // Lines leading into a level that goes away lead nowhere afterwards.
  void ForgetLevel(const CMVScriptLevel* level);

  // Called with the place of a double-clicked error line.
  std::function<void(const mv::ScriptErrorPlace&)> onNavigate;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateHorizontalExtent();
  void FitList();

  // The pane goes first: it destroys its page, the list, while it lives.
  std::unique_ptr<COutputList> m_listWindow;
  std::unique_ptr<MVSTabbedPane> m_pane;
  HWND m_list = nullptr;
  HFONT m_font = nullptr;
  std::vector<mv::ScriptErrorPlace> m_places;  // item value n > 0 is m_places[n - 1]
};
