#include "model/pictures/vf_draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr double kPointsToDocUnits = 3.5277777777777777;  // 0.1 mm per point
int g_greekPoints = 0;

// The player's one text font, set up anew by every text record with a font.
CMVFont& PlaybackFont() {
  static CMVFont font;
  return font;
}

template <typename T>
const T* FindRecord(const CMVVectorFormat& vf, std::size_t first, std::size_t last, std::int32_t type) {
  for (std::size_t i = first; i < last; ++i)
    if (vf.Record(i).GetType() == type) return static_cast<const T*>(&vf.Record(i));
  return nullptr;
}

}  // namespace

namespace mv {
void SetGreekPoints(int points) { g_greekPoints = points; }
int GetGreekPoints() { return g_greekPoints; }
}  // namespace mv

struct CMVVFDraw::Playback {
  CMVTool& tool;
  CMVMetaDC& dc;
  const CMVVectorFormat& vf;
  const mv::IVFDrawObject* object;
  double scale[2];
  const MV_COLOR_STORAGE* palette;

  MVDPoint Scaled(MVDPoint p) const { return {p.x * scale[0], p.y * scale[1]}; }
  // Record space to device: scale pair, the object's local-to-page mapping, the tool.
  MVDPoint ToDevice(MVDPoint p) const {
    p = Scaled(p);
    if (object != nullptr) p = object->LocalToWorld(p);
    tool.DocToDevicePrecise(p, true);
    return p;
  }
  POINT ToDevicePoint(MVDPoint p) const {
    p = ToDevice(p);
    return POINT{RoundHalfAway(p.x), RoundHalfAway(p.y)};
  }
  // The tool's visible area on the device; the clip box when none is set.
  RECT VisibleRect() const {
    MVDRect box;
    tool.m_visible.GetBounds(box, true);
    if (box.Width() == 0 && box.Height() == 0) {
      RECT clip{};
      dc.GetClipBox(clip);
      return clip;
    }
    MVDPoint a{box.left, box.top}, b{box.right, box.bottom};
    tool.DocToDevicePrecise(a, true);
    tool.DocToDevicePrecise(b, true);
    return RECT{RoundHalfAway(std::min(a.x, b.x)), RoundHalfAway(std::min(a.y, b.y)),
                RoundHalfAway(std::max(a.x, b.x)), RoundHalfAway(std::max(a.y, b.y))};
  }
};

CMVVFDraw::CMVVFDraw(CMVResourceTable* table) { m_interface = std::make_unique<CMVResIfcVF>(table); }

bool CMVVFDraw::Draw(CMVTool& tool) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr) return false;
  return Draw(tool, *dc);
}

bool CMVVFDraw::Draw(CMVTool& tool, CMVMetaDC& dc) {
  const CMVResIfcVF* ifc = GetVFInterface();
  if (ifc == nullptr) return false;
  if (m_object != nullptr) {
    if (RoundHalfAway(tool.DocToDeviceX(m_object->GetWidth())) <= 0 ||
        RoundHalfAway(tool.DocToDeviceY(m_object->GetHeight())) <= 0)
      return true;
  }
  const CMVVectorFormat* vf = ifc->IsAttached() ? ifc->GetVectorFormat() : nullptr;
  std::size_t first = 0, last = 0;
  if (vf == nullptr || !vf->FirstShape(first, last)) return false;

  Playback pb{tool, dc, *vf, m_object, {1.0, 1.0}, m_object ? m_object->GetPalette() : nullptr};
  if (m_object != nullptr) {
    // A frame of size 0 (a block holding only a text) is drawn unscaled.
    if (vf->GetWidth() != 0) pb.scale[0] = m_object->GetWidth() / vf->GetWidth();
    if (vf->GetHeight() != 0) pb.scale[1] = m_object->GetHeight() / vf->GetHeight();
  }

  RECT savedClip{};
  dc.GetClipBox(savedClip);
  do {
    if (vf->HasClip(first, last))
      DrawClipShape(pb, first, last);
    else if (vf->HasText(first, last))
      DrawTextShape(pb, first, last);
    else if (vf->HasRaster(first, last))
      DrawRasterShape(pb, first, last);
    else
      DrawGeometry(pb, first, last);
  } while (ifc->IsAttached() && vf->NextShape(first, last));

  if (savedClip.right - savedClip.left < 2 || savedClip.bottom - savedClip.top < 2)
    dc.ExtSelectClipRgn(nullptr, RGN_COPY);
  else
    dc.ClipToRect(savedClip);
  return true;
}

