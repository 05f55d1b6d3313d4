// Message maps: the table every command target declares, the entry shapes
// the handlers may take, and the private messages and codes the class
// library adds to the window system's own.
#pragma once

#include <bit>

#include "platform/base/scalar_types.h"
#include "platform/user/user_types.h"

class CCmdTarget;
class CCmdUI;

// Private messages of the class library (0x0360 and up).
constexpr UINT WM_QUERYAFXWNDPROC = 0x0360;  // answers 1 when the window is one of ours
constexpr UINT WM_SIZEPARENT = 0x0361;       // lParam: AFX_SIZEPARENTPARAMS*
constexpr UINT WM_SETMESSAGESTRING = 0x0362; // wParam: string id, or lParam: text
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;  // wParam: disable commands without handlers
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr UINT WM_HELPHITTEST = 0x0366;
constexpr UINT WM_EXITHELPMODE = 0x0367;
constexpr UINT WM_RECALCPARENT = 0x0368;
constexpr UINT WM_SIZECHILD = 0x0369;
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr UINT WM_FLOATSTATUS = 0x036D;
constexpr UINT WM_ACTIVATETOPLEVEL = 0x036E;
// A notification a parent sends back to the child control that raised it.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Command codes for OnCmdMsg. Other codes carry a notification: the
// notification code in the low word, its message (WM_NOTIFY, or a reflected
// message) in the high word.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// The handler shapes a map entry may hold; the dispatcher calls the
// function through the shape its entry names.
enum AfxSig : UINT_PTR {
  AfxSig_end = 0,
  AfxSig_vv,        // void ()                        commands, control notifications, WM_DESTROY...
  AfxSig_bv,        // BOOL ()                        reflected control notifications that may pass on
  AfxSig_vw,        // void (UINT)                    command ranges
  AfxSig_bw,        // BOOL (UINT)                    commands that may pass on (ON_COMMAND_EX)
  AfxSig_cmdui,     // void (CCmdUI*)                 update handlers
  AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)       ON_MESSAGE, registered messages
  AfxSig_vNMHDRpl,  // void (NMHDR*, LRESULT*)        ON_NOTIFY, ON_NOTIFY_REFLECT
  AfxSig_bNMHDRpl,  // BOOL (NMHDR*, LRESULT*)        ..._EX forms
  AfxSig_vwNMHDRpl, // void (UINT, NMHDR*, LRESULT*)  ON_NOTIFY_RANGE
  AfxSig_is,        // int (CREATESTRUCT*)            WM_CREATE
  AfxSig_vwii,      // void (UINT, int, int)          WM_SIZE
  AfxSig_vwp,       // void (UINT, CPoint)            mouse messages
  AfxSig_vt,        // void (UINT_PTR)                WM_TIMER
  AfxSig_vwww,      // void (UINT, UINT, UINT)        WM_KEYDOWN, WM_CHAR...
  AfxSig_vWW,       // void (CWnd*)                   WM_SETFOCUS, WM_KILLFOCUS
  AfxSig_bD,        // BOOL (HDC)                     WM_ERASEBKGND
  AfxSig_bHELPINFO, // BOOL (HELPINFO*)               WM_HELP
};

typedef void (CCmdTarget::*AFX_PMSG)();

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;          // WM_COMMAND, WM_NOTIFY, a window message; 0xC000 with pRegistered
  UINT nCode;             // command or notification code (low word)
  UINT nID;               // first control or command id
  UINT nLastID;           // last id of a range; nID otherwise
  UINT_PTR nSig;          // AfxSig_*
  AFX_PMSG pfn;           // the handler, cast back through nSig
  const UINT* pRegistered = nullptr;  // registered messages: where the number lives
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for CCmdTarget
  const AFX_MSGMAP_ENTRY* lpEntries;     // ends with an AfxSig_end entry
};

// What OnCmdMsg reports instead of calling, when asked through this.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  AFX_PMSG pmf;
};

// The extra data a WM_NOTIFY reaching OnCmdMsg carries.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP()                              \
 protected:                                               \
  static const AFX_MSGMAP* GetThisMessageMap();           \
  const AFX_MSGMAP* GetMessageMap() const override;

// The entries are built on first use, so no map depends on the order of
// static initialisation.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
    [[maybe_unused]] typedef theClass ThisClass;                                                    \
    typedef baseClass TheBaseClass;                                                  \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                   \
  {0, 0, 0, 0, AfxSig_end, nullptr, nullptr}                                \
  }                                                                         \
  ;                                                                         \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,  \
                                        &_messageEntries[0]};               \
  return &messageMap;                                                       \
  }

