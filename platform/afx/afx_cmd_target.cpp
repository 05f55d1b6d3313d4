// Command lookup and dispatch through message maps, and the base command
// user interface over menu items and windows.
#include "platform/afx/afx_cmd_target.h"

#include "platform/afx/afx_wnd.h"
#include "platform/user/user.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
// Button messages; the controls library owns their names.
constexpr UINT kBmSetCheck = 0x00F1;
constexpr LRESULT kDlgcButton = 0x2000;

template <typename Fn>
Fn As(AFX_PMSG pfn) {
  return std::bit_cast<Fn>(pfn);
}
}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* entry, UINT nMsg,
                                                     UINT nCode, UINT nID) {
  for (; entry->nSig != AfxSig_end; ++entry) {
    const UINT message = entry->pRegistered ? *entry->pRegistered : entry->nMessage;
    if (entry->pRegistered && message == 0) continue;  // not registered yet
    if (message == nMsg && entry->nCode == nCode && nID >= entry->nID && nID <= entry->nLastID)
      return entry;
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = 0;
  UINT code = static_cast<UINT>(nCode);
  if (nCode != CN_UPDATE_COMMAND_UI) {
    message = HIWORD(code);
    code = LOWORD(code);
  }
  if (message == 0) message = WM_COMMAND;
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(map->lpEntries, message, code, nID))
      return DispatchCmdMsg(this, nID, nCode, entry->pfn, pExtra, entry->nSig, pHandlerInfo);
  }
  return FALSE;
}

BOOL CCmdTarget::DispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, AFX_PMSG pfn,
                                void* pExtra, UINT_PTR nSig, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = target;
    pHandlerInfo->pmf = pfn;
    return TRUE;
  }
  if (nCode == CN_UPDATE_COMMAND_UI) {
    // A handler that calls ContinueRouting lets later targets see the item.
    auto* cmdUI = static_cast<CCmdUI*>(pExtra);
    cmdUI->m_bContinueRouting = FALSE;
    (target->*As<void (CCmdTarget::*)(CCmdUI*)>(pfn))(cmdUI);
    return !cmdUI->m_bContinueRouting;
  }
  auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
  switch (nSig) {
    case AfxSig_vv:
      (target->*pfn)();
      return TRUE;
    case AfxSig_bv:
      return (target->*As<BOOL (CCmdTarget::*)()>(pfn))();
    case AfxSig_vw:
      (target->*As<void (CCmdTarget::*)(UINT)>(pfn))(nID);
      return TRUE;
    case AfxSig_bw:
      return (target->*As<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
    case AfxSig_vNMHDRpl:
      assert(notify && "notifications carry their header");
      (target->*As<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(notify->pNMHDR, notify->pResult);
      return TRUE;
    case AfxSig_bNMHDRpl:
      assert(notify && "notifications carry their header");
      return (target->*As<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(notify->pNMHDR,
                                                                        notify->pResult);
    case AfxSig_vwNMHDRpl:
      assert(notify && "notifications carry their header");
      (target->*As<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, notify->pNMHDR,
                                                                       notify->pResult);
      return TRUE;
    default:
      assert(false && "entry shape not valid for a command");
      return FALSE;
  }
}

// CCmdUI

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    if (m_pSubMenu) return;  // popups follow their items, never set indirectly
    EnableMenuItem(m_pMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
  } else if (m_pOther) {
    const HWND hwnd = m_pOther->GetSafeHwnd();
    // A control losing its enabled state must not keep the focus.
    if (!bOn && GetFocus() == hwnd) {
      if (const HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_NEXTDLGCTL, 0, FALSE);
    }
    EnableWindow(hwnd, bOn);
  }
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    CheckMenuItem(m_pMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther) {
    const HWND hwnd = m_pOther->GetSafeHwnd();
    if (SendMessageW(hwnd, WM_GETDLGCODE, 0, 0) & kDlgcButton)
      SendMessageW(hwnd, kBmSetCheck, static_cast<WPARAM>(nCheck), 0);
  }
}

void CCmdUI::SetRadio(BOOL bOn) {
  SetCheck(bOn ? 1 : 0);
  if (m_pMenu && !m_pSubMenu) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    if (GetMenuItemInfoW(m_pMenu, m_nIndex, TRUE, &info)) {
      info.fType |= MFT_RADIOCHECK;
      SetMenuItemInfoW(m_pMenu, m_nIndex, TRUE, &info);
    }
  }
}

void CCmdUI::SetText(LPCTSTR lpszText) {
  const char16_t* text = lpszText ? lpszText : u"";
  if (m_pMenu) {
    if (m_pSubMenu) return;
    const UINT state = GetMenuState(m_pMenu, m_nIndex, MF_BYPOSITION);
    const UINT keep = state == 0xFFFFFFFFu ? 0 : state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    ModifyMenuW(m_pMenu, m_nIndex, MF_BYPOSITION | MF_STRING | keep, m_nID, text);
  } else if (m_pOther) {
    const HWND hwnd = m_pOther->GetSafeHwnd();
    const int length = GetWindowTextLengthW(hwnd);
    std::u16string current(static_cast<size_t>(length) + 1, u'\0');
    GetWindowTextW(hwnd, current.data(), length + 1);
    current.resize(static_cast<size_t>(length));
    if (current != text) SetWindowTextW(hwnd, text);  // avoids flicker
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // not a command
  m_bEnableChanged = FALSE;
  const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}

namespace mv {

namespace {
// Records only whether the item ended up enabled.
class TestCmdUI final : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    m_enabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCTSTR) override {}
  BOOL m_enabled = TRUE;
};
}  // namespace

bool IsCommandEnabled(CCmdTarget* target, UINT nID) {
  TestCmdUI state;
  state.m_nID = nID;
  target->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
  return state.m_enabled != FALSE;
}

void UpdateMenuCmdUI(HMENU menu, CCmdTarget* target, BOOL disableIfNoHandler) {
  CCmdUI state;
  state.m_pMenu = menu;
  state.m_nIndexMax = static_cast<UINT>(GetMenuItemCount(menu));
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = GetMenuItemID(menu, static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // separator
    state.m_pSubMenu = nullptr;
    if (state.m_nID == 0xFFFFFFFFu) {
      // A popup is updated by its first item, never disabled for lack of one.
      state.m_pSubMenu = GetSubMenu(menu, static_cast<int>(state.m_nIndex));
      if (!state.m_pSubMenu) continue;
      state.m_nID = GetMenuItemID(state.m_pSubMenu, 0);
      if (state.m_nID == 0 || state.m_nID == 0xFFFFFFFFu) continue;
      state.DoUpdate(target, FALSE);
    } else {
      // System commands have no handlers in maps; leave them as they are.
      state.DoUpdate(target, disableIfNoHandler && state.m_nID < 0xF000);
    }
    // A handler may have added or removed items (a recent-file list does):
    // carry on after the item just updated.
    const UINT count = static_cast<UINT>(GetMenuItemCount(menu));
    if (count < state.m_nIndexMax) {
      const UINT removed = state.m_nIndexMax - count;
      state.m_nIndex = state.m_nIndex >= removed ? state.m_nIndex - removed : 0;
    }
    state.m_nIndexMax = count;
  }
}

}  // namespace mv
