// Test host for MVBasic programs: captures output and errors, pins the
// locale to en_US and gives each program a private temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "script/basic_locale.h"
#include "script/basic_program.h"
#include "script/basic_scanner.h"

namespace mv::test {

class CaptureOwner : public CBProgramOwner {
 public:
  std::u16string DisplayName() const override { return u"Test"; }
  void Output(const std::u16string& text) override { output += Utf16ToUtf8(text); }
  std::string output;
};

class CaptureHost : public CBScriptHost {
 public:
  void PumpMessages() override {
    ++pumps;
    if (stopAfterPumps > 0 && pumps >= stopAfterPumps) CBProgram::StopAllActivePrograms();
  }
  void ShowRuntimeError(const std::u16string& message) override { errors += Utf16ToUtf8(message) + "\n"; }
  std::uint64_t StepLimit() const override { return stepLimit; }
  int pumps = 0;
  std::uint64_t stepLimit = 0;
  int stopAfterPumps = 0;
  std::string errors;
};

inline void PinLocale() {
  static const auto data = BasicLocale::FromIcu("en_US");
  BasicLocale::Install(data);
}

struct ScriptFixture {
  ScriptFixture() {
    PinLocale();
    CBScriptHost::Install(&host);
    static int counter = 0;
    tempDir = std::filesystem::temp_directory_path() /
              ("mvbasic_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(tempDir);
    program = std::make_unique<CBProgram>(&owner, 61, 61);
  }
  ~ScriptFixture() {
    program.reset();
    CBScriptHost::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }

  // Compiles and runs; the transcript is the output, then compile errors or
  // the run-time error, one a line.
  std::string Run(const std::string& source) {
    program->InitTables(61, 61);
    static_cast<void>(program->AddSymbol("TEMPDIR", CBValue::Text(Utf8ToUtf16(tempDir.string())), true));
    program->MainModule().SetText(source);
    std::string compileErrors;
    compileResult = program->Compile([&](const std::u16string& message, const CBErrItem*) {
      compileErrors += Utf16ToUtf8(message) + "\n";
    });
    if (compileResult != 0) return compileErrors;
    program->RunMain();
    return owner.output + host.errors;
  }

  CaptureOwner owner;
  CaptureHost host;
  std::filesystem::path tempDir;
  std::unique_ptr<CBProgram> program;
  int compileResult = 0;
};

}  // namespace mv::test