// Stores a member of the declaring class, checking its shape; the dispatcher
// copies it back into the same shape (all member-function pointers have one
// size, so the copy is exact).
#define MV_MSG_PFN(type, fn) std::bit_cast<AFX_PMSG>(static_cast<type>(&ThisClass::fn))

#define ON_COMMAND(id, fn) \
  {WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), AfxSig_vv, MV_MSG_PFN(void (CCmdTarget::*)(), fn)},
#define ON_COMMAND_EX(id, fn) \
  {WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), AfxSig_bw, MV_MSG_PFN(BOOL (CCmdTarget::*)(UINT), fn)},
#define ON_COMMAND_RANGE(id, idLast, fn) \
  {WM_COMMAND, CN_COMMAND, UINT(id), UINT(idLast), AfxSig_vw, MV_MSG_PFN(void (CCmdTarget::*)(UINT), fn)},
#define ON_COMMAND_EX_RANGE(id, idLast, fn) \
  {WM_COMMAND, CN_COMMAND, UINT(id), UINT(idLast), AfxSig_bw, MV_MSG_PFN(BOOL (CCmdTarget::*)(UINT), fn)},
#define ON_UPDATE_COMMAND_UI(id, fn)                                          \
  {WM_COMMAND, UINT(CN_UPDATE_COMMAND_UI), UINT(id), UINT(id), AfxSig_cmdui, \
   MV_MSG_PFN(void (CCmdTarget::*)(CCmdUI*), fn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn)                                \
  {WM_COMMAND, UINT(CN_UPDATE_COMMAND_UI), UINT(id), UINT(idLast), AfxSig_cmdui, \
   MV_MSG_PFN(void (CCmdTarget::*)(CCmdUI*), fn)},
// Control notifications through WM_COMMAND.
#define ON_CONTROL(code, id, fn) \
  {WM_COMMAND, UINT(WORD(code)), UINT(id), UINT(id), AfxSig_vv, MV_MSG_PFN(void (CCmdTarget::*)(), fn)},
#define ON_CONTROL_RANGE(code, id, idLast, fn) \
  {WM_COMMAND, UINT(WORD(code)), UINT(id), UINT(idLast), AfxSig_vw, MV_MSG_PFN(void (CCmdTarget::*)(UINT), fn)},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(0, id, fn)
// Notifications through WM_NOTIFY.
#define ON_NOTIFY(code, id, fn)                                          \
  {WM_NOTIFY, UINT(WORD(code)), UINT(id), UINT(id), AfxSig_vNMHDRpl, \
   MV_MSG_PFN(void (CCmdTarget::*)(NMHDR*, LRESULT*), fn)},
#define ON_NOTIFY_EX(code, id, fn)                                       \
  {WM_NOTIFY, UINT(WORD(code)), UINT(id), UINT(id), AfxSig_bNMHDRpl, \
   MV_MSG_PFN(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), fn)},
#define ON_NOTIFY_RANGE(code, id, idLast, fn)                                   \
  {WM_NOTIFY, UINT(WORD(code)), UINT(id), UINT(idLast), AfxSig_vwNMHDRpl, \
   MV_MSG_PFN(void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), fn)},
// Reflected notifications, handled by the control that raised them.
#define ON_NOTIFY_REFLECT(code, fn)                                                 \
  {WM_NOTIFY + WM_REFLECT_BASE, UINT(WORD(code)), 0, 0, AfxSig_vNMHDRpl, \
   MV_MSG_PFN(void (CCmdTarget::*)(NMHDR*, LRESULT*), fn)},
#define ON_NOTIFY_REFLECT_EX(code, fn)                                              \
  {WM_NOTIFY + WM_REFLECT_BASE, UINT(WORD(code)), 0, 0, AfxSig_bNMHDRpl, \
   MV_MSG_PFN(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), fn)},
#define ON_CONTROL_REFLECT(code, fn) \
  {WM_COMMAND + WM_REFLECT_BASE, UINT(WORD(code)), 0, 0, AfxSig_vv, MV_MSG_PFN(void (CCmdTarget::*)(), fn)},
#define ON_CONTROL_REFLECT_EX(code, fn) \
  {WM_COMMAND + WM_REFLECT_BASE, UINT(WORD(code)), 0, 0, AfxSig_bv, MV_MSG_PFN(BOOL (CCmdTarget::*)(), fn)},
// Any window message, and registered messages by the variable holding the number.
#define ON_MESSAGE(message, fn) \
  {UINT(message), 0, 0, 0, AfxSig_lwl, MV_MSG_PFN(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), fn)},
#define ON_REGISTERED_MESSAGE(variable, fn)                                            \
  {0xC000, 0, 0, 0, AfxSig_lwl, MV_MSG_PFN(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), fn), \
   &(variable)},
#define ON_THREAD_MESSAGE(message, fn) ON_MESSAGE(message, fn)
