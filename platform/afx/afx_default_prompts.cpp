// The library's own dialogs behind its replaceable prompts.
#include "platform/afx/afx_default_prompts.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/replacing_file.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/rich_edit.h"

BOOL AfxInitRichEdit2() {
  mv::RegisterRichEditClass();
  return TRUE;
}

BOOL AfxInitRichEdit() { return AfxInitRichEdit2(); }

namespace mv {
namespace {

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

// ---- "More Windows..." ----

constexpr int kWindowList = 100;

struct ChooserState {
  const std::vector<HWND>* children;
  HWND active;
  HWND chosen = nullptr;
};

DLGTEMPLATEW ChooserTemplate() {
  DLGTEMPLATEW t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = 186;
  t.cy = 110;
  t.title = u"Select Window";
  t.items.push_back({LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 7, 7, 118, 96,
                     kWindowList, u"LISTBOX", u""});
  t.items.push_back({BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 0, 132, 7, 47, 14, IDOK, u"BUTTON", u"OK"});
  t.items.push_back({BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 132, 26, 47, 14, IDCANCEL, u"BUTTON", u"Cancel"});
  return t;
}

void ChooseSelected(HWND dialog, ChooserState* state) {
  const LRESULT index = SendDlgItemMessageW(dialog, kWindowList, LB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= state->children->size()) return;  // nothing chosen yet
  state->chosen = (*state->children)[static_cast<std::size_t>(index)];
  EndDialog(dialog, IDOK);
}

INT_PTR ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<ChooserState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<ChooserState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      HWND list = GetDlgItem(dialog, kWindowList);
      int selected = 0;
      for (std::size_t i = 0; i < state->children->size(); ++i) {
        HWND child = (*state->children)[i];
        std::u16string title(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, u'\0');
        title.resize(static_cast<std::size_t>(GetWindowTextW(child, title.data(), static_cast<int>(title.size()))));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
        if (child == state->active) selected = static_cast<int>(i);
      }
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
      SetFocus(list);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (!state) return FALSE;
      if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == kWindowList && HIWORD(wParam) == LBN_DBLCLK)) {
        ChooseSelected(dialog, state);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- printing ----

std::u16string DefaultPrinterName() {
  const std::vector<PrinterInfo> printers = ThePrintProvider().Printers();
  for (const PrinterInfo& p : printers)
    if (p.isDefault) return p.name;
  return printers.empty() ? std::u16string() : printers.front().name;
}

}  // namespace

bool RunDefaultFilePrompt(FilePromptRequest& request) {
  // "Name|*.a;*.b|...|" becomes the dialog's null-separated list; the
  // string's own terminator ends it with the second null.
  std::u16string filter(request.filter.GetString());
  std::replace(filter.begin(), filter.end(), u'|', u'\0');
  const std::u16string title(request.title.GetString());
  const std::u16string defaultExt(request.defaultExt.GetString());
  // Several files only where the caller opens each one itself.
  const bool several = request.open && (request.flags & OFN_ALLOWMULTISELECT) != 0;
  std::vector<char16_t> buffer(several ? 65536 : 4096, u'\0');
  const std::u16string initial(request.fileName.GetString());
  std::copy_n(initial.begin(), std::min(initial.size(), buffer.size() - 1), buffer.begin());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = request.owner;
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = request.filterIndex;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
  const std::u16string folder(request.initialFolder.GetString());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.Flags = (request.flags & ~OFN_ALLOWMULTISELECT) | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
              (request.open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT) | (several ? OFN_ALLOWMULTISELECT : 0);
  OpenFilePreview preview{request.preview, request.previewOn};
  const BOOL chosen = !request.open        ? GetSaveFileNameW(&ofn)
                      : request.preview ? GetOpenFileNameWithPreview(&ofn, &preview)
                                        : GetOpenFileNameW(&ofn);
  request.previewOn = preview.on;
  if (!chosen) {
    if (const DWORD error = CommDlgExtendedError())
      AfxMessageBox(CString(u"The file dialog could not be shown (error ") + CString(Utf8ToUtf16(std::to_string(error)).c_str()) +
                    u").", MB_ICONEXCLAMATION);
    return false;
  }
  request.fileName = buffer.data();
  request.fileNames.clear();
  if (several) {
    // The folder, then each name after its own null; one file: its full path.
    const std::u16string first(buffer.data());
    std::size_t at = first.size() + 1;
    while (at < buffer.size() && buffer[at] != u'\0') {
      const std::u16string name(buffer.data() + at);
      std::u16string path = first;
      if (!path.empty() && path.back() != u'/') path += u'/';
      request.fileNames.emplace_back((path + name).c_str());
      at += name.size() + 1;
    }
    if (request.fileNames.empty()) request.fileNames.push_back(request.fileName);
    request.fileName = request.fileNames.front();
  }
  request.filterIndex = ofn.nFilterIndex;
  return true;
}

