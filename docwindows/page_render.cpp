#include "docwindows/page_render.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "core/dc/emfplus_dc.h"
#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/offscreen.h"
#include "docwindows/document_host.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/base/utf16.h"
#include "platform/gdi/emf.h"
#include "platform/gdiplus/image_codecs.h"

namespace mv {
namespace {

constexpr double kExportMetafileDpi = 600;

// Half away from zero, with the small bias the exports have always used.
int RoundExport(double v) { return static_cast<int>(v < 0 ? v - 0.5000001 : v + 0.5000001); }

double DrawingScaleOf(const CMVDocument& document) {
  const double scale = document.GetScaleFactor();
  return scale > 0 ? scale : 1.0;
}

MVDPoint ToDevice(const CMVTool& mapper, MVDPoint p) {
  mapper.DocToDevicePrecise(p, false);
  return p;
}

std::vector<CMVPaint*> MembersOf(CMVPage* page) {
  std::vector<CMVPaint*> members;
  if (page == nullptr) return members;
  for (int i = 0; i < page->GetPaintCount(); ++i) members.push_back(page->GetPaintAt(i));
  return members;
}

// The content rectangle of the options' kind, before any zoom change.
bool ContentBounds(CMVDocument& document, MVDRect& bounds, const MVExportOptions& options,
                   const ExportSelection* selection) {
  switch (options.contentKind) {
    case 0:
      return GetPageRect(document, bounds);
    case 1:
      if (GetObjectListBounds(MembersOf(options.page), bounds)) return true;
      return GetPageRect(document, bounds);
    case 2:
      if (selection == nullptr) return GetPageRect(document, bounds);
      if (GetObjectListBounds(*selection, bounds)) return true;
      return GetObjectListBounds(MembersOf(options.page), bounds);
    default:
      return false;
  }
}

void SetAxisScales(CMVTool& mapper, double x, double y, double drawingScale) {
  mapper.m_pixelsPerUnit = {x, y};
  mapper.SetScale(drawingScale, mapper.m_zoom);
}

RECT DeviceRect(const CMVTool& mapper, const MVDRect& bounds) {
  const MVDPoint a = ToDevice(mapper, {bounds.left, bounds.top});
  const MVDPoint b = ToDevice(mapper, {bounds.right, bounds.bottom});
  return RECT{RoundExport(a.x), RoundExport(a.y), RoundExport(b.x), RoundExport(b.y)};
}

// Writes the bytes beside the target and renames them over it.
Status WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".part~";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return Error{"the file could not be created"};
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temporary);
      return Error{"the file could not be written"};
    }
  }
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  if (failed) {
    std::filesystem::remove(temporary, failed);
    return Error{"the file could not be written"};
  }
  return Status::Ok();
}

const char16_t* MimeTypeOf(std::u16string extension) {
  for (char16_t& c : extension)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  if (extension == u"png") return u"image/png";
  if (extension == u"jpg" || extension == u"jpeg" || extension == u"jpe") return u"image/jpeg";
  if (extension == u"bmp" || extension == u"dib") return u"image/bmp";
  if (extension == u"gif") return u"image/gif";
  if (extension == u"tif" || extension == u"tiff") return u"image/tiff";
  return nullptr;
}

}  // namespace

// Joins the page extents of the objects; empty rectangles (zero width or
// height) add nothing. Objects of hidden layers are not drawn, so they do
// not widen the picture either.
bool GetObjectListBounds(const std::vector<CMVPaint*>& objects, MVDRect& bounds) {
  bool any = false;
  for (CMVPaint* object : objects) {
    if (object == nullptr || !object->IsOnVisibleLayer()) continue;
    const MVDRect r = object->GetExtentBoundsIn(nullptr);
    if (!(r.right > r.left) || !(r.bottom > r.top)) continue;
    if (!any) {
      bounds = r;
      any = true;
      continue;
    }
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
  }
  return any;
}

void RenderedBitmapDeleter::operator()(GpBitmap* bitmap) const {
  if (bitmap != nullptr) GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
}

bool GetPageRect(const CMVDocument& document, MVDRect& rect) {
  const double width = document.GetPageWidth(), height = document.GetPageHeight();
  if (!(width > 0) || !(height > 0)) return false;
  const double scale = DrawingScaleOf(document);
  rect = MVDRect{0, 0, width * scale, height * scale};
  return true;
}

