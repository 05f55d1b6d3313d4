#include "core/hyperlink_book.h"

#include <algorithm>
#include <new>

#include "core/remap_table.h"
#include "core/si_owner.h"

namespace {

constexpr int kPageNameNumber = 125;

}  // namespace

CMVHyperLink::CMVHyperLink(std::int32_t id, const CMVHyperLink& link) : m_id(id) { CopyTargetFrom(link); }

void CMVHyperLink::CopyTargetFrom(const CMVHyperLink& link) {
  if (this == &link) return;
  ClearTarget();
  m_kind = link.m_kind;
  switch (m_kind) {
    case kFile:
      m_text = link.m_text;
      m_localPath = link.m_localPath;
      m_pageId = link.m_pageId;
      m_objectId = link.m_objectId;
      m_dataBlock = link.m_dataBlock;
      break;
    case kUrl:
      m_text = link.m_text;
      break;
    case kPage:
      m_pageId = link.m_pageId;
      m_objectId = link.m_objectId;
      break;
    default:
      break;
  }
}

void CMVHyperLink::ClearTarget() {
  m_kind = kNone;
  m_text.reset();
  m_localPath = false;
  m_pageId = 0;
  m_objectId = 0;
  m_dataBlock.clear();
}

void CMVHyperLink::SetFileTarget(std::u16string_view path, bool local, std::int32_t pageId, std::int32_t objectId) {
  m_kind = kFile;
  m_text = std::u16string(path);
  m_localPath = local;
  m_pageId = pageId;
  m_objectId = objectId;
}

void CMVHyperLink::SetUrlTarget(std::u16string_view text, std::int32_t length) {
  m_kind = kUrl;
  const std::size_t count = length < 0 ? text.size() : std::min(text.size(), static_cast<std::size_t>(length));
  m_text = std::u16string(text.substr(0, count));
}

void CMVHyperLink::SetPageTarget(std::int32_t pageId, std::int32_t objectId) {
  m_kind = kPage;
  m_text.reset();
  m_pageId = pageId;
  m_objectId = objectId;
}

bool CMVHyperLink::IsEqual(const CMVHyperLink& link) const {
  if (m_kind != link.m_kind) return false;
  switch (m_kind) {
    case kFile:
      return m_localPath == link.m_localPath && m_text == link.m_text && m_pageId == link.m_pageId &&
             m_objectId == link.m_objectId;
    case kUrl:
      return m_text == link.m_text;
    case kPage:
      return m_pageId == link.m_pageId && m_objectId == link.m_objectId;
    default:
      return true;
  }
}

std::u16string CMVHyperLink::GetTargetText(CMVSIOwner* object) const {
  if (m_kind == kFile || m_kind == kUrl) return m_text.value_or(std::u16string());
  if (m_kind != kPage || object == nullptr) return {};
  CMVSIOwner* document = object->GetDocument();
  if (document == nullptr) return {};
  CMVSIOwner* page = document->FindPageById(m_pageId);
  if (page == nullptr) return {};
  return page->GetStringByNumber(kPageNameNumber).value_or(std::u16string());
}

CMVHyperLink* CMVHyperlinkBook::FindLink(std::int32_t id) const {
  if (id == 0) return nullptr;
  for (const auto& link : m_links) {
    if (link->GetId() == id) return link.get();
  }
  return nullptr;
}

std::int32_t CMVHyperlinkBook::FindEqualLink(const CMVHyperLink& link) const {
  for (const auto& candidate : m_links) {
    if (candidate->IsEqual(link)) return candidate->GetId();
  }
  return 0;
}

CMVHyperLink* CMVHyperlinkBook::GetLinkAt(std::int32_t index) const {
  if (index < 0 || index >= GetLinkCount()) return nullptr;
  return m_links[static_cast<std::size_t>(index)].get();
}

std::int32_t CMVHyperlinkBook::AddLink(const CMVHyperLink& link) {
  if (const std::int32_t existing = FindEqualLink(link)) return existing;
  try {
    const std::int32_t id = m_ids.NewId();
    m_links.push_back(std::make_unique<CMVHyperLink>(id, link));
    return id;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

bool CMVHyperlinkBook::AddLinkWithId(std::int32_t id, const CMVHyperLink& link) {
  if (id != 0 && FindLink(id) != nullptr) return false;
  try {
    m_links.push_back(std::make_unique<CMVHyperLink>(id, link));
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_ids.ClaimId(id);
  return true;
}

void CMVHyperlinkBook::SetLinkUsed(std::int32_t id) {
  if (CMVHyperLink* link = FindLink(id)) link->SetUsage(1);
}

void CMVHyperlinkBook::ClearLinkUse() {
  for (auto& link : m_links) link->SetUsage(0);
}

std::int32_t CMVHyperlinkBook::CountUsedLinks() const {
  return static_cast<std::int32_t>(
      std::count_if(m_links.begin(), m_links.end(), [](const auto& link) { return link->GetUsage() == 1; }));
}

void CMVHyperlinkBook::SetLinkUseFromSet(const std::set<std::int32_t>& ids) {
  for (auto& link : m_links) link->SetUsage(ids.contains(link->GetId()) ? 1 : 0);
}

std::int32_t CMVHyperlinkBook::RemoveUnusedLinks() {
  std::erase_if(m_links, [](const auto& link) { return link->GetUsage() != 1; });
  return GetLinkCount();
}

void CMVHyperlinkBook::MergeLinksFrom(const CMVHyperlinkBook& other, mv::RemapTable* remap) {
  if (&other == this) return;
  if (m_links.empty()) {
    for (const auto& link : other.m_links) (void)AddLinkWithId(link->GetId(), *link);
    return;
  }
  for (const auto& link : other.m_links) {
    const std::int32_t id = AddLink(*link);
    if (id != link->GetId() && remap != nullptr) {
      remap->flags |= mv::RemapTable::kHyperlinksChanged;
      remap->hyperlinkPairs.emplace_back(link->GetId(), id);
    }
  }
}
