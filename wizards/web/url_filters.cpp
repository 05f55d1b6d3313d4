#include "wizards/web/url_filters.h"

#include "wizards/web/url_rules.h"

namespace mv::wizards::web {

std::u16string FullPathExtractor::Extract(const std::u16string& link, const std::u16string& pageBase) const {
  std::u16string full = UrlJoin(pageBase, link);
  const auto query = full.find(u'?');
  if (query != std::u16string::npos) full.resize(query);
  return full;
}

std::u16string FilePathExtractor::Extract(const std::u16string& link, const std::u16string&) const {
  const UrlParts parts = UrlSplit(link);
  return parts.service == UrlService::kNone ? std::u16string() : parts.object;
}

std::u16string FileExtractor::Extract(const std::u16string& link, const std::u16string&) const {
  std::u16string text = link;
  if (!text.empty() && text.back() == u'/') text.pop_back();
  std::u16string name = UrlFileName(text);
  return name.empty() ? link : name;
}

std::u16string LastWordExtractor::Extract(const std::u16string& link, const std::u16string&) const {
  std::u16string text = link;
  const auto query = text.find(u'?');
  if (query != std::u16string::npos) text.resize(query);
  const auto lastSeparator = [](const std::u16string& s) {
    const auto slash = s.rfind(u'/');
    return slash != std::u16string::npos ? slash : s.rfind(u'\\');
  };
  auto at = lastSeparator(text);
  if (at == std::u16string::npos) return text;
  if (at + 1 == text.size()) {
    text.resize(at);
    at = lastSeparator(text);
    if (at == std::u16string::npos) return text;
  }
  return text.substr(at + 1);
}

std::unique_ptr<NameExtractor> CreateNameExtractor(int nameCode, bool ftp) {
  switch (nameCode) {
    case 0:
      return ftp ? std::unique_ptr<NameExtractor>(std::make_unique<FilePathExtractor>())
                 : std::make_unique<FullPathExtractor>();
    case 1:
      return ftp ? std::unique_ptr<NameExtractor>(std::make_unique<LastWordExtractor>())
                 : std::make_unique<FilePathExtractor>();
    case 2:
      return ftp ? std::unique_ptr<NameExtractor>(std::make_unique<LastWordExtractor>())
                 : std::make_unique<FileExtractor>();
    case 3:
      return ftp ? std::unique_ptr<NameExtractor>(std::make_unique<FullPathExtractor>())
                 : std::make_unique<SameExtractor>();
    case 4:
      return std::make_unique<NothingExtractor>();
    default:
      return nullptr;
  }
}

bool FolderFiltr::Accept(const std::u16string& address) const { return !address.empty() && address.back() == u'/'; }

SimpleFiltr::SimpleFiltr(const std::vector<std::u16string>& words) {
  for (const std::u16string& word : words) m_words.insert(UpperAscii(word));
}

bool SimpleFiltr::Contains(const std::u16string& word) const { return m_words.count(UpperAscii(word)) != 0; }

bool ExtentionFiltr::Accept(const std::u16string& address) const { return Contains(UrlExtension(address)); }
bool ProtocolFiltr::Accept(const std::u16string& address) const { return Contains(UrlProtocolWord(address)); }
bool HostFiltr::Accept(const std::u16string& address) const { return Contains(UrlHost(address)); }

SimpleHtmlExtFiltr::SimpleHtmlExtFiltr() : ExtentionFiltr({u"HTML", u"HTM", u"SHTML", u"PHP", u"JSP", u"ASP", u""}) {}

SimpleHtmlFiltr::SimpleHtmlFiltr()
    : AndFiltr(std::make_unique<SimpleHtmlExtFiltr>(),
               std::make_unique<NotFiltr>(std::make_unique<ProtocolFiltr>(std::vector<std::u16string>{u"FTP", u"MAIL"}))) {}

SimpleTagSelector::SimpleTagSelector(
    std::initializer_list<std::pair<std::int32_t, std::vector<std::u16string>>> table) {
  for (const auto& [code, keys] : table)
    for (const std::u16string& key : keys) Add(key, code);
}

std::u16string SimpleTagSelector::UpperAscii(std::u16string text) { return web::UpperAscii(std::move(text)); }

std::int32_t SimpleTagSelector::CodeOf(const std::u16string& key) const {
  const auto found = m_codes.find(UpperAscii(key));
  return found == m_codes.end() ? kNoDecision : found->second;
}

std::int32_t ProtocolTagSelector::SelectType(const std::u16string& name) const {
  return CodeOf(UrlProtocolWord(name));
}

std::int32_t ExtentionTagSelector::SelectType(const std::u16string& name) const { return CodeOf(UrlExtension(name)); }

std::unique_ptr<ExtentionTagSelector> StandardExtentions() {
  return std::make_unique<ExtentionTagSelector>(std::initializer_list<std::pair<std::int32_t, std::vector<std::u16string>>>{
      {5, {u"JSP", u"PL", u"CGI", u"VBS"}},
      {6, {u"JS"}},
      {7, {u"GIF", u"TIF", u"TIFF", u"JPG", u"JPEG", u"PNG", u"BMP", u"EMF", u"WMF", u"EPS", u"VML", u"DXF"}},
      {8, {u"MOV", u"AVI", u"MPG", u"MPEG", u"WAV", u"MP3", u"RM", u"RA", u"MID", u"SWF", u"WRL", u"ASF", u"RAM",
           u"SND", u"AU", u"AIF", u"MIDI", u"WMA"}},
      {9, {u"ZIP", u"CAB", u"GZ", u"TGZ", u"LHA", u"LZH", u"SIT", u"RAR", u"ARJ", u"BZ2", u"DYLIB", u"EXE", u"COM",
           u"BAT", u"BIN", u"DLL"}},
      {10, {u"JAVA", u"JAR", u"CLASS"}},
      {11, {u"PHP", u"PHP3"}},
      {12, {u"ASP", u"ASA"}},
      {20, {u"MVD", u"MVX", u"VSD", u"VDX", u"PDF", u"DOC", u"XLS", u"PPT", u"RTF", u"TXT", u"XML", u"XSL", u"CSS",
            u"ASX", u"FPWEB", u"FPHTML"}},
      {37, {u"ASPX", u"MSPX"}},
  });
}

std::unique_ptr<ExtentionTagSelector> HtmlExtentions() {
  return std::make_unique<ExtentionTagSelector>(std::initializer_list<std::pair<std::int32_t, std::vector<std::u16string>>>{
      {2, {u"HTML", u"HTM", u"SHTML", u"SHTM", u"FPWEB", u"FPHTML", u""}}});
}

std::int32_t FolderTagSelector::SelectType(const std::u16string& name) const {
  return !name.empty() && name.back() == u'/' ? m_code : kNoDecision;
}

std::int32_t CascadeTagSelector::SelectType(const std::u16string& name) const {
  for (const auto& selector : m_selectors) {
    const std::int32_t code = selector->SelectType(name);
    if (code != kNoDecision) return code;
  }
  return kNoDecision;
}

StdTagSelector::StdTagSelector() {
  Append(std::make_unique<ProtocolTagSelector>(std::initializer_list<std::pair<std::int32_t, std::vector<std::u16string>>>{
      {3, {u"FTP"}},
      {4, {u"MAIL"}},
      {25, {u"FILE", u"TELNET"}},
      {19, {u"NEWS", u"NNTP"}},
      {16, {u"GOPHER"}},
      {17, {u"WAIS"}},
      {18, {u"PROSPERO"}},
      {2, {u"STUPID"}},
  }));
  Append(HtmlExtentions());
  Append(StandardExtentions());
  Append(std::make_unique<FolderTagSelector>(2));
}

FTPTagSelector::FTPTagSelector() {
  Append(std::make_unique<FolderTagSelector>(26));
  Append(StandardExtentions());
  Append(std::make_unique<AnyRedirect>(20));
}

}  // namespace mv::wizards::web
