// The resources of the dialogs in this library (their dialog templates and
// texts), in the program's resource text format. The application registers
// them once at start-up, tests before they open a dialog.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterDialogResources();
}  // namespace mv
