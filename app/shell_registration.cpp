// The program's file kinds registered with the desktop: the desktop entry
// that opens them with this program and the MIME package that names them,
// under the user's XDG data folder. Written at the first start and again
// whenever the program has moved; otherwise nothing is touched, so the
// desktop's caches are rebuilt only when something changed.
#include "app/mavelin_app.h"

#include <fstream>
#include <sstream>

#include "core/util/string_path.h"
#include "platform/base/utf16.h"
#include "platform/shell/file_types.h"
#include "platform/shell/known_folders.h"

namespace {

bool FileHolds(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str() == text;
}

}  // namespace

bool CMavelinApp::UnregisterShellTypes() {
  mv::FileTypeRegistration registration;
  registration.programPath = mv::ToFileSystemPath(GetModulePath());
  registration.dataHome = mv::XdgDataHome();
  return !registration.dataHome.empty() && mv::UnregisterFileTypes(registration).ok();
}

bool CMavelinApp::RegisterShellTypes() {
  const std::string program = mv::ToFileSystemPath(GetModulePath());
  const std::string home = mv::XdgDataHome();
  if (program.empty() || home.empty()) return false;
  if (FileHolds(home + "/applications/mvprime8.desktop", mv::DesktopEntryText(program)) &&
      FileHolds(home + "/mime/packages/mvprime8.xml", mv::MimePackageText()))
    return true;
  mv::FileTypeRegistration registration;
  registration.programPath = program;
  registration.dataHome = home;
  // Registration failing leaves the program working; files simply do not
  // open from the file manager.
  return mv::RegisterFileTypes(registration).ok();
}
