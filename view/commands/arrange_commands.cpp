#include "view/commands/arrange_commands.h"

#include <algorithm>
#include <vector>

#include "docwindows/mavel_doc.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/master_group.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/editing_internal.h"
#include "view/core/mavel_view.h"
#include "view/core/nearby_index_recalc.h"
#include "view/tools/view_snap_adapter.h"
#include "view/tools/view_snapping.h"

using namespace mv::editing;

BEGIN_MESSAGE_MAP(CArrangeCommands, CMVViewExtension)
  ON_COMMAND_RANGE(mv::cmd::kFlipHorizontal, mv::cmd::kFlipVertical, OnFlip)
  ON_COMMAND(mv::cmd::kRotateRight, OnRotateRight)
  ON_COMMAND(mv::cmd::kRotateLeft, OnRotateLeft)
  ON_COMMAND_RANGE(mv::cmd::kRotatePlusOne, mv::cmd::kRotateMinusTenth, OnFineRotation)
  ON_COMMAND_RANGE(mv::cmd::kBringToFront, mv::cmd::kBringForward, OnStackingOrder)
  ON_COMMAND(mv::cmd::kGroup, OnGroup)
  ON_COMMAND(mv::cmd::kUngroup, OnUngroup)
  ON_COMMAND_RANGE(mv::cmd::kMoveToPageCentre, mv::cmd::kMoveToPageCentreHorizontally, OnMoveToPageCentre)
  ON_COMMAND(mv::cmd::kSimpleMove, OnSimpleMove)
  ON_COMMAND_RANGE(mv::cmd::kCombine, mv::cmd::kSplit, OnShapeOperation)
  ON_UPDATE_COMMAND_UI_RANGE(mv::cmd::kCombine, mv::cmd::kSplit, OnUpdateShapeOperation)
  ON_UPDATE_COMMAND_UI_RANGE(mv::cmd::kBringToFront, mv::cmd::kRotateLeft, OnUpdateNeedsPlaced)
  ON_UPDATE_COMMAND_UI(mv::cmd::kGroup, OnUpdateNeedsPlaced)
  ON_UPDATE_COMMAND_UI_RANGE(mv::cmd::kMoveToPageCentre, mv::cmd::kMoveToPageCentreHorizontally, OnUpdateNeedsPlaced)
  ON_UPDATE_COMMAND_UI_RANGE(mv::cmd::kRotatePlusOne, mv::cmd::kRotateMinusTenth, OnUpdateFineRotation)
  ON_UPDATE_COMMAND_UI(mv::cmd::kUngroup, OnUpdateUngroup)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSimpleMove, OnUpdateSimpleMove)
END_MESSAGE_MAP()

std::optional<MVDPoint> CArrangeCommands::GetSelectionCentre() {
  MVDPoint sum{0, 0};
  int count = 0;
  for (CMVPaint* paint : SelectedPaints(m_view)) {
    const MVDPoint pin = paint->GetPinWorld();
    sum.x += pin.x;
    sum.y += pin.y;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return MVDPoint{sum.x / count, sum.y / count};
}

void CArrangeCommands::OnFlip(UINT command) {
  const std::optional<MVDPoint> centre = GetSelectionCentre();
  if (!centre) return;
  DocumentChange change(m_view);
  change.Open();
  CMVUndoManager* undo = RecordingUndo(m_view);
  CViewSnapping* snapping = FindViewSnapping(m_view);
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    CMVPaintOwner* parent = placed->GetOwner();
    const MVDPoint local = parent != nullptr ? parent->WorldToLocal(*centre) : *centre;
    m_view.RefreshObject(placed);
    if (command == mv::cmd::kFlipHorizontal)
      placed->FlipHorizontalAbout(local.x, undo);
    else
      placed->FlipVerticalAbout(local.y, undo);
    // Where the flip left it, it may lie on a guide.
    if (snapping != nullptr) snapping->GlueToServicePoints(placed);
    placed->RecalcBounds();
    m_view.RefreshObject(placed);
  }
  change.Close();
  ReportCommand(command);
}

bool CArrangeCommands::RotateSelection(double angle, bool aboutCentre, bool flaggedOnly) {
  std::optional<MVDPoint> centre;
  if (aboutCentre && !(centre = GetSelectionCentre())) return false;
  CMVUndoManager* undo = RecordingUndo(m_view);
  bool turned = false;
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    m_view.RefreshObject(placed);
    if (centre) {
      CMVPaintOwner* parent = placed->GetOwner();
      turned |= placed->RotateAround(undo, angle, parent != nullptr ? parent->WorldToLocal(*centre) : *centre);
    } else if (flaggedOnly) {
      for (const SubItemRecord& item : entry.subItems)
        if ((item.flags & 0x100) != 0) turned |= placed->RotateBy(undo, angle);
    } else {
      turned |= placed->RotateBy(undo, angle);
    }
    placed->RecalcBounds();
    m_view.RefreshObject(placed);
  }
  mv::RecalcWithNearbyIndex(m_view, true);
  m_view.InvalidateSelection();
  m_view.FlushInvalidRegions();
  return turned;
}

