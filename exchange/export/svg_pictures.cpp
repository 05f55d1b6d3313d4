// SVG pictures: raster pictures give their own bitmap, metafile pictures,
// vector pictures and embedded objects are drawn into a white bitmap; each
// becomes a JPEG file in the side folder beside the SVG file, shown by an
// `image` element inside the object's group.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/offscreen.h"
#include "exchange/export/svg_serializer.h"
#include "core/dependency_graph.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/pictures/picture_shapes_group.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/raster_resource.h"
#include "platform/base/utf16.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/image_codecs.h"

namespace {

constexpr int kSideFileQuality = 100;
// 256 MB of 32-bit pixels: objects metres across are drawn at less than a
// pixel per tenth of a millimetre.
constexpr std::int64_t kSideFilePixelCap = std::int64_t{1} << 26;

std::u16string NumberedName(const char* format, std::uint32_t id) {
  char name[64];
  std::snprintf(name, sizeof name, format, static_cast<unsigned>(id));
  return mv::Utf8ToUtf16(name);
}

}  // namespace

void CSvgXmlSerializer::ExportPictureShape(CMVPaint& object, const std::u16string& fileName) {
  BeginShapeGroup(object, false);
  // Without a side file the reference would point at nothing: the shape
  // keeps its group and text only.
  if (!fileName.empty())
    AddImageElement(static_cast<std::int32_t>(object.GetWidth()), static_cast<std::int32_t>(object.GetHeight()),
                    fileName, m_bodyItems);
  ExportTextBlock(object);
  CloseOpenGroups();
}

void CSvgXmlSerializer::AddImageElement(std::int32_t width, std::int32_t height, const std::u16string& fileName,
                                        ItemList& list) {
  AddStartTag(list, "image");
  AddIntAttr(list, "x", 0);
  AddIntAttr(list, "y", 0);
  AddIntAttr(list, "width", width);
  AddIntAttr(list, "height", height);
  AddWideTextAttr(list, "xlink:href", u"./" + m_sideFolderName + u"/" + fileName);
  AddCloseStartTag(list);
  AddEndElement(list);
}

void CSvgXmlSerializer::ExportRasterPicture(CMVPaint& object) {
  std::u16string fileName = NumberedName("MVPicture%u.jpg", object.GetObjectIdValue());
  CMVRasterPicture* picture = object.AsRasterPicture();
  CMVResIfcRaster* raster = picture != nullptr ? picture->GetRasterInterface() : nullptr;
  const mv::BitmapRecord* bitmap = raster != nullptr ? raster->GetBestBitmap() : nullptr;
  if (bitmap == nullptr || !SaveJpegSideFile(bitmap->Width(), bitmap->Height(), bitmap->Stride(), bitmap->Pixels(), fileName))
    fileName.clear();
  ExportPictureShape(object, fileName);
}

