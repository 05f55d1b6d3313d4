// The text's cells: lookup by property number (its own cells under their
// text-block numbers, the rest through the owning shape), change notices
// that travel to the shape, cache invalidation, and the walks over every
// cell (notices, graph detachment, recompilation).
#include <algorithm>

#include "core/dependency_graph.h"
#include "core/property_numbers.h"
#include "core/util/cached_cast.h"
#include "model/shapes/paint.h"
#include "model/text/text_document.h"
#include "model/text/text_object.h"

namespace {

CMVProperty* RunCell(CharFormatSet& run, int number) {
  switch (number) {
    case 85: return &run.font;
    case 86: return &run.size;
    case 87: return &run.color;
    case 88: return &run.style;
    case 89: return &run.count;
    case 90: return &run.pos;
    case 91: return &run.language;
    case 92: return &run.spacing;
    case 93: return &run.hyperlink;
    case 165: return &run.alpha;
    default: return nullptr;
  }
}

CMVProperty* ParagraphCell(CMVParaProps& p, int number) {
  switch (number) {
    case 94: return &p.firstIndent;
    case 95: return &p.leftIndent;
    case 96: return &p.rightIndent;
    case 97: return &p.horizontalAlign;
    case 98: return &p.charCount;
    case 99: return &p.spaceBefore;
    case 100: return &p.spaceAfter;
    case 101: return &p.lineSpacing;
    case mv::kParaBullet: return &p.bullet;
    case mv::kParaBulletChar: return &p.bulletChar;
    case mv::kParaBulletFont: return &p.bulletFont;
    case mv::kParaBulletSize: return &p.bulletSize;
    case mv::kParaBulletColor: return &p.bulletColor;
    default: return nullptr;
  }
}

bool IsRunNumber(int number) { return (number >= 85 && number <= 93) || number == 165; }
bool IsParagraphNumber(int number) {
  return (number >= 94 && number <= 101) || (number >= mv::kParaBullet && number <= mv::kParaBulletColor);
}
bool IsTabNumber(int number) { return number == 40 || number == 41; }

// Cells that hold no formula: counts, the hyperlink, the background alpha.
bool HoldsNoFormula(int number) { return number == 89 || number == 93 || number == 98 || number == 164; }

}  // namespace

// ---------------------------------------------------------------------------
// Owner

CMVPaint* CMVText::GetOwningPaint() const { return m_owner ? m_owner->AsPaint() : nullptr; }

CMVSIOwner* CMVText::Shape() const {
  CMVPaint* paint = GetOwningPaint();
  return paint ? paint->AsSIOwner() : nullptr;
}

mv::ITextDocument* CMVText::GetTextDocument() { return mv::CachedCast<mv::ITextDocument>(GetDocument()); }

CMVSIOwner* CMVText::GetContainer() {
  CMVSIOwner* shape = Shape();
  return shape ? shape->GetContainer() : CMVPlaceObject::GetContainer();
}

bool CMVText::GetObjectId(std::int32_t& id) const {
  CMVSIOwner* shape = Shape();
  return shape ? shape->GetObjectId(id) : CMVPlaceObject::GetObjectId(id);
}

// ---------------------------------------------------------------------------
// Lookup

