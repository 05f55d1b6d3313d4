// A desktop entry's text as the tools' icon lookup reads it: any bytes
// parse without fault, and the fields found are parts of the text.
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/fuzz/fuzz_target.h"
#include "uiframework/mvs_user_tool_icon.h"

MV_FUZZ_TARGET(desktop_entry) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const mv::DesktopEntryIcon entry = mv::ParseDesktopEntry(text);
  if (entry.exec.size() > size || entry.tryExec.size() > size || entry.icon.size() > size) std::abort();
  if (!entry.icon.empty() && text.find(entry.icon) == std::string_view::npos) std::abort();
}
