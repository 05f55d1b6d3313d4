#include "exchange/export/uni_save.h"
#include "exchange/export/uni_save_internal.h"

#include <algorithm>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "core/mv_color.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/vector_stand_in.h"
#include "model/pictures/vf_picture.h"
#include "model/text/text_object.h"

namespace {

constexpr double kTwoPi = 6.283185307;

using mv::uni_save::IsGradient;
using mv::uni_save::IsHatch;
using mv::uni_save::IsTransparent;

}  // namespace

CUniSave::CUniSave() = default;

CUniSave::~CUniSave() = default;

bool CUniSave::HasStandIn(CMVPaint& object) {
  return object.AsOlePaint() != nullptr || object.AsPictPicture() != nullptr ||
         dynamic_cast<CMVMFPicture*>(&object) != nullptr;
}

CMVVFPicture* CUniSave::StandInFor(CMVPaint& object) {
  if (auto found = m_standIns.find(&object); found != m_standIns.end()) return found->second.get();
  if (!m_standInTable) m_standInTable = std::make_unique<CMVResourceTable>();
  std::unique_ptr<CMVVFPicture>& picture = m_standIns[&object];
  picture = mv::MakeVectorStandIn(object, *m_standInTable);
  return picture.get();
}

double CUniSave::DrawingScale() const {
  const double scale = m_document != nullptr ? m_document->GetScaleFactor() : 1.0;
  return scale > 0 ? scale : 1.0;
}

double CUniSave::WriterAngle(double angle) { return angle == 0 ? 0.0 : kTwoPi - angle; }

ExportColor CUniSave::ColorToComponents(const MV_COLOR& color) const {
  ExportColor out;
  const std::uint32_t code = color.GetCode();
  if ((code & kColorCmyk) != 0) {
    out.c1 = static_cast<float>(color.GetCyan() * 0.01);
    out.c2 = static_cast<float>(color.GetMagenta() * 0.01);
    out.c3 = static_cast<float>(color.GetYellow() * 0.01);
    out.c4 = static_cast<float>(color.GetBlack() * 0.01);
    out.model = kColorModelCmyk;
    return out;
  }
  COLORREF rgb = 0;
  if ((code & kColorRgb) != 0) {
    rgb = code & 0xFFFFFFu;
  } else if ((code & kColorKindMask) != 0) {
    return out;  // a texture or another non-colour: no components
  } else {
    const MV_COLOR_STORAGE* palette = m_document != nullptr ? m_document->GetIndexDecoder().GetPalette() : nullptr;
    rgb = MV_COLOR(code & kColorValueMask).GetRGB(palette);
  }
  out.c1 = static_cast<float>((rgb & 0xFF) / 255.0);
  out.c2 = static_cast<float>(((rgb >> 8) & 0xFF) / 255.0);
  out.c3 = static_cast<float>(((rgb >> 16) & 0xFF) / 255.0);
  return out;
}

void CUniSave::SetColor(const MV_COLOR& color, bool forFill) {
  const ExportColor c = ColorToComponents(color);
  m_writer->SetColor(c.c1, c.c2, c.c3, c.c4, c.model, forFill);
}

const std::uint8_t* CUniSave::KeepPixels(std::vector<std::uint8_t> pixels) {
  const std::uint8_t* data = pixels.data();
  m_pixelCopies.emplace(data, std::move(pixels));
  return data;
}

void CUniSave::ReleasePixels(std::vector<PdfImageEntry>& written) {
  for (PdfImageEntry& image : written)
    if (image.data != nullptr && m_pixelCopies.erase(image.data) > 0) image.data = nullptr;
}

const PdfImageEntry* CUniSave::FindImage(std::int32_t key) const {
  for (const PdfImageEntry& image : m_images)
    if (image.id == key) return &image;
  return nullptr;
}

const PdfGradientEntry* CUniSave::FindGradient(std::int32_t key) const {
  for (const PdfGradientEntry& gradient : m_gradients)
    if (gradient.id == key) return &gradient;
  return nullptr;
}