CMVProperty* CMVText::SingleCell(int number, bool* forwarded) {
  CMVPlacement& p = m_placement;
  switch (number) {
    case 6:
    case 133: return &p.flipX;
    case 7:
    case 134: return &p.flipY;
    case 22: return p.ends ? &p.ends->beginX : nullptr;
    case 23: return p.ends ? &p.ends->beginY : nullptr;
    case 24: return p.ends ? &p.ends->endX : nullptr;
    case 25: return p.ends ? &p.ends->endY : nullptr;
    case 26: return &p.width;
    case 27: return &p.height;
    case 28: return &p.angle;
    case 29: return &p.locPinX;
    case 30: return &p.locPinY;
    case 31: return &p.pinX;
    case 32: return &p.pinY;
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 164:
      // Asked for by number, a cell is made (a formula reading it links it);
      // asked only whether the number is the text's own, none is.
      return forwarded != nullptr ? nullptr : EditTextBlock().Cell(number);
    case kTheText: return &m_text;
    case 135: return &m_events.move;
    // As the text block's cells: made when asked for, not when asked only
    // whether they are the text's own.
    case 136: return forwarded != nullptr ? nullptr : &EventResizeCell();
    case 137: return forwarded != nullptr ? nullptr : &EventDblClickCell();
    case kCharPropEvent: return &m_charPropEvent;
    case 129:
    case 130:
    case 131:
    case 132:
      // Asked only whether the number is the text's own, no glue is made.
      return forwarded != nullptr ? nullptr : CMVPlaceObject::GetSingleCell(number);
    case 138:
    case 139:
    case 140:
    case 141: return nullptr;
    default: break;
  }
  // Document and page settings are answered as for every placed object.
  const bool documentSetting = (number >= 114 && number <= 125) || (number >= 149 && number <= 156) || number == 158;
  CMVSIOwner* shape = Shape();
  if (documentSetting || shape == nullptr) return CMVPlaceObject::GetSingleCell(number);
  if (forwarded != nullptr) {
    *forwarded = true;
    return nullptr;
  }
  return shape->GetCell(number, 0, 0);
}

CMVProperty* CMVText::GetSingleCell(int number) { return SingleCell(number, nullptr); }

CMVProperty* CMVText::GetRowCell(int number, int row) {
  if (IsTabNumber(number)) {
    if (row < 0 || row >= GetTabStopCount()) return nullptr;
    CMVTabStop& tab = m_textBlock->GetTabStop(row);  // a tab stop is there: the group is made
    return number == 40 ? static_cast<CMVProperty*>(&tab.alignment) : &tab.position;
  }
  if (IsRunNumber(number)) {
    CharFormatSet* run = GetCharacter(row);
    return run ? RunCell(*run, number) : nullptr;
  }
  if (IsParagraphNumber(number)) {
    CMVParaProps* paragraph = GetParagraph(row);
    return paragraph ? ParagraphCell(*paragraph, number) : nullptr;
  }
  CMVSIOwner* shape = Shape();
  return shape ? shape->GetCell(number, row, 0) : nullptr;
}

CMVProperty* CMVText::GetSectionCell(int number, int section) {
  CMVSIOwner* shape = Shape();
  return shape ? shape->GetCell(number, 0, section) : nullptr;
}

CMVProperty* CMVText::GetGeometryCell(int number, int section, int row) {
  CMVSIOwner* shape = Shape();
  return shape ? shape->GetCell(number, row, section) : nullptr;
}

bool CMVText::AnswersWithOthersCells(int number) {
  if (Shape() == nullptr || number <= 0 || number >= mv::kNumberLimit) return false;
  switch (mv::GetPropertyInfo(number).index) {
    case mv::CellIndex::kRow: return !IsTabNumber(number) && !IsRunNumber(number) && !IsParagraphNumber(number);
    case mv::CellIndex::kSection:
    case mv::CellIndex::kSectionRow: return true;
    case mv::CellIndex::kNone: break;
  }
  bool forwarded = false;
  (void)SingleCell(number, &forwarded);
  return forwarded;
}

void CMVText::AddNumbersAnsweredByOthers(mv::NumberSet& numbers) {
  if (Shape() == nullptr) return;
  // With a shape the answer depends on the number alone (and asking makes
  // no cell): it is worked out once.
  static const mv::NumberSet others = [this] {
    mv::NumberSet set;
    for (int number = 1; number < mv::kNumberLimit; ++number)
      if (AnswersWithOthersCells(number)) set.set(static_cast<std::size_t>(number));
    return set;
  }();
  numbers |= others;
}

