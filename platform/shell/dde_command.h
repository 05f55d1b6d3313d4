// The shell commands a second start of the program passes to the running
// one: [open("FILE")], [print("FILE")] and
// [printto("FILE","PRINTER","DRIVER","PORT")]. No white space; the verb is
// matched without regard to case. Inside the quotes a quote is written
// twice (""), since file names here may hold quotes; nothing else is escaped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct DdeCommand {
  enum class Verb { kOpen, kPrint, kPrintTo };
  Verb verb = Verb::kOpen;
  // The file, then for print-to the printer, driver and port.
  std::vector<std::u16string> arguments;

  friend bool operator==(const DdeCommand&, const DdeCommand&) = default;
};

// Nothing for any text that is not exactly one of the three commands with
// their number of arguments.
std::optional<DdeCommand> ParseDdeCommand(std::u16string_view text);
// The command text ParseDdeCommand reads back to the same command.
std::u16string FormatDdeCommand(const DdeCommand& command);

inline DdeCommand OpenCommand(std::u16string file) { return {DdeCommand::Verb::kOpen, {std::move(file)}}; }

}  // namespace mv
