#include "model/pictures/vector_format.h"

#include <cassert>
#include <cstring>
#include <string>

#include "core/object_stream.h"
#include "model/pictures/picture_archive.h"
#include "model/pictures/vector_build_state.h"

namespace {

constexpr std::uint8_t kRecordChunk = 138;
// The smallest stored record: chunk header (5) and type (2).
constexpr std::uint64_t kMinRecordBytes = 7;

void SerializePoint(mv::ObjectStream& ar, MVDPoint& p) {
  if (ar.IsLoading()) {
    p.x = ar.In().F64();
    p.y = ar.In().F64();
  } else {
    ar.Out().F64(p.x);
    ar.Out().F64(p.y);
  }
}

void SerializeDouble(mv::ObjectStream& ar, double& v) {
  if (ar.IsLoading())
    v = ar.In().F64();
  else
    ar.Out().F64(v);
}

void SerializeInt(mv::ObjectStream& ar, std::int32_t& v) {
  if (ar.IsLoading())
    v = ar.In().I32();
  else
    ar.Out().I32(v);
}

void SerializeByte(mv::ObjectStream& ar, std::uint8_t& v) {
  if (ar.IsLoading())
    v = ar.In().U8();
  else
    ar.Out().U8(v);
}

void SerializeColor(mv::ObjectStream& ar, MV_COLOR& c) {
  if (ar.IsLoading())
    c = mv::ReadColor(ar);
  else
    mv::WriteColor(ar, c);
}

void SerializeString(mv::ObjectStream& ar, std::u16string& s) {
  if (ar.IsLoading())
    s = ar.ReadString();
  else
    ar.WriteString(s);
}

template <typename T>
const T& Same(const VF_RECORD& self, const VF_RECORD& other) {
  assert(self.GetType() == other.GetType() && "CopyFrom needs a record of the same type");
  (void)self;
  return static_cast<const T&>(other);
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

template <std::int32_t kType>
void VF_POINT_RECORD<kType>::Serialize(mv::ObjectStream& ar) {
  SerializePoint(ar, m_point);
}

template <std::int32_t kType>
VF_RECORD& VF_POINT_RECORD<kType>::CopyFrom(const VF_RECORD& other) {
  m_point = Same<VF_POINT_RECORD<kType>>(*this, other).m_point;
  return *this;
}

template class VF_POINT_RECORD<kVFLine>;
template class VF_POINT_RECORD<kVFFigureStart>;

void VF_ARC::Serialize(mv::ObjectStream& ar) {
  SerializePoint(ar, m_p1);
  SerializePoint(ar, m_p2);
  SerializeDouble(ar, m_a);
  SerializeDouble(ar, m_b);
  SerializeDouble(ar, m_r);
}

VF_RECORD& VF_ARC::CopyFrom(const VF_RECORD& other) {
  *this = Same<VF_ARC>(*this, other);
  return *this;
}

void VF_GBEGIN::Serialize(mv::ObjectStream& ar) {
  SerializeByte(ar, m_filled);
  SerializeByte(ar, m_stroked);
}

VF_RECORD& VF_GBEGIN::CopyFrom(const VF_RECORD& other) {
  *this = Same<VF_GBEGIN>(*this, other);
  return *this;
}

void VF_TEXT::Serialize(mv::ObjectStream& ar) {
  SerializePoint(ar, m_point);
  SerializeString(ar, m_text);
}

VF_RECORD& VF_TEXT::CopyFrom(const VF_RECORD& other) {
  *this = Same<VF_TEXT>(*this, other);
  return *this;
}

void VF_RASTER::Serialize(mv::ObjectStream& ar) {
  SerializePoint(ar, m_p1);
  SerializePoint(ar, m_p2);
  SerializeInt(ar, m_width);
  SerializeInt(ar, m_height);
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    out.I32(static_cast<std::int32_t>(m_pixels.size() * 4));
    for (std::uint32_t px : m_pixels) out.U32(px);
    return;
  }
  mv::LeReader& in = ar.In();
  const std::int32_t byteCount = in.I32();
  if (!in.Ok()) return;
  if (byteCount < 0 || !in.Has(static_cast<std::uint64_t>(byteCount))) {
    in.Fail("raster pixel count past the end at offset " + std::to_string(in.Offset()));
    return;
  }
  m_pixels.assign(static_cast<std::size_t>(byteCount) / 4, 0);
  for (std::uint32_t& px : m_pixels) px = in.U32();
  in.Skip(static_cast<std::size_t>(byteCount) % 4);
}

bool VF_RASTER::IsConsistent() const {
  return m_width >= 0 && m_height >= 0 &&
         static_cast<std::uint64_t>(m_width) * static_cast<std::uint64_t>(m_height) == m_pixels.size();
}

VF_RECORD& VF_RASTER::CopyFrom(const VF_RECORD& other) {
  *this = Same<VF_RASTER>(*this, other);
  return *this;
}

void VF_SPLINE::Serialize(mv::ObjectStream& ar) {
  for (MVDPoint& p : m_p) SerializePoint(ar, p);
}

VF_RECORD& VF_SPLINE::CopyFrom(const VF_RECORD& other) {
  *this = Same<VF_SPLINE>(*this, other);
  return *this;
}

void VF_PEN::Serialize(mv::ObjectStream& ar) {
  SerializeColor(ar, m_color);
  SerializeInt(ar, m_width);
  SerializeInt(ar, m_style);
}

VF_RECORD& VF_PEN::CopyFrom(const VF_RECORD& other) {
  *this = Same<VF_PEN>(*this, other);
  return *this;
}

bool VF_PEN::operator==(const VF_PEN& o) const {
  return m_color.GetCode() == o.m_color.GetCode() && m_width == o.m_width && m_style == o.m_style;
}

void VF_BRUSH::Serialize(mv::ObjectStream& ar) {
  SerializeColor(ar, m_foreColor);
  SerializeColor(ar, m_backColor);
  SerializeInt(ar, m_pattern);
}

VF_RECORD& VF_BRUSH::CopyFrom(const VF_RECORD& other) {
  const VF_BRUSH& o = Same<VF_BRUSH>(*this, other);
  m_pattern = o.m_pattern;
  m_foreColor = o.m_foreColor;
  m_backColor = o.m_backColor;
  return *this;
}

bool VF_BRUSH::operator==(const VF_BRUSH& o) const {
  return m_pattern == o.m_pattern && m_foreColor.GetCode() == o.m_foreColor.GetCode() &&
         m_backColor.GetCode() == o.m_backColor.GetCode();
}

void VF_FONT::Serialize(mv::ObjectStream& ar) {
  SerializeColor(ar, m_color);
  SerializeByte(ar, m_style);
  SerializeDouble(ar, m_size);
  SerializeDouble(ar, m_angle);
  SerializeString(ar, m_faceName);
  if (ar.Version() >= kVFFontPositionVersion)
    SerializeByte(ar, m_position);
  else if (ar.IsLoading())
    m_position = 0;
  if (ar.IsLoading()) m_charSet = 0;
}

VF_RECORD& VF_FONT::CopyFrom(const VF_RECORD& other) {
  *this = Same<VF_FONT>(*this, other);
  return *this;
}

bool VF_FONT::operator==(const VF_FONT& o) const {
  return m_style == o.m_style && m_charSet == o.m_charSet && m_position == o.m_position && m_size == o.m_size &&
         m_angle == o.m_angle && m_color.GetCode() == o.m_color.GetCode() && m_faceName == o.m_faceName;
}

void VF_TEXTCOLORS::Serialize(mv::ObjectStream& ar) {
  SerializeColor(ar, m_textColor);
  SerializeColor(ar, m_backColor);
}

VF_RECORD& VF_TEXTCOLORS::CopyFrom(const VF_RECORD& other) {
  *this = Same<VF_TEXTCOLORS>(*this, other);
  return *this;
}

bool VF_TEXTCOLORS::operator==(const VF_TEXTCOLORS& o) const {
  return m_textColor.GetCode() == o.m_textColor.GetCode() && m_backColor.GetCode() == o.m_backColor.GetCode();
}

void VF_CLIP::Serialize(mv::ObjectStream& ar) {
  SerializeInt(ar, m_mode);
  SerializeInt(ar, m_count);
  if (ar.IsLoading()) {
    mv::LeReader& in = ar.In();
    if (!in.Ok()) return;
    if (m_count < 0 || !in.Has(static_cast<std::uint64_t>(m_count) * 32)) {
      in.Fail("clip rectangle count past the end at offset " + std::to_string(in.Offset()));
      m_count = 0;
      return;
    }
    m_points.assign(static_cast<std::size_t>(m_count) * 2, MVDPoint{});
  }
  for (MVDPoint& p : m_points) SerializePoint(ar, p);
}

VF_RECORD& VF_CLIP::CopyFrom(const VF_RECORD& other) {
  *this = Same<VF_CLIP>(*this, other);
  return *this;
}

VF_ASSERT::VF_ASSERT(const char* text) {
  std::strncpy(m_text, text, sizeof m_text - 1);
}

VF_RECORD& VF_ASSERT::CopyFrom(const VF_RECORD& other) {
  Same<VF_ASSERT>(*this, other);
  return *this;
}

std::unique_ptr<VF_RECORD> VF_RECORD::Create(std::int32_t type) {
  switch (type) {
    case kVFLine: return std::make_unique<VF_LINE>();
    case kVFArc: return std::make_unique<VF_ARC>();
    case kVFGroupBegin: return std::make_unique<VF_GBEGIN>();
    case kVFFigureStart: return std::make_unique<VF_GSTART>();
    case kVFGroupEnd: return std::make_unique<VF_GEND>();
    case kVFShapeBegin: return std::make_unique<VF_SBEGIN>();
    case kVFShapeEnd: return std::make_unique<VF_SEND>();
    case kVFText: return std::make_unique<VF_TEXT>();
    case kVFRaster: return std::make_unique<VF_RASTER>();
    case kVFSpline: return std::make_unique<VF_SPLINE>();
    case kVFPen: return std::make_unique<VF_PEN>();
    case kVFBrush: return std::make_unique<VF_BRUSH>();
    case kVFShadow: return std::make_unique<VF_SHADOW>();
    case kVFFont: return std::make_unique<VF_FONT>();
    case kVFTextColors: return std::make_unique<VF_TEXTCOLORS>();
    case kVFPathBegin: return std::make_unique<VF_PATH_BEGIN>();
    case kVFPathEnd: return std::make_unique<VF_PATH_END>();
    case kVFClip: return std::make_unique<VF_CLIP>();
    case kVFAssert: return std::make_unique<VF_ASSERT>();
    default: return nullptr;
  }
}

std::unique_ptr<VF_RECORD> VF_RECORD::Clone() const {
  std::unique_ptr<VF_RECORD> copy = Create(GetType());
  copy->CopyFrom(*this);
  return copy;
}

// ---------------------------------------------------------------------------
// Container

CMVVectorFormat::CMVVectorFormat(double scale) : m_scale(scale) {}

CMVVectorFormat::~CMVVectorFormat() = default;

void CMVVectorFormat::AppendRecord(std::unique_ptr<VF_RECORD> record) {
  assert(record && "a vector picture holds no null records");
  m_records.push_back(std::move(record));
}

void CMVVectorFormat::CopyFrom(const CMVVectorFormat& other) {
  m_box = other.m_box;
  m_scale = other.m_scale;
  m_width = other.m_width;
  m_height = other.m_height;
  m_origin = other.m_origin;
  m_records.reserve(m_records.size() + other.m_records.size());
  for (const auto& r : other.m_records) m_records.push_back(r->Clone());
}

mv::Status CMVVectorFormat::Serialize(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    out.F64(m_origin.x);
    out.F64(m_origin.y);
    out.F64(m_width);
    out.F64(m_height);
    out.F64(m_box.left);
    out.F64(m_box.right);
    out.F64(m_box.top);
    out.F64(m_box.bottom);
    out.F64(m_scale);
    out.I32(static_cast<std::int32_t>(m_records.size()));
    for (const auto& r : m_records) {
      const std::size_t chunk = mv::BeginChunk(ar, kRecordChunk);
      out.I16(static_cast<std::int16_t>(r->GetType()));
      r->Serialize(ar);
      mv::EndChunk(ar, chunk);
    }
    return mv::Status::Ok();
  }

