#include "exchange/export/eps_save.h"

#include "exchange/export/eps_writer.h"
#include "exchange/export/font_collection.h"
#include "model/document/mv_document.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/vector_format.h"
#include "model/pictures/vf_picture.h"
#include "model/text/text_object.h"

bool CEPSFSave::SaveEps(CMVDocument* document, const std::string& path, CMVPage* page) {
  if (document == nullptr) return false;
  if (page == nullptr) page = document->GetPageAt(0);
  if (page == nullptr || document->GetPageIndex(page) < 0) return false;
  SetDocument(document);
  const double drawingScale = document->GetScaleFactor() > 0 ? document->GetScaleFactor() : 1.0;
  SetScale(72.0 / (drawingScale * 254.0));

  CEpsfWriter writer(path);
  if (!writer.IsOpen()) return false;
  if (m_fontSource) writer.SetFontSource(m_fontSource);
  std::vector<CMVPage*> pages;
  for (int i = 0; i < document->GetPageCount(); ++i) pages.push_back(document->GetPageAt(i));
  double width = 0, height = 0;
  document->GetDocProps().GetPageSize(width, height, true, &pages);
  m_pageWidth = width * drawingScale * m_scale;
  m_pageHeight = height * drawingScale * m_scale;
  SetPageHeight(m_pageHeight);

  SetWriter(&writer);
  CMVPage* background = page->FindBackgroundPage();
  if (background != nullptr) RegisterPageObjects(*background);
  RegisterPageObjects(*page);
  writer.SetFontList(&m_fonts);
  writer.WriteProlog(static_cast<float>(m_pageWidth), static_cast<float>(m_pageHeight));
  writer.WriteType3Fonts(m_fonts);
  if (background != nullptr) DrawPageObjects(*background);
  DrawPageObjects(*page);
  writer.WriteEpsEnd();
  SetWriter(nullptr);
  return writer.Close();
}

void CEPSFSave::RegisterGradient(CMVDrawPaint& object, int pass) { m_gradients.push_back(MakeGradient(object, pass)); }

void CEPSFSave::RegisterPicture(CMVRasterPicture& picture) {
  CMVResIfcRaster* raster = picture.GetRasterInterface();
  const mv::BitmapRecord* bitmap = raster != nullptr ? raster->GetBestBitmap() : nullptr;
  if (bitmap == nullptr) return;
  PdfImageEntry image;
  image.id = PictureKey(picture);
  image.width = bitmap->Width();
  image.height = bitmap->Height();
  image.stride = bitmap->Stride();
  image.data = bitmap->Pixels();
  m_images.push_back(image);
}

void CEPSFSave::RegisterTextFonts(CMVText& text) {
  CollectTextFonts(text, [&](std::u16string_view face, std::uint8_t style, std::uint8_t, std::u16string_view characters) {
    const std::size_t index = mv::FindOrAddFont(m_fonts, face, style);
    mv::AddFontChars(m_fonts[index].usedChars, characters);
  });
}

void CEPSFSave::RegisterVectorPicture(CMVVFPicture& picture) {
  const CMVVectorFormat* format = VectorFormatOf(picture);
  if (format == nullptr) return;
  const auto id = static_cast<std::int32_t>(picture.GetObjectIdValue());
  std::size_t font = m_fonts.size();  // none until the first font record
  for (const auto& record : format->Records()) {
    if (record->GetType() == kVFFont) {
      const auto& f = static_cast<const VF_FONT&>(*record);
      font = mv::FindOrAddFont(m_fonts, f.m_faceName, f.m_style);
    } else if (record->GetType() == kVFText && font < m_fonts.size()) {
      mv::AddFontChars(m_fonts[font].usedChars, static_cast<const VF_TEXT&>(*record).m_text);
    } else if (record->GetType() == kVFRaster) {
      const auto& raster = static_cast<const VF_RASTER&>(*record);
      if (!raster.IsConsistent() || raster.m_width <= 0 || raster.m_height <= 0 || FindImage(id) != nullptr) continue;
      PdfImageEntry image;
      image.id = id;
      image.width = raster.m_width;
      image.height = raster.m_height;
      image.stride = raster.m_width * 4;
      image.data = reinterpret_cast<const std::uint8_t*>(raster.m_pixels.data());
      m_images.push_back(image);
    }
  }
}
