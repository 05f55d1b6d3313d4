#include "docwindows/document_search.h"

#include <algorithm>
#include <filesystem>

#include "core/util/string_path.h"
#include "docwindows/page_links.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace mv {
namespace {

void CollectObjects(CMVMasterGroup& container, std::vector<CMVPaint*>& out) {
  for (int i = 0; i < container.GetPaintCount(); ++i) {
    CMVPaint* object = container.GetPaintAt(i);
    if (!object) continue;
    out.push_back(object);
    if (CMVMasterGroup* group = object->AsMasterGroup()) CollectObjects(*group, out);
  }
}

CMVText* TextOf(CMVPaint* object) { return object ? object->GetTextBlockIfAny() : nullptr; }

// A path as the file system names it, to tell two names of one file apart.
std::string NormalPath(const std::u16string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path plain(ToFileSystemPath(path));
  fs::path normal = fs::weakly_canonical(plain, error);
  return (error ? plain.lexically_normal() : normal).string();
}

}  // namespace

DocumentSearch::~DocumentSearch() { ClearTargets(); }

std::size_t DocumentSearch::FindIn(std::u16string_view text, std::size_t from) const {
  return FindInText(text, m_settings.findText, from, m_settings.matchCase, m_settings.wholeWord);
}

void DocumentSearch::ClearTargets() {
  LeaveDocument();
  m_targets.clear();
  m_target = -1;
  m_lastInserted = -1;
  m_linksFollowed = false;
  m_document = nullptr;
  m_pages.clear();
  m_page = 0;
  m_currentPage = nullptr;
  m_objects.clear();
  m_object = 0;
  m_objectId = 0;
  m_position = -1;
}

void DocumentSearch::LeaveDocument() {
  if (m_document && m_undoOpen) (void)m_document->EndChange(true);
  m_undoOpen = false;
}

CMVDocument* DocumentSearch::TargetDocument(SearchTarget& target) {
  if (target.loaded) return target.loaded.get();
  if (target.open) return target.open;
  if (m_lookup)
    if (CMVDocument* open = m_lookup(target.name, target.isTitle)) return open;
  if (target.isTitle) return nullptr;
  Result<std::unique_ptr<CMVDocument>> read = OpenDocumentFile(ToFileSystemPath(target.name));
  if (!read.ok()) return nullptr;  // skipped: the walk goes on with the next target
  target.loaded = std::move(read).value();
  // Its links are found relative to its folder.
  target.loaded->SetPathName(target.name);
  return target.loaded.get();
}

bool DocumentSearch::EnterTarget(int index) {
  LeaveDocument();
  for (m_target = index; m_target >= 0 && m_target < static_cast<int>(m_targets.size()); ++m_target) {
    SearchTarget& target = m_targets[static_cast<std::size_t>(m_target)];
    CMVDocument* doc = TargetDocument(target);
    if (!doc || doc->GetPageCount() == 0) continue;
    m_document = doc;
    m_linksFollowed = false;
    // The target's page, else the document's first.
    CMVPage* first = target.pageId > 0 ? doc->FindPageById(target.pageId) : nullptr;
    if (!first) first = doc->GetPageAt(0);
    m_pages.assign(1, first->GetId());
    if (EnterPage(0)) return true;
  }
  m_target = -1;
  m_document = nullptr;
  return false;
}

bool DocumentSearch::NextPage() {
  if (EnterPage(m_page + 1)) return true;
  const auto listed = [this](std::int32_t id) { return std::find(m_pages.begin(), m_pages.end(), id) != m_pages.end(); };
  const bool allPages = m_settings.allPages || m_targets[static_cast<std::size_t>(m_target)].pageId < 0;
  if (allPages) {
    // The page after the current one, the first after the last.
    const int count = m_document->GetPageCount();
    const int current = m_currentPage ? m_document->GetPageIndex(m_currentPage) : -1;
    if (CMVPage* next = count > 0 ? m_document->GetPageAt((current + 1) % count) : nullptr; next && !listed(next->GetId())) {
      m_pages.push_back(next->GetId());
      return EnterPage(m_pages.size() - 1);
    }
  }
  if (m_settings.linked && !m_linksFollowed) {
    m_linksFollowed = true;
    const std::size_t before = m_pages.size();
    FollowLinks();
    if (EnterPage(before)) return true;
  }
  return false;
}

