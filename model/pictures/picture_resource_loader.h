// Reading a picture file into a 32-bit image for icons and previews, by the
// file kind the format registry detected: 1024 (raster) and 2048 (metafile)
// through raster resource data, 4096 (PICT) through vector resource data
// drawn into a bitmap at the screen's resolution.
#pragma once

#include <cstdint>
#include <string>

#include "model/pictures/bitmap_record.h"

// False, with `image` left without pixels, when the file cannot be read or
// the kind is none of the three.
bool LoadPictureResourceData(const std::u16string& path, std::int32_t kind, RawImage& image);
