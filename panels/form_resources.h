// The dialog templates and tab texts of the docked line, fill, geometry,
// behaviour and double-click forms.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterStyleFormResources();
}  // namespace mv
