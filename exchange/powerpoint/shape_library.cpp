#include "exchange/powerpoint/shape_library.h"

#include <utility>

#include "core/util/string_path.h"

namespace mv {
namespace {

// Used from the interface thread only, as the import is.
struct LibraryHolder {
  ShapeLibraryOpener opener;
  std::u16string path;
  CMVLibrary* library = nullptr;  // owned by whoever the opener keeps it in
};

LibraryHolder& Holder() {
  static LibraryHolder holder;
  return holder;
}

}  // namespace

void SetPresentationLibraryOpener(ShapeLibraryOpener opener) {
  Holder().opener = std::move(opener);
  Holder().library = nullptr;
}

void SetPresentationLibraryPath(std::u16string path) {
  Holder().path = std::move(path);
  Holder().library = nullptr;
}

std::u16string PresentationLibraryPath() {
  if (!Holder().path.empty()) return Holder().path;
  return GetModuleFolder() + u"Data/PptObjsII.mvl";
}

CMVLibrary* PresentationShapeLibrary() {
  LibraryHolder& holder = Holder();
  if (holder.library == nullptr && holder.opener) holder.library = holder.opener(PresentationLibraryPath());
  return holder.library;
}

}  // namespace mv
