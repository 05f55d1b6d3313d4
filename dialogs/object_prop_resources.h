// The dialog templates of the shape properties sheet's pages and of the
// custom line weight dialog.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterObjectPropResources();
}  // namespace mv
