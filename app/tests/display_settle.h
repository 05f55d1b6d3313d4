// Tests on the X display of display_shot.sh: lets the program and the X
// server catch up, dispatching what arrives, `rounds` times 25 ms.
#pragma once

#include <unistd.h>

#include "platform/user/user.h"

namespace mv::apptest {

inline void SettleOnDisplay(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    ::usleep(25000);
  }
}

}  // namespace mv::apptest
