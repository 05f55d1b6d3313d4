#include "model/document/mv_master_object.h"

#include "core/object_stream.h"
#include "model/document/mv_library.h"
#include "model/shapes/paint.h"

CMVMasterObject::CMVMasterObject(CMVLibrary* library) : m_library(library) {}

CMVMasterObject::~CMVMasterObject() = default;

CMVResourceTable* CMVMasterObject::GetLibraryResourceTable() {
  return m_library != nullptr ? m_library->GetResourceTable() : nullptr;
}

void CMVMasterObject::SetShape(std::unique_ptr<CMVPaint> shape) {
  if (shape != nullptr) (void)shape->SetOwner(this);
  m_shape = std::move(shape);
}

std::unique_ptr<CMVPaint> CMVMasterObject::DetachShape() {
  if (m_shape != nullptr) (void)m_shape->SetOwner(nullptr);
  return std::move(m_shape);
}

bool CMVMasterObject::SetIconBits(const std::uint8_t* pixels, std::int32_t width, std::int32_t rows,
                                  std::int32_t bytesPerRow) {
  m_icon.clear();
  if (pixels == nullptr) return true;
  if (width < 0 || rows < 0 || bytesPerRow < 0 || std::int64_t{bytesPerRow} < 4 * std::int64_t{width}) return false;
  const std::int64_t size = std::int64_t{rows} * bytesPerRow;
  if (size > kMaxIconBytes) return false;
  m_icon.resize(kIconHeaderSize + static_cast<std::size_t>(size));
  const std::int32_t words[] = {width, rows, bytesPerRow};
  for (std::size_t w = 0; w < 3; ++w) {
    for (std::size_t b = 0; b < 4; ++b) {
      m_icon[4 * w + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(words[w]) >> (8 * b));
    }
  }
  std::copy_n(pixels, static_cast<std::size_t>(size), m_icon.begin() + kIconHeaderSize);
  return true;
}

std::int32_t CMVMasterObject::IconWord(int index) const {
  if (m_icon.empty()) return 0;
  std::uint32_t v = 0;
  for (std::size_t b = 0; b < 4; ++b) v |= std::uint32_t{m_icon[4 * static_cast<std::size_t>(index) + b]} << (8 * b);
  return static_cast<std::int32_t>(v);
}

CMVPaint* CMVMasterObject::GetNextAfter(CMVPaint* member) {
  return member == nullptr ? m_shape.get() : nullptr;
}

CMVPaint* CMVMasterObject::GetPrevBefore(CMVPaint* member) {
  return member == nullptr ? m_shape.get() : nullptr;
}

CMVPaint* CMVMasterObject::FindPaintById(std::int32_t id) {
  return m_shape != nullptr && static_cast<std::int32_t>(m_shape->GetId()) == id ? m_shape.get() : nullptr;
}

bool CMVMasterObject::Contains(const CMVObject* object) {
  return object != nullptr && object == static_cast<const CMVObject*>(m_shape.get());
}

std::uint32_t CMVMasterObject::NewObjectId() {
  return m_library != nullptr ? static_cast<std::uint32_t>(m_library->NewObjectId()) : 0;
}

mv::Status CMVMasterObject::SerializeFields(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    out.I32(m_id);
    ar.WriteString(m_name);
    ar.WriteString(m_prompt);
    ar.WriteString(m_sourcePath);
    out.U8(m_contentMissing ? 1 : 0);
    out.I32(GetIconWidth());
    out.I32(GetIconRows());
    out.I32(GetIconBytesPerRow());
    if (HasIcon()) out.Bytes(GetIconBits().subspan(kIconHeaderSize));
    return mv::Status::Ok();
  }
  mv::LeReader& in = ar.In();
  const std::int32_t id = in.I32();
  std::u16string name = ar.ReadString();
  std::u16string prompt = ar.ReadString();
  std::u16string sourcePath = ar.ReadString();
  const std::uint8_t missing = in.U8();
  const std::int32_t width = in.I32();
  const std::int32_t rows = in.I32();
  const std::int32_t bytesPerRow = in.I32();
  if (!in.Ok()) return ar.Check();
  const bool noIcon = width == 0 && rows == 0 && bytesPerRow == 0;
  std::vector<std::uint8_t> pixels;
  if (!noIcon) {
    const std::int64_t size = std::int64_t{rows} * bytesPerRow;
    if (width < 0 || rows < 0 || bytesPerRow < 0 || std::int64_t{bytesPerRow} < 4 * std::int64_t{width} ||
        size > kMaxIconBytes || !in.Has(static_cast<std::uint64_t>(size))) {
      return in.Fail("master " + std::to_string(id) + ": icon block is damaged");
    }
    const auto bytes = in.Bytes(static_cast<std::size_t>(size));
    pixels.assign(bytes.begin(), bytes.end());
  }
  m_id = id;
  m_name = std::move(name);
  m_prompt = std::move(prompt);
  m_sourcePath = std::move(sourcePath);
  m_contentMissing = missing != 0;
  if (noIcon) m_icon.clear();
  else {
    // An icon of no rows still has its header: never pass null for it.
    const std::uint8_t none = 0;
    (void)SetIconBits(pixels.empty() ? &none : pixels.data(), width, rows, bytesPerRow);
  }
  return mv::Status::Ok();
}
