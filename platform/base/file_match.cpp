#include "platform/base/file_match.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/utf16.h"

namespace mv {
namespace {

// Plain `*`/`?` match with backtracking over the last star: linear in
// practice, never exponential.
bool MatchPlain(std::u16string_view name, std::u16string_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starP = std::u16string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == u'?' || ToUpper(pattern[p]) == ToUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path = folder;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

}  // namespace

bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern) {
  if (pattern.size() >= 2 && pattern.ends_with(u".*")) {
    if (MatchPlain(name, pattern)) return true;
    const std::u16string_view stem = pattern.substr(0, pattern.size() - 2);
    return name.find(u'.') == std::u16string_view::npos && MatchPlain(name, stem);
  }
  if (pattern.size() >= 2 && pattern.ends_with(u".") && !pattern.ends_with(u"..")) {
    return name.find(u'.') == std::u16string_view::npos &&
           MatchPlain(name, pattern.substr(0, pattern.size() - 1));
  }
  return MatchPlain(name, pattern);
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  return MatchesWildcard(Utf8ToUtf16(name), Utf8ToUtf16(pattern));
}

bool HasWildcards(std::u16string_view pattern) {
  return pattern.find_first_of(u"*?") != std::u16string_view::npos;
}

Result<std::vector<FileEntry>> ListFolder(const std::string& folder, std::u16string_view pattern) {
  const std::string path = folder.empty() ? "." : folder;
  DIR* dir = opendir(path.c_str());
  if (!dir) return Error{"cannot list folder \"" + path + "\": " + std::strerror(errno)};
  std::vector<FileEntry> entries;
  while (const dirent* entry = readdir(dir)) {
    FileEntry out;
    out.name = Utf8ToUtf16(entry->d_name);
    if (!MatchesWildcard(out.name, pattern)) continue;
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, 0) == 0) {
      out.isDirectory = S_ISDIR(info.st_mode);
      out.size = out.isDirectory ? 0 : static_cast<std::uint64_t>(info.st_size);
      out.modifiedUnixMs = std::int64_t{info.st_mtim.tv_sec} * 1000 + info.st_mtim.tv_nsec / 1'000'000;
      out.isReadOnly = faccessat(dirfd(dir), entry->d_name, W_OK, 0) != 0;
    }
    entries.push_back(std::move(out));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
    const int c = CompareNoCase(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return entries;
}

std::optional<std::string> FindFileNoCase(const std::string& folder, std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::string exact = JoinPath(folder, name);
  struct stat info {};
  if (lstat(exact.c_str(), &info) == 0) return exact;
  Result<std::vector<FileEntry>> entries = ListFolder(folder, u"*");
  if (!entries.ok()) return std::nullopt;
  const std::u16string wanted = Utf8ToUtf16(name);
  for (const FileEntry& entry : *entries) {
    if (EqualsNoCase(entry.name, wanted)) return JoinPath(folder, Utf16ToUtf8(entry.name));
  }
  return std::nullopt;
}

std::optional<std::string> ResolvePathNoCase(const std::string& path) {
  struct stat info {};
  if (path.empty()) return std::nullopt;
  if (stat(path.c_str(), &info) == 0) return path;
  std::string resolved = path.front() == '/' ? "/" : "";
  std::size_t start = path.front() == '/' ? 1 : 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (!part.empty()) {
      std::optional<std::string> next = FindFileNoCase(resolved.empty() ? "." : resolved, part);
      if (!next) return std::nullopt;
      resolved = resolved.empty() ? next->substr(2) : *next;  // drop the "./" of a relative start
    }
    start = end + 1;
  }
  return resolved;
}

}  // namespace mv
