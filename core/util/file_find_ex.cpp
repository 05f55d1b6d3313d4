#include "core/util/file_find_ex.h"

#include <sys/stat.h>

#include <utility>

#include "platform/base/utf16.h"

void CSubfolderEnum::Start(std::u16string folderPath) {
  m_path = std::move(folderPath);
  m_subfolders.reset();
  m_index = 0;
  m_name.clear();
}

bool CSubfolderEnum::Next() {
  if (!m_subfolders) {
    m_subfolders.emplace();
    const std::string folder = mv::Utf16ToUtf8(m_path);
    mv::Result<std::vector<mv::FileEntry>> entries = mv::ListFolder(folder, u"*");
    if (entries.ok()) {
      for (const mv::FileEntry& entry : *entries) {
        if (!entry.isDirectory || entry.name == u"." || entry.name == u"..") continue;
        // The listing follows links; a link to a folder is not walked into.
        struct stat info {};
        const std::string path = (folder.empty() ? std::string{} : folder) + mv::Utf16ToUtf8(entry.name);
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        m_subfolders->push_back(entry.name);
      }
    }
  }
  if (m_index >= m_subfolders->size()) return false;
  m_name = (*m_subfolders)[m_index++];
  return true;
}

CFileFindEx::CFileFindEx(bool recursive) : m_recursive(recursive) {}

bool CFileFindEx::FindFile(std::u16string_view pattern) {
  m_stack.clear();
  m_endOfFolderCount = 0;
  m_walkStarted = false;
  m_exhausted = false;
  auto [root, name] = mv::SplitFolderPattern(pattern);
  m_rootFolder = std::move(root);
  m_namePattern = std::move(name);
  m_exhausted = !(FolderFind::FindFile(pattern) || (m_recursive && FindInNextFolders()));
  return !m_exhausted;
}

bool CFileFindEx::FindInNextFolders() {
  while (NextFolder()) {
    if (FolderFind::FindFile(m_stack.back()->GetPath() + m_namePattern)) return true;
  }
  return false;
}

bool CFileFindEx::NextFolder() {
  if (!m_walkStarted) {
    m_walkStarted = true;
    auto level = std::make_unique<CSubfolderEnum>();
    level->Start(m_rootFolder);
    m_stack.push_back(std::move(level));
  }
  while (!m_stack.empty()) {
    CSubfolderEnum& last = *m_stack.back();
    if (last.Next()) {
      auto level = std::make_unique<CSubfolderEnum>();
      level->Start(last.GetPath() + last.GetName() + u"/");
      m_stack.push_back(std::move(level));
      return true;
    }
    m_stack.pop_back();
  }
  return false;
}

bool CFileFindEx::FindNextFile() {
  if (m_exhausted) return false;
  if (FolderFind::FindNextFile()) return true;
  // Any failure other than "no more files" ends the folder at once.
  if (GetLastStatus() == Status::kNoMoreFiles && ++m_endOfFolderCount == 1) return true;  // report the last file
  m_endOfFolderCount = 0;
  if (m_recursive && FindInNextFolders()) return FindNextFile();
  m_exhausted = true;
  return false;
}
