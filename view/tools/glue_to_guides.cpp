// Glue to guides: a shape that ends an edit near a guide gets a formula
// that ties it to the guide, so that it follows when the guide moves. A box
// is glued through one of its selection handles (GLUETOSERVICE in PinX or
// PinY), a line end by a reference to the guide's pin cell.
#include <cmath>
#include <optional>
#include <string>

#include "core/dc/mv_tool.h"
#include "model/connectors/connection_table.h"
#include "model/document/mv_document.h"
#include "model/shapes/master_group.h"
#include "view/tools/snapping_internal.h"
#include "view/tools/view_snapping.h"

namespace {

constexpr int kPinXNumber = 4;
constexpr int kPinYNumber = 5;
constexpr int kLocPinXNumber = 8;
constexpr int kLocPinYNumber = 9;
constexpr int kBeginXNumber = 10;
constexpr int kBeginYNumber = 11;
constexpr int kEndXNumber = 12;
constexpr int kEndYNumber = 13;

std::u16string ToU16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string HandleGlueFormula(std::uint32_t guideId, int handle) {
  return ToU16("GLUETOSERVICE(" + std::to_string(guideId) + "; " + std::to_string(handle) + ")");
}

std::u16string PinReferenceFormula(std::uint32_t guideId, bool wantX) {
  return ToU16("ServiceID" + std::to_string(guideId) + (wantX ? ".GPinX" : ".GPinY"));
}

// The guides glue takes: on a visible, unlocked layer; level ones compare
// y, all others x.
struct GuideLists {
  std::vector<CMVServiceObj*> horizontal;
  std::vector<CMVServiceObj*> vertical;
};

GuideLists CollectGuides(CMVMasterGroup& page) {
  GuideLists lists;
  for (int i = 0; i < page.GetServiceCount(); ++i) {
    CMVCommonObj* object = page.GetServiceAt(i);
    CMVServiceObj* guide = object ? object->AsServiceObj() : nullptr;
    if (guide == nullptr || guide->AsGuide() == nullptr || !guide->IsActive()) continue;
    (mv::snapping::IsHorizontalGuide(*guide) ? lists.horizontal : lists.vertical).push_back(guide);
  }
  return lists;
}

double GuidePosition(const CMVServiceObj& guide, bool wantX) { return wantX ? guide.GetPinX() : guide.GetPinY(); }
double Coordinate(const MVDPoint& p, bool wantX) { return wantX ? p.x : p.y; }

// The nearest candidate within the tolerance; the first wins a tie.
struct NearestGlue {
  std::optional<double> distance;
  std::u16string text;

  void Offer(double d, double tolerance, std::u16string candidate) {
    if (d > tolerance || (distance && d >= *distance)) return;
    distance = d;
    text = std::move(candidate);
  }
};

void WriteFormula(CMVPlaceObject& shape, CMVProperty& cell, int number, const std::u16string& text,
                  CMVUndoManager* undo) {
  if (shape.SetCellFormula(undo, &cell, number, text, true, false)) shape.PropagateCellChange(&cell);
}

// A box's pin formula keeps the handle on the guide; the local pin's own
// formula would fight it, so it goes.
void WritePinGlue(CMVPlaceObject& shape, bool wantX, const std::u16string& text, CMVUndoManager* undo) {
  if (wantX) {
    (void)shape.DropFormula(undo, &shape.LocPinXCell(), kLocPinXNumber);
    WriteFormula(shape, shape.PinXCell(), kPinXNumber, text, undo);
  } else {
    (void)shape.DropFormula(undo, &shape.LocPinYCell(), kLocPinYNumber);
    WriteFormula(shape, shape.PinYCell(), kPinYNumber, text, undo);
  }
}

// Whether the line's end is glued to a shape (the document's table of glued
// ends knows).
bool IsEndGluedToShape(CMVDocument& document, CMVPlaceObject& line, bool begin) {
  auto* table = dynamic_cast<CMVConnectionTable*>(document.GetConnectionTable());
  std::int32_t id = 0;
  if (table == nullptr || !line.GetObjectId(id)) return false;
  return (begin ? table->GetBeginTarget(id) : table->GetEndTarget(id)) != -1;
}

}  // namespace

bool CViewSnapping::GetGlueTolerance(CMVDocument& document, SnapTolerance& tolerance) {
  CMVTool* mapper = m_view.GetCoordinateMapper();
  if (mapper == nullptr) return false;
  const double pixels = document.GetSnapSensitivity() * document.GetScaleFactor() / m_view.GetZoom();
  tolerance = {pixels / mapper->m_pixelsPerUnit.x, pixels / mapper->m_pixelsPerUnit.y};
  return true;
}

