// The user's standard folders on a freedesktop system (the XDG base
// directories and user directories), and the desktop's folder query the
// program's code asks them through.
//
// Paths are UTF-8 with '/' separators and no trailing separator. A variable
// that is unset, empty or relative is ignored, as the XDG rules say.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/scalar_types.h"

namespace mv {

std::string HomeFolder();            // $HOME, else the password database
std::string XdgDataHome();           // $XDG_DATA_HOME or ~/.local/share
std::string XdgConfigHome();         // $XDG_CONFIG_HOME or ~/.config
std::string XdgCacheHome();          // $XDG_CACHE_HOME or ~/.cache
std::string XdgStateHome();          // $XDG_STATE_HOME or ~/.local/state
std::vector<std::string> XdgDataDirs();  // $XDG_DATA_DIRS or /usr/local/share, /usr/share
// $XDG_RUNTIME_DIR when it is set, absolute and a folder; nothing otherwise.
std::optional<std::string> XdgRuntimeDir();
// A user directory from $XDG_CONFIG_HOME/user-dirs.dirs ("DOCUMENTS",
// "DESKTOP", "PICTURES"...); nothing when it is not configured there.
std::optional<std::string> XdgUserDir(const std::string& name);
// The documents folder: the configured one, else ~/Documents when it
// exists, else the home folder.
std::string DocumentsFolder();
// $TMPDIR when absolute, else /tmp.
std::string TempFolder();

// Creates a folder and its missing parents with mode 0700 for new ones.
bool CreateFolders(const std::string& path);

}  // namespace mv

// Folder ids of the desktop's folder query that the program asks for.
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010, CSIDL_PERSONAL = 0x0005, CSIDL_MYPICTURES = 0x0027,
                     CSIDL_APPDATA = 0x001A, CSIDL_LOCAL_APPDATA = 0x001C, CSIDL_INTERNET_CACHE = 0x0020,
                     CSIDL_FLAG_CREATE = 0x8000;
inline constexpr DWORD SHGFP_TYPE_CURRENT = 0, SHGFP_TYPE_DEFAULT = 1;

struct HWND__;
typedef HWND__* HWND;
typedef void* HANDLE;

// Writes the folder (with a terminating zero) into `path`, which holds
// 260 units (MAX_PATH). The roaming and local application-data folders are
// the XDG data home; the internet cache is the XDG cache home; the documents,
// desktop and pictures folders are the XDG user directories. With
// CSIDL_FLAG_CREATE the folder is created when missing. 0 (S_OK) on success;
// E_INVALIDARG for an unknown id; 0x8007007A (buffer too small) for a path
// longer than the buffer; E_FAIL when the folder cannot be created.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
