// Texture entries read their images through the raster picture data (the
// raster-image library for encoded bytes, the platform decoder first for
// files); installed with the picture classes.
#pragma once

namespace mv {
void InstallTextureImageReader();
}
