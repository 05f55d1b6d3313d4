// The reader of one fetched page: parses it as it arrives and reports the
// links its mapped elements and response headers name.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "fileformat/xml/xml_parser_interface.h"
#include "library/net_interfaces.h"
#include "wizards/chart/scan_items.h"
#include "wizards/web/tag_map.h"

namespace mv::wizards::web {

class TagSensor;

// What sensors call on their collector.
class TagCollectorInterface {
 public:
  virtual ~TagCollectorInterface() = default;
  virtual void AddLink(TagItem* parent, std::u16string address, std::int32_t type,
                       std::optional<std::u16string> caption) = 0;
  // The sensor's fetch has ended; the collector deletes the sensor.
  virtual void SensorDone(TagSensor* sensor) = 0;
};

class TagSensor : public CSAXInterface, public IXConnectionListener, public Deadable {
 public:
  static constexpr std::int32_t kErrorType = 13;  // "ErrorHTTP"
  static constexpr std::int32_t kLinkType = 15;

  TagSensor(TagItem& item, TagCollectorInterface& collector, const TagMapAndExtractor& tags);
  ~TagSensor() override;

  TagItem& Item() const { return m_item; }
  // What keeps the sensor's connection; released with the sensor.
  void SetHolder(std::unique_ptr<Deadable> holder) { m_holder = std::move(holder); }

  // Parser events.
  void OnStartElement(const char* name, const char** attributes) override;
  void OnCharacters(const char* text, int length) override;
  void OnParserError(const char*) override {}
  void OnParserFatalError(const char*) override {}

  // Connection events.
  void OnStart(IXConnection*, const char16_t*) override {}
  void OnFinish(IXConnection* connection, const char16_t* url) override;
  void OnCancel(IXConnection*, const char16_t*) override {}
  void OnSuccess(IXConnection* connection, const char16_t* url) override;
  void OnError(IXConnection* connection, const char16_t* url, int result) override;
  void OnProgress(IXConnection*, const char16_t*, int, int) override {}

  // Reports `value`, as found on this page, as a link.
  void ReportLink(const std::u16string& value);
  // The page could not be read.
  void MarkError();

 private:
  void HandleLink(const std::string& attribute, const char** attributes);
  void HandleRefresh(const char** attributes);

  TagItem& m_item;
  TagCollectorInterface& m_collector;
  const TagMapAndExtractor& m_tags;
  std::u16string m_pageBase;
  std::mutex m_lock;
  bool m_captureText = false;
  std::unique_ptr<Deadable> m_holder;
};

// The text after the first "=" of `value`, spaces before it passed over;
// none without "=".
std::optional<std::u16string> TextAfterEquals(const std::u16string& value);

}  // namespace mv::wizards::web
