// The legacy wizards keep their files as narrow text in the system's ANSI
// code page (UTF-8 for languages that have none).
#pragma once

#include <string>
#include <string_view>

namespace mv::wizards {

std::u16string AnsiToWide(std::string_view bytes);
// Characters the code page cannot hold become '?'.
std::string WideToAnsi(std::u16string_view text);

}  // namespace mv::wizards
