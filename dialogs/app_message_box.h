// The program's ways of talking to the user that every dialog shares: the
// application message box (captioned with the application title), boxes by
// application text number, the system-error box, context menus from the
// resources, and opening the manuals.
//
// What these need from the application shell (its text table, its help
// folders, the active document) comes through DialogServices, which the
// application installs at start-up; without it the texts fall back to the
// string resources and the manuals to the program folder's defaults.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/afx/afx_string.h"
#include "platform/user/user_types.h"

class CMVDocument;
class CWnd;

namespace mv {

class DialogServices {
 public:
  virtual ~DialogServices() = default;
  // Application text by number; empty when the number has none.
  virtual std::u16string AppString(int number) const = 0;
  // Folder of the manuals (the help-path preference, absolute).
  virtual std::u16string HelpFolder() const = 0;
  // The program folder's Help folder; empty when the program folder is unknown.
  virtual std::u16string SuiteHelpFolder() const = 0;
  // The document model of the active drawing window, or null.
  virtual CMVDocument* ActiveDocument() const = 0;
};

// Installs the services (not owned; null removes them).
void SetDialogServices(DialogServices* services);
DialogServices* GetDialogServices();

// Shows a manual: `topicUrl` is empty for the manual's start page, else the
// manual path followed by the topic part ("/help/Mavelin Help.chm::/Dlg.htm").
using HelpViewer = std::function<void(const std::u16string& manualPath, const std::u16string& topicUrl)>;
// Replaces the viewer (null restores the default, which hands the manual
// file to the desktop's opener: no compiled-manual viewer addresses topics
// here).
void SetHelpViewer(HelpViewer viewer);
bool HasHelpViewer();

// The application text of that number, else the string resource, else empty.
std::u16string LoadAppText(int number);

}  // namespace mv

// Opens a compiled manual: "Mavelin Help" unless `manualName` is given;
// the suite manual comes from the program's own Help folder, every other
// one from the help folder. An empty topic opens the manual at its start;
// otherwise `topicPrefix` (default "::/") and the topic follow the path.
void OpenHelpManual(std::u16string_view topic, const char16_t* manualName = nullptr,
                    const char16_t* topicPrefix = nullptr);

// The system message box owned by the main window (none when there is no
// main window), captioned with `caption`, else the application title
// (string 57344), else string 37402, else "Mavelin". `unused` is accepted
// for the callers' sake. Returns the button pressed.
int AppMessageBox(std::u16string_view text, UINT type, UINT unused = 0, const char16_t* caption = nullptr);
// AppMessageBox with application text `number` (or the string resource).
int AppMessageBoxById(int number, UINT type, UINT unused = 0);
// With `showSystemText`, first the system's text of the thread's last
// error in an error box; then, unless `number` is 0, text `number` in an
// information box.
void ShowSystemErrorMessage(int number, bool showSystemText);
// Shows the first popup of menu resource `menuId` at the screen point; the
// chosen command goes to the first ancestor of `asking` (itself included)
// that is not a child window.
void TrackContextMenuFromResource(UINT menuId, int x, int y, CWnd* asking);
