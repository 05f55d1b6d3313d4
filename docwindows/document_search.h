// The find engine: searches the texts of shapes in the current page, in
// all pages of a document, in the pages and documents its hyperlinks lead
// to, or in every native document of a folder, and
// replaces single matches or all of them. It remembers where it stopped,
// so each further search continues after the last match; when nothing is
// left it reports so once and starts again from the top the next time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/find_replace_state.h"

class CMVDocument;
class CMVPage;
class CMVPaint;

namespace mv {

struct FindReplaceSettings {
  std::u16string findText;
  std::u16string replaceText;
  std::u16string folder;
  bool wholeWord = false;
  bool matchCase = false;
  bool allPages = false;
  bool inFolder = false;
  bool subfolders = false;
  bool linked = false;  // on to the pages and documents the searched pages link to
  int operation = 1;  // 1 find, 2 replace, 3 replace all
};

struct SearchTarget {
  std::u16string name;                  // a path, or the title of an open untitled document
  std::unique_ptr<CMVDocument> loaded;  // read without a window for the search
  std::int32_t pageId = -1;             // -1: all pages
  bool isTitle = false;
  CMVDocument* open = nullptr;          // the open document the search started in
};

class DocumentSearch {
 public:
  // The document open in the program under that path (or title), or null.
  using OpenDocumentLookup = std::function<CMVDocument*(const std::u16string& name, bool isTitle)>;
  explicit DocumentSearch(OpenDocumentLookup lookup) : m_lookup(std::move(lookup)) {}
  // Opens a file in a window of the program; the document opened, or null.
  using DocumentOpener = std::function<CMVDocument*(const std::u16string& path)>;
  // Replacements go to documents open in the program: a file the search
  // read on its own is opened with `opener` first, and without one it is
  // left unchanged (a copy nobody saves would lose them).
  void SetOpener(DocumentOpener opener) { m_opener = std::move(opener); }
  ~DocumentSearch();

  // The document and page the user works on.
  struct Place {
    CMVDocument* document = nullptr;
    std::u16string name;  // its path, or its title when it has none
    bool isTitle = false;
    std::int32_t pageId = 0;
  };
  // True when a match was found (find, replace) or at least one
  // replacement was made (replace all).
  bool Execute(const FindReplaceSettings& settings, const Place& place, bool restart);

  struct Match {
    CMVDocument* document = nullptr;
    CMVPage* page = nullptr;
    CMVPaint* object = nullptr;
    std::int32_t position = -1;
  };
  // The current match; empty when there is none.
  std::optional<Match> CurrentMatch() const;
  // Empties the targets, deleting the documents read for the search.
  void ClearTargets();
  int GetReplacedCount() const { return m_replaced; }
  // Moves the walk from a file the search read on its own to the same file
  // opened in the program (through the opener), so that the match shows in
  // its window and the next search goes on from there; the read copy is
  // deleted. True when the current match is in an open document then.
  bool AdoptOpenedDocument();

 private:
  void Restart(const Place& place);
  bool EnterTarget(int index);
  CMVDocument* TargetDocument(SearchTarget& target);
  bool EnterPage(std::size_t index);
  // The next page of the current target: the rest of its list, then with
  // all pages the pages that follow, then with linked the pages its links
  // lead to. False when the target is used up.
  bool NextPage();
  // Lists the linked pages of this document and inserts the linked
  // documents as targets after the current one.
  void FollowLinks();
  void AddLinkedTarget(const std::u16string& path, std::int32_t pageId);
  bool FindNextMatch();
  bool IsMatchValid();
  void ReplaceMatch();
  void LeaveDocument();
  std::size_t FindIn(std::u16string_view text, std::size_t from) const;

  OpenDocumentLookup m_lookup;
  DocumentOpener m_opener;
  FindReplaceSettings m_settings;
  bool m_hasSettings = false;
  std::vector<SearchTarget> m_targets;
  int m_target = -1;
  int m_lastInserted = -1;  // the last linked target inserted
  bool m_linksFollowed = false;
  CMVDocument* m_document = nullptr;
  bool m_undoOpen = false;
  std::vector<std::int32_t> m_pages;  // identifiers to search, in order
  std::size_t m_page = 0;
  CMVPage* m_currentPage = nullptr;
  std::vector<CMVPaint*> m_objects;   // the current page's objects, groups' members after them
  std::size_t m_object = 0;
  std::uint32_t m_objectId = 0;
  std::int32_t m_position = -1;
  int m_replaced = 0;
};

}  // namespace mv
