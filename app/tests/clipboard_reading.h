// What the clipboard holds, read through the platform's data objects. Kept
// apart from the tests' model headers: the platform's drag types and the
// shape model's share a name.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/scalar_types.h"

namespace apptest {

// The formats offered, in their order.
std::vector<UINT> ClipboardFormats();
// The bytes of a format; empty when it is not there.
std::vector<std::uint8_t> ClipboardBytes(UINT format);

}  // namespace apptest
