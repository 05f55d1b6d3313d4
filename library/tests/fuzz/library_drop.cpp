// Library data other program instances drop on a library window: the drag
// record and the icon record. The first byte splits the input between the
// two. Reading must never read past the bytes, keep texts within their
// fields, and give a master only an icon whose rows lie in the record.
#include <algorithm>
#include <span>

#include "library/library_drag_info.h"
#include "model/document/mv_master_object.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(library_drop) {
  if (size == 0) return;
  const std::size_t split = std::min<std::size_t>(size - 1, static_cast<std::size_t>(data[0]) * 16);
  const std::span<const std::uint8_t> info(data + 1, split);
  const std::span<const std::uint8_t> icon(data + 1 + split, size - 1 - split);
  if (const auto parsed = LibraryDragInfo::Parse(info)) {
    if (parsed->name.size() >= 254 || parsed->prompt.size() >= LibraryDragInfo::kPromptUnits) __builtin_trap();
    if (LibraryDragInfo::Parse(parsed->ToBytes())->prompt != parsed->prompt) __builtin_trap();
  }
  CMVMasterObject master(nullptr);
  if (mv::library::SetIconFromRecord(master, icon)) {
    const auto bits = master.GetIconBits();
    const std::size_t body = static_cast<std::size_t>(master.GetIconRows()) * master.GetIconBytesPerRow();
    if (bits.size() != CMVMasterObject::kIconHeaderSize + body || body > icon.size()) __builtin_trap();
  }
}
