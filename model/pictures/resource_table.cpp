#include "model/pictures/resource_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <limits>

#include "core/object_stream.h"
#include "core/util/uuid.h"
#include "model/pictures/mf_resource.h"
#include "model/pictures/pict_resource.h"
#include "model/pictures/picture_archive.h"
#include "model/pictures/raster_resource.h"
#include "model/pictures/vf_resource.h"
#include "platform/base/utf16.h"

namespace {
constexpr std::uint8_t kIdentityChunk = 140;
constexpr std::uint8_t kIndexChunk = 27;
constexpr std::uint8_t kEntryChunk = 104;
// The application's identity number; this program has one number only.
constexpr std::int32_t kApplicationNumber = 0;
}  // namespace

// ---------------------------------------------------------------------------
// Identity

mv::Status CMVResourceID::Serialize(mv::ObjectStream& ar) {
  std::int32_t* numbers[] = {&m_timeStamp, &m_fileSize, &m_sourceIndex, &m_appNumber, &m_docSerial};
  if (!ar.IsLoading()) {
    const std::size_t chunk = mv::BeginChunk(ar, kIdentityChunk);
    ar.WriteString(m_name);
    for (std::int32_t* n : numbers) ar.Out().I32(*n);
    mv::EndChunk(ar, chunk);
    return mv::Status::Ok();
  }
  mv::LeReader& in = ar.In();
  std::size_t end = 0;
  if (!mv::OpenChunk(ar, kIdentityChunk, end)) {
    if (in.Ok()) in.Fail("resource identity missing at offset " + std::to_string(in.Offset()));
    return in.GetError();
  }
  m_name = ar.ReadString();
  for (std::int32_t* n : numbers) *n = in.I32();
  mv::CloseChunk(ar, end);
  return ar.Check();
}

bool CMVResourceID::IsSameID(const CMVResourceID& o) const {
  return m_name == o.m_name && m_timeStamp == o.m_timeStamp && m_fileSize == o.m_fileSize &&
         m_sourceIndex == o.m_sourceIndex && m_appNumber == o.m_appNumber && m_docSerial == o.m_docSerial;
}

void CMVResourceID::SetID(const CMVResourceID& o) {
  m_name = o.m_name;
  m_timeStamp = o.m_timeStamp;
  m_fileSize = o.m_fileSize;
  m_sourceIndex = o.m_sourceIndex;
  m_appNumber = o.m_appNumber;
  m_docSerial = o.m_docSerial;
}

bool CMVResourceID::IsEmpty() const {
  return m_name.empty() && m_timeStamp == 0 && m_fileSize == 0 && m_sourceIndex == 0 && m_appNumber == 0 &&
         m_docSerial == 0;
}

void CMVResourceID::AssignUniqueName() {
  if (!IsEmpty()) return;
  m_appNumber = kApplicationNumber;
  m_timeStamp = static_cast<std::int32_t>(std::time(nullptr));
  MVUuid uuid{};
  CreateTimeUuid(uuid);
  std::u16string name = mv::Utf8ToUtf16(mv::FormatUuid(uuid));
  if (GetKind() == kResMetafile) name += u".EMF";
  if (GetKind() == kResPICT) name += u".PCT";
  m_name = std::move(name);
}

bool CMVResourceID::MakeFromFile(CMVResourceID& identity, const std::u16string& path) {
  struct stat st {};
  if (path.empty() || ::stat(mv::Utf16ToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  identity.m_name = path;
  identity.m_timeStamp = static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_mtime));
  identity.m_fileSize = static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size));
  return true;
}

// ---------------------------------------------------------------------------
// Data

mv::Status CMVResourceData::Serialize(mv::ObjectStream& ar) {
  if (mv::Status s = CMVResourceID::Serialize(ar); !s) return s;
  if (!ar.IsLoading()) {
    const std::size_t chunk = mv::BeginChunk(ar, kIndexChunk);
    ar.Out().I32(m_index);
    mv::EndChunk(ar, chunk);
  } else {
    mv::LeReader& in = ar.In();
    std::size_t end = 0;
    if (!mv::OpenChunk(ar, kIndexChunk, end)) {
      if (in.Ok()) in.Fail("resource index missing at offset " + std::to_string(in.Offset()));
      return in.GetError();
    }
    m_index = in.I32();
    mv::CloseChunk(ar, end);
    if (!in.Ok()) return in.GetError();
  }
  return SerializeContent(ar);
}

void CMVResourceData::CopyFrom(const CMVResourceID& other) {
  SetID(other);
  if (const auto* data = dynamic_cast<const CMVResourceData*>(&other)) m_kind = data->m_kind;
}

bool CMVResourceData::Equals(const CMVResourceData& o) const {
  return IsSameID(o) && m_index == o.m_index && GetKind() == o.GetKind();
}

