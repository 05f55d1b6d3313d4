// The find engine's walk over pages that follows hyperlinks: the pages of a
// document (or one page), then the pages their shapes' links lead to, in the
// same document and in other native documents, which it reads in the
// background when they are not open. Each page comes once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CMVDocument;
class CMVPage;

namespace mv {

class CMVPageWalker {
 public:
  // The document open in the program under that path, or null.
  using OpenDocumentLookup = std::function<CMVDocument*(const std::u16string& path)>;

  explicit CMVPageWalker(OpenDocumentLookup lookup = {});
  ~CMVPageWalker();  // closes the documents the walk read
  CMVPageWalker(const CMVPageWalker&) = delete;
  CMVPageWalker& operator=(const CMVPageWalker&) = delete;

  // Without following, a walk gives only its start.
  void SetFollowLinks(bool follow) { m_follow = follow; }

  // Every page of the page's document in order, then the linked pages.
  void StartFromDocument(CMVPage& page);
  CMVPage* NextPage() { return Next(); }
  // The page, then the pages its links lead to.
  void StartFromPage(CMVPage& page);
  CMVPage* NextLinkedPage() { return Next(); }

  // The documents of the walk in the order they were reached.
  std::size_t GetVisitedDocuments(std::vector<CMVDocument*>& out) const;

 private:
  CMVPage* Next();
  void Reset();
  void Queue(CMVPage* page);
  void QueueDocument(CMVDocument& document);
  void QueueLinksOf(CMVPage& page);
  // The document at a link's path, read when it is not open; null when
  // it is not a native document or cannot be read.
  CMVDocument* DocumentAt(const std::u16string& path);
  void NoteDocument(CMVDocument* document);

  OpenDocumentLookup m_lookup;
  bool m_follow = true;
  std::deque<CMVPage*> m_queue;
  std::set<const CMVPage*> m_seen;
  std::vector<CMVDocument*> m_visited;
  std::vector<std::pair<std::u16string, std::unique_ptr<CMVDocument>>> m_read;
  std::set<std::u16string> m_unreadable;
};

}  // namespace mv
