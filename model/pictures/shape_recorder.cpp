// Recording what a shape looks like into vector picture records: its
// geometry with line and fill, its shadow and its text, in the local frame
// of the placement that will show them, so that the picture's Width and
// Height scale them back onto the shape.
#include <cmath>
#include <memory>

#include "core/dc/index_decoder.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_document.h"
#include "model/text/char_format_set.h"
#include "model/text/text_font_cache.h"
#include "model/text/text_object.h"
#include "model/pictures/vf_resource.h"

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kTwoPi = 6.283185307;

class ShapeRecorder {
 public:
  ShapeRecorder(CMVVectorFormat& vf, const CMVPlaceObject& placement) : m_vf(vf), m_placement(placement) {}

  void Record(CMVPaint& paint, bool shadowPass) {
    auto* drawn = dynamic_cast<CMVDrawPaint*>(&paint);
    mv::IPaintDocument* document = paint.GetPaintDocument();
    m_offset = shadowPass && document ? document->GetShadowOffset() : MVDPoint{0, 0};
    m_object = &paint;
    if (drawn) SetAttributes(*drawn, shadowPass);
    if (auto* shape = dynamic_cast<CMVShape*>(&paint)) {
      const bool fillShadow = !shadowPass || (drawn && drawn->FillGroup().pattern.GetLong() != 0);
      for (int s = 0; s < shape->GetSectionCount(); ++s) {
        RecordSection(*shape, *shape->GetSection(s), s == shape->GetSectionCount() - 1, fillShadow);
      }
    }
    if (!shadowPass) {
      if (CMVText* text = paint.GetTextBlockIfAny()) RecordText(paint, *text);
    }
  }

 private:
  // Shape-local point to the placement's local frame.
  MVDPoint Map(MVDPoint p) const {
    MVDPoint page = m_object->LocalToWorld(p);
    page = {page.x + m_offset.x, page.y + m_offset.y};
    return m_placement.WorldToLocal(page);
  }

  void SetAttributes(CMVDrawPaint& drawn, bool shadowPass) {
    const CMVPropPen& line = drawn.LineGroup();
    const CMVPropBrush& fill = drawn.FillGroup();
    if (!shadowPass) {
      m_vf.SetPenColor(line.lineColor.GetValue());
      m_vf.SetPenStyle(line.linePattern.GetLong());
      m_vf.SetPenWidth(line.lineWeight.GetLong());
      m_vf.SetBrushForeColor(fill.patColor.GetValue());
      m_vf.SetBrushBackColor(fill.fillColor.GetValue());
      m_vf.SetBrushPattern(fill.pattern.GetLong());
      return;
    }
    const CMVPropBrush& shadow = drawn.ShadowGroup();
    if (fill.pattern.GetLong() != 0 && shadow.pattern.GetLong() != 0) {
      m_vf.SetBrushForeColor(shadow.patColor.GetValue());
      m_vf.SetBrushBackColor(shadow.fillColor.GetValue());
      m_vf.SetBrushPattern(shadow.pattern.GetLong());
    }
    // A shadow of a shape without fill is its outline only.
    m_vf.SetPenColor(shadow.fillColor.GetValue());
    m_vf.SetPenStyle(line.linePattern.GetLong());
    m_vf.SetPenWidth(line.lineWeight.GetLong());
  }

  void RecordSection(CMVShape& shape, CMVGeometrySection& section, bool lastSection, bool fillAllowed) {
    if (section.GetSegmentCount() == 0) return;
    if (shape.GetCornersRoundingValue() != 0) {
      // The rounded outline replaces the rows.
      bool first = true;
      for (int r = 0; r < section.GetSegmentCount(); ++r) {
        for (const MVDPoint& p : section.GetSegment(r)->GetPoints()) {
          if (first) {
            m_vf.MoveTo(Map(p));
            first = false;
          } else {
            m_vf.LineTo(Map(p));
          }
        }
      }
    } else {
      for (int r = 0; r < section.GetSegmentCount(); ++r) RecordRow(shape, section, r);
    }
    const bool visible = section.IsVisible();
    m_vf.EndGeometry(visible && section.IsFilled() && fillAllowed, visible, lastSection);
  }

  void RecordRow(CMVShape& shape, CMVGeometrySection& section, int r) {
    CMVSegment& row = *section.GetSegment(r);
    switch (row.GetRowKind()) {
      case mv::IGeometryRow::kStart:
        m_vf.MoveTo(Map(row.GetEndPoint()));
        break;
      case mv::IGeometryRow::kLine:
        m_vf.LineTo(Map(row.GetEndPoint()));
        break;
      case mv::IGeometryRow::kCircularArc:
      case mv::IGeometryRow::kEllipticArc:
        RecordArc(shape, row);
        break;
      case mv::IGeometryRow::kSpline:
        RecordSpline(row);
        break;
      default:  // a spline start begins where the spline rows draw from
        break;
    }
  }

  void RecordArc(CMVShape& shape, CMVSegment& row) {
    MVDPoint centre;
    double rx = 0, ry = 0, start = 0, sweep = 0, rotation = 0;
    if (row.GetRowKind() == mv::IGeometryRow::kEllipticArc &&
        row.GetEllipticArc(&centre, &rx, &ry, &start, &sweep, &rotation) && ry != 0) {
    } else {
      row.GetCircularArc(&centre, &rx, &start, &sweep);
      ry = rx;
      rotation = 0;
    }
    if (!std::isfinite(rx) || rx <= 0) {
      m_vf.LineTo(Map(row.GetEndPoint()));  // a straight arc
      return;
    }
    double a = start, b = start - sweep, g = rotation;
    bool flipX = false, flipY = false;
    shape.FlipsToWorld(flipX, flipY);
    if (flipX) {
      a = kPi - a;
      b = kPi - b;
      g = -g;
    }
    if (flipY) {
      a = kTwoPi - a;
      b = kTwoPi - b;
      g = -g;
    }
    VF_ARC arc;
    const MVDPoint c = Map(centre);
    arc.m_p1 = {c.x - rx, c.y - ry};
    arc.m_p2 = {c.x + rx, c.y + ry};
    arc.m_a = a;
    arc.m_b = b;
    arc.m_r = g + shape.AngleToWorld(0) - m_placement.AngleToWorld(0);
    m_vf.ArcTo(arc);
  }

