// The program's PNG images (toolbar strips, panel pictures) opened as GDI+
// images for the code that draws them.
#pragma once

#include <memory>

#include "platform/base/scalar_types.h"
#include "platform/gdiplus/gdiplus_classes.h"

// The bitmap resource `id` decoded as it is stored, with no colour
// management; null when the program has no such resource or its bytes are
// not an image. The caller owns the image.
std::unique_ptr<Gdiplus::Image> LoadPngResource(UINT id);
