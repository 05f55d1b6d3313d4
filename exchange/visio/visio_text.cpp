// What the character, paragraph, text-block, line and fill sections of a
// shape take from the style sheets the shape names: cells the file marks as
// inherited, fill cells whose pattern left the style's, rows made after the
// shape started; and the character runs and paragraphs the file deletes.
#include <algorithm>
#include <span>
#include <vector>

#include "core/mv_property.h"
#include "core/si_owner.h"
#include "exchange/visio/visio_serializer.h"
#include "exchange/visio/visio_style_table.h"
#include "model/document/mv_style.h"
#include "model/text/text_object.h"

namespace {

const mv::visio::StyleSectionEntry* StyleEntryOf(int shapeNumber) {
  const auto& table = mv::visio::StyleSectionTable();
  const auto it = std::find_if(table.begin(), table.end(),
                               [shapeNumber](const auto& entry) { return entry.shapeNumber == shapeNumber; });
  return it == table.end() ? nullptr : &*it;
}

// The fill and shadow cells a fill style passes on, with the style cell
// each is compared with; the transparencies have style functions of their
// own outside the style table.
struct FillCell {
  const char* element;
  int shapeNumber;
  int styleNumber;
  const char16_t* function;
};
constexpr FillCell kFillBlock[] = {{"FillPattern", 49, 216, u"_STYLED_FILLPATTERN"},
                                   {"FillForegnd", 50, 217, u"_STYLED_FILLPATCOLOR"},
                                   {"FillBkgnd", 51, 218, u"_STYLED_FILLCOLOR"},
                                   {"FillForegndTrans", 160, 244, u"_STYLED_FILLPATALPHA"},
                                   {"FillBkgndTrans", 161, 245, u"_STYLED_FILLALPHA"}};
constexpr FillCell kShadowBlock[] = {{"ShdwPattern", 52, 219, u"_STYLED_SHADOWPATTERN"},
                                     {"ShdwForegnd", 53, 220, u"_STYLED_SHADOWPATCOLOR"},
                                     {"ShdwBkgnd", 54, 221, u"_STYLED_SHADOWCOLOR"},
                                     {"ShdwForegndTrans", 162, 246, u"_STYLED_SHADOWPATALPHA"},
                                     {"ShdwBkgndTrans", 163, 247, u"_STYLED_SHADOWALPHA"}};

// Colours compare their codes, transparencies their bytes, patterns their
// numbers.
bool SameValue(int shapeNumber, const CMVProperty& a, const CMVProperty& b) {
  switch (shapeNumber) {
    case 50: case 51: case 53: case 54: return a.GetColor().GetCode() == b.GetColor().GetCode();
    case 160: case 161: case 162: case 163: return a.GetByte() == b.GetByte();
    default: return a.GetInt() == b.GetInt();
  }
}

}  // namespace

void CVisioXmlSerializer::FollowInheritedCells(CMVSIOwner& owner,
                                               std::initializer_list<std::pair<const char*, int>> cells, int row) {
  if (GetStyle() || !NamesStyleSheet()) return;
  const VisioShapeRecord& record = m_records.back();
  for (const auto& [element, number] : cells) {
    const mv::visio::StyleSectionEntry* entry = StyleEntryOf(number);
    if (!entry) continue;
    const int id = entry->parent == mv::visio::StyleParent::kLine   ? record.lineStyle
                   : entry->parent == mv::visio::StyleParent::kFill ? record.fillStyle
                                                                    : record.textStyle;
    if (id < 0) continue;
    const std::u16string* formula = Attribute(element, "F");
    if (!formula || *formula != u"Inh") continue;
    // Text cells take the style's value (see ApplyShapeStyles); line cells
    // keep following it.
    ApplyStyledFormula(owner, number, entry->function, id, entry->parent != mv::visio::StyleParent::kText, row);
  }
}

