#include "exchange/swf/swflib/swf_actions.h"

namespace swf {

void Action::Write(BitWriter& out) const {
  out.U8(code);
  if (code >= 0x80) {
    out.U16(static_cast<std::uint16_t>(payload.size()));
    out.Bytes(payload);
  }
}

Action Action::PushString(std::string_view text) {
  Action a{kActionPush, {0}};
  for (char c : text) {
    if (c == '\0') break;
    a.payload.push_back(static_cast<std::uint8_t>(c));
  }
  a.payload.push_back(0);
  return a;
}

Action Action::If(std::int16_t offset) {
  const auto v = static_cast<std::uint16_t>(offset);
  return Action{kActionIf, {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)}};
}

Action Action::GotoFrame2(bool play) { return Action{kActionGotoFrame2, {static_cast<std::uint8_t>(play ? 1 : 0)}}; }

Action Action::GetUrl(std::string_view url, std::string_view window) {
  Action a{kActionGetUrl, {}};
  for (std::string_view text : {url, window}) {
    for (char c : text) {
      if (c == '\0') break;
      a.payload.push_back(static_cast<std::uint8_t>(c));
    }
    a.payload.push_back(0);
  }
  return a;
}

void WriteActions(BitWriter& out, const ActionList& actions) {
  for (const Action& a : actions) a.Write(out);
  out.U8(0);
}

std::size_t ActionBytes(const ActionList& actions) {
  std::size_t n = 1;
  for (const Action& a : actions) n += a.Size();
  return n;
}

}  // namespace swf
