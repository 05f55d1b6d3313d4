#include "core/util/charset_coverage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "platform/gdi/gdi.h"

namespace {

// Unicode subsets of the Basic Multilingual Plane by first code, with the
// font-signature bit of each. A subset may own several ranges (bit 59 holds
// the radicals, Kanbun and both ideograph blocks); gaps belong to no subset.
struct SubsetRange {
  char16_t first;
  char16_t last;
  std::uint8_t bit;
};

constexpr SubsetRange kSubsetRanges[] = {
    {0x0000, 0x007F, 0},   // Basic Latin
    {0x0080, 0x00FF, 1},   // Latin-1 Supplement
    {0x0100, 0x017F, 2},   // Latin Extended-A
    {0x0180, 0x024F, 3},   // Latin Extended-B
    {0x0250, 0x02AF, 4},   // IPA Extensions
    {0x02B0, 0x02FF, 5},   // Spacing Modifier Letters
    {0x0300, 0x036F, 6},   // Combining Diacritical Marks
    {0x0370, 0x03FF, 7},   // Greek
    {0x0400, 0x04FF, 9},   // Cyrillic
    {0x0530, 0x058F, 10},  // Armenian
    {0x0590, 0x05FF, 11},  // Hebrew
    {0x0600, 0x06FF, 13},  // Arabic
    {0x0900, 0x097F, 15},  // Devanagari
    {0x0980, 0x09FF, 16},  // Bengali
    {0x0A00, 0x0A7F, 17},  // Gurmukhi
    {0x0A80, 0x0AFF, 18},  // Gujarati
    {0x0B00, 0x0B7F, 19},  // Oriya
    {0x0B80, 0x0BFF, 20},  // Tamil
    {0x0C00, 0x0C7F, 21},  // Telugu
    {0x0C80, 0x0CFF, 22},  // Kannada
    {0x0D00, 0x0D7F, 23},  // Malayalam
    {0x0E00, 0x0E7F, 24},  // Thai
    {0x0E80, 0x0EFF, 25},  // Lao
    {0x10A0, 0x10FF, 26},  // Georgian
    {0x1100, 0x11FF, 28},  // Hangul Jamo
    {0x1E00, 0x1EFF, 29},  // Latin Extended Additional
    {0x1F00, 0x1FFF, 30},  // Greek Extended
    {0x2000, 0x206F, 31},  // General Punctuation
    {0x2070, 0x209F, 32},  // Superscripts and Subscripts
    {0x20A0, 0x20CF, 33},  // Currency Symbols
    {0x20D0, 0x20FF, 34},  // Combining Marks for Symbols
    {0x2100, 0x214F, 35},  // Letterlike Symbols
    {0x2150, 0x218F, 36},  // Number Forms
    {0x2190, 0x21FF, 37},  // Arrows
    {0x2200, 0x22FF, 38},  // Mathematical Operators
    {0x2300, 0x23FF, 39},  // Miscellaneous Technical
    {0x2400, 0x243F, 40},  // Control Pictures
    {0x2440, 0x245F, 41},  // Optical Character Recognition
    {0x2460, 0x24FF, 42},  // Enclosed Alphanumerics
    {0x2500, 0x257F, 43},  // Box Drawing
    {0x2580, 0x259F, 44},  // Block Elements
    {0x25A0, 0x25FF, 45},  // Geometric Shapes
    {0x2600, 0x26FF, 46},  // Miscellaneous Symbols
    {0x2700, 0x27BF, 47},  // Dingbats
    {0x2E80, 0x2FFF, 59},  // CJK and Kangxi radicals, description characters
    {0x3000, 0x303F, 48},  // CJK Symbols and Punctuation
    {0x3040, 0x309F, 49},  // Hiragana
    {0x30A0, 0x30FF, 50},  // Katakana
    {0x3100, 0x312F, 51},  // Bopomofo
    {0x3130, 0x318F, 52},  // Hangul Compatibility Jamo
    {0x3190, 0x319F, 59},  // Kanbun
    {0x31A0, 0x31BF, 51},  // Bopomofo Extended
    {0x31F0, 0x31FF, 50},  // Katakana Phonetic Extensions
    {0x3200, 0x32FF, 54},  // Enclosed CJK Letters and Months
    {0x3300, 0x33FF, 55},  // CJK Compatibility
    {0x3400, 0x4DBF, 59},  // CJK Unified Ideographs Extension A
    {0x4E00, 0x9FFF, 59},  // CJK Unified Ideographs
    {0xAC00, 0xD7AF, 56},  // Hangul Syllables
    {0xD800, 0xDFFF, 57},  // Surrogates (characters beyond the plane)
    {0xE000, 0xF8FF, 60},  // Private Use Area
    {0xF900, 0xFAFF, 61},  // CJK Compatibility Ideographs
    {0xFB00, 0xFB4F, 62},  // Alphabetic Presentation Forms
    {0xFB50, 0xFDFF, 63},  // Arabic Presentation Forms-A
    {0xFE10, 0xFE1F, 65},  // Vertical Forms
    {0xFE20, 0xFE2F, 64},  // Combining Half Marks
    {0xFE30, 0xFE4F, 65},  // CJK Compatibility Forms
    {0xFE50, 0xFE6F, 66},  // Small Form Variants
    {0xFE70, 0xFEFF, 67},  // Arabic Presentation Forms-B
    {0xFF00, 0xFFEF, 68},  // Halfwidth and Fullwidth Forms
    {0xFFF0, 0xFFFF, 69},  // Specials
};

constexpr bool RangesAscendAndDoNotOverlap() {
  for (std::size_t i = 0; i < std::size(kSubsetRanges); ++i) {
    if (kSubsetRanges[i].first > kSubsetRanges[i].last) return false;
    if (i > 0 && kSubsetRanges[i - 1].last >= kSubsetRanges[i].first) return false;
  }
  return true;
}
static_assert(RangesAscendAndDoNotOverlap(), "the binary search needs ascending, disjoint ranges");

// The four subset words of a pattern, written as the list of its bits.
struct SubsetWords {
  std::array<std::uint32_t, 4> words{};
};

constexpr SubsetWords Bits(std::initializer_list<int> bits) {
  SubsetWords out;
  for (int bit : bits) out.words[static_cast<std::size_t>(bit / 32)] |= std::uint32_t{1} << (bit % 32);
  return out;
}

// Subsets each legacy code page can show: its script, the Latin it carries,
// and the punctuation and symbol blocks its upper half fills.
constexpr SubsetWords kLatin1 = Bits({0, 1, 2, 3, 5, 6, 31, 32, 33});
constexpr SubsetWords kEastEurope = Bits({0, 1, 2, 5, 31, 32, 33, 35});
constexpr SubsetWords kCyrillic = Bits({0, 1, 9, 31, 35, 37, 38, 39, 43, 44, 45, 46});
constexpr SubsetWords kGreek = Bits({0, 1, 7, 31, 32, 33, 35});
constexpr SubsetWords kTurkish = Bits({0, 1, 2, 3, 5, 31, 32, 33, 35});
constexpr SubsetWords kHebrew = Bits({0, 1, 11, 31, 33, 35});
constexpr SubsetWords kArabic = Bits({0, 1, 13, 31, 33, 35, 63, 67});
constexpr SubsetWords kBaltic = Bits({0, 1, 2, 5, 31, 33, 35});
constexpr SubsetWords kVietnamese = Bits({0, 1, 2, 3, 6, 29, 31, 33, 35});
constexpr SubsetWords kThai = Bits({0, 24, 31, 33});
constexpr SubsetWords kJapanese = Bits({0, 1, 7, 9, 31, 37, 38, 43, 45, 46, 48, 49, 50, 59, 61, 65, 68});
constexpr SubsetWords kSimplifiedChinese =
    Bits({0, 1, 7, 9, 31, 38, 43, 45, 48, 49, 50, 51, 54, 55, 59, 61, 65, 66, 68});
constexpr SubsetWords kKorean = Bits({0, 1, 7, 9, 31, 38, 43, 45, 46, 48, 49, 50, 52, 54, 55, 56, 59, 61, 65, 68});
constexpr SubsetWords kTraditionalChinese = Bits({0, 1, 7, 31, 38, 43, 45, 48, 51, 59, 61, 65, 66, 68});
constexpr SubsetWords kJohab = Bits({0, 1, 28, 31, 48, 52, 56, 59, 61, 68});
constexpr SubsetWords kMacRoman = Bits({0, 1});
constexpr SubsetWords kOem = Bits({0, 1, 3, 7, 31, 32, 33, 38, 39, 43, 44, 45});
constexpr SubsetWords kSymbol = Bits({0, 1, 60});

// Bits of the first code-page word with the subsets their code page covers.
struct CodePagePattern {
  int codePageBit;
  SubsetWords subsets;
};

constexpr CodePagePattern kCodePagePatterns[] = {
    {0, kLatin1},              // 1252
    {1, kEastEurope},          // 1250
    {2, kCyrillic},            // 1251
    {3, kGreek},               // 1253
    {4, kTurkish},             // 1254
    {5, kHebrew},              // 1255
    {6, kArabic},              // 1256
    {7, kBaltic},              // 1257
    {8, kVietnamese},          // 1258
    {16, kThai},               // 874
    {17, kJapanese},           // 932
    {18, kSimplifiedChinese},  // 936
    {19, kKorean},             // 949
    {20, kTraditionalChinese}, // 950
    {21, kJohab},              // 1361
    {29, kMacRoman},
    {30, kOem},
};

struct CharsetPattern {
  int charset;
  SubsetWords subsets;
};

constexpr CharsetPattern kCharsetPatterns[] = {
    {ANSI_CHARSET, kLatin1},
    {SYMBOL_CHARSET, kSymbol},
    {SHIFTJIS_CHARSET, kJapanese},
    {HANGUL_CHARSET, kKorean},
    {JOHAB_CHARSET, kJohab},
    {GB2312_CHARSET, kSimplifiedChinese},
    {CHINESEBIG5_CHARSET, kTraditionalChinese},
    {GREEK_CHARSET, kGreek},
    {TURKISH_CHARSET, kTurkish},
    {BALTIC_CHARSET, kBaltic},
    {EASTEUROPE_CHARSET, kEastEurope},
    {HEBREW_CHARSET, kHebrew},
    {ARABIC_CHARSET, kArabic},
    {RUSSIAN_CHARSET, kCyrillic},
};

constexpr std::uint32_t kSymbolCodePageBit = 0x80000000u;
constexpr SubsetWords kSymbolOrMacBasics = Bits({0, 1});

void AddSubsets(FONTSIGNATURE& signature, const SubsetWords& subsets) {
  for (std::size_t i = 0; i < subsets.words.size(); ++i) signature.fsUsb[i] |= subsets.words[i];
}

// Bits 0..68 other than 60: a signature with any of them already says what
// its font covers. Private use alone is what symbol fonts claim, which says
// nothing about the characters they draw.
bool HasMeaningfulSubsets(const FONTSIGNATURE& signature) {
  constexpr std::uint32_t kWord1Mask = ~(std::uint32_t{1} << (60 - 32));
  constexpr std::uint32_t kWord2Mask = 0x1F;  // bits 64..68
  return signature.fsUsb[0] != 0 || (signature.fsUsb[1] & kWord1Mask) != 0 || (signature.fsUsb[2] & kWord2Mask) != 0;
}

}  // namespace

