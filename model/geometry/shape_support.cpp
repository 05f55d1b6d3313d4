// Small operations of shapes used by geometry edits: the guide-glue checks
// that end an edit, the frame drags with which drawing tools size a new
// shape, and the spline smoothness scripts set.
#include <algorithm>
#include <cmath>

#include "model/geometry/mv_shape.h"
#include "model/geometry/placement_cells_internal.h"

bool CMVShape::IsPinFreeOfGuide(bool y) {
  const int k = y ? GetGuidePointY() : GetGuidePointX();
  if (k < 0 || k > 7 || m_owner == nullptr) return true;
  CMVCommonObj* guide = m_owner->FindServiceObjById(y ? GetGuideIdY() : GetGuideIdX());
  if (guide == nullptr) return true;
  const CMVProperty* angle = guide->GetCell(kAngleNumber, 0, 0);
  const CMVProperty* pinX = guide->GetCell(kPinXNumber, 0, 0);
  const CMVProperty* pinY = guide->GetCell(kPinYNumber, 0, 0);
  if (angle == nullptr || pinX == nullptr || pinY == nullptr) return true;
  const MVDPoint handle = LocalToWorld(GetHandlePoint(k));
  // A horizontal guide holds the handle's y, any other its x.
  if (angle->GetDouble() == 0) return std::fabs(pinY->GetDouble() - handle.y) > 1.0;
  return std::fabs(pinX->GetDouble() - handle.x) > 1.0;
}

bool CMVShape::IsPinXFreeOfGuide() { return IsPinFreeOfGuide(false); }
bool CMVShape::IsPinYFreeOfGuide() { return IsPinFreeOfGuide(true); }

int CMVShape::BeginFrameDrag() {
  NotifyCellSet(&WidthCell());
  NotifyCellSet(&HeightCell());
  return 0;
}

int CMVShape::FrameDragStep(const MVDRect& corners, const void* extra) {
  if (extra != nullptr) return 0;
  MVDPoint a{corners.left, corners.top}, b{corners.right, corners.bottom};
  if (m_owner) {
    a = m_owner->WorldToLocal(a);
    b = m_owner->WorldToLocal(b);
  }
  const double w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
  WidthCell().SetDouble(w);
  HeightCell().SetDouble(h);
  LocPinXCell().SetDouble(w / 2);
  LocPinYCell().SetDouble(h / 2);
  PinXCell().SetDouble(b.x > a.x ? a.x + w / 2 : a.x - w / 2);
  PinYCell().SetDouble(b.y > a.y ? a.y + h / 2 : a.y - h / 2);
  if (m_owner) {
    m_owner->SetChildDefaultFormula(this, &WidthCell(), kWidthNumber, false, nullptr);
    m_owner->SetChildDefaultFormula(this, &HeightCell(), kHeightNumber, false, nullptr);
  }
  return 0;
}

void CMVShape::SetSplineSmooth(std::int32_t value) { SplineInfo().SetParameter(std::clamp(value, 0, 100)); }

CMVCreateSplineInfo& CMVShape::SplineInfo() {
  std::unique_ptr<CMVCreateSplineInfo>& spline = Rare().spline;
  if (!spline) spline = std::make_unique<CMVCreateSplineInfo>();
  return *spline;
}
