// InstalledFontFace: one face of the installed font list that the start-up
// font enumeration fills. It keeps the face name (a record of the shared
// face store that the font tables use too), the font type and style of the
// face's first enumeration, and every character set the face is installed
// in. The extent test of the metafile recording context lives with that
// context (core/dc/emfplus_dc.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dc/index_decoder.h"

class InstalledFontFace {
 public:
  // Font type bits; a face that is neither is never entered.
  static constexpr std::uint8_t kTrueType = 0x01;
  static constexpr std::uint8_t kDeviceFont = 0x02;
  // Style bits; bold means a weight of exactly 700.
  static constexpr std::uint8_t kBold = 0x01;
  static constexpr std::uint8_t kItalic = 0x02;
  static constexpr std::uint8_t kUnderline = 0x04;
  static constexpr std::uint8_t kStrikeOut = 0x08;

  // `face` must not be null. Note the order: character set before style.
  InstalledFontFace(std::shared_ptr<const MVFaceRecord> face, std::uint8_t fontType, std::uint8_t charset,
                    std::uint8_t style);

  const std::u16string& GetFaceName() const { return m_face->name; }
  const std::shared_ptr<const MVFaceRecord>& GetFaceRecord() const { return m_face; }
  std::uint8_t GetFontType() const { return m_fontType; }
  std::uint8_t GetStyle() const { return m_style; }
  // Ascending (unsigned), without repeats, never empty.
  const std::vector<std::uint8_t>& GetCharsets() const { return m_charsets; }

  bool HasCharset(std::uint8_t charset) const;
  // Inserts the character set in order; one already held changes nothing.
  void AddCharset(std::uint8_t charset);

 private:
  std::shared_ptr<const MVFaceRecord> m_face;  // the list's sort key
  std::uint8_t m_fontType;                     // kTrueType, kDeviceFont
  std::uint8_t m_style;                        // kBold ... kStrikeOut
  std::vector<std::uint8_t> m_charsets;        // GDI character-set codes
};
