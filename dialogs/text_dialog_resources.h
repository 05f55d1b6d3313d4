// The dialog templates of the text properties sheet's pages.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterTextDialogResources();
}  // namespace mv
