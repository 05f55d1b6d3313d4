// Start-up registration of the picture classes with the object factory, so
// that document readers create raster, VF, metafile and PICT pictures and
// embedded objects by their stored type codes (64, 66, 67, 68, 62).
#pragma once

namespace mv {
void RegisterPictureClasses();
}
