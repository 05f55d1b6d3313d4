// The placeholders of the page templates, the preview tables, the
// navigation buttons and the image map with its links.
#include <cmath>
#include <string>

#include "core/dc/mv_tool.h"
#include "core/hyperlink_book.h"
#include "core/util/string_path.h"
#include "core/util/units.h"
#include "docwindows/document_host.h"
#include "docwindows/page_render.h"
#include "exchange/export/html/html_serializer.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/link_area.h"
#include "model/shapes/paint.h"
#include "platform/base/utf16.h"

namespace mv {

namespace {

// Entry 0 never matches: an unknown placeholder gets -1.
constexpr const char16_t* kPlaceholders[] = {
    u"",
    u"#!doc_name#!",
    u"#!pic_name#!",
    u"#!ref_map#!",
    u"#!main_template_html#!",
    u"#!template_html#!",
    u"#!template_header_html#!",
    u"#!template_pict_html#!",
    u"#!template_preview_bar_html#!",
    u"#!preview_table_row_and_cell#!",
    u"#!preview_table_cell#!",
    u"#!prev_navigate_button#!",
    u"#!next_navigate_button#!",
};

std::u16string Number(long long value) { return Utf8ToUtf16(std::to_string(value)); }

// The document's file name with its extension; empty without a path.
std::u16string FileNameOf(const CMVDocument& document) { return GetPathFileName(document.GetFullPathText(), true); }

bool EqualsIgnoringCase(std::u16string a, std::u16string b) {
  MakeLowerCase(a);
  MakeLowerCase(b);
  return a == b;
}

constexpr char16_t kCellStyle[] =
    u"STYLE=\"WIDTH: 120px; HEIGHT: 76px; TEXT-ALIGN: CENTER; FONT-FAMILY: Arial; FONT-SIZE: 8pt; "
    u"VERTICAL-ALIGN: TOP;\"";

}  // namespace

std::u16string CMVHTMLSerializer::ExpandPlaceholders(std::u16string text, std::size_t index) {
  std::size_t pos = 0;
  while (true) {
    const std::size_t open = text.find(u"#!", pos);
    if (open == std::u16string::npos) break;
    const std::size_t close = text.find(u"#!", open + 1);
    if (close == std::u16string::npos) break;
    const std::u16string placeholder = text.substr(open, close + 2 - open);
    int number = -1;
    for (int i = 1; i < static_cast<int>(std::size(kPlaceholders)); ++i)
      if (placeholder == kPlaceholders[i]) number = i;
    const std::u16string replacement = number < 0 ? std::u16string() : PlaceholderText(number, index);
    for (std::size_t at = text.find(placeholder); at != std::u16string::npos;
         at = text.find(placeholder, at + replacement.size()))
      text.replace(at, placeholder.size(), replacement);
    pos = open + replacement.size();
  }
  return text;
}

std::u16string CMVHTMLSerializer::PlaceholderText(int number, std::size_t index) {
  switch (number) {
    case 1: return m_outputTitle;
    case 2: return m_imageNames[index];
    case 3: return ImageMap(index);
    case 4: return m_pageFiles[0];
    case 5: return m_pageFiles[index];
    case 6: return InsertBeforeExtension(m_pageFiles[index], u"_hdr");
    case 7: return InsertBeforeExtension(m_pageFiles[index], u"-pic");
    case 8: return InsertBeforeExtension(m_pageFiles[index], u"-preview") + u"#" + Number(index + 1);
    case 9: return PreviewRows(index, false);
    case 10: return PreviewRows(index, true);
    case 11: return NavigateButton(index, false);
    case 12: return NavigateButton(index, true);
    default: return {};
  }
}

std::u16string CMVHTMLSerializer::PreviewRows(std::size_t index, bool cells) const {
  std::u16string out;
  for (std::size_t k = 0; k < m_pageFiles.size(); ++k) {
    const std::u16string& file = m_pageFiles[k];
    const std::u16string title = file.substr(0, file.rfind(u'.'));
    const std::u16string border = k == index ? u"2" : u"0";
    if (cells) {
      out += std::u16string(u"<TD ") + kCellStyle + u"><A HREF=\"" + file + u"\" TARGET=\"_top\" TITLE=\"" + title +
             u"\"><IMG SRC=\"" + m_previewNames[k] + u"\" STYLE=\"BORDER: " + border +
             u"px SOLID RGB(238,238,238);\"></A></TD>";
    } else {
      out += std::u16string(u"<TR><TD ") + kCellStyle + u"><A NAME=\"" + Number(k + 1) + u"\" HREF=\"" + file +
             u"\" TARGET=\"_top\" TITLE=\"" + title + u"\"><IMG SRC=\"" + m_previewNames[k] +
             u"\" STYLE=\"BORDER: " + border + u"pt SOLID RGB(245,245,245);\"></A></TD></TR>";
    }
  }
  return out;
}

std::u16string CMVHTMLSerializer::NavigateButton(std::size_t index, bool next) const {
  if (!next) {
    if (index == 0) return u"<IMG CLASS=\"PREV\" SRC=\"Previous_gray.png\" BORDER=0>";
    return u"<A TITLE=\"Prev\" HREF=\"" + m_pageFiles[index - 1] +
           u"\" TARGET=\"_top\" NAME=\"Prev\"><IMG CLASS=\"PREV\" SRC=\"Previous.png\" BORDER=0></A>";
  }
  if (index + 1 >= m_pageFiles.size()) return u"<IMG CLASS=\"NEXT\" SRC=\"Next_gray.png\" BORDER=0>";
  return u"<A TITLE=\"Next\" HREF=\"" + m_pageFiles[index + 1] +
         u"\" TARGET=\"_top\" NAME=\"Next\"><IMG CLASS=\"NEXT\" SRC=\"Next.png\" BORDER=0></A>";
}

std::u16string CMVHTMLSerializer::ImageMap(std::size_t index) {
  CMVPage& page = *m_pages[index];
  CMVDocument* owner = page.GetOwnerDocument();
  if (owner == nullptr) return {};
  // The mapper the picture was drawn with, so that the map matches its pixels.
  MVExportOptions options;
  options.page = &page;
  options.contentKind = 0;
  options.scalingMode = 0;
  options.zoom = 1.0;
  CMVTool mapper;
  MVDRect bounds{};
  if (!ComputeExportBounds(*owner, mapper, bounds, options, nullptr, true)) return {};
  MVDPoint corner{bounds.left, bounds.top};
  mapper.DocToDevicePrecise(corner, false);

  m_linkAreas.clear();
  std::vector<CMVTextLinkArea> collected;
  for (std::size_t i = 0; i < page.GetObjectCount(); ++i) {
    auto* paint = dynamic_cast<CMVPaint*>(page.GetObjectAt(i));
    if (paint == nullptr) continue;
    // A non-printing shape keeps its links on the web page.
    const bool nonPrinting = paint->Misc().nonPrinting.GetBool();
    if (nonPrinting) paint->EditMisc().nonPrinting.SetBool(false);
    paint->CollectHyperlinkAreas(collected, nullptr);
    if (nonPrinting) paint->EditMisc().nonPrinting.SetBool(true);
  }
  m_pageOfMainDocument = owner == m_document;
  for (CMVTextLinkArea& area : collected) {
    HTMLLinkArea mapped;
    for (MVDPoint p : area.polygon) {
      mapper.DocToDevicePrecise(p, false);
      mapped.outline.push_back(MVDPoint{p.x - corner.x, p.y - corner.y});
    }
    mapped.link = area.link;
    mapped.href = LinkHref(mapped, *owner);
    m_linkAreas.push_back(std::move(mapped));
  }
  std::u16string out;
  for (auto it = m_linkAreas.rbegin(); it != m_linkAreas.rend(); ++it) {
    if (!m_exportLinkedDocs && it->link != nullptr && it->link->GetKind() == CMVHyperLink::kFile) continue;
    out += u"\t<AREA shape=poly coords=\"" + PolygonCoords(it->outline) + u"\" href=\"" + it->href +
           u"\" TARGET=\"_top\">\n";
  }
  return out;
}

std::u16string CMVHTMLSerializer::PolygonCoords(const std::vector<MVDPoint>& outline) {
  std::u16string out;
  for (const MVDPoint& p : outline) {
    if (!out.empty()) out += u',';
    out += Number(static_cast<long long>(std::trunc(p.x))) + u"," + Number(static_cast<long long>(std::trunc(p.y)));
  }
  return out;
}

std::u16string CMVHTMLSerializer::LinkHref(const HTMLLinkArea& area, CMVDocument& owner) {
  const CMVHyperLink* link = area.link;
  if (link == nullptr) return {};
  std::u16string name = FileNameOf(owner);
  std::u16string title, extension;
  SplitPath(name.empty() ? u"." : name, nullptr, &title, &extension);
  std::u16string resolved;
  switch (link->GetKind()) {
    case CMVHyperLink::kUrl:
      return NormalizeUrl(link->GetTargetString() ? *link->GetTargetString() : std::u16string());
    case CMVHyperLink::kFile: {
      const std::u16string target = link->GetTargetString() ? *link->GetTargetString() : std::u16string();
      std::u16string folder;
      SplitPath(owner.GetFullPathText().empty() ? u"." : owner.GetFullPathText(), &folder, nullptr, nullptr);
      if (target.empty() || !LocateFile(target, folder, !IsFullPath(target), resolved)) return {};
      SplitPath(resolved, nullptr, &title, &extension);
      name = title + u"." + extension;
      break;
    }
    case CMVHyperLink::kPage:
      break;
    default:
      return {};
  }
  std::int32_t id = link->GetKind() == CMVHyperLink::kPage ? link->GetTargetPageId() : link->GetPageIdField();
  std::u16string lowered = extension;
  MakeLowerCase(lowered);
  if (lowered != u"mvd" && lowered != u"mvx") return FileLinkUrl(resolved, m_outputFolder);
  if (id < 0) {
    id = 1;
    for (CMVDocument* visited : m_visitedDocuments)
      if (EqualsIgnoringCase(FileNameOf(*visited), name) && visited->GetPageCount() > 0) {
        id = visited->GetPageAt(0)->GetId();
        break;
      }
  }
  if (m_pageOfMainDocument && EqualsIgnoringCase(FileNameOf(owner), name) && !m_pages.empty() &&
      owner.FindPageById(id) == m_pages[0])
    return u"../" + m_outputTitle + u".html";
  return title + u"_Page-" + Number(id) + u".html";
}

std::u16string CMVHTMLSerializer::FileLinkUrl(const std::u16string& path, const std::u16string& folder) {
  const std::u16string relative = MakeRelativePath(path, folder);
  if (!relative.empty() && relative != path) {
    std::u16string href = relative;
    std::replace(href.begin(), href.end(), u'\\', u'/');
    return href;
  }
  return u"file://" + path;
}

std::u16string CMVHTMLSerializer::NormalizeUrl(const std::u16string& text) {
  const char16_t* scheme = FindUrlScheme(text);
  if (scheme == nullptr || text.starts_with(u"www.")) return u"http://" + text;
  return text;
}

}  // namespace mv
