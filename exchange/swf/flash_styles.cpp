// Fill and line styles of an object's DefineShape3: solid colours, 8 by 8
// patterns, the 24 gradient kinds and textures reduce to SWF solid fills,
// gradients or repeating bitmap fills; dashed lines get no line style here.
#include <algorithm>
#include <cmath>

#include "exchange/swf/flash_movie.h"
#include "exchange/swf/flash_object.h"

namespace {

bool IsPrerendered(std::int32_t kind) { return (kind >= 6 && kind <= 10) || (kind >= 16 && kind <= 19); }
bool IsRadial(std::int32_t kind) { return (kind >= 11 && kind <= 15) || kind == 20 || kind == 21; }

swf::Matrix GradientMatrix(std::int32_t sx, std::int32_t sy, std::int32_t r0, std::int32_t r1, bool rotate,
                           std::int32_t tx, std::int32_t ty) {
  swf::Matrix m;
  m.hasScale = true;
  m.scaleX = sx;
  m.scaleY = sy;
  m.hasRotate = rotate;
  m.rotateSkew0 = r0;
  m.rotateSkew1 = r1;
  m.translateX = tx;
  m.translateY = ty;
  return m;
}

// Pixels as 32-bit words with the bytes the words hold in memory order.
std::vector<std::uint8_t> WordBytes(const std::vector<std::uint32_t>& pixels) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(pixels.size() * 4);
  for (std::uint32_t p : pixels)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(p >> (8 * i)));
  return bytes;
}

}  // namespace

