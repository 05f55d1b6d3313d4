#include "app/shell_channel.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/utf16.h"
#include "platform/shell/dde_command.h"
#include "platform/shell/single_instance.h"

namespace mv {

std::string ShellChannelName() {
  std::string name = "mvprime8";
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    name += '-';
    for (const char* c = display; *c; ++c) {
      const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
      name += plain ? *c : '_';
    }
  }
  return name;
}

std::optional<std::u16string> HandOverCommand(const CMVCommandLineInfo& info) {
  if (info.m_bRunEmbedded || info.m_bRunAutomated || info.m_strFileName.IsEmpty()) return std::nullopt;
  DdeCommand command;
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileOpen:
      command.verb = DdeCommand::Verb::kOpen;
      break;
    case CCommandLineInfo::FilePrint:
      command.verb = DdeCommand::Verb::kPrint;
      break;
    case CCommandLineInfo::FilePrintTo:
      command.verb = DdeCommand::Verb::kPrintTo;
      break;
    default:
      return std::nullopt;
  }
  // The running program has a current folder of its own.
  std::error_code error;
  const std::filesystem::path file(Utf16ToUtf8(info.m_strFileName.Str()));
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  command.arguments.push_back(Utf8ToUtf16((error ? file : absolute.lexically_normal()).string()));
  if (command.verb == DdeCommand::Verb::kPrintTo) {
    command.arguments.push_back(info.m_strPrinterName.Str());
    command.arguments.push_back(info.m_strDriverName.Str());
    command.arguments.push_back(info.m_strPortName.Str());
  }
  return FormatDdeCommand(command);
}

bool HandOverToRunningInstance(const std::vector<std::string>& arguments) {
  CMVCommandLineInfo info;
  ParseCommandLine(info, arguments);
  const std::optional<std::u16string> command = HandOverCommand(info);
  return command && SendToRunningInstance(ShellChannelName(), *command);
}

}  // namespace mv
