// Running an inter-application command file opened through the
// application: a new drawing receives what the command draws.
#include "app/mavelin_app.h"

#include <filesystem>

#include "app/command_file.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "docwindows/frames.h"
#include "fileformat/xml/new_xml_arch.h"
#include "platform/base/utf16.h"

namespace {

void ShowCommandReport(int heading, const std::string& text) {
  if (text.empty()) return;
  AppMessageBox(GetAppString(heading) + mv::Utf8ToUtf16(text), MB_OK);
}

}  // namespace

bool CMavelinApp::RunCommandFile(const std::u16string& path) {
  if (mv::IsCommandFileRunning()) return false;  // the file stays for later
  const std::string fsPath = mv::ToFileSystemPath(path);
  std::error_code ignored;
  CMavelDoc* doc = OnFileNew();
  if (!doc) {
    std::filesystem::remove(fsPath, ignored);
    return false;
  }
  // The drawing shows once the command has drawn it.
  CFrameWnd* frame = nullptr;
  if (CBaseView* view = doc->GetActiveView()) frame = view->GetParentFrame();
  if (frame) frame->ShowWindow(SW_HIDE);

  CNewXmlArch archive;
  bool read = false;
  CIACommandSerializer command(doc->GetModel(),
                               mv::Utf8ToUtf16(std::filesystem::path(fsPath).parent_path().string()));
  if (archive.Open(fsPath, true)) {
    CIATags tags;
    read = tags.RegisterTags() && command.ReadCommand(archive, tags);
  }
  ShowCommandReport(896, archive.GetMessages());
  ShowCommandReport(command.GetKind() == CIACommandSerializer::kTaskmap ? 593 : 896, command.GetCommandMessages());
  if (frame && command.ShowFrameAgain()) {
    frame->ShowWindow(SW_SHOW);
    if (CBaseView* view = doc->GetActiveView()) view->Invalidate();
  }
  std::filesystem::remove(fsPath, ignored);
  return read;
}
