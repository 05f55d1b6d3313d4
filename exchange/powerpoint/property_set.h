// OLE property set streams: read into sections of raw values (where each
// value lies and how long it is), written from byte images the caller
// prepared; the dictionary of names and typed string values are the only
// values decoded here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/powerpoint/storage_stream.h"

using PropertyFormatId = std::array<std::uint8_t, 16>;

// {D5CDD505-2E9C-101B-9397-08002B2CF9AE}: the user-defined properties.
extern const PropertyFormatId kUserDefinedPropertiesId;

struct PropertyEntry {
  std::uint32_t id = 0;
  std::uint32_t offset = 0;  // absolute position of the value's type field; 0 for built entries
  std::uint32_t size = 0;    // bytes of the value as read, type field included
  std::vector<std::uint8_t> data;  // the value image to write (type included)
};

class PropertyDictionary {
 public:
  // Ignored for an empty name; an existing id gets the new name.
  void Add(std::uint32_t id, std::u16string name);
  // Case-sensitive; 0 when absent.
  std::uint32_t FindId(std::u16string_view name) const;
  const std::vector<std::pair<std::uint32_t, std::u16string>>& Entries() const { return m_entries; }

 private:
  std::vector<std::pair<std::uint32_t, std::u16string>> m_entries;
};

class PropertySection {
 public:
  static constexpr std::uint32_t kDictionaryId = 0xFFFFFFFF;  // stands for id 0 in AddProperty

  // Reads the section at the accessor's position when `readNow`.
  PropertySection(const PropertyFormatId& formatId, StorageStreamAccessor* accessor, bool readNow);
  const PropertyFormatId& GetFormatId() const { return m_formatId; }

  void AddProperty(std::uint32_t id, const std::uint8_t* bytes, std::uint32_t length);
  void AddDictionary(const PropertyDictionary& dictionary);
  // False for id 0 and absent ids.
  bool GetProperty(std::uint32_t id, PropertyEntry& out) const;
  bool GetDictionary(PropertyDictionary& out) const;
  const std::map<std::uint32_t, PropertyEntry>& Entries() const { return m_entries; }

  // Reads the section at the accessor's position. `steps` bounds the table
  // entries, dictionary entries and value elements walked, and is lowered by
  // those taken; what lies past the bound is dropped.
  void Read(std::uint64_t& steps);
  void Write(StorageStreamAccessor& accessor) const;

 private:
  PropertyFormatId m_formatId;
  StorageStreamAccessor* m_accessor;  // not owned; null for built sections
  std::map<std::uint32_t, PropertyEntry> m_entries;
};

class PropertySetStream {
 public:
  explicit PropertySetStream(StorageStreamAccessor& accessor) : m_accessor(accessor) {}
  void Read();
  void Write();
  const PropertySection* FindSection(const PropertyFormatId& formatId) const;
  void AddSection(const PropertySection& section) { m_sections.push_back(std::make_unique<PropertySection>(section)); }
  std::size_t GetSectionCount() const { return m_sections.size(); }

 private:
  std::uint16_t m_byteOrder = 0xFFFE, m_version = 0, m_systemLow = 4, m_systemHigh = 2;
  PropertyFormatId m_classId{};
  std::vector<std::unique_ptr<PropertySection>> m_sections;
  StorageStreamAccessor& m_accessor;
};

// One VT_LPSTR (30) or VT_LPWSTR (31) value at the position; `type` 0
// reads the type first. True when a string of count > 0 was consumed.
bool ReadTypedString(StorageStreamAccessor& accessor, std::u16string& out, std::uint32_t type, bool align);