bool ComputeExportBounds(CMVDocument& document, CMVTool& mapper, MVDRect& bounds, MVExportOptions& options,
                         const ExportSelection* selection, bool applyZoom) {
  const double drawingScale = DrawingScaleOf(document);
  if (applyZoom) {
    const double zoom = options.scalingMode == 2 ? 1.0 : options.scalingMode == 3 ? 8.0 : options.zoom;
    mapper.SetScale(drawingScale, zoom > 0 ? zoom : 1.0);
  }
  if (!ContentBounds(document, bounds, options, selection)) return false;
  if (applyZoom && options.scalingMode == 2) FitToPixelSize(document, mapper, bounds, options, selection);
  if (applyZoom && options.scalingMode == 3) {
    // The largest whole zoom, from the 8 the mapper starts with down to 1,
    // that keeps the picture within the pixel cap at screen resolution.
    double zoom = 8.0;
    bool lowered = false;
    CMVTool screen;
    for (;;) {
      screen.SetScale(drawingScale, zoom);
      const auto w = static_cast<std::int64_t>(screen.DocToDeviceX(bounds.right - bounds.left));
      const auto h = static_cast<std::int64_t>(screen.DocToDeviceY(bounds.bottom - bounds.top));
      if (w * h <= kExportPixelCap) break;
      zoom -= 1;
      lowered = true;
      if (zoom <= 1) break;
    }
    if (lowered) {
      options.zoom = zoom;
      mapper.SetScale(drawingScale, zoom);
    }
  }
  return true;
}

void FitToPixelSize(CMVDocument& document, CMVTool& mapper, MVDRect& bounds, MVExportOptions& options,
                    const ExportSelection* selection) {
  const double drawingScale = DrawingScaleOf(document);
  const MVDPoint a = ToDevice(mapper, {bounds.left, bounds.top});
  const MVDPoint b = ToDevice(mapper, {bounds.right, bounds.bottom});
  double dx = b.x - a.x, dy = b.y - a.y;
  double w1 = options.width - 1.0, h1 = options.height - 1.0;
  if (w1 <= 0) w1 = 1;
  if (h1 <= 0) h1 = 1;
  if (dx <= 0) dx = 1;
  if (dy <= 0) dy = 1;
  const double sx = w1 / dx, sy = h1 / dy;
  if (std::fabs(sx - 1) > 1e-6 || std::fabs(sy - 1) > 1e-6) {
    const double ox = mapper.m_pixelsPerUnit.x, oy = mapper.m_pixelsPerUnit.y;
    double nx = ox * sx, ny = oy * sy;
    SetAxisScales(mapper, nx, ny, drawingScale);
    MVDRect scratch{};
    (void)ContentBounds(document, scratch, options, selection);
    const double d = ox / oy - nx / ny;
    if (std::fabs(d) >= 0.1) {
      // Content whose extent depends on the scale (line widths, text) is
      // measured at both scales and the height's drift taken out.
      const double heightA = bounds.bottom - bounds.top, heightB = scratch.bottom - scratch.top;
      const double c = (heightA - heightB) / d;
      const double divisor = heightA - c * ox / oy;
      if (divisor != 0) ny = (oy * heightA * sy - c * nx) / divisor;
      SetAxisScales(mapper, nx, ny, drawingScale);
    }
    (void)ContentBounds(document, bounds, options, selection);
  }
  bounds.right += mapper.DeviceToDocX(1);
  bounds.bottom += mapper.DeviceToDocY(1);
}

void DrawPageWithBackground(CMVTool& mapper, CMVPage& page) {
  if (CMVPage* background = page.FindBackgroundPage()) background->Draw(mapper, false);
  page.Draw(mapper, false);
}

