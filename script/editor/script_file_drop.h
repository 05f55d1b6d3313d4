// Script files dragged from the file manager onto a script editor: the
// editor's window as a drop target that hands each dropped script file on
// to be opened. The platform's drag data stays out of this header, since
// the shape headers the editor includes name a drag record of their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user_types.h"

namespace mv {

// What a drop asks of the editor: whether it takes files now, and the
// opening of one file.
struct ScriptFileDropActions {
  std::function<bool()> accepts;
  std::function<void(const std::u16string& path)> open;
};

// The window's registration as a drop target; revoked when it goes.
class ScriptFileDrop {
 public:
  virtual ~ScriptFileDrop() = default;
};

// Registers `window`; null when it cannot be registered (no window, or one
// that has a drop target already).
std::unique_ptr<ScriptFileDrop> AcceptScriptFileDrops(HWND window, ScriptFileDropActions actions);

// The names a drop opens, in order: those whose lower-cased name ends in
// "mvb", "txt" or "mvx" and that are regular files (a folder named x.mvb is
// not).
std::vector<std::u16string> DroppedScriptFiles(const std::vector<std::u16string>& names);

}  // namespace mv
