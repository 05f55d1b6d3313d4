// The row sections of a paint object: access, insertion and removal with
// undo, the formulas connection and control points get, their moves and
// drags, and the commands that put rows back.
#include "model/shapes/paint_rows.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/dependency_graph.h"
#include "core/mv_formula.h"
#include "core/mv_value.h"
#include "core/undo_manager.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_document.h"
#include "model/shapes/paint_internal.h"

namespace {

template <typename Rows, typename Row>
int InsertRow(Rows& rows, std::unique_ptr<Row> row, int index) {
  if (index >= 0 && index < static_cast<int>(rows.size())) {
    rows.insert(rows.begin() + index, std::move(row));
    return index;
  }
  rows.push_back(std::move(row));
  return static_cast<int>(rows.size()) - 1;
}

// printf-style formula text; formulas are ASCII and use the C locale's
// decimal point, which snprintf gives here (the program never changes
// LC_NUMERIC).
std::u16string FormulaText(const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return {};
  const std::size_t length = std::min(static_cast<std::size_t>(n), sizeof buffer - 1);
  return std::u16string(buffer, buffer + length);
}

// An unguarded formula that reads another cell or object.
bool FollowsAnotherCell(const CMVProperty& cell) {
  const CMVFormula* formula = cell.GetFormula();
  if (formula == nullptr || formula->HasFlag(CMVFormula::kGuarded)) return false;
  for (const MVFormulaItem& item : formula->Items()) {
    if (item.operand && item.operand->GetTag() >= MVValue::kObject) return true;
  }
  return false;
}

void MarkEvaluated(CMVProperty& cell) {
  if (CMVFormula* formula = cell.GetFormula()) formula->SetFlag(CMVFormula::kValid);
}

}  // namespace

// ---------------------------------------------------------------------------
// Row records

CMVPointRow::CMVPointRow(const CMVPointRow& other) : CMVLifetime() {
  x.CopyFrom(other.x);
  y.CopyFrom(other.y);
}

CMVControlPoint::CMVControlPoint(const CMVControlPoint& other) : CMVLifetime() {
  x.CopyFrom(other.x);
  y.CopyFrom(other.y);
  xDyn.CopyFrom(other.xDyn);
  yDyn.CopyFrom(other.yDyn);
  xBehaviour.CopyFrom(other.xBehaviour);
  yBehaviour.CopyFrom(other.yBehaviour);
  comment.CopyFrom(other.comment);
}

CMVActionRow::CMVActionRow(const CMVActionRow& other) : CMVLifetime() {
  action.CopyFrom(other.action);
  menu.CopyFrom(other.menu);
  prompt.CopyFrom(other.prompt);
  checked.CopyFrom(other.checked);
  disabled.CopyFrom(other.disabled);
}

// ---------------------------------------------------------------------------
// Access

CMVPointRow* CMVPaint::GetConnectionPointAt(int index) { return mv::RowAt(m_connections, index); }
CMVPaintRowLists& CMVPaint::EditRareRows() {
  std::unique_ptr<CMVPaintRowLists>& rows = Rare().rows;
  if (!rows) rows = std::make_unique<CMVPaintRowLists>();
  return *rows;
}

CMVControlPoint* CMVPaint::GetControlPointAt(int index) { return mv::RowAt(RareRows().controls, index); }
CMVPointRow* CMVPaint::GetVariableAt(int index) { return mv::RowAt(RareRows().variables, index); }
CMVActionRow* CMVPaint::GetActionAt(int index) { return mv::RowAt(RareRows().actions, index); }
CMVCustomProp* CMVPaint::GetCustomPropAt(int index) { return mv::RowAt(RareRows().customProps, index); }

bool CMVPaint::GetConnectionPoint(int index, MVDPoint& point) const {
  const CMVPointRow* row = mv::RowAt(m_connections, index);
  if (row == nullptr) return false;
  point = LocalToWorld({row->x.GetDouble(), row->y.GetDouble()});
  return true;
}

bool CMVPaint::GetControlPointPosition(int index, MVDPoint& point) const {
  const CMVControlPoint* row = mv::RowAt(RareRows().controls, index);
  if (row == nullptr) return false;
  point = LocalToWorld({row->x.GetDouble(), row->y.GetDouble()});
  return true;
}

