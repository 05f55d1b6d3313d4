#include "app/app_script_host.h"

#include "app/preferences.h"

bool mv::AppScriptHost::ExternalFilesEnabled() const { return m_preferences.EnableExtFiles != 0; }

void mv::AppScriptHost::Output(const std::u16string& text) {
  if (printSink) printSink(text);
  else CBScriptHost::Output(text);
}

void mv::AppScriptHost::ReportRuntimeError(const std::u16string& message, int line, const std::u16string& file) {
  if (errorSink) errorSink(message, line, file);
  else CBScriptHost::ReportRuntimeError(message, line, file);
}
