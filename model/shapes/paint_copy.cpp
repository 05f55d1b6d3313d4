// Making one paint object like another (member copy, settings copy) and
// reversing a one-dimensional object.
#include <string>

#include "core/mv_formula.h"
#include "core/undo_manager.h"
#include "model/shapes/paint.h"

namespace {

template <typename Rows>
void CopyRows(Rows& to, const Rows& from) {
  using Row = typename Rows::value_type::element_type;
  to.clear();
  to.reserve(from.size());
  for (const auto& row : from) to.push_back(std::make_unique<Row>(*row));
}

void CopyCells(std::initializer_list<CMVProperty*> to, std::initializer_list<const CMVProperty*> from) {
  auto source = from.begin();
  for (CMVProperty* cell : to) cell->CopyFrom(**source++);
}

void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  for (std::size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

void CMVPaint::CopyPropertiesFrom(const CMVPaint& other) {
  CopyStateFrom(other);
  // A block holding defaults only is not made for them.
  if (other.HasSettingCells() || HasSettingCells()) {
    CMVSettingCells& to = EditSettings();
    auto& from = const_cast<CMVSettingCells&>(other.Settings());
    for (int number = CMVSettingCells::kFirst; number <= CMVSettingCells::kLast; ++number)
      to.Cell(number)->CopyFrom(*from.Cell(number));
    to.hyperlink.SetInt(from.hyperlink.GetInt());
    CopyCells({&to.dblClick, &to.actionDblClick}, {&from.dblClick, &from.actionDblClick});
  }
  CopyTextOf(other);
}

void CMVPaint::CopyTextOf(const CMVPaint& other) {
  if (other.m_text != nullptr) {
    if (CMVPlaceObject* text = EnsureTextBlock()) (void)text->CopyTextBlockFrom(*other.m_text);
    return;
  }
  DeleteTextBlock(0);
}

int CMVPaint::CopyFrom(const CMVPaint& other) {
  if (&other == this) return 1;
  CMVScriptLevel::CopyFrom(other);
  CopyPlacementFrom(other);
  CopyNameAndDescription(other);
  if (other.GetOwner() != GetOwner()) m_subId = other.m_subId;
  CopyRows(m_connections, other.m_connections);
  // Copying none makes no lists.
  if (other.HasRareRows() || HasRareRows()) {
    CMVPaintRowLists& rows = EditRareRows();
    CopyRows(rows.controls, other.RareRows().controls);
    CopyRows(rows.variables, other.RareRows().variables);
    CopyRows(rows.actions, other.RareRows().actions);
    CopyRows(rows.customProps, other.RareRows().customProps);
  }
  m_layer.CopyFrom(other.m_layer);
  CMVPaint::CopyPropertiesFrom(other);
  return 1;
}

void CMVPaint::SwapEnds(CMVUndoManager* undo) {
  CMVEndPointCells* ends = GetEndPointCells();
  CMVConnectCells* glue = GetConnectCellsIfAny();
  if (!IsOneDimensional() || ends == nullptr || glue == nullptr) return;

  struct Cell {
    CMVProperty* cell;
    int number;
  };
  const Cell cells[] = {{&ends->beginX, 10},    {&ends->beginY, 11},   {&ends->endX, 12},     {&ends->endY, 13},
                        {&glue->objBegin, 129}, {&glue->objEnd, 130}, {&glue->typeBegin, 131}, {&glue->typeEnd, 132}};
  std::u16string text[8];
  for (int i = 0; i < 8; ++i) {
    if (cells[i].cell->HasFormula()) text[i] = GetCellFormulaText(*cells[i].cell);
  }
  const double beginX = ends->beginX.GetDouble(), beginY = ends->beginY.GetDouble();
  const double endX = ends->endX.GetDouble(), endY = ends->endY.GetDouble();
  const std::int32_t objBegin = glue->objBegin.GetLong(), objEnd = glue->objEnd.GetLong();
  const std::uint8_t typeBegin = glue->typeBegin.GetByte(), typeEnd = glue->typeEnd.GetByte();

  // The document's record of glued ends follows the cells.
  std::int32_t id = 0;
  if (GetObjectId(id)) {
    if (mv::IConnectionTable* table = m_owner ? m_owner->GetConnectionTable() : nullptr) {
      table->SetBeginTarget(id, objEnd);
      table->SetEndTarget(id, objBegin);
    }
  }

  ReplaceAll(text[2], u"_CONNECTENDX", u"_CONNECTBEGINX");
  ReplaceAll(text[2], u"ConnectTypeEnd", u"ConnectTypeBegin");
  ReplaceAll(text[3], u"_CONNECTENDY", u"_CONNECTBEGINY");
  ReplaceAll(text[3], u"ConnectTypeEnd", u"ConnectTypeBegin");
  ReplaceAll(text[0], u"_CONNECTBEGINX", u"_CONNECTENDX");
  ReplaceAll(text[0], u"ConnectTypeBegin", u"ConnectTypeEnd");
  ReplaceAll(text[1], u"_CONNECTBEGINY", u"_CONNECTENDY");
  ReplaceAll(text[1], u"ConnectTypeBegin", u"ConnectTypeEnd");

  if (undo) {
    for (const Cell& c : cells) undo->Add(NewFormulaCommand(c.cell, c.number));
  }
  const auto put = [this](const Cell& c, const std::u16string& formula) {
    if (formula.empty()) {
      (void)DropFormula(nullptr, c.cell, c.number);
    } else {
      (void)SetCellFormula(nullptr, c.cell, c.number, formula, true, false);
    }
  };
  // Glue first: the end formulas read the glue cells.
  put(cells[4], text[5]);
  put(cells[5], text[4]);
  put(cells[6], text[7]);
  put(cells[7], text[6]);
  glue->objBegin.SetLong(objEnd);
  glue->objEnd.SetLong(objBegin);
  glue->typeBegin.SetByte(typeEnd);
  glue->typeEnd.SetByte(typeBegin);
  put(cells[0], text[2]);
  put(cells[1], text[3]);
  put(cells[2], text[0]);
  put(cells[3], text[1]);
  ends->beginX.SetDouble(endX);
  ends->beginY.SetDouble(endY);
  ends->endX.SetDouble(beginX);
  ends->endY.SetDouble(beginY);
  for (const Cell& c : cells) {
    if (CMVFormula* formula = c.cell->GetFormula()) formula->SetFlag(CMVFormula::kValid);
  }
  for (int i : {4, 5, 6, 7, 0, 1, 2, 3}) NotifyCellSet(cells[i].cell);
}
