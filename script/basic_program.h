// The compiled program of one script level: its source module, the code the
// compiler produced, its procedures and its module-level symbols. Programs
// chain outward (shape -> page -> document -> application): names not found
// in a program are looked up in the outer programs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "script/basic_error.h"
#include "script/basic_symbols.h"
#include "script/basic_value.h"

class CBProgram;

// What a program needs of the level that owns it.
class CBProgramOwner {
 public:
  virtual ~CBProgramOwner() = default;
  // The next enclosing program, null for the application level.
  virtual CBProgram* OuterProgram() const { return nullptr; }
  virtual std::u16string DisplayName() const { return u"Script"; }
  // Resolves a relative file name (UTF-8) against the owner's folder; false
  // when no such file exists.
  virtual bool ResolvePath(const std::string& name, std::string* path, bool allowFolder) const;
  // Text of Print and Trace statements.
  virtual void Output(const std::u16string& text);
};

// What InputBox asks of the host.
struct CBInputBoxRequest {
  std::u16string prompt;       // at most 256 characters
  std::u16string title;
  std::u16string defaultText;
  int x = 0;
  int y = 0;
  bool hasPosition = false;    // both x and y were given
  std::u16string helpFile;
  int helpContext = 0;
};

// What GetOpenFileName and GetSaveFileName ask of the host.
struct CBFileDialogRequest {
  bool save = false;
  // Pattern and description of each entry of the type list.
  std::vector<std::pair<std::u16string, std::u16string>> filters;
  std::u16string initialName;    // open: initial name; save: default name
  std::u16string initialFolder;  // save only
  bool multiple = false;         // open: several files may be chosen
  bool option = false;           // save: the script's flag
};

// What the engine needs of the application while scripts run; one per process.
class CBScriptHost {
 public:
  virtual ~CBScriptHost() = default;
  // Lets the user interface run; called between instructions, throttled by time.
  virtual void PumpMessages() {}
  virtual void Beep() {}
  // Shows an unhandled run-time error.
  virtual void ShowRuntimeError(const std::u16string& message);
  // An unhandled run-time error with the line it happened on (0 unknown)
  // and the included file that holds the line (empty for the level's own
  // text); a host that lists errors by line takes this one, the rest show it.
  virtual void ReportRuntimeError(const std::u16string& message, int line, const std::u16string& file) {
    static_cast<void>(line);
    static_cast<void>(file);
    ShowRuntimeError(message);
  }
  // Text of Print and Trace statements of programs whose owner does not
  // take it itself.
  virtual void Output(const std::u16string& text);
  // The external-files-and-libraries preference: off, scripts may not touch
  // files by name, run programs or load libraries.
  virtual bool ExternalFilesEnabled() const { return true; }
  // Instructions one run (RunMain, or a procedure the host calls, with all
  // it calls in turn) may execute before it is stopped as by
  // StopAllActivePrograms; 0 for no limit. Read when the run starts.
  virtual std::uint64_t StepLimit() const { return 0; }
  // A message box with the Windows message-box style bits; the code of the
  // button pressed (1 OK ... 7 No), 0 when no box can be shown.
  virtual int MessageBox(const std::u16string& prompt, const std::u16string& title, int style);
  // The answer of an input box; none when no input box can be shown.
  virtual std::optional<std::u16string> InputBox(const CBInputBoxRequest& request);
  // The chosen paths (UTF-16, absolute); empty when cancelled or no dialog can be shown.
  virtual std::vector<std::u16string> FileDialog(const CBFileDialogRequest& request);
  // Starts a program with an argument vector, without waiting for it; window
  // style 0 hidden, 1 normal, 2 minimised, 3 maximised... True once started.
  virtual bool RunProgram(const std::vector<std::string>& argv, int windowStyle);
  static CBScriptHost& Current();
  static void Install(CBScriptHost* host);  // null restores the default host
};

// A piece of source: the text of a level or an included file.
class CBSrcModule {
 public:
  explicit CBSrcModule(CBProgram* program) : m_program(program) {}
  virtual ~CBSrcModule() = default;

  void SetText(std::string text) { m_text = std::move(text); }
  const std::string& Text() const { return m_text; }
  // Reads a whole file as the text; trailing zero bytes are dropped.
  bool LoadFromFile(const std::string& path);
  bool SaveToFile(const std::string& path) const;
  const std::u16string& FileName() const { return m_fileName; }
  void SetFileName(std::u16string name) { m_fileName = std::move(name); }
  CBProgram* Program() const { return m_program; }
  CBSrcModule* including = nullptr;  // the module whose #INCLUDE opened this one

