// CMVStyle, as far as the property core needs it: a named style with its
// include flags and the cells that the style property numbers 210-248 name.
// The style's full behaviour (copying, applying, its character, paragraph and
// text-block objects) grows with the shape object model.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mv_property.h"
#include "core/usage_indicator.h"

class CMVStyle : public CMVUsageIndicator {
 public:
  // Include flags: which attribute groups the style holds.
  static constexpr std::uint8_t kLine = 0x01;
  static constexpr std::uint8_t kLineEnds = 0x02;
  static constexpr std::uint8_t kFill = 0x04;
  static constexpr std::uint8_t kShadow = 0x08;
  static constexpr std::uint8_t kCharacter = 0x10;
  static constexpr std::uint8_t kParagraph = 0x20;
  static constexpr std::uint8_t kTextBlock = 0x40;
  static constexpr std::uint8_t kAll = 0x7F;

  explicit CMVStyle(std::u16string name, std::uint8_t includes = kAll);
  ~CMVStyle();
  CMVStyle(const CMVStyle&) = delete;
  CMVStyle& operator=(const CMVStyle&) = delete;

  const std::u16string& GetName() const { return m_name; }
  void SetName(std::u16string name) { m_name = std::move(name); }
  std::uint8_t GetIncludes() const { return m_includes; }
  void SetIncludes(std::uint8_t includes) { m_includes = includes; }

  // The cell of a style property number (210-248), or null when the number
  // names no style cell or the style does not hold that group.
  CMVLinkProperty* GetCell(int number);
  // The cells of the given groups that formulas follow by name: three for
  // each of line, ends, fill and shadow, seven for character, paragraph and
  // text block (the alpha cells are not included).
  std::vector<CMVProperty*> CellsOfGroups(std::uint8_t groups);
  // The group flag a style number belongs to (0 for 246, 247 and others).
  static std::uint8_t GroupOf(int number);

 private:
  std::u16string m_name;
  std::uint8_t m_includes;
  std::array<std::unique_ptr<CMVLinkProperty>, 39> m_cells;  // numbers 210-248
};
