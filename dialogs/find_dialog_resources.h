// The dialog templates of the find and replace dialog and the go-to-line
// dialog.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterFindDialogResources();
}  // namespace mv