bool CMVPaint::IsSectionEmpty(std::uint32_t section) {
  switch (section) {
    case kSectionControls: return RareRows().controls.empty();
    case kSectionConnections: return m_connections.empty();
    case kSectionVariables: return RareRows().variables.empty();
    case kSectionActions: return RareRows().actions.empty();
    case kSectionText: return m_text == nullptr;
    case kSectionCustomProps: return RareRows().customProps.empty();
    default: return false;
  }
}

bool CMVPaint::IsControlXBound(int index) {
  const CMVControlPoint* row = mv::RowAt(RareRows().controls, index);
  return row && FollowsAnotherCell(row->x);
}

bool CMVPaint::IsControlYBound(int index) {
  const CMVControlPoint* row = mv::RowAt(RareRows().controls, index);
  return row && FollowsAnotherCell(row->y);
}

bool CMVPaint::HasCustomPropToVerify() const {
  for (const auto& row : RareRows().customProps) {
    if (row->GetVerify()) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Insertion and removal

void CMVPaint::FlagChanged() {
  if (CMVDependencyGraph* graph = GetDependencyGraph()) (void)graph->AddPending(this);
}

void CMVPaint::Record(CMVUndoManager* undo, int type, std::int32_t value) {
  if (undo) undo->Add(std::make_unique<CMVCommand>(type, static_cast<CMVPlaceObject*>(this), value));
}

void CMVPaint::TakeCellsOutOfGraph(std::initializer_list<CMVProperty*> cells, CMVUndoManager* undo) {
  for (CMVProperty* cell : cells) RemovePropertyFromGraph(cell, undo);
}

int CMVPaint::InsertConnectionPoint(CMVUndoManager* undo, std::unique_ptr<CMVPointRow> row, int index) {
  FlagChanged();
  const int at = InsertRow(m_connections, std::move(row), index);
  Record(undo, kCmdConnectionAdded, at);
  return at;
}

int CMVPaint::InsertControlPoint(CMVUndoManager* undo, std::unique_ptr<CMVControlPoint> row, int index) {
  FlagChanged();
  const int at = InsertRow(EditRareRows().controls, std::move(row), index);
  Record(undo, kCmdControlAdded, at);
  return at;
}

int CMVPaint::InsertVariable(CMVUndoManager* undo, std::unique_ptr<CMVPointRow> row, int index) {
  FlagChanged();
  const int at = InsertRow(EditRareRows().variables, std::move(row), index);
  Record(undo, kCmdVariableAdded, at);
  return at;
}

int CMVPaint::InsertAction(CMVUndoManager* undo, std::unique_ptr<CMVActionRow> row, int index) {
  FlagChanged();
  const int at = InsertRow(EditRareRows().actions, std::move(row), index);
  Record(undo, kCmdActionAdded, at);
  return at;
}

int CMVPaint::InsertCustomProp(CMVUndoManager* undo, std::unique_ptr<CMVCustomProp> row, int index) {
  FlagChanged();
  const int at = InsertRow(EditRareRows().customProps, std::move(row), index);
  Record(undo, kCmdCustomPropAdded, at);
  return at;
}

int CMVPaint::AddVariable(CMVUndoManager* undo, int index) {
  return InsertVariable(undo, std::make_unique<CMVPointRow>(), index);
}

int CMVPaint::AddAction(CMVUndoManager* undo, int index) {
  const int at = InsertAction(undo, std::make_unique<CMVActionRow>(), index);
  (void)SetCellFormula(undo, &RareRows().actions[static_cast<std::size_t>(at)]->action, 102, FormulaText("%f", 0.0),
                       true, false);
  return at;
}

int CMVPaint::AddCustomProp(CMVUndoManager* undo, int index) {
  return InsertCustomProp(undo, std::make_unique<CMVCustomProp>(), index);
}

int CMVPaint::AddConnectionPointAt(CMVUndoManager* undo, const MVDPoint& pagePoint, int index) {
  if (mv::IPaintDocument* document = GetPaintDocument()) {
    if (!document->ShowsConnectionPoints()) document->ShowConnectionPoints();
  }
  FlagChanged();
  const MVDPoint p = WorldToLocal(pagePoint);
  auto row = std::make_unique<CMVPointRow>();
  row->x.SetDouble(p.x);
  row->y.SetDouble(p.y);
  CMVPointRow* added = row.get();
  const int at = InsertConnectionPoint(undo, std::move(row), index);
  SetDefaultFormula(&added->x, 83, true, nullptr);
  SetDefaultFormula(&added->y, 84, true, nullptr);
  return at;
}

int CMVPaint::AddControlPointAt(CMVUndoManager* undo, const MVDPoint& pagePoint, int index) {
  FlagChanged();
  const MVDPoint p = WorldToLocal(pagePoint);
  auto row = std::make_unique<CMVControlPoint>();
  row->x.SetDouble(p.x);
  row->y.SetDouble(p.y);
  CMVControlPoint* added = row.get();
  const int at = InsertControlPoint(undo, std::move(row), index);
  SetDefaultFormula(&added->x, 76, true, nullptr);
  SetDefaultFormula(&added->y, 77, true, nullptr);
  (void)SetCellFormula(undo, &added->xDyn, 78, FormulaText("Controls.X%d", at + 1), true, false);
  (void)SetCellFormula(undo, &added->yDyn, 79, FormulaText("Controls.Y%d", at + 1), true, false);
  added->xDyn.SetDouble(p.x);
  added->yDyn.SetDouble(p.y);
  return at;
}

bool CMVPaint::RemoveConnectionPoint(CMVUndoManager* undo, int index) {
  CMVPointRow* row = mv::RowAt(m_connections, index);
  if (row == nullptr) return false;
  FlagChanged();
  TakeCellsOutOfGraph({&row->x, &row->y}, undo);
  auto taken = std::move(m_connections[static_cast<std::size_t>(index)]);
  m_connections.erase(m_connections.begin() + index);
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdConnectionRemoved, static_cast<CMVPlaceObject*>(this),
                                           std::make_unique<mv::PaintRowRecord<CMVPointRow>>(std::move(taken), index)));
  }
  return true;
}

