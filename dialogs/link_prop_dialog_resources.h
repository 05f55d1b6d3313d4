// The dialog templates of the hyperlink dialog and of the two custom
// properties dialogs.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterLinkPropDialogResources();
}  // namespace mv
