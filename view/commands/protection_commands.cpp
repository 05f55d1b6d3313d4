#include "view/commands/protection_commands.h"

#include <algorithm>
#include <vector>

#include "docwindows/mavel_doc.h"
#include "model/connectors/smart_connector.h"
#include "model/shapes/draw_paint.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/editing_internal.h"
#include "view/core/mavel_view.h"

using namespace mv::editing;

namespace {

// A shape's protection cell of a lock command, and how it is set.
struct LockCell {
  const CMVBoolProp* cell;  // for reading; writes go by number
  int number;
  int undoCommand;
  bool inverted;  // ticked while the cell is clear (print this object)
};

// Undo command of the value cells that have no command of their own.
constexpr int kBoolValueCommand = 262;

LockCell LockCellOf(CMVPaint& paint, UINT command) {
  const CMVProtectionCells& p = paint.Protection();
  switch (command) {
    case mv::cmd::kLockWidth: return {&p.lockWidth, 55, 97, false};
    case mv::cmd::kLockHeight: return {&p.lockHeight, 56, 98, false};
    case mv::cmd::kLockMoveX: return {&p.lockMoveX, 57, 100, false};
    case mv::cmd::kLockMoveY: return {&p.lockMoveY, 58, 101, false};
    case mv::cmd::kLockAspect: return {&p.lockAspect, 59, 99, false};
    case mv::cmd::kLockBegin: return {&p.lockBegin, 63, 103, false};
    case mv::cmd::kLockEnd: return {&p.lockEnd, 64, 104, false};
    case mv::cmd::kLockRotation: return {&p.lockRotate, 61, 0, false};
    case mv::cmd::kLockDelete: return {&p.lockDelete, 62, 105, false};
    case mv::cmd::kShowText: return {&paint.Misc().showText, 73, kBoolValueCommand, false};
    default: return {&paint.Misc().nonPrinting, 71, kBoolValueCommand, true};
  }
}

// The cells a format lock covers: the fill or the line block of a drawn
// shape or connector.
struct FormatCell {
  CMVProperty* cell;
  int number;
};

CMVDrawPaint* FormatOwner(CMVCommonObj* object) {
  if (!IsKind(object, kTypeDrawnShape) && !IsKind(object, kTypeConnector)) return nullptr;
  return object->AsDrawPaint();
}

std::vector<FormatCell> FormatCells(CMVDrawPaint& paint, bool fill) {
  if (fill) {
    CMVPropBrush& f = paint.EditFill();
    return {{&f.pattern, 49}, {&f.patColor, 50}, {&f.fillColor, 51}, {&f.patAlpha, 160}, {&f.fillAlpha, 161}};
  }
  CMVPropPen& l = paint.LineGroup();
  return {{&l.linePattern, 43}, {&l.lineWeight, 44}, {&l.lineColor, 45}, {&l.lineAlpha, 159}};
}

bool IsFormatLocked(CMVDrawPaint& paint, bool fill) {
  const std::vector<FormatCell> cells = FormatCells(paint, fill);
  return std::all_of(cells.begin(), cells.end(), [](const FormatCell& c) { return c.cell->IsLocked(); });
}

std::vector<CMVSmartConnector*> SelectedSmartConnectors(CMavelView& view) {
  std::vector<CMVSmartConnector*> found;
  for (const SelectionEntry& entry : view.GetSelection())
    if (IsKind(entry.shape, kTypeSmartConnector)) found.push_back(static_cast<CMVSmartConnector*>(entry.shape->AsPaint()));
  return found;
}

bool BitOf(CMVSmartConnector& connector, bool routeAround) {
  return routeAround ? connector.IsRouteAround() : connector.IsNoAutoRoute();
}

}  // namespace

