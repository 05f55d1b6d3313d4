#include "model/pictures/mf_resource.h"

#include <string>
#include <vector>

#include "core/object_stream.h"
#include "core/util/string_path.h"
#include "model/pictures/picture_archive.h"
#include "platform/base/byte_stream.h"

namespace {
constexpr std::uint8_t kMetafileContentChunk = 135;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeader = 22;
constexpr LONG kMappingAnisotropic = 8;
constexpr LONG kPlainWmfExtent = 1000;  // 0.01 mm: a plain Windows metafile shows 10 x 10 mm

std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
}  // namespace

CMVResDataMF::~CMVResDataMF() { Adopt(nullptr); }

void CMVResDataMF::Adopt(HENHMETAFILE emf) {
  if (m_metafile != nullptr && m_metafile != emf) DeleteEnhMetaFile(m_metafile);
  m_metafile = emf;
}

void CMVResDataMF::SizeFromHeader() {
  ENHMETAHEADER header{};
  if (m_metafile == nullptr || GetEnhMetaFileHeader(m_metafile, sizeof header, &header) == 0) return;
  // In double: a damaged frame's corners can be further apart than an int holds.
  m_width = (static_cast<double>(header.rclFrame.right) - header.rclFrame.left) * 0.1;
  m_height = (static_cast<double>(header.rclFrame.bottom) - header.rclFrame.top) * 0.1;
}

void CMVResDataMF::CopyFrom(const CMVResourceID& other) {
  CMVResourceData::CopyFrom(other);
  const auto* mf = dynamic_cast<const CMVResDataMF*>(&other);
  if (mf == nullptr || mf == this) return;
  Adopt(nullptr);
  m_width = mf->m_width;
  m_height = mf->m_height;
  if (mf->m_metafile != nullptr) Adopt(CopyEnhMetaFileW(mf->m_metafile, nullptr));
}

bool CMVResDataMF::LoadFromFile(const std::u16string& path) {
  SetName(path);
  return LoadMetafileFile(path);
}

bool CMVResDataMF::LoadFromEMFBytes(std::span<const std::uint8_t> bytes) {
  HENHMETAFILE emf = bytes.empty() ? nullptr : SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  if (emf == nullptr) return false;
  Adopt(emf);
  SizeFromHeader();
  return true;
}

bool CMVResDataMF::ConvertWindowsBits(std::span<const std::uint8_t> bytes, LONG mappingMode, LONG xExtent,
                                      LONG yExtent) {
  if (bytes.empty()) return false;
  const METAFILEPICT reference{mappingMode, xExtent, yExtent, nullptr};
  HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data(), nullptr, &reference);
  if (emf == nullptr) return false;
  Adopt(emf);
  m_width = xExtent * 0.1;
  m_height = yExtent * 0.1;
  return true;
}

bool CMVResDataMF::LoadFromWMFBytes(std::span<const std::uint8_t> bytes, LONG mappingMode, LONG xExtent,
                                    LONG yExtent) {
  return ConvertWindowsBits(bytes, mappingMode, xExtent, yExtent);
}

bool CMVResDataMF::LoadFromMetafilePict(const METAFILEPICT& record) {
  if (record.hMF == nullptr) return false;
  HMETAFILE copy = CopyMetaFileW(record.hMF, nullptr);
  if (copy == nullptr) return false;
  std::vector<std::uint8_t> bits(GetMetaFileBitsEx(copy, 0, nullptr));
  const bool read = !bits.empty() && GetMetaFileBitsEx(copy, static_cast<UINT>(bits.size()), bits.data()) != 0;
  DeleteMetaFile(copy);
  return read && ConvertWindowsBits(bits, record.mm, record.xExt, record.yExt);
}