bool RunDefaultPrintDialog(CPrintInfo& info) {
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = MainWindow();
  pd.Flags = PD_RETURNDC | PD_NOSELECTION;
  pd.nMinPage = static_cast<WORD>(std::min<UINT>(info.GetMinPage(), 0xFFFF));
  pd.nMaxPage = static_cast<WORD>(std::min<UINT>(info.GetMaxPage(), 0xFFFF));
  if (pd.nMinPage == pd.nMaxPage) pd.Flags |= PD_NOPAGENUMS;
  if (info.m_nFromPage || info.m_nToPage) {
    pd.Flags |= PD_PAGENUMS;
    pd.nFromPage = static_cast<WORD>(info.GetFromPage());
    pd.nToPage = static_cast<WORD>(std::min<UINT>(info.GetToPage(), 0xFFFF));
  }
  pd.nCopies = static_cast<WORD>(1);
  if (!info.m_strPrinterName.IsEmpty()) {
    // The job's printer comes up chosen when the provider knows it.
    const std::vector<PrinterInfo> printers = ThePrintProvider().Printers();
    const auto it = FindPrinter(printers, info.m_strPrinterName.GetString());
    if (it != printers.end()) pd.hDevNames = MakeDevNamesBlock(*it);
  }
  const BOOL chosen = PrintDlgW(&pd);
  const std::u16string printer = DeviceNameOf(pd.hDevNames);
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  if (!chosen) {
    const DWORD error = CommDlgExtendedError();
    if (error == PDERR_NODEVICES) AfxMessageBox(u"No printers are installed.", MB_ICONEXCLAMATION);
    else if (error) AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_START_PRINT));
    return false;
  }
  if (!pd.hDC) {
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_START_PRINT));
    return false;
  }
  info.m_strPrinterName = printer.c_str();
  info.m_nCopies = std::max<int>(1, pd.nCopies);
  info.m_bPrintToFile = (pd.Flags & PD_PRINTTOFILE) ? TRUE : FALSE;
  if (pd.Flags & PD_PAGENUMS) {
    info.m_nFromPage = std::max<UINT>(pd.nFromPage, info.GetMinPage());
    info.m_nToPage = std::min<UINT>(pd.nToPage, info.GetMaxPage());
  } else {
    info.m_nFromPage = info.m_nToPage = 0;
  }
  // The job draws into the dialog's context; its settings follow it.
  const int dpi = GetDeviceCaps(pd.hDC, LOGPIXELSX);
  if (dpi > 0) {
    info.m_printer.dpi = dpi;
    info.m_printer.pageWidthMm = GetDeviceCaps(pd.hDC, PHYSICALWIDTH) * 25.4 / dpi;
    info.m_printer.pageHeightMm = GetDeviceCaps(pd.hDC, PHYSICALHEIGHT) * 25.4 / dpi;
  }
  info.m_printer.format = PrinterFormat::kPdf;
  info.m_printer.outputPath = LastPrintOutputPath();
  info.m_bTempOutput = true;
  if (info.m_hPrinterDC) DeleteDC(info.m_hPrinterDC);
  info.m_hPrinterDC = pd.hDC;
  return true;
}