  mv::LeReader& in = ar.In();
  MVDPoint origin;
  double width = 0, height = 0;
  MVDRect box;
  origin.x = in.F64();
  origin.y = in.F64();
  width = in.F64();
  height = in.F64();
  box.left = in.F64();
  box.right = in.F64();
  box.top = in.F64();
  box.bottom = in.F64();
  const double scale = in.F64();
  const std::int32_t count = in.I32();
  if (!in.Ok()) return in.GetError();
  if (count < 0 || !in.Has(static_cast<std::uint64_t>(count) * kMinRecordBytes))
    return in.Fail("vector picture record count " + std::to_string(count) + " past the end");

  RecordList read;
  read.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::size_t end = 0;
    if (!mv::OpenChunk(ar, kRecordChunk, end)) {
      if (in.Ok()) in.Fail("vector picture record " + std::to_string(i) + " missing at offset " + std::to_string(in.Offset()));
      return in.GetError();
    }
    std::unique_ptr<VF_RECORD> record = VF_RECORD::Create(in.I16());
    if (record) record->Serialize(ar);
    mv::CloseChunk(ar, end);
    if (!in.Ok()) return in.GetError();
    // A raster without its full pixel array cannot be drawn; it is dropped.
    if (record && record->GetType() == kVFRaster && !static_cast<const VF_RASTER&>(*record).IsConsistent()) continue;
    if (record) read.push_back(std::move(record));
  }
  m_origin = origin;
  m_width = width;
  m_height = height;
  m_box = box;
  m_scale = scale;
  m_records.reserve(m_records.size() + read.size());
  for (auto& r : read) m_records.push_back(std::move(r));
  return mv::Status::Ok();
}

