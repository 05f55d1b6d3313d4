// The pages of the customize sheet: commands (categories and their commands,
// dragged onto bars), toolbars (shown or hidden, reset, text labels),
// keyboard (the shortcut keys of one accelerator table at a time) and user
// tools (external programs with their arguments). Every change applies at
// once.
#pragma once

#include <vector>

#include "platform/afx/afx_property_sheet.h"
#include "uiframework/mvs_button.h"
#include "uiframework/mvs_customize_lists.h"
#include "uiframework/mvs_toolbar_customize_sheet.h"

class CDocTemplate;
class CFrameWnd;
class CMVSToolBar;
class CMVSToolbarButton;
class CMVSUserTool;

class CMVSCustomizePage : public CPropertyPage {
  DECLARE_DYNCREATE(CMVSCustomizePage)

 public:
  CMVSCustomizePage();
  void SetAllCommandsName(const CString& name) { m_allCommandsName = name; }
  CMVSToolbarButton* GetSelectedButton() const { return m_selectedButton; }
  CMVSCommandListBox& GetCommandList() { return m_commandList; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCategoryChanged();
  void OnCommandChanged();
  void SetSelectedButton(CMVSToolbarButton* button);
  LRESULT OnDrawItem(WPARAM, LPARAM lParam);
  LRESULT OnMeasureItem(WPARAM, LPARAM lParam);
  LRESULT OnListColor(WPARAM dc, LPARAM list);
  DECLARE_MESSAGE_MAP()

 private:
  CMVSCommandListBox m_commandList;
  CString m_description;
  CMVSToolbarButton* m_selectedButton = nullptr;
  CString m_allCommandsName;
};

class CMVSToolbarsPage : public CPropertyPage {
  DECLARE_DYNCREATE(CMVSToolbarsPage)

 public:
  explicit CMVSToolbarsPage(CFrameWnd* frame = nullptr);
  void SetToolbarCheck(CMVSToolBar* bar, BOOL checked);
  // Reset: the selected bar back to its resource, after the user agrees.
  void OnReset() override;
  CMVSToolbarCheckList& GetToolbarList() { return m_toolbarList; }
  CMVSToolBar* GetSelectedToolbar() const { return m_selectedToolbar; }

  BOOL userToolbarsEnabled = FALSE;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSelectionChanged();
  void OnDoubleClick();
  void OnCheckChanged();
  void OnShowTextLabels();
  void OnResetAll();
  void OnResetAllToDefault();
  void OnNewToolbar();
  void OnRenameToolbar();
  void OnDeleteToolbar();
  LRESULT OnDrawItem(WPARAM, LPARAM lParam);
  LRESULT OnMeasureItem(WPARAM, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int RowOf(const CMVSToolBar* bar) const;
  // A bar the user made: its id lies in its frame's range of user toolbars.
  BOOL IsUserCreated(CMVSToolBar* bar) const;
  // Lists the bar under `name` (the list sorts), checked when visible, and
  // makes it the selected row.
  void ListAndSelect(CMVSToolBar* bar, const CString& name);
  CMVSToolbarCheckList m_toolbarList;
  int m_showTextLabels = FALSE;
  CMVSToolBar* m_selectedToolbar = nullptr;
  CFrameWnd* m_frame;
};

class CMVSKeyboardPage : public CPropertyPage {
  DECLARE_DYNCREATE(CMVSKeyboardPage)

 public:
  explicit CMVSKeyboardPage(CFrameWnd* frame = nullptr, BOOL scanTemplates = FALSE);
  CMVSKeyCaptureEdit& GetKeyEdit() { return m_keyEdit; }
  const std::vector<ACCEL>& GetEntries() const { return m_entries; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCategoryChanged();
  void OnTableChanged();
  void OnCommandChanged();
  void OnKeyRowChanged();
  void OnKeyCaptured();
  void OnAssign();
  void OnRemove();
  void OnResetAll();
  // Installs the edited entries in place of the selected table.
  void InstallEntries();
  DECLARE_MESSAGE_MAP()

 private:
  CMVSKeyCaptureEdit m_keyEdit;
  CString m_description;
  CString m_assignedTo;
  std::vector<ACCEL> m_entries;
  CDocTemplate* m_selectedTemplate = nullptr;
  CMVSToolbarButton* m_selectedCommand = nullptr;
  int m_selectedEntry = -1;  // index into m_entries
  CFrameWnd* m_frame;
  BOOL m_scanTemplates;
};

class CMVSUserToolsPage : public CPropertyPage {
  DECLARE_DYNAMIC(CMVSUserToolsPage)

 public:
  CMVSUserToolsPage();
  ~CMVSUserToolsPage() override;
  CMVSUserTool* GetSelectedTool() const { return m_selectedTool; }
  CMVSMenuButton& GetArgumentsMenuButton() { return m_argumentsMenuButton; }
  CMVSMenuButton& GetDirectoryMenuButton() { return m_directoryMenuButton; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSelectionChanged();
  void OnNewTool();
  void OnDeleteTool();
  void OnMoveUp();
  void OnMoveDown();
  // An edit field changed: the selected tool takes the fields.
  void OnFieldChanged();
  void EnableFields();
  DECLARE_MESSAGE_MAP()

 private:
  // Moves the selected row by one (-1 up, +1 down).
  void MoveSelectedRow(int step);
  // A menu button's chosen item types its string resource into the edit.
  void OnArgumentsMenu();
  void OnDirectoryMenu();
  void OnBrowse();
  void TypeChosenText(const CMVSMenuButton& button, int editId);
  // Shows the button with the first submenu of the menu resource, if any;
  // the edit beside it then narrows to make room.
  void SetUpMenuButton(CMVSMenuButton& button, UINT controlId, int editId, UINT menuId, HMENU& loaded);
  CMVSMenuButton m_argumentsMenuButton, m_directoryMenuButton;
  HMENU m_argumentsMenu = nullptr, m_directoryMenu = nullptr;  // owned
  CString m_label;
  CString m_command;
  CString m_arguments;
  CString m_initialDirectory;
  CMVSUserTool* m_selectedTool = nullptr;
  BOOL m_filling = FALSE;  // the fields are being loaded from a tool
};

class CMVSOptionsPage : public CPropertyPage {
  DECLARE_DYNCREATE(CMVSOptionsPage)

 public:
  explicit CMVSOptionsPage(BOOL hasMenuBar = FALSE);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnTooltips();
  void OnShortcutKeys();
  void OnLargeIcons();
  void OnLook2000();
  void OnRecentlyUsedMenus();
  void OnShowAllMenusAfterDelay();
  void OnResetUsage();
  DECLARE_MESSAGE_MAP()

 private:
  int m_tooltips;
  int m_shortcutKeys;
  int m_recentlyUsedMenus;
  int m_showAllMenusAfterDelay;
  int m_largeIcons;
  int m_look2000;
  BOOL m_hasMenuBar;
};

class CMVSMousePage : public CPropertyPage {
  DECLARE_DYNCREATE(CMVSMousePage)

 public:
  CMVSMousePage();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnViewChanged();
  void OnCommandChosen();
  void OnNoDoubleClick();
  void OnAssignedDoubleClick();
  DECLARE_MESSAGE_MAP()

 private:
  // Selects the command's row and shows its prompt; FALSE when not listed.
  BOOL SelectCommand(UINT command);
  void EnableCommands(BOOL on);
  int m_selectedView = -1;
  CString m_description;
};
