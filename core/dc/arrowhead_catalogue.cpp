// The 60 built-in arrowheads. Entry k is selected by a LineBegin/LineEnd
// value of k + 1; the order and the numbers are what documents store.
#include "core/dc/arrowhead.h"

#include <initializer_list>

namespace {

constexpr bool kFilled = true;
constexpr bool kOutline = false;
constexpr bool kWhole = true;  // the line runs on to the tip
constexpr bool kCut = false;   // the line is cut back to the attach distance

// A polygon from its start point and the end points of its straight pieces.
ArrowPoly Poly(bool filled, std::initializer_list<int> xy) {
  const int* p = xy.begin();
  ArrowPoly poly(filled, p[0], p[1]);
  for (std::size_t i = 2; i + 1 < xy.size(); i += 2) poly.AddLine(p[i], p[i + 1]);
  return poly;
}

// A whole circle: one arc piece starting at its right-most point.
ArrowPoly Circle(bool filled, int cx, int cy, int r) {
  ArrowPoly poly(filled, cx + r, cy);
  poly.AddArc(MVIRect{cx - r, cy - r, cx + r, cy + r}, 0, 360);
  return poly;
}

CMVArrow Head(std::initializer_list<ArrowPoly> polys, int attach, bool keepLine, int l, int t, int r, int b) {
  CMVArrow head;
  for (const ArrowPoly& p : polys) head.AddPoly(p);
  head.SetAttach(attach, 0);
  head.SetKeepLine(keepLine);
  head.SetBounds(MVIRect{l, t, r, b});
  return head;
}

std::vector<CMVArrow> BuildCatalogue() {
  const ArrowPoly fork = Poly(kOutline, {0, 15, 30, 0, 0, -15});
  const ArrowPoly bar30 = Poly(kOutline, {30, 10, 30, -10});
  const ArrowPoly bar45 = Poly(kOutline, {45, 10, 45, -10});
  const ArrowPoly bar60 = Poly(kOutline, {60, 10, 60, -10});
  const ArrowPoly dot = Circle(kOutline, 0, 0, 15);
  const ArrowPoly filledDot = Circle(kFilled, 0, 0, 15);
  const ArrowPoly tri45 = Poly(kOutline, {15, 0, 45, 15, 45, -15, 15, 0});
  const ArrowPoly wedge45 = Poly(kOutline, {15, 15, 45, 0, 15, -15, 15, 15});
  return {
      /* 1 */ Head({Poly(kOutline, {20, 20, 0, 0, 20, -20})}, 20, kWhole, 0, -20, 20, 20),
      /* 2 */ Head({Poly(kFilled, {20, 20, 0, 0, 20, -20, 20, 20})}, 20, kCut, 0, -20, 20, 20),
      /* 3 */ Head({Poly(kOutline, {40, 20, 0, 0, 40, -20})}, 40, kWhole, 0, -20, 40, 20),
      /* 4 */ Head({Poly(kFilled, {40, 20, 0, 0, 40, -20, 40, 20})}, 40, kCut, 0, -20, 40, 20),
      /* 5 */ Head({Poly(kFilled, {40, 20, 0, 0, 40, -20, 35, 0})}, 35, kCut, 0, -20, 40, 20),
      /* 6 */ Head({Poly(kFilled, {40, 20, 0, 0, 40, -20, 45, 0})}, 45, kCut, 0, -20, 45, 20),
      /* 7 */ Head({Poly(kOutline, {40, 20, 20, 7, 0, 0, 20, -7, 40, -20})}, 40, kWhole, 0, -20, 40, 20),
      /* 8 */
      Head({Poly(kFilled, {40, 20, 26, 10, 0, 0, 26, -10, 40, -20, 35, -10, 35, 10})}, 35, kCut, 0, -20, 40, 20),
      /* 9 */ Head({Poly(kOutline, {-15, 15, 15, -15})}, 15, kWhole, -15, -15, 15, 15),
      /* 10 */ Head({Poly(kOutline, {3, 16, 3, -16})}, 3, kCut, 0, -16, 3, 16),
      /* 11 */ Head({Poly(kOutline, {-15, -15, 15, 15})}, 15, kWhole, -15, -15, 15, 15),
      /* 12 */ Head({filledDot}, 15, kCut, -15, -15, 15, 15),
      /* 13 */ Head({dot}, 15, kCut, -15, -15, 15, 15),
      /* 14 */ Head({Poly(kFilled, {-15, -15, 15, -15, 15, 15, -15, 15})}, 15, kCut, -15, -15, 15, 15),
      /* 15 */ Head({Poly(kOutline, {-15, -15, 15, -15, 15, 15, -15, 15, -15, -15})}, 15, kCut, -15, -15, 15, 15),
      /* 16 */ Head({Poly(kOutline, {50, 20, 0, 0, 50, -20})}, 50, kWhole, 0, -20, 50, 20),
      /* 17 */ Head({Poly(kFilled, {50, 20, 0, 0, 50, -20})}, 50, kCut, 0, -20, 50, 20),
      /* 18 */ Head({Poly(kOutline, {50, 20, 0, 0, 50, -20, 50, 20})}, 50, kCut, 0, -20, 50, 20),
      /* 19 */ Head({Poly(kOutline, {20, 20, 0, 0, 20, -20, 20, 20})}, 20, kCut, 0, -20, 20, 20),
      /* 20 */ Head({Poly(kOutline, {0, 0, 40, 20, 40, -20, 0, 0})}, 40, kCut, 0, -20, 40, 20),
      /* 21 */ Head({Poly(kOutline, {40, 20, 0, 0, 40, -20, 35, 0, 40, 20})}, 35, kCut, 0, -20, 40, 20),
      /* 22 */ Head({Poly(kOutline, {40, 20, 0, 0, 40, -20, 45, 0, 40, 20})}, 45, kCut, 0, -20, 45, 20),
      /* 23 */
      Head({Poly(kOutline, {40, 20, 26, 10, 0, 0, 26, -10, 40, -20, 35, -10, 35, 10, 40, 20})}, 35, kCut, 0, -20, 40,
           20),
      /* 24 */ Head({Poly(kFilled, {0, 0, 12, 12, 24, 0, 12, -12})}, 24, kCut, 0, -12, 24, 12),
      /* 25 */ Head({Poly(kOutline, {0, 0, 12, 12, 24, 0, 12, -12, 0, 0})}, 24, kCut, 0, -12, 24, 12),
      /* 26 */ Head({Poly(kFilled, {0, 0, 30, 15, 60, 0, 30, -15, 0, 0})}, 30, kCut, 0, -15, 60, 15),
      /* 27 */ Head({Poly(kOutline, {0, 0, 30, 15, 60, 0, 30, -15, 0, 0})}, 60, kCut, 0, -15, 60, 15),
      /* 28 */
      Head({Poly(kOutline, {40, 18, 0, 0, 40, -18}), Poly(kOutline, {0, 18, 0, -18})}, 40, kWhole, 0, -18, 40, 18),
      /* 29 */
      Head({Poly(kOutline, {40, 18, 3, 0, 40, -18, 40, 18}), Poly(kOutline, {3, 18, 3, -18})}, 40, kCut, 3, -18, 40,
           18),
      /* 30 */
      Head({Poly(kOutline, {0, 0, 15, 0, 15, 10, 0, 10}), Poly(kOutline, {15, 0, 15, -10, 0, -10})}, 15, kWhole, 0,
           -10, 15, 10),
      /* 31 */ Head({Poly(kOutline, {40, 15, 0, -15})}, 40, kWhole, 0, -15, 40, 15),
      /* 32 */ Head({Poly(kOutline, {40, -15, 0, 15})}, 40, kWhole, 0, -15, 40, 15),
      /* 33 */ Head({Poly(kOutline, {20, 15, 20, -15})}, 20, kWhole, 0, -15, 20, 15),
      /* 34 */
      Head({Poly(kOutline, {20, 15, 20, -15}), Poly(kOutline, {30, 15, 30, -15})}, 30, kWhole, 0, -15, 30, 15),
      /* 35 */
      Head({Poly(kOutline, {20, 15, 20, -15}), Poly(kOutline, {30, 15, 30, -15}), Poly(kOutline, {40, 15, 40, -15})},
           40, kWhole, 0, -15, 40, 15),
      /* 36 */ Head({fork}, 30, kWhole, 0, -15, 30, 15),
      /* 37 */ Head({fork, Poly(kOutline, {30, 15, 30, -15})}, 30, kWhole, 0, -15, 30, 15),
      /* 38 */
      Head({Poly(kFilled, {0, 0, 30, 15, 30, -15}), Poly(kFilled, {30, 0, 60, 15, 60, -15})}, 60, kCut, 0, -15, 60,
           15),
      /* 39 */
      Head({Poly(kOutline, {0, 0, 30, 15, 30, 0, 60, 15, 60, -15, 30, 0, 30, -15, 0, 0})}, 60, kCut, 0, -15, 60, 15),
      /* 40 */
      Head({Poly(kOutline, {30, 15, 0, 0, 30, -15}), Poly(kOutline, {60, 15, 30, 0, 60, -15})}, 60, kWhole, 0, -15,
           60, 15),
      /* 41 */
      Head({Poly(kOutline, {30, 15, 0, 0, 30, -15}), Poly(kOutline, {40, 15, 40, -15})}, 40, kWhole, 0, -15, 40, 15),
      /* 42 */
      Head({Poly(kOutline, {30, 15, 0, 0, 30, -15}), Poly(kOutline, {60, 15, 30, 0, 60, -15}),
            Poly(kOutline, {70, 15, 70, -15})},
           70, kWhole, 0, -15, 70, 15),
      /* 43 */ Head({Poly(kFilled, {0, 0, 15, -15, 30, 0, 0, 0})}, 30, kWhole, 0, -15, 30, 0),
      /* 44 */ Head({Poly(kFilled, {0, 0, 15, 15, 30, 0, 0, 0})}, 30, kWhole, 0, 0, 30, 15),
      /* 45 */ Head({Poly(kOutline, {0, 0, 15, -15, 30, 0, 0, 0})}, 30, kCut, 0, -15, 30, 0),
      /* 46 */ Head({Poly(kOutline, {0, 0, 15, 15, 30, 0, 0, 0})}, 30, kCut, 0, 0, 30, 15),
      /* 47 */
      Head({fork, Poly(kOutline, {0, 0, 30, 0}), Circle(kOutline, 45, 0, 15)}, 60, kCut, 0, -15, 60, 15),
      /* 48 */ Head({fork, Circle(kFilled, 45, 0, 15)}, 60, kWhole, 0, -15, 60, 15),
      /* 49 */
      Head({Poly(kOutline, {15, 10, 15, -10}), Poly(kOutline, {0, 0, 35, 0}), Circle(kOutline, 50, 0, 15)}, 65, kCut,
           0, -15, 65, 15),
      /* 50 */
      Head({Poly(kOutline, {15, 10, 15, -10}), Circle(kFilled, 50, 0, 15)}, 65, kWhole, 0, -15, 65, 15),
      /* 51 */ Head({dot, tri45}, 45, kCut, -15, -15, 45, 15),
      /* 52 */ Head({filledDot, tri45}, 45, kCut, -15, -15, 45, 15),
      /* 53 */ Head({dot, bar30, Poly(kOutline, {15, 0, 30, 0})}, 30, kCut, -15, -15, 30, 15),
      /* 54 */ Head({filledDot, bar30}, 30, kWhole, -15, -15, 30, 15),
      /* 55 */ Head({dot, bar30, bar45, Poly(kOutline, {15, 0, 45, 0})}, 45, kCut, -15, -15, 45, 15),
      /* 56 */ Head({filledDot, bar30, bar45}, 45, kWhole, -15, -15, 45, 15),
      /* 57 */ Head({dot, bar30, bar45, bar60, Poly(kOutline, {15, 0, 60, 0})}, 60, kCut, -15, -15, 60, 15),
      /* 58 */ Head({filledDot, bar30, bar45, bar60}, 60, kWhole, -15, -15, 60, 15),
      /* 59 */ Head({dot, wedge45}, 45, kCut, -15, -15, 45, 15),
      /* 60 */ Head({filledDot, wedge45}, 45, kCut, -15, -15, 45, 15),
  };
}

}  // namespace

const std::vector<CMVArrow>& ArrowCatalogue() {
  static const std::vector<CMVArrow> catalogue = BuildCatalogue();
  return catalogue;
}