bool CMVPaint::RemoveControlPoint(CMVUndoManager* undo, int index) {
  CMVControlPoint* row = mv::RowAt(RareRows().controls, index);
  if (row == nullptr) return false;
  FlagChanged();
  TakeCellsOutOfGraph({&row->x, &row->y, &row->xDyn, &row->yDyn, &row->xBehaviour, &row->yBehaviour, &row->comment},
                      undo);
  auto& rows = EditRareRows().controls;
  auto taken = std::move(rows[static_cast<std::size_t>(index)]);
  rows.erase(rows.begin() + index);
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(
        kCmdControlRemoved, static_cast<CMVPlaceObject*>(this),
        std::make_unique<mv::PaintRowRecord<CMVControlPoint>>(std::move(taken), index)));
  }
  return true;
}

void CMVPaint::RemoveVariable(CMVUndoManager* undo, int index) {
  CMVPointRow* row = mv::RowAt(RareRows().variables, index);
  if (row == nullptr) return;
  FlagChanged();
  TakeCellsOutOfGraph({&row->x, &row->y}, undo);
  auto& rows = EditRareRows().variables;
  auto taken = std::move(rows[static_cast<std::size_t>(index)]);
  rows.erase(rows.begin() + index);
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdVariableRemoved, static_cast<CMVPlaceObject*>(this),
                                           std::make_unique<mv::PaintRowRecord<CMVPointRow>>(std::move(taken), index)));
  }
}

void CMVPaint::RemoveAction(CMVUndoManager* undo, int index) {
  if (CMVActionRow* row = mv::RowAt(RareRows().actions, index)) {
    FlagChanged();
    TakeCellsOutOfGraph({&row->action, &row->menu, &row->prompt, &row->checked, &row->disabled}, undo);
    auto& rows = EditRareRows().actions;
    auto taken = std::move(rows[static_cast<std::size_t>(index)]);
    rows.erase(rows.begin() + index);
    if (undo) {
      undo->Add(std::make_unique<CMVCommand>(
          kCmdActionRemoved, static_cast<CMVPlaceObject*>(this),
          std::make_unique<mv::PaintRowRecord<CMVActionRow>>(std::move(taken), index)));
    }
  }
  // A double click that ran an action no longer knows which one.
  if (GetDoubleClick() == kDblClickAction)
    (void)SetSettingByte(undo, CMVSettingCells::kDblClick, kDblClickNone, kDblClickCommand);
}