HWND RunDefaultMoreWindowsChooser(HWND client, const std::vector<HWND>& children) {
  if (children.empty()) return nullptr;
  ChooserState state{&children, reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, 0))};
  const DLGTEMPLATEW dialog = ChooserTemplate();
  HWND owner = GetParent(client);
  const INT_PTR result = DialogBoxIndirectParamW(nullptr, &dialog, owner ? owner : client, ChooserProc,
                                                 reinterpret_cast<LPARAM>(&state));
  return result == IDOK ? state.chosen : nullptr;
}

namespace {

// A copy that replaces the target only once whole.
Status CopyReplacing(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return Error{"the printed pages are missing"};
  ReplacingFile file;
  Result<int> descriptor = file.Create(to);
  if (!descriptor.ok()) return descriptor.error();
  const int fd = descriptor.value();
  char buffer[1 << 16];
  int failure = 0;
  while (failure == 0 && in) {
    in.read(buffer, sizeof buffer);
    for (std::streamsize done = 0, n = in.gcount(); done < n && failure == 0;) {
      const ssize_t put = ::write(fd, buffer + done, static_cast<std::size_t>(n - done));
      if (put > 0) done += put;
      else if (errno != EINTR) failure = put < 0 ? errno : EIO;
    }
  }
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && in.bad()) return Error{"the printed pages could not be read"};
  if (failure != 0) {
    file.Discard();
    return Error{SystemErrorText(failure)};
  }
  return file.Commit();
}

// The file printer's job: the finished PDF goes where the user says.
bool SaveJobToFile(const std::string& job, const CString& title) {
  FilePromptRequest request;
  request.open = false;
  request.title = u"Print to File";
  // The document's name with the PDF's extension in place of its own.
  const std::u16string name(title.GetString());
  const std::size_t dot = name.find_last_of(u'.');
  const std::u16string stem = dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
  request.fileName = stem.empty() ? CString(u"output.pdf") : CString((stem + u".pdf").c_str());
  request.filter = u"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*|";
  request.defaultExt = u"pdf";
  request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  request.owner = MainWindow();
  if (!RunFilePrompt(request)) return false;
  const Status saved = CopyReplacing(job, Utf16ToUtf8(request.fileName.GetString()));
  if (!saved.ok()) {
    const std::u16string text = u"The pages could not be written to \"" + std::u16string(request.fileName.GetString()) +
                                u"\".\n" + Utf8ToUtf16(saved.error().message);
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

}  // namespace

bool SubmitPrintJob(const CPrintInfo& info, const CString& title) {
  std::u16string printer(info.m_strPrinterName.GetString());
  if (printer.empty()) printer = DefaultPrinterName();
  if (printer.empty()) {
    AfxMessageBox(u"No printers are installed.", MB_ICONEXCLAMATION);
    return false;
  }
  if (printer == kFilePrinterName) return SaveJobToFile(info.m_printer.outputPath, title);
  const Status sent = ThePrintProvider().Submit(printer, info.m_printer.outputPath, title.GetString(),
                                                std::max(1, info.m_nCopies));
  if (!sent.ok()) {
    const std::u16string text = u"The document could not be sent to the printer \"" + printer + u"\".\n" +
                                Utf8ToUtf16(sent.error().message);
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

bool ChoosePrintToFile(CPrintInfo& info) {
  FilePromptRequest request;
  request.open = false;
  request.title = u"Print to File";
  request.fileName = u"output.pdf";
  request.filter = u"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*|";
  request.defaultExt = u"pdf";
  request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  request.owner = MainWindow();
  if (!RunFilePrompt(request)) return false;
  if (info.m_bTempOutput && !info.m_printer.outputPath.empty()) {
    std::error_code ignored;
    std::filesystem::remove(info.m_printer.outputPath, ignored);
  }
  info.m_printer.outputPath = Utf16ToUtf8(request.fileName.GetString());
  info.m_bTempOutput = false;
  if (info.m_hPrinterDC) {
    DeleteDC(info.m_hPrinterDC);
    info.m_hPrinterDC = nullptr;
  }
  return true;
}

std::string NewPrintJobPath() {
  static std::atomic<int> counter{0};
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "/tmp";
  return (folder / ("mvjob-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".pdf")).string();
}

}  // namespace mv
