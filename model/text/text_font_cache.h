// Fonts of text runs: the drawing font a run describes, and the
// process-wide cache of font metrics (one record per size, font number and
// style) from which line heights, ascents and decoration positions come.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CharFormatSet;
class CIndexDecoder;
class CMVFont;
class CMVMetaDC;

// Metrics of one font in document units (device pixels x 254 / dpi).
struct CMVTextFontMetrics {
  std::int32_t size = 0;         // points (Char.Size)
  std::int32_t pixelHeight = 0;  // MulDiv(size, dpiY, 72) on the measuring device
  float lineHeight = 0;          // ascent + descent + external leading
  float ascent = 0;
  float externalLeading = 0;
  float underlineOffset = 0;     // from the top of the line box
  float underlineThickness = 0;
  float strikeOffset = 0;        // from the top of the line box
  float strikeThickness = 0;
  std::int32_t font = 0;         // Char.Font
  std::int32_t style = 0;        // the whole Char.Style byte
};

// Fills `font` from a run: face (through `decoder` when given, else the
// default face), style without underline and strike-through (the painter
// draws those), character set, position, size in points, colour resolved
// through the decoder's palette, transparency.
void SetupFontFromCharFormat(CMVFont& font, const CharFormatSet& run, const CIndexDecoder* decoder);

// Process-wide; records are kept sorted by size and never removed.
class CMVTextFontCache {
 public:
  static CMVTextFontCache& Instance();

  // The metrics of the run's (size, font, style); measured on `dc` (with
  // faces from `decoder`) when not cached yet. Null for a miss without a
  // context.
  const CMVTextFontMetrics* Lookup(const CharFormatSet& run, CMVMetaDC* dc, const CIndexDecoder* decoder = nullptr);

  std::size_t GetCount() const { return m_records.size(); }
  const CMVTextFontMetrics& At(std::size_t i) const { return *m_records[i]; }

 private:
  std::vector<std::unique_ptr<CMVTextFontMetrics>> m_records;  // ascending size
};
