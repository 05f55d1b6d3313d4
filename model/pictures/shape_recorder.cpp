// Recording what a shape looks like into vector picture records: its
// geometry with line and fill, its shadow, its arrowheads and its text, a
// connector's line, and every member of a group, in the local frame
// of the placement that will show them, so that the picture's Width and
// Height scale them back onto the shape.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/dc/arrowhead.h"
#include "core/dc/index_decoder.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/line_segment.h"
#include "model/shapes/master_group.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_document.h"
#include "model/text/char_format_set.h"
#include "model/text/text_document.h"
#include "model/text/text_font_cache.h"
#include "model/text/text_object.h"
#include "model/pictures/angle_constants_internal.h"
#include "model/pictures/picture.h"
#include "model/pictures/picture_shapes_group.h"
#include "model/pictures/vf_resource.h"

namespace {

class ShapeRecorder {
 public:
  ShapeRecorder(CMVVectorFormat& vf, const CMVPlaceObject& placement) : m_vf(vf), m_placement(placement) {}

  // A group through its members (then its own text), anything else as a
  // shape.
  void Record(CMVPaint& paint, bool shadowPass) {
    if (CMVMasterGroup* group = paint.AsGroup() != nullptr ? paint.AsMasterGroup() : nullptr) {
      for (int i = 0; i < group->GetPaintCount(); ++i) {
        if (CMVPaint* member = group->GetPaintAt(i)) Record(*member, shadowPass);
      }
      if (!shadowPass) {
        m_object = &paint;
        m_offset = {0, 0};
        m_viaParent = false;
        if (CMVText* text = paint.GetTextBlockIfAny()) RecordText(paint, *text);
      }
      return;
    }
    RecordShape(paint, shadowPass);
  }

 private:
  // One end's arrowhead as recorded: where it sits, which way it points and
  // where the line stops; `row` is the geometry row (or outline piece)
  // holding the cut.
  struct Head {
    const CMVArrow* arrow = nullptr;
    MVDPoint tip, setback;
    double angle = 0;
    int row = -1;
    bool cuts = false;  // the line stops at the setback
  };

  void RecordShape(CMVPaint& paint, bool shadowPass) {
    auto* drawn = dynamic_cast<CMVDrawPaint*>(&paint);
    mv::IPaintDocument* document = paint.GetPaintDocument();
    m_offset = shadowPass && document ? document->GetShadowOffset() : MVDPoint{0, 0};
    m_object = &paint;
    m_viaParent = false;
    if (drawn) SetAttributes(*drawn, shadowPass);
    const bool fillShadow = !shadowPass || (drawn && drawn->FillGroup().pattern.GetLong() != 0);
    auto* shape = dynamic_cast<CMVShape*>(&paint);
    if (shape != nullptr && shape->GetSectionCount() > 0) {
      for (int s = 0; s < shape->GetSectionCount(); ++s) {
        RecordSection(*shape, *shape->GetSection(s), s == shape->GetSectionCount() - 1, fillShadow);
      }
      for (const Head& head : m_heads) RecordHead(head, shadowPass);
      m_heads.clear();
    } else if (dynamic_cast<CMVConnector*>(&paint) != nullptr) {
      RecordConnector(paint, shadowPass);
    } else if (auto* picture = dynamic_cast<CMVPicture*>(&paint)) {
      RecordPicture(*picture, shadowPass);
    }
    if (!shadowPass) {
      m_viaParent = false;
      if (CMVText* text = paint.GetTextBlockIfAny()) RecordText(paint, *text);
    }
  }

  // A vector picture through the shapes its records make, grouped where
  // the picture stands. Pictures of other kinds make no shapes and record
  // nothing.
  void RecordPicture(CMVPicture& picture, bool shadowPass) {
    CMVPaintOwner* parent = picture.GetOwner();
    CMVMasterGroup* container = parent ? parent->AsMasterGroup() : nullptr;
    if (container == nullptr || container->IndexOf(&picture) < 0) return;
    const mv::PictureShapesGroup shapes(picture);
    if (shapes.Get() == nullptr) return;
    // The picture's own text is recorded after this, mapped as the picture.
    CMVPaint* const object = m_object;
    const MVDPoint offset = m_offset;
    Record(*shapes.Get(), shadowPass);
    m_object = object;
    m_offset = offset;
  }

  // The head of an arrowhead number (1-based; below 1 none).
  const CMVArrow* ArrowOf(std::int32_t number) const {
    if (number < 1) return nullptr;
    auto* document = m_object ? dynamic_cast<mv::ITextDocument*>(m_object->GetDocument()) : nullptr;
    const CIndexDecoder* tables = document ? document->GetTextIndexDecoder() : nullptr;
    return tables ? &tables->GetArrow(number - 1) : &CIndexDecoder::GetBuiltInArrow(number - 1);
  }

