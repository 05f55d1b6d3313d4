#include "model/shapes/paint_row_accessors.h"

#include "core/formula_document.h"
#include "core/mv_command.h"
#include "core/text_attribute_groups.h"
#include "model/shapes/paint.h"

namespace mv {

namespace {

// The owner's typed setter, or the value written into a loose row's cell.
template <typename Set, typename Write>
bool SetRowCell(CMVPaint* owner, Set set, Write write) {
  if (owner == nullptr) {
    write();
    return true;
  }
  return set(*owner, RecordingUndoOf(owner));
}

bool SetDoubleCell(CMVPaint* owner, CMVDoubleProp& cell, int number, double value) {
  return SetRowCell(
      owner, [&](CMVPaint& o, CMVUndoManager* undo) { return o.SetDouble(&cell, number, value, undo, CMVCommand::kSetDouble); },
      [&] { cell.SetDouble(value); });
}

bool SetByteCell(CMVPaint* owner, CMVByteProp& cell, int number, std::uint8_t value) {
  return SetRowCell(
      owner, [&](CMVPaint& o, CMVUndoManager* undo) { return o.SetByte(&cell, number, value, undo, CMVCommand::kSetByte); },
      [&] { cell.SetByte(value); });
}

bool SetBoolCell(CMVPaint* owner, CMVBoolProp& cell, int number, bool value) {
  return SetRowCell(
      owner, [&](CMVPaint& o, CMVUndoManager* undo) { return o.SetBool(&cell, number, value, undo, CMVCommand::kSetBool); },
      [&] { cell.SetBool(value); });
}

bool SetTextCell(CMVPaint* owner, CMVStringProp& cell, int number, std::u16string_view text) {
  return SetRowCell(
      owner, [&](CMVPaint& o, CMVUndoManager* undo) { return o.SetString(&cell, number, text, undo, CMVCommand::kSetString); },
      [&] { cell.SetText(text); });
}

}  // namespace

CMVUndoManager* RecordingUndoOf(CMVPaint* owner) {
  if (owner == nullptr) return nullptr;
  IMVFormulaDocument* document = owner->GetFormulaDocument();
  return document ? document->GetRecordingUndo() : nullptr;
}

double ScriptPointRow::GetX() const { return m_row.x.GetDouble(); }
double ScriptPointRow::GetY() const { return m_row.y.GetDouble(); }
bool ScriptPointRow::SetX(double value) { return SetDoubleCell(m_owner, m_row.x, m_xNumber, value); }
bool ScriptPointRow::SetY(double value) { return SetDoubleCell(m_owner, m_row.y, m_xNumber + 1, value); }

bool ScriptControlDot::SetX(double value) { return SetDoubleCell(m_owner, m_row.x, 76, value); }
bool ScriptControlDot::SetY(double value) { return SetDoubleCell(m_owner, m_row.y, 77, value); }
bool ScriptControlDot::SetXDyn(double value) { return SetDoubleCell(m_owner, m_row.xDyn, 78, value); }
bool ScriptControlDot::SetYDyn(double value) { return SetDoubleCell(m_owner, m_row.yDyn, 79, value); }
bool ScriptControlDot::SetXBehaviour(std::uint8_t value) { return SetByteCell(m_owner, m_row.xBehaviour, 80, value); }
bool ScriptControlDot::SetYBehaviour(std::uint8_t value) { return SetByteCell(m_owner, m_row.yBehaviour, 81, value); }
bool ScriptControlDot::SetComment(std::u16string_view text) { return SetTextCell(m_owner, m_row.comment, 82, text); }

bool ScriptAction::SetAction(std::uint8_t value) { return SetByteCell(m_owner, m_row.action, 102, value); }
bool ScriptAction::SetMenu(std::u16string_view text) { return SetTextCell(m_owner, m_row.menu, 103, text); }
bool ScriptAction::SetPrompt(std::u16string_view text) { return SetTextCell(m_owner, m_row.prompt, 104, text); }
bool ScriptAction::SetChecked(std::int32_t value) { return SetBoolCell(m_owner, m_row.checked, 105, value != 0); }
bool ScriptAction::SetDisabled(std::int32_t value) { return SetBoolCell(m_owner, m_row.disabled, 106, value != 0); }

std::uint8_t ScriptTabStop::GetAlign() const { return m_tab.alignment.GetByte(); }
void ScriptTabStop::SetAlign(std::uint8_t value) { m_tab.alignment.SetByte(value); }
double ScriptTabStop::GetPos() const { return m_tab.position.GetFloat(); }
void ScriptTabStop::SetPos(double value) { m_tab.position.SetFloat(static_cast<float>(value)); }

namespace {
CMVFloatProp& MarginCell(CMVTextBlockProps& props, int which) {
  switch (which) {
    case 0: return props.topMargin;
    case 1: return props.bottomMargin;
    case 2: return props.leftMargin;
    default: return props.rightMargin;
  }
}
}  // namespace

std::uint8_t ScriptTextBlock::GetVAlign() const { return m_props.verticalAlign.GetByte(); }
void ScriptTextBlock::SetVAlign(std::uint8_t value) { m_props.verticalAlign.SetByte(value); }
double ScriptTextBlock::GetMargin(int which) const { return MarginCell(m_props, which).GetFloat(); }
void ScriptTextBlock::SetMargin(int which, float value) { MarginCell(m_props, which).SetFloat(value); }
const MV_COLOR& ScriptTextBlock::GetBackground() const { return m_props.background.GetValue(); }
double ScriptTextBlock::GetDefTabStop() const { return m_props.defaultTabStop.GetFloat(); }
void ScriptTextBlock::SetDefTabStop(double value) { m_props.defaultTabStop.SetFloat(static_cast<float>(value)); }
std::int32_t ScriptTextBlock::GetTabStopCount() const { return m_props.GetTabStopCount(); }
CMVTabStop* ScriptTextBlock::GetTabStop(std::int32_t n) {
  return n >= 1 && n <= m_props.GetTabStopCount() ? &m_props.GetTabStop(n - 1) : nullptr;
}

}  // namespace mv