 private:
  CBProgram* m_program;
  std::string m_text;           // UTF-8 source
  std::u16string m_fileName;    // include path, empty for a level's text
};

// Operand of an instruction.
enum OperandKind : std::uint8_t {
  kOpdSlot = 0,      // frame cell: value = offset from the frame base
  kOpdAddress = 1,   // code address
  kOpdConstant = 2,  // owned constant
  kOpdLabel = 3,     // label not yet defined
  kOpdSymbol = 4,    // global variable
  kOpdProcedure = 5,
};

struct CBOperand {
  std::uint8_t kind = kOpdAddress;
  std::uint8_t vtype = 0;           // declared type, or 13 for a by-reference push
  std::uint16_t count = 0;          // subscripts, flags or counts
  std::int64_t value = 0;           // slot or code address
  std::unique_ptr<CBValue> constant;
  CSymbolItem* symbol = nullptr;
  CFunctionItem* procedure = nullptr;
  CClassItem* cls = nullptr;
  std::string label;
  std::int32_t fixedLength = 0;
  // Loop variable, limit and step of a For test.
  std::unique_ptr<CBOperand> aux[3];
};

struct CBInstruction {
  std::uint16_t opcode = 0;
  std::unique_ptr<CBOperand> operand;
  CBProgram* program = nullptr;
  std::int32_t statement = 0;
  std::int32_t line = 0;
  CBSrcModule* module = nullptr;
};

// Opcodes of the machine.
enum Opcode : std::uint16_t {
  kOpNop = 0, kOpBoundary = 1, kOpGoSub = 2, kOpReturn = 3, kOpGoto = 4, kOpOnGoSub = 5, kOpOnGoTo = 6,
  kOpOnErrorGoTo = 7, kOpOnErrorResumeNext = 8, kOpClearError = 9, kOpRaiseError = 10, kOpJumpIfTrue = 11,
  kOpJumpIfFalse = 12, kOpForTest = 13, kOpHalt = 14, kOpResumeNext = 15, kOpResume = 16, kOpEnd = 17,
  kOpDimString = 18, kOpDimArray = 19, kOpReDim = 20, kOpReDimPreserve = 21, kOpDimVar = 22, kOpSetObject = 23,
  kOpClearVar = 24, kOpPush = 25, kOpStore = 26, kOpCall = 27, kOpProcReturn = 28,
  kOpAdd = 30, kOpSubtract, kOpMultiply, kOpDivide, kOpIntDivide, kOpPower, kOpNegate, kOpLet, kOpStrCat,
  kOpPushAddress, kOpAnd, kOpEqv, kOpImp, kOpMod, kOpNot, kOpOr, kOpXor, kOpIs, kOpLike, kOpLess, kOpGreater,
  kOpLessEqual, kOpGreaterEqual, kOpEqual, kOpNotEqual,
  kOpBeep = 76, kOpChDir = 77, kOpChDrive = 78, kOpClose = 81, kOpFlush = 82, kOpErase = 83, kOpFileCopy = 84,
  kOpGet = 85, kOpInput = 86, kOpKill = 87, kOpLineInput = 88, kOpLSet = 91, kOpMidAssign = 92, kOpMkDir = 93,
  kOpName = 95, kOpOpen = 96, kOpPrint = 97, kOpPut = 98, kOpRandomize = 99, kOpReset = 100, kOpRmDir = 101,
  kOpRSet = 102, kOpSeek = 103, kOpSetAttr = 105, kOpWidth = 106, kOpWrite = 107, kOpPrintNewLine = 108,
  kOpSleep = 109, kOpWait = 110, kOpTrace = 111, kOpSetDate = 112, kOpSetTime = 113, kOpHalt2 = 114,
  // Our own additions.
  kOpEnter = 115,      // procedure entry: pushes the frame's result and local cells
  kOpForNext = 116,    // adds the step and jumps back while the loop goes on
  kOpConsolePrint = 117,  // Print without a file: to the owner's output
  kOpLetSet = 118,     // Set: object assignment
  kOpReversedBase = 130,  // 130..154: the binary operators 30..54 with swapped operands
};

class CBProgram {
 public:
  CBProgram(CBProgramOwner* owner, std::uint16_t functionBuckets, std::uint16_t symbolBuckets);
  ~CBProgram();
  CBProgram(const CBProgram&) = delete;
  CBProgram& operator=(const CBProgram&) = delete;