void DrawExportContent(CMVTool& mapper, const MVDRect& bounds, const MVExportOptions& options,
                       const ExportSelection* selection) {
  const POINT origin = mapper.m_deviceOrigin;
  const MVDPoint corner = ToDevice(mapper, {bounds.left, bounds.top});
  mapper.SetDeviceOrigin(origin.x - RoundExport(corner.x - origin.x), origin.y - RoundExport(corner.y - origin.y));
  if (options.contentKind == 0 || options.contentKind == 1) {
    if (options.page != nullptr) DrawPageWithBackground(mapper, *options.page);
  } else if (options.contentKind == 2 && selection != nullptr) {
    if (CMVPage* background = options.page != nullptr ? options.page->FindBackgroundPage() : nullptr)
      background->Draw(mapper, false);
    for (CMVPaint* object : *selection)
      if (object != nullptr && object->IsOnVisibleLayer()) (void)object->PaintText(mapper, 0);
  }
  mapper.SetDeviceOrigin(origin.x, origin.y);
}

namespace {

// Rows `top` to `top + rows` of the picture of `bounds`, drawn through
// `tool` into a new bitmap; null when the bitmap cannot be made.
RenderedBitmap DrawPictureRows(CMVDocument& document, CMVTool& tool, const MVDRect& bounds,
                               const MVExportOptions& options, const ExportSelection* selection, bool keepTransparent,
                               int width, int top, int rows) {
  CMVBmpDC2 dc(&document.GetIndexDecoder(), RECT{0, 0, width, rows});
  if (dc.GetBitmap() == nullptr) return nullptr;
  if (!keepTransparent) {
    const DocumentHost* host = GetDocumentHost();
    const COLORREF page = host != nullptr ? host->PageColor() : RGB(255, 255, 255);
    GpGraphics* graphics = nullptr;
    if (GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(dc.GetBitmap()), &graphics) == Gdiplus::Ok) {
      GdipGraphicsClear(graphics, 0xFF000000u | (GetRValue(page) << 16) | (GetGValue(page) << 8) | GetBValue(page));
      GdipDeleteGraphics(graphics);
    }
  }
  CMVPortDC* keptDC = tool.GetDC();
  const bool keptExport = tool.m_export;
  const POINT keptOrigin = tool.m_deviceOrigin;
  tool.AttachDC(&dc);
  tool.m_export = true;
  tool.SetDeviceOrigin(keptOrigin.x, keptOrigin.y - top);
  DrawExportContent(tool, bounds, options, options.contentKind == 2 ? selection : nullptr);
  tool.SetDeviceOrigin(keptOrigin.x, keptOrigin.y);
  tool.m_export = keptExport;
  tool.AttachDC(keptDC);
  return RenderedBitmap(dc.TakeBitmap());
}

}  // namespace

RenderedBitmap RenderBitmap(CMVDocument& document, MVExportOptions& options, RECT* preview, CMVTool* mapper,
                            const ExportSelection* selection, bool keepTransparent) {
  CMVTool screen;
  CMVTool* tool = mapper != nullptr ? mapper : &screen;
  MVDRect bounds{};
  if (!ComputeExportBounds(document, *tool, bounds, options, selection, true)) return nullptr;
  RECT r = DeviceRect(*tool, bounds);
  CMVTool previewTool;
  if (preview != nullptr) {
    const double rw = r.right - r.left, rh = r.bottom - r.top;
    const double pw = preview->right - preview->left, ph = preview->bottom - preview->top;
    if (rw <= 0 || rh <= 0) return nullptr;
    const double aspect = rh / rw;
    int width = 0, height = 0;
    if (pw <= ph) {
      width = static_cast<int>(std::min(pw, rw));
      height = static_cast<int>(width * aspect);
    } else {
      height = static_cast<int>(std::min(ph, rh));
      width = static_cast<int>(height / aspect);
    }
    const std::int32_t keptMode = options.scalingMode, keptWidth = options.width, keptHeight = options.height;
    options.scalingMode = 2;
    options.width = width;
    options.height = height;
    const bool found = ComputeExportBounds(document, previewTool, bounds, options, selection, true);
    options.scalingMode = keptMode;
    options.width = keptWidth;
    options.height = keptHeight;
    *preview = r;
    if (!found) return nullptr;
    tool = &previewTool;
    r = DeviceRect(*tool, bounds);
  }
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return nullptr;
  const POINT keptOrigin = tool->m_deviceOrigin;
  RenderedBitmap bitmap = DrawPictureRows(document, *tool, bounds, options, selection, keepTransparent, width, 0, height);
  if (bitmap && mapper != nullptr) {
    const MVDPoint corner = ToDevice(*mapper, {bounds.left, bounds.top});
    mapper->SetDeviceOrigin(-RoundExport(corner.x - keptOrigin.x), -RoundExport(corner.y - keptOrigin.y));
  }
  return bitmap;
}