PdfGradientEntry CUniSave::MakeGradient(CMVDrawPaint& object, int pass) const {
  const MV_COLOR_STORAGE* palette = m_document != nullptr ? m_document->GetIndexDecoder().GetPalette() : nullptr;
  PdfGradientEntry gradient;
  gradient.id = static_cast<std::int32_t>(object.GetObjectIdValue()) * 2 + 100 + (pass == 1 ? 1 : 0);
  gradient.type = pass == 1 ? object.GetShadowPattern() : object.GetFillPattern();
  const COLORREF first = pass == 1 ? object.GetShadowPatRGB(palette) : object.GetFillPatRGB(palette);
  const COLORREF second = pass == 1 ? object.GetShadowRGB(palette) : object.GetFillRGB(palette);
  auto toColor = [](COLORREF c) {
    return PdfGradientColor{static_cast<float>(c & 0xFF), static_cast<float>((c >> 8) & 0xFF),
                            static_cast<float>((c >> 16) & 0xFF), 0, 0};
  };
  gradient.color1 = toColor(first);
  gradient.color2 = toColor(second);
  MVDPoint minimum, maximum;
  object.GetExtentCornersIn(nullptr, minimum, maximum);
  gradient.x0 = static_cast<float>(MapX(minimum.x));
  gradient.y0 = static_cast<float>(MapY(minimum.y));
  gradient.x1 = static_cast<float>(MapX(maximum.x));
  gradient.y1 = static_cast<float>(MapY(maximum.y));
  return gradient;
}

void CUniSave::RegisterObjectLink(CMVPaint& object) {
  MVDPoint minimum, maximum;
  object.GetExtentCornersIn(nullptr, minimum, maximum);
  RegisterLink(minimum.x, minimum.y, maximum.x, maximum.y, object.GetHyperlink());
}

// --- Registration pass -------------------------------------------------------

void CUniSave::RegisterPageObjects(CMVMasterGroup& objects) {
  for (int i = 0; i < objects.GetPaintCount(); ++i)
    if (CMVPaint* object = objects.GetPaintAt(i)) RegisterObject(*object);
}

void CUniSave::RegisterObject(CMVPaint& object) {
  // What the drawing pass leaves out must not reach the file either (fonts,
  // pictures and links of a hidden layer).
  if (!object.IsOnVisibleLayer()) return;
  m_offsetX = m_offsetY = 0;
  if (CMVGroup* group = object.AsGroup()) {
    for (int i = 0; i < group->GetPaintCount(); ++i)
      if (CMVPaint* member = group->GetPaintAt(i)) RegisterObject(*member);
    m_offsetX = m_offsetY = 0;
  }
  if (auto* shape = dynamic_cast<CMVShape*>(&object)) RegisterShape(*shape);
  if (CMVRasterPicture* picture = object.AsRasterPicture()) {
    const std::int32_t shadow = picture->GetShadowPattern();
    if (IsGradient(shadow)) {
      const MVDPoint offset = m_document != nullptr ? m_document->GetShadowOffset() : MVDPoint{};
      m_offsetX = offset.x;
      m_offsetY = offset.y;
      RegisterGradient(*picture, 1);
    } else if (IsHatch(shadow)) {
      RegisterHatch(shadow);
    }
    m_offsetX = m_offsetY = 0;
    RegisterPicture(*picture);
  }
  if (CMVText* text = object.GetTextBlockIfAny(); text != nullptr && !text->GetString().empty()) {
    m_offsetX = m_offsetY = 0;
    RegisterText(*text);
  }
  if (auto* vector = dynamic_cast<CMVVFPicture*>(&object)) RegisterVectorPicture(*vector);
  if (HasStandIn(object)) {
    if (CMVVFPicture* picture = StandInFor(object)) RegisterVectorPicture(*picture);
  }
  if (object.GetHyperlink() != 0) RegisterObjectLink(object);
}

void CUniSave::RegisterShape(CMVShape& shape) {
  RegisterOpacity(0, 1);
  const std::int32_t fill = shape.GetFillPattern();
  const std::int32_t shadow = shape.GetShadowPattern();
  const int fillAlpha = shape.GetFillAlpha();
  const int patAlpha = shape.GetFillPatAlpha();
  const MV_COLOR* fillColor = shape.GetFillColor();
  if (fillColor != nullptr && fillColor->IsTexture() && !fillColor->IsNone()) {
    RegisterTexture(shape);
  } else {
    if (!IsGradient(fill) && !IsHatch(fill)) {
      if (fillAlpha <= kNoTransparency) RegisterOpacity(fillAlpha, 1);
      if (patAlpha <= kNoTransparency) RegisterOpacity(patAlpha, 1);
    }
    if (IsHatch(fill) && patAlpha <= kNoTransparency && !IsTransparent(fillAlpha)) RegisterOpacity(patAlpha, 1);
    if (IsGradient(fill)) {
      if (IsTransparent(patAlpha) || IsTransparent(fillAlpha))
        RenderToImage(shape, false);
      else
        RegisterGradient(shape, 0);
    }
    if (IsHatch(fill)) {
      if (!IsTransparent(fillAlpha))
        RegisterHatch(fill);
      else if (shape.GetWidth() != 0 && shape.GetHeight() != 0)
        RenderToImage(shape, false);
    }
  }
  if (shadow != 0 && shape.IsShadowVisible()) {
    if (IsRenderedShadow(shape)) {
      RenderToImage(shape, true);
    } else {
      // The paint of the shadow's paths (DrawShapeShadow).
      if (IsGradient(shadow)) {
        const MVDPoint offset = m_document != nullptr ? m_document->GetShadowOffset() : MVDPoint{};
        m_offsetX = offset.x;
        m_offsetY = offset.y;
        RegisterGradient(shape, 1);
        m_offsetX = m_offsetY = 0;
      }
      if (IsHatch(shadow)) RegisterHatch(shadow);
      if (shape.GetShadowAlpha() <= kNoTransparency) RegisterOpacity(shape.GetShadowAlpha(), 1);
      if (IsHatch(shadow) && shape.GetShadowPatAlpha() <= kNoTransparency)
        RegisterOpacity(shape.GetShadowPatAlpha(), 1);
    }
  }
  if (shape.GetLineAlpha() <= kNoTransparency) RegisterOpacity(shape.GetLineAlpha(), 0);
}

