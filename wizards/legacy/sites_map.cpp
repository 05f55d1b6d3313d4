#include "wizards/legacy/sites_map.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/base/utf16.h"
#include "wizards/legacy/legacy_strings.h"
#include "wizards/legacy/page_links.h"

namespace mv::wizards {
namespace {

bool IsHttp(const std::string& scheme) { return scheme == "http://" || scheme == "https://"; }

std::string WithScheme(const std::string& address) {
  return CutUrl(address).scheme.empty() ? "http://" + address : address;
}

bool PageTypeToRead(const CLink& link, bool startHostsOnly) {
  if (link.repeat) return false;
  return link.type == kHomePage || link.type == kWebPage || link.type == kScriptLink ||
         (link.type == kOutHostLink && !startHostsOnly);
}

}  // namespace

CSitesMap::CSitesMap(std::string agent) : m_session(std::make_unique<CXInet>(std::move(agent))) {}

CSitesMap::~CSitesMap() {
  if (m_log != nullptr) std::fclose(m_log);
}

void CSitesMap::SetStartAddresses(const std::vector<std::string>& addresses) {
  m_starts.clear();
  for (const std::string& address : addresses) {
    m_starts.push_back(StoredUrlParts(WithScheme(CleanAddress(address))));
    if (m_starts.size() == 1) m_base = m_starts.front();
  }
}

void CSitesMap::SetBase(const std::string& address) {
  const std::string clean = CleanAddress(address);
  if (!CutUrl(clean).scheme.empty()) m_base = StoredUrlParts(clean);
}

void CSitesMap::Log(const std::string& line) {
  if (m_log == nullptr) return;
  std::fputs(line.c_str(), m_log);
  std::fputc('\n', m_log);
}

int CSitesMap::AddLink(const std::string& address, int earlierCount, int parent) {
  std::string link = CleanAddress(address);
  if (CutUrl(link).scheme.empty()) link = ResolveLink(link, m_base);
  if (parent >= 0 && link == m_links.At(parent).address) return parent;
  UrlParts parts = CutUrl(link);
  std::int32_t type = TypeOfScheme(parts.scheme);
  if (IsHttp(parts.scheme)) {
    parts = StoredUrlParts(link);
    link = parts.Joined();
    type = kOutHostLink;
    for (const UrlParts& start : m_starts) {
      if (start.host != parts.host) continue;
      type = link == start.Joined() ? kHomePage : TypeOfExtension(parts.Extension());
      break;
    }
  }
  return m_links.Add(link, type, earlierCount, parent);
}

bool CSitesMap::ReadPage(int position, MappingProgress* progress) {
  const std::string address = m_links.At(position).address;
  SetBase(address);
  Log("");
  Log(address);
  Log("");
  bool full = false;
  try {
    std::unique_ptr<CXIFile> page = m_session->OpenByParts(m_base);
    if (!page) {
      m_links.At(position).type = kErrorHttp;
      Log(Utf16ToUtf8(LegacyString(kStrErrorOpenFile)) + address);
      return true;
    }
    const int earlierCount = m_links.Count();
    PageLinkScanner scanner(
        [&](const std::string& link) {
          Log(link);
          if (!full && AddLink(link, earlierCount, position) < 0) full = true;
        },
        [&](const std::string& base) { SetBase(base); });
    std::string line;
    while (!full && !(progress != nullptr && progress->Stopped()) && page->ReadString(line)) scanner.ScanLine(line);
    page->Close();
  } catch (const CXInetError&) {
    m_links.At(position).type = kErrorHttp;
    Log(Utf16ToUtf8(LegacyString(kStrErrorOpenUrl)) + address);
  }
  return !full;
}

int CSitesMap::Crawl(const std::vector<std::string>& addresses, int depth, bool log, bool startHostsOnly,
                     MappingProgress* progress) {
  if (log && m_log == nullptr) m_log = std::fopen("log.txt", "w");
  struct LogCloser {
    std::FILE*& log;
    ~LogCloser() {
      if (log != nullptr) std::fclose(log);
      log = nullptr;
    }
  } closer{m_log};

  SetStartAddresses(addresses);
  if (progress != nullptr) m_session->SetAbortCheck([progress] { return progress->Stopped(); });
  for (const std::string& address : addresses) {
    if (AddLink(WithScheme(address), 0, -1) < 0) return -1;
  }
  auto stopped = [progress] { return progress != nullptr && progress->Stopped(); };
  auto show = [progress](auto change) {
    if (progress != nullptr) progress->Update(change);
  };
  const int starts = m_links.Count();
  show([&](MappingFigures& f) {
    f.visible = true;
    f.level = 1;
    f.levelMin = 0;
    f.levelMax = depth > 0 ? depth : 2;
    f.linksPos = 0;
    f.linksMin = 0;
    f.linksMax = starts;
  });

  m_level = 1;
  int levelEnd = starts - 1;
  bool goesOn = true;
  for (int position = 0; goesOn && position < m_links.Count(); ++position) {
    if (stopped() || (depth > 0 && m_level == depth)) break;
    show([&](MappingFigures& f) {
      ++f.linksPos;
      f.links = m_links.Count();
      f.current = position + 1;
    });
    if (PageTypeToRead(m_links.At(position), startHostsOnly)) goesOn = ReadPage(position, progress);
    if (position == levelEnd && goesOn && !stopped()) {
      const int newLinks = m_links.Count() - 1 - levelEnd;
      ++m_level;
      levelEnd = m_links.Count() - 1;
      if (m_level != depth) {
        show([&](MappingFigures& f) {
          f.level = m_level;
          if (depth <= 0) f.levelMax = m_level + 1;
          f.linksMax += newLinks;
          f.linksPos = position + 1;
          f.links = m_links.Count();
        });
      }
    }
  }
  return stopped() ? 1 : 0;
}

bool CSitesMap::Save(const std::string& path) const {
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = true;
  for (int i = 0; i < m_links.Count() && written; ++i) {
    const CLink& link = m_links.At(i);
    const std::string line = std::to_string(i + 1) + '\t' + std::to_string(link.parent + 1) + '\t' + link.address +
                             '\t' + LinkTypeName(link.type, link.repeat) + '\n';
    written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  }
  written = std::fclose(file) == 0 && written;
  std::error_code error;
  if (written) std::filesystem::rename(temporary, path, error);
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace mv::wizards
