// SVG fills: none, a solid colour, or a reference to a definition written
// once per file into `defs`: a hatch pattern over an 8 by 8 tile of the
// drawing contexts' bitmaps, a linear or radial gradient, or a texture
// carried inline as a Base64 PNG. In the shadow pass the same machinery
// paints the shadow with its own pattern and colours.
#include <cmath>
#include <cstdio>
#include <span>

#include "core/dc/patterns.h"
#include "core/dc/texture_decoder.h"
#include "core/mv_color.h"
#include "core/util/mime_code.h"
#include "exchange/export/svg_internal.h"
#include "exchange/export/svg_serializer.h"
#include "model/document/mv_document.h"
#include "platform/gdiplus/image_codecs.h"

namespace {

using mv::svg::kDegreesPerRadian;

// Objects that carry no fill: embedded objects and pictures of every kind.
bool HasNoFill(CMVPaint& object) {
  for (int type : {62, 64, 65, 66, 67, 68})
    if (object.IsKindOf(type)) return true;
  return false;
}

// The texture's pixels as a PNG file (its own bytes when it was loaded from one).
std::vector<std::uint8_t> TexturePng(const CMVTextureEntry& texture) {
  const auto& format = texture.GetEncodedFormat();
  const bool png = (format[0] == 'P' || format[0] == 'p') && (format[1] == 'N' || format[1] == 'n');
  if (png && !texture.GetEncoded().empty()) return texture.GetEncoded();
  std::vector<std::uint8_t> bytes;
  if (!texture.HasImage()) return bytes;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(texture.GetWidth(), texture.GetHeight(), texture.GetRowBytes(),
                                Gdiplus::PixelFormat32bppARGB, const_cast<BYTE*>(texture.GetPixels()),
                                &bitmap) != Gdiplus::Ok)
    return bytes;
  CLSID encoder{};
  if (mv::EncoderForMimeType(u"image/png", &encoder))
    (void)mv::EncodeImage(reinterpret_cast<GpImage*>(bitmap), encoder, 100, bytes);
  GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
  return bytes;
}

}  // namespace

void CSvgXmlSerializer::FillAttributes(CMVPaint& object) {
  FillValue(object);
  const int transparency = object.GetFillAlpha() <= 100 ? object.GetFillAlpha() : 0;
  AddDoubleAttr(m_bodyItems, "fill-opacity", (100 - transparency) * 0.01);
}