int CMVPaint::RemoveCustomProp(CMVUndoManager* undo, int index) {
  if (index < 0) return 0;
  if (index >= GetCustomPropCount()) return GetCustomPropCount();
  CMVCustomProp* row = RareRows().customProps[static_cast<std::size_t>(index)].get();
  FlagChanged();
  TakeCellsOutOfGraph({&row->label, &row->prompt, &row->type, &row->format, &row->value, &row->invisible,
                       &row->verify},
                      undo);
  auto& rows = EditRareRows().customProps;
  auto taken = std::move(rows[static_cast<std::size_t>(index)]);
  rows.erase(rows.begin() + index);
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(
        kCmdCustomPropRemoved, static_cast<CMVPlaceObject*>(this),
        std::make_unique<mv::PaintRowRecord<CMVCustomProp>>(std::move(taken), index)));
  }
  return GetCustomPropCount();
}

// ---------------------------------------------------------------------------
// Default formulas of the row points

int CMVPaint::RowOfControlCell(const CMVProperty* cell, bool yAxis) const {
  for (std::size_t i = 0; i < RareRows().controls.size(); ++i) {
    if (cell == (yAxis ? &RareRows().controls[i]->y : &RareRows().controls[i]->x)) return static_cast<int>(i) + 1;
  }
  return 0;
}

void CMVPaint::SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo) {
  switch (number) {
    case 76:
    case 77:
      SetControlBehaviourFormula(cell, number, undo);
      return;
    case 83:
    case 84: {
      CMVProperty* size = number == 83 ? static_cast<CMVProperty*>(&WidthCell()) : &HeightCell();
      const int sizeNumber = number == 83 ? 1 : 2;
      if (afterEdit) {
        UpdateProportionalFormula(cell, number, size, sizeNumber, undo);
      } else {
        SetProportionalFormula(cell, number, size, sizeNumber, 0.5, undo);
      }
      return;
    }
    default:
      CMVPlaceObject::SetDefaultFormula(cell, number, afterEdit, undo);
  }
}

void CMVPaint::SetControlBehaviourFormula(CMVProperty* cell, int number, CMVUndoManager* undo) {
  const bool yAxis = number == 77;
  const int n = RowOfControlCell(cell, yAxis);
  if (n == 0) return;
  const double s = GetDocumentScale();
  const double size = yAxis ? GetHeight() : GetWidth();
  const double v = cell->GetDouble();
  // A zero width keeps ratio 0; a zero height keeps the value itself.
  const double r = size != 0 ? v / size : (yAxis ? v : 0.0);
  std::u16string text;
  if (!yAxis) {
    text = FormulaText(
        "_IF(_OR(Controls.XBehaviour%d<2;_OR(Controls.XBehaviour%d=5;Controls.XBehaviour%d=6));_IF(Width=0; %f; "
        "Width*%f);_IF(_OR(Controls.XBehaviour%d=2;Controls.XBehaviour%d=7);%f*DocScale;_IF(_OR(Controls."
        "XBehaviour%d=3;Controls.XBehaviour%d=8);Width/2-%f*DocScale;_IF(_OR(Controls.XBehaviour%d=4;Controls."
        "XBehaviour%d=9);Width-%f*DocScale;_IF(Width=0; %f; Width*%f)))))",
        n, n, n, v, r, n, n, v / s, n, n, (size / 2 - v) / s, n, n, (size - v) / s, v, r);
  } else {
    text = FormulaText(
        "_IF(_OR(Controls.YBehaviour%d<2;_OR(Controls.YBehaviour%d=5;Controls.YBehaviour%d=6));_IF(Height=0; "
        "%f;Height*%f);_IF(_OR(Controls.YBehaviour%d=2;Controls.YBehaviour%d=7);%f*DocScale;_IF(_OR(Controls."
        "YBehaviour%d=3;Controls.YBehaviour%d=8);Height/2-%f*DocScale;_IF(_OR(Controls.YBehaviour%d=4;Controls."
        "YBehaviour%d=9);Height-%f*DocScale;_IF(Height=0; %f;Height*%f)))))",
        n, n, n, v, r, n, n, v / s, n, n, (size / 2 - v) / s, n, n, (size - v) / s, v, r);
  }
  (void)SetCellFormula(undo, cell, number, text, true, false);
}

