#include "docwindows/page_walker.h"

#include <algorithm>

#include "core/util/string_path.h"
#include "docwindows/page_links.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

namespace mv {

CMVPageWalker::CMVPageWalker(OpenDocumentLookup lookup) : m_lookup(std::move(lookup)) {}

CMVPageWalker::~CMVPageWalker() = default;

void CMVPageWalker::Reset() {
  m_queue.clear();
  m_seen.clear();
  m_visited.clear();
}

void CMVPageWalker::StartFromDocument(CMVPage& page) {
  Reset();
  if (CMVDocument* document = page.GetOwnerDocument()) QueueDocument(*document);
  else Queue(&page);
}

void CMVPageWalker::StartFromPage(CMVPage& page) {
  Reset();
  NoteDocument(page.GetOwnerDocument());
  Queue(&page);
}

void CMVPageWalker::Queue(CMVPage* page) {
  if (page != nullptr && m_seen.insert(page).second) m_queue.push_back(page);
}

void CMVPageWalker::QueueDocument(CMVDocument& document) {
  NoteDocument(&document);
  for (int i = 0; i < document.GetPageCount(); ++i) Queue(document.GetPageAt(i));
}

void CMVPageWalker::NoteDocument(CMVDocument* document) {
  if (document != nullptr && std::find(m_visited.begin(), m_visited.end(), document) == m_visited.end())
    m_visited.push_back(document);
}

CMVPage* CMVPageWalker::Next() {
  if (m_queue.empty()) return nullptr;
  CMVPage* page = m_queue.front();
  m_queue.pop_front();
  if (m_follow) QueueLinksOf(*page);
  return page;
}

void CMVPageWalker::QueueLinksOf(CMVPage& page) {
  for (const PageLink& link : PageLinksOf(page)) {
    if (link.page != nullptr) {
      Queue(link.page);
      continue;
    }
    CMVDocument* linked = DocumentAt(link.path);
    if (linked == nullptr) continue;
    if (CMVPage* targetPage = link.pageId > 0 ? linked->FindPageById(link.pageId) : nullptr) {
      NoteDocument(linked);
      Queue(targetPage);
    } else {
      QueueDocument(*linked);  // a link to a whole document walks all its pages
    }
  }
}

CMVDocument* CMVPageWalker::DocumentAt(const std::u16string& path) {
  if (m_unreadable.count(path) != 0) return nullptr;
  const std::string wanted = ToFileSystemPath(path);
  for (CMVDocument* document : m_visited)
    if (ToFileSystemPath(document->GetFullPathText()) == wanted) return document;
  if (m_lookup)
    if (CMVDocument* open = m_lookup(path)) return open;
  for (auto& [readPath, document] : m_read)
    if (readPath == path) return document.get();
  Result<std::unique_ptr<CMVDocument>> read = OpenDocumentFile(ToFileSystemPath(path));
  if (!read.ok()) {
    m_unreadable.insert(path);
    return nullptr;
  }
  std::unique_ptr<CMVDocument> document = std::move(read).value();
  document->SetPathName(path);
  m_read.emplace_back(path, std::move(document));
  return m_read.back().second.get();
}

std::size_t CMVPageWalker::GetVisitedDocuments(std::vector<CMVDocument*>& out) const {
  out = m_visited;
  return out.size();
}

}  // namespace mv
