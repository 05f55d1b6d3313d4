#include "app/app_script_host.h"

#include "app/preferences.h"

bool mv::AppScriptHost::ExternalFilesEnabled() const { return m_preferences.EnableExtFiles != 0; }
