// A shape's drawing properties: fill, line and shadow from its paint
// attributes, its outline as free-form geometry, and the pictures of
// picture shapes, texture fills and background pages.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/offscreen.h"
#include "core/dc/patterns.h"
#include "core/dc/texture_decoder.h"
#include "core/geometry.h"
#include "core/mv_color.h"
#include "exchange/powerpoint/escher_properties.h"
#include "exchange/powerpoint/ppt_writer.h"
#include "exchange/powerpoint/ppt_writer_internal.h"
#include "exchange/powerpoint/record_types.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/mf_resource.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/raster_resource.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/image_codecs.h"

namespace {

using ppt::writer::kShapeScale;
constexpr int kJpegQuality = 75;
// Gradient fills are drawn at screen resolution; a larger shape is drawn
// coarser rather than into a picture of unbounded size.
constexpr double kGradientDpi = 96.0;
constexpr std::int64_t kMaxGradientPixels = std::int64_t{1} << 22;

std::uint32_t Opacity(std::uint8_t transparency) {
  return 0x10000 - (static_cast<std::uint32_t>(transparency) * 65536) / 100;
}

bool HasFillableSection(CMVPaint& object) {
  auto* shape = dynamic_cast<CMVShape*>(&object);
  if (shape == nullptr || PPTWriter::ObjectKind(object) != PPTWriter::kDrawnShape) return false;
  for (int i = 0; i < shape->GetSectionCount(); ++i)
    if (shape->GetSection(i)->IsFilled() && shape->GetSection(i)->IsVisible()) return true;
  return false;
}

// JPEG bytes of 32-bit pixels, top row first; empty when encoding failed.
std::vector<std::uint8_t> EncodeJpeg(std::int32_t width, std::int32_t height, std::int32_t rowBytes,
                                     const std::uint8_t* pixels) {
  std::vector<std::uint8_t> bytes;
  if (pixels == nullptr || width <= 0 || height <= 0 || rowBytes < width * 4) return bytes;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(width, height, rowBytes, Gdiplus::PixelFormat32bppRGB, const_cast<BYTE*>(pixels),
                                &bitmap) != Gdiplus::Ok)
    return bytes;
  CLSID encoder{};
  if (!mv::EncoderForMimeType(u"image/jpeg", &encoder) ||
      mv::EncodeImage(reinterpret_cast<GpImage*>(bitmap), encoder, kJpegQuality, bytes) != Gdiplus::Ok)
    bytes.clear();
  GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
  return bytes;
}

// A page as the thumbnail renderer draws it.
class BackgroundSource final : public mv::OffscreenPage {
 public:
  BackgroundSource(CMVDocument& model, CMVPage& page) : m_model(model), m_page(page) {}
  double GetWidth() const override { return m_model.GetPageWidth(); }
  double GetHeight() const override { return m_model.GetPageHeight(); }
  double GetDrawingScale() const override { return m_model.GetDrawingScale(); }
  void Draw(CMVTool& tool) override { m_page.Draw(tool, false); }

 private:
  CMVDocument& m_model;
  CMVPage& m_page;
};

