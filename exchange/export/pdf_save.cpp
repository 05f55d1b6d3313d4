#include "exchange/export/pdf_save.h"

#include "exchange/export/uni_save_internal.h"

#include <algorithm>
#include <cstring>

#include "core/hyperlink_book.h"
#include "exchange/export/font_collection.h"
#include "exchange/export/pdf_writer.h"
#include "model/document/mv_document.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/vector_format.h"
#include "model/pictures/vf_picture.h"
#include "model/text/text_object.h"

namespace {

void AddIndex(std::vector<std::int32_t>& list, std::size_t index) {
  const auto value = static_cast<std::int32_t>(index);
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Index of the image of that key, or the list size when there is none.
std::size_t FindByKey(const std::vector<PdfImageEntry>& images, std::int32_t key) {
  for (std::size_t i = 0; i < images.size(); ++i)
    if (images[i].id == key) return i;
  return images.size();
}

std::vector<CMVPage*> PageList(CMVDocument& document) {
  std::vector<CMVPage*> pages;
  for (int i = 0; i < document.GetPageCount(); ++i) pages.push_back(document.GetPageAt(i));
  return pages;
}

}  // namespace

bool CPDFSave::SavePdf(CMVDocument* document, const std::string& path, bool shrink) {
  m_saveError.clear();
  if (document == nullptr) {
    m_saveError = "no document to write";
    return false;
  }
  SetDocument(document);
  std::vector<CMVPage*> pages = PageList(*document);
  double pageWidth = 0, pageHeight = 0;
  document->GetDocProps().GetPageSize(pageWidth, pageHeight, true, &pages);
  const double drawingScale = document->GetScaleFactor() > 0 ? document->GetScaleFactor() : 1.0;
  const double shrinkFactor = shrink && pageWidth > kSafeWidth ? kSafeWidth / pageWidth : 1.0;
  SetScale(72.0 / (drawingScale * 254.0) * shrinkFactor);

  CPDFWriter writer(path);
  if (!writer.IsOpen()) {
    m_saveError = writer.Failure();
    return false;
  }
  if (m_fontSource) writer.SetFontSource(m_fontSource);
  SetWriter(&writer);
  RegisterPages(pages, pageWidth, pageHeight);
  mv::SortFontChars(m_fonts);

  if (!writer.AssignObjectNumbers(static_cast<std::int32_t>(m_pages.size()), static_cast<std::int32_t>(m_hatches.size()),
                                  static_cast<std::int32_t>(m_gradients.size()), static_cast<std::int32_t>(m_images.size()),
                                  static_cast<std::int32_t>(m_fonts.size()), static_cast<std::int32_t>(m_opacities.size()),
                                  static_cast<std::int32_t>(m_textureImages.size()),
                                  static_cast<std::int32_t>(m_textures.size()), static_cast<std::int32_t>(m_links.size()))) {
    SetWriter(nullptr);
    m_saveError = "the drawing has more objects than a PDF file holds";
    return false;
  }
  writer.WriteHeader();
  writer.WriteInfo(document->GetTitle(), document->GetSubject(), document->GetAuthor(), document->GetCompany(),
                   document->GetDescription());
  writer.WriteCatalog();
  writer.WriteFonts(m_fonts);
  writer.WriteOutlines(m_pages);
  writer.WritePages(m_pages, m_images, m_hatches, m_gradients, m_fonts, m_textures, m_textureImages, m_opacities,
                    m_links);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SetPageHeight(static_cast<double>(CPDFWriter::PageBoxSide(m_pages[i].height)));
    writer.BeginPage(static_cast<std::int32_t>(i));
    if (CMVPage* background = pages[i]->FindBackgroundPage()) DrawPageObjects(*background);
    DrawPageObjects(*pages[i]);
    writer.EndPage(static_cast<std::int32_t>(i));
  }
  writer.WriteHatchAndGradientPatterns(m_hatches, m_gradients);
  writer.WriteImages(m_images, CPDFWriter::kImages);
  ReleasePixels(m_images);
  writer.WriteExtGStates(m_opacities);
  writer.WriteImages(m_textureImages, CPDFWriter::kTextureImages);
  ReleasePixels(m_textureImages);
  writer.WriteTexturePatterns(m_textures, m_textureImages);
  writer.WriteLinkAnnotations(m_links);
  writer.WriteXref();
  writer.WriteTrailer();
  SetWriter(nullptr);
  if (!writer.Close()) {
    m_saveError = writer.Failure().empty() ? "the PDF file could not be written: " + path : writer.Failure();
    return false;
  }
  return true;
}