std::unique_ptr<CMVResourceData> CreateResourceData(std::int32_t kind) {
  switch (kind) {
    case kResVF: return std::make_unique<CMVResDataVF>(0);
    case kResMetafile: return std::make_unique<CMVResDataMF>();
    case kResPICT: return std::make_unique<CMVResDataPICT>();
    case kResRaster: return std::make_unique<CMVResDataRaster>();
    case kResPlain: return std::make_unique<CMVResourceData>(kResPlain);
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Interface

bool CMVResInterface::AttachByIndex(std::int32_t index) {
  if (m_attached) return true;
  if (m_table == nullptr) return false;
  return m_table->AttachByIndex(index, *this);
}

mv::Status CMVResInterface::Serialize(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    ar.Out().I32(m_data ? m_data->m_index : 0);
    return mv::Status::Ok();
  }
  const std::int32_t index = ar.In().I32();
  if (!ar.In().Ok()) return ar.In().GetError();
  if (!AttachByIndex(index)) return mv::Error{"picture resource " + std::to_string(index) + " has no table"};
  return mv::Status::Ok();
}

void CMVResInterface::Assign(const CMVResInterface& other) {
  if (&other == this) return;
  Release();
  m_table = other.m_table;
  m_data = other.m_data;
  m_attached = other.m_attached;
  if (m_data) {
    ++m_data->m_useCount;
    if (m_attached) ++m_data->m_attachCount;
  }
}

void CMVResInterface::RebindByIndex(std::int32_t index) {
  m_data = m_table ? m_table->ShareByIndex(index) : nullptr;
  m_attached = true;
}

void CMVResInterface::MoveToTable(CMVResourceTable* table) {
  const bool hadData = m_data != nullptr;
  const std::int32_t index = hadData ? m_data->m_index : 0;
  Release();
  m_table = table;
  if (hadData) AttachByIndex(index);
}

void CMVResInterface::Release() {
  if (m_data) {
    --m_data->m_useCount;
    if (m_attached) --m_data->m_attachCount;
    // Only this exact entry leaves the table: a placeholder carrying the
    // index of a real entry must not take that entry with it.
    if (m_data->m_useCount == 0 && m_data->m_attachCount == 0 && m_table != nullptr) m_table->Remove(m_data.get());
  }
  m_data.reset();
  m_attached = false;
}

mv::Status CMVResource::Serialize(mv::ObjectStream& ar) {
  if (!m_interface) return mv::Error{"picture without a resource interface"};
  return m_interface->Serialize(ar);
}

// ---------------------------------------------------------------------------
// Table

std::int32_t CMVResourceTable::AddResource(std::unique_ptr<CMVResourceData> data) {
  const std::int32_t index = m_nextIndex++;
  data->m_index = index;
  data->AssignUniqueName();
  ++data->m_useCount;
  ++data->m_attachCount;
  m_entries.push_back(std::move(data));
  return index;
}

std::int32_t CMVResourceTable::AddAndAttach(std::unique_ptr<CMVResourceData> data, CMVResInterface& ifc) {
  ifc.Release();
  ifc.m_table = this;
  const std::int32_t index = AddResource(std::move(data));
  ifc.Bind(m_entries.back());
  return index;
}

std::shared_ptr<CMVResourceData> CMVResourceTable::ShareByIndex(std::int32_t index) const {
  for (const auto& e : m_entries)
    if (e->m_index == index) return e;
  return nullptr;
}

CMVResourceData* CMVResourceTable::FindByIndex(std::int32_t index) const { return ShareByIndex(index).get(); }

CMVResourceData* CMVResourceTable::FindByName(const std::u16string& name, std::int32_t kind) const {
  if (name.empty()) return nullptr;
  for (const auto& e : m_entries)
    if (e->GetKind() == kind && e->m_name == name) return e.get();
  return nullptr;
}

CMVResourceData* CMVResourceTable::FindByID(const CMVResourceID& id, std::int32_t kind) const {
  for (const auto& e : m_entries)
    if (e->GetKind() == kind && e->IsSameID(id)) return e.get();
  return nullptr;
}

bool CMVResourceTable::AttachByIndex(std::int32_t index, CMVResInterface& ifc) {
  std::shared_ptr<CMVResourceData> data = ShareByIndex(index);
  if (!data) {
    // A missing entry: a content-less placeholder keeps the index so that
    // the picture draws nothing but saves its reference unchanged.
    data = std::make_shared<CMVResourceData>(kResPlain);
    data->m_index = index;
  }
  ++data->m_useCount;
  ++data->m_attachCount;
  ifc.Bind(std::move(data));
  return true;
}

std::shared_ptr<CMVResourceData> CMVResourceTable::RemoveByIndex(std::int32_t index) {
  const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->m_index == index; });
  if (it == m_entries.end()) return nullptr;
  std::shared_ptr<CMVResourceData> removed = std::move(*it);
  m_entries.erase(it);
  return removed;
}