const CMVProperty* CMVText::UnmadeCell(int number) {
  if ((number >= 33 && number <= 39) || number == 164)
    return m_textBlock ? nullptr : const_cast<CMVTextBlockProps&>(CMVTextBlockProps::Defaults()).Cell(number);
  if (number == 136 || number == 137) {
    if (m_events.rare) return nullptr;
    return number == 136 ? &kNoRareEvents.resize : &kNoRareEvents.dblClick;
  }
  // The shape's answer first: it is null for nearly every number, and
  // cheaper than asking whether the number is the shape's.
  CMVSIOwner* shape = Shape();
  const CMVProperty* unmade = shape != nullptr ? shape->UnmadeCell(number) : nullptr;
  return unmade != nullptr && AnswersWithOthersCells(number) ? unmade : nullptr;
}

void CMVText::AddUnmadeNumbers(mv::NumberSet& numbers) {
  // Worked out once: listing a text's formula cells at open asks.
  static const mv::NumberSet block = [] {
    mv::NumberSet set;
    for (int number = 33; number <= 39; ++number) set.set(static_cast<std::size_t>(number));
    set.set(164);
    return set;
  }();
  if (!m_textBlock) numbers |= block;
  if (!m_events.rare) {
    numbers.set(136);
    numbers.set(137);
  }
  CMVSIOwner* shape = Shape();
  if (shape == nullptr) return;
  // The shape's unmade cells of numbers the text answers with the shape's.
  mv::NumberSet shapes, others;
  shape->AddUnmadeNumbers(shapes);
  AddNumbersAnsweredByOthers(others);
  numbers |= shapes & others & ~block;
}

// The shape's rows and sections count as the text's: its formulas reach
// them through GetRowCell and GetGeometryCell, and unbinding a formula for
// storing finds the row of a referenced cell by these counts. The shape's
// own counts are not public: its rows are counted by asking for its cells.
namespace {

constexpr int kGeometryX = 14;  // every geometry row has an X cell

template <typename Present>
int CountWhile(Present present) {
  int n = 0;
  while (present(n)) ++n;
  return n;
}

}  // namespace

int CMVText::GetRowCount(int number) const {
  if (IsTabNumber(number)) return GetTabStopCount();
  if (IsRunNumber(number)) return GetCharacterCount();
  if (IsParagraphNumber(number)) return GetParagraphCount();
  CMVSIOwner* shape = Shape();
  if (shape == nullptr || number <= 0 || number >= mv::kNumberLimit ||
      mv::GetPropertyInfo(number).index != mv::CellIndex::kRow) {
    return 0;
  }
  return CountWhile([&](int row) { return shape->GetCell(number, row, 0) != nullptr; });
}

int CMVText::GetGeometrySectionCount() const {
  CMVSIOwner* shape = Shape();
  return shape ? CountWhile([&](int s) { return shape->GetCell(kGeometryX, 0, s) != nullptr; }) : 0;
}

int CMVText::GetGeometryRowCount(int section) const {
  CMVSIOwner* shape = Shape();
  return shape ? CountWhile([&](int row) { return shape->GetCell(kGeometryX, row, section) != nullptr; }) : 0;
}

// ---------------------------------------------------------------------------
// Change protocol

void CMVText::Announce(CMVProperty* cell) {
  if (CMVSIOwner* shape = Shape()) {
    shape->BeforeChange(cell);
  } else {
    CMVSIOwner::BeforeChange(cell);
  }
}

void CMVText::BeforeChange(CMVProperty* cell) {
  Announce(cell);
  // The graph tells the shape, which does not know the text's cells: the
  // text brings its own state up to date here.
  (void)OnCellChanged(cell);
}

void CMVText::AfterChange(CMVProperty* cell) {
  if (CMVSIOwner* shape = Shape()) {
    shape->AfterChange(cell);
  } else {
    CMVSIOwner::AfterChange(cell);
  }
}

