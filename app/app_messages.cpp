// Registration of the program's window messages and clipboard formats.
#include "app/app_messages.h"

#include "library/content_download.h"
#include "platform/base/sync.h"
#include "platform/user/user.h"

namespace mv {

namespace {
AppMessages g_messages{};
AppClipboardFormats g_formats{};
bool g_registered = false;
}  // namespace

void RegisterAppNames() {
  g_messages = AppMessages{
      RegisterWindowMessageW(u"MV: Start Empty Application"),
      RegisterWindowMessageW(u"MV: Open File List From Cmd Line"),
      RegisterWindowMessageW(u"commdlg_FindReplace"),
      RegisterWindowMessageW(u"Command With Data"),
      RegisterWindowMessageW(u"MVSTOOLBAR_DRAWMENUITEM"),
      RegisterWindowMessageW(u"Float dialog end move active tab"),
      RegisterWindowMessageW(u"RefreshLibraryContent"),
      RegisterWindowMessageW(u"UWM_END_SEARCH_THREAD"),
      RegisterWindowMessageW(u"UWM_PROGRESS_GROW"),
      RegisterWindowMessageW(u"UWM_STEP_IT"),
      RegisterWindowMessageW(u"UWM_END_TEXTURE_THREAD"),
      RegisterWindowMessageW(u"MV: Shell Commands Arrived"),
  };
  g_formats = AppClipboardFormats{
      RegisterClipboardFormatW(u"Rich Text Format"),
      RegisterClipboardFormatW(kObjectFormatName),
      RegisterClipboardFormatW(kObjectIconFormatName),
      RegisterClipboardFormatW(kDragInfoFormatName),
      RegisterClipboardFormatW(u"CBF_MVS_PL4WBS_N_IX"),
  };
  g_registered = true;
}

const AppMessages& GetAppMessages() {
  if (!g_registered) RegisterAppNames();
  return g_messages;
}

const AppClipboardFormats& GetAppClipboardFormats() {
  if (!g_registered) RegisterAppNames();
  return g_formats;
}

Event& ContentDownloadGate() {
  static Event gate(Event::ResetMode::kAuto, true);
  return gate;
}

// The one the download worker waits on before it replaces a placeholder:
// a second event here would hold no worker back.
Event& FileOpeningGate() { return library::DownloadOpenGate(); }

bool DragInfoRefusesLibraryPaste(const BYTE* block, std::size_t size) {
  // A block too short to carry the flag is not a drag-information block.
  if (!block || size < kDragInfoSize) return true;
  return (block[36] & 0x1) != 0;
}

}  // namespace mv
