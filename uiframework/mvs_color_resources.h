// The dialog templates of the framework's colour dialog, in the program's
// resource text format. Registered on first use of the dialog.
#pragma once

#include "platform/base/result.h"

namespace mv {
// Registers the templates unless they are registered already.
[[nodiscard]] Status EnsureColorDialogResources();
}  // namespace mv