// The PNG bytes of a shape's fill drawn upright over its outline's bounds,
// as a picture fill stretched over the shape's anchor shows it; empty when
// nothing could be drawn or encoded.
std::vector<std::uint8_t> RenderFillPicture(CMVShape& shape, CIndexDecoder& tables, double drawingScale) {
  std::vector<std::uint8_t> bytes;
  CMVDoubleProp& angleCell = shape.AngleCell();
  const double angle = angleCell.GetDouble();
  angleCell.SetDouble(0);  // the picture turns with the shape in the file
  MVDPoint low{0, 0}, high{shape.GetWidth(), shape.GetHeight()};
  shape.GetGeometryBounds(low, high);
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  for (const MVDPoint& local : {low, high, MVDPoint{low.x, high.y}, MVDPoint{high.x, low.y}}) {
    const MVDPoint p = shape.LocalToWorld(local);
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  double dpi = kGradientDpi;
  const double area = (right - left) * (bottom - top) * std::pow(dpi / 254.0 / drawingScale, 2);
  if (area > static_cast<double>(kMaxGradientPixels)) dpi *= std::sqrt(static_cast<double>(kMaxGradientPixels) / area);
  const double f = dpi / 254.0 / drawingScale;
  const auto x0 = static_cast<int>(std::floor(left * f)), y0 = static_cast<int>(std::floor(top * f));
  const int width = static_cast<int>(std::ceil(right * f)) - x0, height = static_cast<int>(std::ceil(bottom * f)) - y0;
  if (width > 0 && height > 0) {
    CMVBmpDC2 dc(&tables, RECT{0, 0, width, height});
    CLSID encoder{};
    if (dc.GetBitmap() != nullptr && mv::EncoderForMimeType(u"image/png", &encoder)) {
      CMVTool tool(dpi, dpi, nullptr);
      tool.SetScale(drawingScale, 1);
      tool.AttachDC(&dc);
      tool.SetDeviceOrigin(-x0, -y0);
      (void)shape.PaintText(tool, CMVShape::kDrawFillOnly);
      if (mv::EncodeImage(reinterpret_cast<GpImage*>(dc.GetBitmap()), encoder, 0, bytes) != Gdiplus::Ok) bytes.clear();
    }
  }
  angleCell.SetDouble(angle);
  return bytes;
}

// The bytes of an enhanced metafile; empty for none.
std::vector<std::uint8_t> MetafileBytes(HENHMETAFILE emf) {
  std::vector<std::uint8_t> bytes;
  if (emf == nullptr) return bytes;
  bytes.resize(GetEnhMetaFileBits(emf, 0, nullptr));
  if (!bytes.empty() && GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data()) != bytes.size())
    bytes.clear();
  return bytes;
}

struct PathPoint {
  double x = 0, y = 0;
  int kind = 0;  // 1 move, 2 line, 3 and 4 curve controls, 5 curve end
  bool end = false;
};

std::int16_t Coordinate(double v) {
  return static_cast<std::int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

}  // namespace

// --- Fill, line, shadow --------------------------------------------------------------------

void PPTWriter::WriteStyleProperties(CMVPaint& object, EscherPropertyTable& table) {
  WriteFillProperties(object, table);
  WriteLineProperties(object, table);
  WriteShadowProperties(object, table);
}

