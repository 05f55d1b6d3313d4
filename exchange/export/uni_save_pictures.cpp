// Vector pictures in the drawing pass: the picture's records in shape
// ranges, fills of every range first and then its lines, so the lines of a
// picture lie above all of its fills; text and raster ranges as text and
// images.
#include <algorithm>
#include <cmath>

#include "exchange/export/font_collection.h"
#include "exchange/export/uni_save.h"
#include "exchange/export/uni_save_internal.h"
#include "model/document/mv_document.h"
#include "model/pictures/vector_format.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"

namespace {

using mv::uni_save::IsGradient;
using mv::uni_save::IsHatch;

// Points per document unit of text: the record's y is the top of the text.
constexpr double kUnitsPerPoint = 3.5278;

}  // namespace

const CMVVectorFormat* CUniSave::VectorFormatOf(CMVVFPicture& picture) {
  auto* vf = dynamic_cast<CMVResIfcVF*>(picture.GetInterface());
  return vf != nullptr ? vf->GetVectorFormat() : nullptr;
}

void CUniSave::DrawVectorPicture(CMVVFPicture& picture) {
  const CMVVectorFormat* format = VectorFormatOf(picture);
  if (format == nullptr || format->GetWidth() <= 0 || format->GetHeight() <= 0) return;
  const double sx = picture.GetWidth() / format->GetWidth();
  const double sy = picture.GetHeight() / format->GetHeight();
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  std::size_t first = 0, last = 0;
  for (bool more = format->FirstShape(first, last); more; more = format->NextShape(first, last))
    ranges.emplace_back(first, last);
  m_offsetX = m_offsetY = 0;
  for (const auto& [from, to] : ranges) {
    DrawPictureItems(*format, from, to, 1, sx, sy, picture);
    DrawPictureItems(*format, from, to, 2, sx, sy, picture);
  }
  for (const auto& [from, to] : ranges) DrawPictureItems(*format, from, to, 0, sx, sy, picture);
}

