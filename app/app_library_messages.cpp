// The library windows' requests to the main window: close a library, open
// one by its path.
#include "app/mavelin_app.h"
#include "app/app_libraries.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "fileformat/binary/library_file.h"
#include "library/library_bar.h"
#include "model/document/mv_library.h"

namespace {
constexpr int kTextCannotSave = 394;  // "%s" is the path
}  // namespace

bool CMavelinApp::CloseLibrary(CMVLibrary* library) {
  if (library == nullptr) return false;
  if (library->IsModified() && !library->GetPathName().empty()) {
    const std::u16string path = library->GetPathName();
    if (!mv::SaveLibraryFile(*library, mv::ToFileSystemPath(path)).ok()) {
      CString text;
      text.Format(GetAppString(kTextCannotSave), path.c_str());
      AppMessageBox(text.GetString(), MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  // The bar shows its next library; an emptied bar goes at the next idle pass.
  if (CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(library)) {
    (void)bar->RemoveLibrary(library);
    bar->Invalidate();
  }
  return Libraries().Close(library);
}

bool CMavelinApp::OpenLibrary(const std::u16string& path) {
  CMVLibrary* library = Libraries().OpenLibrary(path);
  return library != nullptr && ShowLibrary(library, false, nullptr);
}