bool CMVText::OnCellChanged(CMVProperty* cell) {
  if (cell == nullptr) return false;
  if (cell == &m_text) {
    m_textFlags |= kStringChanged | kLayoutRefresh;
    InvalidateWidths();
    return true;
  }
  if (cell == &m_placement.width) {
    m_textFlags |= kLayoutRefresh;
    return CMVPlaceObject::OnCellChanged(cell);
  }
  if (cell == &m_placement.height) {
    ParagraphsChanged();
    return CMVPlaceObject::OnCellChanged(cell);
  }
  for (const auto& run : m_runs) {
    if (run->OwnsCell(cell)) {
      RunsChanged();
      Announce(&m_charPropEvent);
      return true;
    }
  }
  bool paragraphCell = std::any_of(m_paragraphs.begin(), m_paragraphs.end(),
                                   [cell](const auto& p) { return p->ContainsCell(cell); });
  paragraphCell = paragraphCell || (m_textBlock && m_textBlock->OwnsCell(cell));
  if (paragraphCell) {
    ParagraphsChanged();
    Announce(&m_charPropEvent);
    return true;
  }
  return CMVPlaceObject::OnCellChanged(cell);
}

template <typename Visit>
void CMVText::ForEachCell(bool placement, Visit visit) {
  CMVPlacement& p = m_placement;
  if (placement) {
    if (CMVConnectCells* c = GetConnectCellsIfAny()) {
      visit(&c->objBegin, 138);
      visit(&c->objEnd, 139);
      visit(&c->typeBegin, 140);
      visit(&c->typeEnd, 141);
    }
    if (p.ends) {
      visit(&p.ends->beginX, 22);
      visit(&p.ends->beginY, 23);
      visit(&p.ends->endX, 24);
      visit(&p.ends->endY, 25);
    }
    visit(&p.width, 26);
    visit(&p.height, 27);
    visit(&p.angle, 28);
    visit(&p.pinX, 31);
    visit(&p.pinY, 32);
    visit(&p.locPinX, 29);
    visit(&p.locPinY, 30);
    visit(&p.flipX, 133);
    visit(&p.flipY, 134);
  }
  visit(&m_events.move, 135);
  // Cells not made yet have no formula.
  if (m_events.rare) {
    visit(&m_events.rare->resize, 136);
    visit(&m_events.rare->dblClick, 137);
  }
  visit(&m_charPropEvent, kCharPropEvent);
  visit(&m_text, kTheText);
  for (auto& run : m_runs) {
    for (int number : {88, 86, 85, 91, 87, 90, 92, 165, 89, 93}) visit(RunCell(*run, number), number);
  }
  for (auto& paragraph : m_paragraphs) {
    for (int number : {95, 96, 94, 99, 100, 101, 97, 98, mv::kParaBullet, mv::kParaBulletChar, mv::kParaBulletFont,
                       mv::kParaBulletSize, mv::kParaBulletColor}) {
      visit(ParagraphCell(*paragraph, number), number);
    }
  }
  // Text-block cells not made yet hold their defaults: no notice, graph
  // entry or formula to visit.
  if (!m_textBlock) return;
  CMVTextBlockProps& b = *m_textBlock;
  visit(&b.verticalAlign, 33);
  visit(&b.topMargin, 34);
  visit(&b.bottomMargin, 35);
  visit(&b.leftMargin, 36);
  visit(&b.rightMargin, 37);
  visit(&b.background, 38);
  visit(&b.defaultTabStop, 39);
  visit(&b.backgroundAlpha, 164);
  for (std::int32_t i = 0; i < GetTabStopCount(); ++i) {
    visit(&b.GetTabStop(i).alignment, 40);
    visit(&b.GetTabStop(i).position, 41);
  }
}

void CMVText::NotifyAllChanged() {
  ForEachCell(true, [this](CMVProperty* cell, int number) {
    const bool skipped = number == 89 || number == 98 || number == 164 || (number >= 135 && number <= 137) ||
                         number == kCharPropEvent;
    if (!skipped) AfterChange(cell);
  });
}

