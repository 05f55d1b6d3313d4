// Hyperlinks of Visio shapes. A shape holds one hyperlink identifier; the
// links themselves live in the document's hyperlink book. Reading adds every
// Hyperlink row to the book and keeps the first row marked Default (else
// the last one read) on the shape; writing gives each linked shape one
// Hyperlink row.
#include "core/hyperlink_book.h"
#include "core/util/units.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "exchange/visio/visio_writer.h"
#include "exchange/visio/xml_tag_saver.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"

void CVisioXmlSerializer::EndHyperlink() {
  CMVPaint* shape = GetShape();
  CMVDocument* doc = GetDocument();
  CMVHyperlinkBook* book = doc ? doc->GetHyperlinkBook() : nullptr;
  if (!shape || !book) return;
  std::int32_t id = 0;
  const std::u16string* address = CellText("Address");
  const std::u16string* subAddress = CellText("SubAddress");
  if (address && address->size() >= 2) {
    CMVHyperLink link;
    if (FindUrlScheme(*address)) link.SetUrlTarget(*address);
    else link.SetFileTarget(*address, true, -1, -1);
    id = book->AddLink(link);
  } else if (subAddress && m_masterId < 0) {
    // "Page-2/Sheet.5": the page is named up to the first slash. Pages may
    // come later in the file, so the link is bound to its page at the end;
    // until then it must not be shared with another page's link.
    const std::size_t slash = subAddress->find(u'/');
    std::u16string page = slash == std::u16string::npos || slash == 0 ? *subAddress : subAddress->substr(0, slash);
    CMVHyperLink link;
    link.SetPageTarget(-1, -1);
    const auto fresh = static_cast<std::int32_t>(book->GetIdManager().NewId());
    if (fresh > 0 && book->AddLinkWithId(fresh, link)) {
      id = fresh;
      m_pageLinks.emplace_back(id, std::move(page));
    }
  }
  if (m_records.empty() || m_records.back().defaultHyperlink) return;
  if (id > 0) {
    shape->HyperlinkCell().SetInt(id);
    shape->SetDoubleClick(nullptr, CMVPaint::kDblClickHyperlink);
  }
  if (CellText("Default")) m_records.back().defaultHyperlink = ParseBoolText(CellText("Default"), false);
}

void CVisioXmlSerializer::ResolvePageLinks() {
  CMVDocument* doc = GetDocument();
  CMVHyperlinkBook* book = doc ? doc->GetHyperlinkBook() : nullptr;
  if (book) {
    for (const auto& [id, name] : m_pageLinks) {
      CMVHyperLink* link = book->FindLink(id);
      if (!link) continue;
      for (int i = 0; i < doc->GetPageCount(); ++i) {
        const CMVPage* page = doc->GetPageAt(i);
        if (page && page->GetName() == name) {
          link->SetPageTarget(page->GetId(), -1);
          break;
        }
      }
    }
  }
  m_pageLinks.clear();
}

void CVisioXmlWriter::WriteHyperlink(CMVPaint& shape) {
  const std::int32_t id = shape.GetHyperlink();
  CMVHyperlinkBook* book = m_document.GetHyperlinkBook();
  const CMVHyperLink* link = book && id != 0 ? book->FindLink(id) : nullptr;
  if (!link) return;
  std::u16string pageName;
  if (link->GetKind() == CMVHyperLink::kPage) {
    // A link to a page of this document goes out as a sub-address naming
    // the page as the file names it.
    for (int i = 0; i < m_document.GetPageCount(); ++i)
      if (const CMVPage* page = m_document.GetPageAt(i); page && page->GetId() == link->GetTargetPageId())
        pageName = PageNameText(page->GetName());
    if (pageName.empty()) return;
  } else if (link->GetKind() != CMVHyperLink::kFile && link->GetKind() != CMVHyperLink::kUrl) {
    return;
  }
  CXMLTagSaver saver(m_archive);
  OpenRow(saver, "Hyperlink", "ID", static_cast<int>(id));
  if (!pageName.empty()) {
    ValueText("SubAddress", pageName);
  } else if (const std::u16string* target = link->GetTargetString()) {
    ValueText("Address", *target);
  }
  ValueInt("Default", 1);
}
