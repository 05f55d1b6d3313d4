// CMVSWorkspace: the application's mix-in that stores the whole
// user-interface state of a frame in the registry and brings it back: the
// stored version, toolbar options, toolbars and menu bars, the dock layout,
// the window placement and the managers' state (keyboard and mouse).
#pragma once

#include "platform/afx/afx_string.h"
#include "platform/gdi/gdi_types.h"
#include "uiframework/mvs_registry.h"

class CFrameWnd;
class CWnd;
class MVSKeyboardManager;

class CMVSWorkspace {
 public:
  // The version written with the state, and the one the bars' readers see
  // after a load.
  static constexpr int kMajorVersion = MVSStateVersion::kCurrentMajor, kMinorVersion = MVSStateVersion::kCurrentMinor;

  CMVSWorkspace();
  virtual ~CMVSWorkspace();
  CMVSWorkspace(const CMVSWorkspace&) = delete;
  CMVSWorkspace& operator=(const CMVSWorkspace&) = delete;

  // The one workspace, null when none exists.
  static CMVSWorkspace* Instance() { return s_instance; }

  // Loads (saves) the state below the section (the stored one when null);
  // with a frame, its bars, dock layout and tables too. Parts that find
  // nothing keep their built-in state; the result is always true.
  virtual BOOL LoadUiState(const char16_t* section = nullptr, CFrameWnd* frame = nullptr);
  virtual BOOL SaveUiState(const char16_t* section = nullptr, CFrameWnd* frame = nullptr);
  // Removes the section's whole key tree.
  virtual BOOL DeleteUiState(const char16_t* section = nullptr);
  // Runs the command the mouse manager maps to a double-click in the kind
  // of view: sent to the view's top-level frame (the main window without a
  // view). False without a mouse manager or a mapped command (a beep).
  virtual BOOL RunViewDoubleClickCommand(CWnd* view, UINT viewId);
  // The context menu manager's menu of the resource id at the screen point;
  // false without a manager or such a menu.
  virtual BOOL ShowContextMenu(UINT menuId, POINT point, CWnd* owner);
  virtual BOOL SaveFrameUiState(CFrameWnd* frame) { return SaveUiState(nullptr, frame); }

  // Hooks around loading and saving; the application decides there whether
  // stored state is discarded and marks what it wrote.
  virtual void OnBeforeLoadUiState() {}
  virtual void OnAfterLoadUiState() {}
  virtual void OnBeforeSaveUiState() {}
  virtual void OnAfterSaveUiState() {}

  // The main window's placement in "WindowPlacement"; read is true only
  // when all three values were found.
  virtual BOOL ReadFramePlacement(RECT& rect, int& flags, int& showCmd);
  virtual BOOL WriteFramePlacement(const RECT& rect, int flags, int showCmd);

  const CString& SetStateSection(const char16_t* section);
  const CString& GetStateSection() const { return m_section; }
  // "SOFTWARE\<key>\<profile>\<section>\" and, when given, the subkey and a
  // backslash.
  CString GetStateKeyPath(const char16_t* subkey = u"") const;
  // Creates the keyboard manager unless one exists (then false).
  BOOL EnableKeyboardManager();
  // Creates the context menu manager unless one exists (then false).
  BOOL EnableContextMenuManager();
  // Creates the user tools manager with its menu placeholder and the range
  // of tool commands, unless one exists (then false).
  BOOL EnableUserToolsManager(UINT placeholderCommand, UINT firstCommand, UINT lastCommand);
  // Creates the pool of torn-off bar ids firstId..lastId unless one exists
  // (then false); submenus can then be torn off into floating bars.
  BOOL EnableTearOffMenus(UINT firstId, UINT lastId);

  int GetStoredMajorVersion() const { return m_storedMajor; }
  int GetStoredMinorVersion() const { return m_storedMinor; }
  // Loading and saving touch only the bars of the given frame.
  void SetOnlyFrameBars(BOOL on) { m_onlyFrameBars = on; }
  BOOL IsResetInProgress() const { return m_resetInProgress; }
  void SetResetInProgress(BOOL on) { m_resetInProgress = on; }

 private:
  // Whether the workspace loops load and save this bar.
  bool TakesBar(const class CControlBar* bar, CFrameWnd* frame) const;
  bool TakesToolbar(const class CMVSToolBar* bar, CFrameWnd* frame) const;

  static CMVSWorkspace* s_instance;
  CString m_section{u"MVSWorkspace"};
  BOOL m_ownsKeyboardManager = FALSE;
  BOOL m_ownsUserToolsManager = FALSE;
  BOOL m_ownsContextMenuManager = FALSE;
  BOOL m_ownsTearOffPool = FALSE;
  int m_storedMajor = -1;
  int m_storedMinor = -1;
  BOOL m_onlyFrameBars = FALSE;
  BOOL m_resetInProgress = FALSE;
};
