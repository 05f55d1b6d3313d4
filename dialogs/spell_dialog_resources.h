// The dialog templates of the spelling dialog and the user-dictionary dialog.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterSpellDialogResources();
}  // namespace mv
