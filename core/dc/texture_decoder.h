// Texture fills: one bitmap per texture, kept once per document under an
// identifier that hashes its pixels, so the same image added twice is stored
// once. A fill names its texture by a colour code of the texture kind whose
// low 27 bits are the identifier and whose bit 27 (0x8000000) asks for the
// texture to be stretched instead of tiled.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One texture: 32-bit pixels (blue, green, red, alpha bytes; rows top
// first), and, when the image came from a file, that file's bytes with the
// format code the raster-image library reported for them.
class CMVTextureEntry {
  struct Key {
    explicit Key() = default;
  };

 public:
  using FormatCode = std::array<char, 4>;
  static constexpr std::int32_t kNoId = -1;
  static constexpr std::uint32_t kScaleBit = 0x8000000u;
  static constexpr std::uint32_t kIdMask = 0x7FFFFFFu;

  // No image, identifier not computed, scale flag set.
  CMVTextureEntry() = default;
  CMVTextureEntry(Key, std::int32_t id, int width, int height, std::vector<std::uint32_t> pixels, bool scale)
      : m_id(id), m_width(width), m_height(height), m_pixels(std::move(pixels)), m_scale(scale) {}
  // Fails (null) unless the pixel buffer holds height rows of width pixels.
  static std::unique_ptr<CMVTextureEntry> Make(std::int32_t id, int width, int height,
                                               std::vector<std::uint32_t> pixels, bool scale);

  // The identifier as it stands: kNoId until computed or given.
  std::int32_t GetId() const { return m_id; }
  void SetId(std::int32_t id) { m_id = id; }
  // Hashes the pixel bytes, each as a signed byte shifted left by its
  // position modulo 13, summed with 32-bit wrap, masked to 27 bits; stores
  // and answers the result. kNoId, changing nothing, without pixels.
  std::int32_t ComputeID();
  // The identifier (computed first when not yet), with the scale bit added
  // when asked for and the scale flag is set.
  std::int32_t GetID(bool withScaleBit);

  bool HasImage() const { return !m_pixels.empty(); }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetRowBytes() const { return m_width * 4; }
  std::size_t GetImageSize() const { return static_cast<std::size_t>(GetRowBytes()) * static_cast<std::size_t>(m_height); }
  const std::uint8_t* GetPixels() const { return reinterpret_cast<const std::uint8_t*>(m_pixels.data()); }
  // Replaces the image; false, leaving no image, unless `pixels` holds
  // height rows of width pixels.
  bool SetImage(int width, int height, std::vector<std::uint32_t> pixels);
  void ClearImage();

  bool GetScaleFlag() const { return m_scale; }
  void SetScaleFlag(bool scale) { m_scale = scale; }
  // Stretched over the filled area: the entry's scale flag and bit 0x08000000
  // of the referring colour code.
  bool IsScaledFill(std::uint32_t colorCode) const { return m_scale && (colorCode & kScaleBit) != 0; }

  // The image file's bytes as read, and their format code; empty when none.
  const std::vector<std::uint8_t>& GetEncoded() const { return m_encoded; }
  const FormatCode& GetEncodedFormat() const { return m_format; }
  void SetEncoded(std::vector<std::uint8_t> bytes, const FormatCode& format);

  // A deep copy of `other`; an entry with encoded bytes but no image then
  // decodes its image.
  void CopyFrom(const CMVTextureEntry& other);
  // The image decoded anew from the encoded bytes; false, leaving no image,
  // when they do not decode (or no image reader is installed).
  bool DecodeImage();
  // The image of a file, with the file's bytes when the reader kept them;
  // pixels whose alpha bytes are all 0 become opaque; the identifier is
  // computed. True when the image has pixels.
  bool LoadFromRaster(const std::u16string& path);

  // What reads images for DecodeImage and LoadFromRaster: the pictures
  // library installs it. Each answers 32-bit pixels with their size, false
  // when it cannot; the file reader also fills the bytes it kept.
  struct ImageReader {
    std::function<bool(std::span<const std::uint8_t>, const FormatCode&, int&, int&, std::vector<std::uint32_t>&)>
        decode;
    std::function<bool(const std::u16string&, int&, int&, std::vector<std::uint32_t>&, std::vector<std::uint8_t>&,
                       FormatCode&)>
        load;
  };
  static void SetImageReader(ImageReader reader);

 private:
  std::int32_t m_id = kNoId;
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint32_t> m_pixels;
  bool m_scale = true;
  std::vector<std::uint8_t> m_encoded;
  FormatCode m_format{};
};

// The textures of one document by identifier, and, while a save runs, how
// often each is used.
class CMVTextureDecoder {
 public:
  CMVTextureDecoder() = default;
  virtual ~CMVTextureDecoder() = default;
  CMVTextureDecoder(const CMVTextureDecoder&) = delete;
  CMVTextureDecoder& operator=(const CMVTextureDecoder&) = delete;

  using Map = std::map<std::int32_t, std::unique_ptr<CMVTextureEntry>>;

  // The entry of an identifier, tried with the scale bit first; null when
  // neither is there.
  const CMVTextureEntry* Find(std::int32_t id) const;
  // Keeps the entry under its identifier (computed when not yet). An entry
  // of that identifier stays, unless it is a 2 x 2 placeholder without
  // encoded bytes, which takes the given content. Answers the kept entry.
  const CMVTextureEntry& AddTexture(std::unique_ptr<CMVTextureEntry> entry);
  // A copy of every texture of `other`, in identifier order.
  void AddAll(const CMVTextureDecoder& other);
  const Map& Textures() const { return m_textures; }

  // Counts one more use of a fill identifier (with or without scale bit).
  void CountUse(std::int32_t fillId);
  // Counted with the scale bit set or cleared.
  bool IsUsed(std::int32_t id) const;
  void ClearUse() { m_uses.clear(); }

 private:
  Map m_textures;
  std::map<std::int32_t, std::int32_t> m_uses;
};