void CVisioXmlSerializer::ApplyFillConditions(CMVSIOwner& owner, bool waiting) {
  if (m_records.empty() || GetStyle() || m_records.back().fillStyle < 0) return;
  const int id = m_records.back().fillStyle;
  if (waiting) m_records.back().fillWaits = false;
  // A cell with a waiting formula: one of the style's the section has no
  // value for. It is as if the formula had been set when the shape started.
  const auto waits = [&](const FillCell& fill) {
    return waiting && StyleEntryOf(fill.shapeNumber) && CellText(fill.element) == nullptr;
  };
  const auto record = m_styles.find(id);
  CMVStyle* style = record == m_styles.end() ? nullptr : record->second.style;
  // The style's cells whatever its section flags say: the comparison is
  // with what the style holds.
  const std::uint8_t includes = style ? style->GetIncludes() : 0;
  if (style) style->SetIncludes(0xFF);
  for (const auto& block : {std::span<const FillCell>(kFillBlock), std::span<const FillCell>(kShadowBlock)}) {
    CMVProperty* pattern = owner.GetCell(block.front().shapeNumber, 0, 0);
    if (!pattern) {
      for (const FillCell& fill : block)
        if (waits(fill)) ApplyStyledFormula(owner, fill.shapeNumber, fill.function, id, true);
      continue;
    }
    // A pattern that takes its waiting formula here and keeps following has
    // it already: set again, it would only be evaluated again.
    const bool patternSet = waits(block.front());
    if (patternSet) ApplyStyledFormula(owner, block.front().shapeNumber, block.front().function, id, true);
    if (pattern->HasFormula()) pattern->Evaluate();
    const CMVProperty* stylePattern = style ? style->GetCell(block.front().styleNumber) : nullptr;
    const bool samePattern = stylePattern && stylePattern->GetInt() == pattern->GetInt();
    // A solid block's colours and transparencies become the shape's own
    // values as soon as the conditions are settled (EndFill swaps them): a
    // formula given them here would only be evaluated and removed there.
    const bool solid = pattern->GetInt() == 1;
    for (const FillCell& fill : block) {
      CMVProperty* cell = owner.GetCell(fill.shapeNumber, 0, 0);
      if (!cell) continue;
      const std::u16string* formula = Attribute(fill.element, "F");
      const bool present = CellText(fill.element) != nullptr;
      // A value of the shape's own that is not marked inherited has lost its
      // formula already.
      if (present && (!formula || *formula != u"Inh")) continue;
      const CMVProperty* styleCell = style ? style->GetCell(fill.styleNumber) : nullptr;
      const bool follows =
          samePattern && styleCell && (!present || SameValue(fill.shapeNumber, *cell, *styleCell));
      if (follows) {
        if (cell != pattern || !patternSet)
          ApplyStyledFormula(owner, fill.shapeNumber, fill.function, id, cell == pattern || !solid);
      } else if (cell != pattern && waits(fill)) {
        // The value the waiting formula gives, as below.
        ApplyStyledFormula(owner, fill.shapeNumber, fill.function, id, false);
      } else if (cell->HasFormula()) {
        cell->Evaluate();
        static_cast<void>(owner.RemoveFormula(nullptr, cell, fill.shapeNumber));
        cell->SetValid();
      }
    }
  }
  if (style) style->SetIncludes(includes);
}

void CVisioXmlSerializer::ApplyTextStyleToRow(CMVText& text, bool paragraph, int row) {
  if (m_records.empty() || GetStyle() || row <= 0) return;
  const int id = m_records.back().textStyle;
  if (id < 0) return;
  for (const mv::visio::StyleSectionEntry& entry : mv::visio::StyleSectionTable()) {
    const bool paragraphCell = entry.shapeNumber >= 94 && entry.shapeNumber <= 101;
    const bool characterCell = entry.shapeNumber >= 85 && entry.shapeNumber <= 92;
    if (paragraph ? paragraphCell : characterCell) ApplyStyledFormula(text, entry.shapeNumber, entry.function, id, false, row);
  }
}

void CVisioXmlSerializer::FlagTextRowToDrop(bool paragraph, int index) {
  CMVPaint* shape = GetShape();
  CMVText* text = shape && !m_records.empty() && !GetStyle() ? TextOf(*shape, false) : nullptr;
  if (!text || index < 0) return;
  const int count = paragraph ? text->GetParagraphCount() : text->GetCharacterCount();
  if (index >= count) return;
  std::vector<int>& rows = paragraph ? m_records.back().dropParas : m_records.back().dropChars;
  if (std::find(rows.begin(), rows.end(), index) == rows.end()) rows.push_back(index);
}

void CVisioXmlSerializer::DropFlaggedTextRows(CMVText& text, VisioShapeRecord& record) {
  if (record.dropChars.empty() && record.dropParas.empty()) return;
  std::sort(record.dropChars.rbegin(), record.dropChars.rend());
  std::sort(record.dropParas.rbegin(), record.dropParas.rend());
  for (const int row : record.dropChars)
    if (row < text.GetCharacterCount() && text.GetCharacterCount() > 1) text.RemoveCharacter(row, nullptr);
  for (const int row : record.dropParas)
    if (row < text.GetParagraphCount() && text.GetParagraphCount() > 1) text.RemoveParagraph(row, nullptr);
  // The rows left cover the whole text again.
  text.NormaliseFormatCounts(nullptr);
}
