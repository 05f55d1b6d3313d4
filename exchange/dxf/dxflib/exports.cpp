// The entry points of the DXF module, bound by name by the program.
#include <cmath>
#include <memory>

#include "exchange/dxf/dxflib/dxf_abi.h"
#include "exchange/dxf/dxflib/dxf_reader.h"
#include "exchange/dxf/dxflib/dxf_writer.h"

#define DXF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

dxflib::DxfReader g_reader;  // one import at a time
const DxfHandler g_noHandlers[kDxfHandlerCount] = {};

// The 256 indexed drawing colours: 1 to 9 named, 10 to 249 a wheel of 24
// hues in five brightness steps at full and half saturation, then greys.
struct Palette {
  std::uint8_t rgb[768];
  Palette() {
    auto set = [this](int i, int r, int g, int b) {
      rgb[3 * i] = static_cast<std::uint8_t>(r);
      rgb[3 * i + 1] = static_cast<std::uint8_t>(g);
      rgb[3 * i + 2] = static_cast<std::uint8_t>(b);
    };
    const int named[10][3] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0}, {0, 255, 0},  {0, 255, 255},
                              {0, 0, 255},   {255, 0, 255}, {255, 255, 255}, {65, 65, 65}, {128, 128, 128}};
    for (int i = 0; i < 10; ++i) set(i, named[i][0], named[i][1], named[i][2]);
    const double levels[5] = {255, 165, 127, 76, 38};
    for (int i = 10; i < 250; ++i) {
      const double hue = (i - 10) / 10 * 15.0;
      const int step = (i - 10) % 10;
      double c[3];
      for (int k = 0; k < 3; ++k) {
        // HSV at full saturation and value: channel k peaks at 0, 120, 240 degrees.
        double d = std::fmod(std::fabs(hue - 120.0 * k), 360.0);
        if (d > 180) d = 360 - d;
        c[k] = d <= 60 ? 1.0 : (d >= 120 ? 0.0 : (120 - d) / 60);
        if (step % 2 == 1) c[k] = c[k] + (1 - c[k]) * 0.5;
        c[k] *= levels[step / 2];
      }
      set(i, static_cast<int>(std::lround(c[0])), static_cast<int>(std::lround(c[1])),
          static_cast<int>(std::lround(c[2])));
    }
    const int greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i) set(250 + i, greys[i], greys[i], greys[i]);
  }
};
const Palette g_palette;

dxflib::DxfWriter* Writer(void* context) { return static_cast<dxflib::DxfWriter*>(context); }

}  // namespace

DXF_EXPORT void DXF_InitParserHandlers(const DxfHandler* table) { g_reader.Reset(table); }
DXF_EXPORT std::int32_t DXF_ParseBuffer(char* bytes, std::int32_t count, std::int32_t flags) {
  return g_reader.Parse(bytes, count, flags);
}
DXF_EXPORT const DxfHeaderRecord* DXF_GetDxfHeader() { return g_reader.Header(); }
DXF_EXPORT const std::uint8_t* GetACADPalette() { return g_palette.rgb; }
DXF_EXPORT const DxfHandler* DXF_GetDefaultParserHandlers() { return g_noHandlers; }
DXF_EXPORT void DXF_SetParseParams(std::int32_t maxRecordValues) { g_reader.SetMaxRecordValues(maxRecordValues); }
DXF_EXPORT void* DxfGetContext() { return &g_reader; }
DXF_EXPORT const char* DXF_GetParseError() { return g_reader.Error().c_str(); }

DXF_EXPORT void* DxfCreateDC(const char* path, std::int32_t) {
  if (path == nullptr || *path == 0) return nullptr;
  return new dxflib::DxfWriter(path);
}
DXF_EXPORT std::int32_t DxfIsValid(void* context) { return context && Writer(context)->IsValid() ? 1 : 0; }
DXF_EXPORT void DxfAddStyleDesc(void* context, std::int32_t index, const char* name, const char* face) {
  if (context) Writer(context)->AddStyle(index, name, face);
}
DXF_EXPORT void DxfAddLayerDesc(void* context, const char* name, std::int32_t colour, std::int32_t flags) {
  if (context) Writer(context)->AddLayer(name, colour, flags);
}
DXF_EXPORT void DxfWriteHeader(void* context, const DxfExportHeader* header) {
  if (context && header) Writer(context)->Header(*header);
}
DXF_EXPORT void DxfWriteClassesDump(void*) {}
DXF_EXPORT void DxfWriteTablesDump(void* context) {
  if (context) Writer(context)->Tables();
}
DXF_EXPORT void DxfWriteBlocksDump(void* context) {
  if (context) Writer(context)->Blocks();
}
DXF_EXPORT void DxfWriteObjectsDump(void* context) {
  if (context) Writer(context)->Objects();
}
DXF_EXPORT void DxfSetWH(void* context, double width, double height) {
  if (context) Writer(context)->SetSize(width, height);
}
DXF_EXPORT void DxfBeginEntitiesSection(void* context) {
  if (context) Writer(context)->BeginEntities();
}
DXF_EXPORT void DxfEndEntitiesSection(void* context) {
  if (context) Writer(context)->EndEntities();
}
DXF_EXPORT void DxfDrawLine(void* context, const DxfLineRecord* record) {
  if (context && record) Writer(context)->Line(*record);
}
DXF_EXPORT void DxfDrawText(void* context, const DxfTextRecord* record) {
  if (context && record) Writer(context)->Text(*record);
}
DXF_EXPORT void DxfDrawHatch(void* context, const DxfHatchRecord* record) {
  if (context && record) Writer(context)->Hatch(*record);
}
DXF_EXPORT void DxfDrawPolyline(void* context, const DxfPolylineRecord* record, const double* points,
                                std::int32_t count) {
  if (context && record) Writer(context)->Polyline(*record, points, count);
}
DXF_EXPORT std::int32_t DxfReleaseDC(void* context) {
  std::unique_ptr<dxflib::DxfWriter> writer(Writer(context));
  return writer && writer->Finish() ? 1 : 0;
}
