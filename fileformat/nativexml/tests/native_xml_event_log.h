// What the stream's handler is shown of one parse, written down, to hold
// the scanner's events against the library's: starts with their lines and
// attributes, collected subtrees whole, ends, and the outcome with its
// message and line. The handler's choices depend on the names and depths
// only, so that both parses are asked the same.
#pragma once

#include <cstddef>
#include <string>

#include "fileformat/nativexml/native_xml_stream.h"

namespace mv::test {

class NativeXmlEventLog : public nxml::XmlSaxStream::Handler {
 public:
  // `stopAt`: the start, counted from 1, at which the handler stops the
  // stream's events; 0 never.
  NativeXmlEventLog(nxml::XmlSaxStream& stream, std::size_t stopAt) : m_stream(stream), m_stopAt(stopAt) {}

  std::string log;

  nxml::XmlSaxStream::Action OnStart(const nxml::XmlElement& element, int depth) override {
    log += "<" + std::to_string(depth) + " ";
    Write(element, false);
    if (++m_starts == m_stopAt) m_stream.StopEvents();
    // Spread over the three actions by the name's bytes and the depth.
    std::size_t pick = static_cast<std::size_t>(depth);
    for (const char c : element.name) pick = pick * 31 + static_cast<unsigned char>(c);
    switch (pick % 3) {
      case 0: return nxml::XmlSaxStream::Action::kDescend;
      case 1: return nxml::XmlSaxStream::Action::kSkip;
      default: return nxml::XmlSaxStream::Action::kCollect;
    }
  }
  void OnCollected(const nxml::XmlElement& element, int depth) override {
    log += "{" + std::to_string(depth) + " ";
    Write(element, true);
    log += "}\n";
  }
  void OnEnd(int depth) override { log += ">" + std::to_string(depth) + "\n"; }

  // The outcome after the parse.
  void Finish(bool wellFormed) {
    log += wellFormed ? "well-formed" : "refused";
    log += " [" + m_stream.GetErrorMessage() + "] @" + std::to_string(m_stream.GetErrorLine()) + "\n";
  }

 private:
  void Write(const nxml::XmlElement& element, bool subtree) {
    log += std::string(element.name) + " @" + std::to_string(element.line);
    for (std::size_t i = 0; i < element.attributeCount; ++i) {
      log += " " + std::string(element.attributes[i].name) + "=[" + std::string(element.attributes[i].value) + "]";
    }
    if (!subtree) {
      log += "\n";
      return;
    }
    log += " text=[" + element.text + "]";
    for (const nxml::XmlElement* child = element.children; child != nullptr; child = child->next) {
      log += " (";
      Write(*child, true);
      log += ")";
    }
  }

  nxml::XmlSaxStream& m_stream;
  std::size_t m_stopAt;
  std::size_t m_starts = 0;
};

// The log of the stream's own parse and of the library's, in that order.
inline std::pair<std::string, std::string> NativeXmlLogs(const std::string& xml, std::size_t stopAt) {
  std::pair<std::string, std::string> logs;
  nxml::XmlSaxStream scanned;
  NativeXmlEventLog first(scanned, stopAt);
  first.Finish(scanned.Parse(xml.data(), xml.size(), first));
  nxml::XmlSaxStream library;
  NativeXmlEventLog second(library, stopAt);
  second.Finish(library.ParseWithLibrary(xml.data(), xml.size(), second));
  logs.first = std::move(first.log);
  logs.second = std::move(second.log);
  return logs;
}

}  // namespace mv::test
