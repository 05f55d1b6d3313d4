// The resources of the docked panels: the forms' dialog templates and the
// texts of their tabs. The application registers them once at start-up,
// tests before they make a form.
#pragma once

#include "platform/base/result.h"

namespace mv {
[[nodiscard]] Status RegisterPanelResources();
}  // namespace mv
