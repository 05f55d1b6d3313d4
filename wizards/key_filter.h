// The key filter behind the library's low-level keyboard hook. While the
// host shows its full-screen presentation or its zoom-pane popup, key events
// other than the listed navigation keys are swallowed, and so are the
// task-switching combinations whatever the list says.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/user/user.h"

namespace mv::wizards {

struct KeyFilter {
  std::uint8_t blocking = 0;               // 0: every event passes
  HHOOK hook = nullptr;                    // the host's hook, passed on to
  std::vector<std::int32_t> enabledKeys;  // pass while blocking; in the order added
};

// The one filter of the process.
KeyFilter& TheKeyFilter();

// Whether an event is swallowed; `ctrlDown` is the asynchronous Ctrl state.
bool SwallowsKey(const KeyFilter& filter, int code, const KBDLLHOOKSTRUCT& key, bool ctrlDown);

// The hook procedure: 1 swallows, otherwise the next hook's result.
LRESULT FilterKeyEvent(int code, WPARAM message, LPARAM keyRecord);

}  // namespace mv::wizards