void DocumentSearch::FollowLinks() {
  const std::vector<std::int32_t> pages = m_pages;
  for (std::int32_t id : pages) {
    CMVPage* page = m_document->FindPageById(id);
    if (!page) continue;
    for (const PageLink& link : PageLinksOf(*page)) {
      if (!link.page) {
        AddLinkedTarget(link.path, link.pageId);
      } else if (!m_settings.allPages &&
                 std::find(m_pages.begin(), m_pages.end(), link.page->GetId()) == m_pages.end()) {
        m_pages.push_back(link.page->GetId());
      }
    }
  }
}

void DocumentSearch::AddLinkedTarget(const std::u16string& path, std::int32_t pageId) {
  const std::string wanted = NormalPath(path);
  for (const SearchTarget& target : m_targets)
    if (!target.isTitle && (target.pageId < 0 || target.pageId == pageId) && NormalPath(target.name) == wanted) return;
  // After the current target and the ones its walk inserted before.
  m_lastInserted = std::max(m_lastInserted, m_target) + 1;
  m_targets.insert(m_targets.begin() + m_lastInserted, SearchTarget{path, nullptr, pageId, false, nullptr});
}

bool DocumentSearch::EnterPage(std::size_t index) {
  for (m_page = index; m_page < m_pages.size(); ++m_page) {
    CMVPage* page = m_document->FindPageById(m_pages[m_page]);
    if (!page) continue;  // gone since the walk began
    m_currentPage = page;
    m_objects.clear();
    CollectObjects(*page, m_objects);
    m_object = 0;
    m_objectId = 0;
    m_position = -1;
    return true;
  }
  return false;
}

void DocumentSearch::Restart(const Place& place) {
  ClearTargets();
  if (m_settings.inFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = ToFileSystemPath(m_settings.folder);
    auto add = [&](const fs::directory_entry& entry) {
      if (entry.is_regular_file(error) && entry.path().extension() == ".mvd")
        m_targets.push_back(SearchTarget{Utf8ToUtf16(entry.path().string()), nullptr, -1, false, nullptr});
    };
    if (m_settings.subfolders) {
      for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) add(*it);
    } else {
      for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) add(*it);
    }
  } else if (place.document) {
    m_targets.push_back(SearchTarget{place.name, nullptr, place.pageId, place.isTitle, place.document});
  }
  EnterTarget(0);
}

bool DocumentSearch::IsMatchValid() {
  if (m_position < 0 || m_object >= m_objects.size() || !m_currentPage) return false;
  CMVText* text = TextOf(m_objects[m_object]);
  if (!text) return false;
  const std::u16string& chars = text->GetString();
  return FindIn(chars, static_cast<std::size_t>(m_position)) == static_cast<std::size_t>(m_position);
}

bool DocumentSearch::FindNextMatch() {
  // The same text again, after the current match.
  if (m_position >= 0 && m_object < m_objects.size()) {
    if (CMVText* text = TextOf(m_objects[m_object])) {
      const std::size_t step = m_settings.operation == 1 ? m_settings.findText.size() : m_settings.replaceText.size();
      const std::size_t at = FindIn(text->GetString(), static_cast<std::size_t>(m_position) + step);
      if (at != std::u16string::npos) {
        m_position = static_cast<std::int32_t>(at);
        return true;
      }
    }
    ++m_object;
    m_position = -1;
  }
  while (m_target >= 0) {
    for (; m_object < m_objects.size(); ++m_object) {
      CMVText* text = TextOf(m_objects[m_object]);
      if (!text || text->GetString().empty()) continue;
      const std::size_t at = FindIn(text->GetString(), 0);
      if (at == std::u16string::npos) continue;
      m_objectId = m_objects[m_object]->GetObjectIdValue();
      m_position = static_cast<std::int32_t>(at);
      return true;
    }
    if (NextPage()) continue;
    if (!EnterTarget(m_target + 1)) return false;
  }
  return false;
}