bool CMVResDataMF::LoadMetafileFile(const std::u16string& path) {
  if (HENHMETAFILE opened = GetEnhMetaFileW(path.c_str())) {
    Adopt(CopyEnhMetaFileW(opened, nullptr));
    DeleteEnhMetaFile(opened);
    SizeFromHeader();
    return m_metafile != nullptr;
  }
  if (HMETAFILE wmf = GetMetaFileW(path.c_str())) {
    std::vector<std::uint8_t> bits(GetMetaFileBitsEx(wmf, 0, nullptr));
    const bool read = !bits.empty() && GetMetaFileBitsEx(wmf, static_cast<UINT>(bits.size()), bits.data()) != 0;
    DeleteMetaFile(wmf);
    return read && ConvertWindowsBits(bits, kMappingAnisotropic, kPlainWmfExtent, kPlainWmfExtent);
  }
  mv::Result<std::vector<std::uint8_t>> file = mv::ReadFileBytes(mv::ToFileSystemPath(path));
  if (!file.ok()) return false;
  const std::vector<std::uint8_t>& b = file.value();
  if (b.size() <= kPlaceableHeader || (U16At(b, 0) | std::uint32_t(U16At(b, 2)) << 16) != kPlaceableKey) return false;
  const auto left = static_cast<std::int16_t>(U16At(b, 6)), top = static_cast<std::int16_t>(U16At(b, 8));
  const auto right = static_cast<std::int16_t>(U16At(b, 10)), bottom = static_cast<std::int16_t>(U16At(b, 12));
  const std::uint16_t unitsPerInch = U16At(b, 14);
  if (unitsPerInch == 0) return false;  // a damaged header must not divide by zero
  const LONG xExtent = (LONG(right) - left) * 2540 / unitsPerInch;
  const LONG yExtent = (LONG(bottom) - top) * 2540 / unitsPerInch;
  return ConvertWindowsBits(std::span<const std::uint8_t>(b).subspan(kPlaceableHeader), kMappingAnisotropic, xExtent,
                            yExtent);
}

mv::Status CMVResDataMF::SerializeContent(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    const std::size_t chunk = mv::BeginChunk(ar, kMetafileContentChunk);
    out.F64(m_width);
    out.F64(m_height);
    std::vector<std::uint8_t> bits;
    if (m_metafile != nullptr) {
      bits.resize(GetEnhMetaFileBits(m_metafile, 0, nullptr));
      if (!bits.empty() && GetEnhMetaFileBits(m_metafile, static_cast<UINT>(bits.size()), bits.data()) == 0) bits.clear();
    }
    out.I32(static_cast<std::int32_t>(bits.size()));
    out.Bytes(bits);
    mv::EndChunk(ar, chunk);
    return mv::Status::Ok();
  }
  mv::LeReader& in = ar.In();
  std::size_t end = 0;
  if (!mv::OpenChunk(ar, kMetafileContentChunk, end)) return ar.Check();
  Adopt(nullptr);
  m_width = in.F64();
  m_height = in.F64();
  const std::int32_t n = in.I32();
  if (!in.Ok()) return in.GetError();
  if (n < 0 || !in.Has(static_cast<std::uint64_t>(n)))
    return in.Fail("metafile of " + std::to_string(n) + " bytes past the end");
  if (n > 0) {
    const std::span<const std::uint8_t> bits = in.Bytes(static_cast<std::size_t>(n));
    // Bytes that are no metafile leave the entry without one: its pictures
    // draw only their text.
    Adopt(SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data()));
  }
  mv::CloseChunk(ar, end);
  return ar.Check();
}

// ---------------------------------------------------------------------------
// Interface

bool CMVResIfcMF::AttachByID(const CMVResourceID& identity) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachMFByID(identity, *this);
}

bool CMVResIfcMF::AttachByPath(const std::u16string& path) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachMFByPath(path, *this);
}

bool CMVResIfcMF::AttachFromEMFBytes(std::span<const std::uint8_t> bytes) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachMFFromEMFBytes(bytes, *this);
}

bool CMVResIfcMF::AttachFromMetafilePict(const METAFILEPICT& record) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachMFFromMetafilePict(record, *this);
}

void CMVResIfcMF::GetDisplaySize(double& width, double& height) const {
  width = height = 0;
  if (const CMVResDataMF* data = GetMFData()) {
    width = data->GetWidth();
    height = data->GetHeight();
  }
}