void PPTWriter::WriteFillProperties(CMVPaint& object, EscherPropertyTable& table) {
  const CIndexDecoder& tables = m_document->GetIndexDecoder();
  const MV_COLOR_STORAGE* palette = tables.GetPalette();
  const std::uint32_t patternColour = object.GetFillPatRGB(palette), fillColour = object.GetFillRGB(palette);
  const std::int32_t p = object.GetFillPattern();
  const std::uint32_t filled = p == 0 || !HasFillableSection(object) ? 0x00100000 : 0x00000010;
  const MV_COLOR* fill = object.GetFillColor();
  EscherGraphicProvider* pictures = table.GetPictureList();
  StorageStreamAccessor* stream = table.GetPicturesStream();
  if (fill != nullptr && fill->IsTexture() && !fill->IsNone() && p != 0 && pictures != nullptr && stream != nullptr) {
    if (const CMVTextureEntry* texture = tables.FindTexture(static_cast<std::int32_t>(fill->GetCode() & 0x0FFFFFFF))) {
      table.AddProperty(0x01BF, filled | 0x00200020);
      const auto& format = texture->GetEncodedFormat();
      const bool png = (format[0] | 0x20) == 'p' && (format[1] | 0x20) == 'n';
      const bool jpeg = (format[0] | 0x20) == 'j' && (format[1] | 0x20) == 'p';
      std::uint32_t picture = 0;
      if ((png || jpeg) && !texture->GetEncoded().empty()) {
        picture = pictures->AddPicture(*stream, texture->GetEncoded(), png ? blip::kPng : blip::kJpeg, nullptr);
      } else {
        picture = pictures->AddPicture(*stream,
                                       EncodeJpeg(texture->GetWidth(), texture->GetHeight(), texture->GetRowBytes(),
                                                  texture->GetPixels()),
                                       blip::kJpeg, nullptr);
      }
      if (texture->IsScaledFill(fill->GetCode())) {
        table.AddProperty(0x0180, 3);
      } else {
        table.AddProperty(0x018A, static_cast<std::uint32_t>(static_cast<std::int32_t>(texture->GetHeight() * ppt::kMasterToDoc)));
        table.AddProperty(0x0189, static_cast<std::uint32_t>(static_cast<std::int32_t>(texture->GetWidth() * ppt::kMasterToDoc)));
        table.AddProperty(0x0180, 2);
      }
      table.AddProperty(0x01BD, 0);
      table.AddProperty(0x0186, picture, true);
      return;
    }
    // A texture the document does not hold: the colour fill below stands in.
  }
  table.AddProperty(0x01BF, filled);
  constexpr std::uint32_t kMinus90 = 0xFFA60000;
  auto shade = [&table](std::uint32_t type, std::initializer_list<std::pair<std::uint16_t, std::uint32_t>> more) {
    table.AddProperty(0x0180, type);
    for (const auto& [id, value] : more) table.AddProperty(id, value);
  };
  constexpr std::uint16_t kAngle = 0x018B, kFocus = 0x018C, kLeft = 0x018D, kTop = 0x018E, kRight = 0x018F,
                          kBottom = 0x0190;
  const bool patterned = (p >= 2 && p <= 38) || (p >= 50 && p <= 73);
  if (p == 0 || p == 1) {
    table.AddProperty(0x0180, 0);
  } else if (p >= 2 && p <= 38) {
    table.AddProperty(0x0180, 1);
    table.AddProperty(0x01BD, 0);
    std::uint8_t rows[8];
    const auto& bitmap = PatternBitmaps[static_cast<std::size_t>(p - 1)];
    for (std::size_t i = 0; i < 8; ++i) rows[i] = bitmap[2 * i];
    const std::uint32_t picture = pictures && stream ? pictures->AddPatternPicture(*stream, rows, 8) : 0;
    table.AddProperty(0x0186, picture, true);
  } else {
    switch (p) {
      case 50: shade(7, {{kAngle, kMinus90}, {kFocus, 100}}); break;
      case 51: shade(7, {{kAngle, kMinus90}}); break;
      case 52: shade(7, {{kFocus, 100}}); break;
      case 53: shade(7, {}); break;
      case 54: shade(7, {{kAngle, kMinus90}, {kFocus, 50}}); break;
      case 55: shade(7, {{kFocus, static_cast<std::uint32_t>(-50)}}); break;
      case 56: case 61: shade(5, {{kFocus, 100}}); break;
      case 57: case 62: shade(5, {{kFocus, 100}, {kLeft, 0x10000}, {kRight, 0x10000}}); break;
      case 58: case 63: shade(5, {{kFocus, 100}, {kTop, 0x10000}, {kBottom, 0x10000}}); break;
      case 59: case 64:
        shade(5, {{kFocus, 100}, {kLeft, 0x10000}, {kTop, 0x10000}, {kRight, 0x10000}, {kBottom, 0x10000}});
        break;
      case 60: case 65:
        shade(6, {{kFocus, 100}, {kLeft, 0x8000}, {kTop, 0x8000}, {kRight, 0x8000}, {kBottom, 0x8000}});
        break;
      default:
        // 66-73, gradients the properties cannot express, go as a picture
        // of the fill stretched over the shape.
        if (auto* shape = dynamic_cast<CMVShape*>(&object); shape != nullptr && p >= 66 && p <= 73) {
          const EscherRect* anchor = table.GetAnchor();
          const std::vector<std::uint8_t> png = RenderFillPicture(*shape, m_document->GetIndexDecoder(), m_scale);
          const std::uint32_t picture = pictures && stream ? pictures->AddPicture(*stream, png, blip::kPng, nullptr) : 0;
          table.AddProperty(0x01BD, 0);
          table.AddProperty(0x0186, picture, true);
          table.AddProperty(0x01BF, filled | 0x00200020);
          table.AddProperty(0x0180, 3);
          if (anchor != nullptr) {
            table.AddProperty(0x018A, static_cast<std::uint32_t>(anchor->InclusiveHeight()));
            table.AddProperty(0x0189, static_cast<std::uint32_t>(anchor->InclusiveWidth()));
          }
        }
        break;
    }
  }
  const std::uint32_t patternOpacity = Opacity(object.GetFillPatAlpha()), fillOpacity = Opacity(object.GetFillAlpha());
  table.AddProperty(0x0181, patterned ? patternColour : fillColour);
  table.AddProperty(0x0183, patterned ? fillColour : patternColour);
  table.AddProperty(0x0182, patterned ? patternOpacity : fillOpacity);
  table.AddProperty(0x0184, patterned ? fillOpacity : patternOpacity);
}

