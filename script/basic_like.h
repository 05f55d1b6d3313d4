// Pattern matching of the MVBasic Like operator.
#pragma once

#include <string_view>

// True when the whole text matches the whole pattern.
bool MatchLike(std::u16string_view text, std::u16string_view pattern);