std::size_t CMVVFDraw::ApplyAttributes(Playback& pb, std::size_t first, std::size_t last) {
  std::size_t i = first;
  if (i < last && pb.vf.Record(i).GetType() == kVFShapeBegin) ++i;
  for (; i < last; ++i) {
    const VF_RECORD& r = pb.vf.Record(i);
    switch (r.GetType()) {
      case kVFPen: {
        const auto& pen = static_cast<const VF_PEN&>(r);
        m_pen.SetPattern(pen.m_style);
        m_pen.SetWidth(pen.m_width);
        m_pen.SetColor(pen.m_color);
        break;
      }
      case kVFBrush:
      case kVFShadow: {
        const auto& brush = static_cast<const VF_BRUSH&>(r);
        m_brush.SetFirstColor(brush.m_foreColor);
        m_brush.SetSecondColor(brush.m_backColor);
        m_brush.SetPattern(brush.m_pattern);
        m_brush.SetAttachment(nullptr);  // brush setters keep the cached device brush
        break;
      }
      case kVFTextColors: {
        const auto& colors = static_cast<const VF_TEXTCOLORS&>(r);
        pb.dc.SetTextColor(colors.m_textColor.GetRGB(pb.palette));
        pb.dc.SetBkColor(colors.m_backColor.GetRGB(pb.palette));
        break;
      }
      default:
        return i;
    }
  }
  return i;
}

void CMVVFDraw::WalkFigures(Playback& pb, std::size_t from, std::size_t last, bool fillPass) {
  const mv::PointTransformer* tr = pb.object;
  for (std::size_t i = from; i < last; ++i) {
    const VF_RECORD& r = pb.vf.Record(i);
    switch (r.GetType()) {
      case kVFFigureStart: {
        const MVDPoint p = static_cast<const VF_GSTART&>(r).m_point;
        pb.dc.DocMoveTo(p.x, p.y, &pb.tool, tr, pb.scale);
        break;
      }
      case kVFLine: {
        const MVDPoint p = static_cast<const VF_LINE&>(r).m_point;
        pb.dc.DocLineTo(p.x, p.y, &pb.tool, tr, pb.scale);
        break;
      }
      case kVFArc: {
        const auto& a = static_cast<const VF_ARC&>(r);
        pb.dc.ArcTo((a.m_p1.x + a.m_p2.x) / 2, (a.m_p1.y + a.m_p2.y) / 2, std::fabs(a.m_p2.x - a.m_p1.x) / 2,
                    std::fabs(a.m_p2.y - a.m_p1.y) / 2, a.m_a, a.m_a - a.m_b, a.m_r, &pb.tool, tr, pb.scale);
        break;
      }
      case kVFSpline:
        pb.dc.BezierTo(static_cast<const VF_SPLINE&>(r).m_p, &pb.tool, tr, pb.scale);
        break;
      case kVFGroupBegin: {
        const auto& g = static_cast<const VF_GBEGIN&>(r);
        if ((fillPass ? g.m_filled : g.m_stroked) != 0) break;
        while (i + 1 < last && pb.vf.Record(i + 1).GetType() != kVFGroupEnd) ++i;
        break;
      }
      default:
        break;
    }
  }
}

