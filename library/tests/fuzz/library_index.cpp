// A library search index from memory, read as a search engine reads the
// index file; what was read is written out again and must read back.
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/library_search_index.h"
#include "tools/fuzz/fuzz_file.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(library_index) {
  LibrarySearchIndex index;
  if (mv::library::ReadIndexBytes(std::string_view(reinterpret_cast<const char*>(data), size), index) !=
      mv::library::IndexReadResult::kOk)
    return;
  static mv::fuzz::ScratchFile scratch("index.xml");
  const std::u16string path(scratch.Path().begin(), scratch.Path().end());
  mv::library::WriteIndexFile(path, index.libraries, index.words, u"");
  LibrarySearchIndex again;
  if (mv::library::ReadIndexFile(path, again) != mv::library::IndexReadResult::kOk ||
      again.libraries.size() != index.libraries.size() || again.words.size() != index.words.size())
    std::abort();
}
