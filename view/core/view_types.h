// The small records the drawing view keeps and its neighbours fill: the
// selection entries with their selected sub-items, the hit records of the
// pointer, the alignment segments of a drag, the tool modes, the display
// options a view paints with and the application colours of the page.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "platform/gdi/gdi_types.h"

class CMVCommonObj;
class CMVPlaceObject;
class CMVServiceObj;

// The drawing tools (CMavelView::SetToolMode); 4, 15 and 16 have no tool.
enum ViewToolMode : int {
  kToolSelect = 0,
  kToolRotate = 1,
  kToolText = 2,
  kToolTextBox = 3,
  kToolCircularArc = 5,
  kToolLine = 6,
  kToolEllipticArc = 7,
  kToolRectangle = 8,
  kToolCurve = 9,
  kToolEllipse = 10,
  kToolZoomBox = 11,
  kToolSmartConnector = 12,
  kToolConnectionPoint = 13,
  kToolVertex = 14,
  kToolScrollHand = 17,
  kToolDirectConnector = 18,
  kToolStamp = 19,
  kToolEyedropper = 20,
};

// The selected part of a shape, and the handle part of a hit record: a
// kind mask and three indexes. Kind 256 is a rotation handle.
struct SubItemRecord {
  std::int32_t flags = 0;
  std::int32_t a = -1;
  std::int32_t b = -1;
  std::int32_t c = -1;
  std::int32_t tag = 1;

  // Same indexes and a shared kind bit.
  bool Matches(const SubItemRecord& hit) const { return a == hit.a && b == hit.b && c == hit.c && (flags & hit.flags) != 0; }
};

// One selected shape; the first entry of the list is the primary selection.
struct SelectionEntry {
  CMVCommonObj* shape = nullptr;     // not owned
  std::vector<SubItemRecord> subItems;
  MVDRect bounds;                    // zero when made; kept by the drag code
};

// What lies under the pointer (filled by the hit test, drawn as feedback).
struct ViewHitRecord {
  SubItemRecord handle;              // glue kinds: 16 connection point, 4096 frame edge, 8192 whole shape
  CMVPlaceObject* object = nullptr;  // not owned
  CMVServiceObj* guide = nullptr;    // the guide of hit kind 3; not owned
  std::int32_t hitKind = 0;
  POINT device{0, 0};
  MVDPoint point;                    // document point
  MVDPoint snapped;                  // snapped document point

  // Both empty, or the same object with the same indexes, a shared kind bit
  // and the same hit kind.
  bool SameTarget(const ViewHitRecord& other) const;
};

// One alignment feedback line in page coordinates, shown during a drag and
// erased by the next repaint; the overlay painter picks its pen by the kind.
struct AlignmentSegment {
  static constexpr std::int32_t kPageMargin = 0;  // alignment with the page margin
  static constexpr std::int32_t kShape = 1;       // alignment with a shape, and rotation
  static constexpr std::int32_t kSpacing = 2;     // equal spacing or the selection's extent

  double x1 = 0, y1 = 0;
  double x2 = 0, y2 = 0;
  std::int32_t kind = kShape;
};

// What CMavelView::CaptureWindowState records of a window and
// ApplyWindowState puts back.
struct ViewWindowState {
  std::int32_t placement = 0;        // 0 normal, 1 maximised, 2 minimised
  RECT normal{0, 0, 0, 0};           // the frame's normal-position rectangle
  std::int32_t pageKind = 0;         // 1 a group being edited, 0 a plain page
  std::int32_t pageFlags = 0;
  POINT scroll{0, 0};                // device position of the page origin
  std::int32_t toolMode = 0;
  std::int32_t reserved = 0;
  double zoom = 1.0;
};

namespace mv {

// Bits of the document's view options.
constexpr std::uint32_t kViewGrid = 0x01;
constexpr std::uint32_t kViewGuides = 0x02;
constexpr std::uint32_t kViewConnectionPoints = 0x04;
constexpr std::uint32_t kViewGroupConnectionPoints = 0x10;
constexpr std::uint32_t kViewPageBreaks = 0x20;
constexpr std::uint32_t kViewRulers = 0x40;

// What a view paints the page's aids with: the option word, the grid's
// modes, fixed spacings and origin (document units) and the snap settings.
struct ViewDisplayOptions {
  std::uint32_t viewOptionFlags = kViewGrid | kViewRulers;
  std::int32_t gridModeX = 0;        // 0 minor every two steps, 1 every step, 2 major only, 3 fixed
  std::int32_t gridModeY = 0;
  MVDPoint gridSpacing{100.0, 100.0};
  MVDPoint gridOrigin{0.0, 0.0};
  std::uint32_t snapFlags = 0;       // bit 0: snapping on
  std::int32_t snapSensitivity = 8;  // pixels
};

// The application's page colours (preferences); COLORREF values.
struct ViewColors {
  COLORREF pageFore = RGB(255, 255, 255);
  COLORREF pageBack = RGB(160, 160, 160);
  COLORREF grid = RGB(225, 225, 225);
};
const ViewColors& GetViewColors();
void SetViewColors(const ViewColors& colors);

// The application's live-drawing preference at start-up: changed shapes are
// drawn in full during drags until a slow repaint lowers the level.
void SetLiveDrawingPreference(bool on);

}  // namespace mv