// ---------------------------------------------------------------------------
// Shape queries

namespace {
std::size_t FindType(const CMVVectorFormat::RecordList& records, std::size_t from, std::size_t to, std::int32_t type) {
  for (std::size_t i = from; i < to; ++i)
    if (records[i]->GetType() == type) return i;
  return to;
}
}  // namespace

bool CMVVectorFormat::FirstShape(std::size_t& first, std::size_t& last) const {
  if (m_records.empty()) return false;
  first = 0;
  last = FindType(m_records, 0, m_records.size(), kVFShapeEnd);
  return last < m_records.size();
}

bool CMVVectorFormat::NextShape(std::size_t& first, std::size_t& last) const {
  const std::size_t next = last + 1;
  if (last >= m_records.size() || next >= m_records.size()) return false;
  if (m_records[next]->GetType() != kVFShapeBegin) return false;
  first = next;
  last = FindType(m_records, next, m_records.size(), kVFShapeEnd);
  return last < m_records.size();
}

bool CMVVectorFormat::HasRaster(std::size_t first, std::size_t last) const {
  last = std::min(last, m_records.size());
  return first < last && FindType(m_records, first, last, kVFRaster) < last;
}

bool CMVVectorFormat::HasClip(std::size_t first, std::size_t last) const {
  last = std::min(last, m_records.size());
  return first < last && FindType(m_records, first, last, kVFClip) < last;
}

bool CMVVectorFormat::HasText(std::size_t first, std::size_t last) const {
  last = std::min(last, m_records.size());
  if (first >= last) return false;
  const std::size_t at = FindType(m_records, first, last, kVFText);
  return at < last && !static_cast<const VF_TEXT&>(*m_records[at]).m_text.empty();
}

bool CMVVectorFormat::IsGeometryOnly(std::size_t first, std::size_t last) const {
  last = std::min(last, m_records.size());
  for (std::size_t i = first; i < last; ++i) {
    const std::int32_t t = m_records[i]->GetType();
    if (t == kVFRaster || t == kVFText || t == kVFClip) return false;
  }
  return true;
}
