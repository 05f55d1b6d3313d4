#include "model/shapes/paint_script.h"

#include <memory>
#include <vector>

#include "core/mv_command.h"
#include "core/mv_property.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_document.h"

namespace mv {

namespace {

// Undo types of the lock cells, by property number 55-67.
int LockUndoType(int property) {
  switch (property) {
    case 55: return 97;
    case 56: return 98;
    case 57: return 100;
    case 58: return 101;
    case 59: return 99;
    case 60: return 109;
    case 61: return 102;
    case 62: return 105;
    case 63: return 103;
    case 64: return 104;
    case 65: return 106;
    case 66: return 107;
    case 67: return 108;
    default: return 0;
  }
}

}  // namespace

CMVUndoManager* ScriptShape::Undo() const { return RecordingUndoOf(&m_paint); }

bool ScriptShape::SetLock(int property, std::int16_t value) {
  const int undoType = LockUndoType(property);
  CMVProperty* cell = undoType ? m_paint.GetCell(property, 0, 0) : nullptr;
  return cell != nullptr && m_paint.SetBool(cell, property, value != 0, Undo(), undoType);
}

bool ScriptShape::SetDblClick(std::uint8_t behaviour) {
  if (behaviour == CMVPaint::kDblClickAction) {
    if (m_paint.GetActionCount() == 0) return false;
    if (m_paint.GetActionDblClick() > m_paint.GetActionCount()) m_paint.ActionDblClickCell().SetByte(0);
  }
  m_paint.DblClickCell().SetByte(behaviour);
  return true;
}

bool ScriptShape::SetDblClickAction(std::int32_t n) {
  if (n < 0 || n > m_paint.GetActionCount()) return false;
  m_paint.ActionDblClickCell().SetByte(static_cast<std::uint8_t>(n));
  return true;
}

void ScriptShape::SetName(std::u16string_view text) { (void)m_paint.SetName(nullptr, text); }
void ScriptShape::SetDescription(std::u16string_view text) { (void)m_paint.SetDescription(nullptr, text); }

std::optional<ScriptPointRow> ScriptShape::ConnectDot(int n) {
  CMVPointRow* row = m_paint.GetConnectionPointAt(n - 1);
  if (row == nullptr) return std::nullopt;
  return ScriptPointRow(&m_paint, *row, ScriptPointRow::kConnectionX);
}

std::optional<ScriptControlDot> ScriptShape::ControlDot(int n) {
  CMVControlPoint* row = m_paint.GetControlPointAt(n - 1);
  if (row == nullptr) return std::nullopt;
  return ScriptControlDot(&m_paint, *row);
}

std::optional<ScriptPointRow> ScriptShape::Variable(int n) {
  CMVPointRow* row = m_paint.GetVariableAt(n - 1);
  if (row == nullptr) return std::nullopt;
  return ScriptPointRow(&m_paint, *row, ScriptPointRow::kVariableX);
}

std::optional<ScriptAction> ScriptShape::Action(int n) {
  CMVActionRow* row = m_paint.GetActionAt(n - 1);
  if (row == nullptr) return std::nullopt;
  return ScriptAction(&m_paint, *row);
}

CMVCustomProp* ScriptShape::CustomProp(int n) { return m_paint.GetCustomPropAt(n - 1); }

CMVCustomProp* ScriptShape::CustomPropByLabel(std::u16string_view label) {
  for (int i = 0; i < m_paint.GetCustomPropCount(); ++i) {
    CMVCustomProp* row = m_paint.GetCustomPropAt(i);
    if (row->label.GetValue() == label) return row;
  }
  return nullptr;
}

int ScriptShape::AddConnectDot() {
  return m_paint.InsertConnectionPoint(Undo(), std::make_unique<CMVPointRow>(), -1) + 1;
}
int ScriptShape::AddControlDot() {
  return m_paint.InsertControlPoint(Undo(), std::make_unique<CMVControlPoint>(), -1) + 1;
}
int ScriptShape::AddVariable() { return m_paint.InsertVariable(Undo(), std::make_unique<CMVPointRow>(), -1) + 1; }
int ScriptShape::AddAction() { return m_paint.InsertAction(Undo(), std::make_unique<CMVActionRow>(), -1) + 1; }
int ScriptShape::AddCustomProp() {
  return m_paint.InsertCustomProp(Undo(), std::make_unique<CMVCustomProp>(), -1) + 1;
}

int ScriptShape::RemoveConnectDot(int n) {
  (void)m_paint.RemoveConnectionPoint(Undo(), n - 1);
  return m_paint.GetConnectionPointCount();
}
int ScriptShape::RemoveControlDot(int n) {
  (void)m_paint.RemoveControlPoint(Undo(), n - 1);
  return m_paint.GetControlPointCount();
}
int ScriptShape::RemoveVariable(int n) {
  m_paint.RemoveVariable(Undo(), n - 1);
  return m_paint.GetVariableCount();
}
int ScriptShape::RemoveAction(int n) {
  m_paint.RemoveAction(Undo(), n - 1);
  return m_paint.GetActionCount();
}
int ScriptShape::RemoveCustomProp(int n) {
  (void)m_paint.RemoveCustomProp(nullptr, n - 1);
  return m_paint.GetCustomPropCount();
}

CMVProperty* ScriptShape::CellOf(int property, int row, int column) {
  if (property < 1 || property > 249) return nullptr;
  return m_paint.GetCell(property, row < 1 ? 0 : row - 1, column < 1 ? 0 : column - 1);
}

bool ScriptShape::SetStringProperty(std::u16string_view text, int property, int row, int column) {
  CMVProperty* cell = CellOf(property, row, column);
  return cell != nullptr && m_paint.SetString(cell, property, text, Undo(), CMVCommand::kSetString);
}

bool ScriptShape::SetPropertyFormula(std::u16string_view text, int property, int row, int column) {
  CMVProperty* cell = CellOf(property, row, column);
  if (cell == nullptr || !cell->IsKindOf(mv::type::kLinkProperty)) return false;
  if (!m_paint.SetFormula(Undo(), cell, property, text, true, false)) return false;
  // The new formula decides the value within this edit.
  m_paint.PropagateCellChange(cell);
  return true;
}

bool ScriptShape::SetStyle(std::u16string_view name) {
  if (name.empty()) {
    (void)m_paint.ApplyStyle(nullptr, Undo());
    return true;
  }
  IPaintDocument* document = m_paint.GetPaintDocument();
  AppliedStyle style;
  if (document == nullptr || !document->FindAppliedStyle(name, style)) return false;
  (void)m_paint.ApplyStyle(&style, Undo());
  return true;
}

template <typename Move>
int ScriptShape::Restack(Move move) {
  CMVPaintOwner* owner = m_paint.GetOwner();
  CMVMasterGroup* container = owner ? owner->AsMasterGroup() : nullptr;
  if (container == nullptr) return -1;
  std::vector<CMVPaint*> objects{&m_paint};
  move(*container, objects);
  return container->IndexOfShape(&m_paint);
}

int ScriptShape::SendBack() {
  return Restack([](CMVMasterGroup& c, std::vector<CMVPaint*>& o) { c.SendToBack(nullptr, o); });
}
int ScriptShape::SendFront() {
  return Restack([](CMVMasterGroup& c, std::vector<CMVPaint*>& o) { c.BringToFront(nullptr, o); });
}
int ScriptShape::StepBack() {
  return Restack([](CMVMasterGroup& c, std::vector<CMVPaint*>& o) { c.SendBackward(nullptr, o); });
}
int ScriptShape::StepFront() {
  return Restack([](CMVMasterGroup& c, std::vector<CMVPaint*>& o) { c.BringForward(nullptr, o); });
}

}  // namespace mv
