// Drag records other program instances offer with dragged shapes: reading
// one must refuse short blocks, never read past the bytes and keep the
// name within its field.
#include <span>

#include "tools/fuzz/fuzz_target.h"
#include "view/tools/drag_info_record.h"

MV_FUZZ_TARGET(drag_info) {
  const auto record = DragInfoRecord::Parse(std::span(data, size));
  if (record.has_value() != (size >= 40)) __builtin_trap();
  if (record && record->name.size() >= DragInfoRecord::kNameUnits) __builtin_trap();
  if (record && DragInfoRecord::Parse(record->ToBytes())->name != record->name) __builtin_trap();
}
