// The start command line and the shell's DDE commands.
#include "platform/afx/afx_dde.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_frame.h"
#include "platform/base/utf16.h"
#include "platform/shell/single_instance.h"

IMPLEMENT_DYNAMIC(CCommandLineInfo, CObject)

void CCommandLineInfo::ParseParam(const char16_t* param, BOOL isSwitch, BOOL isLast) {
  const CString text(param);
  if (isSwitch) {
    if (text == u"pt") {
      m_nShellCommand = FilePrintTo;
    } else if (text == u"p") {
      m_nShellCommand = FilePrint;
    } else if (text == u"dde") {
      m_nShellCommand = FileDDE;
    } else if (text.CompareNoCase(u"Register") == 0 || text.CompareNoCase(u"Regserver") == 0) {
      m_nShellCommand = AppRegister;
    } else if (text.CompareNoCase(u"Unregister") == 0 || text.CompareNoCase(u"Unregserver") == 0) {
      m_nShellCommand = AppUnregister;
    } else if (text.CompareNoCase(u"Embedding") == 0) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (text.CompareNoCase(u"Automation") == 0) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    }
  } else if (m_strFileName.IsEmpty()) {
    m_strFileName = text;
  } else if (m_nShellCommand == FilePrintTo) {
    if (m_strPrinterName.IsEmpty()) m_strPrinterName = text;
    else if (m_strDriverName.IsEmpty()) m_strDriverName = text;
    else if (m_strPortName.IsEmpty()) m_strPortName = text;
  }
  if (isLast) {
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
  }
}

namespace mv {
namespace {
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// Prints a document without the dialog and closes it.
bool PrintDocument(CWinApp& app, const CString& file, const CString& printer) {
  CDocument* doc = app.OpenDocumentFile(file);
  if (!doc || doc->Views().empty()) return false;
  app.m_strPrintToPrinter = printer;
  CView* view = doc->Views().front();
  CFrameWnd* frame = view->GetParentFrame();
  if (frame) frame->SetActiveView(view, FALSE);
  (frame ? static_cast<CWnd*>(frame) : view)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
  app.m_strPrintToPrinter.Empty();
  doc->OnCloseDocument();
  return true;
}
}  // namespace

void SetCommandLineArguments(std::vector<std::string> arguments) { Arguments() = std::move(arguments); }

bool IsCommandLineSwitch(const std::string& argument) {
  if (argument.size() < 2) return false;
  if (argument[0] == '-') return true;
  if (argument[0] != '/') return false;
  std::error_code error;
  return argument.find('/', 1) == std::string::npos && !std::filesystem::exists(argument, error);
}

void ParseCommandLine(CCommandLineInfo& info) {
  const std::vector<std::string>& args = Arguments();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool isSwitch = mv::IsCommandLineSwitch(args[i]);
    const std::u16string text = Utf8ToUtf16(isSwitch ? args[i].substr(1) : args[i]);
    info.ParseParam(text.c_str(), isSwitch, i + 1 == args.size());
  }
}

bool ProcessShellCommand(CWinApp& app, CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // The application's own File New when it maps one.
      if (!app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) app.OnFileNew();
      return app.m_pMainWnd != nullptr || app.GetOpenDocumentCount() > 0;
    case CCommandLineInfo::FileOpen:
      return app.OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      app.m_nCmdShow = SW_HIDE;
      PrintDocument(app, info.m_strFileName,
                    info.m_nShellCommand == CCommandLineInfo::FilePrintTo ? info.m_strPrinterName : CString());
      return false;  // printed from the shell: the program ends
    case CCommandLineInfo::FileDDE:
      // Started to take shell commands: they come through the channel.
      app.m_nCmdShow = SW_HIDE;
      return true;
    case CCommandLineInfo::FileNothing:
      return true;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
      // File types are registered through the desktop's own files
      // (platform/shell), which the program does itself.
      return false;
  }
  return false;
}

int RunShellCommands(CWinApp& app, const std::vector<std::u16string>& commands) {
  int done = 0;
  for (const std::u16string& command : commands)
    if (app.OnDDECommand(command.c_str())) ++done;
  return done;
}

int RunPendingShellCommands(CWinApp& app, SingleInstanceServer& server) {
  return RunShellCommands(app, server.TakeCommands());
}
}  // namespace mv