// ---------------------------------------------------------------------------
// Moving points

void CMVPaint::MoveConnectionPoint(const MVDPoint& offset, int index, CMVUndoManager* undo) {
  if (offset.x == 0 && offset.y == 0) return;
  CMVPointRow* row = mv::RowAt(m_connections, index);
  if (row == nullptr) return;
  const MVDPoint a = WorldToLocal(offset);
  const MVDPoint o = WorldToLocal({0, 0});
  const MVDPoint local{a.x - o.x, a.y - o.y};
  NotifyCellSet(&row->x);
  NotifyCellSet(&row->y);
  const auto move = [this, undo](CMVDoubleProp& cell, int number, double by) {
    if (cell.IsLocked()) return;
    if (!cell.IsGuarded()) (void)DropFormula(undo, &cell, number);
    cell.SetDouble(cell.GetDouble() + by);
    SetDefaultFormula(&cell, number, true, nullptr);
  };
  move(row->x, 83, local.x);
  move(row->y, 84, local.y);
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdConnectionMoved, static_cast<CMVPlaceObject*>(this),
                                           std::make_unique<mv::PaintPointRecord>(index, -offset.x, -offset.y)));
  }
}

void CMVPaint::MoveConnectionPoints(const MVDPoint& offset, const std::vector<mv::PartSelection>& selection,
                                    CMVUndoManager* undo) {
  if (offset.x == 0 && offset.y == 0) return;
  for (const mv::PartSelection& entry : selection) {
    if (entry.kind == kPartConnection) MoveConnectionPoint(offset, entry.index, undo);
  }
}

void CMVPaint::SetControlPointPosition(const MVDPoint& localPoint, int index, CMVUndoManager* undo) {
  CMVControlPoint* row = mv::RowAt(RareRows().controls, index);
  if (row == nullptr) return;
  // One command 68 saves the old point for both axes; the formulas either
  // axis drops are recorded with the undo group on their own.
  bool recorded = false;
  const auto place = [&](CMVDoubleProp& cell, const CMVByteProp& behaviour, int number, CMVDoubleProp& anchor,
                         double value) {
    const std::uint8_t b = behaviour.GetByte();
    if (cell.IsLocked() || b == CMVControlPoint::kProportionalFixed || b == CMVControlPoint::kHiddenFixed) return;
    NotifyCellSet(&cell);
    if (!cell.IsGuarded()) (void)DropFormula(undo, &cell, number);
    if (undo && !recorded) {
      undo->Add(std::make_unique<CMVCommand>(
          kCmdControlMoved, static_cast<CMVPlaceObject*>(this),
          std::make_unique<mv::PaintPointRecord>(index, row->x.GetDouble(), row->y.GetDouble())));
      recorded = true;
    }
    cell.SetDouble(value);
    SetDefaultFormula(&cell, number, true, nullptr);
    MarkEvaluated(anchor);
  };
  place(row->x, row->xBehaviour, 76, row->xDyn, localPoint.x);
  place(row->y, row->yBehaviour, 77, row->yDyn, localPoint.y);
}

// ---------------------------------------------------------------------------
// Drags of the row points

