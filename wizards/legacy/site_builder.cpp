#include "wizards/legacy/site_builder.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "platform/base/utf16.h"
#include "wizards/legacy/legacy_strings.h"
#include "wizards/legacy/text_file.h"

namespace mv::wizards {
namespace {

constexpr std::u16string_view kPageTypes[] = {u"Home page", u"Web page", u"Script",
                                              u"Graphic",   u"Multimedia", u"Download"};

bool IsWideBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

std::u16string TrimWide(std::u16string_view text) {
  while (!text.empty() && IsWideBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWideBlank(text.back())) text.remove_suffix(1);
  return std::u16string(text);
}

bool IsDecimal(std::u16string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

std::vector<std::u16string> Segments(std::u16string_view path) {
  std::vector<std::u16string> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find(u'/', start), path.size());
    if (slash > start) segments.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return segments;
}

// The address with slashes for backslashes, trimmed; the text after its
// scheme's "//".
std::u16string AfterScheme(std::u16string_view address) {
  std::u16string clean = TrimWide(address);
  for (char16_t& c : clean) {
    if (c == u'\\') c = u'/';
  }
  const std::size_t colon = clean.find(u':');
  if (colon == clean.npos) return {};
  std::size_t start = colon + 1;
  for (int i = 0; i < 2 && start < clean.size() && clean[start] == u'/'; ++i) ++start;
  return clean.substr(start);
}

// Quotes, angle brackets and ampersands of an address written into a page.
std::u16string EscapeHtml(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Addresses that would run script in the generated page when clicked.
bool RunsScript(std::u16string_view address) {
  const std::u16string lower = ToLower(TrimWide(address));
  for (std::u16string_view scheme : {u"javascript:", u"vbscript:", u"data:"}) {
    if (lower.compare(0, scheme.size(), scheme) == 0) return true;
  }
  return false;
}

std::string PathOf(const std::u16string& text) { return Utf16ToUtf8(text); }

bool MakeFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

}  // namespace

bool IsPageType(std::u16string_view name) {
  for (std::u16string_view type : kPageTypes) {
    if (name == type) return true;
  }
  return false;
}

bool IsLocalType(std::u16string_view name) {
  if (name.substr(0, 4) == u"Met ") name.remove_prefix(4);
  return IsPageType(name);
}

LocalPlace LocalPlaceOf(std::u16string_view address) {
  LocalPlace place;
  const std::u16string hostAndRest = AfterScheme(address);
  if (hostAndRest.empty()) return place;
  std::u16string_view named = hostAndRest;
  if (named.size() >= 4 && ToLower(named.substr(0, 4)) == u"www.") named.remove_prefix(4);
  if (const std::size_t dot = named.find(u'.'); dot != named.npos) place.site = named.substr(0, dot);

  const std::size_t hostEnd = hostAndRest.find(u'/');
  if (hostEnd == hostAndRest.npos) return place;
  std::u16string rest = hostAndRest.substr(hostEnd + 1);
  rest.resize(std::min(rest.find(u'?'), rest.size()));
  const std::size_t lastDot = rest.rfind(u'.');
  std::u16string directory = rest;
  if (!directory.empty() && directory.back() == u'/') directory.pop_back();
  if (const std::size_t dirDot = directory.rfind(u'.'); dirDot == directory.npos) {
    place.directory = directory;
  } else {
    const std::size_t slash = directory.rfind(u'/');
    if (slash == directory.npos) {
      place.directory.clear();
    } else {
      place.directory = slash < dirDot ? directory.substr(0, slash) : directory;
    }
  }
  if (lastDot != rest.npos) {
    const std::size_t slash = rest.rfind(u'/');
    if (slash == rest.npos) {
      place.file = rest;
    } else if (slash < lastDot) {
      place.file = rest.substr(slash + 1);
    }
  }
  return place;
}

std::u16string RelativeLink(const LocalPlace& from, const LocalPlace& to, const std::u16string& indexName) {
  const std::vector<std::u16string> fromDirs = Segments(from.directory);
  std::u16string relative;
  if (from.site != to.site) {
    for (std::size_t i = 0; i <= fromDirs.size(); ++i) relative += u"../";
    relative += to.site + u"/" + to.directory;
  } else {
    const std::vector<std::u16string> toDirs = Segments(to.directory);
    std::size_t shared = 0;
    while (shared < fromDirs.size() && shared < toDirs.size() && fromDirs[shared] == toDirs[shared]) ++shared;
    for (std::size_t i = shared; i < fromDirs.size(); ++i) relative += u"../";
    for (std::size_t i = shared; i < toDirs.size(); ++i) relative += (i > shared ? u"/" : u"") + toDirs[i];
  }
  // A folder part always ends in a slash before the page name, also when
  // the page is the folder's index.
  if (!relative.empty() && relative.back() != u'/') relative += u'/';
  return relative + (to.file.empty() ? indexName : to.file);
}

std::optional<std::string> CBuilder::LocalPage(const std::string& folder, const std::u16string& address,
                                               const std::u16string& indexName) const {
  const LocalPlace place = LocalPlaceOf(address);
  std::u16string relative = place.site;
  if (!place.directory.empty()) relative += u"/" + place.directory;
  relative += u"/" + (place.file.empty() ? indexName : place.file);
  // Names from the map may not climb out of the output folder or hide in it.
  for (const std::u16string& segment : Segments(relative)) {
    if (segment == u"..") return std::nullopt;
    for (char16_t c : segment) {
      if (c < 0x20) return std::nullopt;
    }
  }
  return folder + "/" + PathOf(relative);
}

int CBuilder::Read(const std::u16string& path, ReadProgress* progress) {
  auto show = [progress](auto change) {
    if (progress != nullptr) progress->Update(change);
  };
  show([](ReadFigures& f) {
    f.visible = true;
    f.itemsRead = 0;
  });
  struct Hider {
    ReadProgress* progress;
    ~Hider() {
      if (progress != nullptr) progress->Update([](ReadFigures& f) { f.visible = false; });
    }
  } hider{progress};

  CXXFile file;
  if (!file.OpenRead(PathOf(path))) {
    m_report(LegacyString(kStrCantOpenFile), LegacyString(kStrWarning));
    return -1;
  }
  std::u16string previousParent;
  std::u16string line;
  int lineNumber = 0;
  while (file.ReadLine(line)) {
    if (progress != nullptr && progress->Stopped()) return 1;
    ++lineNumber;
    const std::u16string text = TrimWide(line);
    const std::size_t tab1 = text.find(u'\t');
    const std::size_t tab2 = tab1 == text.npos ? text.npos : text.find(u'\t', tab1 + 1);
    const std::size_t tab3 = tab2 == text.npos ? text.npos : text.find(u'\t', tab2 + 1);
    const std::u16string position = text.substr(0, tab1);
    const std::u16string parent = tab1 == text.npos ? u"" : text.substr(tab1 + 1, tab2 - tab1 - 1);
    if (tab3 == text.npos || !IsDecimal(position) || !IsDecimal(parent)) {
      m_report(u"Error: line " + Utf8ToUtf16(std::to_string(lineNumber)) +
                   u" of the site map is no entry of a site map (position, parent, address and type separated by "
                   u"tabs).",
               LegacyString(kStrWarning));
      return -1;
    }
    std::u16string address = text.substr(tab2 + 1, tab3 - tab2 - 1);
    const std::u16string type = text.substr(tab3 + 1);
    if (address.compare(0, 7, u"http://") != 0 &&
        (type == u"Home page" || type == u"Web page" || type == u"Script" || type == u"Multimedia")) {
      address = u"http://" + address;
    }
    m_entries.emplace(position, Entry{type, address});
    if (IsPageType(type)) ++m_items;
    show([](ReadFigures& f) { ++f.itemsRead; });
    if (parent != u"0") {
      m_links.push_back(CStrPair{parent, position});
      if (parent != previousParent) {
        ++m_items;
        previousParent = parent;
      }
      show([](ReadFigures& f) { ++f.itemsRead; });
    }
  }
  if (file.LineTooLong()) {
    m_report(u"Error: line " + Utf8ToUtf16(std::to_string(lineNumber + 1)) + u" of the site map is too long.",
             LegacyString(kStrWarning));
    return -1;
  }
  return 0;
}

int CBuilder::Build(const std::u16string& outputFolder, const std::u16string& indexName, BuildProgress* progress) {
  std::u16string cleanFolder = outputFolder;
  for (char16_t& c : cleanFolder) {
    if (c == u'\\') c = u'/';
  }
  // Trailing slashes go; a leading one stays, since it makes the folder
  // absolute here.
  while (cleanFolder.size() > 1 && cleanFolder.back() == u'/') cleanFolder.pop_back();
  const std::string folder = PathOf(cleanFolder);
  bool errors = !MakeFolders(folder);

  auto show = [progress](auto change) {
    if (progress != nullptr) progress->Update(change);
  };
  auto stopped = [progress] { return progress != nullptr && progress->Stopped(); };
  show([this](BuildFigures& f) {
    f = BuildFigures();
    f.visible = true;
    f.barMax = m_items;
  });

  // Files: the folder of each local link's site and the page files.
  for (const CStrPair& link : m_links) {
    if (stopped()) return 1;
    const auto child = m_entries.find(link.child);
    if (child == m_entries.end() || !IsLocalType(child->second.type)) continue;
    const std::optional<std::string> page = LocalPage(folder, child->second.address, indexName);
    if (!page) {
      errors = true;
      continue;
    }
    const std::u16string site = LocalPlaceOf(child->second.address).site;
    errors = !MakeFolders(folder + "/" + PathOf(site)) || errors;
    if (!IsPageType(child->second.type)) continue;
    errors = !MakeFolders(std::filesystem::path(*page).parent_path()) || errors;
    CXXFile file;
    const std::u16string& type = child->second.type;
    if (!file.OpenWrite(*page)) {
      errors = true;
    } else if (type == u"Home page" || type == u"Web page" || type == u"Script") {
      errors = !file.WriteLine(u"<html>\n<body>\n\n</body>\n</html>") || errors;
    }
    show([](BuildFigures& f) {
      ++f.barPos;
      ++f.filesCreated;
    });
  }

  show([](BuildFigures& f) { f.linkPhase = true; });
  // Links: one page for each parent, its links in file order. Parents come
  // in the order of their first link, so that a parent whose links are not
  // all together still gets them all on one page.
  std::vector<std::u16string> parents;
  std::map<std::u16string, std::vector<const CStrPair*>> linksOf;
  for (const CStrPair& link : m_links) {
    std::vector<const CStrPair*>& group = linksOf[link.parent];
    if (group.empty()) parents.push_back(link.parent);
    group.push_back(&link);
  }
  for (const std::u16string& parentKey : parents) {
    if (stopped()) return 1;
    show([](BuildFigures& f) { ++f.barPos; });
    const auto parent = m_entries.find(parentKey);
    const std::optional<std::string> page =
        parent == m_entries.end() ? std::nullopt : LocalPage(folder, parent->second.address, indexName);
    CXXFile file;
    if (!page || !MakeFolders(std::filesystem::path(*page).parent_path()) || !file.OpenWrite(*page) ||
        !file.WriteLine(u"<html>\n<body>")) {
      errors = true;
      continue;
    }
    const LocalPlace from = LocalPlaceOf(parent->second.address);
    for (const CStrPair* link : linksOf[parentKey]) {
      if (stopped()) {
        file.WriteLine(u"</body>\n</html>");
        return 1;
      }
      const auto child = m_entries.find(link->child);
      if (child == m_entries.end()) continue;
      const std::u16string& address = child->second.address;
      std::u16string line;
      if (IsLocalType(child->second.type) && !LocalPage(folder, address, indexName)) {
        line = EscapeHtml(address) + u"<br>";  // its page was refused: no link out of the folder
      } else if (IsLocalType(child->second.type)) {
        line = u"<a href=\"" + EscapeHtml(RelativeLink(from, LocalPlaceOf(address), indexName)) + u"\">" +
               EscapeHtml(address) + u"</a><br>";
      } else if (RunsScript(address)) {
        line = EscapeHtml(address) + u"<br>";
      } else {
        line = u"<a href=\"" + EscapeHtml(address) + u"\">" + EscapeHtml(address) + u"</a><br>";
      }
      errors = !file.WriteLine(line) || errors;
    }
    errors = !file.WriteLine(u"</body>\n</html>") || errors;
  }
  if (errors) m_report(LegacyString(kStrFileErrors), LegacyString(kStrWarning));
  return 0;
}

}  // namespace mv::wizards
