#include "view/tools/drag_info_record.h"

#include <unistd.h>

#include <cstring>
#include <map>

namespace {

template <typename T>
void PutAt(mv::DragInfo& bytes, std::size_t at, T value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  for (std::size_t i = 0; i < sizeof value; ++i) bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

template <typename T>
T GetAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

mv::DragInfo DragInfoRecord::ToBytes() const {
  mv::DragInfo bytes{};
  PutAt<std::uint32_t>(bytes, 0, instance);
  PutAt<std::uint32_t>(bytes, 4, sourceKind);
  PutAt<std::uint32_t>(bytes, 8, document);
  PutAt<double>(bytes, 16, grabOffsetX);
  PutAt<double>(bytes, 24, grabOffsetY);
  PutAt<std::uint32_t>(bytes, 36, flags);
  // Cut to leave room for the terminating zero.
  const std::size_t units = std::min(name.size(), kNameUnits - 1);
  for (std::size_t i = 0; i < units; ++i) PutAt<std::uint16_t>(bytes, kNameOffset + 2 * i, name[i]);
  return bytes;
}

std::optional<DragInfoRecord> DragInfoRecord::Parse(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 40) return std::nullopt;
  DragInfoRecord record;
  record.instance = GetAt<std::uint32_t>(bytes, 0);
  record.sourceKind = GetAt<std::uint32_t>(bytes, 4);
  record.document = GetAt<std::uint32_t>(bytes, 8);
  record.grabOffsetX = GetAt<double>(bytes, 16);
  record.grabOffsetY = GetAt<double>(bytes, 24);
  record.flags = GetAt<std::uint32_t>(bytes, 36);
  for (std::size_t i = 0; i < kNameUnits - 1 && kNameOffset + 2 * i + 1 < bytes.size(); ++i) {
    const auto unit = GetAt<std::uint16_t>(bytes, kNameOffset + 2 * i);
    if (unit == 0) break;
    record.name.push_back(static_cast<char16_t>(unit));
  }
  return record;
}

namespace mv::drag_info {

std::uint32_t InstanceId() { return static_cast<std::uint32_t>(::getpid()); }

std::uint32_t DocumentId(const CMVDocument& document) {
  // Two documents alive together never share an address, so the address
  // names a live document; a number is kept per address.
  static std::map<const CMVDocument*, std::uint32_t> numbers;
  static std::uint32_t last = 0;
  auto [it, added] = numbers.try_emplace(&document, 0);
  if (added) it->second = ++last;
  return it->second;
}

}  // namespace mv::drag_info