void PPTWriter::WriteLineProperties(CMVPaint& object, EscherPropertyTable& table) {
  const MV_COLOR_STORAGE* palette = m_document->GetIndexDecoder().GetPalette();
  table.AddProperty(0x01C0, object.GetLineRGB(palette));
  if (object.GetLineWeight() > 1) table.AddProperty(0x01CB, static_cast<std::uint32_t>(object.GetLineWeight() * 3600));
  table.AddProperty(0x017F, 0x00001001);
  auto arrowhead = [](std::int32_t number) -> std::int32_t {
    switch (number) {
      case 1: case 5: case 7: case 16: case 20: return 2;
      case 2: case 4: case 6: case 8: case 17: return 1;
      case 3: return 5;
      case 12: case 13: return 4;
      case 26: case 27: return 3;
      default: return -1;
    }
  };
  if (const std::int32_t begin = arrowhead(object.GetLineBegin()); begin >= 0) table.AddProperty(0x01D0, begin);
  if (const std::int32_t end = arrowhead(object.GetLineEnd()); end >= 0) table.AddProperty(0x01D1, end);
  const std::int32_t size = object.GetLineEndsSize();
  if (size >= 0 && size <= 3) {
    const std::uint32_t value = size <= 1 ? 0 : static_cast<std::uint32_t>(size - 1);
    for (std::uint16_t id : {0x01D2, 0x01D3, 0x01D4, 0x01D5}) table.AddProperty(id, value);
  }
  const std::int32_t pattern = object.GetLinePattern();
  if (pattern == 0) return;
  table.AddProperty(0x01FF, 0x00080008);
  std::int32_t dashing = -1;
  switch (pattern) {
    case 2: case 7: case 11: dashing = 1; break;
    case 3: dashing = 3; break;
    case 4: case 13: dashing = 4; break;
    case 5: case 15: dashing = 5; break;
    case 6: dashing = 8; break;
    case 8: case 10: case 12: dashing = 2; break;
    case 9: dashing = 10; break;
    case 14: dashing = 7; break;
    case 16: dashing = 9; break;
    default: break;
  }
  if (dashing >= 0) table.AddProperty(0x01CE, static_cast<std::uint32_t>(dashing));
  if (object.GetLineAlpha() != 0) table.AddProperty(0x01C1, Opacity(object.GetLineAlpha()));
}

void PPTWriter::WriteShadowProperties(CMVPaint& object, EscherPropertyTable& table) {
  if (object.GetShadowPattern() == 0) return;
  const MV_COLOR_STORAGE* palette = m_document->GetIndexDecoder().GetPalette();
  table.AddProperty(0x0204, Opacity(object.GetShadowAlpha()));
  table.AddProperty(0x0201, object.GetShadowRGB(palette));
  table.AddProperty(0x0202, object.GetShadowPatRGB(palette));
  table.AddProperty(0x0205, 76200);  // 6 points, whatever the document's offset
  table.AddProperty(0x0206, 76200);
  table.AddProperty(0x023F, 0x00020002);
}

// --- Free-form geometry -------------------------------------------------------------------------

