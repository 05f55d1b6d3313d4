// Data other X programs drag onto the program's windows: the same bytes
// offered under each type the program takes, converted to the clipboard
// format it reads.
#include <cstdint>
#include <vector>

#include "platform/user/x11_internal.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(x11_drag_data) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  for (const char* type : mv::x11_detail::kDragDataTypes) (void)mv::x11_detail::DragFormatFromType(type, bytes);
}
