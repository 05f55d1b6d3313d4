// Runs HTML through the parser as a fetched page would be, with a sensor
// whose collector records what it reports.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileformat/xml/xml_parser_interface.h"
#include "wizards/web/crawl_settings.h"
#include "wizards/web/tag_sensor.h"

namespace mv::wizards::web::test {

struct ReportedLink {
  std::u16string address;
  std::u16string caption;
};

class RecordingCollector : public TagCollectorInterface {
 public:
  void AddLink(TagItem*, std::u16string address, std::int32_t, std::optional<std::u16string> caption) override {
    std::lock_guard lock(m_lock);
    links.push_back({std::move(address), caption.value_or(u"")});
  }
  void SensorDone(TagSensor*) override {}
  std::vector<ReportedLink> links;

 private:
  std::mutex m_lock;
};

struct PageResult {
  std::vector<ReportedLink> links;
  std::u16string caption;  // the page item's caption afterwards
};

// `flags` and `shapeText` as in the scanner settings record.
inline PageResult ParsePage(std::string_view html, const std::u16string& pageAddress,
                            std::uint32_t flags = CWebScannerSettings::kDefaultFlags, std::int32_t shapeText = 1) {
  CWebScannerSettings record;
  record.flags = flags;
  record.shapeText = shapeText;
  const WebSiteMapperAdapter block(pageAddress, &record);
  TagMapAndExtractor tags;
  block.tags.Register(tags.map);
  tags.extractor = CreateNameExtractor(block.nameCode, false);

  TagItem item(1, nullptr, pageAddress, pageAddress, nullptr, 2);
  RecordingCollector collector;
  {
    TagSensor sensor(item, collector, tags);
    sensor.Init();
    CXMLParserInterface* parser = AcquireXMLParserInterface();
    if (parser->IsBound()) {
      // In pieces, as a transfer delivers them.
      constexpr std::size_t kHead = 8;
      const std::size_t head = std::min(kHead, html.size());
      htmlParserCtxtPtr context = parser->CreateHTMLPushContext(&sensor, html.data(), static_cast<int>(head));
      if (context) {
        for (std::size_t at = head; at < html.size(); at += 128) {
          const std::size_t n = std::min<std::size_t>(128, html.size() - at);
          parser->ParseHTMLChunk(context, html.data() + at, static_cast<int>(n), 0);
        }
        parser->ParseHTMLChunk(context, nullptr, 0, 1);
        parser->FreeHTMLContext(context);
      }
    }
    ReleaseXMLParserInterface();
  }
  return {collector.links, item.Caption()};
}

}  // namespace mv::wizards::web::test
