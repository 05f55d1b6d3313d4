// The library's exported functions, bound by name by the program and by
// scripts. The window-system functions the hook calls (the next hook, the
// key state) are the program's own: the library is loaded into it and binds
// them from it, so it passes events down the program's hook chain.
#include <cstdint>

#include "wizards/key_filter.h"
#include "wizards/wizard_files.h"

#define MV_WIZARDS_EXPORT extern "C" __attribute__((visibility("default")))

MV_WIZARDS_EXPORT HHOOK SetHHook(HHOOK hook) { return mv::wizards::TheKeyFilter().hook = hook; }

MV_WIZARDS_EXPORT int SetDisableAllKeys(int flag) {
  mv::wizards::TheKeyFilter().blocking = static_cast<std::uint8_t>(flag & 0xFF);
  return mv::wizards::TheKeyFilter().blocking;
}

MV_WIZARDS_EXPORT int AddEnabledKey(int virtualKey) {
  mv::wizards::TheKeyFilter().enabledKeys.push_back(virtualKey);
  return 0;
}

MV_WIZARDS_EXPORT int ClearEnableKeys() {
  std::vector<std::int32_t>().swap(mv::wizards::TheKeyFilter().enabledKeys);
  return 0;
}

MV_WIZARDS_EXPORT LRESULT LowLevelKeyboardProc(int code, WPARAM message, LPARAM keyRecord) {
  return mv::wizards::FilterKeyEvent(code, message, keyRecord);
}

MV_WIZARDS_EXPORT int SelectTmpFile(char16_t* buffer, int size) { return mv::wizards::SelectTmpFile(buffer, size); }
