// What the script engine asks of the application while scripts run: the
// user's preferences decide whether scripts may reach files, programs and
// outside libraries.
#pragma once

#include <functional>
#include <string>

#include "script/basic_program.h"

class CMVPreferences;

namespace mv {

class AppScriptHost final : public CBScriptHost {
 public:
  // Reads the preferences at every question, so a changed preference
  // holds for the next instruction.
  explicit AppScriptHost(const CMVPreferences& preferences) : m_preferences(preferences) {}

  // The preference `EnableExtFiles`.
  bool ExternalFilesEnabled() const override;
  // Printed text and unhandled run-time errors go to the sinks when set
  // (the script editor's output bar), else where the engine sends them.
  void Output(const std::u16string& text) override;
  void ReportRuntimeError(const std::u16string& message, int line, const std::u16string& file) override;

  // Lets the interface run while a script runs (the application's message
  // dispatch, whose command filter refuses what may not run meanwhile).
  void PumpMessages() override {
    if (pump) pump();
  }
  std::function<void()> pump;

  std::function<void(const std::u16string&)> printSink;
  std::function<void(const std::u16string&, int, const std::u16string&)> errorSink;

 private:
  const CMVPreferences& m_preferences;
};

}  // namespace mv
