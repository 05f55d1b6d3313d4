// Operation codes of compiled formulas that the property core itself reads.
// The numbering is stored in documents and fixed; the full table with text
// forms and operand counts is formula/opcode_table.h.
#pragma once

#include <cstdint>

namespace mv::op {

inline constexpr std::int32_t kNone = 0;          // released item
inline constexpr std::int32_t kOperand = 1;       // constant or reference
inline constexpr std::int32_t kBranchTrue = 2;    // jump to operand when true
inline constexpr std::int32_t kBranchFalse = 3;   // jump to operand when false
inline constexpr std::int32_t kIf = 4;            // "_IF(" root / inner jump
inline constexpr std::int32_t kUnit = 5;          // number in a unit
inline constexpr std::int32_t kChild = 6;         // "Child%d." prefix
inline constexpr std::int32_t kServiceId = 7;     // "ServiceID%d." prefix
inline constexpr std::int32_t kShapeId = 8;       // "ShapeID%d." prefix
inline constexpr std::int32_t kObjId = 9;         // "ObjID%d." prefix
inline constexpr std::int32_t kDependency = 10;   // ";" dependency reference
inline constexpr std::int32_t kParent = 11;       // "Parent." prefix
inline constexpr std::int32_t kParen = 12;
inline constexpr std::int32_t kQualifier = 13;
inline constexpr std::int32_t kAdd = 14;
inline constexpr std::int32_t kSubtract = 15;
inline constexpr std::int32_t kMultiply = 16;
inline constexpr std::int32_t kMultiplyReversed = 37;
inline constexpr std::int32_t kHyp = 83;
inline constexpr std::int32_t kFirstStyled = 127;
inline constexpr std::int32_t kLastStyledWithoutAlpha = 159;
inline constexpr std::int32_t kLastStyled = 165;
inline constexpr std::int32_t kLast = 166;
// No opcode: a stored code out of range reads as it and fails the code check.
inline constexpr std::int32_t kUnknown = 255;

// Items with these opcodes own an operand value.
inline constexpr bool HasOperand(std::int32_t opcode) { return opcode >= kOperand && opcode <= kDependency; }

}  // namespace mv::op
