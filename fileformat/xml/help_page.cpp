#include "fileformat/xml/help_page.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "fileformat/xml/xml_parser_interface.h"
#include "platform/base/utf16.h"

namespace {

using Kind = HelpBlock::Kind;

bool IsHelpSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Elements whose content is never shown: what a browser would run, fetch or
// offer as a control.
bool IsHiddenHelpElement(std::string_view name) {
  return name == "head" || name == "script" || name == "style" || name == "noscript" || name == "object" ||
         name == "embed" || name == "iframe" || name == "applet" || name == "form" || name == "select" ||
         name == "textarea" || name == "button" || name == "template";
}

bool IsHelpBlockElement(std::string_view name) {
  return name == "p" || name == "div" || name == "h1" || name == "h2" || name == "h3" || name == "h4" ||
         name == "h5" || name == "h6" || name == "li" || name == "pre" || name == "ul" || name == "ol" ||
         name == "table" || name == "tr" || name == "blockquote" || name == "dl" || name == "dt" || name == "dd" ||
         name == "hr" || name == "body";
}

Kind HelpBlockKindOf(std::string_view name) {
  if (name == "h1") return Kind::kHeading1;
  if (name == "h2") return Kind::kHeading2;
  if (name == "h3" || name == "h4" || name == "h5" || name == "h6") return Kind::kHeading3;
  if (name == "li") return Kind::kListItem;
  if (name == "pre") return Kind::kPreformatted;
  return Kind::kParagraph;
}

class HelpPageReader final : public CSAXInterface {
 public:
  HelpPage TakePage() {
    CloseBlock();
    return std::move(m_page);
  }

  void OnStartElement(const char* rawName, const char** attributes) override {
    const std::string_view name(rawName ? rawName : "");
    // The title lives in the head, the only part of it shown.
    if (name == "title") {
      m_inTitle = true;
      return;
    }
    if (IsHiddenHelpElement(name)) {
      ++m_hidden;
      return;
    }
    if (m_hidden > 0) return;
    if (name == "br") {
      AppendRun(u"\n");
      return;
    }
    if (IsHelpBlockElement(name)) {
      CloseBlock();
      m_kind = HelpBlockKindOf(name);
      if (name == "pre") ++m_pre;
      return;
    }
    if (name == "b" || name == "strong") ++m_bold;
    if (name == "i" || name == "em" || name == "cite" || name == "var") ++m_italic;
    if (name == "a") {
      const char* href = FindSaxAttribute(attributes, "href");
      m_linkStack.push_back(-1);
      if (href != nullptr && *href != '\0') {
        m_linkStack.back() = static_cast<int>(m_page.links.size());
        m_page.links.push_back(mv::Utf8ToUtf16(href));
      }
    }
  }

  void OnEndElement(const char* rawName) override {
    const std::string_view name(rawName ? rawName : "");
    if (name == "title") {
      m_inTitle = false;
      return;
    }
    if (IsHiddenHelpElement(name) && m_hidden > 0) {
      --m_hidden;
      return;
    }
    if (m_hidden > 0) return;
    if (IsHelpBlockElement(name)) {
      CloseBlock();
      if (name == "pre" && m_pre > 0) --m_pre;
      m_kind = Kind::kParagraph;
      return;
    }
    if ((name == "b" || name == "strong") && m_bold > 0) --m_bold;
    if ((name == "i" || name == "em" || name == "cite" || name == "var") && m_italic > 0) --m_italic;
    if (name == "a" && !m_linkStack.empty()) m_linkStack.pop_back();
  }

  void OnCharacters(const char* text, int length) override {
    if (text == nullptr || length <= 0) return;
    const std::u16string wide = mv::Utf8ToUtf16(std::string_view(text, static_cast<std::size_t>(length)));
    if (m_inTitle) {
      m_page.title += wide;
      return;
    }
    if (m_hidden > 0) return;
    if (m_pre > 0) {
      // Preformatted lines keep their spaces; each line end breaks the line.
      std::u16string line;
      for (char16_t c : wide) {
        if (c == u'\r') continue;
        if (c == u'\n') {
          if (!line.empty()) AppendRun(line);
          line.clear();
          AppendRun(u"\n");
          continue;
        }
        line.push_back(c == u'\t' ? u' ' : c);
      }
      if (!line.empty()) AppendRun(line);
      return;
    }
    std::u16string collapsed;
    bool space = m_endsInSpace;
    for (char16_t c : wide) {
      if (IsHelpSpace(c)) {
        if (!space) collapsed.push_back(u' ');
        space = true;
      } else {
        collapsed.push_back(c);
        space = false;
      }
    }
    if (!collapsed.empty()) AppendRun(collapsed);
  }

  // A broken page shows what could be read of it.
  void OnParserError(const char*) override {}
  void OnParserFatalError(const char*) override {}

 private:
  void AppendRun(const std::u16string& text) {
    HelpRun run{text, m_bold > 0, m_italic > 0, m_linkStack.empty() ? -1 : m_linkStack.back()};
    std::vector<HelpRun>& runs = m_block.runs;
    if (!runs.empty() && text != u"\n" && runs.back().text != u"\n" && runs.back().bold == run.bold &&
        runs.back().italic == run.italic && runs.back().link == run.link)
      runs.back().text += text;
    else
      runs.push_back(std::move(run));
    m_endsInSpace = text == u"\n" || (!text.empty() && text.back() == u' ');
  }

  void CloseBlock() {
    std::vector<HelpRun>& runs = m_block.runs;
    // Spaces and line breaks at the end of a block show nothing.
    while (!runs.empty()) {
      std::u16string& last = runs.back().text;
      if (m_block.kind != Kind::kPreformatted)
        while (!last.empty() && last.back() == u' ') last.pop_back();
      if (!last.empty() && last != u"\n") break;
      runs.pop_back();
    }
    if (!runs.empty()) {
      m_block.kind = m_kind;
      m_page.blocks.push_back(std::move(m_block));
    }
    m_block = HelpBlock{};
    m_endsInSpace = true;
  }

  HelpPage m_page;
  HelpBlock m_block;
  Kind m_kind = Kind::kParagraph;
  int m_hidden = 0;  // depth inside elements that show nothing
  int m_bold = 0, m_italic = 0, m_pre = 0;
  bool m_inTitle = false;
  bool m_endsInSpace = true;  // a space at the start of a block shows nothing
  std::vector<int> m_linkStack;
};

}  // namespace

HelpPage ParseHelpPage(std::span<const char> html) {
  HelpPageReader reader;
  reader.Init();
  CXMLParserInterface* parser = AcquireXMLParserInterface();
  // A page is a local file of a few kilobytes; the parser takes int sizes.
  if (html.size() > INT_MAX / 2) html = html.first(INT_MAX / 2);
  if (parser->IsBound() && !html.empty()) {
    // The first bytes choose the encoding; the rest follows in one chunk.
    const int head = static_cast<int>(std::min<std::size_t>(html.size(), 4));
    if (htmlParserCtxtPtr context = parser->CreateHTMLPushContext(&reader, html.data(), head)) {
      const std::span<const char> rest = html.subspan(static_cast<std::size_t>(head));
      (void)parser->ParseHTMLChunk(context, rest.data(), static_cast<int>(rest.size()), 1);
      parser->FreeHTMLContext(context);
    }
  }
  ReleaseXMLParserInterface();
  return reader.TakePage();
}
