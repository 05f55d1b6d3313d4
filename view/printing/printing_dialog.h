// The modeless "printing" dialog a print job shows (document, printer, port
// and the sheet being printed, with Cancel) and the abort procedure the job
// asks once per sheet.
#pragma once

#include <cstdint>

#include "platform/afx/afx_dialog.h"

class CMVPrintingDialog : public CDialog {
 public:
  static constexpr int kDocumentText = 201, kPrinterText = 202, kPortText = 203, kPageText = 204;

  // Creates the dialog over `owner` and clears the user-abort flag.
  explicit CMVPrintingDialog(CWnd* owner);
  BOOL OnInitDialog() override;
  // Sets the user-abort flag; the job stops before its next sheet.
  void OnCancel() override;
};

namespace mv {
// The user-abort flag of the calling thread.
std::int32_t& PrintUserAbortFlag();
}  // namespace mv

// Keeps the user interface alive while a job prints: pumps the waiting
// messages until the user aborts. False when the user cancelled or the
// application is quitting.
BOOL PrintAbortProc(HDC dc, int code);
