// The function words of the formula language and how the parser compiles
// each: its argument count and the opcode or emitter behind it.
#pragma once

#include <cstdint>

namespace mv {

enum class FunctionKind : std::uint8_t {
  kPlain,      // arguments, then the opcode
  kObject,     // qualifier item, arguments, object item, opcode
  kEllipse,    // arguments, the formula's object, opcode (no qualifier)
  kIf,
  kPi,
  kDateTime,   // opcode; depends on the document's timer event
  kDocCell,    // reads a document or page cell (`cell`)
  kPageSize,   // DocPageSize(X|Y) * DocScale
  kStyled,     // "(" STRING ")": the named style's cell `cell` of kind `cellKind`
};

// Argument shapes of the object functions that take literal arguments.
enum class LeadArgument : std::uint8_t { kNone, kString, kTwoIntegers };

struct FunctionDef {
  const char* name;          // without the leading underscore
  bool underscoreRequired;   // without it the word is another token
  FunctionKind kind;
  std::int16_t opcode;
  std::int8_t argc;          // written expression arguments (after any lead argument)
  LeadArgument lead;
  std::int16_t cell;         // kDocCell, kPageSize, kStyled
  std::int8_t cellKind;      // kStyled: value tag of the style cell
};

const FunctionDef* GetFunctionTable(int& count);
const FunctionDef& GetFunction(int index);
// The index of a function by name (no underscore), -1 when none.
int FindFunction(const char* name);

}  // namespace mv
