// The raster kind of picture resources (kind 3): CMVResDataRaster keeps a
// display bitmap (at most screen size once decoded by the raster-image
// library), the full-resolution bitmap only while output needs it, and the
// encoded file bytes that documents store; CMVResIfcRaster binds a raster
// picture to such data.
//
// Content chunk 133:
//   u8 presence: 1 when a display bitmap or encoded bytes exist (else the end)
//   with encoded bytes:    4 format code bytes | i32 source width |
//                          i32 source height | i32 length | bytes
//   without (raw pixels):  i32 0x54435220 (" RCT") | i32 width | i32 height |
//                          i32 stride | height * stride pixel bytes
// Up to version 200 no format code is stored and a raw bitmap always
// follows; versions 201 to 1005 store the code as an int32.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/pictures/bitmap_record.h"
#include "model/pictures/raster_lib_calls.h"
#include "model/pictures/resource_table.h"

class CMVResDataRaster : public CMVResourceData {
 public:
  CMVResDataRaster() : CMVResourceData(kResRaster) {}

  // Identity and kind, then deep copies of both bitmaps, the encoded bytes
  // (the copy owns them), the format code and the source size.
  void CopyFrom(const CMVResourceID& other) override;
  // Takes the identity's name as a path.
  bool LoadFromIDFile(const CMVResourceID& identity) override { return LoadFromFile(identity.GetName()); }
  // The platform decoder first (whole image kept, format code from the file
  // name's extension), else the raster-image library within the display
  // limit. False, without display bitmap, when neither reads the file.
  bool LoadFromFile(const std::u16string& path) override;
  // LoadFromFile, then CopyDisplayToImage.
  bool LoadFileToImage(const std::u16string& path, RawImage& image);

  // Encoded bytes handed in by a caller (kept as a copy here); true when a
  // display bitmap could be decoded from them.
  bool SetEncodedData(std::span<const std::uint8_t> bytes, const mv::FormatCode& format);
  // A display bitmap from raw pixels: min(pixels, height * stride) bytes
  // copied; no encoded bytes. False for an impossible size.
  bool SetPixels(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height, std::int32_t stride);

  // Decodes the display bitmap anew from the encoded bytes (library only);
  // answers it, null on failure.
  const mv::BitmapRecord* RebuildDisplay();
  // Decodes the full-resolution bitmap when the display bitmap is smaller
  // than the source; nothing when it is not.
  void LoadFullBitmap();
  void FreeFullBitmap() { m_full.reset(); }
  void FreeDisplay() { m_display.reset(); }
  // A copy of the display bitmap; false without one.
  bool CopyDisplayToImage(RawImage& image) const;

  const mv::BitmapRecord* GetDisplay() const { return m_display.get(); }
  const mv::BitmapRecord* GetFull() const { return m_full.get(); }
  // The full bitmap when loaded, else the display bitmap.
  const mv::BitmapRecord* GetBestBitmap() const { return m_full ? m_full.get() : m_display.get(); }
  const std::vector<std::uint8_t>& GetEncoded() const { return m_encoded; }
  const mv::FormatCode& GetFormatCode() const { return m_format; }
  std::int32_t GetSourceWidth() const { return m_sourceWidth; }
  std::int32_t GetSourceHeight() const { return m_sourceHeight; }

 protected:
  mv::Status SerializeContent(mv::ObjectStream& ar) override;

 private:
  bool LoadWithPlatformDecoder(const std::u16string& path);
  mv::Status ReadContent(mv::ObjectStream& ar);

  std::unique_ptr<mv::BitmapRecord> m_display;
  std::unique_ptr<mv::BitmapRecord> m_full;  // decoded on demand (printing)
  std::vector<std::uint8_t> m_encoded;       // the image file's bytes as read; empty: none
  mv::FormatCode m_format{};                 // zero-padded; all 0: none
  std::int32_t m_sourceWidth = 0;            // pixels of the full image
  std::int32_t m_sourceHeight = 0;
};

class CMVResIfcRaster : public CMVResInterface {
 public:
  explicit CMVResIfcRaster(CMVResourceTable* table = nullptr) : CMVResInterface(table) {}

  // New raster data from a pixel block, added to the table and bound.
  bool AttachNew(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height, std::int32_t stride);
  bool AttachByID(const CMVResourceID& identity) override;
  bool AttachByPath(const std::u16string& path) override;
  bool AttachFromEncoded(std::span<const std::uint8_t> bytes, const mv::FormatCode& format);
  // The display bitmap's pixel size; (0, 0) without raster data.
  void GetDisplaySize(double& width, double& height) const override;
  // The source image's pixel size.
  void GetSourceSize(double& width, double& height) const override;

  CMVResDataRaster* GetRasterData() const { return dynamic_cast<CMVResDataRaster*>(GetData()); }
  // Null without raster data (none, or a placeholder of another kind).
  const mv::BitmapRecord* GetBestBitmap() const;
  void LoadFullBitmap();
  // The format code is "PNG" in any letter case.
  bool IsPNG() const;
};
