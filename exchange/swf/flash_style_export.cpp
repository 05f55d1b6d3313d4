// The look of a drawn shape or connector as its SWF object's line, fill and
// shadow records: colours with their transparency, dash descriptions,
// patterns, gradients (some drawn as a bitmap) and textures.
#include <algorithm>
#include <cmath>

#include "core/dc/patterns.h"
#include "core/mv_color.h"
#include "exchange/swf/flash_export.h"
#include "exchange/swf/flash_movie.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"

namespace {

constexpr double kPiForGradients = 3.1415926535;
constexpr int kGradientSide = 128;

std::uint8_t Channel(std::uint32_t rgb, int shift) { return static_cast<std::uint8_t>(rgb >> shift); }

// One pixel between two COLORREFs: first byte 0, then red, green, blue.
std::uint32_t BlendColor(std::uint32_t a, std::uint32_t b, double t) {
  std::uint32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    const double v = t * Channel(a, 8 * k) + (1 - t) * Channel(b, 8 * k);
    out |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(std::trunc(v))) << (8 * (k + 1));
  }
  return out;
}

}  // namespace

std::uint8_t AlphaOfTransparency(std::uint8_t t) {
  if (t > 100) return 0;
  if (t == 96) return 255 - 244;
  return static_cast<std::uint8_t>(255 - (255 * t + 50) / 100);
}

std::uint32_t CFlashExport::Argb(std::uint32_t colorCode, std::uint8_t transparency) const {
  const COLORREF rgb = MV_COLOR(colorCode).GetRGB(m_document->GetIndexDecoder().GetPalette());
  return std::uint32_t{AlphaOfTransparency(transparency)} << 24 | std::uint32_t{Channel(rgb, 0)} << 16 |
         std::uint32_t{Channel(rgb, 8)} << 8 | Channel(rgb, 16);
}

void CFlashExport::MakeGradientBitmap(std::uint32_t* pixels, std::int32_t pattern, std::uint32_t colorA,
                                      std::uint32_t colorB) {
  for (int i = 0; i < kGradientSide; ++i) {
    for (int k = 0; k < kGradientSide; ++k) {
      const int j = 127 - k;
      double t = 0;
      switch (pattern) {
        case 56: t = std::max(i, k) / 127.0; break;
        case 57: t = std::max(i, j) / 127.0; break;
        case 58: t = 1 - std::min(i, j) / 127.0; break;
        case 59: t = 1 - std::min(i, k) / 127.0; break;
        case 60: {
          const double v = i + k > 128 ? (std::max(i, k) - 64) / 64.0 : 1 - std::min(i, k) / 64.0;
          t = std::max(0.0, v - 0.2);
          break;
        }
        case 66: t = std::fabs(std::atan2(i - 64.0, k - 64.0)) / kPiForGradients; break;
        case 69: t = 1 - std::fabs(std::atan2(i - 64.0, k - 64.0)) / kPiForGradients; break;
        case 68: t = std::fabs(std::atan2(k - 64.0, i - 64.0)) / kPiForGradients; break;
        case 67: t = 1 - std::fabs(std::atan2(k - 64.0, i - 64.0)) / kPiForGradients; break;
        default: break;
      }
      pixels[i * kGradientSide + k] = BlendColor(colorA, colorB, t);
    }
  }
}

