// The two bindings of the DXF module: the reader's entry points for the
// import and the writer's for the export.
#pragma once

#include <string>

#include "core/util/dll_importer.h"
#include "exchange/dxf/dxflib/dxf_abi.h"

namespace mv::dxf {

// The module's path in the program's folder.
std::u16string DxfLibraryPath();

class CImportDxfInterface : public CMVDLLImporter {
 public:
  bool BindEntryPoints() override;

  DXF_InitParserHandlersFn initParserHandlers = nullptr;
  DXF_ParseBufferFn parseBuffer = nullptr;
  DXF_GetDxfHeaderFn getDxfHeader = nullptr;
  GetACADPaletteFn getPalette = nullptr;
  DXF_GetDefaultParserHandlersFn getDefaultParserHandlers = nullptr;
  DXF_SetParseParamsFn setParseParams = nullptr;
  DxfGetContextFn getContext = nullptr;
  DXF_GetParseErrorFn getParseError = nullptr;
};

class CDxfInterface : public CMVDLLImporter {
 public:
  bool BindEntryPoints() override;

  DxfCreateDCFn createDC = nullptr;
  DxfIsValidFn isValid = nullptr;
  GetACADPaletteFn getPalette = nullptr;
  DxfAddStyleDescFn addStyleDesc = nullptr;
  DxfAddLayerDescFn addLayerDesc = nullptr;
  DxfWriteHeaderFn writeHeader = nullptr;
  DxfSectionFn writeClassesDump = nullptr, writeTablesDump = nullptr, writeBlocksDump = nullptr,
               writeObjectsDump = nullptr;
  DxfSetWHFn setWH = nullptr;
  DxfSectionFn beginEntitiesSection = nullptr, endEntitiesSection = nullptr;
  DxfDrawLineFn drawLine = nullptr;
  DxfDrawTextFn drawText = nullptr;
  DxfDrawHatchFn drawHatch = nullptr;
  DxfDrawPolylineFn drawPolyline = nullptr;
  DxfReleaseDCFn releaseDC = nullptr;
};

}  // namespace mv::dxf