  // Lifecycle; each refuses (false) while the program is executing.
  bool InitTables(std::uint16_t functionBuckets, std::uint16_t symbolBuckets);
  bool ResetTables(std::uint16_t functionBuckets, std::uint16_t symbolBuckets) { return InitTables(functionBuckets, symbolBuckets); }
  bool Clear();
  std::uint16_t FunctionBuckets() const { return m_functions ? static_cast<std::uint16_t>(m_functions->GetBucketCount()) : 1; }
  std::uint16_t SymbolBuckets() const { return m_symbols ? static_cast<std::uint16_t>(m_symbols->GetBucketCount()) : 2; }

  // -1 outer program failed, 0 compiled, 1 errors reported, 2 parse failure,
  // 3 no source, 4 refused: the program is executing.
  int Compile(CBErrorCallback callback);
  // -1 an outer program's main code failed, -2 not compiled, -4 refused
  // (already executing), 0 ran (run-time errors are reported, not returned).
  int RunMain();
  // Runs one procedure; its arguments are on the stack already, a Function
  // leaves its result there.
  void RunProcedure(CFunctionItem* procedure);

  bool IsActive() const { return m_active.load(); }
  void SetActive(bool on) { m_active.store(on); }
  // Compiled, and still against the outer programs it was compiled with:
  // code binds the outer programs' symbols, so an outer program compiled
  // again, emptied or replaced since makes this code stale.
  bool IsCompiled() const;
  void SetCompiled(bool on);
  // Code that an outer program's new compilation made stale is compiled
  // again from the same text (its module state starts afresh). True when the
  // program is compiled now; a program never compiled is left alone.
  bool RefreshIfStale();

  CBSrcModule& MainModule() { return *m_main; }
  CBProgramOwner* Owner() const { return m_owner; }
  CBProgram* Outer() const { return m_owner ? m_owner->OuterProgram() : nullptr; }
  std::u16string DisplayName() const { return m_owner ? m_owner->DisplayName() : u"Script"; }

  // Symbols published by the host: refused (null) for engine words and names
  // already visible.
  CSymbolItem* AddSymbol(std::string_view name, const CBValue& value, bool asConstant);
  CSymbolItem* DefineGlobal(std::string_view name, const CBValue& value, bool keep, bool asConstant);
  // A kept variable of this program's own table, hiding any outer program's
  // symbol of the name; null when this table has the name already.
  CSymbolItem* DefineOwn(std::string_view name, const CBValue& value);
  // A procedure of this or an outer program.
  CFunctionItem* FindSymbol(std::string_view name) const;
  // A module-level symbol of this or an outer program.
  CSymbolItem* FindGlobal(std::string_view name) const;
  CBProgram* FindProgramOfFunction(const CFunctionItem* item);
  bool ResolveFilePath(const std::string& name, std::string* path, bool allowFolder) const;

  CFunctionTable* Functions() const { return m_functions.get(); }
  CSymbolsTable* Symbols() const { return m_symbols.get(); }
  std::vector<std::unique_ptr<CBInstruction>>& Code() { return m_code; }
  std::vector<std::unique_ptr<CBSrcModule>>& Includes() { return m_includes; }

  // The machine.
  void Execute();
  static bool IsProgramActive(const CBProgram* program);
  // True while `program`, or a program whose names it encloses (an outer
  // program chain reaching it: a page's or a shape's inside a document),
  // is on the stack of active executions.
  static bool IsProgramOrInnerActive(const CBProgram* program);
  static CBProgram* CurrentProgram();
  // Stops every running program after its current instruction; safe to call
  // from any thread.
  static void StopAllActivePrograms();
  // Runs `action` once when the run under way ends: the outermost
  // execution returns, whether its code ended, was stopped or failed. False,
  // and nothing kept, when no run is under way.
  static bool AtRunEnd(std::function<void()> action);
  // Files opened by Basic statements.
  static void CloseAllBasicFiles();
  // The one script mutex, re-entrant for its thread.
  static std::recursive_mutex& ScriptMutex();

 private:
  friend class BasicCompiler;
  void DeleteCode();

  CBProgramOwner* m_owner;
  std::unique_ptr<CBSrcModule> m_main;
  std::vector<std::unique_ptr<CBSrcModule>> m_includes;
  std::atomic<bool> m_active{false};
  bool m_compiled = false;
  // Which compilation of which outer program the code was made against.
  std::uint64_t m_stamp = 0;
  const CBProgram* m_outerAtCompile = nullptr;  // compared only, never followed
  std::uint64_t m_outerStamp = 0;
  std::vector<std::unique_ptr<CBInstruction>> m_code;
  std::unique_ptr<CFunctionTable> m_functions;
  std::unique_ptr<CSymbolsTable> m_symbols;
};