  // Places the heads of the object on a polyline (`rows[i]` the row of
  // point i): the cut is where the head's circle meets the line, the
  // setback the tip plus the head's line offset turned the head's way,
  // rounded to whole units.
  void PlaceHeads(const std::vector<MVDPoint>& points, const std::vector<int>& rows, Head& begin, Head& end) const {
    const int size = m_object->GetLineEndsSize();
    begin.arrow = ArrowOf(m_object->GetLineBegin());
    end.arrow = ArrowOf(m_object->GetLineEnd());
    for (bool atBegin : {true, false}) {
      Head& head = atBegin ? begin : end;
      if (head.arrow == nullptr || points.size() < 2) {
        head.arrow = points.size() < 2 ? nullptr : head.arrow;
        continue;
      }
      std::vector<MVDPoint> line = points;
      int count = static_cast<int>(line.size());
      ArrowPlacement placement;
      head.arrow->PlaceOnPolyline(1.0, line.data(), count, atBegin, size, placement);
      head.tip = placement.tip;
      head.angle = placement.angle;
      if (!placement.Found() || head.arrow->KeepsLine()) continue;
      const MVDPoint offset = head.arrow->GetScaledAttachPoint(size);
      const double c = std::cos(head.angle), s = std::sin(head.angle);
      head.setback = {std::round(head.tip.x + offset.x * c - offset.y * s),
                      std::round(head.tip.y + offset.y * c + offset.x * s)};
      const int index = std::clamp(placement.index, 0, static_cast<int>(rows.size()) - 1);
      // At the begin the crossed piece starts at `index`, at the end it ends there.
      head.row = atBegin ? rows[static_cast<std::size_t>(std::min(index + 1, static_cast<int>(rows.size()) - 1))]
                         : rows[static_cast<std::size_t>(index)];
      head.cuts = true;
    }
  }

