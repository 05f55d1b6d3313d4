// Command numbers of the drawing view's editing commands: tools and modes,
// display aids and pages, arrangement, clipboard, delete and duplicate,
// selection and undo, protection and connectors. The menus, accelerators
// and toolbars of the program send these.
#pragma once

#include "platform/base/scalar_types.h"

namespace mv::cmd {

// Tools (each chooses a ViewToolMode).
constexpr UINT kToolSelect = 35180;
constexpr UINT kToolRotate = 35181;
constexpr UINT kToolScrollHand = 35182;
constexpr UINT kToolLine = 35183;
constexpr UINT kToolCircularArc = 35184;
constexpr UINT kToolEllipticArc = 35185;
constexpr UINT kToolCurve = 35186;
constexpr UINT kToolRectangle = 35187;
constexpr UINT kToolEllipse = 35188;
constexpr UINT kToolSmartConnector = 35189;
constexpr UINT kToolConnectionPoint = 35190;
constexpr UINT kToolDirectConnector = 35191;
constexpr UINT kToolStamp = 35192;
constexpr UINT kToolText = 35193;
constexpr UINT kToolTextBox = 35194;
constexpr UINT kToolInsertVertex = 35197;
constexpr UINT kToolEyedropper = 35200;
constexpr UINT kToolStampOnce = 35201;
constexpr UINT kToolZoomBox = 35213;
constexpr UINT kSmartConnectionMode = 36526;
constexpr UINT kDirectConnectionMode = 36527;

// Display aids, snapping, pages, measurement unit.
constexpr UINT kShowGrid = 32922;
constexpr UINT kShowGuides = 33037;
constexpr UINT kShowPageBreaks = 32923;
constexpr UINT kSnapOnOff = 32843;
constexpr UINT kGlueToGuidesOnOff = 33159;
constexpr UINT kGridAndRuler = 35232;
constexpr UINT kSnapAndGlue = 35233;
constexpr UINT kFirstPage = 37446;
constexpr UINT kPreviousPage = 37418;
constexpr UINT kNextPage = 37419;
constexpr UINT kLastPage = 37447;
constexpr UINT kBackgroundPage = 37423;
constexpr UINT kMeasureUnitFirst = 35436;  // + unit 0..11
constexpr UINT kMeasureUnitLast = 35466;   // the view takes the whole range
constexpr UINT kNewWindow = 57648;

// Arrangement.
constexpr UINT kBringToFront = 35120;
constexpr UINT kSendToBack = 35121;
constexpr UINT kSendBackward = 35122;
constexpr UINT kBringForward = 35123;
constexpr UINT kFlipHorizontal = 35124;
constexpr UINT kFlipVertical = 35125;
constexpr UINT kRotateRight = 35126;
constexpr UINT kRotateLeft = 35127;
constexpr UINT kGroup = 35130;
constexpr UINT kUngroup = 35131;
constexpr UINT kRotatePlusOne = 35134;
constexpr UINT kRotatePlusTenth = 35135;
constexpr UINT kRotateMinusOne = 35136;
constexpr UINT kRotateMinusTenth = 35137;
constexpr UINT kCombine = 35140;
constexpr UINT kJoin = 35141;
constexpr UINT kSplit = 35142;
constexpr UINT kMoveToPageCentre = 35228;
constexpr UINT kMoveToPageCentreVertically = 35229;
constexpr UINT kMoveToPageCentreHorizontally = 35230;
constexpr UINT kSimpleMove = 33430;

// Clipboard.
constexpr UINT kCopy = 57634;
constexpr UINT kCopyContext = 35292;
constexpr UINT kCut = 57635;
constexpr UINT kPaste = 57637;
constexpr UINT kPasteContext = 35293;
constexpr UINT kPasteInPlace = 37414;

// Delete and duplicate.
constexpr UINT kDelete = 32775;
constexpr UINT kDuplicate = 32820;

// Selection and undo.
constexpr UINT kSelectAll = 57642;
constexpr UINT kSelectNext = 33169;
constexpr UINT kSelectPrevious = 33204;
constexpr UINT kSelectConnected = 36528;
constexpr UINT kInsertPicture = 35290;
constexpr UINT kInsertObject = 35291;
constexpr UINT kUndo = 57643;
constexpr UINT kRedo = 57644;

// Protection, routing and connectors.
constexpr UINT kLockWidth = 37555;
constexpr UINT kLockHeight = 37556;
constexpr UINT kLockAspect = 37557;
constexpr UINT kLockBegin = 37558;
constexpr UINT kLockEnd = 37559;
constexpr UINT kLockMoveX = 37560;
constexpr UINT kLockMoveY = 37561;
constexpr UINT kLockRotation = 37562;
constexpr UINT kLockDelete = 37563;
constexpr UINT kShowText = 37564;
constexpr UINT kPrintObject = 37565;
constexpr UINT kLockFill = 37651;
constexpr UINT kLockLine = 37652;
constexpr UINT kBeginRouteFirst = 37514;  // left, right, up, down, automatic
constexpr UINT kBeginRouteLast = 37518;
constexpr UINT kEndRouteFirst = 37519;
constexpr UINT kEndRouteLast = 37523;
constexpr UINT kConnectSmart = 35195;
constexpr UINT kConnectDirect = 35196;
constexpr UINT kSwapEnds = 35283;
constexpr UINT kNeverReroute = 36530;
constexpr UINT kRouteAroundObjects = 36542;

}  // namespace mv::cmd
