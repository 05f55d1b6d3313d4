// Crawls an FTP site with the web crawl's collector: each folder is listed
// in a thread of its own, and its entries reach the folder's sensor as if
// the sensor had read them from a page.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wizards/chart/jthread.h"
#include "wizards/web/tag_collector.h"

namespace mv::wizards::web {

// The entries of one folder from its two listings, paired by position: the
// long form (after its "total" line, when it has one) says which entries
// are folders, the names-only form gives their names. Each entry's address is joined to the
// folder's; a folder's ends with "/". Names that are "." or "..", or hold a
// separator or a control character, are passed over, and characters that
// would make a name read as a scheme, query or fragment are escaped, so
// that a listing names entries of its own folder only.
std::vector<std::u16string> FtpEntryAddresses(const std::u16string& folderAddress, std::string_view longListing,
                                              std::string_view nameListing);

class FTPSensorRunner : public SensorRunner {
 public:
  FTPSensorRunner(IXSession& session, TagCollectorInterface& collector, const TagMapAndExtractor& tags,
                  JThreadManager& threads);
  ~FTPSensorRunner() override;

  bool Run(TagItem& item) override;
  void Finish() override;
  std::int32_t Running() override { return m_running; }
  // One folder is listed at a time.
  std::int32_t Limit() override { return 1; }
  void StopAll() override { m_stop = 1; }

  // The listing thread's part.
  bool Stopped() const { return m_stop != 0; }
  void ListingEnded(IXConnection* connection);

 private:
  IXSession& m_session;
  TagCollectorInterface& m_collector;
  const TagMapAndExtractor& m_tags;
  JThreadManager& m_threads;
  std::vector<std::unique_ptr<JThreadWaiter>> m_waiters;
  std::atomic<std::int32_t> m_running{0};
  std::atomic<std::uint8_t> m_stop{0};
  JEventHandle m_lock;
};

class FTPSensorRunnerFactory : public SensorRunnerFactory {
 public:
  explicit FTPSensorRunnerFactory(JThreadManager& threads) : m_threads(threads) {}
  std::unique_ptr<SensorRunner> Create(IXSession& session, TagCollectorInterface& collector,
                                       const TagMapAndExtractor& tags) override {
    return std::make_unique<FTPSensorRunner>(session, collector, tags, m_threads);
  }

 private:
  JThreadManager& m_threads;
};

}  // namespace mv::wizards::web
