// The small icon of a user tool's program on this desktop: the icon its
// desktop entry names, found in the icon theme's folders (or given as a
// file), or the icon named after the program itself. Desktop entries are
// read once per set of data folders.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/user/user_types.h"

namespace mv {

// What the program's icon lookup reads of a desktop entry's main group.
struct DesktopEntryIcon {
  std::string exec;     // the first word of Exec (quotes removed)
  std::string tryExec;  // TryExec
  std::string icon;     // Icon: a theme name or an absolute file
};
// Parses a desktop entry's text; fields it lacks stay empty.
DesktopEntryIcon ParseDesktopEntry(std::string_view text);

// The program found on $PATH ("" when it is not there); a name with a
// slash is returned as it is.
std::string FindProgramOnSearchPath(const std::string& name);

// The icon of the program (a path or a bare name) as a new icon of
// size x size pixels; null when the desktop knows none.
HICON LoadProgramIcon(const std::string& program, int size);

// An icon of size x size pixels from an image file's bytes (PNG and the
// other kinds the image codecs read), its transparency kept as the mask.
HICON IconFromPng(std::span<const std::uint8_t> bytes, int size);

// A plain picture of a program window, for tools whose program has no icon.
HICON MakeGenericProgramIcon(int size);

}  // namespace mv
