// Where the hyperlinks of a page's shapes lead, for the walks that follow
// them (the find engine and the HTML export): another page of the same
// document, or a native document found on disk with the page asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CMVPage;

namespace mv {

struct PageLink {
  CMVPage* page = nullptr;    // a page of the page's own document
  std::u16string path;        // else a native document's file, as found
  std::int32_t pageId = 0;    // the page asked for in that file; 0: none
};

// In the order the shapes hold them (the shapes' own links, then those of
// their text runs). A file link is resolved as stored, else relative to
// the document's folder; links to missing or non-native files, to missing
// pages and to addresses are left out.
std::vector<PageLink> PageLinksOf(CMVPage& page);

}  // namespace mv
