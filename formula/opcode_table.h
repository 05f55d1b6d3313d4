// The table of the 167 operation codes of compiled formulas: the text form
// the printer writes, how many items each consumes, and the style cell behind
// each _STYLED_ function. The numbering is stored in documents and fixed.
#pragma once

#include <cstdint>

namespace mv {

enum class OpcodeKind : std::uint8_t {
  kStructural,      // 0-13: operands, branches, prefixes, parentheses
  kBinary,          // left run, right run, operator
  kBinaryReversed,  // 35-53: right run, left run, operator
  kUnary,           // 20 unary minus, 26 NOT
  kFunction,        // 54-166
};

struct OpcodeInfo {
  const char16_t* text;     // as printed; null where the opcode has no text
  OpcodeKind kind;
  std::int8_t writtenArgs;  // operands written in the text
  bool takesObject;         // one more unwritten object operand, last
  std::int16_t styleCell;   // the style cell number of a _STYLED_ function, else 0
};

inline constexpr int kOpcodeCount = 167;
// The most operands any opcode has written in the text.
inline constexpr int kMaxWrittenArgs = 6;

// Information on an opcode; null outside 0-166.
const OpcodeInfo* GetOpcodeInfo(std::int32_t opcode);
// The opcode with the same operator and the other operand order (14 <-> 35,
// 21 <-> 41, 27 <-> 46 ...); -1 for opcodes without a twin.
std::int32_t OppositeOrderOpcode(std::int32_t opcode);

}  // namespace mv
