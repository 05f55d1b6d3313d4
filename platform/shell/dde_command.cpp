#include "platform/shell/dde_command.h"

#include "platform/base/utf16.h"

namespace mv {
namespace {

struct VerbName {
  DdeCommand::Verb verb;
  std::u16string_view name;
  std::size_t arguments;
};
constexpr VerbName kVerbs[] = {
    {DdeCommand::Verb::kOpen, u"open", 1},
    {DdeCommand::Verb::kPrint, u"print", 1},
    {DdeCommand::Verb::kPrintTo, u"printto", 4},
};

}  // namespace

std::optional<DdeCommand> ParseDdeCommand(std::u16string_view text) {
  if (text.size() < 2 || text.front() != u'[' || text.back() != u']') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  const std::size_t open = text.find(u'(');
  if (open == std::u16string_view::npos || text.back() != u')') return std::nullopt;
  const std::u16string_view verb = text.substr(0, open);
  std::u16string_view rest = text.substr(open + 1, text.size() - open - 2);

  const VerbName* known = nullptr;
  for (const VerbName& one : kVerbs)
    if (EqualsNoCase(verb, one.name)) known = &one;
  if (!known) return std::nullopt;

  DdeCommand command;
  command.verb = known->verb;
  std::size_t i = 0;
  while (true) {
    if (i >= rest.size() || rest[i] != u'"') return std::nullopt;
    std::u16string argument;
    for (++i;; ++i) {
      if (i >= rest.size()) return std::nullopt;  // no closing quote
      if (rest[i] != u'"') {
        argument += rest[i];
      } else if (i + 1 < rest.size() && rest[i + 1] == u'"') {
        argument += u'"';
        ++i;
      } else {
        break;
      }
    }
    ++i;  // past the closing quote
    command.arguments.push_back(std::move(argument));
    if (i == rest.size()) break;
    if (rest[i] != u',') return std::nullopt;
    ++i;
  }
  if (command.arguments.size() != known->arguments) return std::nullopt;
  return command;
}

std::u16string FormatDdeCommand(const DdeCommand& command) {
  std::u16string text = u"[";
  for (const VerbName& one : kVerbs)
    if (one.verb == command.verb) text += one.name;
  text += u'(';
  for (std::size_t i = 0; i < command.arguments.size(); ++i) {
    if (i) text += u',';
    text += u'"';
    for (char16_t c : command.arguments[i]) {
      if (c == u'"') text += u'"';
      text += c;
    }
    text += u'"';
  }
  text += u")]";
  return text;
}

}  // namespace mv
