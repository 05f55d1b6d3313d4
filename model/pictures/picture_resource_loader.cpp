#include "model/pictures/picture_resource_loader.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "model/pictures/raster_resource.h"
#include "model/pictures/vf_draw.h"
#include "model/pictures/vf_resource.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"

namespace {

constexpr int kScreenDpi = 96;
constexpr int kMaxRenderSide = 4096;  // pixels; larger pictures are refused

// Draws the vector picture at its natural size into a white 32-bit image.
bool RenderVectorPicture(CMVResDataVF& data, RawImage& image) {
  const CMVVectorFormat* vf = data.GetVectorFormat();
  std::size_t first = 0, last = 0;
  if (vf == nullptr || !vf->FirstShape(first, last)) return false;
  const int width = static_cast<int>(std::lround(vf->GetWidth() * kScreenDpi / 254.0));
  const int height = static_cast<int>(std::lround(vf->GetHeight() * kScreenDpi / 254.0));
  if (width <= 0 || height <= 0 || width > kMaxRenderSide || height > kMaxRenderSide) return false;

  void* bits = nullptr;
  HBITMAP bitmap = mv::CreateTopDownDib32(width, height, &bits);
  if (bitmap == nullptr) return false;
  HDC device = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(device, bitmap);
  const RECT all{0, 0, width, height};
  ::FillSolidRect(device, &all, RGB(255, 255, 255));
  {
    CIndexDecoder tables;
    CMVPortDC dc(&tables, device);
    CMVTool tool(kScreenDpi, kScreenDpi, &dc);
    // A player of no table bound to the temporary data, counted for the
    // binding it lets go of.
    CMVVFDraw player(nullptr);
    ++data.m_useCount;
    ++data.m_attachCount;
    player.GetVFInterface()->AttachData(std::shared_ptr<CMVResourceData>(std::shared_ptr<CMVResourceData>(), &data));
    player.Draw(tool, dc);
  }
  mv::DibPixels px;
  const bool ok = mv::GetDibSectionPixels(bitmap, &px);
  if (ok) {
    image.width = width;
    image.height = height;
    image.stride = width * 4;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.stride;
      std::copy_n(px.topRow + static_cast<std::ptrdiff_t>(y) * px.rowStride, image.stride, row);
      for (int x = 0; x < width; ++x) row[x * 4 + 3] = 0xFF;  // the device keeps no alpha
    }
  }
  SelectObject(device, old);
  DeleteDC(device);
  DeleteObject(bitmap);
  return ok;
}

}  // namespace

bool LoadPictureResourceData(const std::u16string& path, std::int32_t kind, RawImage& image) {
  image = RawImage{};
  bool ok = false;
  switch (kind) {
    case CMVResourceTable::kFileKindRaster:
    case CMVResourceTable::kFileKindMetafile: {
      CMVResDataRaster data;
      ok = data.LoadFileToImage(path, image);
      break;
    }
    case CMVResourceTable::kFileKindPICT: {
      CMVResDataVF data;
      ok = data.ConvertPictFile(path) && RenderVectorPicture(data, image);
      break;
    }
    default: break;
  }
  if (!ok) image = RawImage{};
  return ok;
}
