// Any bytes given to the DXF import: refused or read, never a crash, and
// the import's limits hold. AC1003_LINE_Example.dxf and no_layouts.dxf among
// the seeds are public test files of ezdxf (MIT licence).
#include <dlfcn.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "exchange/dxf/dxf_import.h"
#include "exchange/dxf/dxflib/dxf_abi.h"
#include "model/document/mv_document.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(dxf_reader) {
  // The import loads its module from the program's folder and unloads it
  // after each file. Held open here, the module stays mapped between runs,
  // and with it the coverage counters the fuzzer clears before each run.
  static void* const module = [] {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? nullptr : dlopen((program.parent_path() / kDxfLibraryFileName).c_str(), RTLD_NOW);
  }();
  (void)module;
  CMVDocument document;
  (void)mv::ImportDxfMemory(std::string_view(reinterpret_cast<const char*>(data), size), document);
}
