// The state of one DXF import between the first record and the pages:
// layer records, views, blocks, pending inserts and the spaces, and the
// record handlers that fill them. Shared by the import's source files.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "exchange/dxf/dxf_space.h"
#include "exchange/dxf/dxflib/dxf_abi.h"

class CMVDocument;
class CMVVFResArtist;

namespace mv::dxf {

// Reading one record's group values by (code, occurrence).
class Record {
 public:
  explicit Record(const GroupCodeRecord& record);
  const GroupCodeRecord& Raw() const { return m_record; }
  std::string_view Type() const { return m_record.typeName ? m_record.typeName : ""; }
  // The value, or 0 / 0.0 / "" when absent; `found` tells which.
  std::int32_t Int(std::int32_t code, std::int32_t n = 0, bool* found = nullptr) const;
  double Double(std::int32_t code, std::int32_t n = 0, bool* found = nullptr) const;
  std::string_view Text(std::int32_t code, std::int32_t n = 0, bool* found = nullptr) const;
  bool Has(std::int32_t code, std::int32_t n = 0) const { return Find(code, n) != nullptr; }
  // (10 + b, 20 + b, 30 + b); false when x or y is absent.
  bool Point(std::int32_t b, std::int32_t n, Vec3& out) const;
  Vec3 PointOr(std::int32_t b, std::int32_t n, Vec3 fallback) const;
  // (210, 220, 230) when all three are present.
  bool Extrusion(Vec3& out) const;

 private:
  const DxfGroupValue* Find(std::int32_t code, std::int32_t n) const;
  const GroupCodeRecord& m_record;
  std::unordered_map<std::int64_t, std::uint32_t> m_index;  // large records only
};

struct DxfLayerRecord {
  std::u16string name;
  std::int32_t colour = 7;
  std::string lineType;
  std::int32_t flags = 0;
  bool visible = true, plot = true;
};

struct DxfVPort {
  Matrix4 matrix;
  std::u16string name;
  Window window;
  double centreX = 0, centreY = 0;
  double scale = 1.0;
};

struct DxfBlockEntry {
  std::u16string name;
  std::vector<DxfVPort> viewports;
  std::string layoutHandle;
  std::u16string layoutName;
};

struct DxfInsertRecord {
  std::u16string block, owner;
  double rotation = 0;
  Vec3 scale{1, 1, 1}, point;
  std::uint32_t colour = 0;
  Vec3 extrusion{0, 0, 1};
  bool hasExtrusion = false;
  // A rectangular array of copies, spaced in the rotated frame.
  std::int32_t columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
};

// A vertex of a 2D polyline: the segment to the next vertex bulges into an
// arc and runs from the start width to the end width.
struct PathVertex {
  Vec3 p;
  double bulge = 0, startWidth = 0, endWidth = 0;
};
std::vector<Vec3> BulgePoints(Vec3 a, Vec3 b, double bulge);
// The centre line, bulges cut into arcs.
std::vector<Vec3> PathCentreline(const std::vector<PathVertex>& v, bool closed);
// One closed outline per segment that has a width.
std::vector<std::vector<Vec3>> PathBands(const std::vector<PathVertex>& v, bool closed);
std::vector<PathVertex> LwPolylineVertices(const GroupCodeRecord& raw);

// One boundary path of a HATCH as a closed outline: a polyline path with its
// bulges cut into arcs, or an edge path's lines, arcs, elliptic arcs and
// splines joined.
struct HatchPath {
  bool polyline = false;
  std::vector<Vec3> points;
};
std::vector<HatchPath> HatchBoundaries(const GroupCodeRecord& raw);

// Splines of a higher degree are refused: the evaluation's work grows with
// the square of the degree at every point.
inline constexpr std::int32_t kMaxSplineDegree = 15;
// Points along the B-spline of `degree` through `control` (rational when
// `weights` holds one positive weight per point). A knot vector that does
// not fit is replaced by a clamped uniform one. Empty for a degree below 1
// or above the limit, or fewer than two points.
std::vector<Vec3> SplinePoints(std::int32_t degree, std::vector<double> knots, const std::vector<Vec3>& control,
                               const std::vector<double>& weights);
// Points along the smooth cubic curve through `fit` (a spline given by its
// fit points only): parametrised by chord length, leaving its ends along the
// tangents given, or along those of the parabola through the three points at
// each end. Two points give the straight line; repeated points count once.
std::vector<Vec3> FitSplinePoints(const std::vector<Vec3>& fit, const Vec3* startTangent = nullptr,
                                  const Vec3* endTangent = nullptr);

// Limits that keep a hostile drawing from taking the machine's memory. Each
// point ends as a geometry row of a shape, so a few million points already
// make a document of about a gigabyte; copying them costs time in step.
inline constexpr std::size_t kMaxPoints = 4'000'000;
inline constexpr std::size_t kMaxViews = 256;

class DxfImport {
 public:
  explicit DxfImport(CMVDocument& document);
  ~DxfImport();