void PPTWriter::WriteShapeGeometry(CMVPaint& object, const Anchors& anchors, EscherPropertyTable& table) {
  const double k = kShapeScale / m_scale;
  std::vector<PathPoint> path;
  double minX = std::numeric_limits<double>::max(), minY = minX;
  auto add = [&](double x, double y, int kind, bool end = false) {
    path.push_back({x * k, y * k, kind, end});
    minX = std::min(minX, x * k);
    minY = std::min(minY, y * k);
  };
  auto* shape = dynamic_cast<CMVShape*>(&object);
  if (shape != nullptr) {
    MVDPoint low, high;
    shape->GetGeometryBounds(low, high);
    const double rounding = shape->GetCornersRounding();
    const bool exact = low.x >= 0 && low.y >= 0 && (rounding == 0 || rounding == -2.0);
    if (!exact) shape->RebuildGeometryCaches();
    bool anyFilled = false, anyOpen = false;
    for (int s = 0; s < shape->GetSectionCount(); ++s) {
      const CMVGeometrySection& section = *shape->GetSection(s);
      if (!section.IsVisible()) continue;
      (section.IsFilled() ? anyFilled : anyOpen) = true;
    }
    const bool mixed = anyFilled && anyOpen;
    for (int s = 0; s < shape->GetSectionCount(); ++s) {
      const CMVGeometrySection& section = *shape->GetSection(s);
      if (!section.IsVisible()) continue;
      const std::size_t first = path.size();
      const int count = section.GetSegmentCount();
      if (exact && !(mixed && !section.IsFilled())) {
        for (int i = 0; i < count; ++i) {
          const CMVSegment& row = *section.GetSegment(i);
          auto& cells = const_cast<CMVSegment&>(row);
          const MVDPoint end = row.GetEndPoint();
          switch (row.GetRowKind()) {
            case mv::IGeometryRow::kStart:
              add(end.x, end.y, 1);
              break;
            case mv::IGeometryRow::kLine:
              add(end.x, end.y, 2, i == count - 1);
              break;
            case mv::IGeometryRow::kCircularArc:
            case mv::IGeometryRow::kEllipticArc: {
              MVDPoint centre;
              double r1 = 0, r2 = 0, a0 = 0, w = 0, turn = 0;
              if (row.GetRowKind() == mv::IGeometryRow::kCircularArc) {
                row.GetCircularArc(&centre, &r1, &a0, &w);
                r2 = r1;
              } else if (!row.GetEllipticArc(&centre, &r1, &r2, &a0, &w, &turn)) {
                add(end.x, end.y, 2, i == count - 1);
                break;
              }
              // Pieces of at most 22.5 degrees, each a cubic whose first
              // control point is its own start.
              const int n = std::max(1, std::abs(static_cast<int>(w / 0.3926990816875)));
              const double step = w / n;
              for (int piece = 0; piece < n; ++piece) {
                const double a = a0 + piece * step;
                MVDPoint s{centre.x + r1 * std::cos(a), centre.y + r2 * std::sin(a)};
                MVDPoint e{centre.x + r1 * std::cos(a + step), centre.y + r2 * std::sin(a + step)};
                const MVDPoint m{centre.x + r1 * std::cos(a + step / 2), centre.y + r2 * std::sin(a + step / 2)};
                MVDPoint q{2 * m.x - (s.x + e.x) / 2, 2 * m.y - (s.y + e.y) / 2};
                if (turn != 0) {
                  RotatePointAbout(s, centre, turn);
                  RotatePointAbout(q, centre, turn);
                  RotatePointAbout(e, centre, turn);
                }
                // Joined to the point before it.
                if (!path.empty()) {
                  const double dx = path.back().x / k - s.x, dy = path.back().y / k - s.y;
                  s = {s.x + dx, s.y + dy}, q = {q.x + dx, q.y + dy}, e = {e.x + dx, e.y + dy};
                }
                add(s.x, s.y, 3);
                add(q.x, q.y, 4);
                add(e.x, e.y, 5);
              }
              break;
            }
            case mv::IGeometryRow::kSplineStart:
              if (cells.GetACell() && cells.GetBCell()) add(cells.GetACell()->GetDouble(), cells.GetBCell()->GetDouble(), 3);
              break;
            case mv::IGeometryRow::kSpline: {
              if (!cells.GetACell() || !cells.GetBCell()) break;
              const double a = cells.GetACell()->GetDouble(), b = cells.GetBCell()->GetDouble();
              add(a, b, 4);
              add(end.x, end.y, 5);
              const CMVSegment* next = i + 1 < count ? section.GetSegment(i + 1) : nullptr;
              if (next != nullptr && next->GetRowKind() == mv::IGeometryRow::kSpline) add(2 * end.x - a, 2 * end.y - b, 3);
              break;
            }
            default:
              break;
          }
        }
      } else {
        bool started = false;
        for (int i = 0; i < count; ++i) {
          const CMVSegment& row = *section.GetSegment(i);
          if (row.GetRowKind() == mv::IGeometryRow::kStart) {
            add(row.GetEndPoint().x, row.GetEndPoint().y, 1);
            started = true;
            continue;
          }
          for (const MVDPoint& point : row.GetPoints()) {
            add(point.x, point.y, started ? 2 : 1);
            started = true;
          }
        }
        if (path.size() > first) path.back().end = true;
        // An open section of a filled shape is traced out and back: an
        // outline that adds no area.
        if (mixed && !section.IsFilled() && path.size() > first) {
          path.back().end = false;
          for (std::size_t i = path.size(); i-- > first;) path.push_back({path[i].x, path[i].y, 2, false});
          path.back().end = true;
        }
      }
    }
  } else if (ObjectKind(object) == kConnector || ObjectKind(object) == kSmartConnector) {
    // Connectors in page coordinates, relative to their extent.
    std::vector<MVDPoint> route;
    if (ObjectKind(object) == kSmartConnector) {
      static_cast<CMVArrowDrawPaint&>(object).AppendRoutePoints(route);
      std::reverse(route.begin(), route.end());
    } else {
      route = {object.GetBeginPoint(), object.GetEndPoint()};
    }
    for (std::size_t i = 0; i < route.size(); ++i) add(route[i].x, route[i].y, i == 0 ? 1 : 2, i + 1 == route.size());
  }
  if (path.empty()) return;
  // Shifted so that the outline's lowest point stands on the geometry box.
  const double ox = -minX, oy = -minY;
  std::vector<std::uint8_t> vertices(6), segments(6);
  auto put16 = [](std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  std::uint16_t vertexCount = 0, segmentCount = 0;
  auto word = [&](std::uint16_t w) {
    put16(segments, w);
    ++segmentCount;
  };
  auto vertex = [&](const PathPoint& p) {
    put16(vertices, static_cast<std::uint16_t>(Coordinate(p.x + ox)));
    put16(vertices, static_cast<std::uint16_t>(Coordinate(p.y + oy)));
    ++vertexCount;
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    const PathPoint& p = path[i];
    switch (p.kind) {
      case 1:
        word(0x4000);
        vertex(p);
        break;
      case 2: {
        if (i > 0 && (path[i - 1].kind == 1 || path[i - 1].kind == 5)) {
          word(0xAC00);
          word(0x0001);
        }
        vertex(p);
        word(0xAC00);
        const bool nextCurve = i + 1 < path.size() && path[i + 1].kind == 3;
        if (!nextCurve && !p.end && i + 1 < path.size()) word(0x0001);
        break;
      }
      case 3:
        vertex(p);
        word(0xAF00);
        word(0x2001);
        break;
      case 4:
        vertex(p);
        break;
      case 5:
        vertex(p);
        if (i + 1 == path.size()) word(0xAF00);
        break;
      default:
        break;
    }
  }
  word(0x8000);
  for (auto* array : {&vertices, &segments}) {
    const std::uint16_t count = array == &vertices ? vertexCount : segmentCount;
    const std::uint16_t size = array == &vertices ? 0xFFF0 : 2;
    const std::uint8_t head[6] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                  static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                  static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8)};
    std::copy(head, head + 6, array->begin());
  }
  table.AddProperty(0x0142, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::fabs(anchors.right - anchors.left))));
  table.AddProperty(0x0143, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::fabs(anchors.bottom - anchors.top))));
  table.AddProperty(0x0144, 4);
  const auto vertexBytes = static_cast<std::uint32_t>(vertices.size());
  const auto segmentBytes = static_cast<std::uint32_t>(segments.size());
  table.AddProperty(0x0145, true, vertexBytes - 6, std::move(vertices), true);
  table.AddProperty(0x0146, true, segmentBytes, std::move(segments), true);
}

