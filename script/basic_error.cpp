#include "script/basic_error.h"

#include <string>

#include "script/basic_program.h"
#include "script/basic_value.h"

namespace {

struct ErrorEntry {
  int number;
  const char16_t* text;
};

const ErrorEntry kErrors[] = {
    {1, u"%s"},
    {2, u"Syntax error"},
    {3, u"Return without GoSub"},
    {4, u"Too many parameters in method or procedure '%s' call"},
    {5, u"Illegal method or procedure '%s' call"},
    {6, u"Overflow"},
    {7, u"Out of memory"},
    {8, u"Symbol '%s' is not a constant. Constant is required"},
    {9, u"Subscript out of range or missing"},
    {10, u"Duplicate definition '%s'"},
    {11, u"Division by zero"},
    {12, u"Expected function or variable"},
    {13, u"Type mismatch"},
    {14, u"Out of string space"},
    {15, u"Can't allocate symbol '%s'"},
    {16, u"Expression too complex"},
    {17, u"Can't perform requested operation"},
    {18, u"User interrupt occurred"},
    {19, u"No Resume"},
    {20, u"Resume without error"},
    {21, u"Invalid event definition"},
    {22, u"Invalid event param declaration"},
    {23, u"Undefined label '%s'"},
    {24, u"Assigment isn't permited"},
    {25, u"Undefined symbol '%s'"},
    {26, u"Can't create object '%s'"},
    {27, u"Statement '%s' without 'Sub' ('Sub' is missing)"},
    {28, u"Out of stack space"},
    {29, u"Statement '%s' without 'For' ('For' is missing)"},
    {30, u"Statement '%s' without 'Do' ('Do' is missing)"},
    {31, u"Statement '%s' without 'While' ('While' is missing)"},
    {32, u"Illegal statement '%s' after begining of procedure ('End Sub' or 'End Function' is missing)"},
    {33, u"Symbol '%s' declaration without begining of procedure ('Sub' or 'Function' is missing)"},
    {34, u"Object '%s' not an array"},
    {35, u"Sub or Function not defined"},
    {36, u"Statement '%s' without 'Function' ('Function' is missing)"},
    {37, u"Undefined method or property '%s'"},
    {38, u"Property '%s' is write-only"},
    {39, u"Property '%s' is read-only"},
    {40, u"Property '%s' is not found"},
    {41, u"Can't open include '%s' or recycling include"},
    {42, u"Invalid object type '%s'"},
    {43, u"Can't define Function '%s'"},
    {44, u"Can't define Sub '%s'"},
    {45, u"Invalid object reference"},
    {47, u"Too many external library application clients"},
    {48, u"Error in loading external library '%s'"},
    {49, u"Bad external library calling convention"},
    {50, u"Specified external library procedure '%s' not found"},
    {51, u"Internal error"},
    {52, u"Bad file name or number"},
    {53, u"File not found"},
    {54, u"Bad file mode"},
    {55, u"File already open"},
    {57, u"Device I/O error"},
    {58, u"File already exists"},
    {59, u"Bad record length"},
    {61, u"Disk full"},
    {62, u"Input past end of file"},
    {63, u"Bad record number"},
    {64, u"Bad file name"},
    {67, u"Too many files"},
    {68, u"Device unavailable"},
    {69, u"Procedure param '%s' redeclaration (type mismatch)"},
    {70, u"Permission denied"},
    {71, u"Disk not ready"},
    {74, u"Can't rename with different drive"},
    {75, u"Path/File access error"},
    {76, u"Path not found"},
    {77, u"'Else' or 'End If' are missing"},
    {78, u"'End If' is missing"},
    {79, u"'Next' is missing"},
    {80, u"'Loop' is missing"},
    {81, u"'Wend' is missing"},
    {82, u"'End Sub' is missing"},
    {83, u"'End Function' is missing"},
    {84, u"'End Select' is missing"},
    {90, u"Database error: %s"},
    {91, u"Object variable not set"},
    {92, u"For loop not initialized"},
    {93, u"Invalid pattern string"},
    {94, u"Invalid use of Null"},
};

std::u16string ToU16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string Replace(std::u16string text, std::u16string_view what, std::u16string_view with) {
  for (std::size_t pos = text.find(what); pos != std::u16string::npos; pos = text.find(what, pos + with.size())) {
    text.replace(pos, what.size(), with);
  }
  return text;
}

}  // namespace