void CSvgXmlSerializer::FillValue(CMVPaint& object) {
  if (HasNoFill(object)) return;
  const MV_COLOR* fillColour = object.GetFillColor();
  if (!m_shadowPass && fillColour != nullptr && fillColour->IsTexture() && !fillColour->IsNone() &&
      object.GetFillPattern() != 0) {
    TextureFill(object, fillColour->GetCode());
    return;
  }
  const std::int32_t p = m_shadowPass ? object.GetShadowPattern() : object.GetFillPattern();
  if (p == 0 || object.GetFillPattern() == 0) {
    AddTextAttr(m_bodyItems, "fill", "none");
    return;
  }
  const MV_COLOR_STORAGE* palette = m_document->GetIndexDecoder().GetPalette();
  const std::string c1 =
      FormatRgb(m_shadowPass ? object.GetShadowRGB(palette) : object.GetFillRGB(palette));
  const std::string c2 =
      FormatRgb(m_shadowPass ? object.GetShadowPatRGB(palette) : object.GetFillPatRGB(palette));
  const CMVPattern* entry = LookupPattern(m_document->GetIndexDecoder().GetPatternList(), p - 1);
  // Solid fills, and patterns of the document's own (kept as data this
  // export cannot read), show their fill colour.
  if (p == 1 || entry == nullptr || !entry->IsBuiltIn()) {
    AddTextAttr(m_bodyItems, "fill", c1);
    return;
  }
  if (entry->IsGradient()) {
    const int index = entry->GetValue();
    if (index >= 0 && index < kStandardGradientCount)
      GradientDefinition(index + 1, StandardGradients[static_cast<std::size_t>(index)], c1, c2);
    else
      AddTextAttr(m_bodyItems, "fill", c1);
    return;
  }
  const int bitmap = entry->GetValue();
  char tileId[32];
  std::snprintf(tileId, sizeof tileId, "MVPattern%d", bitmap + 1);
  const std::string patternId = SanitizeId(std::string(tileId) + c2 + "_" + c1);
  if (m_writtenHatches.insert(bitmap).second) HatchTileGroup(bitmap, tileId);
  if (!RegisterName(patternId)) {
    const double s = m_unitScale;
    char box[64];
    std::snprintf(box, sizeof box, "0 0 %0.0lf %0.0lf", s * 8, s * 8);
    AddStartTag(m_markerItems, "pattern");
    AddIntAttr(m_markerItems, "width", static_cast<std::int32_t>(s * 32 - 1));
    AddIntAttr(m_markerItems, "height", static_cast<std::int32_t>(s * 32 - 1));
    AddTextAttr(m_markerItems, "viewBox", box);
    AddTextAttr(m_markerItems, "patternUnits", "userSpaceOnUse");
    AddTextAttr(m_markerItems, "id", patternId);
    AddCloseStartTag(m_markerItems);
    const auto tile = static_cast<std::int32_t>(s * 8);
    AddStartTag(m_markerItems, "rect");
    AddIntAttr(m_markerItems, "x", 0);
    AddIntAttr(m_markerItems, "y", 0);
    AddIntAttr(m_markerItems, "width", tile);
    AddIntAttr(m_markerItems, "height", tile);
    AddTextAttr(m_markerItems, "fill", c1);
    AddCloseStartTag(m_markerItems);
    AddEndElement(m_markerItems);
    AddStartTag(m_markerItems, "use");
    AddIntAttr(m_markerItems, "x", 0);
    AddIntAttr(m_markerItems, "y", 0);
    AddIntAttr(m_markerItems, "width", tile);
    AddIntAttr(m_markerItems, "height", tile);
    AddTextAttr(m_markerItems, "fill", c2);
    AddTextAttr(m_markerItems, "xlink:href", std::string("#") + tileId);
    AddCloseStartTag(m_markerItems);
    AddEndElement(m_markerItems);
    AddEndElement(m_markerItems);
  }
  AddTextAttr(m_bodyItems, "fill", "url(#" + patternId + ")");
}

void CSvgXmlSerializer::HatchTileGroup(int bitmap, const std::string& id) {
  const double s = m_unitScale;
  AddStartTag(m_defItems, "g");
  AddTextAttr(m_defItems, "stroke", "none");
  AddTextAttr(m_defItems, "id", id);
  AddCloseStartTag(m_defItems);
  const auto& rows = PatternBitmaps[static_cast<std::size_t>(bitmap)];
  for (int i = 0; i < 8; ++i) {
    const std::uint8_t row = rows[static_cast<std::size_t>(2 * i)];
    for (int b = 0; b < 8; ++b) {
      if ((row >> b) & 1) continue;
      AddStartTag(m_defItems, "rect");
      AddIntAttr(m_defItems, "x", static_cast<std::int32_t>((7 - b) * s));
      AddIntAttr(m_defItems, "y", static_cast<std::int32_t>(i * s));
      AddDoubleAttr(m_defItems, "width", 1.1 * s);
      AddDoubleAttr(m_defItems, "height", 1.1 * s);
      AddCloseStartTag(m_defItems);
      AddEndElement(m_defItems);
    }
  }
  AddEndElement(m_defItems);
}