void CArrangeCommands::OnRotateRight() {
  DocumentChange change(m_view);
  change.Open();
  (void)RotateSelection(kQuarterTurn, false, false);
  change.Close(false);
  ReportCommand(mv::cmd::kRotateRight);
}

void CArrangeCommands::OnRotateLeft() {
  DocumentChange change(m_view);
  change.Open();
  (void)RotateSelection(-kQuarterTurn, false, false);
  change.Close(false);
  ReportCommand(mv::cmd::kRotateLeft);
}

void CArrangeCommands::OnFineRotation(UINT command) {
  constexpr double kSteps[] = {kOneDegree, kTenthDegree, -kOneDegree, -kTenthDegree};
  (void)RotateSelection(kSteps[command - mv::cmd::kRotatePlusOne], false, false);
}

void CArrangeCommands::OnStackingOrder(UINT command) {
  DocumentChange change(m_view);
  change.Open();
  CMVUndoManager* undo = RecordingUndo(m_view);
  // Objects of different containers never mix: each is reordered inside its own.
  std::vector<CMVMasterGroup*> containers;
  const std::vector<CMVPaint*> paints = SelectedPaints(m_view);
  for (CMVPaint* paint : paints)
    if (CMVMasterGroup* container = ContainerOf(*paint);
        container != nullptr && std::find(containers.begin(), containers.end(), container) == containers.end())
      containers.push_back(container);
  for (CMVMasterGroup* container : containers) {
    std::vector<CMVPaint*> members;
    for (CMVPaint* paint : paints)
      if (ContainerOf(*paint) == container) members.push_back(paint);
    for (CMVPaint* paint : members) m_view.RefreshObject(paint);
    switch (command) {
      case mv::cmd::kSendToBack: container->SendToBack(undo, members); break;
      case mv::cmd::kBringToFront: container->BringToFront(undo, members); break;
      case mv::cmd::kSendBackward: container->SendBackward(undo, members); break;
      default: container->BringForward(undo, members); break;
    }
    for (CMVPaint* paint : members) m_view.RefreshObject(paint);
  }
  change.Close();
  ReportCommand(command);
}

void CArrangeCommands::OnGroup() {
  CMVDocument* model = m_view.GetModel();
  const std::vector<CMVPaint*> paints = SelectedPaints(m_view);
  if (model == nullptr || paints.empty()) return;
  DocumentChange change(m_view);
  change.Open();
  CMVGroup* group = model->GroupObjects(paints, RecordingUndo(m_view));
  if (group != nullptr) {
    (void)m_view.DeselectAll();
    m_view.AddEntry(group);
    // The group takes the glue its members had to guides as a whole.
    if (CViewSnapping* snapping = FindViewSnapping(m_view)) snapping->GlueToServicePoints(group);
    mv::RecalcWithNearbyIndex(m_view, true);
    m_view.RefreshObject(group);
  }
  change.Close();
  ReportCommand(mv::cmd::kGroup);
}

void CArrangeCommands::OnUngroup() {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr || m_view.GetSelection().empty()) return;
  std::vector<CMVGroup*> groups;
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (CMVGroup* group = entry.shape ? entry.shape->AsGroup() : nullptr) groups.push_back(group);
  DocumentChange change(m_view);
  change.Open();
  for (CMVGroup* group : groups) {
    m_view.RefreshObject(group);
    (void)m_view.Deselect(group);
    (void)model->Ungroup(*group, RecordingUndo(m_view));
  }
  change.Close();
  ReportCommand(mv::cmd::kUngroup);
}