namespace {

// The picture format written: `extension`, else the path's own extension.
std::u16string OutputKind(const std::string& path, const std::u16string& extension) {
  std::u16string kind = extension;
  if (kind.empty()) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
      kind = Utf8ToUtf16(std::string_view(path).substr(dot + 1));
  }
  return kind;
}

Status EncoderOfOutput(const std::string& path, const std::u16string& extension, CLSID& encoder) {
  const std::u16string kind = OutputKind(path, extension);
  const char16_t* mime = MimeTypeOf(kind);
  if (mime == nullptr || !EncoderForMimeType(mime, &encoder))
    return Error{"no picture format for the extension \"" + Utf16ToUtf8(kind) + "\""};
  return Status::Ok();
}

// A picture of more pixels than a band holds is drawn and encoded band by
// band where the format allows, so that a huge page never exists whole in
// memory. Every band draws the whole content, so bands stay large.
constexpr std::int64_t kBandPixels = std::int64_t{1} << 24;

// Draws and encodes the picture of `bounds` (width by height pixels through
// `tool`) in bands and writes it. `streamed` stays false, with nothing
// written, for a format that needs the whole picture at once.
Status WriteInBands(CMVDocument& document, CMVTool& tool, const MVDRect& bounds, const MVExportOptions& options,
                    const ExportSelection* selection, bool transparent, int width, int height,
                    const std::string& path, int quality, const CLSID& encoder, bool& streamed) {
  streamed = false;
  const int bandHeight = static_cast<int>(std::max<std::int64_t>(1, kBandPixels / width));
  RenderedBitmap band;
  int bandTop = 0, bandRows = 0;
  auto bands = [&](int y, int* firstRow) -> GpBitmap* {
    if (!band || y < bandTop || y >= bandTop + bandRows) {
      band.reset();  // one band at a time
      bandTop = y - y % bandHeight;
      bandRows = std::min(bandHeight, height - bandTop);
      band = DrawPictureRows(document, tool, bounds, options, selection, transparent, width, bandTop, bandRows);
    }
    *firstRow = bandTop;
    return band.get();
  };
  int first = 0;
  REAL dpi = 96;
  if (GpBitmap* top = bands(0, &first)) (void)GdipGetImageHorizontalResolution(reinterpret_cast<GpImage*>(top), &dpi);
  std::vector<std::uint8_t> bytes;
  const GpStatus encoded = EncodeImageBands(encoder, width, height, dpi, transparent, std::clamp(quality, 0, 100), bands, bytes);
  if (encoded == Gdiplus::NotImplemented) return Status::Ok();
  streamed = true;
  if (encoded != Gdiplus::Ok || bytes.empty()) return Error{"the picture could not be encoded"};
  return WriteWhole(path, bytes);
}

Status EncodeAndWrite(GpBitmap& bitmap, const std::string& path, int quality, const CLSID& encoder) {
  std::vector<std::uint8_t> bytes;
  if (EncodeImage(reinterpret_cast<GpImage*>(&bitmap), encoder, std::clamp(quality, 0, 100), bytes) != Gdiplus::Ok ||
      bytes.empty())
    return Error{"the picture could not be encoded"};
  return WriteWhole(path, bytes);
}

}  // namespace

Status WriteRasterFile(GpBitmap& bitmap, const std::string& path, int quality, const std::u16string& extension) {
  CLSID encoder{};
  if (Status found = EncoderOfOutput(path, extension, encoder); !found.ok()) return found;
  return EncodeAndWrite(bitmap, path, quality, encoder);
}