int CMVPaint::BeginDrag(std::int32_t kind, const std::vector<mv::PartSelection>* selection, CMVUndoManager* undo) {
  if (kind != kDragConnections && kind != kDragControls) return 0;
  if (selection == nullptr) return 0;
  m_dragKind = kind;
  for (const mv::PartSelection& entry : *selection) {
    if (kind == kDragConnections) {
      CMVPointRow* row = mv::RowAt(m_connections, entry.index);
      if (row == nullptr || (row->x.IsLocked() && row->y.IsLocked())) continue;
      for (auto [cell, number] : {std::pair{&row->x, 83}, std::pair{&row->y, 84}}) {
        if (cell->IsLocked()) continue;
        if (!cell->IsGuarded()) {
          if (undo) undo->Add(NewFormulaCommand(cell, number));
          SetDefaultFormula(cell, number, true, nullptr);
        }
        NotifyCellSet(cell);
      }
    } else {
      CMVControlPoint* row = mv::RowAt(RareRows().controls, entry.index);
      if (row == nullptr || (row->x.IsLocked() && row->y.IsLocked())) continue;
      const bool xBound = IsControlXBound(entry.index);
      const bool yBound = IsControlYBound(entry.index);
      const auto prepare = [&](CMVDoubleProp& cell, const CMVByteProp& behaviour, int number, bool bound) {
        if (!((!cell.IsLocked() && behaviour.GetByte() != 1) || bound)) return;
        if (!cell.IsGuarded()) {
          if (undo) undo->Add(NewFormulaCommand(&cell, number));
          SetDefaultFormula(&cell, number, true, nullptr);
        }
        NotifyCellSet(&cell);
      };
      prepare(row->x, row->xBehaviour, 76, xBound);
      prepare(row->y, row->yBehaviour, 77, yBound);
      if (undo) {
        undo->Add(std::make_unique<CMVCommand>(
            kCmdControlMoved, static_cast<CMVPlaceObject*>(this),
            std::make_unique<mv::PaintPointRecord>(entry.index, row->x.GetDouble(), row->y.GetDouble())));
      }
    }
  }
  return 1;
}

int CMVPaint::Drag(std::int32_t kind, const MVDPoint& offset, const std::vector<mv::PartSelection>* selection) {
  if (kind != kDragConnections && kind != kDragControls) return 0;
  if (selection == nullptr) return 0;
  for (const mv::PartSelection& entry : *selection) {
    CMVDoubleProp* xCell = nullptr;
    CMVDoubleProp* yCell = nullptr;
    CMVDoubleProp* xAnchor = nullptr;
    CMVDoubleProp* yAnchor = nullptr;
    bool moveX = false, moveY = false;
    int xNumber = 83, yNumber = 84;
    if (kind == kDragConnections) {
      CMVPointRow* row = mv::RowAt(m_connections, entry.index);
      if (row == nullptr) continue;
      xCell = &row->x;
      yCell = &row->y;
      moveX = !row->x.IsLocked();
      moveY = !row->y.IsLocked();
    } else {
      CMVControlPoint* row = mv::RowAt(RareRows().controls, entry.index);
      if (row == nullptr) continue;
      xCell = &row->x;
      yCell = &row->y;
      xAnchor = &row->xDyn;
      yAnchor = &row->yDyn;
      moveX = !row->x.IsLocked() && row->xBehaviour.GetByte() != 1;
      moveY = !row->y.IsLocked() && row->yBehaviour.GetByte() != 1;
      xNumber = 76;
      yNumber = 77;
    }
    MVDPoint p = LocalToWorld({xCell->GetDouble(), yCell->GetDouble()});
    p.x += offset.x;
    p.y += offset.y;
    p = WorldToLocal(p);
    const auto place = [this](CMVDoubleProp& cell, int number, double value, CMVDoubleProp* anchor) {
      cell.SetDouble(value);
      MarkEvaluated(cell);
      if (anchor) MarkEvaluated(*anchor);
      NotifyCellSet(&cell);
      SetDefaultFormula(&cell, number, true, nullptr);
    };
    if (moveX) place(*xCell, xNumber, p.x, xAnchor);
    if (moveY) place(*yCell, yNumber, p.y, yAnchor);
  }
  return 1;
}

int CMVPaint::EndDrag(std::int32_t kind, const std::vector<mv::PartSelection>* selection, CMVCommonObj* dropTarget,
                      const mv::HandleHit& dropHit, CMVUndoManager* undo) {
  if (kind != kDragConnections && kind != kDragControls) return 0;
  const int answer =
      kind == kDragControls && selection ? GlueControlPoints(*selection, dropTarget, dropHit, undo) : 1;
  if (answer != 0) m_dragKind = -1;
  return answer;
}

