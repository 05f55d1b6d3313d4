// The program's fill patterns, gradients and line dashes: the standard list of
// 73 fill-pattern entries every document starts with (its order is part of
// the file format), the 39 built-in 8x8 bitmaps, the 24 built-in gradients
// and the dash table of line patterns 2 to 14.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct MVGradient {
  std::int32_t kind = 0;    // 0 linear, 1 conical, 2 rectangular, 3 elliptic, 4 linear (diagonal presets)
  std::int32_t spare = 0;
  double x = 0, y = 0;      // 0/4: phase; 1-3: focus as fractions of the box
  double angle = 0;         // radians
  double widthFraction = 0, heightFraction = 0;  // 2/3: innermost band size
  double cycles = 1;        // 1 one sweep, 2 there and back
};

inline constexpr std::uint8_t kPatternBuiltIn = 1;
inline constexpr std::uint8_t kPatternBitmap = 2;
inline constexpr std::uint8_t kPatternGradient = 4;

class CMVPattern {
 public:
  CMVPattern() = default;
  CMVPattern(std::uint8_t flags, std::int32_t value) : m_flags(flags), m_value(value) {}
  virtual ~CMVPattern() = default;
  CMVPattern(const CMVPattern&) = default;
  CMVPattern& operator=(const CMVPattern&) = default;

  std::uint8_t GetFlags() const { return m_flags; }
  std::int32_t GetValue() const { return m_value; }
  bool IsBuiltIn() const { return (m_flags & kPatternBuiltIn) != 0; }
  bool IsBitmap() const { return (m_flags & kPatternBitmap) != 0; }
  bool IsGradient() const { return (m_flags & kPatternGradient) != 0; }

 private:
  std::uint8_t m_flags = 0;
  std::int32_t m_value = 0;  // built-in: table index; else a document data reference
};

using MVPatternList = std::vector<CMVPattern>;

inline constexpr int kStandardPatternCount = 73;
inline constexpr int kPatternBitmapCount = 39;
inline constexpr int kStandardGradientCount = 24;

void InitStandardPatternList(MVPatternList& list);
// Entry i, or the first entry when i is out of range; null for an empty list.
const CMVPattern* LookupPattern(const MVPatternList* list, int index);

// 16 bytes per bitmap: one 16-bit word per row, the first byte holding the
// row's pixels (most significant bit leftmost), the second padding.
extern const std::array<std::array<std::uint8_t, 16>, kPatternBitmapCount> PatternBitmaps;
extern const std::array<MVGradient, kStandardGradientCount> StandardGradients;

// Dash/gap lengths in line-width units for line patterns 2..16 (row p - 2),
// alternating dash and gap, each row repeating its period. The drawing
// contexts dash patterns 2..14 and draw 15 and above solid; the exports use
// every row.
extern const std::array<std::array<std::int32_t, 12>, 15> LineDashTable;
inline bool IsDashedPattern(int pattern) { return pattern >= 2 && pattern <= 14; }
// The dash row of a line pattern; callers check 2 <= pattern <= 16.
const std::array<std::int32_t, 12>& GetLinePatternDashes(int pattern);
// How many leading entries of the row make one period for a dash-array pen:
// 4 for 3, 12, 16; 6 for 4, 9, 13; 2 for the other patterns 2..16; else 0.
int GetLinePatternDashCount(int pattern);

// Cosmetic pen style of a line pattern: 0 null, 2 dash, 3 dash-dot,
// 4 dash-dot-dot, 5 dot, every other pattern solid.
int LinePatternToPenStyle(int pattern);
// Line pattern of a metafile pen style (its low four bits): the inverse of
// the above on the dashed styles and null; anything else is solid (1).
int PenStyleToLinePattern(unsigned int penStyle);
// Fill pattern of a hatch style (its low four bits): horizontal 2, vertical
// 3, forward diagonal 4, backward diagonal 5, cross 6, diagonal cross 7;
// anything else 0.
int HatchStyleToFillPattern(unsigned int hatchStyle);
// The fill pattern (1..38) nearest a monochrome 8x8 bitmap given as eight
// row bytes, top row first, most significant bit leftmost; -1 for a bitmap
// with no bit set. Inverted bitmaps match their pattern too.
int MatchFillPatternBitmap(const std::uint8_t rows[8]);