Status ExportRaster(CMVDocument& document, MVExportOptions& options, const std::string& path, int quality,
                    const std::u16string& extension, CMVTool* mapper, const ExportSelection* selection) {
  // Only PNG keeps the alpha channel.
  const char16_t* mime = MimeTypeOf(OutputKind(path, extension));
  const bool transparent = options.formatCode == 4 && options.contentKind != 0 && options.transparent != 0 &&
                           mime != nullptr && std::u16string_view(mime) == u"image/png";
  CLSID encoder{};
  if (Status found = EncoderOfOutput(path, extension, encoder); !found.ok()) return found;
  RenderedBitmap bitmap;
  if (mapper != nullptr) {
    // A mapper handed in ends on the whole picture's corner.
    bitmap = RenderBitmap(document, options, nullptr, mapper, selection, transparent);
  } else {
    // Drawn here rather than through RenderBitmap, so that a large picture
    // can go in bands.
    CMVTool tool;
    MVDRect bounds{};
    if (ComputeExportBounds(document, tool, bounds, options, selection, true)) {
      const RECT r = DeviceRect(tool, bounds);
      const int width = r.right - r.left, height = r.bottom - r.top;
      if (width > 0 && height > 0) {
        if (std::int64_t{width} * height > kBandPixels) {
          bool streamed = false;
          Status banded = WriteInBands(document, tool, bounds, options, selection, transparent, width, height, path,
                                       quality, encoder, streamed);
          if (streamed) return banded;
        }
        bitmap = DrawPictureRows(document, tool, bounds, options, selection, transparent, width, 0, height);
      }
    }
  }
  if (!bitmap) return Error{"there is nothing to export"};
  return EncodeAndWrite(*bitmap, path, quality, encoder);
}

Status ExportMetafile(CMVDocument& document, MVExportOptions& options, const std::string& path,
                      const ExportSelection* selection) {
  CMVTool mapper(kExportMetafileDpi, kExportMetafileDpi, nullptr);
  const CMVTool screen;
  const double before = mapper.m_pixelsPerUnit.x, beforeY = mapper.m_pixelsPerUnit.y;
  // The pixel size is asked at screen resolution; the metafile is drawn at
  // its own.
  options.width = RoundExport(options.width / screen.m_pixelsPerUnit.x * mapper.m_pixelsPerUnit.x);
  options.height = RoundExport(options.height / screen.m_pixelsPerUnit.y * mapper.m_pixelsPerUnit.y);
  MVDRect bounds{};
  if (!ComputeExportBounds(document, mapper, bounds, options, selection, true)) return Error{"there is nothing to export"};
  const RECT device = DeviceRect(mapper, bounds);
  // The frame in 0.01 mm: device units back at the resolution before any
  // fitting, times the zoom.
  const double unitsX = options.zoom * (mapper.m_pixelsPerUnit.x / before) / mapper.m_docToDevice.x;
  const double unitsY = options.zoom * (mapper.m_pixelsPerUnit.y / beforeY) / mapper.m_docToDevice.y;
  MVDRect frame{static_cast<double>(RoundExport(device.left * unitsX)) * 10,
                static_cast<double>(RoundExport(device.top * unitsY)) * 10,
                static_cast<double>(RoundExport(device.right * unitsX)) * 10,
                static_cast<double>(RoundExport(device.bottom * unitsY)) * 10};
  frame = MVDRect{0, 0, frame.right - frame.left, frame.bottom - frame.top};
  if (!(frame.right > 0) || !(frame.bottom > 0)) return Error{"there is nothing to export"};
  const std::string temporary = path + ".part~";
  const std::u16string file = Utf8ToUtf16(temporary);
  {
    CIndexDecoder& tables = document.GetIndexDecoder();
    CMVEmfPlusDC dc(&tables);
    if (!dc.CreateMetafile(static_cast<int>(kExportMetafileDpi), frame, file.c_str()))
      return Error{"the metafile could not be created"};
    mapper.AttachDC(&dc);
    mapper.m_export = true;
    DrawExportContent(mapper, bounds, options, options.contentKind == 2 ? selection : nullptr);
    mapper.AttachDC(nullptr);
    HENHMETAFILE emf = dc.CloseMetafile();
    if (emf == nullptr) {
      std::filesystem::remove(temporary);
      return Error{"the metafile could not be written"};
    }
    DeleteEnhMetaFile(emf);
  }
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  if (failed) {
    std::filesystem::remove(temporary, failed);
    return Error{"the metafile could not be written"};
  }
  return Status::Ok();
}

}  // namespace mv
