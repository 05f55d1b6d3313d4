// Which characters a font character set covers, on the font-signature bits:
// four words of Unicode-subset bits (subsets 0..127) and two words of
// code-page bits. Text layout asks it when it picks a font for a character.
#pragma once

#include <optional>

#include "platform/gdi/gdi_types.h"

// The Unicode-subset bit of a character; 0 when no subset holds it.
int GetUnicodeSubsetBit(char16_t ch);

// Fills the subset words of `signature` from its first code-page word, or,
// when that names no code page, from `charset`. A signature that already has
// a subset bit among 0..68 (60, private use, does not count) is left alone
// and false answered; false also for a character set without a pattern.
bool GetCharsetSignature(int charset, FONTSIGNATURE& signature);

// Whether the subsets of `charset` hold `ch`; false for a character set
// without a pattern and for a character outside every known subset.
bool CharsetCoversChar(char16_t ch, int charset);

namespace mv {

// The subset bit of a character, nothing when no subset holds it (where
// GetUnicodeSubsetBit answers 0, as for Basic Latin).
std::optional<int> FindUnicodeSubsetBit(char16_t ch);

}  // namespace mv
