// Opening a link target (a document, a folder or a web address) with the
// desktop's default application through xdg-open. Targets come from
// documents, so they are untrusted: the target travels as one argument with
// no shell in between, and nothing that would run code is opened.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// False for an empty target, a missing file, a refused target (below) or when
// the desktop opener cannot be started; true once it has been started.
bool ShellOpenFile(std::u16string_view path);

namespace mv {

// What ShellOpenFile would hand to the opener: an http, https, ftp or mailto
// address as it stands, or the absolute resolved path of an existing file or
// folder. Refused (nothing): other address schemes, executable files (any
// execute permission, a binary or script header, or a program or launcher
// file type such as .desktop, .exe or .jar), and files that cannot be read.
std::optional<std::string> ShellOpenTarget(std::u16string_view path);

// Starts the opener on one target; the default runs "xdg-open TARGET".
using ShellLauncher = std::function<bool(const std::string& target)>;

// Replaces the launcher for its lifetime (tests).
class ScopedShellLauncher {
 public:
  explicit ScopedShellLauncher(ShellLauncher launcher);
  ~ScopedShellLauncher();
  ScopedShellLauncher(const ScopedShellLauncher&) = delete;
  ScopedShellLauncher& operator=(const ScopedShellLauncher&) = delete;

 private:
  ShellLauncher m_previous;
};

// The default launcher: xdg-open from PATH without a shell, reaped in the
// background (OpenWithDesktop of platform/shell).
bool LaunchXdgOpen(const std::string& target);

}  // namespace mv
