// The scanner against the library on any bytes: a document the scanner
// takes whole must be one the library takes without a complaint, with the
// same callbacks and lines; one it hands off must start, in the library,
// with the callbacks the scanner delivered. The scanner reads the archive's
// chunks and chunks of a size the input's last byte picks.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileformat/xml/tests/xml_event_log.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(xml_scanner) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  const std::size_t small = size ? 1 + data[size - 1] % 61 : 1;
  for (const std::size_t chunk : {std::size_t{4095}, small}) {
    const std::string disagreement = mv::test::ScannerDisagreement(xml, chunk);
    if (!disagreement.empty()) {
      std::fprintf(stderr, "chunks of %zu: %s\n", chunk, disagreement.c_str());
      std::abort();
    }
  }
}
