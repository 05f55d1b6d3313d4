// Dialog data exchange: DDX_ functions move a member to its control
// (loading) or back (saving); DDV_ functions check a saved value and, when
// it is out of range, tell the user, put the focus back on the control and
// abandon the exchange (CUserException). Numbers are written and read in
// the C locale.
#pragma once

#include "platform/afx/afx_string.h"
#include "platform/afx/afx_wnd.h"

// Prompts of the checks (string ids; the texts below when the string
// table has none). %1 and %2 are the bounds.
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;           // "Please enter an integer."
constexpr UINT AFX_IDP_PARSE_REAL = 0xF113;          // "Please enter a number."
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF114;     // "Please enter an integer between %1 and %2."
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF115;    // "Please enter a number between %1 and %2."
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF116;   // "Please enter no more than %1 characters."
constexpr UINT AFX_IDP_PARSE_RADIO_BUTTON = 0xF117;  // "Please select a button."
constexpr UINT AFX_IDP_PARSE_BYTE = 0xF118;          // "Please enter an integer between 0 and 255."
constexpr UINT AFX_IDP_PARSE_UINT = 0xF119;          // "Please enter a positive integer."

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate);

  BOOL m_bSaveAndValidate;  // true: controls to members, with checks
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;  // the control the next DDV checks
  BOOL m_bEditLastControl = FALSE;

  // The control `id` (which must exist), remembered for the checks.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Focuses the last control (selecting an edit's text) and abandons the
  // exchange.
  [[noreturn]] void Fail();
};

// Shows a check's prompt (string id or text, %1/%2 filled) to the user.
void AfxDDXMessage(UINT promptId, LPCTSTR arg1 = nullptr, LPCTSTR arg2 = nullptr);

// Text of a control (edits, statics...).
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);  // also DWORD, the same type here
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
void DDX_Text(CDataExchange* dx, int id, BYTE& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
// Buttons: a check box's state (0, 1, 2), the index of the checked radio
// button in the group that starts at `id` (-1: none).
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Lists: the selected index (-1: none) or text.
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBStringExact(CDataExchange* dx, int id, CString& value);
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);
// A trackbar's position.
void DDX_Slider(CDataExchange* dx, int id, int& value);
// Attaches the control object to the dialog's control the first time.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Checks of saved values against bounds.
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max);
inline void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD min, DWORD max) { DDV_MinMaxUInt(dx, value, min, max); }
void DDV_MinMaxLong(CDataExchange* dx, long value, long min, long max);
void DDV_MinMaxShort(CDataExchange* dx, short value, short min, short max);
void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE min, BYTE max);
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double min, double max);
void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float min, float max);
// Limits the edit's text when loading; checks the length when saving.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
