#include "exchange/powerpoint/property_set.h"

#include "core/util/string_path.h"
#include "exchange/powerpoint/memory_stream.h"
#include "exchange/powerpoint/records.h"

const PropertyFormatId kUserDefinedPropertiesId = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                                   0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

namespace {

// Names and strings longer than this are damage, not text.
constexpr std::uint32_t kMaxStringBytes = 1u << 20;

std::uint32_t ValueSize(std::uint32_t type, StorageStreamAccessor& accessor) {
  switch (type) {
    case 2: case 11: case 18: return 2;
    case 3: case 4: case 10: case 19: return 4;
    case 5: case 6: case 7: case 20: case 21: case 64: return 8;
    case 17: return 1;
    case 8: case 30: case 65: case 70: case 71: {
      std::uint32_t n = 0;
      accessor.ReadUInt32(n);
      return 4 + n;
    }
    case 31: {
      std::uint32_t n = 0;
      accessor.ReadUInt32(n);
      return 4 + 2 * n;
    }
    default: return 0;
  }
}

}  // namespace

void PropertyDictionary::Add(std::uint32_t id, std::u16string name) {
  if (name.empty()) return;
  for (auto& [key, value] : m_entries)
    if (key == id) {
      value = std::move(name);
      return;
    }
  m_entries.emplace_back(id, std::move(name));
}

std::uint32_t PropertyDictionary::FindId(std::u16string_view name) const {
  for (const auto& [key, value] : m_entries)
    if (value == name) return key;
  return 0;
}

PropertySection::PropertySection(const PropertyFormatId& formatId, StorageStreamAccessor* accessor, bool readNow)
    : m_formatId(formatId), m_accessor(accessor) {
  if (readNow && accessor) {
    std::uint64_t steps = accessor->GetSize();
    Read(steps);
  }
}

void PropertySection::AddProperty(std::uint32_t id, const std::uint8_t* bytes, std::uint32_t length) {
  if (id == 0) return;
  if (id == kDictionaryId) id = 0;
  if (m_entries.count(id)) return;
  PropertyEntry entry;
  entry.id = id;
  entry.data.assign(bytes, bytes + length);
  m_entries.emplace(id, std::move(entry));
}

bool PropertySection::GetProperty(std::uint32_t id, PropertyEntry& out) const {
  if (id == 0) return false;
  auto it = m_entries.find(id);
  if (it == m_entries.end()) return false;
  out.id = it->second.id;
  out.offset = it->second.offset;
  out.size = it->second.size;
  return true;
}

void PropertySection::Read(std::uint64_t& steps) {
  StorageStreamAccessor& a = *m_accessor;
  const std::uint32_t start = a.Tell();
  const std::uint64_t streamSize = a.GetSize();
  std::uint32_t sectionSize = 0, count = 0;
  a.ReadUInt32(sectionSize).ReadUInt32(count);
  for (std::uint32_t i = 0; i < count && steps > 0; ++i) {
    --steps;  // here, not in the loop's step: a dropped value may have spent the rest
    if (!a.Good()) break;
    std::uint32_t id = 0, offset = 0;
    a.ReadUInt32(id).ReadUInt32(offset);
    if (!a.Good()) break;
    SavedPosition saved(a);
    const std::uint32_t valueStart = start + offset;
    a.SeekTo(valueStart);
    PropertyEntry entry;
    entry.id = id;
    entry.offset = valueStart;
    if (id == 0) {
      std::uint32_t entries = 0;
      a.ReadUInt32(entries);
      for (std::uint32_t k = 0; k < entries && a.Good() && steps > 0; ++k, --steps) {
        std::uint32_t key = 0, length = 0;
        a.ReadUInt32(key).ReadUInt32(length);
        a.SeekBy(static_cast<std::int32_t>(std::min(length, kMaxStringBytes)));
      }
      entry.size = a.Tell() - valueStart;
    } else {
      std::uint32_t type = 0;
      a.ReadUInt32(type);
      std::uint32_t elements = 1, size = 4;
      if (type & 0x1000) {
        a.ReadUInt32(elements);
        type &= ~0x1000u;
        size = 8;
      }
      // Fixed-size elements read nothing: the stream's end, not a read
      // failure, ends a vector whose count is damaged.
      bool dropped = false;
      for (std::uint32_t k = 0; k < elements && a.Good(); ++k) {
        if (std::uint64_t{valueStart} + size > streamSize || steps == 0) {
          dropped = true;
          break;
        }
        --steps;
        a.SeekTo(valueStart + size);
        std::uint32_t elementType = type;
        if (type == 12) {
          a.ReadUInt32(elementType);
          size += 4;
        }
        const std::uint32_t bytes = ValueSize(elementType, a);
        if (bytes == 0 || bytes > kMaxStringBytes) {
          dropped = true;
          break;
        }
        size += bytes;
      }
      dropped = dropped || std::uint64_t{valueStart} + size > streamSize;
      if (dropped || !a.Good()) continue;
      entry.size = size;
    }
    m_entries[id] = std::move(entry);
  }
  a.ClearResult();
  a.SeekTo(start + sectionSize);
}

