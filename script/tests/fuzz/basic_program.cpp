// MVBasic source compiled and, when it compiles, run under a host that
// allows no files, programs or libraries, answers every dialog at once,
// limits the run's steps and ends long waits. A host request that the
// switch should have refused stops the fuzzer.
#include <cstdlib>
#include <memory>
#include <string>

#include "script/basic_locale.h"
#include "script/basic_program.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

class SilentOwner : public CBProgramOwner {
 public:
  bool ResolvePath(const std::string&, std::string*, bool) const override { return false; }
  void Output(const std::u16string&) override {}
};

class LockedHost : public CBScriptHost {
 public:
  // Sleep and Wait pump every 5 ms: about a second of waiting in all.
  void PumpMessages() override {
    if (++m_pumps >= 200) CBProgram::StopAllActivePrograms();
  }
  void ShowRuntimeError(const std::u16string&) override {}
  bool ExternalFilesEnabled() const override { return false; }
  std::uint64_t StepLimit() const override { return 200000; }
  int MessageBox(const std::u16string&, const std::u16string&, int) override { return 1; }
  std::optional<std::u16string> InputBox(const CBInputBoxRequest&) override { return std::nullopt; }
  std::vector<std::u16string> FileDialog(const CBFileDialogRequest&) override { return {}; }
  bool RunProgram(const std::vector<std::string>&, int) override { std::abort(); }
  void Reset() { m_pumps = 0; }

 private:
  int m_pumps = 0;
};

}  // namespace

MV_FUZZ_TARGET(basic_program) {
  static LockedHost host;
  static const bool installed = [] {
    mv::BasicLocale::Install(mv::BasicLocale::FromIcu("en_US"));
    return true;
  }();
  (void)installed;
  CBScriptHost::Install(&host);
  host.Reset();
  SilentOwner owner;
  auto program = std::make_unique<CBProgram>(&owner, 61, 61);
  program->MainModule().SetText(std::string(reinterpret_cast<const char*>(data), size));
  if (program->Compile(nullptr) == 0) (void)program->RunMain();
  program.reset();
  CBProgram::CloseAllBasicFiles();
  CBScriptHost::Install(nullptr);
}
