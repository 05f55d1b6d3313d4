#include "wizards/web/tag_collector.h"

#include "library/net_session.h"
#include "wizards/web/url_filters.h"
#include "wizards/web/url_rules.h"

namespace mv::wizards::web {

CollectorSettings::CollectorSettings() = default;
CollectorSettings::~CollectorSettings() = default;

std::u16string CrawlStart(const std::u16string& startAddress) {
  std::u16string start = UrlJoin(u"", startAddress);
  if (start.empty() || start.back() == u'/') return start;
  const auto lastSlash = start.rfind(u'/');
  const auto lastDot = start.rfind(u'.');
  const bool hostOnly = lastSlash == std::u16string::npos || lastSlash < 10;
  const bool noExtension = lastDot == std::u16string::npos || (lastSlash != std::u16string::npos && lastDot < lastSlash);
  if (hostOnly || noExtension) start += u'/';
  return start;
}

SensorCollectorThread::SensorCollectorThread(JThreadManager& manager, TagCollectorInterface& collector,
                                             void (*listener)(TagCollectorInterface&))
    : m_manager(manager),
      m_collector(collector),
      m_listener(listener),
      m_ready(manager.CreateEvent("SensorGC.ready")),
      m_killMe(manager.CreateEvent("SensorGC.killme")) {}

SensorCollectorThread::~SensorCollectorThread() {
  m_manager.CloseEvent(m_ready);
  m_manager.CloseEvent(m_killMe);
}

bool SensorCollectorThread::Begin() {
  SetKernel(m_manager.NewKernel(*this));
  m_handle = Start();
  return m_handle != nullptr;
}

void SensorCollectorThread::Run() {
  for (;;) {
    m_manager.SetEvent(m_ready);
    m_manager.Wait(m_killMe, -1);
    if (m_stop) return;
    delete m_next;
    m_next = nullptr;
    m_listener(m_collector);
  }
}

void SensorCollectorThread::Hand(Deadable* object) {
  if (!m_handle) {
    // No thread: the object goes at once, and the crawl goes on here.
    delete object;
    m_listener(m_collector);
    return;
  }
  m_manager.Wait(m_ready, -1);
  m_next = object;
  m_manager.SetEvent(m_killMe);
}

void SensorCollectorThread::End() {
  if (!m_handle) return;
  m_manager.Wait(m_ready, -1);
  m_stop = true;
  m_manager.SetEvent(m_killMe);
  m_manager.NewWaiter(m_handle)->Wait();
  m_handle.reset();
}

TagCollector::TagCollector(CollectorSettings& settings, std::int32_t rootType, std::u16string startAddress,
                           std::int32_t depthLimit, std::u16string user, std::u16string password)
    : m_selector(settings.typeSelector.get()),
      m_threads(*settings.threadManager),
      m_storeReady(m_threads.CreateEvent("StoreIsReady")),
      m_allDone(m_threads.CreateEvent("that's all")),
      m_rootType(rootType),
      m_settings(settings),
      m_progress(settings.progress.get()),
      m_start(std::move(startAddress)),
      m_user(std::move(user)),
      m_password(std::move(password)),
      m_depthLimit(depthLimit) {
  m_threads.SetEvent(m_storeReady);  // free
}

TagCollector::~TagCollector() {
  m_threads.CloseEvent(m_storeReady);
  m_threads.CloseEvent(m_allDone);
}

void TagCollector::Lock() { m_threads.Wait(m_storeReady, -1); }
bool TagCollector::TryLock(std::int32_t milliseconds) { return m_threads.Wait(m_storeReady, milliseconds); }
void TagCollector::Unlock() { m_threads.SetEvent(m_storeReady); }

bool TagCollector::Collect() {
  m_start = CrawlStart(m_start);
  if (m_progress) {
    m_progress->Start();
    m_progress->SetCancelListener(this);
  }
  m_gc = std::make_unique<SensorCollectorThread>(m_threads, *this, &TagCollector::CheckEndOf);
  m_gc->Begin();
  m_session = std::make_unique<CXSession>();
  m_runner = m_settings.runnerFactory->Create(*m_session, *this, m_settings.tags);

  AddLink(nullptr, m_start, m_rootType, std::nullopt);

  Lock();
  m_firstDispatch = true;
  Dispatch();
  const bool running = m_runningSensors > 0;
  Unlock();

  if (running) {
    bool stopped = false;
    while (!m_end) {
      // Short waits, so that a progress window on this thread stays live.
      for (int slice = 0; slice < 20 && !m_end; ++slice) {
        if (m_progress) m_progress->Pump();
        if (m_threads.Wait(m_allDone, 50)) break;
      }
      if (m_end || !TryLock(100)) continue;
      if (m_cancel && !stopped) {
        Unlock();
        m_runner->StopAll();
        Lock();
        stopped = true;
      }
      CheckEnd();
    }
  }

  m_runner->Finish();
  m_runner.reset();
  m_gc->End();
  m_gc.reset();
  if (!m_queue.IsValid()) m_queue.First();
  if (m_progress) {
    m_progress->SetCancelListener(nullptr);
    m_progress->End();
  }
  m_session.reset();
  return m_cancel == 0;
}

void TagCollector::Dispatch() {
  if (!m_queue.IsValid() || !m_runner) return;
  const auto busy = [this] { return std::max(m_runner->Running(), m_runningSensors) >= m_runner->Limit(); };
  if (busy()) return;
  for (;;) {
    if (m_firstDispatch) {
      m_firstDispatch = false;
      if (!m_queue.IsValid()) return;
    } else {
      if (!m_queue.HasNext()) return;
      m_queue.Next();
    }
    TagItem& item = *m_queue.Current();
    if (m_cancel || !m_settings.parseFilter || !m_settings.parseFilter->Accept(item.Name())) {
      if (m_progress) m_progress->Done();
    } else {
      ++m_runningSensors;
      if (!m_runner->Run(item)) {
        --m_runningSensors;
        if (m_progress) m_progress->Done();
      }
    }
    if (busy()) return;
  }
}

void TagCollector::CheckEnd() {
  if (m_queue.IsValid() && m_queue.HasNext()) Dispatch();
  if (m_queue.IsValid() && !m_queue.HasNext() && m_runningSensors == 0) {
    m_end = 1;
    m_threads.SetEvent(m_allDone);
  }
  Unlock();
}

void TagCollector::CheckEndOf(TagCollectorInterface& collector) { static_cast<TagCollector&>(collector).CheckEnd(); }

void TagCollector::AddLink(TagItem* parent, std::u16string address, std::int32_t type,
                           std::optional<std::u16string> caption) {
  if (m_cancel) return;
  Lock();
  if (!caption) caption = address;
  const bool follow = m_settings.followFilter && m_settings.followFilter->Accept(address);
  if (m_cancel || !follow) {
    Unlock();
    return;
  }
  if (TagItem* known = m_store.Find(address)) {
    if (parent && known->Parent() != parent) parent->crossLinks.push_back(known);
    Unlock();
    return;
  }
  if (m_itemCounter >= kMaxItems) {
    Unlock();
    return;
  }
  ++m_itemCounter;
  auto item = std::make_unique<TagItem>(m_itemCounter, parent, std::move(address), std::move(*caption), m_selector,
                                        type);
  item->user = &m_user;
  item->password = &m_password;
  if (m_progress) m_progress->Found();
  if (item->Depth() > m_depthLimit) {
    m_store.Record(std::move(item));
    if (m_progress) m_progress->Done();
  } else {
    m_store.Queue(std::move(item));
    if (!m_queue.IsValid()) m_queue.First();
  }
  Unlock();
}

void TagCollector::SensorDone(TagSensor* sensor) {
  Lock();
  if (m_progress) m_progress->Done();
  --m_runningSensors;
  // The store stays locked: the collector thread's CheckEnd releases it.
  m_gc->Hand(sensor);
}

}  // namespace mv::wizards::web
