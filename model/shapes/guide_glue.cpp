// Where a placed object glued to a guide puts its pin: the answer of the
// guide-glue formula function.
#include <cmath>

#include "core/mv_property.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/place_object.h"
#include "model/shapes/place_object_internal.h"

namespace {

constexpr double kPi = 3.1415926535;

bool IsLevel(double angle) {
  return (angle >= -0.01 * kPi && angle <= 0.01 * kPi) || (angle >= 0.99 * kPi && angle <= 1.01 * kPi);
}
bool IsUpright(double angle) { return std::fabs(angle) >= 0.49 * kPi && std::fabs(angle) <= 0.51 * kPi; }

// The rules that make handle k (1, 3 or 7) answer the coordinate other than
// its plain one, from the glued handle positions of PinX (tx) and PinY (ty).
struct GlueState {
  int tx = -1, ty = -1;
  bool level = false, upright = false;

  bool Is(int t, int a) const { return t != -1 && t == a; }
  bool Is(int t, int a, int b) const { return Is(t, a) || Is(t, b); }
  // k = 1 answers PinX.
  bool OneTakesX() const {
    return Is(tx, 5) || (upright && Is(tx, 4, 6)) || (level && Is(tx, 1)) || Is(ty, 5) ||
           (level && Is(ty, 4, 6)) || (upright && Is(ty, 1));
  }
  // k = 3 answers PinY.
  bool ThreeTakesY() const {
    return Is(tx, 7) || (upright && Is(tx, 3)) || (level && Is(tx, 0, 6)) || Is(ty, 7) || (level && Is(ty, 3)) ||
           (upright && Is(ty, 0, 6));
  }
  // k = 7 answers PinY.
  bool SevenTakesY() const {
    return Is(tx, 3) || (upright && Is(tx, 7)) || (level && Is(tx, 2, 4)) || Is(ty, 3) || (level && Is(ty, 7)) ||
           (upright && Is(ty, 2, 4));
  }
};

}  // namespace

double mv::GuideGlueCoordinate(CMVPlaceObject& object, CMVServiceObj* guide, int k) {
  const double pinX = object.GetPinX();
  const double pinY = object.GetPinY();
  const bool xCallsGlue = object.PinXCell().FormulaUses(kGlueToServiceOpcode);
  if (guide != nullptr) {
    if (k < 0 || k > 7) k = 0;
    const MVDPoint h = object.GetHandlePoint(k);
    const double fx = object.GetFlipX() ? -1 : 1;
    const double fy = object.GetFlipY() ? -1 : 1;
    const double dx = (object.GetLocPinX() - h.x) * fx;
    const double dy = (object.GetLocPinY() - h.y) * fy;
    const double a = object.GetAngle();
    // The guide's pin is in its owner's coordinates and the shape's in its
    // own owner's: a shape in a group meets a guide of the page where the
    // group sees it.
    MVDPoint at{guide->GetPinX(), guide->GetPinY()};
    CMVPaintOwner* from = guide->GetOwner();
    CMVPaintOwner* to = object.GetOwner();
    if (from != to) {
      if (from != nullptr) from->LocalToWorldPt(at);
      if (to != nullptr) to->WorldToLocalPt(at);
    }
    // A level guide fixes y, any other x: the view glues to a turned guide
    // by PinX, and an upright guide's angle need not be the stored constant
    // to the last bit.
    if (!IsLevel(std::fabs(guide->GetAngle()))) return at.x + std::cos(a) * dx - std::sin(a) * dy;
    return at.y + std::sin(a) * dx + std::cos(a) * dy;
  }
  if (k < 0 || k > 7) return xCallsGlue ? pinX : pinY;

  const bool twoD = object.GetDimensionCount() == 2;
  GlueState s;
  if (twoD) {
    s.tx = object.GetGuidePointX();
    s.ty = object.GetGuidePointY();
    s.level = IsLevel(object.GetAngle());
    s.upright = IsUpright(object.GetAngle());
  }
  switch (k) {
    case 1: return !twoD ? pinY : (s.OneTakesX() ? pinX : pinY);
    case 3: return !twoD ? pinX : (s.ThreeTakesY() ? pinY : pinX);
    case 5: return object.IsGluedToGuide(1) ? pinX : pinY;
    case 7: return !twoD ? pinX : (s.SevenTakesY() ? pinY : pinX);
    default:
      if (twoD && (s.ThreeTakesY() || s.SevenTakesY())) return pinX;
      if (object.IsGluedToGuide(1)) return pinY;
      if (twoD && s.OneTakesX()) return pinY;
      return xCallsGlue ? pinX : pinY;
  }
}

bool CMVPlaceObject::GetGlueToService(CMVSIOwner* service, std::int32_t n, double& value) {
  value = mv::GuideGlueCoordinate(*this, service ? service->AsServiceObj() : nullptr, n);
  return true;
}