const char16_t* ErrorText(int number) {
  for (const ErrorEntry& e : kErrors) {
    if (e.number == number) return e.text;
  }
  return u"Undefined internal error";
}

std::u16string FormatErrorMessage(int number, const std::u16string* name) {
  std::u16string text = ErrorText(number);
  if (!name) return Replace(text, u"'%s'", u"");
  return Replace(text, u"%s", *name);
}

void CBError::RaiseCompileError(int number, int line, CBSrcModule* module, const std::u16string* name, bool reportNow) {
  CBErrItem item;
  item.number = number;
  item.line = line;
  item.module = module;
  item.hasText = name != nullptr;
  if (name) item.text = *name;
  // The same error at the same place is reported once.
  if (!m_list.empty() && m_list.back().SameAs(item)) {
    m_current.Reset();
    return;
  }
  m_current = std::move(item);
  m_pending = true;
  if (reportNow) ReportCompileError();
}

std::u16string CBError::CompileMessage(const CBErrItem& item) const {
  const std::u16string message = FormatErrorMessage(item.number, item.hasText ? &item.text : nullptr);
  std::u16string e = u"Compile error " + ToU16(std::to_string(item.number)) + u": " + message;
  if (item.line >= 1) e += u" , line " + ToU16(std::to_string(item.line));
  std::u16string prefix;
  if (item.module && item.module->Program()) {
    const std::u16string display = item.module->Program()->DisplayName();
    prefix = item.module->FileName().empty() ? display + u" : "
                                             : display + u": " + item.module->FileName() + u" : ";
  }
  return prefix + e;
}

void CBError::ReportCompileError() {
  if (m_current.number <= 0) return;
  const std::u16string message = CompileMessage(m_current);
  m_list.push_back(m_current);
  if (m_callback) m_callback(message, &m_list.back());
  m_current.Reset();
  m_pending = false;
}

void CBError::ForgetModulesOf(const CBProgram* program) {
  for (CBErrItem& item : m_list) {
    if (item.module && item.module->Program() == program) item.module = nullptr;
  }
  if (m_current.module && m_current.module->Program() == program) m_current.module = nullptr;
}

void CBError::RaiseRuntime(int number, const std::u16string* name) {
  m_current.Reset();
  m_current.number = number;
  m_current.hasText = name != nullptr;
  if (name) m_current.text = *name;
  m_pending = true;
}

std::u16string CBError::GetErrorText() const {
  // Number 10 is shared: a duplicate definition while compiling, a locked
  // array at run time.
  if (m_current.number == 10 && !m_current.hasText) return u"This array is fixed or temporarily locked";
  return FormatErrorMessage(m_current.number, m_current.hasText ? &m_current.text : nullptr);
}

std::u16string CBError::RuntimeMessage() const {
  std::u16string r = u"Runtime error " + ToU16(std::to_string(m_current.number)) + u": " + GetErrorText();
  if (m_current.line >= 1) r += u" , line " + ToU16(std::to_string(m_current.line));
  if (m_current.module && m_current.module->Program()) {
    const std::u16string display = m_current.module->Program()->DisplayName();
    r += m_current.module->FileName().empty() ? u"\nModule : " + display
                                              : u"\nModule : " + display + u": " + m_current.module->FileName();
  }
  return r;
}

namespace mv {

CBError& TheError() {
  static CBError error;
  return error;
}

namespace {
bool g_compiling = false;
int g_line = 0;
CBSrcModule* g_module = nullptr;
}  // namespace

bool IsCompiling() { return g_compiling; }
void SetCompiling(bool on) { g_compiling = on; }
int& CompileLine() { return g_line; }
CBSrcModule*& CompileModule() { return g_module; }

void RaiseValueError(int number) {
  if (IsCompiling()) {
    TheError().RaiseCompileError(number, CompileLine(), CompileModule(), nullptr, true);
  } else {
    TheError().RaiseRuntime(number, nullptr);
  }
}

}  // namespace mv
