// The interface between the program and its DXF module (libdxflink.so), a
// library loaded by name that reads and writes ASCII DXF. Both sides include
// this header; everything across it is plain C data.
#pragma once

#include <cstdint>

extern "C" {

// Kinds of a group value, from the DXF type ranges of its group code.
enum DxfValueKind : std::int32_t { kDxfInt = 0, kDxfDouble = 1, kDxfText = 2 };

struct DxfGroupValue {
  std::int32_t code;
  std::int32_t kind;  // DxfValueKind
  std::int32_t i;     // kDxfInt
  double d;           // kDxfDouble
  const char* text;   // kDxfText; never null for a text value
};

// One parsed record (a table entry, a block boundary, an entity, an object):
// its type name and its group values in file order. Valid during the call.
struct GroupCodeRecord {
  const char* typeName;
  const DxfGroupValue* values;
  std::uint32_t count;
};

using DxfHandler = void (*)(const GroupCodeRecord* record);
inline constexpr int kDxfHandlerCount = 72;

// What the header section said: the first unit value ($LUNITS) when given.
struct DxfHeaderRecord {
  const std::int32_t* unitsBegin;
  const std::int32_t* unitsEnd;
};

// Returned by DXF_ParseBuffer when the input cannot be read any further;
// DXF_GetParseError then says why.
inline constexpr std::int32_t kDxfParseFailed = -1;

// --- Reading --------------------------------------------------------------
using DXF_InitParserHandlersFn = void (*)(const DxfHandler* table);
// `bytes` holds `count` bytes followed by a zero byte; complete lines are
// parsed and the incomplete last line is moved to the start of the buffer.
// Answers its length, or kDxfParseFailed.
using DXF_ParseBufferFn = std::int32_t (*)(char* bytes, std::int32_t count, std::int32_t flags);
using DXF_GetDxfHeaderFn = const DxfHeaderRecord* (*)();
using GetACADPaletteFn = const std::uint8_t* (*)();  // 256 entries of red, green, blue
using DXF_GetDefaultParserHandlersFn = const DxfHandler* (*)();
using DXF_SetParseParamsFn = void (*)(std::int32_t maxRecordValues);
using DxfGetContextFn = void* (*)();
using DXF_GetParseErrorFn = const char* (*)();

// --- Writing --------------------------------------------------------------
// Every entity record ends with the name of its layer, one announced by
// DxfAddLayerDesc (null or unknown names go to layer "0"), and the exact
// colour beside its nearest ACI: 0xRRGGBB, or -1 for none.
struct DxfLineRecord {
  double x1, y1, x2, y2;
  std::int32_t colour;  // ACI
  std::int32_t linePattern;
  std::int16_t lineWeight;
  const char* layer;
  std::int32_t rgb = -1;
};
struct DxfHatchRecord {
  const char* patternName;
  float angle;  // degrees
  std::int32_t colour;
  const double* points;  // x, y pairs
  std::int32_t count;
  double scale;  // pattern scale; 0 for a text background
  const char* layer;
  std::int32_t rgb = -1;
};
struct DxfTextRecord {
  const char* styleName;
  const char* text;  // ANSI code page
  double x, y;
  double angle;  // degrees
  std::int32_t styleBits;
  std::uint8_t charSet;
  std::int32_t colour;
  std::int32_t height;
  std::int32_t count;
  const char* layer;
  std::int32_t rgb = -1;
};
struct DxfPolylineRecord {
  std::int32_t colour;  // ACI; 256 for the layer's
  const char* layer;
  std::int32_t rgb = -1;
};
// Layer flags of DxfAddLayerDesc.
inline constexpr std::int32_t kDxfLayerHidden = 1;
inline constexpr std::int32_t kDxfLayerLocked = 2;
inline constexpr std::int32_t kDxfLayerNoPlot = 4;
struct DxfExportHeader {
  double left, top, right, bottom;  // the page's content rectangle
  double scale;
  double paperWidth, paperHeight;   // 0.1 mm
};

using DxfCreateDCFn = void* (*)(const char* path, std::int32_t flags);
using DxfIsValidFn = std::int32_t (*)(void* context);
using DxfAddStyleDescFn = void (*)(void* context, std::int32_t index, const char* name, const char* face);
// Announces a layer of the LAYER table (before DxfWriteTablesDump): its
// name, colour (ACI) and kDxfLayer* flags.
using DxfAddLayerDescFn = void (*)(void* context, const char* name, std::int32_t colour, std::int32_t flags);
using DxfWriteHeaderFn = void (*)(void* context, const DxfExportHeader* header);
using DxfSectionFn = void (*)(void* context);
using DxfSetWHFn = void (*)(void* context, double width, double height);
using DxfDrawLineFn = void (*)(void* context, const DxfLineRecord* record);
using DxfDrawTextFn = void (*)(void* context, const DxfTextRecord* record);
using DxfDrawHatchFn = void (*)(void* context, const DxfHatchRecord* record);
using DxfDrawPolylineFn = void (*)(void* context, const DxfPolylineRecord* record, const double* points,
                                   std::int32_t count);
// Finishes the file (it replaces the target only when complete) and frees
// the context; answers false when the file could not be written.
using DxfReleaseDCFn = std::int32_t (*)(void* context);

}  // extern "C"

// The module's file name, looked for in the program's folder.
inline constexpr char kDxfLibraryFileName[] = "libdxflink.so";
