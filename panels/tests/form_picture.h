// Reference pictures of a docked form as the headless back end draws it:
// the form's rectangle cut from the screen and compared with the picture
// in the test data. With MV_WRITE_REFERENCE_IMAGES set the picture is
// written there instead (after a deliberate change of the form's looks).
#pragma once

#include <string>

#include "platform/user/user.h"

namespace mv::paneltests {
void ExpectWindowLooksAsBefore(HWND window, const std::string& name);
}  // namespace mv::paneltests
