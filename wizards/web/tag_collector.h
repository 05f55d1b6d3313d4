// The crawl: a queue of found pages, sensors fetching up to the runner's
// limit at once, a thread that deletes finished sensors, and the end of the
// crawl when nothing is queued and nothing runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "wizards/chart/jthread.h"
#include "wizards/chart/network_collector.h"
#include "wizards/web/tag_sensor.h"
#include "wizards/web/tag_store.h"

class IXSession;

namespace mv::wizards::web {

class AddressFiltr;

// Counts found and done items for the user and lets the user cancel.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Start() = 0;
  virtual void SetCancelListener(CancelListener* listener) = 0;
  virtual void Found() = 0;
  virtual void Done() = 0;
  virtual void End() = 0;
  // Called on the crawling thread while it waits: a window shown there
  // handles its messages.
  virtual void Pump() {}
};

// Fetches the pages of items through sensors.
class SensorRunner {
 public:
  virtual ~SensorRunner() = default;
  // Starts a sensor for the item; false when it cannot start.
  virtual bool Run(TagItem& item) = 0;
  // After the crawl: waits for what the runner started.
  virtual void Finish() = 0;
  virtual std::int32_t Running() = 0;
  virtual std::int32_t Limit() = 0;
  // Stops every fetch under way.
  virtual void StopAll() = 0;
};

class SensorRunnerFactory {
 public:
  virtual ~SensorRunnerFactory() = default;
  virtual std::unique_ptr<SensorRunner> Create(IXSession& session, TagCollectorInterface& collector,
                                               const TagMapAndExtractor& tags) = 0;
};

// What one crawl is made of, from the wizard's settings.
struct CollectorSettings {
  CollectorSettings();
  ~CollectorSettings();
  std::unique_ptr<TypeSelector> typeSelector;
  std::unique_ptr<JThreadManager> threadManager;
  std::unique_ptr<SensorRunnerFactory> runnerFactory;
  TagMapAndExtractor tags;
  std::unique_ptr<AddressFiltr> followFilter;  // which links are recorded
  std::unique_ptr<AddressFiltr> parseFilter;   // which recorded items are fetched
  std::unique_ptr<Progress> progress;
  std::u16string startAddress;  // with its scheme
};

// Deletes finished sensors on a thread of its own, then lets the collector
// go on.
class SensorCollectorThread : public JThread {
 public:
  SensorCollectorThread(JThreadManager& manager, TagCollectorInterface& collector,
                        void (*listener)(TagCollectorInterface&));
  ~SensorCollectorThread() override;
  bool Begin();
  void Run() override;
  // Waits until the thread is free, then gives it `object` to delete.
  void Hand(Deadable* object);
  // Stops the thread; waits for it up to 10 seconds.
  void End();

 private:
  JThreadManager& m_manager;
  TagCollectorInterface& m_collector;
  void (*m_listener)(TagCollectorInterface&);
  JEventHandle m_ready;
  JEventHandle m_killMe;
  Deadable* m_next = nullptr;
  bool m_stop = false;
  JThreadHandle m_handle;
};

class TagCollector : public CancelListener, public TagCollectorInterface {
 public:
  // A generated site can link on without end: beyond this many items found
  // links are dropped.
  static constexpr std::int32_t kMaxItems = 10000;

  TagCollector(CollectorSettings& settings, std::int32_t rootType, std::u16string startAddress,
               std::int32_t depthLimit, std::u16string user, std::u16string password);
  ~TagCollector() override;

  // Runs the whole crawl on the calling thread; false when it was cancelled.
  bool Collect();
  void Cancel() override { m_cancel = 1; }

  void AddLink(TagItem* parent, std::u16string address, std::int32_t type,
               std::optional<std::u16string> caption) override;
  void SensorDone(TagSensor* sensor) override;

  SimpleTagStore& Store() { return m_store; }
  // The start address as fetched.
  const std::u16string& Start() const { return m_start; }

 private:
  void Lock();
  bool TryLock(std::int32_t milliseconds);
  void Unlock();
  void Dispatch();
  void CheckEnd();
  static void CheckEndOf(TagCollectorInterface& collector);

  SimpleTagStore m_store;
  SimpleTagIterator m_queue{m_store};
  const TypeSelector* m_selector;
  JThreadManager& m_threads;
  JEventHandle m_storeReady;
  JEventHandle m_allDone;
  std::int32_t m_rootType;
  CollectorSettings& m_settings;
  Progress* m_progress;
  std::unique_ptr<SensorCollectorThread> m_gc;
  std::unique_ptr<IXSession> m_session;
  std::u16string m_start;
  std::u16string m_user;
  std::u16string m_password;
  std::unique_ptr<SensorRunner> m_runner;
  std::int32_t m_depthLimit;
  std::int32_t m_runningSensors = 0;
  std::int32_t m_itemCounter = 0;
  std::atomic<std::uint8_t> m_cancel{0};
  std::atomic<std::uint8_t> m_end{0};
  bool m_firstDispatch = false;
};

// The start address as the crawl fetches it: joined, and with a final "/"
// when it names a host without a path or a last segment without extension.
std::u16string CrawlStart(const std::u16string& startAddress);

}  // namespace mv::wizards::web
