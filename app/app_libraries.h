// The shape libraries the program keeps open: found by path or file name,
// read from their files (with the newer-version question), made new for an
// empty file, and the cache of search words the library search fills. The
// libraries stay open in the process's list of open libraries, where the
// library panel and the documents' library references find them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileformat/binary/revision_notes.h"

class CMVLibrary;

namespace mv {

// What reading libraries without dialogs met of newer program versions.
struct NewerVersionReport {
  std::int32_t highestCreatorVersion = 0;
  RevisionNoteMap notes;
};

class AppLibraries {
 public:
  explicit AppLibraries(std::int32_t programVersion);
  ~AppLibraries();
  AppLibraries(const AppLibraries&) = delete;
  AppLibraries& operator=(const AppLibraries&) = delete;

  // The first open library whose full path or file name equals `name`,
  // letter case ignored; null when none.
  CMVLibrary* FindOpenLibrary(std::u16string_view name) const;
  // Reads the file into `library` (a new, empty one). A file made by a newer
  // program is opened only when the user agrees; a format beyond what this
  // version reads, or a damaged file, is reported (application text 393)
  // and refused. A library without a title is named after its file, less
  // ".mvl" in any letter case.
  bool LoadLibraryFile(CMVLibrary& library, const std::u16string& path);
  // Reads each library of the map the same way, without dialogs: newer
  // files add their notes to the report; failures are left as the reader
  // left them. The map is emptied.
  bool LoadLibraryFiles(std::map<std::u16string, CMVLibrary*>& libraries, NewerVersionReport& report);
  // The library of `path`, reused when open, else read and kept open; null
  // when it could not be read.
  CMVLibrary* OpenLibrary(const std::u16string& path);
  // A new empty library for `path` (an empty file), kept open.
  CMVLibrary& CreateNewLibrary(const std::u16string& path);
  // Takes a library and keeps it open.
  CMVLibrary& Keep(std::unique_ptr<CMVLibrary> library);
  // Deletes a kept library (it leaves the open libraries); false when it is
  // not kept here.
  bool Close(CMVLibrary* library);
  std::size_t Count() const { return m_libraries.size(); }
  // Whether `library` is one kept here (a closed one's address may be stale:
  // it is compared, never followed).
  bool IsOpen(const CMVLibrary* library) const;
  // The open libraries in the order they were opened.
  CMVLibrary& At(std::size_t index) const { return *m_libraries.at(index); }

  // The library search's cache: keys are compared lower-cased.
  void AddSearchWords(std::u16string_view key, const std::vector<std::u16string>& words);
  void GetSearchWords(std::u16string_view key, std::vector<std::u16string>& out) const;
  std::size_t SearchKeyCount() const { return m_searchWords.size(); }

 private:
  std::int32_t m_programVersion;
  std::vector<std::unique_ptr<CMVLibrary>> m_libraries;
  std::map<std::u16string, std::vector<std::u16string>> m_searchWords;
};

}  // namespace mv
