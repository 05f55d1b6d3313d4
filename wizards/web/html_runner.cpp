#include "wizards/web/html_runner.h"

#include "wizards/web/url_rules.h"

namespace mv::wizards::web {

namespace {

// The sensor's hold on its connection: releasing it cuts the connection
// off from the sensor.
class HTMLGarbage : public Deadable {
 public:
  explicit HTMLGarbage(ListenerProxy& proxy) : m_proxy(proxy) {}
  ~HTMLGarbage() override { m_proxy.Detach(); }

 private:
  ListenerProxy& m_proxy;
};

// Seconds; the start page waits as long as the server takes.
constexpr int kConnectTimeout = 120;
constexpr int kTransferTimeout = 180;

}  // namespace

void ListenerProxy::Detach() {
  std::lock_guard lock(m_lock);
  m_sensor = nullptr;
}

void ListenerProxy::OnStart(IXConnection* connection, const char16_t* url) {
  std::lock_guard lock(m_lock);
  if (m_sensor) m_sensor->OnStart(connection, url);
}
void ListenerProxy::OnFinish(IXConnection* connection, const char16_t* url) {
  std::lock_guard lock(m_lock);
  if (m_sensor) m_sensor->OnFinish(connection, url);
}
void ListenerProxy::OnCancel(IXConnection* connection, const char16_t* url) {
  std::lock_guard lock(m_lock);
  if (m_sensor) m_sensor->OnCancel(connection, url);
}
void ListenerProxy::OnSuccess(IXConnection* connection, const char16_t* url) {
  std::lock_guard lock(m_lock);
  if (m_sensor) m_sensor->OnSuccess(connection, url);
}
void ListenerProxy::OnError(IXConnection* connection, const char16_t* url, int result) {
  std::lock_guard lock(m_lock);
  if (m_sensor) m_sensor->OnError(connection, url, result);
}
void ListenerProxy::OnProgress(IXConnection* connection, const char16_t* url, int received, int expected) {
  std::lock_guard lock(m_lock);
  if (m_sensor) m_sensor->OnProgress(connection, url, received, expected);
}

HTMLSensorRunner::HTMLSensorRunner(IXSession& session, TagCollectorInterface& collector,
                                   const TagMapAndExtractor& tags)
    : m_session(session), m_collector(collector), m_tags(tags) {}

HTMLSensorRunner::~HTMLSensorRunner() {
  // The session outlives the runner: its connections forget the proxies.
  Finish();
  for (IXConnection* connection : m_connections) connection->SetListener(nullptr);
  for (auto& proxy : m_proxies) proxy->Detach();
}

bool HTMLSensorRunner::Run(TagItem& item) {
  // Only http and https are fetched, whatever a page links to: a page must
  // not make the crawler read local files or other services.
  if (!IsHttpAddress(item.Name())) return false;
  auto sensor = std::make_unique<TagSensor>(item, m_collector, m_tags);
  const std::u16string address = item.user && !item.user->empty()
                                     ? UrlWithLogin(item.Name(), *item.user, item.password ? *item.password : u"")
                                     : item.Name();
  auto proxy = std::make_unique<ListenerProxy>(sensor.get());
  ListenerProxy& listener = *proxy;
  {
    std::lock_guard lock(m_lock);
    m_proxies.push_back(std::move(proxy));
  }
  sensor->SetHolder(std::make_unique<HTMLGarbage>(listener));
  const bool hasParent = item.Parent() != nullptr;
  const int before = m_session.GetConnectionCount();
  IXFileRef file;
  TagSensor* raw = sensor.release();
  m_session.OpenURL(file, address.c_str(), &listener, raw, hasParent ? kConnectTimeout : 0,
                    hasParent ? kTransferTimeout : 0);
  if (file.IsEmpty()) {
    delete raw;  // its holder cuts the proxy off
    return false;
  }
  if (m_session.GetConnectionCount() > before) {
    std::lock_guard lock(m_lock);
    m_connections.push_back(m_session.GetConnection(static_cast<unsigned>(m_session.GetConnectionCount() - 1)));
  }
  return true;
}

void HTMLSensorRunner::Finish() { m_session.WaitAll(); }

std::int32_t HTMLSensorRunner::Running() { return m_session.GetRunningThreadCount(); }

std::int32_t HTMLSensorRunner::Limit() { return m_session.GetThreadLimit(); }

void HTMLSensorRunner::StopAll() {
  std::vector<IXConnection*> connections;
  {
    std::lock_guard lock(m_lock);
    connections = m_connections;
  }
  for (IXConnection* connection : connections) connection->Cancel();
}

}  // namespace mv::wizards::web
