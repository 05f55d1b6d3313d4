// Breaking a vector picture up into editable objects: each record shape of
// its VF data becomes a drawn shape with geometry sections, a text shape or
// a raster picture, placed where it appeared in the picture.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <span>

#include "core/dc/index_decoder.h"
#include "core/progress_interface.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/value_rows.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/vf_resource.h"
#include "model/text/text_document.h"
#include "model/text/text_object.h"

namespace {

constexpr std::uint32_t kBlack = 0x10000000u;    // RGB black
constexpr std::uint32_t kNoColor = 0x90FFFFFFu;  // no colour

// The pen and brush the records set, shared by the records of one shape.
struct CurrentStyle {
  std::int32_t penPattern = 1, penWeight = 1, brushPattern = 1;
  MV_COLOR penColor{kBlack}, brushFore{kBlack}, brushBack{kBlack};
};

MVDPoint PointOf(const VF_RECORD& record) {
  if (record.GetType() == kVFLine) return static_cast<const VF_LINE&>(record).m_point;
  return static_cast<const VF_GSTART&>(record).m_point;
}

void Step(CMVProgressInterface* progress) {
  if (progress) progress->StepIt();
}

class GeometryConverter {
 public:
  GeometryConverter(const CMVPicture& picture, CMVShape& shape, MVDPoint scale)
      : m_picture(picture), m_shape(shape), m_scale(scale) {}

  // A record point (VF frame units) to the new shape's local coordinates,
  // through the picture's frame.
  MVDPoint Map(MVDPoint p) const {
    return m_shape.WorldToLocal(m_picture.LocalToWorld(MVDPoint{p.x * m_scale.x, p.y * m_scale.y}));
  }

  void Grow(MVDPoint p) {
    m_min = {std::min(m_min.x, p.x), std::min(m_min.y, p.y)};
    m_max = {std::max(m_max.x, p.x), std::max(m_max.y, p.y)};
  }

  void Start(MVDPoint p) {
    CMVGeometrySection* last = m_shape.GetSection(m_shape.GetSectionCount() - 1);
    const bool fresh = !m_started && last && last->GetSegmentCount() == 1;
    if (!fresh) (void)m_shape.AddEmptySection();
    m_started = true;
    (void)m_shape.SetSectionStart(m_shape.GetSectionCount() - 1, p.x, p.y);
    Grow(p);
  }

  void Arc(const VF_ARC& arc) {
    const double rx = std::fabs(arc.m_p1.x - arc.m_p2.x) / 2, ry = std::fabs(arc.m_p1.y - arc.m_p2.y) / 2;
    const MVDPoint c{(arc.m_p1.x + arc.m_p2.x) / 2, (arc.m_p1.y + arc.m_p2.y) / 2};
    const double d = arc.m_a - arc.m_b;
    const auto at = [&](double t) {
      const double x = rx * std::cos(t), y = -ry * std::sin(t);
      const double cr = std::cos(arc.m_r), sr = std::sin(arc.m_r);
      return Map(MVDPoint{c.x + x * cr - y * sr, c.y + x * sr + y * cr});
    };
    const MVDPoint start = at(arc.m_a), end = at(arc.m_a - d), middle = at(arc.m_a - d / 2);
    CMVGeometrySection* section = m_shape.GetSection(m_shape.GetSectionCount() - 1);
    if (section && section->GetSegmentCount() == 1) {
      (void)m_shape.SetSectionStart(m_shape.GetSectionCount() - 1, start.x, start.y);
      Grow(start);
    }
    const double srx = rx * m_scale.x, sry = ry * m_scale.y;
    if (std::fabs(srx - sry) <= 1e-6) {
      (void)m_shape.AppendArcTo(end.x, end.y, middle.x, middle.y);
    } else {
      (void)m_shape.AppendEllipticArcTo(end.x, end.y, middle.x, middle.y, srx / sry, arc.m_r);
    }
    Grow(end);
    Grow(middle);
  }

