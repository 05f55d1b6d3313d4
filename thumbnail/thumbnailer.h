// The extractor on a Linux desktop: file managers run a thumbnailer command
// named by a ".thumbnailer" entry, so the command below drives the COM
// class in process (Load, GetLocation, Extract) and writes the picture as a
// PNG file; --install and --uninstall put that entry in place or remove it.
//
//   mvprime8-thumbnailer -s SIZE INPUT OUTPUT.png
//   mvprime8-thumbnailer --install | --uninstall
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "platform/base/result.h"
#include "platform/gdi/gdi_types.h"

namespace mv {

// Largest thumbnail side a caller may ask for, in pixels.
inline constexpr int kMaxThumbnailSize = 4096;

// Runs the command (args without the program name); the exit status: 0 on
// success, 1 on failure with a line on `err`, 2 for a usage error.
int RunThumbnailer(std::span<const std::string> args, const std::string& programPath, std::ostream& err);

// The picture of `input` as the file manager's COM host would get it.
[[nodiscard]] Result<HBITMAP> ExtractThumbnail(const std::string& input);

// Writes `bitmap` as an RGB PNG, scaled down (never up) so its longer side
// is at most `maxSize`, through a temporary file renamed over `path`.
[[nodiscard]] Status WriteThumbnailPng(HBITMAP bitmap, int maxSize, const std::string& path);

// "$XDG_DATA_HOME/thumbnailers/mvprime8.thumbnailer" (~/.local/share when
// the variable is unset or not absolute).
std::string ThumbnailerEntryPath();
// The entry's text for the command at `programPath`.
std::string ThumbnailerEntryText(const std::string& programPath);
[[nodiscard]] Status InstallThumbnailerEntry(const std::string& programPath);
// Removing an entry that is not there succeeds.
[[nodiscard]] Status UninstallThumbnailerEntry();

}  // namespace mv
