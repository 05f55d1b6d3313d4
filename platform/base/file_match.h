// File names as the program's desktop heritage treats them: compared without
// regard to case, matched against `*` and `?` patterns, and looked up in a
// folder whatever the case of the name on disk. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace mv {

// Case-insensitive wildcard match of a whole file name (no folder part).
// `*` matches any run of characters, `?` exactly one. The old short-name
// rules hold: a pattern ending in ".*" also matches names without that dot
// ("*.*" matches every name, "readme.*" matches "readme"), and a pattern
// ending in a single "." matches only names without a dot ("*." matches
// "Makefile", not "a.txt").
bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern);
bool MatchesWildcard(std::string_view name, std::string_view pattern);
bool HasWildcards(std::u16string_view pattern);

struct FileEntry {
  std::u16string name;  // without the folder
  bool isDirectory = false;
  bool isReadOnly = false;
  std::uint64_t size = 0;           // bytes; 0 for folders
  std::int64_t modifiedUnixMs = 0;  // last write, UTC
};

// The entries of `folder` whose names match `pattern`, "." and ".." included
// when they match (as in a "*.*" listing), sorted case-insensitively so that
// every run lists a folder in the same order. An unreadable folder is an error.
Result<std::vector<FileEntry>> ListFolder(const std::string& folder, std::u16string_view pattern);

// The path of the entry of `folder` whose name equals `name` ignoring case:
// the exact name when it exists, else the first case-insensitive match in
// sorted order; nullopt when there is none.
std::optional<std::string> FindFileNoCase(const std::string& folder, std::string_view name);

// Resolves every component of `path` case-insensitively below the first one
// that exists as given; nullopt when some component has no match.
std::optional<std::string> ResolvePathNoCase(const std::string& path);

}  // namespace mv
