// Recursive file finder: one search over a folder and, when asked, all of its
// subfolders (depth-first, each folder before its subfolders), seen by the
// caller as one flat FindFile/FindNextFile loop:
//
//   CFileFindEx finder(true);
//   if (finder.FindFile(u"/data/shapes/*.mvl"))
//     while (finder.FindNextFile()) Use(finder.GetFilePath());
//
// A finder belongs to the thread that uses it; finders on different threads
// share nothing. Symbolic links to folders are not descended into, so a link
// cycle cannot make the walk endless.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/folder_find.h"

// One folder level of the walk: enumerates the subfolders of a folder.
class CSubfolderEnum {
 public:
  CSubfolderEnum() = default;
  CSubfolderEnum(const CSubfolderEnum&) = delete;
  CSubfolderEnum& operator=(const CSubfolderEnum&) = delete;

  // `folderPath` ends with "/" (or is empty for the current folder). The
  // folder is read at the first Next.
  void Start(std::u16string folderPath);
  // Moves to the next subfolder other than "." and ".."; false when there is
  // none left or the folder cannot be read.
  bool Next();
  const std::u16string& GetName() const { return m_name; }
  const std::u16string& GetPath() const { return m_path; }

 private:
  std::optional<std::vector<std::u16string>> m_subfolders;  // empty optional: not started
  std::size_t m_index = 0;
  std::u16string m_name;  // the current subfolder
  std::u16string m_path;  // the folder enumerated
};

class CFileFindEx : public mv::FolderFind {
 public:
  explicit CFileFindEx(bool recursive);

  // The pattern's folder part is the root of the walk. Recursive: true when
  // the root or any folder below it holds a match; the folder with the first
  // match becomes the one FindNextFile starts in.
  bool FindFile(std::u16string_view pattern) override;
  // As the one-folder finder, but the last file of each folder is reported
  // with true, and a second report of "no more files" moves on to the next
  // folder with matches (recursive) or ends the search.
  bool FindNextFile() override;
  // Makes the next folder of the depth-first walk current; false when the
  // walk is over.
  bool NextFolder();

  // The folder whose files are being reported.
  const std::u16string& GetCurrentFolder() const { return GetRoot(); }

 private:
  bool FindInNextFolders();

  bool m_recursive;
  std::deque<std::unique_ptr<CSubfolderEnum>> m_stack;  // open levels, the last is current
  std::u16string m_rootFolder;   // folder part of the pattern, ending with "/"
  std::u16string m_namePattern;  // name part of the pattern
  int m_endOfFolderCount = 0;    // reports of no more files since the last change of folder
  bool m_walkStarted = false;    // the root level has been pushed once
  bool m_exhausted = true;       // no search, or FindNextFile has answered false
};
