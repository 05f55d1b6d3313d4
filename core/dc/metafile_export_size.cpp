#include "core/dc/metafile_export_size.h"

#include "core/geometry.h"
#include "platform/gdi/gdi.h"

void ConvertMetafileExportSize(std::int32_t& width, std::int32_t& height, std::int32_t formatCode,
                               bool toPhysical) {
  if ((formatCode & 0x800) == 0) return;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  const int logicalX = GetDeviceCaps(dc, LOGPIXELSX), logicalY = GetDeviceCaps(dc, LOGPIXELSY);
  const int pixelsX = GetDeviceCaps(dc, HORZRES), pixelsY = GetDeviceCaps(dc, VERTRES);
  const int mmX = GetDeviceCaps(dc, HORZSIZE), mmY = GetDeviceCaps(dc, VERTSIZE);
  DeleteDC(dc);
  if (logicalX <= 0 || logicalY <= 0 || pixelsX <= 0 || pixelsY <= 0 || mmX <= 0 || mmY <= 0) return;
  // Pixels per 0.1 mm, logical and physical.
  const double logicalPerUnitX = logicalX / 254.0, logicalPerUnitY = logicalY / 254.0;
  const double physicalPerUnitX = pixelsX / (mmX * 10.0), physicalPerUnitY = pixelsY / (mmY * 10.0);
  const double ratioX = toPhysical ? physicalPerUnitX / logicalPerUnitX : logicalPerUnitX / physicalPerUnitX;
  const double ratioY = toPhysical ? physicalPerUnitY / logicalPerUnitY : logicalPerUnitY / physicalPerUnitY;
  width = RoundHalfAway(width * ratioX);
  height = RoundHalfAway(height * ratioY);
}