  void Spline(const VF_SPLINE& spline, bool afterSpline) {
    CMVGeometrySection* section = m_shape.GetSection(m_shape.GetSectionCount() - 1);
    const CMVSegment* last = section ? section->GetLastSegment() : nullptr;
    const bool inSpline = last && last->GetRowKind() == mv::IGeometryRow::kSpline;
    const MVDPoint p0 = Map(spline.m_p[0]), p1 = Map(spline.m_p[1]), p2 = Map(spline.m_p[2]), p3 = Map(spline.m_p[3]);
    if (!inSpline || !afterSpline) (void)m_shape.AppendSplineStart(p0.x, p0.y, p1.x, p1.y);
    (void)m_shape.AppendSplineTo(p3.x, p3.y, p2.x, p2.y);
    for (const MVDPoint& p : {p0, p1, p2, p3}) Grow(p);
  }

  void EndGroup(bool filled) {
    CMVGeometrySection* section = m_shape.GetSection(m_shape.GetSectionCount() - 1);
    if (section == nullptr) return;
    if (filled && section->GetSegmentCount() > 1 && !section->IsClosed(true)) {
      const MVDPoint start = section->GetSegment(0)->GetEndPoint();
      (void)mv::AppendLineValues(m_shape, start.x, start.y);
    }
    section->SetFilledValue(filled ? 1 : 0);
  }

  void Line(MVDPoint p) {
    // A row closing its figure keeps the picture's values rather than a
    // binding to the start: the shapes stand for the picture as it was drawn.
    const CMVGeometrySection* section = m_shape.GetSection(m_shape.GetSectionCount() - 1);
    const CMVSegment* first = section ? section->GetSegment(0) : nullptr;
    const MVDPoint start = first ? first->GetEndPoint() : MVDPoint{};
    if (first && section->GetSegmentCount() > 1 && std::fabs(start.x - p.x) < 1e-6 && std::fabs(start.y - p.y) < 1e-6)
      (void)mv::AppendLineValues(m_shape, p.x, p.y);
    else
      (void)m_shape.AppendLineTo(p.x, p.y);
    Grow(p);
  }

  bool Empty() const { return m_min.x > m_max.x; }

 private:
  const CMVPicture& m_picture;
  CMVShape& m_shape;
  MVDPoint m_scale;  // picture size / VF frame size
  bool m_started = false;
  MVDPoint m_min{DBL_MAX, DBL_MAX}, m_max{-DBL_MAX, -DBL_MAX};
};

}  // namespace

bool CMVPicture::ConvertToShapes(CMVPaintOwner& target, std::vector<std::unique_ptr<CMVPaint>>& made,
                                 CMVProgressInterface* progress) {
  auto* ifc = dynamic_cast<CMVResIfcVF*>(m_interface.get());
  const CMVVectorFormat* vf = ifc ? ifc->GetVectorFormat() : nullptr;
  std::size_t first = 0, last = 0;
  if (vf == nullptr || !vf->FirstShape(first, last)) return false;
  do {
    if (auto object = ConvertRun(target, first, last, progress)) made.push_back(std::move(object));
  } while (vf->NextShape(first, last));
  return true;
}

std::unique_ptr<CMVPaint> CMVPicture::ConvertRun(CMVPaintOwner& target, std::size_t first, std::size_t last,
                                                 CMVProgressInterface* progress) {
  const CMVVectorFormat& vf = *dynamic_cast<CMVResIfcVF*>(m_interface.get())->GetVectorFormat();
  // Text first: a text record shape may carry other records too.
  if (vf.HasText(first, last)) return ConvertTextRun(target, first, last, progress);
  if (vf.HasRaster(first, last)) return ConvertRasterRun(target, first, last, progress);
  if (vf.IsGeometryOnly(first, last)) return ConvertGeometryRun(target, first, last, progress);
  return nullptr;
}