bool DocumentSearch::AdoptOpenedDocument() {
  if (m_target < 0 || !m_currentPage) return false;
  SearchTarget& target = m_targets[static_cast<std::size_t>(m_target)];
  if (!target.loaded) return true;
  CMVDocument* opened = m_opener ? m_opener(target.name) : nullptr;
  if (!opened || opened == target.loaded.get()) return false;
  CMVPage* page = opened->FindPageById(m_currentPage->GetId());
  if (!page) return false;
  std::vector<CMVPaint*> objects;
  CollectObjects(*page, objects);
  const auto same = std::find_if(objects.begin(), objects.end(),
                                 [this](CMVPaint* object) { return object->GetObjectIdValue() == m_objectId; });
  if (same == objects.end()) return false;
  LeaveDocument();
  target.open = opened;
  target.loaded.reset();
  m_document = opened;
  m_currentPage = page;
  m_object = static_cast<std::size_t>(same - objects.begin());
  m_objects = std::move(objects);
  return true;
}

void DocumentSearch::ReplaceMatch() {
  if (!AdoptOpenedDocument()) return;
  CMVText* text = TextOf(m_objects[m_object]);
  if (!text || !m_document) return;
  if (!m_undoOpen) {
    m_document->BeginChange(true);
    m_undoOpen = true;
  }
  const std::u16string& replacement = m_settings.replaceText;
  CMVTextEdit edit(m_position, m_position + static_cast<std::int32_t>(m_settings.findText.size()),
                   replacement.data(), static_cast<std::int32_t>(replacement.size()), m_document->GetRecordingUndo(),
                   0, nullptr, false, true);
  if (text->ReplaceRange(edit, true)) ++m_replaced;
  m_document->SetModified(true);
  // One undo step per replacement; replace all keeps one per document.
  if (m_settings.operation != 3) LeaveDocument();
}

bool DocumentSearch::Execute(const FindReplaceSettings& settings, const Place& place, bool restart) {
  const bool isNew = restart || !m_hasSettings || settings.findText != m_settings.findText ||
                     settings.folder != m_settings.folder || settings.inFolder != m_settings.inFolder ||
                     settings.subfolders != m_settings.subfolders || settings.allPages != m_settings.allPages ||
                     settings.linked != m_settings.linked ||
                     ((settings.operation == 3) != (m_settings.operation == 3));
  m_settings = settings;
  m_hasSettings = true;
  m_replaced = 0;
  const bool positioned =
      m_target >= 0 && (m_settings.inFolder || (m_document == place.document && m_currentPage &&
                                                (m_settings.allPages || m_currentPage->GetId() == place.pageId)));
  if (isNew || !positioned) {
    Restart(place);
  } else {
    // The objects may have changed since the last call: find the current
    // one again by its identifier.
    const std::uint32_t id = m_objectId;
    m_objects.clear();
    if (m_currentPage) CollectObjects(*m_currentPage, m_objects);
    std::size_t found = m_objects.size();
    for (std::size_t i = 0; i < m_objects.size(); ++i)
      if (m_objects[i]->GetObjectIdValue() == id) found = i;
    if (found == m_objects.size()) {
      m_object = 0;
      m_position = -1;
    } else {
      m_object = found;
    }
  }
  if (m_settings.operation == 3) {
    while (FindNextMatch()) ReplaceMatch();
    LeaveDocument();
    const bool any = m_replaced > 0;
    ClearTargets();
    return any;
  }
  if (m_settings.operation == 2 && IsMatchValid()) ReplaceMatch();
  if (FindNextMatch()) return true;
  ClearTargets();
  return false;
}

std::optional<DocumentSearch::Match> DocumentSearch::CurrentMatch() const {
  if (m_target < 0 || m_position < 0 || m_object >= m_objects.size()) return std::nullopt;
  return Match{m_document, m_currentPage, m_objects[m_object], m_position};
}

}  // namespace mv
