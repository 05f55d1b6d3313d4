// Services of the application that other parts of the program call.
#pragma once

#include <string_view>

namespace mv {

// Application text `textNumber` with `argument` in its "%s", in a warning
// message box with an OK button.
void ShowAppMessageWarning(int textNumber, std::u16string_view argument);

}  // namespace mv
