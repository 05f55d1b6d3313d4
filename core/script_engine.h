// The Basic script engine as the property core sees it: programs with their
// source, compiled and running states, published names and procedures that
// formulas call. The script library implements it and installs itself at
// start-up, so that the core never links upward; without an engine, objects
// have no programs and formulas that call scripts fail.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

class CMVScriptLevel;
class CMVSIOwner;
class MVValue;

namespace mv {

// One compile error: its message and where it was found: the 1-based line
// (0 when unknown) of the level's own text, or of the included file whose
// path `file` holds (empty for the level's own text). Called once per error.
using ScriptErrorCallback =
    std::function<void(const std::u16string& message, std::int32_t line, const std::u16string& file)>;

// Result codes of IScriptProgram::Compile.
enum ScriptCompileCode : int {
  kScriptCompiled = 0,
  kScriptErrors = 1,
  kScriptParseFailure = 2,
  kScriptNoSource = 3,
};

// How a call of a procedure by name ended.
enum class ScriptCallOutcome {
  kNoProcedure,  // no procedure of that name in the program or its outer programs
  kNotRunnable,  // found, but its program is not compiled; nothing ran
  kSub,          // a Sub ran; it returns nothing
  kNoResult,     // a Function ran but failed before leaving its result
  kValue,        // a Function ran; the result was stored
};

class IScriptProgram {
 public:
  virtual ~IScriptProgram() = default;

  // 0 compiled, 1 errors found, 2 parse failure, 3 no source; other codes
  // mean the program could not be compiled now (for instance while it runs).
  virtual int Compile(const ScriptErrorCallback& onError) = 0;
  // Runs the main code; the result code of the engine (0 ran).
  virtual int RunMain() = 0;

  // The running flag: set by a run, kept until the program is stopped.
  virtual bool IsRunning() const = 0;
  virtual void SetRunning(bool running) = 0;
  // The compiled flag: the instructions match the source.
  virtual bool IsCompiled() const = 0;
  virtual void SetCompiled(bool compiled) = 0;
  // True while a run of this program is in progress (on the engine's stack
  // of active executions).
  virtual bool IsExecuting() const = 0;

  // Stops, closes files, empties source, includes, instructions and tables.
  virtual void Clear() = 0;
  // Clears both flags, closes files and re-creates the tables with these
  // sizes (emptied when the size is unchanged).
  virtual void ResetTables(std::uint16_t functionTableSize, std::uint16_t symbolTableSize) = 0;
  // 1 and 2 when there is no table.
  virtual std::uint16_t FunctionTableSize() const = 0;
  virtual std::uint16_t SymbolTableSize() const = 0;
  virtual std::size_t InstructionCount() const = 0;

  virtual std::u16string GetSourceText() const = 0;
  virtual void SetSourceText(std::u16string_view text) = 0;
  // Copies the source text and the list of included files of `other`; the
  // copy is not compiled.
  virtual void CopySourceFrom(const IScriptProgram& other) = 0;

  // Whether a name is visible to this program: an engine word, or a name in
  // its own tables or those of its outer programs.
  virtual bool IsNameKnown(std::string_view name) const = 0;
  // Publishes a name; false when refused (an engine word or a name already
  // visible). Integer values: 8-bit (type 1), 16-bit (3) or 32-bit (4).
  virtual bool AddInteger(std::string_view name, int type, std::int32_t value, bool asConstant) = 0;
  // Publishes an object (type 10), or an object of a named script class
  // (type 11) when `className` is not empty.
  virtual bool AddObject(std::string_view name, void* object, std::string_view className, bool asConstant) = 0;
  // As AddObject (a variable), but in this program's own table even when an outer
  // program has the name: the inner one hides it (an object inside a group
  // is its own THISSHAPE). False for an engine word or a name of this table.
  virtual bool AddOwnObject(std::string_view name, void* object, std::string_view className) = 0;

  // Calls the procedure `name` (searched outward through the outer
  // programs) with `object` as its first argument, when it declares one, and
  // `args` as the following ones; extra arguments are dropped, missing ones
  // passed empty. A Function's value is stored into `result`. The engine's
  // evaluation stack is left as it was found.
  virtual ScriptCallOutcome CallProcedure(std::string_view name, CMVSIOwner* object, std::span<const MVValue> args,
                                          MVValue& result) = 0;
};

class IScriptEngine {
 public:
  virtual ~IScriptEngine() = default;
  // A new empty program for `level`, whose names resolve outward through
  // `outer` (not owned, may be null); null when none can be made.
  virtual std::unique_ptr<IScriptProgram> CreateProgram(CMVScriptLevel& level, IScriptProgram* outer,
                                                        std::uint16_t functionTableSize,
                                                        std::uint16_t symbolTableSize) = 0;
  // Closes every file that Basic file statements opened.
  virtual void CloseScriptFiles() = 0;
  // The one script mutex of the engine (re-entrant for its thread).
  virtual std::recursive_mutex& Mutex() = 0;
};

// The engine in use, or null before one is installed. Not owned.
IScriptEngine* GetScriptEngine();
void SetScriptEngine(IScriptEngine* engine);

// The global script mutex: the engine's when one is installed. Compile and
// run of a level hold it; so do the shape-library workers while they load
// library files. Install the engine before any thread takes it.
std::recursive_mutex& ScriptMutex();

}  // namespace mv
