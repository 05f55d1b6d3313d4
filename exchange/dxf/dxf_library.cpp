#include "exchange/dxf/dxf_library.h"

#include "core/util/string_path.h"

namespace mv::dxf {

std::u16string DxfLibraryPath() {
  std::u16string folder = GetModuleFolder();
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  for (const char* c = kDxfLibraryFileName; *c; ++c) folder += static_cast<char16_t>(*c);
  return folder;
}

bool CImportDxfInterface::BindEntryPoints() {
  // The first name is looked up twice, as the reader's binding always did.
  return BindFunction(initParserHandlers, u"DXF_InitParserHandlers") &&
         BindFunction(initParserHandlers, u"DXF_InitParserHandlers") &&
         BindFunction(parseBuffer, u"DXF_ParseBuffer") && BindFunction(getDxfHeader, u"DXF_GetDxfHeader") &&
         BindFunction(getPalette, u"GetACADPalette") &&
         BindFunction(getDefaultParserHandlers, u"DXF_GetDefaultParserHandlers") &&
         BindFunction(setParseParams, u"DXF_SetParseParams") && BindFunction(getContext, u"DxfGetContext") &&
         BindFunction(getParseError, u"DXF_GetParseError");
}

bool CDxfInterface::BindEntryPoints() {
  return BindFunction(createDC, u"DxfCreateDC") && BindFunction(isValid, u"DxfIsValid") &&
         BindFunction(getPalette, u"GetACADPalette") && BindFunction(addStyleDesc, u"DxfAddStyleDesc") &&
         BindFunction(addLayerDesc, u"DxfAddLayerDesc") &&
         BindFunction(writeHeader, u"DxfWriteHeader") && BindFunction(writeClassesDump, u"DxfWriteClassesDump") &&
         BindFunction(writeTablesDump, u"DxfWriteTablesDump") &&
         BindFunction(writeBlocksDump, u"DxfWriteBlocksDump") &&
         BindFunction(writeObjectsDump, u"DxfWriteObjectsDump") && BindFunction(setWH, u"DxfSetWH") &&
         BindFunction(beginEntitiesSection, u"DxfBeginEntitiesSection") &&
         BindFunction(endEntitiesSection, u"DxfEndEntitiesSection") && BindFunction(drawLine, u"DxfDrawLine") &&
         BindFunction(drawText, u"DxfDrawText") && BindFunction(drawHatch, u"DxfDrawHatch") &&
         BindFunction(drawPolyline, u"DxfDrawPolyline") && BindFunction(releaseDC, u"DxfReleaseDC");
}

}  // namespace mv::dxf
