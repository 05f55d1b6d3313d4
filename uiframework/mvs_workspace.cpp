#include "uiframework/mvs_workspace.h"

#include "platform/afx/afx_dock_state.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/mvs_context_menu_manager.h"
#include "uiframework/mvs_frame_support.h"
#include "uiframework/mvs_keyboard_manager.h"
#include "uiframework/mvs_mouse_manager.h"
#include "uiframework/mvs_rebar_state.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_sizing_control_bar.h"
#include "uiframework/mvs_tear_off_id_pool.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_user_tools.h"

CMVSWorkspace* CMVSWorkspace::s_instance = nullptr;

CMVSWorkspace::CMVSWorkspace() { s_instance = this; }

CMVSWorkspace::~CMVSWorkspace() {
  if (s_instance == this) s_instance = nullptr;
  if (m_ownsKeyboardManager) delete MVSKeyboardManager::Instance();
  if (m_ownsContextMenuManager) delete MVSContextMenuManager::Instance();
  if (m_ownsUserToolsManager) delete MVSUserToolsManager::Instance();
  if (m_ownsTearOffPool) delete MVSTearOffIdPool::Instance();
}

const CString& CMVSWorkspace::SetStateSection(const char16_t* section) {
  m_section = section ? section : u"";
  return m_section;
}

CString CMVSWorkspace::GetStateKeyPath(const char16_t* subkey) const {
  CString path = mv::BuildStateKeyPath(m_section, nullptr);
  if (subkey && *subkey) {
    path += subkey;
    path += u"\\";
  }
  return path;
}

BOOL CMVSWorkspace::EnableKeyboardManager() {
  if (MVSKeyboardManager::Instance()) return FALSE;
  new MVSKeyboardManager;  // the instance pointer keeps it; deleted with the workspace
  m_ownsKeyboardManager = TRUE;
  return TRUE;
}

BOOL CMVSWorkspace::EnableUserToolsManager(UINT placeholderCommand, UINT firstCommand, UINT lastCommand) {
  if (MVSUserToolsManager::Instance()) return FALSE;
  new MVSUserToolsManager(placeholderCommand, firstCommand, lastCommand);  // deleted with the workspace
  m_ownsUserToolsManager = TRUE;
  return TRUE;
}

BOOL CMVSWorkspace::EnableTearOffMenus(UINT firstId, UINT lastId) {
  if (MVSTearOffIdPool::Instance()) return FALSE;
  new MVSTearOffIdPool(firstId, lastId);  // deleted with the workspace
  m_ownsTearOffPool = TRUE;
  return TRUE;
}

BOOL CMVSWorkspace::EnableContextMenuManager() {
  if (MVSContextMenuManager::Instance()) return FALSE;
  new MVSContextMenuManager;  // the instance pointer keeps it; deleted with the workspace
  m_ownsContextMenuManager = TRUE;
  return TRUE;
}

BOOL CMVSWorkspace::ShowContextMenu(UINT menuId, POINT point, CWnd* owner) {
  MVSContextMenuManager* menus = MVSContextMenuManager::Instance();
  return menus ? menus->ShowMenu(menuId, point.x, point.y, owner, FALSE) : FALSE;
}

bool CMVSWorkspace::TakesBar(const CControlBar* bar, CFrameWnd* frame) const {
  // Bars being torn down (their window object already gone) are skipped.
  if (!bar->GetSafeHwnd() || CWnd::FromHandlePermanent(bar->GetSafeHwnd()) != bar) return false;
  return !m_onlyFrameBars || mv::TopLevelFrameOf(bar) == frame;
}

bool CMVSWorkspace::TakesToolbar(const CMVSToolBar* bar, CFrameWnd* frame) const {
  if (!TakesBar(bar, frame) || bar->IsLocked()) return false;
  // User toolbars are the frame's to load and save.
  const CMVSFrameSupport* support = mv::FrameSupportOf(frame);
  return !support || !support->IsUserToolbar(bar);
}

BOOL CMVSWorkspace::LoadUiState(const char16_t* section, CFrameWnd* frame) {
  if (section) SetStateSection(section);
  const CString profile = GetStateKeyPath();
  OnBeforeLoadUiState();

  {
    MVSRegistry registry(FALSE, TRUE);
    if (registry.Open(GetStateKeyPath(u"MVSControlBarVersion"))) {
      DWORD value = 0;
      if (registry.Read(u"Major", value)) m_storedMajor = static_cast<int>(value);
      if (registry.Read(u"Minor", value)) m_storedMinor = static_cast<int>(value);
    }
  }
  // The bars' readers see the version of the data they read.
  MVSStateVersion::major = m_storedMajor;
  MVSStateVersion::minor = m_storedMinor;

  CMVSToolBar::LoadToolbarOptions(profile);
  if (frame) {
    mv::LoadRebarStates(frame, profile);
    // Copied: loading a bar may rebuild buttons but never adds or removes bars.
    const std::list<CMVSToolBar*> bars = CMVSToolBar::GetLiveToolbars();
    for (CMVSToolBar* bar : bars)
      if (TakesToolbar(bar, frame)) bar->LoadState(profile, -1, -1);
    const std::list<CMVSSizingControlBar*> sizingBars = CMVSSizingControlBar::SizingBarList;
    for (CMVSSizingControlBar* bar : sizingBars)
      if (TakesBar(bar, frame)) bar->LoadState(m_section + u"\\SizingBars");
    CMVSFrameSupport* support = mv::FrameSupportOf(frame);
    if (support) {
      support->LoadUserBars();
      support->LoadTearOffBars();
    }
    CDockState dock;
    if (dock.LoadState(m_section + u"\\ControlBars")) {
      // A layout naming bars that no longer exist is not applied.
      if (!support)
        frame->SetDockState(dock);
      else if (support->CheckDockState(dock))
        support->SetDockState(dock);
    }
  }
  if (CMVSMouseManager* mouse = CMVSMouseManager::Instance()) mouse->LoadFromRegistry(profile);
  if (MVSContextMenuManager* menus = MVSContextMenuManager::Instance()) menus->LoadFromRegistry(profile);
  if (MVSKeyboardManager* keys = MVSKeyboardManager::Instance()) keys->LoadFromRegistry(profile, frame);
  if (MVSUserToolsManager* tools = MVSUserToolsManager::Instance()) tools->LoadFromRegistry(profile);
  OnAfterLoadUiState();

  m_storedMajor = MVSStateVersion::major = kMajorVersion;
  m_storedMinor = MVSStateVersion::minor = kMinorVersion;
  m_resetInProgress = FALSE;
  return TRUE;
}

