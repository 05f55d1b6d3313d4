// Errors of the MVBasic engine: the message table, the exception host code
// throws, reported compile errors and the pending run-time error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CBSrcModule;
class CBProgram;

// The table text of an error number; numbers outside 1..99 give entry 0.
const char16_t* ErrorText(int number);
// The message: a null name drops every "'%s'" placeholder, else the name fills it.
std::u16string FormatErrorMessage(int number, const std::u16string* name);

// Thrown by host methods that scripts call; becomes a run-time error.
class CBException {
 public:
  CBException(int code, std::u16string text) : m_code(code), m_text(std::move(text)) {}
  virtual ~CBException() = default;
  int Code() const { return m_code; }
  const std::u16string& Text() const { return m_text; }

 private:
  int m_code;
  std::u16string m_text;
};

// A reported or pending error.
class CBErrItem {
 public:
  virtual ~CBErrItem() = default;
  bool SameAs(const CBErrItem& other) const {
    return number == other.number && line == other.line && module == other.module && hasText == other.hasText &&
           text == other.text;
  }
  void Reset() { *this = CBErrItem(); }

  int number = 0;
  int line = 0;                    // 0 when none
  CBSrcModule* module = nullptr;   // null when none
  bool hasText = false;
  std::u16string text;             // the name or detail for the placeholder
};

// Error callback of a compilation: the formatted message and the item.
using CBErrorCallback = std::function<void(const std::u16string& message, const CBErrItem* item)>;

// On Error state of one procedure invocation (or of module-level code).
struct CBErrorHandler {
  bool resumeNext = false;
  std::uint32_t handlerAddress = 0;  // On Error GoTo target, 0 none
  std::uint32_t errorPosition = 0;   // first instruction of the failing statement, 0 none
  bool inHandler = false;            // the handler is running
};

// The one error object of the engine.
class CBError {
 public:
  // Compile errors: recorded, reported once to the callback and kept in the list.
  void RaiseCompileError(int number, int line, CBSrcModule* module, const std::u16string* name, bool reportNow);
  void ReportCompileError();
  void ClearCompileList() { m_list.clear(); }
  const std::vector<CBErrItem>& CompileErrors() const { return m_list; }
  // Items naming a module of a program that goes away lose the module.
  void ForgetModulesOf(const CBProgram* program);
  void SetCallback(CBErrorCallback callback) { m_callback = std::move(callback); }

  // Run-time errors: pending until the execute loop routes them.
  void RaiseRuntime(int number, const std::u16string* name);
  bool Pending() const { return m_pending; }
  void ClearPending() { m_pending = false; }
  void ClearCurrent() {
    m_current.Reset();
    m_pending = false;
  }
  CBErrItem& Current() { return m_current; }
  const CBErrItem& Current() const { return m_current; }
  // The message of the current item.
  std::u16string GetErrorText() const;
  // "Runtime error %d: %s , line %d" and the module line.
  std::u16string RuntimeMessage() const;

 private:
  std::u16string CompileMessage(const CBErrItem& item) const;

  bool m_pending = false;
  CBErrItem m_current;
  std::vector<CBErrItem> m_list;
  CBErrorCallback m_callback;
};

namespace mv {
// The process-wide error object and compile state shared by the value layer.
CBError& TheError();
// True while a program is being compiled (value errors become compile errors).
bool IsCompiling();
void SetCompiling(bool on);
// Current line and module head while compiling.
int& CompileLine();
CBSrcModule*& CompileModule();
}  // namespace mv
