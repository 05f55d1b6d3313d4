// Any bytes given to the DXF import: refused or read, never a crash, and
// the import's limits hold. AC1003_LINE_Example.dxf and no_layouts.dxf among
// the seeds are public test files of ezdxf (MIT licence).
#include <string_view>

#include "exchange/dxf/dxf_import.h"
#include "exchange/dxf/dxf_library.h"
#include "model/document/mv_document.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(dxf_reader) {
  // Each import loads and unloads the reader module; the fuzzer keeps
  // counters inside it, so one load pins it for the whole run.
  static const bool pinned = [] {
    static mv::dxf::CImportDxfInterface library;
    library.SetQuiet(true);
    return library.Load(mv::dxf::DxfLibraryPath());
  }();
  (void)pinned;
  CMVDocument document;
  (void)mv::ImportDxfMemory(std::string_view(reinterpret_cast<const char*>(data), size), document);
}
