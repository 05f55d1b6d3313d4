#include "docwindows/page_links.h"

#include "core/hyperlink_book.h"
#include "core/util/string_path.h"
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

}  // namespace

std::vector<PageLink> PageLinksOf(CMVPage& page) {
  std::vector<PageLink> links;
  CMVDocument* document = page.GetOwnerDocument();
  if (document == nullptr) return links;
  std::u16string folder;
  SplitPath(document->GetFullPathText(), &folder, nullptr, nullptr);
  std::vector<CMVTextLinkArea> areas;
  for (std::size_t i = 0; i < page.GetObjectCount(); ++i)
    if (auto* paint = dynamic_cast<CMVPaint*>(page.GetObjectAt(i))) paint->CollectHyperlinkAreas(areas, nullptr);
  for (const CMVTextLinkArea& area : areas) {
    const CMVHyperLink* link = area.link;
    if (link == nullptr) continue;
    if (link->GetKind() == CMVHyperLink::kPage) {
      if (CMVPage* target = document->FindPageById(link->GetTargetPageId())) links.push_back({target, u"", 0});
      continue;
    }
    if (link->GetKind() != CMVHyperLink::kFile || link->GetTargetString() == nullptr) continue;
    const std::u16string& target = *link->GetTargetString();
    std::u16string resolved;
    if (!LocateFile(target, folder, !IsFullPath(target), resolved) || !IsNativeDocumentPath(resolved)) continue;
    links.push_back({nullptr, resolved, link->GetPageIdField() > 0 ? link->GetPageIdField() : 0});
  }
  return links;
}

}  // namespace mv
