// What the native XML format stores as binary payloads or by name beside the
// cells: base64 that must be well-formed, picture resources, the access
// list's stored form and the names of the print settings' values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CMVAccessList;
class CMVResourceData;
class CMVResourceTable;

namespace mv::nxml {

// Base64 as the writer makes it (blanks and line breaks between groups are
// allowed). None for a character outside the alphabet, a group cut short or
// padding before the end, and for data that decodes past `cap` bytes
// (`tooLarge` set then), which is refused before anything is decoded.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text, std::size_t cap, bool* tooLarge);

// Resource kinds by the names the "Type" attribute carries; -1 for none.
const char* ResourceKindName(std::int32_t kind);
std::int32_t ResourceKindOf(std::string_view name);

// One resource as its own table of one entry (count, the entry's chunk, the
// table's next index), which reads alone.
std::vector<std::uint8_t> ResourceEntryBytes(CMVResourceData& data, std::int32_t nextIndex);
// The entry of such bytes checked by reading it into a table of its own;
// its index and kind are answered. False for damaged bytes.
bool CheckResourceEntry(std::span<const std::uint8_t> bytes, std::int32_t& index, std::int32_t& kind);
// Replaces `table`'s entries with those of the checked entry byte blocks,
// keeping their indexes; the next index is at least `nextIndex`.
bool LoadResourceTable(CMVResourceTable& table, const std::vector<std::vector<std::uint8_t>>& entries,
                       std::int32_t nextIndex);

// The names of the print settings' values; an unknown name is -1.
const char* PlacementMethodName(std::int32_t method);
std::int32_t PlacementMethodOf(std::string_view name);
const char* PrintTypeName(std::int32_t type);
std::int32_t PrintTypeOf(std::string_view name);
const char* JustificationName(std::int32_t justification);
std::int32_t JustificationOf(std::string_view name);

// One user of an access list as the file gives it.
struct AccessUser {
  std::u16string name;
  long length = -1;
  long iterations = -1;
  std::optional<std::vector<std::uint8_t>> salt;
  std::optional<std::vector<std::uint8_t>> hash;
};
// Fills `list` through its own stored form, which checks every field; false
// (the list unchanged) when a field is missing or out of range.
bool LoadAccessList(CMVAccessList& list, std::uint8_t protection, const std::vector<AccessUser>& users);

}  // namespace mv::nxml
