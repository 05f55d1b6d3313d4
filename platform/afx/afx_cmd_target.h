// Command targets: objects that take commands, control notifications and
// update requests through their message maps, and the command user
// interface object that carries an update request to a menu item, a
// control or anything a subclass stands for.
#pragma once

#include "platform/afx/afx_msg.h"
#include "platform/afx/afx_object.h"
#include "platform/afx/afx_string.h"
#include "platform/user/user_types.h"

class CWnd;

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;

  // Looks the command up in this object's maps, most derived first, and
  // calls the handler (or, with handlerInfo, only reports it). nCode is
  // CN_COMMAND, CN_UPDATE_COMMAND_UI (extra: the CCmdUI), a control
  // notification code, or MAKELONG(notification, WM_NOTIFY) (extra:
  // AFX_NOTIFY*). Routing to other targets is done by overrides.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The map entry for a message, or null (shared by CWnd's dispatch).
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP_ENTRY* entry, UINT nMsg,
                                                  UINT nCode, UINT nID);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // Calls one command handler through its shape; the answer of OnCmdMsg.
  static BOOL DispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra,
                             UINT_PTR nSig, AFX_CMDHANDLERINFO* pHandlerInfo);
};

// One update request. The base acts on a menu item (m_pMenu, m_nIndex) or on
// a window (m_pOther: buttons get their check state, others their text);
// subclasses stand for toolbar buttons, panes and form controls.
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;         // position in the menu or bar
  HMENU m_pMenu = nullptr;   // the menu holding the item (a handle here)
  HMENU m_pSubMenu = nullptr;  // the popup the item opens, when it opens one
  HMENU m_pParentMenu = nullptr;
  CWnd* m_pOther = nullptr;  // the window being updated
  UINT m_nIndexMax = 0;      // items in the menu or bar
  BOOL m_bEnableChanged = FALSE;  // a handler called Enable
  BOOL m_bContinueRouting = FALSE;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);

  // A handler that wants targets further down the route to see the request.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks the target to update the item; when nothing enabled or disabled it
  // and bDisableIfNoHndler is set, the item is enabled exactly when some
  // target on the route handles the command. True when a handler answered.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

namespace mv {
// Runs the update of every command item of a popup menu, as a frame does on
// WM_INITMENUPOPUP. Items opening popups are updated by their first
// command.
void UpdateMenuCmdUI(HMENU menu, CCmdTarget* target, BOOL disableIfNoHandler);

// Whether a command is enabled now, by its update handlers (an item nobody
// updates counts as enabled): commands from menus and accelerators are
// checked this way before they run.
bool IsCommandEnabled(CCmdTarget* target, UINT nID);
}  // namespace mv
