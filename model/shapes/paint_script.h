// What the script class "SHAPE" does to a paint object, beyond reading its
// cells: the lock and behaviour setters, row access and editing, cells by
// number and the stacking order. The script binding opens the document's
// edit transaction around each call; changes that record undo use the
// document's undo manager while it records (null otherwise). Rows and other
// numbers are counted from 1, as scripts count them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/shapes/paint_row_accessors.h"

class CMVCustomProp;
class CMVPaint;

namespace mv {

class ScriptShape {
 public:
  explicit ScriptShape(CMVPaint& paint) : m_paint(paint) {}

  // "LOCKWIDTH" and the other lock members, by the lock's property number
  // (55-67): any non-zero value locks. False for another number, a locked
  // formula or an unchanged value.
  bool SetLock(int property, std::int16_t value);
  // "DBLCLICK": behaviour 9 needs an action; an action number past the last
  // action becomes 0 first. Stored without undo.
  bool SetDblClick(std::uint8_t behaviour);
  // "DBLCLICKACTION": 0 to the number of actions; stored without undo.
  bool SetDblClickAction(std::int32_t n);
  // "NAME", "DESC": stored without undo.
  void SetName(std::u16string_view text);
  void SetDescription(std::u16string_view text);

  // "CONNECTDOT"(n) and its siblings: nothing outside 1..count.
  std::optional<ScriptPointRow> ConnectDot(int n);
  std::optional<ScriptControlDot> ControlDot(int n);
  std::optional<ScriptPointRow> Variable(int n);
  std::optional<ScriptAction> Action(int n);
  CMVCustomProp* CustomProp(int n);
  // The first custom property whose Label is `label` exactly; null for none.
  CMVCustomProp* CustomPropByLabel(std::u16string_view label);

  // "ADDCONNECTDOT"() and its siblings: a default row appended with undo
  // (no formula, no position); answers its 1-based number.
  int AddConnectDot();
  int AddControlDot();
  int AddVariable();
  int AddAction();
  int AddCustomProp();
  // "REMOVECONNECTDOT"(n) and its siblings: row n removed with undo
  // ("REMOVECUSTOMPROP" without: the row is deleted at once); answers the
  // number of rows left.
  int RemoveConnectDot(int n);
  int RemoveControlDot(int n);
  int RemoveVariable(int n);
  int RemoveAction(int n);
  int RemoveCustomProp(int n);

  // "SETSTRINGPROPERTY": the cell of property 1-249 (row and column from
  // 1; below 1 means the first) takes the text with undo type 267.
  bool SetStringProperty(std::u16string_view text, int property, int row, int column);
  // "SETPROPERTYFORMULA": the formula, with undo, into a formula-capable
  // cell of property 1-249; false when there is none or the text does not
  // compile.
  bool SetPropertyFormula(std::u16string_view text, int property, int row, int column);

  // "SETSTYLE": the document's named style applied to the object; an empty
  // name applies none (the object's style formulas go). False, nothing
  // changed, for a name the document does not have.
  bool SetStyle(std::u16string_view name);

  // "SENDBACK", "SENDFRONT", "STEPBACK", "STEPFRONT": the object's new
  // 0-based position among its owner's members (no undo); -1 without owner.
  int SendBack();
  int SendFront();
  int StepBack();
  int StepFront();

 private:
  CMVUndoManager* Undo() const;
  CMVProperty* CellOf(int property, int row, int column);
  template <typename Move>
  int Restack(Move move);

  CMVPaint& m_paint;
};

}  // namespace mv