// ---------------------------------------------------------------------------
// Undo of row commands

namespace {

template <typename Row>
bool PutBack(CMVPaint& paint, CMVCommand& command, CMVUndoManager* inverse,
             int (CMVPaint::*insert)(CMVUndoManager*, std::unique_ptr<Row>, int)) {
  auto* record = dynamic_cast<mv::PaintRowRecord<Row>*>(command.GetSaved());
  if (record == nullptr || !record->row) return false;
  (void)(paint.*insert)(inverse, std::move(record->row), record->index);
  return true;
}

}  // namespace

bool CMVPaint::ApplyRowCommand(CMVCommand& command, CMVUndoManager* inverse) {
  const int index = command.GetValue();
  switch (command.GetType()) {
    case kCmdConnectionRemoved: return PutBack<CMVPointRow>(*this, command, inverse, &CMVPaint::InsertConnectionPoint);
    case kCmdControlRemoved: return PutBack<CMVControlPoint>(*this, command, inverse, &CMVPaint::InsertControlPoint);
    case kCmdVariableRemoved: return PutBack<CMVPointRow>(*this, command, inverse, &CMVPaint::InsertVariable);
    case kCmdActionRemoved: return PutBack<CMVActionRow>(*this, command, inverse, &CMVPaint::InsertAction);
    case kCmdCustomPropRemoved: return PutBack<CMVCustomProp>(*this, command, inverse, &CMVPaint::InsertCustomProp);
    case kCmdConnectionAdded: return RemoveConnectionPoint(inverse, index);
    case kCmdControlAdded: return RemoveControlPoint(inverse, index);
    case kCmdVariableAdded:
      if (GetVariableAt(index) == nullptr) return false;
      RemoveVariable(inverse, index);
      return true;
    case kCmdActionAdded: {
      if (GetActionAt(index) == nullptr) return false;
      // Taking back an added action must not touch DblClick (a block not
      // made yet holds the default, which the removal leaves alone).
      CMVByteProp* dblClick = SettingsBlock() ? &SettingsBlock()->dblClick : nullptr;
      const std::uint8_t kept = dblClick ? dblClick->GetByte() : 0;
      if (dblClick) dblClick->SetByte(0);
      RemoveAction(inverse, index);
      if (dblClick) dblClick->SetByte(kept);
      return true;
    }
    case kCmdCustomPropAdded:
      if (GetCustomPropAt(index) == nullptr) return false;
      (void)RemoveCustomProp(inverse, index);
      return true;
    case kCmdConnectionMoved: {
      auto* record = dynamic_cast<mv::PaintPointRecord*>(command.GetSaved());
      if (record == nullptr) return false;
      MoveConnectionPoint({record->x, record->y}, record->index, inverse);
      return true;
    }
    case kCmdControlMoved: {
      auto* record = dynamic_cast<mv::PaintPointRecord*>(command.GetSaved());
      CMVControlPoint* row = record ? GetControlPointAt(record->index) : nullptr;
      if (row == nullptr) return false;
      if (inverse) {
        inverse->Add(std::make_unique<CMVCommand>(
            kCmdControlMoved, static_cast<CMVPlaceObject*>(this),
            std::make_unique<mv::PaintPointRecord>(record->index, row->x.GetDouble(), row->y.GetDouble())));
      }
      // The formulas the move replaced come back through their own
      // commands; only the values are restored here.
      row->x.SetDouble(record->x);
      row->y.SetDouble(record->y);
      NotifyCellSet(&row->x);
      NotifyCellSet(&row->y);
      return true;
    }
    default:
      return false;
  }
}

bool mv::ApplyPaintRowCommand(CMVCommand& command, CMVUndoManager* inverse) {
  CMVObject* target = command.GetTarget();
  CMVPaint* paint = target ? target->AsPaint() : nullptr;
  return paint != nullptr && paint->ApplyRowCommand(command, inverse);
}
