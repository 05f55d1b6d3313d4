// MVBasic source as a document carries it: the scanner, the compiler and the
// date-literal reader run over any bytes; the program is compiled, never run,
// and #Include finds no file. The text is also read as a date.
#include <string>

#include "script/basic_dates.h"
#include "script/basic_program.h"
#include "script/basic_scanner.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

class SourceOnlyOwner : public CBProgramOwner {
 public:
  bool ResolvePath(const std::string&, std::string*, bool) const override { return false; }
  void Output(const std::u16string&) override {}
};

}  // namespace

MV_FUZZ_TARGET(basic_source) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SourceOnlyOwner owner;
  CBProgram program(&owner, 61, 61);
  program.MainModule().SetText(text);
  (void)program.Compile([](const std::u16string&, const CBErrItem*) {});
  (void)mv::IsDateText(mv::Utf8ToUtf16(text.substr(0, 256)));
}
