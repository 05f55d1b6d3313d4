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

namespace {

std::u16string AbsoluteFile(const CString& name) {
  // The running program has a current folder of its own.
  std::error_code error;
  const std::filesystem::path file(Utf16ToUtf8(name.Str()));
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  return Utf8ToUtf16((error ? file : absolute.lexically_normal()).string());
}

}  // namespace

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
  command.arguments.push_back(AbsoluteFile(info.m_strFileName));
  if (command.verb == DdeCommand::Verb::kPrintTo) {
    command.arguments.push_back(info.m_strPrinterName.Str());
    command.arguments.push_back(info.m_strDriverName.Str());
    command.arguments.push_back(info.m_strPortName.Str());
  }
  return FormatDdeCommand(command);
}

std::vector<std::u16string> HandOverCommands(const CMVCommandLineInfo& info) {
  std::optional<std::u16string> first = HandOverCommand(info);
  if (!first) return {};
  if (info.m_nShellCommand != CCommandLineInfo::FileOpen) return {std::move(*first)};
  std::vector<std::u16string> commands;
  for (const CString& file : info.m_fileList) commands.push_back(FormatDdeCommand(OpenCommand(AbsoluteFile(file))));
  return commands;
}

bool HandOverToRunningInstance(const std::vector<std::string>& arguments) {
  CMVCommandLineInfo info;
  ParseCommandLine(info, arguments);
  const std::vector<std::u16string> commands = HandOverCommands(info);
  if (commands.empty()) return false;
  // The first decides: no program took it, this start opens them all itself.
  if (!SendToRunningInstance(ShellChannelName(), commands.front())) return false;
  for (std::size_t i = 1; i < commands.size(); ++i) (void)SendToRunningInstance(ShellChannelName(), commands[i]);
  return true;
}

}  // namespace mv