void CPDFSave::RegisterPages(std::vector<CMVPage*>& pages, double pageWidth, double pageHeight) {
  const double drawingScale = m_document->GetScaleFactor() > 0 ? m_document->GetScaleFactor() : 1.0;
  m_pages.clear();
  for (CMVPage* page : pages) {
    PdfPageEntry entry;
    entry.name = page->GetName();
    entry.width = static_cast<float>(pageWidth * drawingScale * m_scale);
    entry.height = static_cast<float>(pageHeight * drawingScale * m_scale);
    m_pages.push_back(std::move(entry));
    SetPageHeight(static_cast<double>(CPDFWriter::PageBoxSide(m_pages.back().height)));
    if (CMVPage* background = page->FindBackgroundPage()) RegisterPageObjects(*background);
    RegisterPageObjects(*page);
  }
}

void CPDFSave::RegisterGradient(CMVDrawPaint& object, int pass) {
  m_gradients.push_back(MakeGradient(object, pass));
  if (!m_pages.empty()) AddIndex(CurrentPage().gradients, m_gradients.size() - 1);
}

void CPDFSave::RegisterHatch(std::int32_t pattern) {
  auto it = std::find(m_hatches.begin(), m_hatches.end(), pattern);
  std::size_t index = static_cast<std::size_t>(it - m_hatches.begin());
  if (it == m_hatches.end()) m_hatches.push_back(pattern);
  if (!m_pages.empty()) AddIndex(CurrentPage().hatches, index);
}

void CPDFSave::RegisterOpacity(int percent, int kind) {
  if (percent < 0 || percent > kNoTransparency) return;
  const PdfOpacityEntry state{static_cast<std::uint8_t>(percent), static_cast<std::uint8_t>(kind == 1 ? 1 : 0)};
  std::size_t index = 0;
  while (index < m_opacities.size() &&
         (m_opacities[index].percent != state.percent || m_opacities[index].kind != state.kind))
    ++index;
  if (index == m_opacities.size()) m_opacities.push_back(state);
  if (!m_pages.empty()) AddIndex(CurrentPage().opacities, index);
}

void CPDFSave::RegisterPicture(CMVRasterPicture& picture) {
  const std::int32_t key = PictureKey(picture);
  std::size_t index = FindByKey(m_images, key);
  if (index == m_images.size()) {
    CMVResIfcRaster* raster = picture.GetRasterInterface();
    CMVResDataRaster* data = raster != nullptr ? raster->GetRasterData() : nullptr;
    if (data == nullptr) return;
    const std::string name = mv::uni_save::FormatName(data->GetFormatCode());
    PdfImageEntry image;
    image.id = key;
    if (mv::uni_save::IsJpegFormat(name) && !data->GetEncoded().empty()) {
      image.kind = kPdfImageJpeg;
      image.width = data->GetSourceWidth();
      image.height = data->GetSourceHeight();
      image.stride = 0;
      image.data = data->GetEncoded().data();
      image.length = static_cast<std::int32_t>(data->GetEncoded().size());
    } else {
      const mv::BitmapRecord* bitmap = raster->GetBestBitmap();
      if (bitmap == nullptr) return;
      image.kind = name == "PNG" ? kPdfImagePng : 0;
      image.width = bitmap->Width();
      image.height = bitmap->Height();
      image.stride = bitmap->Stride();
      image.data = bitmap->Pixels();
    }
    m_images.push_back(image);
  }
  if (!m_pages.empty()) AddIndex(CurrentPage().images, index);
}

void CPDFSave::RegisterTextureImage(const PdfImageEntry& image) {
  const std::size_t index = FindByKey(m_textureImages, image.id);
  if (index == m_textureImages.size()) m_textureImages.push_back(image);
}

void CPDFSave::RegisterTexture(const PdfTextureEntry& texture) {
  m_textures.push_back(texture);
  // The page lists its texture patterns; their images are found by key.
  if (!m_pages.empty()) AddIndex(CurrentPage().textures, m_textures.size() - 1);
}

void CPDFSave::RegisterImage(const PdfImageEntry& image) {
  const std::size_t index = FindByKey(m_images, image.id);
  if (index == m_images.size()) m_images.push_back(image);
  if (!m_pages.empty()) AddIndex(CurrentPage().images, index);
}

void CPDFSave::RegisterTextFonts(CMVText& text) {
  CollectTextFonts(text, [&](std::u16string_view face, std::uint8_t style, std::uint8_t language,
                             std::u16string_view characters) {
    const std::size_t before = m_fonts.size();
    const std::size_t index = mv::FindOrAddFont(m_fonts, face, style);
    if (m_fonts.size() > before) m_fonts[index].languageFlag = language == 2 ? 1 : 0;
    mv::AddFontChars(m_fonts[index].usedChars, characters);
    if (!m_pages.empty()) AddIndex(CurrentPage().fonts, index);
  });
}