void CFlashExport::ApplyStyle(bool shadowPass) {
  CFlashObject& object = *m_object;
  CMVPaint& shape = *m_shape;
  const MV_COLOR* first = shadowPass ? shape.GetShadowColor() : shape.GetFillColor();
  const MV_COLOR* second = shadowPass ? shape.GetShadowPatColor() : shape.GetFillPatColor();
  const std::uint32_t codeA = first != nullptr ? first->GetCode() : 0x10FFFFFFu;
  const std::uint32_t codeB = second != nullptr ? second->GetCode() : 0x10000000u;
  const std::uint8_t alphaA = shadowPass ? shape.GetShadowAlpha() : shape.GetFillAlpha();
  const std::uint8_t alphaB = shadowPass ? shape.GetShadowPatAlpha() : shape.GetFillPatAlpha();
  const std::int32_t p = shadowPass ? shape.GetShadowPattern() : shape.GetFillPattern();
  FlashFill& fill = shadowPass ? object.m_shadowFill : object.m_fill;
  const std::uint32_t a = Argb(codeA, alphaA), b = Argb(codeB, alphaB);
  fill.color1 = a;
  fill.color2 = b;

  if (!shadowPass) {
    const std::int32_t line = shape.GetLinePattern();
    if (line == 0) {
      object.m_line.kind = 0;
    } else {
      const MV_COLOR* color = shape.GetLineColor();
      object.m_line.color = Argb(color != nullptr ? color->GetCode() : 0x10000000u, shape.GetLineAlpha());
      object.m_line.width = shape.GetLineWeight();
      if (line == 1) {
        object.m_line.kind = 1;
      } else if (line >= 2) {
        object.m_line.kind = 2;
        const std::array<std::int32_t, 12>& dashes = GetLinePatternDashes(std::min(line, 16));
        std::copy(dashes.begin(), dashes.end(), object.m_dashStore.begin());
        object.m_dashPattern = object.m_dashStore.data();
      }
    }
  }

  auto* placed = dynamic_cast<CMVPlaceObject*>(&shape);
  MVDRect frame{};
  if (placed != nullptr) {
    frame = placed->GetBoundsIn(nullptr);
    object.SetBounds(frame.left, frame.top, frame.right, frame.bottom);
  }

  const CMVPattern* entry = LookupPattern(m_document->GetIndexDecoder().GetPatternList(), p - 1);
  if (first != nullptr && first->IsTexture() && p != 0) {
    ApplyTexture();
    return;
  }
  if (p == 0) {
    fill.type = FlashFill::kNone;
  } else if (p == 1) {
    fill.type = FlashFill::kSolid;
  } else if (p >= 2 && p <= 49) {
    fill.color1 = b;
    fill.color2 = a;
    std::uint8_t rows[8] = {};
    if (entry != nullptr && entry->IsBuiltIn() && entry->GetValue() >= 0 && entry->GetValue() < kPatternBitmapCount) {
      const auto& bits = PatternBitmaps[static_cast<std::size_t>(entry->GetValue())];
      for (int r = 0; r < 8; ++r) rows[r] = bits[static_cast<std::size_t>(2 * r)];
    }
    fill.SetPattern(rows);
  } else if (p >= 50 && p <= 73) {
    fill.color1 = b;
    fill.color2 = a;
    fill.type = FlashFill::kGradient;
    fill.gradientKind = p - 50;
    if ((p >= 56 && p <= 60) || (p >= 66 && p <= 69)) {
      const MV_COLOR_STORAGE* palette = m_document->GetIndexDecoder().GetPalette();
      std::vector<std::uint32_t> pixels(kGradientSide * kGradientSide);
      MakeGradientBitmap(pixels.data(), p, MV_COLOR(codeA).GetRGB(palette), MV_COLOR(codeB).GetRGB(palette));
      object.SetFillBitmap(pixels.data(), kGradientSide, kGradientSide, shadowPass);
    }
  }

  if (!shadowPass) {
    if (!CFlashExport::IsLibraryBatch()) ApplyStyle(true);
    return;
  }
  const MVDPoint offset = m_document->GetShadowOffset();
  object.m_shadowDx = offset.x;
  object.m_shadowDy = offset.y;
  if (placed != nullptr) object.SetBounds(frame.left, frame.top, frame.right + offset.x, frame.bottom + offset.y);
}

void CFlashExport::ApplyTexture() {
  CFlashObject& object = *m_object;
  const MV_COLOR* color = m_shape->GetFillColor();
  if (color == nullptr) return;
  const CMVTextureEntry* texture = m_document->FindTexture(static_cast<std::int32_t>(color->GetCode() & 0x0FFFFFFF));
  if (texture == nullptr || !texture->HasImage()) return;
  const int w = texture->GetWidth(), h = texture->GetHeight();
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return;
  FlashFill& fill = object.m_fill;
  fill.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const std::uint8_t* bytes = texture->GetPixels();
  for (std::size_t i = 0; i < fill.pixels.size(); ++i) {
    // The four bytes of every pixel reversed: blue, green, red, alpha become
    // alpha, red, green, blue.
    const std::uint8_t* px = bytes + 4 * i;
    fill.pixels[i] = std::uint32_t{px[3]} | std::uint32_t{px[2]} << 8 | std::uint32_t{px[1]} << 16 |
                     std::uint32_t{px[0]} << 24;
  }
  fill.pixelWidth = w;
  fill.pixelHeight = h;
  fill.dataSize = 4 * w * h;
  fill.isJpeg = false;
  fill.type = FlashFill::kTexture;

  auto* placed = dynamic_cast<CMVPlaceObject*>(m_shape);
  if (placed == nullptr) return;
  const CFlashMovie& movie = *m_movie;
  const double c = movie.ToTwips(placed->GetWidth()), d = movie.ToTwips(placed->GetHeight());
  const double angle = placed->GetAngle();
  fill.textureAngle = angle;
  fill.textureOffsetX = c / 2 - std::cos(angle) * c / 2 + std::sin(angle) * d / 2 + object.m_bounds.xmin;
  fill.textureOffsetY = d / 2 - std::sin(angle) * c / 2 - std::cos(angle) * d / 2 + object.m_bounds.ymin;
  if (texture->IsScaledFill(color->GetCode())) {
    fill.textureScaleX = c / w;
    fill.textureScaleY = d / h;
  } else {
    fill.textureScaleX = placed->GetWidth() != 0 ? 2.5 * c / placed->GetWidth() : 1;
    fill.textureScaleY = placed->GetHeight() != 0 ? 2.5 * d / placed->GetHeight() : 1;
  }
}