std::optional<int> mv::FindUnicodeSubsetBit(char16_t ch) {
  const auto* end = std::end(kSubsetRanges);
  const auto* it = std::upper_bound(std::begin(kSubsetRanges), end, ch,
                                    [](char16_t c, const SubsetRange& r) { return c < r.first; });
  if (it == std::begin(kSubsetRanges)) return std::nullopt;
  --it;
  if (ch > it->last) return std::nullopt;
  return it->bit;
}

int GetUnicodeSubsetBit(char16_t ch) { return mv::FindUnicodeSubsetBit(ch).value_or(0); }

namespace {

bool FillCharsetSignature(int charset, FONTSIGNATURE& signature) {
  if (HasMeaningfulSubsets(signature)) return false;
  for (DWORD& word : signature.fsUsb) word = 0;
  const std::uint32_t codePages = signature.fsCsb[0];
  bool named = false;
  for (const CodePagePattern& p : kCodePagePatterns) {
    if (codePages & (std::uint32_t{1} << p.codePageBit)) {
      AddSubsets(signature, p.subsets);
      named = true;
    }
  }
  if ((codePages & kSymbolCodePageBit) || charset == MAC_CHARSET) {
    AddSubsets(signature, kSymbolOrMacBasics);
    named = true;
  }
  if (named) return true;
  for (const CharsetPattern& p : kCharsetPatterns) {
    if (p.charset == charset) {
      AddSubsets(signature, p.subsets);
      return true;
    }
  }
  return false;
}

// The signature of a character set for a font that claims nothing itself
// (every field 0), made once per set: each character read or typed into a
// text asks for it, twice.
struct CharsetOnlySignature {
  bool known = false;
  FONTSIGNATURE signature{};
};

bool IsBlank(const FONTSIGNATURE& signature) {
  return std::all_of(std::begin(signature.fsUsb), std::end(signature.fsUsb), [](DWORD w) { return w == 0; }) &&
         std::all_of(std::begin(signature.fsCsb), std::end(signature.fsCsb), [](DWORD w) { return w == 0; });
}

const CharsetOnlySignature* CachedCharsetSignature(int charset) {
  static const auto table = [] {
    std::array<CharsetOnlySignature, 256> made{};
    for (std::size_t set = 0; set < made.size(); ++set)
      made[set].known = FillCharsetSignature(static_cast<int>(set), made[set].signature);
    return made;
  }();
  if (charset < 0 || charset >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<std::size_t>(charset)];
}

}  // namespace

bool GetCharsetSignature(int charset, FONTSIGNATURE& signature) {
  if (IsBlank(signature)) {
    if (const CharsetOnlySignature* cached = CachedCharsetSignature(charset)) {
      if (cached->known) signature = cached->signature;
      return cached->known;
    }
  }
  return FillCharsetSignature(charset, signature);
}

bool CharsetCoversChar(char16_t ch, int charset) {
  FONTSIGNATURE signature{};
  if (!GetCharsetSignature(charset, signature)) return false;
  // A character of no known subset is not claimed by any character set,
  // though GetUnicodeSubsetBit answers 0 for it.
  const std::optional<int> bit = mv::FindUnicodeSubsetBit(ch);
  if (!bit) return false;
  return (signature.fsUsb[static_cast<std::size_t>(*bit / 32)] >> (*bit % 32)) & 1u;
}