void CUniSave::RegisterTexture(CMVShape& shape) {
  if (m_document == nullptr) return;
  const std::uint32_t code = shape.GetFillColor()->GetCode();
  const auto textureId = static_cast<std::int32_t>(code & 0x0FFFFFFFu);
  const CMVTextureEntry* texture = m_document->FindTexture(textureId);
  if (texture == nullptr) return;
  PdfTextureEntry record;
  record.scaled = texture->IsScaledFill(code);
  if (record.scaled) {
    CMVTool tool;
    tool.SetScale(DrawingScale(), 1);
    const MVDPoint size = tool.DocToDeviceSize({shape.GetWidth(), shape.GetHeight()});
    record.height = static_cast<float>(size.y);
    record.width = static_cast<float>(size.x);
  } else {
    record.height = static_cast<float>(texture->GetHeight());
    record.width = static_cast<float>(texture->GetWidth());
  }
  const MVDPoint origin = shape.LocalToWorld(MVDPoint{0, 0});
  record.offsetX = static_cast<float>(MapX(origin.x));
  record.offsetY = static_cast<float>(MapY(origin.y));
  record.angle = WriterAngle(shape.AngleToWorld(0));
  record.textureId = static_cast<std::int32_t>(shape.GetObjectIdValue());
  record.imageId = textureId;
  RegisterTexture(record);
  // A texture read from a JPEG file goes out as that file; one from a PNG
  // keeps its alpha; any other is plain pixels.
  PdfImageEntry image;
  image.id = textureId;
  image.width = texture->GetWidth();
  image.height = texture->GetHeight();
  const std::string format = mv::uni_save::FormatName(texture->GetEncodedFormat());
  const std::vector<std::uint8_t>& encoded = texture->GetEncoded();
  if (mv::uni_save::IsJpegFormat(format) && !encoded.empty()) {
    image.kind = kPdfImageJpeg;
    image.data = encoded.data();
    image.length = static_cast<std::int32_t>(encoded.size());
  } else {
    image.kind = format == "PNG" ? kPdfImagePng : kPdfImageBmp;
    image.stride = texture->GetRowBytes();
    image.data = texture->GetPixels();
    image.length = image.height * image.stride;
  }
  RegisterTextureImage(image);
}

void CUniSave::RegisterText(CMVText& text) {
  RegisterOpacity(text.TextBlock().backgroundAlpha.GetByte(), 1);
  if (const CharFormatSet* first = text.GetCharacter(0)) RegisterOpacity(first->GetAlpha(), 1);
  RegisterTextFonts(text);
  if (!text.HasHyperlinks()) return;
  // One link area per line and run: the run's part of the line box.
  const CIndexDecoder* decoder = m_document != nullptr ? &m_document->GetIndexDecoder() : nullptr;
  text.UpdateLayout(decoder);
  const CMVTextLineList& lines = text.Lines();
  const CMVTextWidthCache& widths = text.Widths();
  const auto length = static_cast<std::int32_t>(text.GetString().size());
  for (std::int32_t li = 0; li < lines.GetCount(); ++li) {
    const CMVTextLine& line = lines.At(li);
    const std::int32_t lineStart = lines.GetLineStart(li);
    const std::int32_t lineEnd = std::min(line.end, length);
    std::int32_t runStart = 0;
    for (std::int32_t r = 0; r < text.GetCharacterCount() && runStart < lineEnd; ++r) {
      const CharFormatSet* run = text.GetCharacter(r);
      const std::int32_t runEnd = std::min(runStart + run->GetCount(), length);
      const std::int32_t from = std::max(runStart, lineStart), to = std::min(runEnd, lineEnd);
      if (run->GetHyperlink() != 0 && from < to) {
        const double x0 = line.x + widths.SumWidths(lineStart, from);
        const double x1 = line.x + widths.SumWidths(lineStart, to);
        const MVDPoint corners[4] = {text.LocalToWorld(MVDPoint{x0, line.y}),
                                     text.LocalToWorld(MVDPoint{x1, line.y}),
                                     text.LocalToWorld(MVDPoint{x1, line.y + line.height}),
                                     text.LocalToWorld(MVDPoint{x0, line.y + line.height})};
        MVDRect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const MVDPoint& c : corners) {
          box.left = std::min(box.left, c.x);
          box.right = std::max(box.right, c.x);
          box.top = std::min(box.top, c.y);
          box.bottom = std::max(box.bottom, c.y);
        }
        RegisterLink(box.left, box.top, box.right, box.bottom, run->GetHyperlink());
      }
      runStart = runEnd;
    }
  }
}

