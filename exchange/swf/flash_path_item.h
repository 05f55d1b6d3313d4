// One path of an object with what SWF cannot draw directly: an arrowhead at
// each end, drawn from the built-in catalogue as shapes of their own, and
// for dashed lines the polyline that the dash shape is cut from.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/swf/flash_curves.h"
#include "exchange/swf/swflib/swf_stream.h"
#include "exchange/swf/swflib/swf_tags.h"

class CFlashObject;
class CFlashPathItem;

class CFlashArrowHead {
 public:
  CFlashPathItem* m_owner = nullptr;
  std::int32_t m_index = 0;      // catalogue index 1..60; 0 none
  std::int32_t m_sizeClass = 2;  // 0..4
  double m_x = 0, m_y = 0;       // twips
  double m_angle = 0;            // radians
  std::uint8_t m_red = 0, m_green = 0, m_blue = 0;
  swf::Rect m_bounds{0, 100, 0, 100};
  std::uint16_t m_id = 0;

  // Document units, converted by the owner's movie.
  void SetPosition(double x, double y, double angle);
  void SetBounds(double left, double top, double right, double bottom);

  double SizeFactor() const;
  double Length() const;
  bool IsOpen() const;
  void Define(swf::Stream& stream);
  // colour: alpha, blue, green, red bytes from high to low.
  void Place(std::int32_t x, std::int32_t y, std::uint32_t color, std::uint16_t depth);
  void Remove(std::uint16_t depth);
};

// Catalogue entry kinds: 1 filled polygon, 2 outlined polygon, 3 fan of
// strokes, 4 filled circle and polyline, 5 outlined circle and polyline.
struct ArrowCatalogueEntry {
  std::int32_t kind;
  double length;
  std::vector<DoublePoint> points;
};
const ArrowCatalogueEntry& ArrowCatalogue(std::int32_t index);

class CFlashPathItem {
 public:
  CFlashPathItem();

  std::vector<DoublePoint> m_points;  // polyline of a dashed line, document units
  CFlashArrowHead m_begin, m_end;
  CFlashObject* m_owner = nullptr;
  std::int32_t m_index = 0;
  std::int32_t m_dashX = 0, m_dashY = 0, m_dashIndex = 0, m_dashRemaining = 0;
  bool m_closed = true;
  bool m_noLine = false;
  std::uint16_t m_dashShapeId = 0;
  CFlashPath m_path;

  void SetClosed(bool closed) { m_closed = closed; }
  CFlashPath& GetPath() { return m_path; }

  // Writes the item's records into the owner's current shape (pass 0 main,
  // 1 shadow), defining arrowheads and the dash shape on the way.
  void Emit(swf::Stream& stream, int pass);
  void TrimForArrowHeads();
  void WalkDashes(std::int32_t tx, std::int32_t ty);

 private:
  struct DashPiece {
    std::int32_t x, y;
    bool draw;
  };
  void AddDashPiece(std::int32_t x, std::int32_t y, bool draw);
  // Twips of dash element `index`: the first dash has no line width added.
  std::int32_t DashLength(std::int32_t index) const;
  bool m_dashFirst = true;
  bool m_prepared = false;  // arrowheads defined, path trimmed and chained
  void BuildDashShape(swf::Stream& stream, std::int32_t ox, std::int32_t oy);
  std::vector<DashPiece> m_pieces;
};
