// The application's side of the content download of placeholder libraries:
// where library files go and come from, and the main window's messages that
// replace a placeholder library with the downloaded one.
#include <memory>
#include <string>

#include "app/app_libraries.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "library/content_download.h"
#include "library/library_bar.h"
#include "model/document/mv_library.h"

namespace {

// The content server is the user's setting: no built-in address or login.
// A login comes from the user's netrc file, never from the settings, which
// are stored in the clear.
constexpr const char16_t* kServerSection = u"Content Server";

}  // namespace

void CMavelinApp::InstallContentDownload() {
  mv::library::DownloadServices services;
  services.librariesFolder = [this] { return GetLibrariesFolder(); };
  services.server.host = GetProfileString(kServerSection, u"Host", u"").Str();
  mv::library::SetDownloadServices(std::move(services));
  if (CMainFrame* frame = GetMainFrame()) mv::library::SetDownloadMainWindow(frame->GetSafeHwnd());
}

bool CMavelinApp::HandleDownloadMessage(UINT message, WPARAM wParam) {
  if (message == mv::library::kMsgDownloadProgress) {
    // The library may have closed since: it is only compared, never used.
    if (CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(reinterpret_cast<CMVLibrary*>(wParam)))
      bar->SendMessage(mv::library::kMsgDownloadProgress, 0, 0);
    return true;
  }
  return false;
}
