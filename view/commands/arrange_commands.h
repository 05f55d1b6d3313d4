// Arrangement of the selected shapes: flips, rotations by fixed steps,
// stacking order, group and ungroup, moving to the page centre and the
// simple-move switch; combining, joining and splitting drawn shapes.
#pragma once

#include <memory>
#include <optional>

#include "core/geometry.h"
#include "view/core/view_extension.h"

class CCmdUI;

class CArrangeCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // Rotation steps in radians, as the commands pass them.
  static constexpr double kQuarterTurn = 1.57079632675;
  static constexpr double kOneDegree = 0.01745329252;
  static constexpr double kTenthDegree = 0.001745329252;

  // The mean of the page positions of the selected painted objects' pins;
  // none without a painted object.
  std::optional<MVDPoint> GetSelectionCentre();
  // Turns every selected placed object (about the selection centre with
  // `aboutCentre`, else about its own pin; with `flaggedOnly` once per
  // flagged rotation handle of its entry). Whether anything turned.
  bool RotateSelection(double angle, bool aboutCentre, bool flaggedOnly);

  void OnFlip(UINT command);
  void OnRotateRight();
  void OnRotateLeft();
  void OnFineRotation(UINT command);
  void OnStackingOrder(UINT command);
  void OnGroup();
  void OnUngroup();
  // Combine, Join and Split of drawn shapes; refused as a whole, with one
  // warning, when a shape may not be deleted.
  void OnShapeOperation(UINT command);
  void OnMoveToPageCentre(UINT command);
  void OnSimpleMove();
  void OnUpdateNeedsPlaced(CCmdUI* ui);
  void OnUpdateFineRotation(CCmdUI* ui);
  void OnUpdateUngroup(CCmdUI* ui);
  void OnUpdateShapeOperation(CCmdUI* ui);
  void OnUpdateSimpleMove(CCmdUI* ui);

  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeArrangeCommands(CMavelView& view);
