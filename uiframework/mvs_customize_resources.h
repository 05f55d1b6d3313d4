// The resources of the customize dialog: its page templates, texts and the
// context menu of a button in customize mode. The application registers
// them once at start-up, tests before they open the dialog.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterCustomizeResources();
}  // namespace mv