std::unique_ptr<CMVPaint> CMVPicture::ConvertGeometryRun(CMVPaintOwner& target, std::size_t first,
                                                         std::size_t last, CMVProgressInterface* progress) {
  const CMVVectorFormat& vf = *dynamic_cast<CMVResIfcVF*>(m_interface.get())->GetVectorFormat();
  auto shape = CMVShape::CreateEmpty(&target, target.NewObjectId());
  const MVDPoint scale{vf.GetWidth() != 0 ? GetWidth() / vf.GetWidth() : 1,
                       vf.GetHeight() != 0 ? GetHeight() / vf.GetHeight() : 1};
  GeometryConverter converter(*this, *shape, scale);
  CurrentStyle style;
  bool filled = false;
  std::int32_t previousType = -1;
  for (std::size_t i = first; i <= last && i < vf.RecordCount(); ++i) {
    Step(progress);
    const VF_RECORD& record = vf.Record(i);
    switch (record.GetType()) {
      case kVFGroupBegin: {
        const auto& group = static_cast<const VF_GBEGIN&>(record);
        filled = group.m_filled != 0;
        if (!filled) {
          style.brushPattern = 0;
          style.brushFore = style.brushBack = MV_COLOR(kBlack);
        }
        if (group.m_stroked == 0) {
          style.penPattern = style.penWeight = 0;
          style.penColor = MV_COLOR(kBlack);
        }
        break;
      }
      case kVFFigureStart:
        converter.Start(converter.Map(PointOf(record)));
        break;
      case kVFLine:
        converter.Line(converter.Map(PointOf(record)));
        break;
      case kVFArc:
        converter.Arc(static_cast<const VF_ARC&>(record));
        break;
      case kVFSpline:
        converter.Spline(static_cast<const VF_SPLINE&>(record), previousType == kVFSpline);
        break;
      case kVFGroupEnd:
        converter.EndGroup(filled);
        break;
      case kVFPen: {
        const auto& pen = static_cast<const VF_PEN&>(record);
        style.penPattern = pen.m_style;
        style.penWeight = pen.m_width;
        style.penColor = pen.m_color;
        break;
      }
      case kVFBrush:
      case kVFShadow: {
        const auto& brush = static_cast<const VF_BRUSH&>(record);
        style.brushPattern = brush.m_pattern;
        style.brushFore = brush.m_foreColor;
        style.brushBack = brush.m_backColor;
        break;
      }
      default:
        break;
    }
    previousType = record.GetType();
  }
  if (converter.Empty()) return nullptr;
  shape->LineGroup().linePattern.SetLong(style.penPattern);
  shape->LineGroup().lineWeight.SetLong(style.penWeight);
  shape->LineGroup().lineColor.SetColor(style.penColor);
  shape->EditFill().pattern.SetLong(style.brushPattern);
  shape->EditFill().patColor.SetColor(style.brushFore);
  shape->EditFill().fillColor.SetColor(style.brushBack);
  shape->FitToGeometryNoUndo();
  return shape;
}

