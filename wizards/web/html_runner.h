// Fetches web pages over HTTP through the network session, parsing each as
// it arrives with its sensor.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "wizards/web/tag_collector.h"

namespace mv::wizards::web {

// Stands between a connection and its sensor: the session keeps connections
// until it is destroyed, sensors go as soon as their fetch has ended, and a
// connection must never call a sensor that is gone.
class ListenerProxy : public IXConnectionListener {
 public:
  explicit ListenerProxy(TagSensor* sensor) : m_sensor(sensor) {}
  void Detach();

  void OnStart(IXConnection* connection, const char16_t* url) override;
  void OnFinish(IXConnection* connection, const char16_t* url) override;
  void OnCancel(IXConnection* connection, const char16_t* url) override;
  void OnSuccess(IXConnection* connection, const char16_t* url) override;
  void OnError(IXConnection* connection, const char16_t* url, int result) override;
  void OnProgress(IXConnection* connection, const char16_t* url, int received, int expected) override;

 private:
  // Recursive: a sensor's end can release the sensor on the same thread.
  std::recursive_mutex m_lock;
  TagSensor* m_sensor;
};

class HTMLSensorRunner : public SensorRunner {
 public:
  HTMLSensorRunner(IXSession& session, TagCollectorInterface& collector, const TagMapAndExtractor& tags);
  ~HTMLSensorRunner() override;

  bool Run(TagItem& item) override;
  void Finish() override;
  std::int32_t Running() override;
  std::int32_t Limit() override;
  void StopAll() override;

 private:
  IXSession& m_session;
  TagCollectorInterface& m_collector;
  const TagMapAndExtractor& m_tags;
  std::mutex m_lock;
  std::vector<IXConnection*> m_connections;
  std::vector<std::unique_ptr<ListenerProxy>> m_proxies;
};

class HTMLSensorRunnerFactory : public SensorRunnerFactory {
 public:
  std::unique_ptr<SensorRunner> Create(IXSession& session, TagCollectorInterface& collector,
                                       const TagMapAndExtractor& tags) override {
    return std::make_unique<HTMLSensorRunner>(session, collector, tags);
  }
};

}  // namespace mv::wizards::web