void CSvgXmlSerializer::GradientDefinition(int index, const MVGradient& gradient, const std::string& c1,
                                           const std::string& c2) {
  char text[160];
  std::snprintf(text, sizeof text, "MVGradient%d%s%s", index, c1.c_str(), c2.c_str());
  const std::string id = SanitizeId(text);
  if (!RegisterName(id)) {
    // Kinds 0 and 4 run along a line; the others spread from a centre.
    const bool radial = gradient.kind != 0 && gradient.kind != 4;
    const double divisor = gradient.cycles != 0 ? gradient.cycles : 1.0;
    AddStartTag(m_defItems, radial ? "radialGradient" : "linearGradient");
    AddTextAttr(m_defItems, "gradientUnits", "objectBoundingBox");
    AddTextAttr(m_defItems, "spreadMethod", "reflect");
    AddTextAttr(m_defItems, "id", id);
    const int degrees = static_cast<int>(gradient.angle * kDegreesPerRadian);
    if (radial) {
      AddDoubleAttr(m_defItems, "cx", gradient.x);
      AddDoubleAttr(m_defItems, "cy", gradient.y);
      AddDoubleAttr(m_defItems, "r", 1 / divisor);
      std::snprintf(text, sizeof text, "rotate(%d,0.5,0.5)", degrees);
    } else {
      AddDoubleAttr(m_defItems, "x1", gradient.x / divisor);
      AddDoubleAttr(m_defItems, "y1", gradient.y);
      AddDoubleAttr(m_defItems, "x2", (1 - gradient.x) / divisor);
      AddDoubleAttr(m_defItems, "y2", gradient.y);
      std::snprintf(text, sizeof text, "rotate(%d)", degrees);
    }
    AddTextAttr(m_defItems, "gradientTransform", text);
    AddCloseStartTag(m_defItems);
    GradientStop(0, c2);
    GradientStop(1, c1);
    AddEndElement(m_defItems);
  }
  AddTextAttr(m_bodyItems, "fill", "url(#" + id + ")");
}

void CSvgXmlSerializer::GradientStop(double offset, const std::string& colour) {
  AddStartTag(m_defItems, "stop");
  AddDoubleAttr(m_defItems, "offset", offset);
  AddTextAttr(m_defItems, "stop-color", colour);
  AddCloseStartTag(m_defItems);
  AddEndElement(m_defItems);
}

void CSvgXmlSerializer::TextureFill(CMVPaint& object, std::uint32_t colourCode) {
  const std::uint32_t code = colourCode & 0x0FFFFFFFu;
  char id[32];
  std::snprintf(id, sizeof id, "MVTexture%u", static_cast<unsigned>(code));
  if (m_writtenTextures.count(code) == 0) {
    const CMVTextureEntry* texture = m_document->FindTexture(static_cast<std::int32_t>(code));
    if (texture == nullptr) {
      AddTextAttr(m_bodyItems, "fill", "none");
      return;
    }
    TexturePattern(*texture, id, object, texture->IsScaledFill(colourCode));
    m_writtenTextures.insert(code);
  }
  AddTextAttr(m_bodyItems, "fill", std::string("url(#") + id + ")");
}

void CSvgXmlSerializer::TexturePattern(const CMVTextureEntry& texture, const std::string& id, CMVPaint& object,
                                       bool scaled) {
  const auto w = scaled ? static_cast<std::int32_t>(object.GetWidth())
                        : static_cast<std::int32_t>(static_cast<unsigned>(texture.GetWidth()) * 2.5);
  const auto h = scaled ? static_cast<std::int32_t>(object.GetHeight())
                        : static_cast<std::int32_t>(static_cast<unsigned>(texture.GetHeight()) * 2.5);
  AddStartTag(m_defItems, "pattern");
  AddTextAttr(m_defItems, "id", id);
  AddIntAttr(m_defItems, "width", static_cast<std::int32_t>(w * m_unitScale));
  AddIntAttr(m_defItems, "height", static_cast<std::int32_t>(h * m_unitScale));
  AddTextAttr(m_defItems, "patternUnits", "userSpaceOnUse");
  AddCloseStartTag(m_defItems);
  InlinePngImage(w, h, texture, m_defItems);
  AddEndElement(m_defItems);
}

void CSvgXmlSerializer::InlinePngImage(std::int32_t width, std::int32_t height, const CMVTextureEntry& texture,
                                       ItemList& list) {
  const std::vector<std::uint8_t> png = TexturePng(texture);
  AddStartTag(list, "image");
  AddIntAttr(list, "x", 0);
  AddIntAttr(list, "y", 0);
  AddIntAttr(list, "width", width);
  AddIntAttr(list, "height", height);
  AddRawTextAttr(list, "xlink:href", "data:image/png;base64," + mv::Base64Encode(std::span(png)));
  AddCloseStartTag(list);
  AddEndElement(list);
}