  void RecordSpline(CMVSegment& row) {
    CMVSegment* previous = row.GetPrevious();
    if (previous == nullptr) return;
    const MVDPoint p0 = previous->GetEndPoint();
    MVDPoint c = p0;
    if (CMVDoubleProp* a = previous->GetACell()) c = {a->GetDouble(), previous->GetBCell()->GetDouble()};
    // The control point before p0 is mirrored through it, except for a
    // spline start, whose own control point already lies ahead.
    const MVDPoint p1 = previous->GetRowKind() == mv::IGeometryRow::kSplineStart ? c
                                                                                  : MVDPoint{2 * p0.x - c.x, 2 * p0.y - c.y};
    VF_SPLINE spline;
    spline.m_p[0] = Map(p0);
    spline.m_p[1] = Map(p1);
    spline.m_p[2] = row.GetACell() ? Map({row.GetACell()->GetDouble(), row.GetBCell()->GetDouble()}) : Map(p0);
    spline.m_p[3] = Map(row.GetEndPoint());
    m_vf.SplineTo(spline);
  }

  void RecordText(CMVPaint& paint, CMVText& text) {
    if (text.GetString().empty() || !text.HasFormats()) return;
    text.UpdateLayout();
    const CIndexDecoder* decoder = text.GetDocumentDecoder();
    const CMVTextLineList& lines = text.Lines();
    const CMVTextWidthCache& widths = text.Widths();
    const std::u16string& s = text.GetString();
    const double f = text.GetMeasureScale();
    const double angle = text.GetAngle() + paint.AngleToWorld(0) - m_placement.AngleToWorld(0);
    for (std::int32_t li = 0; li < lines.GetCount(); ++li) {
      const CMVTextLine& line = lines.At(li);
      double x = line.x;
      for (std::int32_t i = lines.GetLineStart(li); i < line.end && i < static_cast<std::int32_t>(s.size()); ++i) {
        const CharFormatSet* run = text.GetCharacter(text.GetCharacterIndex(i));
        if (run == nullptr) continue;
        const CMVTextFontMetrics* metrics = CMVTextFontCache::Instance().Lookup(*run, nullptr, decoder);
        const double lineAscent = line.metrics ? line.metrics->ascent * f : 0;
        const double runAscent = metrics ? metrics->ascent * f : lineAscent;
        const MVDPoint inShape = text.LocalToParent(MVDPoint{x, line.y + lineAscent - runAscent});
        const char16_t c = s[static_cast<std::size_t>(i)];
        std::u16string character;
        if (c != u'\t' && c != u'\n' && c != u'\r') character.assign(1, c);
        VF_FONT font;
        font.m_faceName = decoder ? decoder->GetFontFaceName(run->GetFont()) : std::u16string();
        font.m_size = run->GetSize();
        font.m_style = static_cast<std::uint8_t>(run->GetStyle() & 0x0F);
        font.m_charSet = run->language.GetByte();
        font.m_position = run->pos.GetByte();
        font.m_color = run->GetColor();
        font.m_angle = angle;
        m_vf.DrawText(font, std::make_unique<VF_TEXT>(Map(inShape), std::move(character)));
        if (i < widths.GetSize()) x += widths.At(i);
      }
    }
  }

  CMVVectorFormat& m_vf;
  const CMVPlaceObject& m_placement;
  CMVPaint* m_object = nullptr;
  MVDPoint m_offset;  // shadow offset of the pass, page units
};

}  // namespace

bool CMVResDataVF::BuildFromShape(CMVPaint& shape, CMVPlaceObject* placement) {
  auto vf = std::make_unique<CMVVectorFormat>(1.0);
  mv::IPaintDocument* document = shape.GetPaintDocument();
  const double minimum = document ? document->GetDrawingScale() : 1.0;
  double width = placement ? placement->GetWidth() : std::max(shape.GetWidth(), minimum);
  double height = placement ? placement->GetHeight() : std::max(shape.GetHeight(), minimum);
  vf->SetSize(width, height);
  std::unique_ptr<CMVPlaceObject> temporary;
  if (placement == nullptr) {
    // A frame of the shape's size at its centre, turned like it.
    CMVPaintOwner* parent = shape.GetOwner();
    MVDPoint centre = shape.LocalToWorld(MVDPoint{shape.GetWidth() / 2, shape.GetHeight() / 2});
    if (parent) parent->WorldToLocalPt(centre, nullptr);
    // Only its mapping is used: it is not initialised into the parent.
    temporary = std::make_unique<CMVPlaceObject>(parent, centre, width, height);
    temporary->AngleCell().SetDouble(shape.GetAngle());
    placement = temporary.get();
  }
  vf->BeginBuild();
  ShapeRecorder recorder(*vf, *placement);
  auto* drawn = dynamic_cast<CMVDrawPaint*>(&shape);
  if (drawn && drawn->ShadowGroup().pattern.GetLong() != 0) recorder.Record(shape, true);
  recorder.Record(shape, false);
  vf->EndBuild();
  if (vf->RecordCount() == 0) return false;
  SetVectorFormat(std::move(vf));
  return true;
}
