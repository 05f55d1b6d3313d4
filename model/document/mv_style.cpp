#include "model/document/mv_style.h"

#include "core/property_cells.h"
#include "core/property_numbers.h"

namespace {

std::unique_ptr<CMVLinkProperty> CellForTag(std::int16_t tag) {
  switch (tag) {
    case MVValue::kByte: return std::make_unique<CMVByteProp>();
    case MVValue::kShort: return std::make_unique<CMVShortProp>();
    case MVValue::kInt: return std::make_unique<CMVIntProp>();
    case MVValue::kFloat: return std::make_unique<CMVFloatProp>();
    case MVValue::kColor: return std::make_unique<CMVColorProp>();
    default: return nullptr;
  }
}

}  // namespace

CMVStyle::CMVStyle(std::u16string name, std::uint8_t includes) : m_name(std::move(name)), m_includes(includes) {
  for (int number = mv::kFirstStyleNumber; number <= mv::kLastStyleNumber; ++number) {
    if (GroupOf(number) != 0) m_cells[number - mv::kFirstStyleNumber] = CellForTag(mv::GetPropertyInfo(number).valueTag);
  }
}

CMVStyle::~CMVStyle() = default;

std::uint8_t CMVStyle::GroupOf(int number) {
  if (number >= 210 && number <= 212) return kLine;
  if (number >= 213 && number <= 215) return kLineEnds;
  if (number >= 216 && number <= 218) return kFill;
  if (number >= 219 && number <= 221) return kShadow;
  if (number >= 222 && number <= 228) return kCharacter;
  if (number >= 229 && number <= 235) return kParagraph;
  if (number >= 236 && number <= 242) return kTextBlock;
  if (number == 243) return kLine;
  if (number == 244 || number == 245) return kFill;
  if (number == 248) return kCharacter;
  return 0;
}

CMVLinkProperty* CMVStyle::GetCell(int number) {
  const std::uint8_t group = GroupOf(number);
  if (group == 0 || (m_includes & group) == 0) return nullptr;
  return m_cells[number - mv::kFirstStyleNumber].get();
}

std::vector<CMVProperty*> CMVStyle::CellsOfGroups(std::uint8_t groups) {
  std::vector<CMVProperty*> cells;
  for (int number = 210; number <= 242; ++number) {
    if ((GroupOf(number) & groups) != 0) cells.push_back(m_cells[number - mv::kFirstStyleNumber].get());
  }
  return cells;
}