void CPDFSave::RegisterLink(double x0, double y0, double x1, double y1, std::int32_t hyperlinkId) {
  if (m_document == nullptr) return;
  const CMVHyperLink* link = m_document->GetHyperlinkBook()->FindLink(hyperlinkId);
  if (link == nullptr) return;
  PdfLinkEntry entry;
  entry.x1 = MapX(x0);
  entry.y1 = MapY(y0);
  entry.x2 = MapX(x1);
  entry.y2 = MapY(y1);
  switch (link->GetKind()) {
    case CMVHyperLink::kFile:
    case CMVHyperLink::kUrl:
      entry.kind = link->GetKind() == CMVHyperLink::kFile ? kPdfLinkLaunch : kPdfLinkUri;
      if (const std::u16string* target = link->GetTargetString()) entry.target = mv::ToAnsi(*target);
      break;
    case CMVHyperLink::kPage: {
      entry.kind = kPdfLinkPage;
      CMVPage* page = m_document->FindPageById(link->GetTargetPageId());
      entry.targetPage = page != nullptr ? m_document->GetPageIndex(page) : -1;
      // Without the target object the link still leads to the top of the page.
      entry.targetX = 0;
      entry.targetY = m_pageHeight;
      if (page != nullptr) {
        if (auto* target = dynamic_cast<CMVPlaceObject*>(m_document->FindShapeById(link->GetTargetObjectId()))) {
          MVDPoint minimum, maximum;
          target->GetExtentCornersIn(nullptr, minimum, maximum);
          entry.targetX = ((minimum.x + maximum.x) / 2 + m_offsetX) * m_scale;
          entry.targetY = m_pageHeight - (minimum.y + m_offsetY) * m_scale;
        }
      }
      break;
    }
    default:
      entry.kind = kPdfLinkNone;
      break;
  }
  m_links.push_back(entry);
  if (!m_pages.empty()) AddIndex(CurrentPage().links, m_links.size() - 1);
}

void CPDFSave::RegisterVectorPicture(CMVVFPicture& picture) {
  const CMVVectorFormat* format = VectorFormatOf(picture);
  if (format == nullptr) return;
  const auto id = static_cast<std::int32_t>(picture.GetObjectIdValue());
  std::size_t font = m_fonts.size();  // none until the first font record
  for (const auto& record : format->Records()) {
    switch (record->GetType()) {
      case kVFFont: {
        const auto& f = static_cast<const VF_FONT&>(*record);
        font = mv::FindOrAddFont(m_fonts, f.m_faceName, f.m_style);
        if (!m_pages.empty()) AddIndex(CurrentPage().fonts, font);
        break;
      }
      case kVFText:
        if (font < m_fonts.size())
          mv::AddFontChars(m_fonts[font].usedChars, static_cast<const VF_TEXT&>(*record).m_text);
        break;
      case kVFRaster: {
        const auto& raster = static_cast<const VF_RASTER&>(*record);
        if (!raster.IsConsistent() || raster.m_width <= 0 || raster.m_height <= 0) break;
        std::size_t index = FindByKey(m_images, id);
        if (index == m_images.size()) {
          PdfImageEntry image;
          image.id = id;
          image.width = raster.m_width;
          image.height = raster.m_height;
          image.stride = raster.m_width * 4;
          image.data = reinterpret_cast<const std::uint8_t*>(raster.m_pixels.data());
          m_images.push_back(image);
        }
        if (!m_pages.empty()) AddIndex(CurrentPage().images, index);
        break;
      }
      case kVFBrush: {
        const auto& brush = static_cast<const VF_BRUSH&>(*record);
        if (brush.m_pattern >= 2 && brush.m_pattern <= 38) {
          RegisterHatch(brush.m_pattern);
        } else if (brush.m_pattern >= 50 && brush.m_pattern <= 73) {
          PdfGradientEntry gradient = MakeGradient(picture, 0);
          gradient.type = brush.m_pattern;
          auto toColor = [&](const MV_COLOR& c) {
            const ExportColor e = ColorToComponents(c);
            return PdfGradientColor{e.c1 * 255, e.c2 * 255, e.c3 * 255, 0, 0};
          };
          gradient.color1 = toColor(brush.m_foreColor);
          gradient.color2 = toColor(brush.m_backColor);
          m_gradients.push_back(gradient);
          if (!m_pages.empty()) AddIndex(CurrentPage().gradients, m_gradients.size() - 1);
        }
        break;
      }
      default:
        break;
    }
  }
}
