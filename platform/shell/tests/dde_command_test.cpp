#include "platform/shell/dde_command.h"

#include <gtest/gtest.h>

namespace {

using mv::DdeCommand;
using Verb = DdeCommand::Verb;

TEST(DdeCommand, Parsing) {
  struct Case {
    const char* name;
    std::u16string text;
    std::optional<DdeCommand> want;
  };
  const Case kCases[] = {
      {"open", u"[open(\"C:\\Docs\\a.mvd\")]", DdeCommand{Verb::kOpen, {u"C:\\Docs\\a.mvd"}}},
      {"print", u"[print(\"/home/u/a b.mvd\")]", DdeCommand{Verb::kPrint, {u"/home/u/a b.mvd"}}},
      {"print to", u"[printto(\"a.mvd\",\"Laser\",\"winspool\",\"LPT1:\")]",
       DdeCommand{Verb::kPrintTo, {u"a.mvd", u"Laser", u"winspool", u"LPT1:"}}},
      {"verb in other case", u"[OPEN(\"x\")]", DdeCommand{Verb::kOpen, {u"x"}}},
      {"doubled quote", u"[open(\"say \"\"hi\"\".mvd\")]", DdeCommand{Verb::kOpen, {u"say \"hi\".mvd"}}},
      {"brackets and commas inside", u"[open(\"a,\"\")](b.mvd\")]", DdeCommand{Verb::kOpen, {u"a,\")](b.mvd"}}},
      {"empty file name", u"[open(\"\")]", DdeCommand{Verb::kOpen, {u""}}},
      {"unknown verb", u"[new(\"x\")]", std::nullopt},
      {"white space", u"[open( \"x\")]", std::nullopt},
      {"unquoted", u"[open(x)]", std::nullopt},
      {"unterminated quote", u"[open(\"x)]", std::nullopt},
      {"lone quote inside", u"[open(\"a\"b\")]", std::nullopt},
      {"missing bracket", u"open(\"x\")", std::nullopt},
      {"trailing text", u"[open(\"x\")]x", std::nullopt},
      {"two commands", u"[open(\"x\")][open(\"y\")]", std::nullopt},
      {"too many arguments", u"[open(\"x\",\"y\")]", std::nullopt},
      {"too few for print to", u"[printto(\"x\",\"p\")]", std::nullopt},
      {"trailing comma", u"[open(\"x\",)]", std::nullopt},
      {"empty", u"", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mv::ParseDdeCommand(c.text), c.want);
    if (c.want) {
      EXPECT_EQ(mv::ParseDdeCommand(mv::FormatDdeCommand(*c.want)), c.want) << "formats back";
    }
  }
  EXPECT_EQ(mv::FormatDdeCommand(mv::OpenCommand(u"a\"b")), u"[open(\"a\"\"b\")]");
  EXPECT_EQ(mv::FormatDdeCommand(DdeCommand{Verb::kPrintTo, {u"f", u"p", u"d", u"o"}}),
            u"[printto(\"f\",\"p\",\"d\",\"o\")]");
}

}  // namespace
