#include "core/util/raster_library.h"

#include <memory>
#include <optional>

#include "core/util/string_path.h"
#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"

namespace {

struct RasterLibraryState {
  std::u16string folder;  // empty: the program's folder
  std::optional<std::unique_ptr<mv::SharedLibrary>> module;  // empty until the first attempt
};

RasterLibraryState& State() {
  static RasterLibraryState state;
  return state;
}

}  // namespace

namespace mv {

const SharedLibrary* GetRasterLibrary() {
  RasterLibraryState& state = State();
  if (!state.module) {
    std::u16string folder = state.folder.empty() ? GetModuleFolder() : state.folder;
    if (!folder.empty() && folder.back() != u'/') folder += u'/';
    // Only the program's own folder: a module of that name elsewhere on the
    // loader's path is never picked up by accident. The image library under
    // it keeps start-up data that unloading would lose: it stays mapped.
    Result<std::unique_ptr<SharedLibrary>> loaded =
        SharedLibrary::Load(Utf16ToUtf8(folder) + kRasterLibraryFileName, true);
    state.module = loaded.ok() ? std::move(loaded).value() : nullptr;
  }
  return state.module->get();
}

void SetRasterLibraryFolder(const std::u16string& folder) {
  RasterLibraryState& state = State();
  state.module.reset();
  state.folder = folder;
}

}  // namespace mv