BOOL CMVSWorkspace::SaveUiState(const char16_t* section, CFrameWnd* frame) {
  if (section) SetStateSection(section);
  const CString profile = GetStateKeyPath();
  OnBeforeSaveUiState();

  {
    MVSRegistry registry(FALSE, FALSE);
    if (registry.CreateKey(GetStateKeyPath(u"MVSControlBarVersion"))) {
      registry.Write(u"Major", DWORD{kMajorVersion});
      registry.Write(u"Minor", DWORD{kMinorVersion});
    }
  }
  CMVSToolBar::SaveToolbarOptions(profile);
  if (frame) {
    CDockState dock;
    frame->GetDockState(dock);
    dock.SaveState(m_section + u"\\ControlBars");
    for (CMVSToolBar* bar : CMVSToolBar::GetLiveToolbars())
      if (TakesToolbar(bar, frame)) bar->SaveState(profile, -1, -1);
    for (CMVSSizingControlBar* bar : CMVSSizingControlBar::SizingBarList)
      if (TakesBar(bar, frame)) bar->SaveState(m_section + u"\\SizingBars");
    if (CMVSFrameSupport* support = mv::FrameSupportOf(frame)) {
      support->SaveUserBars(m_onlyFrameBars);
      support->SaveTearOffBars(m_onlyFrameBars);
    }
    mv::SaveRebarStates(frame, profile);
  }
  if (CMVSImageStrip* images = CMVSToolBar::userImages; images && images->IsModified()) images->Save();
  if (CMVSMouseManager* mouse = CMVSMouseManager::Instance()) mouse->SaveToRegistry(profile);
  if (MVSContextMenuManager* menus = MVSContextMenuManager::Instance()) menus->SaveToRegistry(profile);
  if (MVSKeyboardManager* keys = MVSKeyboardManager::Instance()) keys->SaveToRegistry(profile, frame);
  if (MVSUserToolsManager* tools = MVSUserToolsManager::Instance()) tools->SaveToRegistry(profile);
  OnAfterSaveUiState();
  return TRUE;
}

BOOL CMVSWorkspace::RunViewDoubleClickCommand(CWnd* view, UINT viewId) {
  CMVSMouseManager* mouse = CMVSMouseManager::Instance();
  if (!mouse) return FALSE;
  const UINT command = mouse->GetDoubleClickCommand(viewId);
  if (command == 0 || command == static_cast<UINT>(-1)) {
    ::MessageBeep(static_cast<UINT>(-1));
    return FALSE;
  }
  CWnd* target = view ? mv::TopLevelFrameOf(view) : AfxGetMainWnd();
  if (target && target->GetSafeHwnd()) target->SendMessage(WM_COMMAND, command & 0xFFFF, 0);
  return TRUE;
}

BOOL CMVSWorkspace::DeleteUiState(const char16_t* section) {
  if (section) SetStateSection(section);
  MVSRegistry registry(FALSE, FALSE);
  return registry.DeleteKeyTree(GetStateKeyPath());
}

BOOL CMVSWorkspace::ReadFramePlacement(RECT& rect, int& flags, int& showCmd) {
  MVSRegistry registry(FALSE, TRUE);
  if (!registry.Open(GetStateKeyPath(u"WindowPlacement"))) return FALSE;
  RECT stored{};
  DWORD storedFlags = 0, storedShow = 0;
  if (!registry.ReadRect(u"MainWindowRect", stored) || !registry.Read(u"Flags", storedFlags) ||
      !registry.Read(u"ShowCmd", storedShow))
    return FALSE;
  rect = stored;
  flags = static_cast<int>(storedFlags);
  showCmd = static_cast<int>(storedShow);
  return TRUE;
}

BOOL CMVSWorkspace::WriteFramePlacement(const RECT& rect, int flags, int showCmd) {
  MVSRegistry registry(FALSE, FALSE);
  if (!registry.CreateKey(GetStateKeyPath(u"WindowPlacement"))) return FALSE;
  return registry.WriteRect(u"MainWindowRect", rect) && registry.Write(u"Flags", static_cast<DWORD>(flags)) &&
         registry.Write(u"ShowCmd", static_cast<DWORD>(showCmd));
}
