// Align, distribute and make same: arrangement commands on the drawing
// view's selection. The first selected paint object is the reference of
// Align and Make same; Distribute keeps the two outermost shapes and spaces
// the others evenly between them. Each command is one undo step.
#pragma once

#include "view/core/view_extension.h"

class CMVPaint;

namespace mv {
constexpr UINT kCmdAlign = 35000;  // drop-down button: no action
constexpr UINT kCmdAlignLeft = 35001;
constexpr UINT kCmdAlignCentre = 35002;
constexpr UINT kCmdAlignRight = 35003;
constexpr UINT kCmdAlignTop = 35004;
constexpr UINT kCmdAlignMiddle = 35005;
constexpr UINT kCmdAlignBottom = 35006;
constexpr UINT kCmdDistribute = 35010;
constexpr UINT kCmdDistributeHorizontalSpace = 35011;
constexpr UINT kCmdDistributeLefts = 35012;
constexpr UINT kCmdDistributeCentres = 35013;
constexpr UINT kCmdDistributeRights = 35014;
constexpr UINT kCmdDistributeVerticalSpace = 35015;
constexpr UINT kCmdDistributeTops = 35016;
constexpr UINT kCmdDistributeMiddles = 35017;
constexpr UINT kCmdDistributeBottoms = 35018;
constexpr UINT kCmdMakeSame = 35020;
constexpr UINT kCmdSameHeight = 35021;
constexpr UINT kCmdSameWidth = 35022;
constexpr UINT kCmdSameSize = 35023;
constexpr UINT kCmdSameLine = 35024;
constexpr UINT kCmdSameFill = 35025;
constexpr UINT kCmdSameText = 35026;
constexpr UINT kCmdSameStyle = 35027;
}  // namespace mv

class CAlignCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void OnAlign(UINT id);
  void OnDistribute(UINT id);
  void OnMakeSame(UINT id);
  void OnUpdateAlignOrMakeSame(CCmdUI* ui);
  void OnUpdateDistribute(CCmdUI* ui);

  void AlignShapeTo(UINT id, CMVPaint& reference, CMVPaint& shape);
  void DistributeHorizontally(UINT id);
  void DistributeVertically(UINT id);
  void MakeShapeSameAs(UINT id, CMVPaint& reference, CMVPaint& shape);
  void CopyLineAttributes(CMVPaint& reference, CMVPaint& shape);
  void CopyFillAndShadow(CMVPaint& reference, CMVPaint& shape);
  void CopyTextFormat(CMVPaint& reference, CMVPaint& shape);

 private:
  // Runs `work` on (reference, shape) for every paint object after the
  // first in selection order.
  template <class Work>
  void ForEachAfterReference(Work work);
  // The distribute procedure on one axis (0 x, 1 y); `first` is the id of
  // that axis's equal-gap command.
  void Distribute(UINT id, int axis, UINT first);
  void EndChangeInPlace();

  DECLARE_MESSAGE_MAP()
};

void RegisterAlignCommands();