// --- Pictures ------------------------------------------------------------------------------------

bool PPTWriter::AddPictureBlip(CMVPaint& object, EscherPropertyTable& table) {
  EscherGraphicProvider* list = table.GetPictureList();
  StorageStreamAccessor* stream = table.GetPicturesStream();
  if (list == nullptr || stream == nullptr || table.GetAnchor() == nullptr) return false;
  std::vector<std::uint8_t> bytes;
  std::uint32_t type = blip::kJpeg;
  if (CMVRasterPicture* raster = object.AsRasterPicture()) {
    CMVResIfcRaster* resource = raster->GetRasterInterface();
    if (const mv::BitmapRecord* bitmap = resource ? resource->GetBestBitmap() : nullptr)
      bytes = EncodeJpeg(bitmap->Width(), bitmap->Height(), bitmap->Stride(), bitmap->Pixels());
  } else if (auto* metafile = dynamic_cast<CMVMFPicture*>(&object)) {
    type = blip::kEmf;
    CMVResIfcMF* resource = metafile->GetMFInterface();
    CMVResDataMF* data = resource ? resource->GetMFData() : nullptr;
    bytes = MetafileBytes(data ? data->GetMetafile() : nullptr);
  } else if (CMVOlePaint* embedded = object.AsOlePaint()) {
    // The object's cached picture; one without picture still gets its
    // frame, with picture id 0.
    type = blip::kEmf;
    HENHMETAFILE emf = embedded->RenderToMetafile();
    bytes = MetafileBytes(emf);
    if (emf != nullptr) DeleteEnhMetaFile(emf);
  }
  const std::uint32_t picture = list->AddPicture(*stream, bytes, type, table.GetAnchor());
  table.AddProperty(0x0104, picture, true);
  return true;
}

