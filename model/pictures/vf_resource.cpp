#include "model/pictures/vf_resource.h"

#include <string>

#include "core/object_stream.h"
#include "model/pictures/picture_archive.h"

namespace {
constexpr std::uint8_t kVFContentChunk = 134;
}

void CMVResDataVF::CopyFrom(const CMVResourceID& other) {
  CMVResourceData::CopyFrom(other);
  const auto* vf = dynamic_cast<const CMVResDataVF*>(&other);
  if (vf == nullptr) return;
  m_vector.reset();
  if (vf->m_vector) {
    m_vector = std::make_unique<CMVVectorFormat>(1.0);
    m_vector->CopyFrom(*vf->m_vector);
  }
}

CMVVectorFormat& CMVResDataVF::EnsureVectorFormat() {
  if (!m_vector) m_vector = std::make_unique<CMVVectorFormat>(1.0);
  return *m_vector;
}

mv::Status CMVResDataVF::SerializeContent(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    const std::size_t chunk = mv::BeginChunk(ar, kVFContentChunk);
    ar.Out().U8(m_vector ? 1 : 0);
    if (m_vector) (void)m_vector->Serialize(ar);
    mv::EndChunk(ar, chunk);
    return mv::Status::Ok();
  }
  mv::LeReader& in = ar.In();
  std::size_t end = 0;
  if (!mv::OpenChunk(ar, kVFContentChunk, end)) {
    // Without its content chunk the entry simply has no picture.
    return ar.Check();
  }
  m_vector.reset();
  if (in.U8() != 0) {
    auto vf = std::make_unique<CMVVectorFormat>(1.0);
    if (mv::Status s = vf->Serialize(ar); !s) return s;
    m_vector = std::move(vf);
  }
  mv::CloseChunk(ar, end);
  return ar.Check();
}

void CMVResIfcVF::GetDisplaySize(double& width, double& height) const {
  width = 0;
  height = 0;
  if (!IsAttached()) return;
  if (const CMVVectorFormat* vf = GetVectorFormat()) {
    width = vf->GetWidth();
    height = vf->GetHeight();
  }
}

bool CMVResIfcVF::AttachByID(const CMVResourceID& identity) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachVFByID(identity, *this);
}

bool CMVResIfcVF::AttachByPath(const std::u16string& path) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachVFByPath(path, *this);
}

bool CMVResIfcVF::AttachFromEMFBytes(std::span<const std::uint8_t> bytes) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachVFFromEMFBytes(bytes, *this);
}

void CMVResIfcVF::AttachData(std::shared_ptr<CMVResourceData> data) {
  Release();
  Bind(std::move(data));
}

CMVVectorFormat* CMVResIfcVF::GetVectorFormat() const {
  const CMVResDataVF* data = GetVFData();
  return data ? data->GetVectorFormat() : nullptr;
}

// ---------------------------------------------------------------------------
// Metafile conversion state

namespace {
struct Matrix {
  double m11, m12, m21, m22, dx, dy;
};
Matrix ToMatrix(const MVXForm& x) { return {x.m11, x.m12, x.m21, x.m22, x.dx, x.dy}; }
// a applied first, then b (row vectors: a x b).
Matrix Multiply(const Matrix& a, const Matrix& b) {
  return {a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22,
          a.m21 * b.m11 + a.m22 * b.m21, a.m21 * b.m12 + a.m22 * b.m22,
          a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}
MVXForm ToXForm(const Matrix& m) {
  return {static_cast<float>(m.m11), static_cast<float>(m.m12), static_cast<float>(m.m21),
          static_cast<float>(m.m22), static_cast<float>(m.dx),  static_cast<float>(m.dy)};
}
}  // namespace

void CMVEmfState::ModifyWorldTransform(const MVXForm& x, std::int32_t mode) {
  switch (mode) {
    case 1: m_world = MVXForm{}; break;
    case 2: m_world = ToXForm(Multiply(ToMatrix(x), ToMatrix(m_world))); break;
    case 3: m_world = ToXForm(Multiply(ToMatrix(m_world), ToMatrix(x))); break;
    default: break;
  }
}

MVDPoint CMVEmfState::TransformPoint(MVDPoint p) const {
  const Matrix w = ToMatrix(m_world);
  const double x1 = p.x * w.m11 + p.y * w.m21 + w.dx;
  const double y1 = p.x * w.m12 + p.y * w.m22 + w.dy;
  return {(x1 - m_windowOrigin.x) * m_mappingScale.x - m_viewportOrigin.x - m_frameOffset.x,
          (y1 - m_windowOrigin.y) * m_mappingScale.y - m_viewportOrigin.y - m_frameOffset.y};
}

MVDPoint CMVEmfState::TransformVector(MVDPoint v) const {
  const Matrix w = ToMatrix(m_world);
  return {(v.x * w.m11 + v.y * w.m21) * m_mappingScale.x, (v.x * w.m12 + v.y * w.m22) * m_mappingScale.y};
}

std::int32_t CMVEmfState::RestoreTransform() {
  if (m_saved.empty()) return 0;
  const auto before = static_cast<std::int32_t>(m_saved.size());
  m_world = m_saved.back();
  m_saved.pop_back();
  return before;
}