void CMVVFDraw::DrawGeometry(Playback& pb, std::size_t first, std::size_t last) {
  m_pen.SetPattern(0);
  m_brush.SetPattern(0);
  m_brush.SetAttachment(nullptr);
  const std::size_t body = ApplyAttributes(pb, first, last);
  CMVMetaDC& dc = pb.dc;
  CMVBasePen* previousPen = dc.GetPen();
  if (!m_brush.IsEmpty()) {
    CMVPen outline(1, 0, RGB(0, 0, 0), 0);
    dc.SelectPen(&outline);
    dc.BeginPath();
    WalkFigures(pb, body, last, true);
    dc.EndPath();
    POINT origin{0, 0};
    if (pb.object != nullptr) {
      MVDPoint p = pb.object->LocalToParent(MVDPoint{0, 0});
      pb.tool.DocToDevicePrecise(p, true);
      origin = POINT{RoundHalfAway(p.x), RoundHalfAway(p.y)};
    }
    if (!m_brush.GetSecondColor()->IsTexture()) {
      origin.x &= 7;
      origin.y &= 7;
    }
    CMVBaseBrush* previousBrush =
        (origin.x != 0 || origin.y != 0) ? dc.SelectBrushAt(&m_brush, origin.x, origin.y) : dc.SelectBrush(&m_brush);
    dc.SetTextureAngle((pb.object ? pb.object->AngleToWorld(0) : 0.0) - pb.tool.m_rotation);
    dc.FillPath();
    // The context must not keep pointing at the player's brush.
    dc.SelectBrush(previousBrush);
  }
  if (!m_pen.IsEmpty()) {
    dc.SelectPen(&m_pen);
    dc.BeginPath();
    WalkFigures(pb, body, last, false);
    dc.EndPath();
    dc.StrokePath();
  }
  dc.SelectPen(previousPen);
}

void CMVVFDraw::DrawTextShape(Playback& pb, std::size_t first, std::size_t last) {
  std::size_t i = ApplyAttributes(pb, first, last);
  CMVMetaDC& dc = pb.dc;
  CMVFont& font = PlaybackFont();
  const double limit = mv::GetGreekPoints() * pb.tool.m_zoom * kPointsToDocUnits;
  if (i < last && pb.vf.Record(i).GetType() == kVFFont) {
    const auto& f = static_cast<const VF_FONT&>(pb.vf.Record(i));
    const int byY = RoundHalfAway(pb.tool.m_docToDevice.y * f.m_size * pb.scale[1] * kPointsToDocUnits);
    const int byX = RoundHalfAway(pb.tool.m_docToDevice.x * f.m_size * pb.scale[0] * kPointsToDocUnits);
    font.m_size = std::min(byY, byX);
    font.SetFaceName(f.m_faceName);
    font.m_textColor = f.m_color.GetRGB(pb.palette);
    font.m_angle = (pb.object ? pb.object->GetAngle() : 0.0) + f.m_angle;
    font.m_style = f.m_style;
    font.m_charSet = f.m_charSet;
    font.m_position = f.m_position;
    font.m_attachment.reset();  // the cached device font no longer matches
    ++i;
  }
  if (i >= last || pb.vf.Record(i).GetType() != kVFText) return;
  const auto& text = static_cast<const VF_TEXT&>(pb.vf.Record(i));
  CMVFont* previousFont = dc.SelectFont(&font);
  if (font.m_size <= limit) {
    const SIZE extent = dc.GetTextExtent(text.m_text);
    const MVDPoint e = pb.tool.DeviceToDocSize(MVDPoint{static_cast<double>(extent.cx), static_cast<double>(extent.cy)});
    MVDPoint box[4] = {pb.Scaled(text.m_point), {}, {}, {}};
    box[1] = {box[0].x + e.x, box[0].y};
    box[2] = {box[0].x + e.x, box[0].y + e.y};
    box[3] = {box[0].x, box[0].y + e.y};
    POINT device[4];
    for (int k = 0; k < 4; ++k) {
      MVDPoint p = pb.object ? pb.object->LocalToWorld(box[k]) : box[k];
      pb.tool.DocToDevicePrecise(p, true);
      device[k] = POINT{RoundHalfAway(p.x), RoundHalfAway(p.y)};
    }
    CMVBrush solid(1, font.m_textColor, font.m_textColor);
    CMVBaseBrush* previousBrush = dc.SelectBrush(&solid);
    dc.FillPolygon(device, 4);
    dc.SelectBrush(previousBrush);
  } else {
    MVDPoint p = pb.Scaled(text.m_point);
    if (pb.object != nullptr) p = pb.object->LocalToWorld(p);
    pb.tool.DocToDevicePrecise(p, true);
    dc.DrawString(RoundHalfAway(p.x), RoundHalfAway(p.y), text.m_text);
  }
  dc.SelectFont(previousFont);
}

