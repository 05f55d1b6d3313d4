// Any bytes given to the DXF import: refused or read, never a crash, and
// the import's limits hold. AC1003_LINE_Example.dxf and no_layouts.dxf among
// the seeds are public test files of ezdxf (MIT licence).
#include <string_view>

#include "exchange/dxf/dxf_import.h"
#include "model/document/mv_document.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(dxf_reader) {
  CMVDocument document;
  (void)mv::ImportDxfMemory(std::string_view(reinterpret_cast<const char*>(data), size), document);
}
