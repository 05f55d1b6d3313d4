// The dialog templates of the define styles dialog and the style name
// dialog.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterStylesDialogResources();
}  // namespace mv
