#include "model/pictures/pict_resource.h"

#include <string>

#include "core/object_stream.h"
#include "model/pictures/picture_archive.h"

namespace {
constexpr std::uint8_t kPictContentChunk = 136;
}

std::unique_ptr<CMVResDataVF> CMVResDataPICT::Render(std::span<const std::uint8_t> bytes, std::uint8_t pictHeader) {
  auto rendering = std::make_unique<CMVResDataVF>(pictHeader);
  if (bytes.empty() || !rendering->ConvertPictBytes(bytes)) return nullptr;
  return rendering;
}

void CMVResDataPICT::CopyFrom(const CMVResourceID& other) {
  CMVResourceData::CopyFrom(other);
  const auto* pict = dynamic_cast<const CMVResDataPICT*>(&other);
  if (pict == nullptr || pict == this) return;
  m_bytes = pict->m_bytes;
  m_rendering.reset();
  if (pict->m_rendering) {
    m_rendering = std::make_unique<CMVResDataVF>();
    m_rendering->CopyFrom(*pict->m_rendering);
  }
}

bool CMVResDataPICT::SetPictBytes(std::span<const std::uint8_t> bytes) {
  m_bytes.assign(bytes.begin(), bytes.end());
  m_rendering = Render(m_bytes, 0);
  if (!m_rendering || m_rendering->GetVectorFormat() == nullptr) return false;
  m_width = m_rendering->GetVectorFormat()->GetWidth();
  m_height = m_rendering->GetVectorFormat()->GetHeight();
  return true;
}

mv::Status CMVResDataPICT::SerializeContent(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    const std::size_t chunk = mv::BeginChunk(ar, kPictContentChunk);
    out.F64(m_width);
    out.F64(m_height);
    out.I32(static_cast<std::int32_t>(m_bytes.size()));
    out.Bytes(m_bytes);
    mv::EndChunk(ar, chunk);
    return mv::Status::Ok();
  }
  mv::LeReader& in = ar.In();
  std::size_t end = 0;
  if (!mv::OpenChunk(ar, kPictContentChunk, end)) return ar.Check();
  m_width = in.F64();
  m_height = in.F64();
  const std::int32_t n = in.I32();
  if (!in.Ok()) return in.GetError();
  if (n < 0 || !in.Has(static_cast<std::uint64_t>(n)))
    return in.Fail("PICT data of " + std::to_string(n) + " bytes past the end");
  const std::span<const std::uint8_t> bytes = in.Bytes(static_cast<std::size_t>(n));
  m_bytes.assign(bytes.begin(), bytes.end());
  mv::CloseChunk(ar, end);
  if (!in.Ok()) return in.GetError();
  // The archive's header format word does not reach this stream: the
  // rendering is made as for the current form.
  if (!m_rendering) m_rendering = Render(m_bytes, 0);
  return mv::Status::Ok();
}

// ---------------------------------------------------------------------------
// Interface

bool CMVResIfcPICT::AttachNew() {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachNewPICT(*this);
}

bool CMVResIfcPICT::AttachByID(const CMVResourceID& identity) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachPICTByID(identity, *this);
}

bool CMVResIfcPICT::AttachByPath(const std::u16string& path) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachPICTByPath(path, *this);
}

void CMVResIfcPICT::GetDisplaySize(double& width, double& height) const {
  width = height = 0;
  if (const CMVResDataPICT* data = GetPICTData()) {
    width = data->GetWidth();
    height = data->GetHeight();
  }
}