void CUniSave::CollectTextFonts(
    CMVText& text,
    const std::function<void(std::u16string_view, std::uint8_t, std::uint8_t, std::u16string_view)>& visit) const {
  const std::u16string& characters = text.GetString();
  const auto length = static_cast<std::int32_t>(characters.size());
  std::int32_t start = 0;
  for (std::int32_t r = 0; r < text.GetCharacterCount() && start < length; ++r) {
    const CharFormatSet* run = text.GetCharacter(r);
    const std::int32_t count = std::max(0, std::min(run->GetCount(), length - start));
    const std::u16string face =
        m_document != nullptr ? run->GetInstalledFontRef(m_document->GetIndexDecoder()).FaceName() : std::u16string();
    visit(face, run->GetStyle(), run->GetLanguage(),
          std::u16string_view(characters).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
    start += count;
  }
  // Bullets draw in their own face, size and colour (text_bullets.cpp); a
  // text without any needs no layout here.
  bool bulleted = false;
  for (std::int32_t p = 0; p < text.GetParagraphCount() && !bulleted; ++p) bulleted = text.GetParagraph(p)->HasBullet();
  if (!bulleted) return;
  const CIndexDecoder* decoder = m_document != nullptr ? &m_document->GetIndexDecoder() : nullptr;
  text.UpdateLayout(decoder);
  for (const CMVTextBullet& bullet : text.PlaceBullets(decoder)) {
    const std::u16string face = decoder != nullptr ? bullet.format.GetInstalledFontRef(*decoder).FaceName() : std::u16string();
    visit(face, bullet.format.GetStyle(), bullet.format.GetLanguage(), std::u16string_view(&bullet.glyph, 1));
  }
}

// --- Drawing pass ----------------------------------------------------------------

void CUniSave::DrawPageObjects(CMVMasterGroup& objects) {
  for (int i = 0; i < objects.GetPaintCount(); ++i)
    if (CMVPaint* object = objects.GetPaintAt(i)) DrawObject(*object);
}

void CUniSave::DrawObject(CMVPaint& object) {
  // Hidden layers leave the object out with its members and text; nothing
  // else (not NonPrinting, not the layer's printable flag) does.
  if (!object.IsOnVisibleLayer()) return;
  m_offsetX = m_offsetY = 0;
  if (auto* shape = dynamic_cast<CMVShape*>(&object)) {
    DrawShapeShadow(*shape);
    DrawShapeFill(*shape);
    DrawShapeOutline(*shape);
  } else if (auto* smart = dynamic_cast<CMVSmartConnector*>(&object)) {
    DrawRoute(*smart, 1);
    DrawRoute(*smart, 0);
  } else if (auto* connector = dynamic_cast<CMVConnector*>(&object)) {
    DrawLine(*connector, 1);
    DrawLine(*connector, 0);
  } else if (CMVRasterPicture* picture = object.AsRasterPicture()) {
    DrawRasterPicture(*picture, 1);
    DrawRasterPicture(*picture, 0);
  } else if (auto* vector = dynamic_cast<CMVVFPicture*>(&object)) {
    DrawVectorPicture(*vector);
  } else if (HasStandIn(object)) {
    if (CMVVFPicture* picture = StandInFor(object)) DrawVectorPicture(*picture);
  }
  if (CMVGroup* group = object.AsGroup()) {
    for (int i = 0; i < group->GetPaintCount(); ++i)
      if (CMVPaint* member = group->GetPaintAt(i)) DrawObject(*member);
  }
  m_offsetX = m_offsetY = 0;
  if (CMVText* text = object.GetTextBlockIfAny()) DrawTextBlock(*text);
}
