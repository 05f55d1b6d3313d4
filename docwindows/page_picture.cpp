// Pictures of a page: drawn into a 32-bit memory picture for the page
// windows, and written as PNG files for the mail command.
#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "docwindows/docwindows_internal.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/page_render.h"
#include "model/document/mv_page.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/base/utf16.h"
#include "platform/gdiplus/image_codecs.h"

void mv::DrawPageInto(HDC dc, CMVDocument& model, CMVPage& page, int width, int height) {
  const RECT all{0, 0, width, height};
  ::FillSolidRect(dc, &all, RGB(255, 255, 255));
  const double pageWidth = model.GetPageWidth() > 0 ? model.GetPageWidth() : 2100;
  CMVGdiPlusDC port(&model.GetIndexDecoder(), dc);
  // One document unit is 0.1 mm: at 254 dots per inch it is one pixel,
  // and the zoom brings the page to the picture's width.
  CMVTool tool(254, 254, nullptr);
  tool.SetScale(1, double(width) / pageWidth);
  tool.AttachDC(&port);
  tool.SetVisibleRect(all, false);
  mv::DrawPageWithBackground(tool, page);
}

bool CMavelDoc::ExportPagePicture(CMVPage& page, const std::string& path, int width, int height) {
  std::uint8_t* bits = nullptr;
  HBITMAP picture = width > 0 && height > 0 ? mv::CreateTopDownDib32(width, height, &bits) : nullptr;
  if (!picture) return false;
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, picture);
  mv::DrawPageInto(memory, *m_model, page, width, height);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  // Drawing leaves the fourth byte as it found it: the picture is opaque.
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  for (std::size_t i = 0; i < pixels; ++i) bits[i * 4 + 3] = 0xFF;
  bool written = false;
  GpBitmap* bitmap = nullptr;
  CLSID png{};
  if (mv::EncoderForMimeType(u"image/png", &png) &&
      GdipCreateBitmapFromScan0(width, height, width * 4, Gdiplus::PixelFormat32bppARGB, bits, &bitmap) == Gdiplus::Ok) {
    const std::u16string target = mv::Utf8ToUtf16(path);
    GpImage* image = reinterpret_cast<GpImage*>(bitmap);
    written = GdipSaveImageToFile(image, target.c_str(), &png, nullptr) == Gdiplus::Ok;
    GdipDisposeImage(image);
  }
  ::DeleteObject(picture);
  return written;
}