void CMVText::DetachAllProperties() {
  CMVSIOwner& owner = Shape() ? *Shape() : *this;
  ForEachCell(true, [&owner](CMVProperty* cell, int) { owner.RemovePropertyFromGraph(cell, nullptr); });
}

// The text compiles its formulas itself (it answers the shape's cells as
// well as its own), so it recompiles them too.
void CMVText::RecompileTextFormulas() {
  ForEachCell(false, [this](CMVProperty* cell, int number) {
    if (!HoldsNoFormula(number)) RecompileFormula(nullptr, cell, number);
  });
}

// ---------------------------------------------------------------------------
// Setters under text-block numbers

namespace {
int TextNumber(int number) { return number > 0 && number < 167 ? mv::TextNumberToOwnerNumber(number) : number; }
}  // namespace

bool CMVText::SetDouble(CMVProperty* cell, int number, double value, CMVUndoManager* undo, int type) {
  return CMVPlaceObject::SetDouble(cell, TextNumber(number), value, undo, type);
}
bool CMVText::SetFloat(CMVProperty* cell, int number, float value, CMVUndoManager* undo, int type) {
  return CMVPlaceObject::SetFloat(cell, TextNumber(number), value, undo, type);
}
bool CMVText::SetBool(CMVProperty* cell, int number, bool value, CMVUndoManager* undo, int type) {
  return CMVPlaceObject::SetBool(cell, TextNumber(number), value, undo, type);
}
bool CMVText::SetByte(CMVProperty* cell, int number, std::uint8_t value, CMVUndoManager* undo, int type) {
  return CMVPlaceObject::SetByte(cell, TextNumber(number), value, undo, type);
}
bool CMVText::SetShort(CMVProperty* cell, int number, std::int16_t value, CMVUndoManager* undo, int type) {
  return CMVPlaceObject::SetShort(cell, TextNumber(number), value, undo, type);
}
bool CMVText::SetInt(CMVProperty* cell, int number, std::int32_t value, CMVUndoManager* undo, int type) {
  return CMVPlaceObject::SetInt(cell, TextNumber(number), value, undo, type);
}
bool CMVText::SetLong(CMVProperty* cell, int number, std::int32_t value, CMVUndoManager* undo, int type) {
  return CMVPlaceObject::SetLong(cell, TextNumber(number), value, undo, type);
}
bool CMVText::SetString(CMVProperty* cell, int number, std::u16string_view value, CMVUndoManager* undo, int type) {
  return CMVPlaceObject::SetString(cell, TextNumber(number), value, undo, type);
}
bool CMVText::SetText(CMVProperty* cell, int number, std::u16string_view value, CMVUndoManager* undo, int type) {
  return CMVPlaceObject::SetText(cell, TextNumber(number), value, undo, type);
}
bool CMVText::SetColor(CMVProperty* cell, int number, const MV_COLOR& value, CMVUndoManager* undo, int type) {
  return CMVPlaceObject::SetColor(cell, TextNumber(number), value, undo, type);
}
bool CMVText::RemoveFormula(CMVProperty* cell, int number, int ignored, CMVUndoManager* undo) {
  return CMVPlaceObject::RemoveFormula(cell, TextNumber(number), ignored, undo);
}

// Under the placement numbers (8, 9) "Width" would name the shape's cell once
// the formula is unbound, and binding it again would read the shape's width.
void CMVText::SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo) {
  const int own = TextNumber(number);
  if (own != 29 && own != 30) {
    CMVPlaceObject::SetDefaultFormula(cell, number, afterEdit, undo);
    return;
  }
  CMVProperty* size = own == 29 ? static_cast<CMVProperty*>(&m_placement.width) : &m_placement.height;
  const int sizeNumber = own == 29 ? 26 : 27;
  if (afterEdit) {
    UpdateProportionalFormula(cell, number, size, sizeNumber, undo);
  } else {
    SetProportionalFormula(cell, number, size, sizeNumber, 0.5, undo);
  }
}
