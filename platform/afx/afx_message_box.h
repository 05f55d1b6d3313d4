// AfxMessageBox: the application's message box, owned by the main window
// and captioned with the application's name.
#pragma once

#include "platform/afx/afx_string.h"
#include "platform/controls/message_box.h"

// The button chosen (IDOK, IDYES...), 0 when no box could be shown.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text is string resource `promptId`; an absent string shows nothing and answers 0.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = UINT(-1));
// Replaces each "%1" of the format by `arg` (the class library's one-argument prompts).
CString AfxFormatString1(LPCTSTR format, LPCTSTR arg);
