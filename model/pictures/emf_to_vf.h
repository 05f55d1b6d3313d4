// Enhanced metafile to vector picture conversion. The metafile's records
// are walked with a GDI-like state (CMVEmfState) and turned into builder
// calls on a new CMVVectorFormat of the resource data. Records that are not
// converted are skipped by their sizes; a record whose size is not a
// multiple of four, smaller than eight bytes or running past the data ends
// the walk; fields beyond a record's end are never read.
#pragma once

#include <cstdint>
#include <span>

#include "model/pictures/vf_resource.h"

namespace mv {

// Converts metafile bytes into `data`'s vector picture (replacing any).
// False, and the picture left untouched, when the bytes do not start with a
// header record.
bool ConvertEmfBits(CMVResDataVF& data, std::span<const std::uint8_t> bytes);

}  // namespace mv
