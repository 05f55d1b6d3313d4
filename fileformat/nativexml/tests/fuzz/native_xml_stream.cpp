// The native XML stream on any bytes: through the scanner (and the library
// from the first thing the scanner cannot vouch for) it must show its
// handler what the library alone shows, event for event, with the same
// outcome, message and line. The input's last byte picks the start at which
// the handler stops the events.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileformat/nativexml/tests/native_xml_event_log.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(native_xml_stream) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  const std::size_t stopAt = size ? data[size - 1] % 8 : 0;
  const auto [scanned, library] = mv::test::NativeXmlLogs(xml, stopAt);
  if (scanned != library) {
    std::fprintf(stderr, "scanned:\n%s\nlibrary:\n%s\n", scanned.c_str(), library.c_str());
    std::abort();
  }
}
