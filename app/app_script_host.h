// What the script engine asks of the application while scripts run: the
// user's preferences decide whether scripts may reach files, programs and
// outside libraries.
#pragma once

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

 private:
  const CMVPreferences& m_preferences;
};

}  // namespace mv