void CViewSnapping::GlueToServicePoints(CMVPlaceObject* shape) {
  CMVDocument* document = m_view.GetDocument();
  CMVMasterGroup* page = m_view.GetCurrentPage();
  SnapTolerance tolerance;
  if (shape == nullptr || document == nullptr || page == nullptr ||
      (document->GetSnapFlags() & CMVDocument::kGlueToGuides) == 0 || !GetGlueTolerance(*document, tolerance))
    return;
  const GuideLists guides = CollectGuides(*page);
  const bool line = shape->IsOneDimensional();
  // Line ends are glued only on lines lying on the page itself: inside a
  // group the end cells are the group's formulas.
  CMVPaintOwner* owner = shape->GetOwner();
  const bool lineOnPage = line && owner != nullptr && owner->AsPaint() == nullptr;
  CMVUndoManager* undo = document->GetRecordingUndo();

  bool refreshed = false;
  for (const bool wantX : {true, false}) {
    const std::vector<CMVServiceObj*>& axisGuides = wantX ? guides.vertical : guides.horizontal;
    const double tol = wantX ? tolerance.x : tolerance.y;
    NearestGlue pin, begin, end;
    for (CMVServiceObj* guide : axisGuides) {
      const double at = GuidePosition(*guide, wantX);
      const std::uint32_t id = guide->GetObjectIdValue();
      if (!line) {
        for (int k = 0; k < 8; ++k) {
          const MVDPoint handle = shape->LocalToWorld(shape->GetHandlePoint(k));
          pin.Offer(std::fabs(Coordinate(handle, wantX) - at), tol, HandleGlueFormula(id, k));
        }
      } else if (lineOnPage) {
        begin.Offer(std::fabs(Coordinate(shape->GetBeginPoint(), wantX) - at), tol, PinReferenceFormula(id, wantX));
        end.Offer(std::fabs(Coordinate(shape->GetEndPoint(), wantX) - at), tol, PinReferenceFormula(id, wantX));
      }
    }
    if (pin.text.empty() && begin.text.empty() && end.text.empty()) continue;
    if (!refreshed) {
      m_view.RefreshObject(*shape);
      refreshed = true;
    }
    if (!line) {
      WritePinGlue(*shape, wantX, pin.text, undo);
      continue;
    }
    CMVEndPointCells* ends = shape->GetEndPointCells();
    if (ends == nullptr) continue;
    if (!begin.text.empty() && !IsEndGluedToShape(*document, *shape, true))
      WriteFormula(*shape, wantX ? ends->beginX : ends->beginY, wantX ? kBeginXNumber : kBeginYNumber, begin.text,
                   undo);
    if (!end.text.empty() && !IsEndGluedToShape(*document, *shape, false))
      WriteFormula(*shape, wantX ? ends->endX : ends->endY, wantX ? kEndXNumber : kEndYNumber, end.text, undo);
  }
}

void CViewSnapping::GlueToGuidesByPoints(CMVPlaceObject* shape, std::span<const int> handles, GuideAxis axis) {
  CMVDocument* document = m_view.GetDocument();
  CMVMasterGroup* page = m_view.GetCurrentPage();
  SnapTolerance tolerance;
  // Only a box has a pin to glue by a handle.
  if (shape == nullptr || shape->IsOneDimensional() || handles.empty() || document == nullptr ||
      page == nullptr || (document->GetSnapFlags() & CMVDocument::kGlueToGuides) == 0 ||
      !GetGlueTolerance(*document, tolerance))
    return;
  const bool wantX = axis == GuideAxis::kVertical;
  const GuideLists guides = CollectGuides(*page);
  NearestGlue pin;
  for (CMVServiceObj* guide : wantX ? guides.vertical : guides.horizontal) {
    const double at = GuidePosition(*guide, wantX);
    for (const int k : handles) {
      const double d = std::fabs(Coordinate(shape->LocalToWorld(shape->GetHandlePoint(k)), wantX) - at);
      if (d <= (wantX ? tolerance.x : tolerance.y) && (!pin.distance || d < *pin.distance)) {
        pin.Offer(d, wantX ? tolerance.x : tolerance.y, HandleGlueFormula(guide->GetObjectIdValue(), k));
        break;
      }
    }
  }
  if (pin.text.empty()) return;
  m_view.RefreshObject(*shape);
  WritePinGlue(*shape, wantX, pin.text, document->GetRecordingUndo());
}