bool PropertySection::GetDictionary(PropertyDictionary& out) const {
  auto it = m_entries.find(0);
  if (it == m_entries.end() || m_accessor == nullptr) return false;
  StorageStreamAccessor& a = *m_accessor;
  if (static_cast<std::uint64_t>(it->second.offset) + it->second.size > a.GetSize()) return false;
  SavedPosition saved(a);
  a.SeekTo(it->second.offset);
  std::uint32_t entries = 0;
  a.ReadUInt32(entries);
  for (std::uint32_t k = 0; k < entries && a.Good(); ++k) {
    std::uint32_t id = 0, length = 0;
    a.ReadUInt32(id).ReadUInt32(length);
    if (length == 0) continue;
    if (length > kMaxStringBytes) break;
    const std::uint32_t nameStart = a.Tell();
    std::vector<std::uint8_t> bytes(length);
    if (a.ReadBytes(bytes.data(), length) != NOERROR) break;
    std::u16string name;
    if (length >= 2 && bytes[length - 2] != 0) {
      std::size_t n = 0;
      while (n < length && bytes[n] != 0) ++n;
      name = AnsiToUtf16(bytes.data(), n);
    } else {
      a.SeekTo(nameStart);
      for (std::uint32_t u = 0; u + 1 < length; u += 2) name.push_back(static_cast<char16_t>(bytes[u] | (bytes[u + 1] << 8)));
      if (const auto nul = name.find(u'\0'); nul != std::u16string::npos) name.resize(nul);
      a.SeekTo(nameStart + length);
    }
    if (length > 1) out.Add(id, std::move(name));
  }
  return true;
}

void PropertySection::AddDictionary(const PropertyDictionary& dictionary) {
  SvMemoryStream stream(512, 64);
  stream.WriteUInt32(static_cast<std::uint32_t>(dictionary.Entries().size()));
  for (const auto& [id, name] : dictionary.Entries()) {
    int length = 0;
    char* ansi = WideToAnsiAlloc(name.c_str(), static_cast<int>(name.size()), &length);
    stream.WriteUInt32(id);
    stream.WriteUInt32(static_cast<std::uint32_t>(length));
    if (ansi) stream.Write(ansi, static_cast<std::uint32_t>(length));
    std::free(ansi);
  }
  const std::uint32_t total = stream.Seek(CGStream::kEnd);
  stream.Flush();
  AddProperty(kDictionaryId, stream.GetData(), total);
}

void PropertySection::Write(StorageStreamAccessor& a) const {
  const std::uint32_t start = a.Tell();
  a.WriteUInt32(0).WriteUInt32(static_cast<std::uint32_t>(m_entries.size()));
  std::uint32_t offset = 8 * static_cast<std::uint32_t>(m_entries.size()) + 8;
  for (const auto& [id, entry] : m_entries) {
    a.WriteUInt32(id).WriteUInt32(offset);
    offset += (static_cast<std::uint32_t>(entry.data.size()) + 3) & ~3u;
  }
  for (const auto& [id, entry] : m_entries) {
    if (!entry.data.empty()) a.WriteBytes(entry.data.data(), static_cast<std::uint32_t>(entry.data.size()));
    const std::uint8_t zeros[3] = {};
    if (const std::uint32_t pad = (4 - entry.data.size() % 4) % 4; pad) a.WriteBytes(zeros, pad);
  }
  const std::uint32_t end = a.Tell();
  a.SeekTo(start);
  a.WriteUInt32(end - start);
  a.SeekTo(end);
}

