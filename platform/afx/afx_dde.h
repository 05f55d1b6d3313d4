// The shell's requests to the application: the start command line
// (CCommandLineInfo, ParseCommandLine, ProcessShellCommand) and the DDE
// commands a second start hands over through the single-instance channel
// ([open("...")], [print("...")], [printto("...","printer","driver","port")]).
#pragma once

#include <string>
#include <vector>

#include "platform/afx/afx_string.h"
#include "platform/afx/afx_win_app.h"

namespace mv {
class SingleInstanceServer;
}

class CCommandLineInfo : public CObject {
  DECLARE_DYNAMIC(CCommandLineInfo)

 public:
  enum ShellCommand {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing = -1,
  };

  // One parameter: a switch (its leading '-' or '/' removed) or a plain
  // one. Switches "pt", "p" and "dde" compare exactly; "Register",
  // "Regserver", "Unregister", "Unregserver", "Embedding" and "Automation"
  // ignore case; others are ignored. The first plain parameter is the
  // file; with print-to the next three are printer, driver and port. After
  // the last parameter a new-file command with a file becomes open-a-file.
  virtual void ParseParam(const char16_t* param, BOOL isSwitch, BOOL isLast);

  ShellCommand m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
};

namespace mv {
// Whether a start argument is a switch: it starts with '-', or with '/' and
// has no further '/' and names no existing file ("/" also starts every
// absolute path here: "/p" is a switch, "/home/a.mvd" and an existing "/p"
// are files).
bool IsCommandLineSwitch(const std::string& argument);
// The program's arguments (argv[1..]) for ParseCommandLine, as UTF-8.
void SetCommandLineArguments(std::vector<std::string> arguments);
// Fills the record from the arguments given to SetCommandLineArguments.
void ParseCommandLine(CCommandLineInfo& info);
// Carries out the start command; false when the program should end
// (printing from the command line, or nothing could be opened).
bool ProcessShellCommand(CWinApp& app, CCommandLineInfo& info);
// Carries each command out through the application's OnDDECommand, in
// order; the number carried out.
int RunShellCommands(CWinApp& app, const std::vector<std::u16string>& commands);
// The same for the commands waiting on the channel (for the program's
// event loop when the channel's descriptor is readable).
int RunPendingShellCommands(CWinApp& app, SingleInstanceServer& server);
}  // namespace mv
