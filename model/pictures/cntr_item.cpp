#include "model/pictures/cntr_item.h"

#include <string>
#include <utility>

#include "core/object_stream.h"
#include "model/pictures/metafile_frame.h"

CMVCntrItem::~CMVCntrItem() { Adopt(nullptr); }

void CMVCntrItem::Adopt(HENHMETAFILE picture) {
  if (m_picture != nullptr && m_picture != picture) DeleteEnhMetaFile(m_picture);
  m_picture = picture;
}

namespace {

// The frame of a metafile header in 0.1 mm; false when the bytes are no
// metafile.
HENHMETAFILE MetafileOf(std::span<const std::uint8_t> bytes, MVDPoint& size) {
  if (bytes.empty()) return nullptr;
  HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  if (emf == nullptr) return nullptr;
  ENHMETAHEADER header{};
  if (GetEnhMetaFileHeader(emf, sizeof header, &header) == 0) {
    DeleteEnhMetaFile(emf);
    return nullptr;
  }
  // In double: a damaged frame's corners can be further apart than an int holds.
  size = {(static_cast<double>(header.rclFrame.right) - header.rclFrame.left) * 0.1,
          (static_cast<double>(header.rclFrame.bottom) - header.rclFrame.top) * 0.1};
  return emf;
}

}  // namespace

bool CMVCntrItem::SetObject(std::u16string className, std::vector<std::uint8_t> data,
                            std::span<const std::uint8_t> picture) {
  MVDPoint size;
  HENHMETAFILE emf = MetafileOf(picture, size);
  if (emf == nullptr) return false;
  m_className = std::move(className);
  m_data = std::move(data);
  m_size = size;
  Adopt(emf);
  return true;
}

bool CMVCntrItem::CopyFrom(const CMVCntrItem& other) {
  if (&other == this) return true;
  if (other.m_picture == nullptr && other.m_data.empty() && other.m_className.empty()) return false;
  m_className = other.m_className;
  m_data = other.m_data;
  m_size = other.m_size;
  Adopt(other.m_picture ? CopyEnhMetaFileW(other.m_picture, nullptr) : nullptr);
  return true;
}

bool CMVCntrItem::Draw(CMVTool& tool, const CMVPlaceObject& frame) const {
  if (m_picture == nullptr) return false;
  mv::PlayMetafileInFrame(tool, frame, m_picture);
  return true;
}

bool CMVCntrItem::DoVerb(int) { return false; }

HENHMETAFILE CMVCntrItem::RenderToMetafile() const {
  return m_picture ? CopyEnhMetaFileW(m_picture, nullptr) : nullptr;
}

std::vector<std::uint8_t> CMVCntrItem::GetPictureBytes() const {
  std::vector<std::uint8_t> bytes;
  if (m_picture == nullptr) return bytes;
  bytes.resize(GetEnhMetaFileBits(m_picture, 0, nullptr));
  if (!bytes.empty()) (void)GetEnhMetaFileBits(m_picture, static_cast<UINT>(bytes.size()), bytes.data());
  return bytes;
}

mv::Status CMVCntrItem::Serialize(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    ar.WriteString(m_className);
    out.I32(static_cast<std::int32_t>(m_data.size()));
    out.Bytes(m_data);
    out.F64(m_size.x);
    out.F64(m_size.y);
    const std::vector<std::uint8_t> picture = GetPictureBytes();
    out.I32(static_cast<std::int32_t>(picture.size()));
    out.Bytes(picture);
    return mv::Status::Ok();
  }
  mv::LeReader& in = ar.In();
  std::u16string className = ar.ReadString();
  const std::int32_t dataSize = in.I32();
  if (in.Ok() && (dataSize < 0 || !in.Has(static_cast<std::uint64_t>(dataSize)))) {
    return in.Fail("embedded object data of " + std::to_string(dataSize) + " bytes past the end of its item");
  }
  const std::span<const std::uint8_t> data = in.Ok() ? in.Bytes(static_cast<std::size_t>(dataSize))
                                                     : std::span<const std::uint8_t>();
  const MVDPoint size{in.F64(), in.F64()};
  const std::int32_t pictureSize = in.I32();
  if (in.Ok() && (pictureSize < 0 || !in.Has(static_cast<std::uint64_t>(pictureSize)))) {
    return in.Fail("embedded object picture of " + std::to_string(pictureSize) + " bytes past the end of its item");
  }
  if (mv::Status s = ar.Check(); !s.ok()) return s;
  const std::span<const std::uint8_t> pictureBytes = in.Bytes(static_cast<std::size_t>(pictureSize));
  HENHMETAFILE picture = nullptr;
  if (!pictureBytes.empty()) {
    MVDPoint frame;
    picture = MetafileOf(pictureBytes, frame);
    if (picture == nullptr) return in.Fail("embedded object picture is no metafile");
  }
  m_className = std::move(className);
  m_data.assign(data.begin(), data.end());
  m_size = size;
  Adopt(picture);
  return mv::Status::Ok();
}
