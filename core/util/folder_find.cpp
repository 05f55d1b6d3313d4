#include "core/util/folder_find.h"

#include <cassert>
#include <utility>

#include "platform/base/utf16.h"

namespace mv {

std::pair<std::u16string, std::u16string> SplitFolderPattern(std::u16string_view pattern) {
  const std::size_t slash = pattern.rfind(u'/');
  if (slash == std::u16string_view::npos) return {std::u16string{}, std::u16string(pattern)};
  return {std::u16string(pattern.substr(0, slash + 1)), std::u16string(pattern.substr(slash + 1))};
}

bool FolderFind::FindFile(std::u16string_view pattern) {
  Close();
  auto [root, name] = SplitFolderPattern(pattern);
  if (name.empty()) return false;
  Result<std::vector<FileEntry>> entries = ListFolder(Utf16ToUtf8(root), name);
  if (!entries.ok() || entries->empty()) return false;
  m_root = std::move(root);
  m_entries = std::move(entries).value();
  m_started = true;
  m_status = Status::kOk;
  return true;
}

bool FolderFind::FindNextFile() {
  if (!m_started) {
    m_status = Status::kNotStarted;
    return false;
  }
  if (m_next >= m_entries.size()) {
    // Used up: the current entry stays, as it does in the class library.
    m_status = Status::kNoMoreFiles;
    return false;
  }
  m_current = m_next++;
  const bool more = m_next < m_entries.size();
  m_status = more ? Status::kOk : Status::kNoMoreFiles;
  return more;
}

void FolderFind::Close() {
  m_root.clear();
  m_entries.clear();
  m_next = 0;
  m_current.reset();
  m_started = false;
  m_status = Status::kNotStarted;
}

const FileEntry& FolderFind::Current() const {
  assert(m_current && "no current entry: FindNextFile must make one current first");
  return m_entries[*m_current];
}

std::u16string FolderFind::GetFileName() const { return Current().name; }
std::u16string FolderFind::GetFilePath() const { return m_root + Current().name; }
std::uint64_t FolderFind::GetLength() const { return Current().size; }
bool FolderFind::IsDirectory() const { return Current().isDirectory; }
bool FolderFind::IsReadOnly() const { return Current().isReadOnly; }
bool FolderFind::IsDots() const {
  const std::u16string& name = Current().name;
  return Current().isDirectory && (name == u"." || name == u"..");
}
std::int64_t FolderFind::GetLastWriteUnixMs() const { return Current().modifiedUnixMs; }

}  // namespace mv
