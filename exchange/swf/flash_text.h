// Text of the SWF export as outlines: one embedded font "Custom" for the
// whole movie holding a glyph per distinct character, face and style, and
// the text runs and fragments an object carries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/swf/swflib/swf_stream.h"
#include "exchange/swf/swflib/swf_tags.h"

class CFlashMovie;

struct FlashRgba {
  std::int32_t r = 0, g = 0, b = 0, a = 255;
  bool hasAlpha = true;
};

struct FlashTextRun {
  FlashRgba color;
  std::int32_t size = 12;  // points
  std::u16string face = u"Times New Roman";
  std::int32_t end = 0;  // characters below this index (and at or above the previous run's end)
  std::uint8_t charSet = 0;
  std::uint8_t style = 0;  // 1 bold, 2 italic, 4 underline
};

struct FlashTextFragment {
  double x = 0, y = 0;  // origin, document units
  std::int32_t first = 0, end = 0;
  std::int32_t textId = 0;  // its DefineText2
};

enum : std::uint8_t { kFlashBold = 1, kFlashItalic = 2, kFlashUnderline = 4 };

struct CFlashGlyph {
  std::int32_t character = 0;
  swf::ShapeRecords shape;
  FlashRgba color;
  std::int32_t size = 0;
  std::u16string face;
  std::int32_t end = 0;
  std::uint8_t charSet = 0;
  std::uint8_t style = 0;
  std::int32_t advance = 0;     // cell width at the outline size
  std::int32_t cellHeight = 0;  // cell height at the outline size

  // The outline from the system's fonts at the logical size the movie's
  // fit scale gives.
  void BuildOutline(double fitScale);
};

class CFlashGlyphTable {
 public:
  // Makes the font tags: the DefineFont takes the movie's first id and its
  // information uses up the second.
  explicit CFlashGlyphTable(CFlashMovie& movie);
  ~CFlashGlyphTable();

  int Find(std::int32_t character, std::u16string_view face, std::uint8_t style) const;
  int Add(std::int32_t character, const FlashTextRun& run);
  std::int32_t Advance(std::int32_t character, std::u16string_view face, std::uint8_t style) const;
  std::size_t Count() const { return m_glyphs.size(); }
  std::uint16_t FontId() const { return m_fontId; }
  // Hands both font tags to the stream (once, when there is a glyph).
  void AppendTo(swf::Stream& stream);

 private:
  CFlashMovie& m_movie;
  std::vector<CFlashGlyph> m_glyphs;
  std::uint16_t m_fontId;
  std::unique_ptr<swf::DefineFont> m_font;
  std::unique_ptr<swf::DefineFontInfo> m_info;
};

// The logical font's width and height corrected for a face, as the
// outline source measures it.
struct FlashLogicalFont {
  std::int32_t height = 0, width = 0, weight = 400;
};
void AdjustFontForFlash(std::u16string_view face, FlashLogicalFont& font);
