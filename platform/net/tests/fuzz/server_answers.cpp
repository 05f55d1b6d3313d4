// A server's answers as the network brings them: any bytes read as a node
// status answer or as a session setup answer give whole names and a
// version, or are refused.
#include <cstdlib>

#include "platform/net/server_answers.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(server_answers) {
  const std::uint16_t transaction = size >= 2 ? static_cast<std::uint16_t>(data[0] << 8 | data[1]) : 0;
  if (const auto names = mv::net::ParseNodeStatus(data, size, transaction)) {
    if (names->size() * 18 > size) std::abort();
    for (const auto& name : *names)
      if (name.name.size() != 15) std::abort();
    (void)mv::net::ServerTypeOf(*names);
  }
  if (const auto version = mv::net::ParseChallengeVersion(data, size))
    if (version->major > 255 || version->minor > 255) std::abort();
}
