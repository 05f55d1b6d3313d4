// Action records of SWF 4 and 5 as the movie's scripts use them, and the
// action lists of DoAction tags, button conditions and clip events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/swf/swflib/swf_bits.h"

namespace swf {

enum ActionCode : std::uint8_t {
  kActionNextFrame = 0x04,
  kActionPrevFrame = 0x05,
  kActionPlay = 0x06,
  kActionStop = 0x07,
  kActionSubtract = 0x0B,
  kActionLess = 0x0F,
  kActionOr = 0x11,
  kActionNot = 0x12,
  kActionGetVariable = 0x1C,
  kActionSetVariable = 0x1D,
  kActionSetTarget2 = 0x20,
  kActionGetProperty = 0x22,
  kActionSetProperty = 0x23,
  kActionGetUrl = 0x83,
  kActionPush = 0x96,
  kActionIf = 0x9D,
  kActionGotoFrame2 = 0x9F,
};

// One action record in its published encoding: the code, and for codes of
// 0x80 and above a 16-bit length and the payload.
struct Action {
  std::uint8_t code = 0;
  std::vector<std::uint8_t> payload;

  // Bytes the record takes in the file.
  std::size_t Size() const { return code >= 0x80 ? 3 + payload.size() : 1; }
  void Write(BitWriter& out) const;

  static Action Simple(ActionCode code) { return Action{code, {}}; }
  // A push of one string (type 0).
  static Action PushString(std::string_view text);
  static Action If(std::int16_t offset);
  static Action GotoFrame2(bool play);
  static Action GetUrl(std::string_view url, std::string_view window);
};

using ActionList = std::vector<Action>;

// Short forms for scripts.
inline Action Push(std::string_view text) { return Action::PushString(text); }
inline Action Op(ActionCode code) { return Action::Simple(code); }

// The records and the ActionEndFlag byte.
void WriteActions(BitWriter& out, const ActionList& actions);
std::size_t ActionBytes(const ActionList& actions);

}  // namespace swf
