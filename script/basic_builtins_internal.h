// Helpers shared by the built-in function routines of MVBasic; not part of
// the library's interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/basic_value.h"

class CBProgram;

namespace mv {

using RoutineFn = void (*)();
struct RoutineEntry {
  const char* name;
  RoutineFn routine;
};
// The routines of each group of built-ins, by registered name.
std::vector<RoutineEntry> StringRoutines();
std::vector<RoutineEntry> NumberRoutines();
std::vector<RoutineEntry> SystemRoutines();

// One call of a built-in: takes copies of its arguments off the stack (the
// first parameter deepest) and, when it goes out of scope, leaves exactly one
// result cell where the first argument was (none for a routine without
// result). Every path through a routine therefore keeps the stack balanced,
// including those that raise an error.
class BuiltinCall {
 public:
  BuiltinCall(int paramCount, bool hasResult = true);
  ~BuiltinCall();
  BuiltinCall(const BuiltinCall&) = delete;
  BuiltinCall& operator=(const BuiltinCall&) = delete;

  CBValue& Arg(int i) { return m_args[static_cast<std::size_t>(i)]; }
  // False when the script left the argument out and it has no default.
  bool Given(int i) const { return (m_args[static_cast<std::size_t>(i)].flags & kFlagAssigned) != 0; }
  int Count() const { return static_cast<int>(m_args.size()); }

  std::int64_t Long(int i);
  std::int64_t Integer(int i);
  double Double(int i);
  std::u16string Text(int i);

  void Return(CBValue value) { m_result = std::move(value); }
  void ReturnText(std::u16string_view text, bool stringObject) {
    m_result = CBValue::Text(text, stringObject ? kTypeStringObject : kTypeString);
  }
  void ReturnLong(std::int64_t v) { m_result = CBValue::Long(static_cast<std::int32_t>(v)); }
  void ReturnInteger(std::int64_t v) { m_result = CBValue::Integer(static_cast<std::int16_t>(v)); }
  void ReturnBool(bool v) { m_result = CBValue::Boolean(v); }
  void ReturnDouble(double v) { m_result = CBValue::Double(v); }
  CBValue& Result() { return m_result; }

 private:
  std::vector<CBValue> m_args;
  CBValue m_result;
  bool m_hasResult;
};

// Converted copies of a value; on failure the conversion's error is pending
// and a zero or empty value comes back.
std::int64_t ToLongValue(const CBValue& v);
double ToDoubleValue(const CBValue& v);
std::u16string ToTextValue(const CBValue& v);

// The value cell's numeric test: a number, or a text that reads wholly as one.
bool IsNumericValue(const CBValue& v);

// Raises error 70 and answers false when the host has external files off.
bool ExternalFilesAllowed();

// The program whose instruction is running, or null.
CBProgram* CallingProgram();

}  // namespace mv
