// The hit test of every pointer event of the drawing view and the pointer
// cursor it picks: what lies under the pointer for the current tool and
// mouse operation goes into the view's current hit record (the press picks
// its operation from it), and the answer is the number of the cursor to
// show. The view sets its cursors itself; WM_SETCURSOR changes nothing.
#pragma once

#include <cstdint>

#include "core/geometry.h"

class CMavelView;
class CMVPlaceObject;

namespace mv::cursors {
constexpr int kEyedropper = 158;
constexpr int kMove = 202;
constexpr int kMoveCopy = 203;
constexpr int kVerticalGuideCopy = 632;
constexpr int kHorizontalGuideCopy = 633;
constexpr int kSmartConnectorTool = 3000;
constexpr int kDirectConnectorTool = 3001;
constexpr int kDirectConnectorGlue = 3002;
constexpr int kCrossHair = 3003;
constexpr int kVertexCrossHair = 3004;
constexpr int kPin = 3005;
constexpr int kSmartConnectorGlue = 3006;
constexpr int kAddConnectionPoint = 3007;
constexpr int kConnectionPoint = 3008;
constexpr int kSizeRising = 3009;    // bottom-left to top-right
constexpr int kSizeFalling = 3010;   // top-left to bottom-right
constexpr int kSizeVertical = 3011;
constexpr int kSizeHorizontal = 3012;
constexpr int kStampGlue = 3016;
constexpr int kStamp = 3017;
constexpr int kRectangleTool = 3020;
constexpr int kLineTool = 3021;
constexpr int kCircularArcTool = 3022;
constexpr int kArcTool = 3023;
constexpr int kCurveTool = 3024;
constexpr int kEllipseTool = 3025;
constexpr int kTextTool = 3026;
constexpr int kTextBoxOverShape = 3027;
constexpr int kVertexTool = 3028;
constexpr int kArrow = 3029;
constexpr int kHyperlink = 3030;
constexpr int kScissors = 3031;
constexpr int kVerticalGuide = 3032;
constexpr int kHorizontalGuide = 3033;
constexpr int kArrowCopy = 3034;
constexpr int kZoomIn = 3036;
constexpr int kZoomOut = 3037;
constexpr int kRotation = 3040;
constexpr int kArrowMove = 3043;
constexpr int kPointHandle = 3042;
constexpr int kOpenHand = 3058;
constexpr int kClosedHand = 3059;
constexpr int kIBeamFirst = 3060;
}  // namespace mv::cursors

namespace mv::hit_test {

// The cursor of sizing handle `index` (0-7 clockwise from the top-left
// corner) of a frame `width` x `height` turned by `angle` radians and
// flipped as given.
int SizingHandleCursor(int index, double width, double height, double angle, bool flipX, bool flipY);
// The same for a placed object (its angle and flips); the arrow for none.
int SizingHandleCursor(const CMVPlaceObject* object, int index);
// The I-beam for text at world angle `angle` (radians): 3060 to 3067.
int IBeamCursorForAngle(double angle);

// The system cursor shown for one of the view's cursor numbers: the window
// system has the standard shapes only, so each number shows the nearest.
std::uintptr_t StandardCursorFor(int id);

// Fills the view's current hit record for the document point and answers
// the cursor, after the previous record took the current one.
int HitTestCursor(CMavelView& view, const MVDPoint& point, int modifiers);

}  // namespace mv::hit_test
