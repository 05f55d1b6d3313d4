// CMVRasterPicture (type code 64): a bitmap image shown as a shape that
// moves, scales, rotates and flips; its pixels are raster resource data.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "model/pictures/picture.h"
#include "model/pictures/raster_resource.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVRasterPicture : public CMVPicture {
 public:
  static constexpr int kTypeCode = 64;

  // An empty picture whose interface uses `table`, or the owner's
  // document's table when null.
  CMVRasterPicture(CMVPaintOwner* owner, std::uint32_t id, CMVResourceTable* table = nullptr);

  // A new picture of the file at `position` (page); null when the file
  // cannot be read.
  static std::unique_ptr<CMVRasterPicture> CreateFromFile(const std::u16string& path, CMVPaintOwner* owner,
                                                          std::uint32_t id, CMVResourceTable* table,
                                                          const MVDPoint& position);

  CMVRasterPicture* AsRasterPicture() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVPicture::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  int GetObjectKind() const override { return kKindRasterPicture; }

  // New raster data from pixels; size and centre in document units (the
  // centre a page point), the angle in radians.
  bool InitFromPixels(std::span<const std::uint8_t> pixels, const MVDPoint& centre, const MVDPoint& size,
                      std::int32_t width, std::int32_t height, std::int32_t stride, double angle);
  // New raster data from encoded image bytes.
  bool InitFromEncoded(std::span<const std::uint8_t> bytes, const mv::FormatCode& format, const MVDPoint& position);

  // Shares the other raster picture's resource entry, then the drawn paint's copy.
  int CopyFrom(const CMVPaint& other) override;
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;

  // The image into the device box of the frame (rotated and flipped with
  // the picture, at full resolution on printers), then the text.
  bool PaintText(CMVTool& tool, int flags) override;
  // The frame's outline shifted by the document's shadow offset, filled
  // with the shadow brush; then the text's shadow.
  void DrawShadow(CMVTool& tool) override;

  CMVResIfcRaster* GetRasterInterface() const { return dynamic_cast<CMVResIfcRaster*>(m_interface.get()); }
};

#pragma GCC diagnostic pop
