#include "library/library_drag_info.h"

#include <algorithm>
#include <map>

#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/shapes/paint.h"
#include "view/tools/drag_info_record.h"

namespace {

void PutWord(mv::DragInfo& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

}  // namespace

LibraryDragInfo LibraryDragInfo::ForMaster(const CMVLibrary& library, const CMVMasterObject& master) {
  LibraryDragInfo info;
  info.instance = mv::drag_info::InstanceId();
  info.libraryId = LibraryNumber(library);
  info.masterId = static_cast<std::uint32_t>(master.GetId());
  info.name = master.GetName();
  info.prompt = master.GetPrompt();
  if (CMVPaint* shape = master.GetShape()) {
    MVDRect bounds = shape->GetExtentBoundsIn(nullptr);
    bounds.Normalize();
    // Masters keep no scale of their own: the drawing's size is its size.
    info.anchorX = -0.5 * (bounds.right - bounds.left);
    info.anchorY = -0.5 * (bounds.bottom - bounds.top);
  }
  return info;
}

mv::DragInfo LibraryDragInfo::ToBytes() const {
  DragInfoRecord head;
  head.instance = instance;
  head.sourceKind = kind;
  head.document = libraryId;
  head.grabOffsetX = anchorX;
  head.grabOffsetY = anchorY;
  head.flags = flags;
  head.name = name;
  mv::DragInfo bytes = head.ToBytes();
  PutWord(bytes, kMasterIdOffset, masterId);
  // Cut to leave room for the terminating zero.
  const std::size_t units = std::min(prompt.size(), kPromptUnits - 1);
  for (std::size_t i = 0; i < units; ++i) {
    bytes[kPromptOffset + 2 * i] = static_cast<std::uint8_t>(prompt[i]);
    bytes[kPromptOffset + 2 * i + 1] = static_cast<std::uint8_t>(prompt[i] >> 8);
  }
  return bytes;
}

std::optional<LibraryDragInfo> LibraryDragInfo::Parse(std::span<const std::uint8_t> bytes) {
  const std::optional<DragInfoRecord> head = DragInfoRecord::Parse(bytes);
  if (!head) return std::nullopt;
  LibraryDragInfo info;
  info.instance = head->instance;
  info.kind = head->sourceKind;
  info.libraryId = head->document;
  info.anchorX = head->grabOffsetX;
  info.anchorY = head->grabOffsetY;
  info.masterId = GetWord(bytes, kMasterIdOffset);
  info.flags = head->flags;
  info.name = head->name;
  for (std::size_t i = 0; i < kPromptUnits - 1 && kPromptOffset + 2 * i + 1 < bytes.size(); ++i) {
    const auto unit = static_cast<char16_t>(bytes[kPromptOffset + 2 * i] | (bytes[kPromptOffset + 2 * i + 1] << 8));
    if (unit == 0) break;
    info.prompt.push_back(unit);
  }
  return info;
}

bool LibraryDragInfo::FromThisInstance() const { return instance == mv::drag_info::InstanceId(); }

std::uint32_t LibraryDragInfo::LibraryNumber(const CMVLibrary& library) {
  // Two libraries alive together never share an address.
  static std::map<const CMVLibrary*, std::uint32_t> numbers;
  static std::uint32_t last = 0;
  auto [it, added] = numbers.try_emplace(&library, 0);
  if (added) it->second = ++last;
  return it->second;
}

bool mv::library::SetIconFromRecord(CMVMasterObject& master, std::span<const std::uint8_t> record) {
  if (record.size() < CMVMasterObject::kIconHeaderSize) return false;
  const auto word = [&](std::size_t at) { return static_cast<std::int32_t>(GetWord(record, at)); };
  const std::int32_t width = word(0), rows = word(4), stride = word(8);
  if (width < 0 || rows < 0 || stride < 0) return false;
  const std::int64_t needed = static_cast<std::int64_t>(rows) * stride;
  if (needed > static_cast<std::int64_t>(record.size() - CMVMasterObject::kIconHeaderSize)) return false;
  return master.SetIconBits(record.data() + CMVMasterObject::kIconHeaderSize, width, rows, stride);
}
