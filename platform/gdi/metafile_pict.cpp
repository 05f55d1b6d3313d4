#include "platform/gdi/metafile_pict.h"

#include <algorithm>
#include <tuple>

#include "platform/base/byte_stream.h"

namespace mv {
namespace {

constexpr std::size_t kRecordHeader = 12;
constexpr std::size_t kWmfHeader = 18;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeader = 22;
constexpr LONG kPlainExtent = 1000;  // 0.01 mm

// The Windows metafile header: type 1 (memory) or 2 (disk), 9 words long.
bool StartsLikeWmf(std::span<const std::uint8_t> bits) {
  if (bits.size() < kWmfHeader) return false;
  LeReader in(bits);
  const std::uint16_t type = in.U16(), words = in.U16();
  return (type == 1 || type == 2) && words == 9;
}

// The metafile with its window set to the placeable bounds first, as a
// player of a placeable file does before playing it; the metafile's own
// window records, when it has them, still follow.
std::vector<std::uint8_t> WithWindow(std::span<const std::uint8_t> wmf, std::int16_t left, std::int16_t top,
                                     std::int16_t right, std::int16_t bottom) {
  constexpr std::uint16_t kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kRecordWords = 5;
  LeReader head(wmf);
  head.Skip(6);
  const std::uint32_t words = head.U32();
  head.Skip(2);
  const std::uint32_t largest = head.U32();
  LeWriter out;
  out.Bytes(wmf.subspan(0, 6));
  out.U32(words + 2 * kRecordWords);
  out.Bytes(wmf.subspan(10, 2));
  out.U32(std::max<std::uint32_t>(largest, kRecordWords));
  out.Bytes(wmf.subspan(16, 2));
  for (const auto& [function, y, x] : {std::tuple{kSetWindowOrg, top, left},
                                       std::tuple{kSetWindowExt, std::int16_t(bottom - top), std::int16_t(right - left)}}) {
    out.U32(kRecordWords);
    out.U16(function);
    out.I16(y);
    out.I16(x);
  }
  out.Bytes(wmf.subspan(kWmfHeader));
  return out.Take();
}

}  // namespace

METAFILEPICT MetafilePictBits::ToHandle() const {
  return METAFILEPICT{mm, xExt, yExt,
                      bits.empty() ? nullptr : SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data())};
}

std::vector<std::uint8_t> WriteMetafilePictBytes(const MetafilePictBits& picture) {
  LeWriter out;
  out.I32(picture.mm);
  out.I32(picture.xExt);
  out.I32(picture.yExt);
  out.Bytes(picture.bits);
  return out.Take();
}

std::optional<MetafilePictBits> ReadMetafilePictBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kRecordHeader) return std::nullopt;
  LeReader in(bytes);
  MetafilePictBits picture;
  picture.mm = in.I32();
  picture.xExt = in.I32();
  picture.yExt = in.I32();
  if (picture.mm < MM_TEXT || picture.mm > MM_ANISOTROPIC) return std::nullopt;
  const std::span<const std::uint8_t> bits = bytes.subspan(kRecordHeader);
  if (!StartsLikeWmf(bits)) return std::nullopt;
  picture.bits.assign(bits.begin(), bits.end());
  return picture;
}

std::optional<MetafilePictBits> MetafilePictFromWmfFile(std::span<const std::uint8_t> file) {
  MetafilePictBits picture;
  if (file.size() >= kPlaceableHeader && LeReader(file).U32() == kPlaceableKey) {
    LeReader in(file.subspan(6));
    const std::int16_t left = in.I16(), top = in.I16(), right = in.I16(), bottom = in.I16();
    const std::uint16_t unitsPerInch = in.U16();
    if (unitsPerInch == 0 || right <= left || bottom <= top) return std::nullopt;
    picture.xExt = static_cast<LONG>((std::int32_t{right} - left) * 2540 / unitsPerInch);
    picture.yExt = static_cast<LONG>((std::int32_t{bottom} - top) * 2540 / unitsPerInch);
    file = file.subspan(kPlaceableHeader);
    if (!StartsLikeWmf(file)) return std::nullopt;
    picture.bits = WithWindow(file, left, top, right, bottom);
    return picture;
  }
  if (!StartsLikeWmf(file)) return std::nullopt;
  picture.xExt = picture.yExt = kPlainExtent;
  picture.bits.assign(file.begin(), file.end());
  return picture;
}

}  // namespace mv
