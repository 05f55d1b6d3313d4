// File lists other programs drop on the drawing view: reading the names
// must refuse damaged blocks and never read past the bytes.
#include <span>

#include "tools/fuzz/fuzz_target.h"
#include "view/input/drop_insert.h"

MV_FUZZ_TARGET(drop_files) {
  for (const std::u16string& name : mv::DropFileNames(std::span(data, size)))
    if (name.empty() || name.size() > size) __builtin_trap();
}
