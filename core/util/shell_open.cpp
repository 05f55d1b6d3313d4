#include "core/util/shell_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/utf16.h"
#include "platform/shell/launch.h"

namespace mv {
namespace {

std::mutex& LauncherMutex() {
  static std::mutex mutex;
  return mutex;
}
ShellLauncher& CurrentLauncher() {
  static ShellLauncher launcher = LaunchXdgOpen;
  return launcher;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// "scheme" of "scheme:rest", lower-cased; nothing for a plain path. One
// letter before the colon is a drive letter, not a scheme.
std::optional<std::string> UrlScheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2) return std::nullopt;
  const std::string_view scheme = text.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return std::nullopt;
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
  return Lower(scheme);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The local path of a file: address; nothing for another host or bad escapes.
std::optional<std::string> FileUrlPath(std::string_view url) {
  std::string_view rest = url.substr(5);  // after "file:"
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && Lower(host) != "localhost") return std::nullopt;
    rest.remove_prefix(slash);
  }
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    if (i + 2 >= rest.size() || HexDigit(rest[i + 1]) < 0 || HexDigit(rest[i + 2]) < 0) return std::nullopt;
    path += static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
    i += 2;
  }
  return path;
}

// File types that a desktop runs rather than shows, whatever their permissions.
bool IsProgramFileType(const std::filesystem::path& path) {
  static constexpr std::array<std::string_view, 18> kProgramTypes = {
      ".desktop", ".exe", ".com", ".bat", ".cmd", ".msi", ".scr", ".pif", ".jar",
      ".appimage", ".run", ".sh", ".ps1", ".vbs", ".wsf", ".lnk", ".flatpakref", ".bin"};
  const std::string extension = Lower(path.extension().string());
  return std::find(kProgramTypes.begin(), kProgramTypes.end(), extension) != kProgramTypes.end();
}

// ELF binaries and "#!" scripts run even without a telling name.
bool HasProgramHeader(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return true;  // what cannot be checked is not opened
  unsigned char header[4] = {};
  const ssize_t n = ::read(fd, header, sizeof header);
  ::close(fd);
  if (n < 0) return true;
  if (n >= 2 && header[0] == '#' && header[1] == '!') return true;
  return n == 4 && header[0] == 0x7F && header[1] == 'E' && header[2] == 'L' && header[3] == 'F';
}

std::optional<std::string> FileTarget(const std::string& given) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(given, error);
  if (error) return std::nullopt;
  struct stat info {};
  if (::stat(resolved.c_str(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return resolved.string();
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return std::nullopt;
  if (IsProgramFileType(given) || IsProgramFileType(resolved)) return std::nullopt;
  if (HasProgramHeader(resolved.string())) return std::nullopt;
  return resolved.string();
}

}  // namespace

std::optional<std::string> ShellOpenTarget(std::u16string_view path) {
  if (path.empty()) return std::nullopt;
  const std::string text = Utf16ToUtf8(path);
  if (text.find('\0') != std::string::npos) return std::nullopt;
  if (const std::optional<std::string> scheme = UrlScheme(text)) {
    if (*scheme == "http" || *scheme == "https" || *scheme == "ftp" || *scheme == "mailto") return text;
    if (*scheme != "file") return std::nullopt;
    const std::optional<std::string> local = FileUrlPath(text);
    if (!local || local->empty() || local->find('\0') != std::string::npos) return std::nullopt;
    return FileTarget(*local);
  }
  return FileTarget(text);
}

bool LaunchXdgOpen(const std::string& target) { return OpenWithDesktop(target); }

ScopedShellLauncher::ScopedShellLauncher(ShellLauncher launcher) {
  const std::lock_guard lock(LauncherMutex());
  m_previous = std::exchange(CurrentLauncher(), std::move(launcher));
}

ScopedShellLauncher::~ScopedShellLauncher() {
  const std::lock_guard lock(LauncherMutex());
  CurrentLauncher() = std::move(m_previous);
}

}  // namespace mv

bool ShellOpenFile(std::u16string_view path) {
  const std::optional<std::string> target = mv::ShellOpenTarget(path);
  if (!target) return false;
  mv::ShellLauncher launcher;
  {
    const std::lock_guard lock(mv::LauncherMutex());
    launcher = mv::CurrentLauncher();
  }
  return launcher && launcher(*target);
}
