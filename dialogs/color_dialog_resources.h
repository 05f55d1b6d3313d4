// The resources of the colour and palette dialogs (templates and the
// texts of the colour schemes), in the program's resource text format.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterColorDialogResources();
}  // namespace mv
