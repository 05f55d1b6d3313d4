// The laid-out lines of a text (CMVTextLine records in a CMVTextLineList)
// and the per-character advance cache (CMVTextWidthCache) that layout,
// painting, caret placement and hit testing share. Lengths are document
// units (0.1 mm) in text coordinates; character positions index the string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"

struct CMVTextFontMetrics;
class CMVTextWidthCache;

// One laid-out line; a plain record copied by value.
struct CMVTextLine {
  static constexpr std::int32_t kFirstOfParagraph = 1;
  static constexpr std::int32_t kEndsParagraph = 2;   // ends with its line feed
  static constexpr std::int32_t kPlainSpacing = 4;    // Para.LineSpacing >= 0

  double width = 0;   // advance of the characters (no end-of-paragraph allowance)
  double height = 0;  // after line spacing
  double x = 0;       // left edge
  double y = 0;       // top edge
  std::int32_t end = 0;  // first character after the line
  const CMVTextFontMetrics* metrics = nullptr;  // tallest font of the line; owned by the cache
  std::int32_t flags = 0;
};

class CMVTextLineList {
 public:
  // Caret and hit testing treat a paragraph's line feed as this wide.
  static constexpr double kParagraphEndAllowance = 16.0;

  // Stores a record; the array grows (zero-filled) as needed, the count stays.
  void SetLine(std::int32_t index, std::int32_t end, double x, double width, double y, double height,
               const CMVTextFontMetrics* metrics, std::int32_t flags);
  // The lines after `oldLast` move to follow `newLast`; the count changes
  // by newLast - oldLast.
  void ReplaceLines(std::int32_t oldLast, std::int32_t newLast);
  // Adds dy to the tops of lines first..last (last clamped to the count).
  void ShiftY(std::int32_t first, std::int32_t last, double dy);
  // Adds delta to the ends of lines first..last (a negative last, or one
  // at or past the count, means the last line).
  void ShiftEnds(std::int32_t first, std::int32_t last, std::int32_t delta);
  // Extent of all lines without the end-of-paragraph allowances; needs a line.
  MVDRect GetExtents() const;
  // Widens `rect` by lines first..last; without `includeEnds` the left of the
  // first line and the right of the last are left out.
  void ExtendByLines(std::int32_t first, std::int32_t last, MVDRect& rect, bool includeEnds) const;
  // Bottom of the last line minus top of the first; needs a line.
  double GetTotalHeight() const;
  std::int32_t GetLineEndCaret(std::int32_t line) const;
  double GetRightEdge(std::int32_t line) const;
  // First line at or after `from` whose flags share a bit with `mask`; the
  // count when none.
  std::int32_t NextLineWithFlags(std::int32_t from, std::int32_t mask) const;
  // --- Caret and hit testing --------------------------------------------
  // A position that ends one line and starts the next belongs to the first
  // with `atLineEnd`, to the second without.
  // The first line from `startLine` on holding `position`; the last line
  // when none does; 0 for at most one line.
  std::int32_t FindLine(std::int32_t position, bool atLineEnd, std::int32_t startLine) const;
  // x of the caret before `position` on `line` (the right edge, with the
  // paragraph-end allowance, at or past the line's end).
  double GetCharX(std::int32_t position, std::int32_t line, const CMVTextWidthCache& widths) const;
  // (GetCharX, the top of the line); the caret runs down by the line height.
  MVDPoint GetCaretPoint(std::int32_t position, std::int32_t line, const CMVTextWidthCache& widths) const;
  // The first line whose bottom is below y; the last when none is.
  std::int32_t LineAtY(double y) const;
  // The caret position nearest to x on `line`: a click goes past a
  // character only right of its midpoint.
  std::int32_t CharAtX(std::int32_t line, double x, const CMVTextWidthCache& widths, bool atLineEnd) const;
  struct Hit {
    std::int32_t character = -1;  // -1: nothing
    std::int32_t line = -1;
  };
  // Always a position: points above or below the lines go to the first or
  // last line. Needs a line.
  Hit HitTest(const MVDPoint& point, const CMVTextWidthCache& widths, bool atLineEnd) const;
  // The character whose cell holds the point, or -1 (the line too when the
  // point is above or below every line).
  Hit HitTestStrict(const MVDPoint& point, const CMVTextWidthCache& widths) const;

  // First character of a line.
  std::int32_t GetLineStart(std::int32_t line) const { return line <= 0 ? 0 : At(line - 1).end; }

  const CMVTextLine& At(std::int32_t index) const { return m_lines[static_cast<std::size_t>(index)]; }
  std::int32_t GetCount() const { return m_count; }
  void SetCount(std::int32_t count) { m_count = count; }
  double GetWrapWidth() const { return m_wrapWidth; }
  void SetWrapWidth(double width) { m_wrapWidth = width; }
  // Records in the array, stale ones past the count included.
  std::size_t GetCapacity() const { return m_lines.size(); }

 private:
  void GrowTo(std::size_t size);

  std::vector<CMVTextLine> m_lines;  // only grows; records past m_count are stale
  std::int32_t m_count = 0;
  double m_wrapWidth = 0;            // the width the lines were wrapped at
};

// One advance per character, measured for one string of one text.
class CMVTextWidthCache {
 public:
  // Clears the valid flag when `text` is not the string that was measured.
  void CheckString(std::u16string_view text);
  // Sum of the advances first..end-1; 0 when end <= first.
  double SumWidths(std::int32_t first, std::int32_t end) const;
  // Room for n advances at `index` within the first `total` entries; the
  // n entries keep stale values until measured.
  void OpenGap(std::int32_t index, std::int32_t n, std::int32_t total);
  // The cache holds at least `size` entries.
  void EnsureSize(std::int32_t size);

  double& At(std::int32_t index) { return m_widths[static_cast<std::size_t>(index)]; }
  double At(std::int32_t index) const { return m_widths[static_cast<std::size_t>(index)]; }
  std::int32_t GetSize() const { return static_cast<std::int32_t>(m_widths.size()); }
  bool IsValid() const { return m_valid; }
  bool IsFor(const void* owner, std::u16string_view text) const { return m_owner == owner && m_measured == text; }
  // Records what the widths were measured for and marks them valid.
  void SetMeasured(const void* owner, std::u16string_view text);
  void Invalidate() { m_valid = false; }

 private:
  std::vector<double> m_widths;  // document units
  const void* m_owner = nullptr;  // the text measured for
  // The string measured: compared by content, since a short replacement
  // string may live in the very buffer of the old one.
  std::u16string m_measured;
  bool m_valid = false;
};
