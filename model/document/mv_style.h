// CMVStyle: a named style. It gathers one of each look group (line, line
// ends, fill, shadow, character, paragraph, text block) under a name, with a
// mask of the groups it defines. Objects follow a style through styled
// formulas ("_STYLED_LINECOLOR(\"Name\")"), which read the style's cells by
// the style property numbers 210-248.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/property_cells.h"
#include "core/text_attribute_groups.h"
#include "core/usage_indicator.h"
#include "model/shapes/style_groups.h"
#include "platform/base/lifetime.h"

class CMVDocument;

class CMVStyle : public CMVUsageIndicator, public CMVLifetime {
 public:
  // Include flags: which attribute groups the style defines.
  static constexpr std::uint8_t kLine = 0x01;
  static constexpr std::uint8_t kLineEnds = 0x02;
  static constexpr std::uint8_t kFill = 0x04;
  static constexpr std::uint8_t kShadow = 0x08;
  static constexpr std::uint8_t kCharacter = 0x10;
  static constexpr std::uint8_t kParagraph = 0x20;
  static constexpr std::uint8_t kTextBlock = 0x40;
  static constexpr std::uint8_t kAll = 0x7F;
  // What a new style's include byte holds: every group.
  static constexpr std::uint8_t kNewIncludes = 0xFF;

  // The character cells a style keeps for its text (the character format of
  // a text run, without the run's own count and hyperlink).
  struct CharacterCells {
    CMVIntProp font;        // 222 font number in the document's font table
    CMVShortProp size;      // 223
    CMVColorProp color;     // 224
    CMVByteProp style;      // 225 bold 1, italic 2, underline 4, ...
    CMVByteProp position;   // 226 normal 0, superscript 1, subscript 2
    CMVByteProp language;   // 227
    CMVShortProp spacing;   // 228
    CMVByteProp alpha;      // 248
    void CopyFrom(const CharacterCells& other);
  };

  CMVStyle(std::u16string name, CMVDocument* document);
  explicit CMVStyle(CMVDocument* document) : CMVStyle(std::u16string(), document) {}
  // Builds the groups, then copies everything, name and document included.
  CMVStyle(const CMVStyle& other);
  CMVStyle& operator=(const CMVStyle&) = delete;
  virtual ~CMVStyle();

  // Name, include byte, every group (values and formulas) and the document.
  void CopyFrom(const CMVStyle& other);

  const std::u16string& GetName() const { return m_name; }
  void SetName(std::u16string name) { m_name = std::move(name); }
  std::uint8_t GetIncludes() const { return m_includes; }
  void SetIncludes(std::uint8_t includes) { m_includes = includes; }
  // The document the style belongs to (not owned); null for a loose style.
  CMVDocument* GetDocument() const { return m_document; }
  void SetDocument(CMVDocument* document) { m_document = document; }

  // The cell of a style property number (210-248), or null when the number
  // names no style cell or the style does not define that group.
  CMVLinkProperty* GetCell(int number);
  const CMVLinkProperty* GetCell(int number) const { return const_cast<CMVStyle*>(this)->GetCell(number); }
  // The cells of the given groups that formulas follow by name: three for
  // each of line, ends, fill and shadow, seven for character, paragraph and
  // text block (the alpha cells are not included).
  std::vector<CMVProperty*> CellsOfGroups(std::uint8_t groups);
  // The group flag a style number belongs to (0 for 246, 247 and others).
  static std::uint8_t GroupOf(int number);

  CMVPropPen line;            // 210 pattern, 211 weight, 212 colour, 243 alpha
  CMVLongProp lineBegin;      // 213
  CMVLongProp lineEnd;        // 214
  CMVLongProp lineEndsSize;   // 215
  CMVPropBrush fill;          // 216 pattern, 217 pattern colour, 218 colour, 244/245 alpha
  CMVPropBrush shadow;        // 219 pattern, 220 pattern colour, 221 colour
  CharacterCells character;   // 222-228, 248
  CMVParaProps paragraph;     // 229-235
  CMVTextBlockProps textBlock;  // 236-242

 private:
  // The cell of a number whatever the include byte says.
  CMVLinkProperty* CellOf(int number);

  std::u16string m_name;
  std::uint8_t m_includes = kNewIncludes;
  CMVDocument* m_document;  // not owned
};