void CUniSave::DrawPictureItems(const CMVVectorFormat& format, std::size_t first, std::size_t last, int pass,
                                double sx, double sy, CMVVFPicture& picture) {
  if (format.HasClip(first, last)) return;
  auto place = [&](MVDPoint p) { return picture.LocalToWorld(MVDPoint{p.x * sx, p.y * sy}); };
  const auto& records = format.Records();
  bool hasText = false;
  for (std::size_t i = first; i < last; ++i)
    if (records[i]->GetType() == kVFText && !static_cast<const VF_TEXT&>(*records[i]).m_text.empty()) hasText = true;
  const auto id = static_cast<std::int32_t>(picture.GetObjectIdValue());

  if (hasText) {
    // Written once, with the lines (the last pass): a copy per pass would
    // repeat the text in the file.
    if (pass != 0) return;
    for (std::size_t i = first; i < last; ++i) {
      const VF_RECORD& record = *records[i];
      if (record.GetType() == kVFFont) {
        const auto& font = static_cast<const VF_FONT&>(record);
        m_pictureFontKey = FontKey(font.m_faceName, font.m_style);
        m_pictureFontSize = font.m_size;
        m_pictureFontAngle = font.m_angle;
        m_pictureFontColor = font.m_color;
      } else if (record.GetType() == kVFText) {
        const auto& text = static_cast<const VF_TEXT&>(record);
        if (text.m_text.empty()) continue;
        // As the picture is drawn on screen: the record's size in points
        // scaled with the picture (the smaller of its two scales) and by the
        // page mapping, in the record's own colour, filled and outlined alike
        // (the writers stroke their glyphs), turned with the picture.
        const double fontScale = std::min(sx, sy);
        const double size = m_pictureFontSize * kUnitsPerPoint * fontScale * m_scale;
        m_writer->BeginText();
        SetColor(m_pictureFontColor, true);
        SetColor(m_pictureFontColor, false);
        m_writer->SetFont(m_pictureFontKey, static_cast<float>(size));
        // The record's point is the top of the text: its baseline lies one
        // size below it across the turned line, as the screen draws it.
        const double drop = m_pictureFontSize * kUnitsPerPoint * fontScale;
        const MVDPoint p = picture.LocalToWorld(MVDPoint{text.m_point.x * sx - drop * std::sin(m_pictureFontAngle),
                                                         text.m_point.y * sy + drop * std::cos(m_pictureFontAngle)});
        const auto x = static_cast<float>(MapX(p.x)), y = static_cast<float>(MapY(p.y));
        const double worldAngle = picture.AngleToWorld(m_pictureFontAngle);
        const auto angle = static_cast<float>(std::fabs(worldAngle) > 1e-6 ? WriterAngle(worldAngle) : 0.0);
        if (text.m_text.size() == 1)
          m_writer->ShowChar(x, y, text.m_text[0], angle);
        else
          m_writer->ShowText(x, y, text.m_text.c_str(), angle);
        m_writer->EndText();
      }
    }
    return;
  }

  if (format.HasRaster(first, last)) {
    for (std::size_t i = first + 1; i < last; ++i) {
      if (records[i]->GetType() != kVFRaster) continue;
      const auto& raster = static_cast<const VF_RASTER&>(*records[i]);
      const PdfImageEntry* image = FindImage(id);
      if (image == nullptr) return;
      double w = (raster.m_p2.x - raster.m_p1.x) * sx, h = (raster.m_p2.y - raster.m_p1.y) * sy;
      // The image's own bottom-left corner in the picture.
      const MVDPoint corner = picture.LocalToWorld(MVDPoint{raster.m_p1.x * sx, raster.m_p1.y * sy + h});
      bool flipX = false, flipY = false;
      picture.FlipsToWorld(flipX, flipY);
      if (flipX) w = -w;
      if (flipY) h = -h;
      m_writer->DrawImage(*image, static_cast<float>(MapX(corner.x)), static_cast<float>(MapY(corner.y)),
                          static_cast<float>(w * m_scale), static_cast<float>(h * m_scale),
                          static_cast<float>(WriterAngle(picture.AngleToWorld(0))));
      return;
    }
    return;
  }

  const bool fillPass = pass != 0;
  for (std::size_t i = first; i < last; ++i) {
    const VF_RECORD& record = *records[i];
    switch (record.GetType()) {
      case kVFFigureStart: {
        const MVDPoint p = place(static_cast<const VF_GSTART&>(record).m_point);
        m_writer->MoveTo(MapX(p.x), MapY(p.y));
        break;
      }
      case kVFLine: {
        const MVDPoint p = place(static_cast<const VF_LINE&>(record).m_point);
        m_writer->LineTo(MapX(p.x), MapY(p.y));
        break;
      }
      case kVFSpline: {
        const auto& spline = static_cast<const VF_SPLINE&>(record);
        MVDPoint p[4];
        for (int k = 0; k < 4; ++k) p[k] = place(spline.m_p[k]);
        m_writer->LineTo(MapX(p[0].x), MapY(p[0].y));
        m_writer->CurveTo(MapX(p[1].x), MapY(p[1].y), MapX(p[2].x), MapY(p[2].y), MapX(p[3].x), MapY(p[3].y));
        break;
      }
      case kVFArc: {
        const auto& arc = static_cast<const VF_ARC&>(record);
        const MVDPoint centre{(arc.m_p1.x + arc.m_p2.x) / 2, (arc.m_p1.y + arc.m_p2.y) / 2};
        const double rx = std::fabs(arc.m_p2.x - arc.m_p1.x) / 2, ry = std::fabs(arc.m_p2.y - arc.m_p1.y) / 2;
        for (const mv::ArcPiece& piece : mv::ArcPieces(rx, ry, arc.m_a, arc.m_a - arc.m_b, true)) {
          auto at = [&](MVDPoint q) {
            const MVDPoint r = RotatePoint(q, arc.m_r);
            return place(MVDPoint{r.x + centre.x, r.y + centre.y});
          };
          const MVDPoint p0 = at(piece.p0), p3 = at(piece.p3);
          if (piece.flat) {
            m_writer->LineTo(MapX(p3.x), MapY(p3.y));
            continue;
          }
          const MVDPoint c1 = at(piece.c1), c2 = at(piece.c2);
          m_writer->LineTo(MapX(p0.x), MapY(p0.y));
          m_writer->CurveTo(MapX(c1.x), MapY(c1.y), MapX(c2.x), MapY(c2.y), MapX(p3.x), MapY(p3.y));
        }
        break;
      }
      case kVFGroupBegin: {
        const auto& group = static_cast<const VF_GBEGIN&>(record);
        if (fillPass ? group.m_filled == 0 : group.m_stroked == 0) {
          while (i + 1 < last && records[i + 1]->GetType() != kVFGroupEnd) ++i;
        }
        break;
      }
      case kVFPen: {
        if (fillPass) break;
        const auto& pen = static_cast<const VF_PEN&>(record);
        if (pen.m_style == 0) {
          m_writer->NewPath();
          return;
        }
        m_writer->SetDash(LinePatternDashes(pen.m_style, pen.m_width));
        m_writer->SetLineWidth(static_cast<float>(pen.m_width * kLineUnit));
        SetColor(pen.m_color, false);
        break;
      }
      case kVFBrush: {
        if (!fillPass) break;
        const auto& brush = static_cast<const VF_BRUSH&>(record);
        if (brush.m_pattern == 0) {
          m_writer->NewPath();
          return;
        }
        if (IsGradient(brush.m_pattern)) {
          if (const PdfGradientEntry* gradient = FindGradient(id * 2 + 100)) m_writer->SetGradient(*gradient);
        } else if (IsHatch(brush.m_pattern) && pass == 2) {
          const ExportColor c = ColorToComponents(brush.m_foreColor);
          m_writer->SetHatchPattern(c.c1, c.c2, c.c3, c.c4, c.model, brush.m_pattern);
        } else {
          SetColor(brush.m_backColor, true);
        }
        break;
      }
      default:
        break;
    }
  }
  if (pass == 0)
    m_writer->Stroke();
  else
    m_writer->FillEvenOdd();
}