  // Handler entries (index = byte offset / 4).
  void OnRecord(int entry, const GroupCodeRecord& raw);
  void LoadPalette(const std::uint8_t* rgb, bool swap);
  void SetHeader(const DxfHeaderRecord* header) { m_header = header; }
  // Pages from the collected drawing; false with `m_error` set when the
  // drawing is too large.
  bool AssemblePages();

  bool Failed() const { return !m_error.empty(); }
  const std::string& Error() const { return m_error; }
  void Fail(std::string why) {
    if (m_error.empty()) m_error = std::move(why);
  }

  // Entity conversion (dxf_entities.cpp).
  void OnEntity(int entry, const Record& r);

 private:
  CSpace3D& Current();
  std::uint32_t ResolveEntityColour(const Record& r) const;
  std::uint32_t PaletteRgb(std::int32_t index) const;
  void ApplyExtrusion(const Record& r);
  bool Skipped(const Record& r) const;
  bool CheckRoom(std::size_t morePoints);
  // Null when the drawing has grown past the limits.
  CPrimitive3D* AddPrimitive(std::unique_ptr<CPrimitive3D> p);
  void AddCurve(const std::vector<Vec3>& pts, const PenSpec& pen, bool closed, double thickness,
                double elevation, const Record& r);

  void OnSection(const Record& r);
  void OnTablesBegin();
  void OnLayer(const Record& r);
  void BuildLayers();
  void OnVPort(const Record& r);
  void OnBlockRecord(const Record& r);
  void OnLayout(const Record& r);
  void OnViewport(const Record& r);
  void OnBlockStart(const Record& r);
  void OnInsert(const Record& r);
  void ExpandInsert(const DxfInsertRecord& insert);
  void OnEntitiesBegin();
  void OnEntityStart(const Record& r);

  void AddPath(const std::vector<PathVertex>& v, bool closed, std::uint32_t colour);
  void Line(const Record& r);
  void Circle(const Record& r);
  void Arc(const Record& r);
  void Ellipse(const Record& r);
  void LwPolyline(const Record& r);
  void Polyline(const Record& r);
  void Vertex(const Record& r);
  void Face(const Record& r);
  void Solid(const Record& r);
  void Point(const Record& r);
  void Text(const Record& r);
  void MText(const Record& r);
  void Hatch(const Record& r);
  void Spline(const Record& r);

  void MakeViewPicture(DxfVPort& view, int pageIndex, double pinX, double pinY);

  CMVDocument& m_doc;
  std::vector<DxfLayerRecord> m_layers;
  std::unordered_set<std::u16string> m_hiddenLayers;  // off or frozen: their entities are not drawn
  bool m_polylineOpen = false;
  bool m_inBlock = false;
  // The open 2D POLYLINE, built when its vertex sequence ends.
  struct FlatPolyline {
    bool open = false, closed = false;
    std::uint32_t colour = 0;
    double startWidth = 0, endWidth = 0, elevation = 0;
    std::vector<PathVertex> vertices;
  } m_flat;
  CSpace3D m_model;
  std::map<std::u16string, std::unique_ptr<CSpace3D>> m_blocks;
  // Each block's base point: the point of the block that an insert places.
  std::map<std::u16string, Vec3> m_blockBases;
  std::vector<DxfInsertRecord> m_pending;
  std::u16string m_currentBlock;
  std::vector<DxfVPort> m_views;
  std::map<std::u16string, DxfBlockEntry> m_paperBlocks;
  const DxfHeaderRecord* m_header = nullptr;
  bool m_headerFetched = false;
  double m_units = 10;
  std::size_t m_totalPoints = 0;
  std::string m_error;

 public:
  // Set by the reader loop.
  DXF_GetDxfHeaderFn m_getHeader = nullptr;
};

// The nearest of 1, 2 and 5 times the powers of ten from 1e-6 to 1e6.
double NiceScale(double s);
// UTF-16 of DXF text: bytes as Latin-1 except \U+XXXX escapes.
std::u16string DecodeDxfText(std::string_view text);
// The pattern number of the hatch row for an angle in degrees.
std::int32_t HatchPatternForAngle(std::int32_t row, double degrees);
// Index of a pattern name's row in the hatch table.
std::int32_t HatchPatternRow(std::string_view name);

// Draws the primitives of `space` through `view` (dxf_draw.cpp).
void EmitPrimitives(CSpace3D& space, const Matrix4& view, CMVVFResArtist& artist, const CMVDocument& doc,
                    double units);

}  // namespace mv::dxf