void CSvgXmlSerializer::ExportRasterisedObject(CMVPaint& object) {
  // One pixel per tenth of a millimetre of paper, fewer where that would
  // pass the side files' pixel cap.
  const auto pixels = [&](double extent) {
    return static_cast<std::int32_t>(std::clamp(std::trunc(std::trunc(extent) / m_unitScale), 0.0, double{INT32_MAX}));
  };
  const std::int32_t fullWidth = pixels(object.GetWidth()), fullHeight = pixels(object.GetHeight());
  const SIZE size = mv::CappedRenderSize(SIZE{fullWidth, fullHeight}, kSideFilePixelCap);
  const std::int32_t width = size.cx, height = size.cy;
  std::u16string fileName = NumberedName("MVPaint%u.jpg", object.GetObjectIdValue());
  bool saved = false;
  if (width > 0 && height > 0) {
    if (width != fullWidth || height != fullHeight)
      ReportError(mv::Utf8ToUtf16("Picture " + mv::Utf16ToUtf8(fileName) + " scaled down from " +
                                  std::to_string(fullWidth) + " x " + std::to_string(fullHeight) + " to " +
                                  std::to_string(width) + " x " + std::to_string(height) + " pixels"));
    CMVBmpDC dc(&m_document->GetIndexDecoder(), RECT{0, 0, width, height});
    const RECT all{0, 0, width, height};
    ::FillSolidRect(dc.GetCDC(), &all, RGB(255, 255, 255));
    dc.ReleaseCDC();
    CMVTool tool(254 / m_unitScale * width / fullWidth, 254 / m_unitScale * height / fullHeight, nullptr);
    tool.SetScale(m_document->GetScaleFactor() > 0 ? m_document->GetScaleFactor() : 1.0, 1);
    // The object is drawn as it lies in its own frame: its rotation and
    // flips come from the group's transform in the file. The mapper turns
    // and mirrors the page back about the object's local origin instead of
    // the object being changed.
    tool.m_docOrigin = object.LocalToWorld(MVDPoint{0, 0});
    bool flipX = false, flipY = false;
    object.FlipsToWorld(flipX, flipY);
    tool.m_flipX = flipX;
    tool.m_flipY = flipY;
    // The turn whose mapping sends the object's own x axis along the
    // bitmap's rows.
    const double angle = object.AngleToWorld(0);
    const MVDPoint alongX = object.LocalToWorld(MVDPoint{object.GetWidth(), 0});
    for (const double turn : {angle, -angle}) {
      tool.m_rotation = turn;
      tool.SetScale(tool.m_drawingScale, tool.m_zoom);
      MVDPoint p = alongX;
      tool.DocToDevicePrecise(p, false);
      if (p.x > 0 && std::fabs(p.y) < 0.5) break;
    }
    tool.AttachDC(&dc);
    tool.m_export = true;
    (void)object.PaintText(tool, 1);
    tool.AttachDC(nullptr);
    HBITMAP bitmap = dc.GetBitmap();
    DIBSECTION section{};
    if (bitmap != nullptr && GetObject(bitmap, sizeof section, &section) != 0 && section.dsBm.bmBits != nullptr) {
      const std::int32_t stride = section.dsBm.bmWidthBytes;
      const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
      if (section.dsBmih.biHeight > 0) {
        // Bottom-up rows: the file wants the top row first.
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * height);
        for (std::int32_t y = 0; y < height; ++y)
          std::copy(bits + static_cast<std::ptrdiff_t>(height - 1 - y) * stride,
                    bits + static_cast<std::ptrdiff_t>(height - y) * stride,
                    rows.begin() + static_cast<std::ptrdiff_t>(y) * stride);
        saved = SaveJpegSideFile(width, height, stride, rows.data(), fileName);
      } else {
        saved = SaveJpegSideFile(width, height, stride, bits, fileName);
      }
    }
  }
  if (!saved) fileName.clear();
  ExportPictureShape(object, fileName);
}

bool CSvgXmlSerializer::SaveJpegSideFile(std::int32_t width, std::int32_t height, std::int32_t rowBytes,
                                         const std::uint8_t* pixels, const std::u16string& fileName) {
  if (pixels == nullptr || width <= 0 || height <= 0 || rowBytes < width * 4) return false;
  const std::filesystem::path folder =
      std::filesystem::path(m_outputFolder.empty() ? std::string(".") : m_outputFolder) /
      mv::Utf16ToUtf8(m_sideFolderName);
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (failed) return false;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(width, height, rowBytes, Gdiplus::PixelFormat32bppRGB, const_cast<BYTE*>(pixels),
                                &bitmap) != Gdiplus::Ok)
    return false;
  CLSID encoder{};
  std::vector<std::uint8_t> bytes;
  const bool encoded = mv::EncoderForMimeType(u"image/jpeg", &encoder) &&
                       mv::EncodeImage(reinterpret_cast<GpImage*>(bitmap), encoder, kSideFileQuality, bytes) ==
                           Gdiplus::Ok;
  GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
  if (!encoded) return false;
  std::ofstream out(folder / mv::Utf16ToUtf8(fileName), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

void CSvgXmlSerializer::ExportVectorPicture(CMVPaint& object) {
  // The picture's records go out as the shapes they make, vector drawing
  // like any other group. Its formulas are brought up to date first, as the
  // shapes take its size.
  auto* picture = dynamic_cast<CMVPicture*>(&object);
  if (picture == nullptr) return;
  try {
    if (CMVDependencyGraph* graph = picture->GetDependencyGraph()) graph->RecalcNow(false, true);
    const mv::PictureShapesGroup shapes(*picture);
    if (CMVGroup* group = shapes.Get()) ExportGroup(*group);
  } catch (const std::exception&) {
    m_hasError = true;
    m_errorText += u"SaveVectorPicture error \n";
  }
}