BEGIN_MESSAGE_MAP(CProtectionCommands, CMVViewExtension)
  ON_COMMAND_RANGE(mv::cmd::kLockWidth, mv::cmd::kPrintObject, OnLock)
  ON_UPDATE_COMMAND_UI_RANGE(mv::cmd::kLockWidth, mv::cmd::kPrintObject, OnUpdateLock)
  ON_COMMAND_RANGE(mv::cmd::kLockFill, mv::cmd::kLockLine, OnFormatLock)
  ON_UPDATE_COMMAND_UI_RANGE(mv::cmd::kLockFill, mv::cmd::kLockLine, OnUpdateFormatLock)
  ON_COMMAND_RANGE(mv::cmd::kBeginRouteFirst, mv::cmd::kEndRouteLast, OnRoute)
  ON_UPDATE_COMMAND_UI_RANGE(mv::cmd::kBeginRouteFirst, mv::cmd::kEndRouteLast, OnUpdateRoute)
  ON_COMMAND_RANGE(mv::cmd::kConnectSmart, mv::cmd::kConnectDirect, OnConnect)
  ON_UPDATE_COMMAND_UI_RANGE(mv::cmd::kConnectSmart, mv::cmd::kConnectDirect, OnUpdateConnect)
  ON_COMMAND(mv::cmd::kSwapEnds, OnSwapEnds)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSwapEnds, OnUpdateSwapEnds)
  ON_COMMAND(mv::cmd::kNeverReroute, OnNeverReroute)
  ON_COMMAND(mv::cmd::kRouteAroundObjects, OnRouteAroundObjects)
  ON_UPDATE_COMMAND_UI(mv::cmd::kNeverReroute, OnUpdateNeverReroute)
  ON_UPDATE_COMMAND_UI(mv::cmd::kRouteAroundObjects, OnUpdateRouteAroundObjects)
END_MESSAGE_MAP()

// ---- locks ----

void CProtectionCommands::OnLock(UINT command) {
  CMVPaint* first = m_view.GetFirstSelected() ? m_view.GetFirstSelected()->AsPaint() : nullptr;
  if (first == nullptr || m_view.GetModel() == nullptr) return;
  const bool current = LockCellOf(*first, command).cell->GetBool();
  const bool wanted = !current;
  DocumentChange change(m_view);
  for (CMVPaint* paint : SelectedPaints(m_view)) {
    const LockCell lock = LockCellOf(*paint, command);
    // Objects already in the new state are left alone.
    if (lock.cell->GetBool() != current) continue;
    change.Open();
    CMVUndoManager* undo = RecordingUndo(m_view);
    if (command == mv::cmd::kLockRotation)
      (void)paint->SetLockRotate(undo, wanted);
    else
      (void)paint->SetSettingBool(undo, lock.number, wanted, lock.undoCommand);
    m_view.RefreshObject(paint);
  }
}

void CProtectionCommands::OnUpdateLock(CCmdUI* ui) {
  CMVPaint* first = m_view.GetFirstSelected() ? m_view.GetFirstSelected()->AsPaint() : nullptr;
  ui->Enable(first != nullptr);
  if (first == nullptr) {
    ui->SetCheck(0);
    return;
  }
  const LockCell lock = LockCellOf(*first, ui->m_nID);
  ui->SetCheck(lock.cell->GetBool() != lock.inverted ? 1 : 0);
}

// ---- format locks: a leading "=" locks a cell's formula ----

void CProtectionCommands::OnFormatLock(UINT command) {
  const bool fill = command == mv::cmd::kLockFill;
  CMVDrawPaint* first = FormatOwner(m_view.GetFirstSelected());
  if (first == nullptr) return;
  const bool reference = IsFormatLocked(*first, fill);
  DocumentChange change(m_view);
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVDrawPaint* paint = FormatOwner(entry.shape);
    if (paint == nullptr || IsFormatLocked(*paint, fill) != reference) continue;
    bool changed = false;
    for (const FormatCell& c : FormatCells(*paint, fill)) {
      if (c.cell->IsLocked() != reference) continue;  // already as wanted
      std::u16string text;
      if (reference) {
        text = paint->GetCellFormulaText(*c.cell);
        if (text.starts_with(u"=")) text.erase(0, 1);
      } else {
        text = u"=" + (c.cell->GetFormula() != nullptr ? paint->GetCellFormulaText(*c.cell) : c.cell->GetExactText());
      }
      change.Open();
      changed |= paint->SetFormula(RecordingUndo(m_view), c.cell, c.number, text, true, false);
    }
    if (changed) m_view.RefreshObject(paint);
  }
}

