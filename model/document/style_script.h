// The script object model's view of a named style (its STYLE class): the
// name, the attribute-group flags, and the line, ends, fill and shadow cells.
// Writes of cells go through the document's set operations inside an edit
// transaction, recorded for undo, so that shapes following the style
// recalculate.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/mv_color.h"

class CMVDocument;
class CMVStyle;

class CMVStyleScript {
 public:
  CMVStyleScript(CMVDocument& document, CMVStyle& style) : m_document(document), m_style(style) {}

  std::u16string GetName() const;
  // HASPENATTR ... HASTXTBLOCKATTR for the group flag `group`: 0 or 1.
  std::int16_t GetHasAttribute(std::uint8_t group) const;
  // Writing 1 sets the flag, any other value clears it; immediate, no undo.
  void SetHasAttribute(std::uint8_t group, std::int16_t value);

  std::int32_t GetPenPattern() const { return ReadLong(210); }
  std::int32_t GetPenWeight() const { return ReadLong(211); }
  std::int32_t GetLineBegin() const { return ReadLong(213); }
  std::int32_t GetLineEnd() const { return ReadLong(214); }
  std::int32_t GetEndsSize() const { return ReadLong(215); }
  std::int32_t GetFillPattern() const { return ReadLong(216); }
  std::int32_t GetShadowPattern() const { return ReadLong(219); }
  MV_COLOR GetPenColor() const { return ReadColor(212); }
  MV_COLOR GetFillPatColor() const { return ReadColor(217); }
  MV_COLOR GetFillColor() const { return ReadColor(218); }
  MV_COLOR GetShadowPatColor() const { return ReadColor(220); }
  MV_COLOR GetShadowColor() const { return ReadColor(221); }

  // False when the style lacks the cell's group or the value is unchanged.
  bool SetPenPattern(std::int32_t v) { return WriteLong(210, v); }
  bool SetPenWeight(std::int32_t v) { return WriteLong(211, v); }
  bool SetLineBegin(std::int32_t v) { return WriteLong(213, v); }
  bool SetLineEnd(std::int32_t v) { return WriteLong(214, v); }
  bool SetEndsSize(std::int32_t v) { return WriteLong(215, v); }
  bool SetFillPattern(std::int32_t v) { return WriteLong(216, v); }
  bool SetShadowPattern(std::int32_t v) { return WriteLong(219, v); }
  // Only the low byte of each component counts.
  bool SetPenColor(std::int32_t r, std::int32_t g, std::int32_t b) { return WriteColor(212, r, g, b); }
  bool SetFillPatColor(std::int32_t r, std::int32_t g, std::int32_t b) { return WriteColor(217, r, g, b); }
  bool SetFillColor(std::int32_t r, std::int32_t g, std::int32_t b) { return WriteColor(218, r, g, b); }
  bool SetShadowPatColor(std::int32_t r, std::int32_t g, std::int32_t b) { return WriteColor(220, r, g, b); }
  bool SetShadowColor(std::int32_t r, std::int32_t g, std::int32_t b) { return WriteColor(221, r, g, b); }

 private:
  std::int32_t ReadLong(int number) const;
  MV_COLOR ReadColor(int number) const;
  bool WriteLong(int number, std::int32_t value);
  bool WriteColor(int number, std::int32_t r, std::int32_t g, std::int32_t b);

  CMVDocument& m_document;
  CMVStyle& m_style;
};

namespace mv {

// Font renumbering for styles that come from another document.
struct FontRemap {
  std::uint32_t flags = 0;                                // bit 0: fonts are remapped
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;  // (old, new)
};
// Writes the new font number into the font cell (222) of every style with a
// character group whose number the map lists (the cell's own setter: no
// undo, no notices).
void RemapStyleFonts(CMVDocument& document, const FontRemap& map);

// Index of `key` in `keys`, searched from the back; -1 when absent.
int FindKeyFromBack(const std::vector<std::int32_t>& keys, std::int32_t key);

}  // namespace mv
