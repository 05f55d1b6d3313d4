#include "docwindows/page_walker.h"

#include <algorithm>

#include "core/hyperlink_book.h"
#include "core/util/string_path.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/link_area.h"
#include "model/shapes/paint.h"

namespace mv {

namespace {

bool IsNativeDocumentPath(const std::u16string& path) {
  std::u16string title, extension;
  SplitPath(path, nullptr, &title, &extension);
  MakeLowerCase(extension);
  return extension == u"mvd" || extension == u"mvx";
}

std::u16string FolderOf(const CMVDocument& document) {
  std::u16string folder;
  SplitPath(document.GetFullPathText(), &folder, nullptr, nullptr);
  return folder;
}

}  // namespace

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
  CMVDocument* document = page.GetOwnerDocument();
  if (document == nullptr) return;
  std::vector<CMVTextLinkArea> areas;
  for (std::size_t i = 0; i < page.GetObjectCount(); ++i)
    if (auto* paint = dynamic_cast<CMVPaint*>(page.GetObjectAt(i))) paint->CollectHyperlinkAreas(areas, nullptr);
  for (const CMVTextLinkArea& area : areas) {
    const CMVHyperLink* link = area.link;
    if (link == nullptr) continue;
    if (link->GetKind() == CMVHyperLink::kPage) {
      Queue(document->FindPageById(link->GetTargetPageId()));
      continue;
    }
    if (link->GetKind() != CMVHyperLink::kFile || link->GetTargetString() == nullptr) continue;
    const std::u16string& target = *link->GetTargetString();
    std::u16string resolved;
    if (!LocateFile(target, FolderOf(*document), !IsFullPath(target), resolved)) continue;
    CMVDocument* linked = DocumentAt(resolved);
    if (linked == nullptr) continue;
    if (CMVPage* targetPage = link->GetPageIdField() > 0 ? linked->FindPageById(link->GetPageIdField()) : nullptr) {
      NoteDocument(linked);
      Queue(targetPage);
    } else {
      QueueDocument(*linked);  // a link to a whole document walks all its pages
    }
  }
}

CMVDocument* CMVPageWalker::DocumentAt(const std::u16string& path) {
  if (!IsNativeDocumentPath(path) || m_unreadable.count(path) != 0) return nullptr;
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
