// The callbacks of one parse written down, to hold the scanner's against
// the library's: tags with their attributes and lines, and the text between
// them merged into one entry, as the readers merge it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fileformat/xml/xml_parser_interface.h"
#include "fileformat/xml/xml_scanner.h"

namespace mv::test {

class XmlEventLog : public CSAXInterface {
 public:
  std::vector<std::string> events;
  std::size_t tags = 0;
  bool complained = false;  // an error or a warning
  const CXmlScanner* scanner = nullptr;
  xmlParserCtxtPtr context = nullptr;

  void OnStartElement(const char* name, const char** attributes) override {
    std::string event = "<" + std::string(name);
    for (const char** pair = attributes; pair && *pair; pair += 2) event += " " + std::string(pair[0]) + "=[" + pair[1] + "]";
    Tag(event);
  }
  void OnEndElement(const char* name) override { Tag("</" + std::string(name)); }
  void OnCharacters(const char* text, int length) override { m_text.append(text, static_cast<std::size_t>(length)); }
  void OnParserError(const char*) override { complained = true; }
  void OnParserFatalError(const char*) override { complained = true; }

 private:
  void Tag(std::string event) {
    if (!m_text.empty()) events.push_back("text [" + m_text + "]");
    m_text.clear();
    const int line = scanner ? scanner->Line() : context ? xmlSAX2GetLineNumber(context) : 0;
    events.push_back(event + " @" + std::to_string(line));
    ++tags;
  }
  std::string m_text;
};

// The chunks the archive feeds: 8 bytes, then `chunk` bytes at a time.
inline std::vector<std::pair<std::size_t, std::size_t>> Chunks(std::size_t size, std::size_t chunk) {
  std::vector<std::pair<std::size_t, std::size_t>> chunks;
  std::size_t at = std::min<std::size_t>(size, 8);
  chunks.push_back({0, at});
  while (at < size) {
    const std::size_t n = std::min(chunk, size - at);
    chunks.push_back({at, n});
    at += n;
  }
  chunks.push_back({size, 0});  // the closing call, with no bytes
  return chunks;
}

struct LibraryParse {
  XmlEventLog log;
  bool wellFormed = false;
};

inline void ParseWithLibrary(const std::string& xml, LibraryParse& out) {
  CXMLParserInterface* binding = AcquireXMLParserInterface();
  out.log.Init();
  const auto chunks = Chunks(xml.size(), 4095);
  xmlParserCtxtPtr context =
      binding->CreateXMLPushContext(&out.log, xml.data(), static_cast<int>(chunks.front().second));
  out.log.context = context;
  bool failed = false;
  for (std::size_t i = 1; i < chunks.size() && !failed && !context->disableSAX; ++i)
    failed = binding->ParseXMLChunk(context, xml.data() + chunks[i].first, static_cast<int>(chunks[i].second),
                                    i + 1 == chunks.size()) != 0;
  out.wellFormed = !failed && context->wellFormed;
  out.log.context = nullptr;
  binding->FreeXMLContext(context);
  ReleaseXMLParserInterface();
}

struct ScannerParse {
  XmlEventLog log;
  CXmlScanner::Status status = CXmlScanner::Status::kMore;
};

inline void ParseWithScanner(const std::string& xml, std::size_t chunk, ScannerParse& out) {
  const bool stop = false;
  CXmlScanner scanner(out.log, stop);
  out.log.scanner = &scanner;
  for (const auto& [at, n] : Chunks(xml.size(), chunk)) {
    out.status = scanner.Feed(xml.data() + at, n, at + n == xml.size() && n == 0);
    if (out.status != CXmlScanner::Status::kMore) break;
  }
  out.log.scanner = nullptr;
}

// Empty when the scanner agrees with the library on `xml`: a document it
// takes whole the library parses without a complaint into the same events;
// one it hands off, the library starts with the events it delivered.
inline std::string ScannerDisagreement(const std::string& xml, std::size_t chunk, CXmlScanner::Status* status = nullptr) {
  LibraryParse library;
  ParseWithLibrary(xml, library);
  ScannerParse scanned;
  ParseWithScanner(xml, chunk, scanned);
  if (status) *status = scanned.status;
  const auto listed = [](const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& e : events) text += "  " + e + "\n";
    return text;
  };
  const std::vector<std::string>& got = scanned.log.events;
  std::vector<std::string> want = library.log.events;
  switch (scanned.status) {
    case CXmlScanner::Status::kMore:
      return "the scanner asks for more after the last bytes";
    case CXmlScanner::Status::kDone:
      if (!library.wellFormed || library.log.complained) return "the scanner takes a document the library rejects";
      break;
    case CXmlScanner::Status::kHandOff: {
      // The library's events up to its n-th tag, n the scanner's tags.
      std::size_t tags = 0, keep = 0;
      while (keep < want.size() && tags < scanned.log.tags) {
        if (want[keep].rfind("text [", 0) != 0) ++tags;
        ++keep;
      }
      if (tags < scanned.log.tags) return "the scanner delivered tags the library does not:\n" + listed(got) + "library:\n" + listed(want);
      want.resize(keep);
      break;
    }
  }
  if (got != want) return "scanner:\n" + listed(got) + "library:\n" + listed(want);
  return {};
}

}  // namespace mv::test