bool CMVResourceTable::Remove(const CMVResourceData* data) {
  const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.get() == data; });
  if (it == m_entries.end()) return false;
  m_entries.erase(it);
  return true;
}

void CMVResourceTable::OpenRemapList() { m_remap.emplace(); }

void CMVResourceTable::MergeResources(const CMVResourceTable& source) {
  for (const auto& src : source.m_entries) {
    std::int32_t target = 0;
    const auto same = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->Equals(*src); });
    if (same != m_entries.end()) {
      target = (*same)->m_index;
    } else {
      std::unique_ptr<CMVResourceData> copy = CreateResourceData(src->GetKind());
      if (!copy) continue;
      copy->CopyFrom(*src);
      CMVResourceData& added = *copy;
      target = AddResource(std::move(copy));
      // Nothing uses the copy yet: the pictures that remap to it count.
      added.m_useCount = 0;
      added.m_attachCount = 0;
    }
    if (m_remap) m_remap->emplace_back(src->m_index, target);
  }
}

std::optional<std::int32_t> CMVResourceTable::RemappedIndex(std::int32_t oldIndex) const {
  if (!m_remap) return std::nullopt;
  for (const auto& [from, to] : *m_remap)
    if (from == oldIndex) return to;
  return std::nullopt;
}

bool CMVResourceTable::RemapInterface(CMVResInterface& ifc, std::int32_t storedIndex) {
  const std::optional<std::int32_t> target = RemappedIndex(storedIndex);
  if (!target) return false;
  ifc.Release();
  ifc.m_table = this;
  ifc.RebindByIndex(*target);
  if (CMVResourceData* data = ifc.GetData()) {
    ++data->m_useCount;
    ++data->m_attachCount;
  }
  return true;
}

std::int32_t CMVResourceTable::CountUsed() const {
  return static_cast<std::int32_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) {
    return e->m_useCount > 0 && e->m_attachCount > 0;
  }));
}

std::int32_t CMVResourceTable::CountFlagged() const {
  return static_cast<std::int32_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) {
    return e->m_useCount > 0 && e->m_attachCount > 0 && e->GetUsage() == 1;
  }));
}

void CMVResourceTable::ClearUsedFlags() {
  for (const auto& e : m_entries) e->SetUsage(0);
}

mv::Status CMVResourceTable::Serialize(mv::ObjectStream& ar, bool flaggedOnly) {
  if (!ar.IsLoading()) {
    mv::LeWriter& out = ar.Out();
    out.I32(flaggedOnly ? CountFlagged() : CountUsed());
    for (const auto& e : m_entries) {
      if (e->m_useCount <= 0 || e->m_attachCount <= 0 || (flaggedOnly && e->GetUsage() != 1)) continue;
      const std::size_t chunk = mv::BeginChunk(ar, kEntryChunk);
      out.I16(static_cast<std::int16_t>(e->GetKind()));
      if (mv::Status s = e->Serialize(ar); !s) return s;
      mv::EndChunk(ar, chunk);
    }
    out.I32(m_nextIndex);
    return mv::Status::Ok();
  }

  mv::LeReader& in = ar.In();
  m_entries.clear();
  const std::int32_t count = in.I32();
  if (!in.Ok()) return in.GetError();
  // Each entry needs at least its chunk header and kind.
  if (count < 0 || !in.Has(static_cast<std::uint64_t>(count) * 7))
    return in.Fail("resource count " + std::to_string(count) + " past the end");
  for (std::int32_t i = 0; i < count; ++i) {
    std::size_t end = 0;
    if (!mv::OpenChunk(ar, kEntryChunk, end)) {
      if (in.Ok()) in.Fail("resource entry " + std::to_string(i) + " missing at offset " + std::to_string(in.Offset()));
      m_entries.clear();
      return in.GetError();
    }
    std::unique_ptr<CMVResourceData> data = CreateResourceData(in.I16());
    if (data) {
      if (mv::Status s = data->Serialize(ar); !s) {
        m_entries.clear();
        return s;
      }
    }
    mv::CloseChunk(ar, end);
    if (!in.Ok()) {
      m_entries.clear();
      return in.GetError();
    }
    if (!data) continue;  // a kind this build does not know
    data->AssignUniqueName();
    data->m_useCount = 0;
    data->m_attachCount = 0;
    m_entries.push_back(std::move(data));
  }
  m_nextIndex = in.I32();
  if (!in.Ok()) {
    m_entries.clear();
    return in.GetError();
  }
  // A damaged counter must not hand out an index that is already taken; an
  // entry at the largest index leaves none to hand out.
  for (const auto& e : m_entries) {
    if (e->m_index == std::numeric_limits<std::int32_t>::max()) {
      m_entries.clear();
      return mv::Error{"picture resource index leaves no next index"};
    }
    m_nextIndex = std::max(m_nextIndex, e->m_index + 1);
  }
  return mv::Status::Ok();
}