void CProtectionCommands::OnUpdateFormatLock(CCmdUI* ui) {
  const bool fill = ui->m_nID == mv::cmd::kLockFill;
  CMVDrawPaint* first = FormatOwner(m_view.GetFirstSelected());
  // A texture fill has no fill block of plain cells to lock.
  const bool usable = first != nullptr && !(fill && first->FillGroup().fillColor.GetValue().IsTexture());
  ui->Enable(usable);
  ui->SetCheck(usable && IsFormatLocked(*first, fill) ? 1 : 0);
}

// ---- routes of line ends: left 1, right 3, up 2, down 4, automatic 5 ----

namespace {

constexpr int kRouteValues[] = {1, 3, 2, 4, 5};

int RouteValueOf(UINT command) {
  const UINT first = command >= mv::cmd::kEndRouteFirst ? mv::cmd::kEndRouteFirst : mv::cmd::kBeginRouteFirst;
  return kRouteValues[command - first];
}

}  // namespace

void CProtectionCommands::OnRoute(UINT command) {
  CMVCommonObj* first = m_view.GetFirstSelected();
  CMVPlaceObject* placed = first ? first->AsPlaceObject() : nullptr;
  // Routes belong to line ends; other objects have none to set.
  if (placed == nullptr || !placed->IsOneDimensional()) return;
  const bool begin = command < mv::cmd::kEndRouteFirst;
  DocumentChange change(m_view);
  change.Open();
  CMVConnectCells& cells = placed->GetConnectCells();
  if (begin)
    placed->SetBeginRoute(cells.objBegin.GetLong(), RouteValueOf(command), RecordingUndo(m_view));
  else
    placed->SetEndRoute(cells.objEnd.GetLong(), RouteValueOf(command), RecordingUndo(m_view));
  m_view.RefreshObject(placed);
}

void CProtectionCommands::OnUpdateRoute(CCmdUI* ui) {
  CMVCommonObj* first = m_view.GetFirstSelected();
  CMVPlaceObject* placed = first ? first->AsPlaceObject() : nullptr;
  if (placed == nullptr || !placed->IsOneDimensional()) {
    ui->Enable(placed != nullptr && placed->IsOneDimensional());
    ui->SetCheck(0);
    return;
  }
  const bool begin = ui->m_nID < mv::cmd::kEndRouteFirst;
  CMVConnectCells* cells = placed->GetConnectCellsIfAny();
  if (cells == nullptr) {
    ui->Enable(TRUE);
    ui->SetCheck(0);
    return;
  }
  CMVByteProp& type = begin ? cells->typeBegin : cells->typeEnd;
  ui->Enable(!type.IsLocked() && placed->GetCellFormulaText(type).empty());
  ui->SetCheck(type.GetByte() == RouteValueOf(ui->m_nID) ? 1 : 0);
}

// ---- connect the selection, swap ends ----

void CProtectionCommands::OnConnect(UINT command) {
  const auto& selection = m_view.GetSelection();
  if (selection.size() < 2) return;
  DocumentChange change(m_view);
  change.Open();
  CMVCommonObj* from = selection.front().shape;
  std::vector<CMVCommonObj*> targets;
  for (std::size_t i = 1; i < selection.size(); ++i) targets.push_back(selection[i].shape);
  for (CMVCommonObj* to : targets) (void)ConnectObjects(m_view, from, to, command == mv::cmd::kConnectSmart);
  change.Close();
  ReportCommand(command);
}

void CProtectionCommands::OnUpdateConnect(CCmdUI* ui) {
  const auto& selection = m_view.GetSelection();
  const auto joinable = [](CMVCommonObj* o) { return IsKind(o, kTypePaint) && !IsKind(o, kTypeConnector); };
  ui->Enable(selection.size() >= 2 && joinable(selection.front().shape) &&
             std::any_of(selection.begin() + 1, selection.end(), [&](const SelectionEntry& e) { return joinable(e.shape); }));
}

void CProtectionCommands::OnSwapEnds() {
  if (m_view.GetSelection().empty()) return;
  DocumentChange change(m_view);
  change.Open();
  for (CMVPaint* paint : SelectedPaints(m_view)) {
    if (!paint->IsOneDimensional()) continue;
    paint->SwapEnds(RecordingUndo(m_view));
    m_view.RefreshObject(paint);
  }
}

