#include "wizards/key_filter.h"

#include <algorithm>

namespace mv::wizards {

KeyFilter& TheKeyFilter() {
  static KeyFilter filter;
  return filter;
}

bool SwallowsKey(const KeyFilter& filter, int code, const KBDLLHOOKSTRUCT& key, bool ctrlDown) {
  if (filter.blocking == 0 || code != HC_ACTION) return false;
  const bool altDown = (key.flags & LLKHF_ALTDOWN) != 0;
  // Task switching first, so an enabled Esc does not let Ctrl+Esc through.
  if (key.vkCode == VK_ESCAPE && (ctrlDown || altDown)) return true;
  if (key.vkCode == VK_TAB && altDown) return true;
  return std::find(filter.enabledKeys.begin(), filter.enabledKeys.end(), static_cast<std::int32_t>(key.vkCode)) ==
         filter.enabledKeys.end();
}

LRESULT FilterKeyEvent(int code, WPARAM message, LPARAM keyRecord) {
  const KeyFilter& filter = TheKeyFilter();
  // Releases are swallowed like presses: the message is not looked at.
  if (keyRecord != 0 && SwallowsKey(filter, code, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(keyRecord),
                                    GetAsyncKeyState(VK_CONTROL) < 0))
    return 1;
  return CallNextHookEx(filter.hook, code, message, keyRecord);
}

}  // namespace mv::wizards