  // The polygons of a head as shapes of their own, in the line colour.
  void RecordHead(const Head& head, bool shadowPass) {
    if (head.arrow == nullptr) return;
    const int size = m_object->GetLineEndsSize();
    const double f = ArrowSizeFactor(size);
    const double c = std::cos(head.angle), s = std::sin(head.angle);
    const auto place = [&](MVDPoint p) {
      return MapLine(MVDPoint{head.tip.x + (p.x * c - p.y * s) * f, head.tip.y + (p.y * c + p.x * s) * f});
    };
    auto* drawn = dynamic_cast<CMVDrawPaint*>(m_object);
    if (drawn != nullptr) {
      m_vf.SetBrushBackColor(shadowPass ? drawn->ShadowGroup().fillColor.GetValue() : drawn->LineGroup().lineColor.GetValue());
    }
    m_vf.SetBrushPattern(1);
    m_vf.SetPenStyle(1);
    for (const ArrowPoly& poly : head.arrow->Polys()) {
      m_vf.SetPenWidth(poly.IsFilled() ? 1 : m_object->GetLineWeight());
      m_vf.MoveTo(place(poly.GetStart()));
      for (const auto& piece : poly.Segments()) {
        if (piece->GetKind() == ArrowPathSegment::kLineKind) {
          const auto& line = static_cast<const ArrowPathSegmentLine&>(*piece);
          m_vf.LineTo(place(MVDPoint{double(line.GetX()), double(line.GetY())}));
          continue;
        }
        const auto& arc = static_cast<const ArrowPathSegmentArc&>(*piece);
        const MVIRect& box = arc.GetBox();
        const MVDPoint centre = place(MVDPoint{(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0});
        const double rx = std::fabs(box.right - box.left) / 2.0 * f, ry = std::fabs(box.bottom - box.top) / 2.0 * f;
        constexpr double kRadiansPerDegree = kPi * 0.005555555555555556;
        VF_ARC record;
        record.m_p1 = {centre.x - rx, centre.y - ry};
        record.m_p2 = {centre.x + rx, centre.y + ry};
        record.m_a = arc.GetStart() * kRadiansPerDegree + head.angle;
        record.m_b = record.m_a + arc.GetSweep() * kRadiansPerDegree;
        record.m_r = 0;
        m_vf.ArcTo(record);
      }
      m_vf.EndGeometry(poly.IsFilled(), true, true);
    }
  }

  // A connector without geometry: its outline from begin to end, held in
  // its parent's space, cut back at its heads.
  void RecordConnector(CMVPaint& paint, bool shadowPass) {
    auto* line = dynamic_cast<CMVArrowDrawPaint*>(&paint);
    CMVEndPointCells* ends = paint.GetEndPointCells();
    if (line == nullptr || ends == nullptr) return;
    const MVDPoint from{ends->beginX.GetDouble(), ends->beginY.GetDouble()};
    const MVDPoint to{ends->endX.GetDouble(), ends->endY.GetDouble()};
    std::vector<MVDPoint> points;
    line->AppendRoutePoints(points);
    if (points.size() < 2) points = {from, to};
    const auto distance = [](MVDPoint a, MVDPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
    if (distance(points.front(), from) > distance(points.back(), from)) std::reverse(points.begin(), points.end());
    m_viaParent = true;
    std::vector<int> rows(points.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
    Head begin, end;
    PlaceHeads(points, rows, begin, end);
    const int first = begin.cuts ? begin.row : 1;
    const int last = end.cuts ? end.row : static_cast<int>(points.size()) - 1;
    m_vf.MoveTo(MapLine(begin.cuts ? begin.setback : points.front()));
    for (int i = first; i <= last; ++i) {
      m_vf.LineTo(MapLine(end.cuts && i == last ? end.setback : points[static_cast<std::size_t>(i)]));
    }
    m_vf.EndGeometry(false, true, true);
    RecordHead(begin, shadowPass);
    RecordHead(end, shadowPass);
    m_viaParent = false;
  }

 private:
  // Shape-local point to the placement's local frame.
  MVDPoint Map(MVDPoint p) const {
    MVDPoint page = m_object->LocalToWorld(p);
    page = {page.x + m_offset.x, page.y + m_offset.y};
    return m_placement.WorldToLocal(page);
  }

  // A point of the line the heads sit on: shape-local, or for connectors
  // held in the parent's space.
  MVDPoint MapLine(MVDPoint p) const {
    if (!m_viaParent) return Map(p);
    CMVPaintOwner* parent = m_object->GetOwner();
    MVDPoint page = parent ? parent->LocalToWorld(p, nullptr) : p;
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
    // Closed sections take no heads.
    Head begin, end;
    if (!section.IsClosed(false)) {
      std::vector<MVDPoint> points{section.GetSegment(0)->GetEndPoint()};
      std::vector<int> rows{0};
      for (int r = 1; r < section.GetSegmentCount(); ++r) {
        const CMVSegment& row = *section.GetSegment(r);
        // A row whose point cache is not built yet counts by its end.
        const MVDPoint end = row.GetEndPoint();
        const std::span<const MVDPoint> cached = row.GetPoints();
        for (const MVDPoint& p : cached.empty() ? std::span<const MVDPoint>(&end, 1) : cached) {
          points.push_back(p);
          rows.push_back(r);
        }
      }
      PlaceHeads(points, rows, begin, end);
    }
    const int firstRow = begin.cuts ? begin.row : 0;
    const int lastRow = end.cuts ? end.row : section.GetSegmentCount() - 1;
    if (shape.GetCornersRoundingValue() != 0) {
      // The rounded outline replaces the rows.
      bool first = true;
      for (int r = 0; r <= lastRow; ++r) {
        if (r < firstRow && r != 0) continue;
        for (const MVDPoint& p : section.GetSegment(r)->GetPoints()) {
          if (first) {
            m_vf.MoveTo(Map(begin.cuts ? begin.setback : p));
            first = false;
          } else {
            m_vf.LineTo(Map(end.cuts && r == lastRow ? end.setback : p));
          }
        }
      }
    } else {
      m_vf.MoveTo(Map(begin.cuts ? begin.setback : section.GetSegment(0)->GetEndPoint()));
      for (int r = std::max(firstRow, 1); r <= lastRow; ++r) {
        CMVSegment& row = *section.GetSegment(r);
        const bool cutHere = end.cuts && r == lastRow;
        if (cutHere && row.GetRowKind() == mv::IGeometryRow::kLine) {
          m_vf.LineTo(Map(end.setback));
        } else {
          RecordRow(shape, section, r);
          // A curve holding the end cut is drawn whole, then the line comes
          // back to where the head takes over.
          if (cutHere) m_vf.LineTo(Map(end.setback));
        }
      }
    }
    const bool visible = section.IsVisible();
    m_vf.EndGeometry(visible && section.IsFilled() && fillAllowed, visible, lastSection);
    // The heads follow all sections, each polygon a shape of its own.
    m_heads.push_back(begin);
    m_heads.push_back(end);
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
        // The face the widths above were measured with, so that glyphs and
        // their places agree.
        font.m_faceName = decoder ? decoder->GetUsableFontEntry(run->GetFont()).FaceName() : std::u16string();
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
  MVDPoint m_offset;        // shadow offset of the pass, page units
  bool m_viaParent = false; // line points in the parent's space (connectors)
  std::vector<Head> m_heads; // of the shape's sections, recorded after them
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