void CProtectionCommands::OnUpdateSwapEnds(CCmdUI* ui) {
  CMVCommonObj* first = m_view.GetFirstSelected();
  CMVPlaceObject* placed = first ? first->AsPlaceObject() : nullptr;
  ui->Enable(placed != nullptr && (placed->IsOneDimensional() || IsKind(first, kTypeConnector)));
}

// ---- routing switches of smart connectors ----

int CProtectionCommands::SwitchRoutingBit(bool routeAround) {
  const std::vector<CMVSmartConnector*> connectors = SelectedSmartConnectors(m_view);
  if (connectors.empty()) return -1;
  bool common = BitOf(*connectors.front(), routeAround);
  if (std::any_of(connectors.begin(), connectors.end(),
                  [&](CMVSmartConnector* c) { return BitOf(*c, routeAround) != common; }))
    common = !common;
  bool wanted = !common;
  if (connectors.size() == 1) {
    wanted = !BitOf(*connectors.front(), routeAround);
  } else if (IsKind(m_view.GetFirstSelected(), kTypeSmartConnector)) {
    wanted = !BitOf(*connectors.front(), routeAround);
  }
  CMVUndoManager* undo = RecordingUndo(m_view);
  for (CMVSmartConnector* connector : connectors) {
    if (routeAround)
      connector->SetRouteAroundObjects(undo, wanted);
    else
      connector->SetNoAutoRoute(undo, wanted);
    m_view.RefreshObject(connector);
  }
  return wanted ? 1 : 0;
}

void CProtectionCommands::OnNeverReroute() {
  DocumentChange change(m_view);
  change.Open();
  (void)SwitchRoutingBit(false);
  change.Close();
  ReportCommand(mv::cmd::kNeverReroute);
}

void CProtectionCommands::OnRouteAroundObjects() {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  DocumentChange change(m_view);
  change.Open();
  const int given = SwitchRoutingBit(true);
  // New smart connectors follow the last choice.
  const bool fallback = !model->GetRouteAroundDefault();
  model->SetRouteAroundDefault(given < 0 ? fallback : given == 1, RecordingUndo(m_view));
  change.Close();
  ReportCommand(mv::cmd::kRouteAroundObjects);
}

void CProtectionCommands::OnUpdateNeverReroute(CCmdUI* ui) {
  CMVCommonObj* first = m_view.GetFirstSelected();
  const std::vector<CMVSmartConnector*> connectors = SelectedSmartConnectors(m_view);
  if (IsKind(first, kTypeSmartConnector)) {
    ui->Enable(TRUE);
    ui->SetCheck(static_cast<CMVSmartConnector*>(first->AsPaint())->IsNoAutoRoute() ? 1 : 0);
    return;
  }
  ui->Enable(!connectors.empty());
  ui->SetCheck(!connectors.empty() && std::all_of(connectors.begin(), connectors.end(),
                                                  [](CMVSmartConnector* c) { return c->IsNoAutoRoute(); })
                   ? 1
                   : 0);
}

void CProtectionCommands::OnUpdateRouteAroundObjects(CCmdUI* ui) {
  CMVCommonObj* first = m_view.GetFirstSelected();
  const std::vector<CMVSmartConnector*> connectors = SelectedSmartConnectors(m_view);
  if (IsKind(first, kTypeSmartConnector)) {
    ui->Enable(TRUE);
    ui->SetCheck(static_cast<CMVSmartConnector*>(first->AsPaint())->IsRouteAround() ? 1 : 0);
    return;
  }
  if (m_view.GetSelection().size() == 1 && IsKind(first, kTypeConnector)) {
    ui->Enable(FALSE);
    ui->SetCheck(0);
    return;
  }
  ui->Enable(TRUE);
  if (!connectors.empty()) {
    ui->SetCheck(std::all_of(connectors.begin(), connectors.end(), [](CMVSmartConnector* c) { return c->IsRouteAround(); })
                     ? 1
                     : 0);
    return;
  }
  CMVDocument* model = m_view.GetModel();
  ui->SetCheck(model != nullptr && model->GetRouteAroundDefault() ? 1 : 0);
}

std::unique_ptr<CMVViewExtension> MakeProtectionCommands(CMavelView& view) {
  return std::make_unique<CProtectionCommands>(view);
}
