#include "wizards/web/tag_sensor.h"

#include <cstring>

#include "platform/base/utf16.h"
#include "wizards/web/url_rules.h"

namespace mv::wizards::web {

namespace {

// The value of attribute `name` (any case); null when absent.
const char* AttributeValue(const char** attributes, const std::string& name) {
  if (!attributes) return nullptr;
  for (const char** pair = attributes; pair[0]; pair += 2)
    if (UpperAsciiNarrow(pair[0]) == name) return pair[1];
  return nullptr;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string Trimmed(const std::u16string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::optional<std::u16string> TextAfterEquals(const std::u16string& value) {
  const auto equals = value.find(u'=');
  if (equals == std::u16string::npos) return std::nullopt;
  return Trimmed(value.substr(equals + 1));
}

TagSensor::TagSensor(TagItem& item, TagCollectorInterface& collector, const TagMapAndExtractor& tags)
    : m_item(item), m_collector(collector), m_tags(tags), m_pageBase(UrlBase(item.Name())) {}

TagSensor::~TagSensor() = default;

void TagSensor::OnStartElement(const char* name, const char** attributes) {
  if (!name) return;
  const auto* entries = m_tags.map.Find(name);
  if (!entries) return;
  for (const TAGMAP::Entry& entry : *entries) {
    switch (entry.handler) {
      case TagHandler::kLink:
        HandleLink(entry.attribute, attributes);
        break;
      case TagHandler::kRefresh:
        HandleRefresh(attributes);
        break;
      case TagHandler::kText: {
        std::lock_guard lock(m_lock);
        m_captureText = true;
        break;
      }
    }
  }
}

void TagSensor::HandleLink(const std::string& attribute, const char** attributes) {
  const char* value = AttributeValue(attributes, attribute);
  if (!value || !*value) return;
  std::u16string link = mv::Utf8ToUtf16(value);
  const auto lineFeed = link.find(u'\n');
  if (lineFeed != std::u16string::npos) link.resize(lineFeed);
  ReportLink(link);
}

void TagSensor::HandleRefresh(const char** attributes) {
  const char* equiv = AttributeValue(attributes, "HTTP-EQUIV");
  if (!equiv || UpperAsciiNarrow(equiv) != "REFRESH") return;
  const char* content = AttributeValue(attributes, "CONTENT");
  if (!content) return;
  if (const auto target = TextAfterEquals(mv::Utf8ToUtf16(content)); target && !target->empty()) ReportLink(*target);
}

void TagSensor::ReportLink(const std::u16string& value) {
  std::lock_guard lock(m_lock);
  std::u16string address = UrlJoin(m_pageBase, value);
  std::u16string caption = m_tags.extractor ? m_tags.extractor->Extract(value, m_pageBase) : address;
  m_collector.AddLink(&m_item, std::move(address), kLinkType, std::move(caption));
}

void TagSensor::OnCharacters(const char* text, int length) {
  std::lock_guard lock(m_lock);
  if (!m_captureText || !text || length <= 0) return;
  const std::u16string caption = Trimmed(mv::Utf8ToUtf16(std::string_view(text, static_cast<std::size_t>(length))));
  if (caption.empty()) return;
  m_item.SetCaption(caption);
  m_captureText = false;
}

void TagSensor::OnSuccess(IXConnection* connection, const char16_t*) {
  IXHTTPConnection* http = connection ? connection->AsHTTPConnection() : nullptr;
  if (!http) return;
  for (const char* header : {"Location", "Content-Location", "Refresh"}) {
    const char* value = http->GetHeader(header);
    if (!value) continue;
    std::u16string link = mv::Utf8ToUtf16(value);
    if (std::strcmp(header, "Refresh") == 0) {
      const auto target = TextAfterEquals(link);
      if (!target || target->empty()) return;
      link = *target;
    }
    if (!link.empty()) ReportLink(link);
    return;
  }
}

void TagSensor::OnError(IXConnection*, const char16_t*, int) { MarkError(); }

void TagSensor::MarkError() {
  std::lock_guard lock(m_lock);
  m_item.SetType(kErrorType);
}

void TagSensor::OnFinish(IXConnection*, const char16_t*) {
  // The collector may delete the sensor as soon as it is told: nothing of
  // it is touched afterwards.
  m_collector.SensorDone(this);
}

}  // namespace mv::wizards::web