void PPTWriter::WriteBackgroundPage(CMVPage& page) {
  CMVPage* background = page.GetBackgroundPageId() != 0 ? m_document->FindPageById(page.GetBackgroundPageId()) : nullptr;
  if (background == nullptr || background == &page) return;
  const auto w = static_cast<std::int32_t>(m_document->GetPageWidth() * kShapeScale);
  const auto h = static_cast<std::int32_t>(m_document->GetPageHeight() * kShapeScale);
  if (w <= 0 || h <= 0) return;
  const EscherRect rect{0, 0, w, h};
  auto known = m_backgroundPictures.find(background->GetId());
  if (known == m_backgroundPictures.end()) {
    BackgroundSource source(*m_document, *background);
    // A pixel per master unit (576 per inch), within the export cap; the
    // picture frame stretches a smaller render back over the slide.
    const SIZE size = mv::CappedRenderSize(SIZE{w, h});
    void* bits = nullptr;
    HBITMAP bitmap = RenderPageThumbnail(source, &bits, nullptr, &size, &m_document->GetIndexDecoder());
    if (bitmap == nullptr) return;
    // The thumbnail is a top-down section of 32-bit pixels.
    const std::vector<std::uint8_t> bytes =
        EncodeJpeg(size.cx, size.cy, size.cx * 4, static_cast<const std::uint8_t*>(bits));
    DeleteObject(bitmap);
    known = m_backgroundPictures.emplace(background->GetId(), m_escher->AddPicture(m_pictures, bytes, blip::kJpeg, &rect)).first;
  }
  const std::uint32_t picture = known->second;
  PptEscherEx& x = *m_escher;
  x.BeginContainer(ppt::msofbtSpContainer);
  x.WriteShapeRecord(75, 0x0A00, x.NextShapeId());
  EscherPropertyTable table(m_escher.get(), &m_pictures, &rect);
  table.AddProperty(0x0104, picture, true);
  table.WriteProperties(m_out);
  x.WriteChildAnchor(rect);
  x.EndContainer();
}
