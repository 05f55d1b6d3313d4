// The library search index: which library files lie under the libraries
// folder and, for every word of a master's name, description or library
// title, which masters carry it. The index builder writes it as
// "index.xml" (a user copy and a program copy); each library bar's search
// engine reads it, tests it for staleness against the folder's total size
// and searches it in memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fileformat/xml/common_tags.h"
#include "fileformat/xml/xml_serializer.h"

struct LibraryIndexEntry {
  std::u16string path;
  std::int32_t size = 0;
  bool operator==(const LibraryIndexEntry&) const = default;
};

struct WordPlacement {
  std::int32_t libraryId = 0;
  std::int32_t objectId = 0;  // the master's identifier in its library file
  bool operator==(const WordPlacement&) const = default;
};

// Identifier (the library's position in the folder walk) -> file.
using LibraryIndexMap = std::map<std::int32_t, LibraryIndexEntry>;
// Ordered by word in UTF-16 code units; equal words keep insertion order.
using WordPlacementMap = std::multimap<std::u16string, WordPlacement>;

struct LibrarySearchIndex {
  LibraryIndexMap libraries;
  WordPlacementMap words;
  // Total size of the files under the libraries folder when it was built:
  // an index whose total differs from the folder's is stale.
  std::int32_t directorySize = 0;
  bool operator==(const LibrarySearchIndex&) const = default;
};

namespace mv::library {

// The user copy (`user`) or the program copy of the index file; the user
// copy is empty when the per-user data folder is unknown.
std::u16string GetIndexPath(bool user, std::u16string_view programFolder);

// Sum of the sizes of every file under `folder` (recursive), wrapped as a
// signed 32-bit total like the stored value.
std::int32_t DirectorySize(std::u16string_view folder);

// Writes one index file from the two maps with the directory size of
// `librariesFolder` taken now. The file is replaced only once it is whole;
// any failure leaves the old file (or none). Missing folders are created.
void WriteIndexFile(const std::u16string& path, LibraryIndexMap libraries, WordPlacementMap words,
                    std::u16string_view librariesFolder);

enum class IndexReadResult { kOk = 0, kNoTagTable = 1, kUnreadable = 2 };
// Reads an index file into `index` (replaced only on success).
IndexReadResult ReadIndexFile(const std::u16string& path, LibrarySearchIndex& index);
// The same from bytes in memory.
IndexReadResult ReadIndexBytes(std::string_view bytes, LibrarySearchIndex& index);

// Lower-cases a text the way index words and queries are.
std::u16string LowerForIndex(std::u16string_view text);
// Whether `c` ends a word of the index.
bool IsIndexSeparator(char16_t c);
// The distinct words of `text` (already lower-cased) in order of appearance.
std::vector<std::u16string> IndexWordsOf(std::u16string_view text);

}  // namespace mv::library

// The reader of the index dialect: the maps being read and the total.
class CIndexXmlSerializer : public CMVXmlSerializer {
 public:
  bool Read(CNewXmlArch& archive, CTagTable& table, CMVPersistent* parent) override;
  const LibraryIndexMap& GetLibraries() const { return m_libraries; }
  const WordPlacementMap& GetWords() const { return m_words; }
  std::int32_t m_directorySize = 0;

  virtual void ReadLibrary(const CNewParamCell& cell);
  virtual void ReadPlacement(const CNewParamCell& cell);
  virtual void ReadDirectorySize(const CNewParamCell& cell);

  void EnterGroup() override {}
  void LeaveGroup() override {}

 private:
  LibraryIndexMap m_libraries;
  WordPlacementMap m_words;
};

// The tag table of the index dialect.
class IndexXmlSchema : public CCommonTags {
 public:
  static constexpr int kDialect = 1600;
  bool RegisterTags() override;
  int GetDialect() const override { return kDialect; }

 private:
  void OnLibrary(const char* element);
  void OnPlacement(const char* element);
  void OnDirectorySize(const char* element);
  CIndexXmlSerializer* IndexReader() const;
};