void CMVVFDraw::DrawRasterShape(Playback& pb, std::size_t first, std::size_t last) {
  const VF_RASTER* raster = FindRecord<VF_RASTER>(pb.vf, first, last, kVFRaster);
  if (raster == nullptr || !raster->IsConsistent() || raster->m_width == 0 || raster->m_height == 0) return;
  const MVImagePixels image{raster->m_width, raster->m_height, raster->m_width * 4,
                            reinterpret_cast<const std::uint8_t*>(raster->m_pixels.data()), false};
  const RECT visible = pb.VisibleRect();
  const MVDPoint p1 = raster->m_p1, p2 = raster->m_p2;
  // Corner 2 above corner 1 shows the image upside down.
  const bool mirrored = p2.y < p1.y;

  if (pb.object == nullptr) {
    const MVDPoint size = pb.tool.DocToDeviceSize(MVDPoint{p2.x - p1.x, p2.y - p1.y});
    const RECT dest{0, 0, RoundHalfAway(std::fabs(size.x)), RoundHalfAway(std::fabs(size.y))};
    pb.dc.DrawImageInRect(dest, mv::IntersectClamped(dest, visible), image, mirrored, false);
    return;
  }
  MVDPoint corners[4] = {pb.ToDevice({p1.x, p1.y}), pb.ToDevice({p2.x, p1.y}), pb.ToDevice({p2.x, p2.y}),
                         pb.ToDevice({p1.x, p2.y})};
  if (mirrored) {
    std::swap(corners[0], corners[3]);
    std::swap(corners[1], corners[2]);
  }
  double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const MVDPoint& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  const RECT dest{RoundHalfAway(minX), RoundHalfAway(minY), RoundHalfAway(maxX), RoundHalfAway(maxY)};
  const double angle = pb.object->AngleToWorld(0);
  bool flipX = false, flipY = false;
  pb.object->FlipsToWorld(flipX, flipY);
  if (angle != 0) {
    pb.dc.DrawImage(corners, mv::IntersectClamped(visible, dest), image, static_cast<float>(angle), flipX, flipY);
  } else {
    pb.dc.DrawImageInRect(dest, mv::IntersectClamped(dest, visible), image, flipY != mirrored, flipX);
  }
}

void CMVVFDraw::DrawClipShape(Playback& pb, std::size_t first, std::size_t last) {
  const VF_CLIP* clip = FindRecord<VF_CLIP>(pb.vf, first, last, kVFClip);
  if (clip == nullptr || clip->m_mode < RGN_AND || clip->m_mode > RGN_COPY) return;
  const std::size_t rects = std::min<std::size_t>(static_cast<std::size_t>(std::max(clip->m_count, 0)),
                                                  clip->m_points.size() / 2);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (std::size_t k = 0; k < rects; ++k) {
    const POINT a = pb.ToDevicePoint(clip->m_points[2 * k]);
    const POINT b = pb.ToDevicePoint(clip->m_points[2 * k + 1]);
    HRGN part = CreateRectRgn(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  pb.dc.ExtSelectClipRgn(region, clip->m_mode);
  DeleteObject(region);
}
