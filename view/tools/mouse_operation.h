// The codes of the drawing view's current mouse gesture (MouseOperation,
// CMavelView::GetMouseOperation). A press picks a starting code; the first
// drag step that moves runs its handler, which switches to the continuing
// code; the release and a cancel return to kIdle.
#pragma once

namespace mv::mouse_op {
constexpr int kIdle = 0;
// Drawing tools, before the first move.
constexpr int kStartRectangle = 1;
constexpr int kStartEllipse = 2;
constexpr int kStartLine = 3;
constexpr int kStartCircularArc = 4;
constexpr int kStartEllipticArc = 5;
constexpr int kStartCurve = 6;
constexpr int kStartText = 7;
constexpr int kStartDirectConnector = 8;
constexpr int kStartSmartConnector = 9;
constexpr int kAppendLine = 10;
constexpr int kAppendCircularArc = 11;
constexpr int kAppendEllipticArc = 12;
constexpr int kAppendCurve = 13;
// Presses on the selection, before the first move.
constexpr int kPressBeginPoint = 14;
constexpr int kPressEndPoint = 15;
constexpr int kPressSelected = 16;
constexpr int kPressTextBlock = 17;
constexpr int kPressPin = 18;
constexpr int kPressSizingHandle = 19;
constexpr int kPressRotationHandle = 20;
constexpr int kZoomClick = 21;
constexpr int kPressSelectedNow = 22;   // the press selected the shape or guide
constexpr int kPressVertex = 23;
constexpr int kPressControlHandle = 24;
constexpr int kPressConnectionPoint = 25;
constexpr int kAddConnectionPoint = 26;
constexpr int kPressConnectorSegment = 27;
constexpr int kPressRouteSegment = 28;
// Continuing drags.
constexpr int kDrawRectangle = 29;
constexpr int kDrawEllipse = 30;
constexpr int kDrawText = 31;
constexpr int kDrawCurve = 32;
constexpr int kDrawCircularArc = 33;
constexpr int kDrawLine = 34;
constexpr int kDrawEllipticArc = 35;
constexpr int kAppendingLine = 37;
constexpr int kAppendingCircularArc = 38;
constexpr int kAppendingEllipticArc = 39;
constexpr int kRotate = 40;
constexpr int kResize = 42;
constexpr int kDragBeginPoint = 44;
constexpr int kDragEndPoint = 45;
constexpr int kMove = 46;
constexpr int kMoveTextBlock = 47;
constexpr int kDragPin = 48;
constexpr int kRubberBand = 50;
constexpr int kZoomRectangle = 51;
constexpr int kPan = 52;
constexpr int kStartDrawSource = 53;
constexpr int kDragDrawSource = 54;
constexpr int kDragVertices = 55;
constexpr int kDragConnectionPoint = 56;
constexpr int kDragControlHandle = 57;
constexpr int kDragConnectorSegment = 58;
constexpr int kDragRouteSegment = 59;
constexpr int kColourPicked = 60;
}  // namespace mv::mouse_op