std::unique_ptr<CMVPaint> CMVPicture::ConvertTextRun(CMVPaintOwner& target, std::size_t first, std::size_t last,
                                                     CMVProgressInterface* progress) {
  const CMVVectorFormat& vf = *dynamic_cast<CMVResIfcVF*>(m_interface.get())->GetVectorFormat();
  const double sx = vf.GetWidth() != 0 ? GetWidth() / vf.GetWidth() : 1;
  const double sy = vf.GetHeight() != 0 ? GetHeight() / vf.GetHeight() : 1;
  const VF_TEXT* text = nullptr;
  // The font set last stays in force: a text written letter by letter sets
  // it once, before its first letter.
  const VF_FONT* font = nullptr;
  for (std::size_t i = std::min(first, vf.RecordCount()); font == nullptr && i-- > 0;)
    if (vf.Record(i).GetType() == kVFFont) font = &static_cast<const VF_FONT&>(vf.Record(i));
  for (std::size_t i = first; i <= last && i < vf.RecordCount(); ++i) {
    Step(progress);
    const VF_RECORD& record = vf.Record(i);
    if (record.GetType() == kVFText) text = &static_cast<const VF_TEXT&>(record);
    if (record.GetType() == kVFFont) font = &static_cast<const VF_FONT&>(record);
  }
  if (text == nullptr || text->m_text.empty()) return nullptr;

  MVDPoint at = LocalToWorld(MVDPoint{text->m_point.x * sx, text->m_point.y * sy});
  target.WorldToLocalPt(at, nullptr);
  auto shape = CMVShape::CreateAtPoint(&target, target.NewObjectId(), at.x, at.y);
  std::unique_ptr<CMVText> block = CMVText::CreateForPaint(*shape);
  if (block == nullptr) return nullptr;
  CMVText& made = *block;
  shape->SetTextBlock(std::move(block));
  made.SetTextString(text->m_text.c_str(), static_cast<std::int32_t>(text->m_text.size()));
  made.NormaliseFormatCounts(nullptr);
  double angle = 0;
  if (CharFormatSet* run = made.GetCharacter(0); run != nullptr && font != nullptr) {
    const mv::ITextDocument* document = made.GetTextDocument();
    const CIndexDecoder* tables = document ? document->GetTextIndexDecoder() : nullptr;
    run->SetFont(tables ? tables->FindFont(font->m_faceName) : -1);
    run->SetColor(font->m_color);
    const double scale = shape->GetDocumentScale() > 0 ? shape->GetDocumentScale() : 1.0;
    const double points = font->m_size * std::min(sx, sy) / scale;
    run->SetSize(static_cast<std::int16_t>(points < 0 ? points - 0.5000001 : points + 0.5000001));
    run->SetStyle(font->m_style);
    run->SetPos(font->m_position);
    angle = font->m_angle;
  }
  // No background behind the text.
  made.EditTextBlock().background.SetColor(MV_COLOR(kNoColor));
  const double width = made.GetTextWidth(text->m_text);
  const double height = made.GetTextHeight(text->m_text, width);
  shape->AddRectangleGeometry(at.x, at.y, at.x + width, at.y + height);
  // The text turns about its start point.
  shape->MoveLocPin(0, 0, nullptr);
  shape->AngleCell().SetDouble(angle);
  shape->MoveLocPin(shape->GetWidth() / 2, shape->GetHeight() / 2, nullptr);
  shape->LineGroup().linePattern.SetLong(0);
  shape->EditFill().pattern.SetLong(0);
  // The block's frame as its default formulas give it: the shape's own box.
  // Exports write the shapes without a recalculation, and a block left
  // without width wrapped its text a letter to a line.
  const double w = shape->GetWidth(), h = shape->GetHeight();
  made.WidthCell().SetDouble(w);
  made.HeightCell().SetDouble(h);
  made.PinXCell().SetDouble(w / 2);
  made.PinYCell().SetDouble(h / 2);
  made.LocPinXCell().SetDouble(w / 2);
  made.LocPinYCell().SetDouble(h / 2);
  shape->RecalcBounds();
  return shape;
}

std::unique_ptr<CMVPaint> CMVPicture::ConvertRasterRun(CMVPaintOwner& target, std::size_t first, std::size_t last,
                                                       CMVProgressInterface* progress) {
  const CMVVectorFormat& vf = *dynamic_cast<CMVResIfcVF*>(m_interface.get())->GetVectorFormat();
  const double sx = vf.GetWidth() != 0 ? GetWidth() / vf.GetWidth() : 1;
  const double sy = vf.GetHeight() != 0 ? GetHeight() / vf.GetHeight() : 1;
  for (std::size_t i = first; i <= last && i < vf.RecordCount(); ++i) {
    Step(progress);
    if (vf.Record(i).GetType() != kVFRaster) continue;
    const auto& raster = static_cast<const VF_RASTER&>(vf.Record(i));
    if (!raster.IsConsistent()) return nullptr;
    const MVDPoint p1{raster.m_p1.x * sx, raster.m_p1.y * sy}, p2{raster.m_p2.x * sx, raster.m_p2.y * sy};
    const MVDPoint size{std::fabs(p2.x - p1.x), std::fabs(p2.y - p1.y)};
    const MVDPoint centre = LocalToWorld(MVDPoint{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2});
    auto picture = std::make_unique<CMVRasterPicture>(&target, target.NewObjectId(), DocumentTableOf(&target));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(raster.m_pixels.data());
    const std::span<const std::uint8_t> pixels(bytes, raster.m_pixels.size() * 4);
    if (!picture->InitFromPixels(pixels, centre, size, raster.m_width, raster.m_height, raster.m_width * 4, 0)) {
      return nullptr;
    }
    return picture;
  }
  return nullptr;
}
