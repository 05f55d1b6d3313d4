// What the library shows when the program installed no answerer of its
// own: the common file dialogs for the document manager's prompts, the
// print dialog for Print, and a small list dialog for the MDI window menu's
// "More Windows..."; plus the hand-over of a finished print job to the
// printer, and AfxInitRichEdit2.
#pragma once

#include <vector>

#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_preview.h"

// Registers the rich-edit control classes; call before creating dialogs
// that hold one. Always TRUE.
BOOL AfxInitRichEdit2();
BOOL AfxInitRichEdit();

namespace mv {
// The open or save dialog for `request` (its '|'-separated filter, default
// extension and title): existing files only when opening, a confirmation
// before an existing file is replaced when saving.
bool RunDefaultFilePrompt(FilePromptRequest& request);
// The print dialog for `info`: printer, page range and copies go into the
// job, and its printer context (drawing into a temporary file) into
// info.m_hPrinterDC. False when cancelled, or after telling the user that
// there is no printer.
bool RunDefaultPrintDialog(CPrintInfo& info);
// The "Select Window" dialog listing `children` by title; the chosen one,
// or null when cancelled.
HWND RunDefaultMoreWindowsChooser(HWND client, const std::vector<HWND>& children);
// Sends the finished job file (info.m_printer.outputPath) to the job's
// printer (info.m_strPrinterName, else the provider's default) through
// ThePrintProvider(). False after an error message box.
bool SubmitPrintJob(const CPrintInfo& info, const CString& title);
// A fresh temporary file name for a print job's output.
std::string NewPrintJobPath();
// Print to file: asks where the job's PDF goes (the save dialog through
// RunFilePrompt). The chosen path becomes the job's kept output and a
// printer context the dialog made is dropped, since it writes elsewhere.
// False when the user cancelled.
bool ChoosePrintToFile(CPrintInfo& info);
}  // namespace mv