void PropertySetStream::Read() {
  StorageStreamAccessor& a = m_accessor;
  std::uint32_t count = 0;
  a.ReadUInt16(m_byteOrder).ReadUInt16(m_version).ReadUInt16(m_systemLow).ReadUInt16(m_systemHigh);
  a.ReadBytes(m_classId.data(), 16);
  a.ReadUInt32(count);
  // A section directory entry takes 20 bytes: more than the stream holds is damage.
  // The sections' values never overlap in a sound stream, so all the table
  // entries, dictionary entries and value elements of all its sections are
  // fewer than its bytes: that bounds the walk, whatever counts and offsets
  // a damaged stream holds.
  std::uint64_t steps = a.GetSize();
  for (std::uint32_t i = 0; i < count && a.Good() && i < a.GetSize() / 20; ++i) {
    PropertyFormatId id{};
    std::uint32_t offset = 0;
    a.ReadBytes(id.data(), 16);
    a.ReadUInt32(offset);
    if (!a.Good()) break;
    SavedPosition saved(a);
    a.SeekTo(offset);
    auto section = std::make_unique<PropertySection>(id, &a, false);
    section->Read(steps);
    m_sections.push_back(std::move(section));
  }
}

void PropertySetStream::Write() {
  StorageStreamAccessor& a = m_accessor;
  a.WriteUInt16(0xFFFE).WriteUInt16(0).WriteUInt16(4).WriteUInt16(2);
  a.WriteBytes(m_classId.data(), 16);
  a.WriteUInt32(static_cast<std::uint32_t>(m_sections.size()));
  const std::uint32_t directory = a.Tell();
  for (const auto& section : m_sections) {
    a.WriteBytes(section->GetFormatId().data(), 16);
    a.WriteUInt32(0);
  }
  for (std::size_t i = 0; i < m_sections.size(); ++i) {
    const std::uint32_t here = a.Tell();
    a.SeekTo(directory + static_cast<std::uint32_t>(i) * 20 + 16);
    a.WriteUInt32(here);
    a.SeekTo(here);
    m_sections[i]->Write(a);
  }
}

const PropertySection* PropertySetStream::FindSection(const PropertyFormatId& formatId) const {
  for (const auto& section : m_sections)
    if (section->GetFormatId() == formatId) return section.get();
  return nullptr;
}

bool ReadTypedString(StorageStreamAccessor& a, std::u16string& out, std::uint32_t type, bool align) {
  if (type == 0) a.ReadUInt32(type);
  else type &= 0xFFF;
  std::uint32_t count = 0;
  a.ReadUInt32(count);
  if (!a.Good() || (type != 30 && type != 31)) return false;
  if (count > kMaxStringBytes) return false;
  if (type == 30) {
    std::vector<std::uint8_t> bytes(count);
    if (count > 0 && a.ReadBytes(bytes.data(), count) != NOERROR) return false;
    if (count > 0 && bytes[count - 1] == 0) out = count < 2 ? std::u16string() : AnsiToUtf16(bytes.data(), count - 1);
    if (align) a.SeekBy(static_cast<std::int32_t>((4 - count % 4) % 4));
  } else {
    std::vector<std::uint8_t> bytes(2 * static_cast<std::size_t>(count));
    if (count > 0 && a.ReadBytes(bytes.data(), 2 * count) != NOERROR) return false;
    std::u16string text;
    for (std::size_t u = 0; u + 1 < bytes.size(); u += 2) text.push_back(static_cast<char16_t>(bytes[u] | (bytes[u + 1] << 8)));
    if (count > 0 && text.back() == u'\0') {
      text.pop_back();
      out = count < 2 ? std::u16string() : std::move(text);
    }
    if (align && (count % 2) == 1) a.SeekBy(2);
  }
  return count > 0;
}
