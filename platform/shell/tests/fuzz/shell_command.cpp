// A command text as a second start hands it over the single-instance
// channel (UTF-8, read as the server reads it): any bytes parse without
// fault, and a command that parses is written back to text that parses to
// the same command.
#include <cstdlib>
#include <string_view>

#include "platform/base/utf16.h"
#include "platform/shell/dde_command.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(shell_command) {
  const std::u16string text = mv::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::optional<mv::DdeCommand> parsed = mv::ParseDdeCommand(text);
  if (!parsed) return;
  if (mv::ParseDdeCommand(mv::FormatDdeCommand(*parsed)) != parsed) std::abort();
}
