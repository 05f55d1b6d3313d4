#include "platform/shell/known_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/base/utf16.h"

namespace mv {
namespace {

constexpr std::size_t kPathCapacity = 260;  // MAX_PATH of the folder query's buffer
constexpr HRESULT kBufferTooSmall = static_cast<HRESULT>(0x8007007Au);
constexpr HRESULT kInvalidArg = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005u);

std::optional<std::string> AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  std::string path = value;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string UnderHome(const char* variable, const char* fallback) {
  if (auto path = AbsoluteVariable(variable)) return *path;
  return HomeFolder() + "/" + fallback;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// One line of user-dirs.dirs: XDG_NAME_DIR="$HOME/Folder" or an absolute path,
// with \" and \\ escapes.
std::optional<std::string> UserDirValue(const std::string& line, const std::string& key) {
  if (line.rfind(key + "=\"", 0) != 0) return std::nullopt;
  std::string value;
  std::size_t i = key.size() + 2;
  for (; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  if (i >= line.size()) return std::nullopt;
  if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) value = HomeFolder() + value.substr(5);
  if (value.empty() || value[0] != '/') return std::nullopt;
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  return value;
}

}  // namespace

std::string HomeFolder() {
  if (auto home = AbsoluteVariable("HOME")) return *home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
  return "/";
}

std::string XdgDataHome() { return UnderHome("XDG_DATA_HOME", ".local/share"); }
std::string XdgConfigHome() { return UnderHome("XDG_CONFIG_HOME", ".config"); }
std::string XdgCacheHome() { return UnderHome("XDG_CACHE_HOME", ".cache"); }
std::string XdgStateHome() { return UnderHome("XDG_STATE_HOME", ".local/state"); }

std::vector<std::string> XdgDataDirs() {
  std::vector<std::string> dirs;
  const char* value = std::getenv("XDG_DATA_DIRS");
  std::string_view rest = value ? value : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view one = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (!one.empty() && one[0] == '/') dirs.emplace_back(one);
  }
  if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
  return dirs;
}

std::optional<std::string> XdgRuntimeDir() {
  auto path = AbsoluteVariable("XDG_RUNTIME_DIR");
  if (!path || !IsFolder(*path)) return std::nullopt;
  return path;
}

std::optional<std::string> XdgUserDir(const std::string& name) {
  std::ifstream in(XdgConfigHome() + "/user-dirs.dirs");
  const std::string key = "XDG_" + name + "_DIR";
  std::string line;
  std::optional<std::string> found;
  while (std::getline(in, line))
    if (auto value = UserDirValue(line, key)) found = value;  // the last one wins, as in a shell
  return found;
}

std::string DocumentsFolder() {
  if (auto configured = XdgUserDir("DOCUMENTS")) return *configured;
  const std::string documents = HomeFolder() + "/Documents";
  return IsFolder(documents) ? documents : HomeFolder();
}

std::string TempFolder() {
  if (auto path = AbsoluteVariable("TMPDIR")) return *path;
  return "/tmp";
}

bool CreateFolders(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsFolder(path);
}

}  // namespace mv

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  if (!path) return mv::kInvalidArg;
  path[0] = 0;
  std::string found;
  switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA: found = mv::XdgDataHome(); break;
    case CSIDL_INTERNET_CACHE: found = mv::XdgCacheHome(); break;
    case CSIDL_PERSONAL: found = mv::DocumentsFolder(); break;
    case CSIDL_DESKTOPDIRECTORY: found = mv::XdgUserDir("DESKTOP").value_or(mv::HomeFolder() + "/Desktop"); break;
    case CSIDL_MYPICTURES: found = mv::XdgUserDir("PICTURES").value_or(mv::HomeFolder() + "/Pictures"); break;
    default: return mv::kInvalidArg;
  }
  if ((folder & CSIDL_FLAG_CREATE) && !mv::CreateFolders(found)) return mv::kFail;
  const std::u16string text = mv::Utf8ToUtf16(found);
  if (text.size() >= mv::kPathCapacity) return mv::kBufferTooSmall;
  std::copy(text.begin(), text.end(), path);
  path[text.size()] = 0;
  return 0;
}