void CFlashObject::BuildStyles(int pass) {
  FlashFill& fill = pass == 0 ? m_fill : m_shadowFill;
  const FlashLine& line = pass == 0 ? m_line : m_shadowLine;
  swf::Stream& stream = Stream();
  swf::DefineShape3& shape = *m_currentShape;
  const swf::Rgba c1 = ToRgba(fill.color1), c2 = ToRgba(fill.color2);

  m_hasFillStyle = true;
  std::optional<swf::FillStyle> style;
  switch (fill.type) {
    case FlashFill::kNone:
      m_hasFillStyle = false;
      break;
    case FlashFill::kSolid:
      style = swf::FillStyle::Solid(c1);
      break;
    case FlashFill::kPattern: {
      auto bitmap = std::make_unique<swf::DefineBitsLossless>(
          stream.NewId(), true, 3, 8, 8, std::vector<swf::Rgba>{c1, c2},
          std::vector<std::uint8_t>(fill.pattern.begin(), fill.pattern.end()));
      swf::Matrix m;
      m.hasScale = true;
      m.scaleX = m.scaleY = 1310720;  // one pattern pixel covers 20 twips
      style = swf::FillStyle::Bitmap(stream.Append(std::move(bitmap)).Id(), m);
      break;
    }
    case FlashFill::kGradient: {
      const std::int32_t w = m_bounds.xmax - m_bounds.xmin, h = m_bounds.ymax - m_bounds.ymin;
      const std::int32_t cx = m_bounds.xmin + w / 2, cy = m_bounds.ymin + h / 2;
      std::int32_t sx = static_cast<std::int32_t>(std::trunc(w * 65536.0 / 32768));
      std::int32_t sy = static_cast<std::int32_t>(std::trunc(h * 65536.0 / 32768));
      const std::int32_t kind = fill.gradientKind;
      if (IsPrerendered(kind)) {
        if (fill.pixelWidth <= 0 || fill.pixelHeight <= 0) {
          m_hasFillStyle = false;
          break;
        }
        auto bitmap = std::make_unique<swf::DefineBitsLossless>(
            stream.NewId(), false, 5, static_cast<std::uint16_t>(fill.pixelWidth),
            static_cast<std::uint16_t>(fill.pixelHeight), std::vector<swf::Rgba>{}, WordBytes(fill.pixels));
        swf::Matrix m;
        m.hasScale = true;
        m.scaleX = static_cast<std::int32_t>(std::int64_t{w} * 65536 / fill.pixelWidth);
        m.scaleY = static_cast<std::int32_t>(std::int64_t{h} * 65536 / fill.pixelHeight);
        m.translateX = m_bounds.xmin;
        m.translateY = m_bounds.ymin;
        style = swf::FillStyle::Bitmap(stream.Append(std::move(bitmap)).Id(), m);
        break;
      }
      swf::FillStyle g;
      g.type = IsRadial(kind) ? swf::kFillRadialGradient : swf::kFillLinearGradient;
      if (IsRadial(kind) && w != 0 && h != 0) {
        const double d = std::sqrt(double(w) * w + double(h) * h);
        const double k = (d / w + d / h) / 2;
        sx = static_cast<std::int32_t>(std::trunc(sx * k));
        sy = static_cast<std::int32_t>(std::trunc(sy * k));
      }
      const std::int32_t s = std::max(sx, sy);
      enum { kTwoStop, kOuter2, kOuter1 } stops = kTwoStop;
      switch (kind) {
        case 0: g.matrix = GradientMatrix(sx, sy, 0, 0, false, cx, cy); break;
        case 1: g.matrix = GradientMatrix(-sx, -sy, 0, 0, false, cx, cy); break;
        case 2: g.matrix = GradientMatrix(0, 0, sy, -sx, true, cx, cy); break;
        case 3: g.matrix = GradientMatrix(0, 0, -sy, sx, true, cx, cy); break;
        case 4: g.matrix = GradientMatrix(sx, sy, 0, 0, false, cx, cy); stops = kOuter2; break;
        case 5: g.matrix = GradientMatrix(0, 0, sy, -sx, true, cx, cy); stops = kOuter2; break;
        case 11: case 20: g.matrix = GradientMatrix(2 * sx, 2 * sy, 0, 0, false, m_bounds.xmin, m_bounds.ymin); break;
        case 12: case 21: g.matrix = GradientMatrix(2 * sx, 2 * sy, 0, 0, false, m_bounds.xmax, m_bounds.ymin); break;
        case 13: g.matrix = GradientMatrix(2 * sx, 2 * sy, 0, 0, false, m_bounds.xmin, m_bounds.ymax); break;
        case 14: g.matrix = GradientMatrix(2 * sx, 2 * sy, 0, 0, false, m_bounds.xmax, m_bounds.ymax); break;
        case 15: g.matrix = GradientMatrix(sx, sy, 0, 0, false, cx, cy); break;
        case 22: g.matrix = GradientMatrix(s, -s, s, s, true, cx, cy); stops = kOuter1; break;
        case 23: g.matrix = GradientMatrix(s, s, -s, s, true, cx, cy); stops = kOuter1; break;
        default: g.matrix = GradientMatrix(sx, sy, 0, 0, false, cx, cy); break;
      }
      if (stops == kTwoStop)
        g.gradient = {{0, c1}, {255, c2}};
      else if (stops == kOuter2)
        g.gradient = {{0, c2}, {128, c1}, {255, c2}};
      else
        g.gradient = {{0, c1}, {128, c2}, {255, c1}};
      style = g;
      break;
    }
    case FlashFill::kBitmap:
      return BuildLineStyle(line);
    case FlashFill::kTexture: {
      std::uint16_t id = 0;
      if (fill.isJpeg) {
        id = stream.Append(std::make_unique<swf::DefineBitsJpeg2>(stream.NewId(), fill.data)).Id();
      } else {
        if (fill.pixelWidth <= 0 || fill.pixelHeight <= 0) {
          m_hasFillStyle = false;
          break;
        }
        id = stream
                 .Append(std::make_unique<swf::DefineBitsLossless>(
                     stream.NewId(), true, 5, static_cast<std::uint16_t>(fill.pixelWidth),
                     static_cast<std::uint16_t>(fill.pixelHeight), std::vector<swf::Rgba>{}, WordBytes(fill.pixels)))
                 .Id();
      }
      const double a = std::trunc(fill.textureScaleX * 65536), b = std::trunc(fill.textureScaleY * 65536);
      const double c = std::cos(fill.textureAngle), s = std::sin(fill.textureAngle);
      style = swf::FillStyle::Bitmap(id, GradientMatrix(static_cast<std::int32_t>(a * c),
                                                        static_cast<std::int32_t>(b * c),
                                                        static_cast<std::int32_t>(a * s),
                                                        static_cast<std::int32_t>(-b * s), true,
                                                        static_cast<std::int32_t>(fill.textureOffsetX),
                                                        static_cast<std::int32_t>(fill.textureOffsetY)));
      break;
    }
    default:
      break;
  }
  if (style) m_fillStyleIndex = static_cast<std::int32_t>(shape.AddFillStyle(*style));
  BuildLineStyle(line);
}

void CFlashObject::BuildLineStyle(const FlashLine& line) {
  if (line.kind == 1) {
    const std::int32_t width = Movie().ToTwips(line.width);
    m_lineStyleIndex = static_cast<std::int32_t>(
        m_currentShape->AddLineStyle({static_cast<std::uint16_t>(std::clamp(width, 0, 65535)), ToRgba(line.color)}));
    m_hasLineStyle = true;
  } else if (line.kind == 0 || line.kind == 2) {
    m_hasLineStyle = false;
  }
}
