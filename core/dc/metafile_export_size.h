// Metafile sizes (format codes with bit 0x800) are asked in the monitor's
// own pixels, picture sizes in the picture's.
#pragma once

#include <cstdint>

// Converts `width` and `height` between logical screen pixels (LOGPIXELSX/Y)
// and physical ones (HORZRES per HORZSIZE, VERTRES per VERTSIZE), rounding
// half away from zero, for the metafile formats; other formats stay
// unchanged.
void ConvertMetafileExportSize(std::int32_t& width, std::int32_t& height, std::int32_t formatCode,
                               bool toPhysical);
