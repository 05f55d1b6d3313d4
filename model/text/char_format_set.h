// CharFormatSet: one character run of a text, and the record a complete
// character format travels in on its own (typing attributes, a style's
// character group, the document's default format, format command 162).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/mv_object.h"
#include "core/property_cells.h"
#include "platform/base/lifetime.h"

class CIndexDecoder;
class CMVSIOwner;
class CMVUndoManager;
struct MV_FONTREF;

class CharFormatSet : public CMVObject, public CMVLifetime {
 public:
  // Char.Style bits.
  static constexpr std::uint8_t kBold = 0x01;
  static constexpr std::uint8_t kItalic = 0x02;
  static constexpr std::uint8_t kUnderline = 0x04;
  static constexpr std::uint8_t kStrikeOut = 0x08;
  static constexpr std::uint8_t kOutline = 0x10;
  static constexpr std::uint8_t kShadow = 0x20;

  // Attribute bits of ClearDifferingMask (the low byte holds the style bits).
  static constexpr std::uint32_t kMaskSize = 0x10000;
  static constexpr std::uint32_t kMaskColor = 0x20000;
  static constexpr std::uint32_t kMaskFont = 0x40000;
  static constexpr std::uint32_t kMaskCharset = 0x80000;
  static constexpr std::uint32_t kMaskPos = 0x100000;
  static constexpr std::uint32_t kMaskSpacing = 0x400000;
  static constexpr std::uint32_t kMaskAll = 0x7F00FF;

  // Archives above this version carry Char.Alpha.
  static constexpr std::int32_t kAlphaVersion = 1004;

  CharFormatSet();
  CharFormatSet(const CharFormatSet&) = delete;
  CharFormatSet& operator=(const CharFormatSet&) = delete;

  // The run's stored form: its count, the cells Font, Language, Size,
  // Color, Style, Pos, Spacing, the hyperlink value, then Char.Alpha (only in
  // archives above version 1004).
  mv::Status Serialize(mv::ObjectStream& ar) override;

  // Font references through the document's font table (the shared empty
  // entry for a number the table does not have).
  const MV_FONTREF& GetFontRef(const CIndexDecoder& decoder) const;
  const MV_FONTREF& GetInstalledFontRef(const CIndexDecoder& decoder) const;

  // Font, Language, Size, Color, Style, Pos, the count, Spacing, the
  // hyperlink and Alpha; link cells with their formulas.
  void CopyFrom(const CharFormatSet& other);

  // Plain access, without undo or notices.
  std::int32_t GetCount() const { return count.GetLong(); }
  void SetCount(std::int32_t value) { count.SetLong(value); }
  std::int32_t GetFont() const { return font.GetLong(); }
  std::int16_t GetSize() const { return size.GetShort(); }
  std::uint8_t GetStyle() const { return style.GetByte(); }
  std::uint8_t GetPos() const { return pos.GetByte(); }
  std::uint8_t GetLanguage() const { return language.GetByte(); }
  double GetSpacing() const { return spacing.GetDouble(); }
  std::int32_t GetHyperlink() const { return hyperlink.GetInt(); }
  std::uint8_t GetAlpha() const { return alpha.GetByte(); }
  MV_COLOR GetColor() const { return color.GetColor(); }
  void SetFont(std::int32_t value) { font.SetLong(value); }
  void SetSize(std::int16_t value) { size.SetShort(value); }
  void SetStyle(std::uint8_t value) { style.SetByte(value); }
  void SetPos(std::uint8_t value) { pos.SetByte(value); }
  void SetLanguage(std::uint8_t value) { language.SetByte(value); }
  // Stored converted to float by the spacing cell.
  void SetSpacing(double value) { spacing.SetDouble(value); }
  void SetHyperlink(std::int32_t value) { hyperlink.SetInt(value); }
  void SetAlpha(std::uint8_t value) { alpha.SetByte(value); }
  void SetColor(const MV_COLOR& value) { color.SetColor(value); }

  // Takes the ten cells out of the graph of `text`'s owner (recorded with
  // `undo`), before the run leaves a text.
  void DetachFromGraph(CMVSIOwner& text, CMVUndoManager* undo);
  bool OwnsCell(const CMVProperty* cell) const;
  // Clears the bits of `mask` whose attribute differs between the two sets.
  // Alpha and the hyperlink are not compared.
  void ClearDifferingMask(const CharFormatSet& other, std::uint32_t& mask) const;
  // Binds the unlocked cells to a named style, or with no name drops the
  // styled formulas (the values stay). Alpha follows the colour's lock.
  void ApplyStyleFormulas(const std::optional<std::u16string>& styleName, CMVSIOwner& owner, CMVUndoManager* undo);

  CMVRefLongProp count;     // 89 Char.Count: characters covered
  CMVByteProp style;        // 88 Char.Style
  CMVByteProp language;     // 91 Char.Language: character-set code
  CMVShortProp size;        // 86 Char.Size: points
  CMVLongProp font;         // 85 Char.Font: number in the document's font table
  CMVColorProp color;       // 87 Char.Color
  CMVByteProp pos;          // 90 Char.Pos: 0 normal, 1 superscript, 2 subscript
  CMVFloatProp spacing;     // 92 Char.Spacing: extra advance per character
  CMVRefIntProp hyperlink;  // 93 Char.Hyperlink: hyperlink id, 0 none
  CMVByteProp alpha;        // 165 Char.Alpha: transparency in percent
};
