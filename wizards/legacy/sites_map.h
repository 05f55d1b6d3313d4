// The legacy site crawler: breadth first from its start addresses, page by
// page, every link of every page collected into one ordered list and
// written as a tab-separated site map file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "wizards/legacy/legacy_internet.h"
#include "wizards/legacy/link_list.h"
#include "wizards/legacy/work_progress.h"
#include "wizards/legacy/url_parts.h"

namespace mv::wizards {

class CSitesMap {
 public:
  explicit CSitesMap(std::string agent);
  virtual ~CSitesMap();

  void SetStartAddresses(const std::vector<std::string>& addresses);
  // 0 when the crawl ran to its end, 1 when the user stopped it, -1 when a
  // start address could not be entered. A depth of 0 sets no limit.
  int Crawl(const std::vector<std::string>& addresses, int depth, bool log, bool startHostsOnly,
            MappingProgress* progress);
  // Writes the site map file (through a temporary beside it, so that a
  // failed write leaves an older file as it was); false when it cannot be
  // written.
  bool Save(const std::string& path) const;

  // Enters a link found on the page at `parent` (-1 for a start address).
  int AddLink(const std::string& address, int earlierCount, int parent);
  const CLinkList& Links() const { return m_links; }
  // The session pages are fetched through; replaceable for tests.
  void SetSession(std::unique_ptr<CXInet> session) { m_session = std::move(session); }

 protected:
  void SetBase(const std::string& address);
  // Reads the page of entry `position`; false when the crawl must stop.
  bool ReadPage(int position, MappingProgress* progress);
  void Log(const std::string& line);

  CLinkList m_links;
  std::vector<UrlParts> m_starts;
  UrlParts m_base;
  int m_level = 1;
  std::unique_ptr<CXInet> m_session;
  std::FILE* m_log = nullptr;
};

}  // namespace mv::wizards