void CArrangeCommands::OnShapeOperation(UINT command) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  std::vector<CMVShape*> shapes;
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    if (!IsKind(entry.shape, kTypeDrawnShape)) continue;
    CMVShape* shape = entry.shape->AsShape();
    if (shape == nullptr) continue;
    if (!shape->CanDelete()) {
      OnceWarning(kTextLockedNotDeleted).Show();
      return;
    }
    shapes.push_back(shape);
  }
  if (shapes.empty()) return;
  DocumentChange change(m_view);
  change.Open();
  CMVUndoManager* undo = RecordingUndo(m_view);
  const auto takeOut = [&](CMVShape& shape) {
    CMVMasterGroup* container = ContainerOf(shape);
    m_view.RefreshObject(&shape);
    (void)m_view.Deselect(&shape);
    m_view.ForgetHoverObject(&shape);
    if (container != nullptr) (void)model->RemoveObjectFrom(shape, *container, undo);
  };

  if (command == mv::cmd::kSplit) {
    for (CMVShape* shape : shapes) {
      CMVMasterGroup* container = ContainerOf(*shape);
      // One section has nothing to split; none leaves nothing behind.
      if (container == nullptr || shape->GetSectionCount() == 1) continue;
      std::vector<std::unique_ptr<CMVShape>> parts;
      for (int i = 0; i < shape->GetSectionCount(); ++i)
        if (auto part = shape->SeparateSection(*container, i)) parts.push_back(std::move(part));
      takeOut(*shape);
      for (auto& part : parts) {
        CMVPaint& added = model->AddObject(std::move(part), *container, -1, undo);
        m_view.AddEntry(&added);
        m_view.RefreshObject(&added);
      }
    }
    change.Close();
    return;
  }

  // Combine and Join: selected groups are dissolved first.
  std::vector<CMVGroup*> groups;
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (CMVGroup* group = entry.shape ? entry.shape->AsGroup() : nullptr) groups.push_back(group);
  for (CMVGroup* group : groups) {
    (void)m_view.Deselect(group);
    (void)model->Ungroup(*group, undo);
  }
  CMVMasterGroup* container = nullptr;
  for (CMVShape* shape : shapes)
    if ((container = ContainerOf(*shape)) != nullptr) break;
  if (container == nullptr) return;
  const MVDRect box = UnionOfBounds(std::vector<CMVPaint*>(shapes.begin(), shapes.end()));
  auto target = CMVShape::CreateInRect(container, static_cast<std::uint32_t>(model->NewObjectId()),
                                       (box.left + box.right) / 2, (box.top + box.bottom) / 2, box.Width(), box.Height());
  target->RemoveGeometrySection(nullptr, -1);
  for (CMVShape* shape : shapes) {
    if (command == mv::cmd::kCombine)
      target->CombineFrom(*shape);
    else
      target->JoinFrom(*shape, m_view.GetTool());
  }
  for (CMVShape* shape : shapes) takeOut(*shape);
  target->FitFrame(nullptr, true);
  CMVPaint& added = model->AddObject(std::move(target), *container, -1, undo);
  m_view.ClickSelect(&added, true);
  m_view.RefreshObject(&added);
  change.Close();
}

void CArrangeCommands::OnMoveToPageCentre(UINT command) {
  const std::optional<MVDPoint> centre = GetSelectionCentre();
  if (!centre) return;
  const MVDPoint pageCentre{m_view.GetPageWidth() / 2, m_view.GetPageHeight() / 2};
  MVDPoint offset{pageCentre.x - centre->x, pageCentre.y - centre->y};
  if (command == mv::cmd::kMoveToPageCentreVertically) offset.x = 0;
  if (command == mv::cmd::kMoveToPageCentreHorizontally) offset.y = 0;
  DocumentChange change(m_view);
  change.Open();
  CMVUndoManager* undo = RecordingUndo(m_view);
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (placed == nullptr) continue;
    m_view.RefreshObject(placed);
    placed->MoveBy(offset, undo);
    placed->RecalcBounds();
    m_view.RefreshObject(placed);
  }
  if (const std::optional<MVDPoint> moved = GetSelectionCentre()) m_view.CenterOnDocPoint(*moved);
  change.Close();
}

void CArrangeCommands::OnSimpleMove() {
  // Written directly: no undo step and no document change.
  CMVPlaceObject* first = nullptr;
  for (const SelectionEntry& entry : m_view.GetSelection())
    if ((first = entry.shape ? entry.shape->AsPlaceObject() : nullptr) != nullptr) break;
  if (first == nullptr) return;
  const bool on = !first->IsSimpleMove();
  for (const SelectionEntry& entry : m_view.GetSelection())
    if (CMVPlaceObject* placed = entry.shape ? entry.shape->AsPlaceObject() : nullptr) placed->SetSimpleMove(on);
}

void CArrangeCommands::OnUpdateNeedsPlaced(CCmdUI* ui) { ui->Enable(AnySelectedPlaced(m_view)); }

void CArrangeCommands::OnUpdateFineRotation(CCmdUI* ui) {
  ui->Enable(m_view.GetToolMode() == kToolRotate && AnySelectedPlaced(m_view));
}

void CArrangeCommands::OnUpdateUngroup(CCmdUI* ui) { ui->Enable(AnySelectedOfKind(m_view, kTypeGroup)); }

void CArrangeCommands::OnUpdateShapeOperation(CCmdUI* ui) { ui->Enable(AnySelectedOfKind(m_view, kTypeDrawnShape)); }

void CArrangeCommands::OnUpdateSimpleMove(CCmdUI* ui) {
  CMVPlaceObject* first = nullptr;
  for (const SelectionEntry& entry : m_view.GetSelection())
    if ((first = entry.shape ? entry.shape->AsPlaceObject() : nullptr) != nullptr) break;
  ui->Enable(first != nullptr);
  ui->SetCheck(first != nullptr && first->IsSimpleMove() ? 1 : 0);
}

std::unique_ptr<CMVViewExtension> MakeArrangeCommands(CMavelView& view) {
  return std::make_unique<CArrangeCommands>(view);
}
