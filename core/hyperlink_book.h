// Hyperlinks of a document. Shapes and text runs hold only a hyperlink
// identifier; the document's CMVHyperlinkBook keeps each distinct link once,
// shares equal links between their users, merges the links of pasted or
// imported fragments and drops links nobody uses before saving.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/id_manager.h"
#include "core/usage_indicator.h"

class CMVSIOwner;

namespace mv {
struct RemapTable;
}

class CMVHyperLink : public CMVUsageIndicator {
 public:
  enum Kind : std::int32_t { kNone = 0, kFile = 1, kUrl = 2, kPage = 3 };

  CMVHyperLink() = default;
  explicit CMVHyperLink(std::int32_t id) : m_id(id) {}
  // A link with identifier `id` and the target of `link`; not in use.
  CMVHyperLink(std::int32_t id, const CMVHyperLink& link);

  std::int32_t GetId() const { return m_id; }
  std::int32_t GetKind() const { return m_kind; }

  // Copies the kind and the fields that kind uses (a file link also its
  // data block).
  void CopyTargetFrom(const CMVHyperLink& link);
  // Kind none, no text, local path off, page and object 0.
  void ClearTarget();
  void SetFileTarget(std::u16string_view path, bool local, std::int32_t pageId, std::int32_t objectId);
  // The first `length` characters of `text`, all of it when `length` < 0.
  void SetUrlTarget(std::u16string_view text, std::int32_t length = -1);
  void SetPageTarget(std::int32_t pageId, std::int32_t objectId);

  // The path or address of file and address links; null for the others.
  const std::u16string* GetTargetString() const { return m_text ? &*m_text : nullptr; }
  bool IsLocalFile() const { return m_kind == kFile && m_localPath; }
  // Page links only; 0 for the other kinds.
  std::int32_t GetTargetPageId() const { return m_kind == kPage ? m_pageId : 0; }
  std::int32_t GetTargetObjectId() const { return m_kind == kPage ? m_objectId : 0; }
  // The page and object fields as stored, whatever the kind (file links
  // keep them too).
  std::int32_t GetPageIdField() const { return m_pageId; }
  std::int32_t GetObjectIdField() const { return m_objectId; }
  bool IsEqual(const CMVHyperLink& link) const;
  // What the link shows: the path or address, or for a page link the name
  // of the target page in the document of `object` (empty when the page is
  // gone or there is no object).
  std::u16string GetTargetText(CMVSIOwner* object) const;

  // The data block a file link carries in the native format.
  const std::vector<std::uint8_t>& GetDataBlock() const { return m_dataBlock; }
  void SetDataBlock(std::vector<std::uint8_t> block) { m_dataBlock = std::move(block); }

 private:
  std::int32_t m_id = 0;
  std::int32_t m_kind = kNone;
  std::optional<std::u16string> m_text;  // kinds 1 and 2
  bool m_localPath = false;              // kind 1
  std::int32_t m_pageId = 0;             // kinds 1 and 3; -1 for none
  std::int32_t m_objectId = 0;           // kinds 1 and 3; -1 for none
  std::vector<std::uint8_t> m_dataBlock;
};

class CMVHyperlinkBook {
 public:
  CMVHyperlinkBook() = default;
  virtual ~CMVHyperlinkBook() = default;
  CMVHyperlinkBook(const CMVHyperlinkBook&) = delete;
  CMVHyperlinkBook& operator=(const CMVHyperlinkBook&) = delete;

  // Null for 0 or an identifier not in the book.
  CMVHyperLink* FindLink(std::int32_t id) const;
  // The identifier of the first link equal to `link`, 0 when none.
  std::int32_t FindEqualLink(const CMVHyperLink& link) const;
  CMVHyperLink* GetLinkAt(std::int32_t index) const;
  std::int32_t GetLinkCount() const { return static_cast<std::int32_t>(m_links.size()); }

  // The identifier of an equal link, or of a copy of `link` appended under
  // a new identifier; 0 when the copy cannot be made.
  std::int32_t AddLink(const CMVHyperLink& link);
  // Appends a copy of `link` under `id` and claims the identifier; false
  // when another link has that (non-zero) identifier or the copy cannot be
  // made.
  bool AddLinkWithId(std::int32_t id, const CMVHyperLink& link);

  void SetLinkUsed(std::int32_t id);
  void ClearLinkUse();
  std::int32_t CountUsedLinks() const;
  void SetLinkUseFromSet(const std::set<std::int32_t>& ids);
  // Deletes the links not in use, keeping the order of the others; returns
  // how many are left. Their identifiers are not handed out again.
  std::int32_t RemoveUnusedLinks();
  void RemoveAll() { m_links.clear(); }

  // Adds the links of `other`. Into an empty book they keep their
  // identifiers; otherwise equal links are shared and every changed
  // identifier is recorded in `remap` (when given) for renumbering.
  void MergeLinksFrom(const CMVHyperlinkBook& other, mv::RemapTable* remap);

  CMVIDManager& GetIdManager() { return m_ids; }

 private:
  CMVIDManager m_ids;
  std::vector<std::unique_ptr<CMVHyperLink>> m_links;
};
