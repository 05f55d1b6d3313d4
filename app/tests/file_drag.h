// Files dragged as the file manager drags them: a CF_HDROP block through the
// platform's drag loop, pressed at one point and dropped at another. Kept
// apart from the tests' model headers: the platform's drag types and the
// shape model's share a name.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/base/scalar_types.h"
#include "platform/user/user_types.h"

namespace apptest {

// Presses the left button at `from` (the message loop runs once, so the
// window there sees the press, then `pressed` runs), moves to `to`,
// releases there and runs the drag of `files` offering a copy. The drop's
// outcome and the effect the target chose.
struct FileDragResult {
  bool dropped = false;  // the loop ended with a drop, not a cancel
  DWORD effect = 0;
};
FileDragResult DragFiles(POINT from, POINT to, const std::vector<std::filesystem::path>& files,
                         const std::function<void()>& pressed);

}  // namespace apptest
