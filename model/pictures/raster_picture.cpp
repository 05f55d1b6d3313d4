#include "model/pictures/raster_picture.h"

#include <algorithm>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "model/shapes/paint_document.h"

CMVRasterPicture::CMVRasterPicture(CMVPaintOwner* owner, std::uint32_t id, CMVResourceTable* table)
    : CMVPicture(owner, id) {
  m_interface = std::make_unique<CMVResIfcRaster>(TableFor(owner, table));
}

std::unique_ptr<CMVRasterPicture> CMVRasterPicture::CreateFromFile(const std::u16string& path, CMVPaintOwner* owner,
                                                                   std::uint32_t id, CMVResourceTable* table,
                                                                   const MVDPoint& position) {
  auto picture = std::make_unique<CMVRasterPicture>(owner, id, table);
  if (!picture->InitFromFile(path, position)) return nullptr;
  return picture;
}

bool CMVRasterPicture::InitFromPixels(std::span<const std::uint8_t> pixels, const MVDPoint& centre,
                                      const MVDPoint& size, std::int32_t width, std::int32_t height,
                                      std::int32_t stride, double angle) {
  CMVResIfcRaster* ifc = GetRasterInterface();
  if (ifc == nullptr || !ifc->AttachNew(pixels, width, height, stride)) return false;
  WidthCell().SetDouble(size.x);
  HeightCell().SetDouble(size.y);
  const MVDPoint pin = m_owner ? m_owner->WorldToLocal(centre) : centre;
  PinXCell().SetDouble(pin.x);
  PinYCell().SetDouble(pin.y);
  LocPinXCell().SetDouble(size.x * 0.5);
  LocPinYCell().SetDouble(size.y * 0.5);
  AngleCell().SetDouble(angle);
  Init();
  return true;
}

bool CMVRasterPicture::InitFromEncoded(std::span<const std::uint8_t> bytes, const mv::FormatCode& format,
                                       const MVDPoint& position) {
  CMVResIfcRaster* ifc = GetRasterInterface();
  if (ifc == nullptr || !ifc->AttachFromEncoded(bytes, format)) return false;
  SetSizeFromResource(position);
  Init();
  return true;
}

int CMVRasterPicture::CopyFrom(const CMVPaint& other) {
  const auto* picture = dynamic_cast<const CMVRasterPicture*>(&other);
  if (picture != nullptr && m_interface && picture->GetResourceData() != nullptr)
    (void)m_interface->AttachByID(*picture->GetResourceData());
  return CMVPicture::CopyFrom(other);
}

std::unique_ptr<CMVCommonObj> CMVRasterPicture::Clone(CMVPaintOwner* owner, std::uint32_t id) {
  auto copy = std::make_unique<CMVRasterPicture>(owner, id, m_interface ? m_interface->GetTable() : nullptr);
  copy->Init();
  copy->CopyFrom(*this);
  return copy;
}

bool CMVRasterPicture::PaintText(CMVTool& tool, int flags) {
  if (!ShouldDraw(tool)) return false;
  CMVPortDC& dc = *tool.GetDC();
  if (IsShadowVisible()) DrawShadow(tool);

  MVDPoint corners[4];
  DeviceCorners(tool, corners);
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const MVDPoint& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  if (maxX - minX < 1 || maxY - minY < 1) return CMVPicture::PaintText(tool, flags);

  CMVResIfcRaster* ifc = GetRasterInterface();
  const mv::BitmapRecord* bitmap = ifc ? ifc->GetBestBitmap() : nullptr;
  if (bitmap == nullptr) return false;
  const CMVResDataRaster* data = ifc->GetRasterData();
  // Printing uses the full resolution when the display bitmap is smaller.
  if (dc.IsPrinter() && data->GetFull() == nullptr &&
      (data->GetSourceWidth() > bitmap->Width() || data->GetSourceHeight() > bitmap->Height())) {
    ifc->LoadFullBitmap();
    bitmap = ifc->GetBestBitmap();
    if (bitmap == nullptr) return false;
  }

  const RECT dest{RoundHalfAway(minX), RoundHalfAway(minY), RoundHalfAway(maxX), RoundHalfAway(maxY)};
  const RECT clip = mv::IntersectClamped(VisibleDeviceRect(tool, dc), dest);
  const double angle = AngleToWorld(0) - tool.m_rotation;
  bool flipX = false, flipY = false;
  FlipsToWorld(flipX, flipY);
  const MVImagePixels image{bitmap->Width(), bitmap->Height(), bitmap->Stride(), bitmap->Pixels(), ifc->IsPNG()};
  if (angle == 0)
    dc.DrawImageInRect(dest, clip, image, flipY, flipX);
  else
    dc.DrawImage(corners, clip, image, static_cast<float>(angle), flipX, flipY);
  return CMVPicture::PaintText(tool, flags);
}

void CMVRasterPicture::DrawShadow(CMVTool& tool) {
  CMVPortDC* dc = tool.GetDC();
  // The defaults draw no shadow; a shadow to draw is the object's own.
  if (dc == nullptr || !IsShadowVisible()) return;
  CMVPropShadow& shadow = *m_shadow;
  mv::IPaintDocument* document = GetPaintDocument();
  const MVDPoint offset = document ? document->GetShadowOffset() : MVDPoint{0, 0};
  const int dx = RoundHalfAway(tool.DocToDeviceX(offset.x)), dy = RoundHalfAway(tool.DocToDeviceY(offset.y));
  MVDPoint corners[4];
  DeviceCorners(tool, corners);
  POINT outline[5];
  for (int i = 0; i < 5; ++i)
    outline[i] = POINT{RoundHalfAway(corners[i % 4].x) + dx, RoundHalfAway(corners[i % 4].y) + dy};
  CMVBaseBrush* previous = dc->SelectBrush(&shadow);
  if (shadow.pattern.GetLong() == 1) {
    dc->BeginPath();
    dc->PathMoveTo(outline[0].x, outline[0].y);
    for (int i = 1; i < 5; ++i) dc->PathLineTo(outline[i].x, outline[i].y);
    dc->EndPath();
    dc->FillPath();
  } else {
    dc->FillPolygon(outline, 5);
  }
  dc->SelectBrush(previous);
  CMVPicture::DrawShadow(tool);
}
