// One-folder file finder with the desktop class library's loop semantics:
// FindFile starts a search, each FindNextFile makes the next entry current
// and answers whether one more follows (false for the last entry, with the
// status "no more files"). Names match case-insensitively with `*` and `?`.
// Paths are UTF-16 with "/" separators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file_match.h"

namespace mv {

class FolderFind {
 public:
  enum class Status {
    kOk,           // the last FindNextFile found one more entry after the current one
    kNoMoreFiles,  // the current entry is the last (or the search is used up)
    kNotStarted,   // no successful FindFile since construction or Close
  };

  FolderFind() = default;
  FolderFind(const FolderFind&) = delete;
  FolderFind& operator=(const FolderFind&) = delete;
  virtual ~FolderFind() = default;

  // Lists the entries of the pattern's folder part (the current folder when
  // it has none) matching its name part, "." and ".." included when they
  // match; true when there is at least one. No entry is current yet.
  virtual bool FindFile(std::u16string_view pattern);
  virtual bool FindNextFile();
  void Close();

  Status GetLastStatus() const { return m_status; }

  // The current entry; only valid after FindNextFile made one current.
  bool HasCurrent() const { return m_current.has_value(); }
  std::u16string GetFileName() const;
  std::u16string GetFilePath() const;  // root + name
  const std::u16string& GetRoot() const { return m_root; }  // folder part, ending with "/" unless empty
  std::uint64_t GetLength() const;
  bool IsDirectory() const;
  bool IsReadOnly() const;
  bool IsDots() const;
  std::int64_t GetLastWriteUnixMs() const;

 private:
  const FileEntry& Current() const;

  std::u16string m_root;
  std::vector<FileEntry> m_entries;  // the matching entries, in listing order
  std::size_t m_next = 0;            // index of the entry FindNextFile makes current
  std::optional<std::size_t> m_current;
  bool m_started = false;
  Status m_status = Status::kNotStarted;
};

// Splits a pattern after its last "/": folder part (with the "/") and name part.
std::pair<std::u16string, std::u16string> SplitFolderPattern(std::u16string_view pattern);

}  // namespace mv
