// A stand-in script engine for tests of the script context and of the
// formula functions that call scripts. Its "compiler" counts lines and
// reports every line holding the word ERROR; procedures are test functions
// registered by name. Names are case-insensitive like the Basic engine's.
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/mv_value.h"
#include "core/script_context.h"
#include "core/script_engine.h"

namespace mv::testing {

inline std::string UpperName(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

class StandInProgram : public IScriptProgram {
 public:
  struct Symbol {
    int type;               // 1, 3, 4, 10 or 11
    std::int32_t number;
    void* object;
    std::string className;
    bool constant;
  };
  using Procedure = std::function<ScriptCallOutcome(CMVSIOwner*, std::span<const MVValue>, MVValue&)>;

  StandInProgram(CMVScriptLevel& level, StandInProgram* outer, std::uint16_t functionTableSize,
                 std::uint16_t symbolTableSize)
      : level(level), outer(outer), functionTableSize(functionTableSize), symbolTableSize(symbolTableSize) {}

  int Compile(const ScriptErrorCallback& onError) override {
    ++compiles;
    compiled = false;
    instructions = 1;
    if (source.empty()) {
      compiled = true;
      return kScriptNoSource;
    }
    int errors = 0, line = 0;
    std::size_t start = 0;
    while (start <= source.size()) {
      const std::size_t end = std::min(source.find(u'\n', start), source.size());
      ++line;
      if (source.substr(start, end - start).find(u"ERROR") != std::u16string::npos) {
        ++errors;
        if (onError) onError(u"error in line", line, {});
      }
      start = end + 1;
    }
    if (errors) return kScriptErrors;
    compiled = true;
    instructions = 1 + static_cast<std::size_t>(line);
    return kScriptCompiled;
  }
  int RunMain() override {
    if (!compiled) return -2;
    running = true;
    ++runs;
    executing = true;
    if (onRun) onRun();
    executing = false;
    return 0;
  }
  bool IsRunning() const override { return running; }
  void SetRunning(bool on) override { running = on; }
  bool IsCompiled() const override { return compiled; }
  void SetCompiled(bool on) override { compiled = on; }
  bool IsExecuting() const override { return executing; }
  void Clear() override {
    running = compiled = false;
    source.clear();
    instructions = 0;
    symbols.clear();
    procedures.clear();
    functionTableSize = 1;
    symbolTableSize = 2;
  }
  void ResetTables(std::uint16_t functions, std::uint16_t symbolsSize) override {
    running = compiled = false;
    symbols.clear();
    procedures.clear();
    functionTableSize = functions;
    symbolTableSize = symbolsSize;
  }
  std::uint16_t FunctionTableSize() const override { return functionTableSize; }
  std::uint16_t SymbolTableSize() const override { return symbolTableSize; }
  std::size_t InstructionCount() const override { return instructions; }
  std::u16string GetSourceText() const override { return source; }
  void SetSourceText(std::u16string_view text) override { source = text; }
  void CopySourceFrom(const IScriptProgram& other) override {
    source = other.GetSourceText();
    compiled = false;
  }
  bool IsNameKnown(std::string_view name) const override {
    const std::string key = UpperName(name);
    if (key == "PRINT" || key == "DIM" || key == "END") return true;
    for (const StandInProgram* p = this; p; p = p->outer)
      if (p->symbols.count(key) || p->procedures.count(key)) return true;
    return false;
  }
  bool AddInteger(std::string_view name, int type, std::int32_t value, bool asConstant) override {
    return Add(name, Symbol{type, value, nullptr, {}, asConstant});
  }
  bool AddObject(std::string_view name, void* object, std::string_view className, bool asConstant) override {
    return Add(name, Symbol{className.empty() ? 10 : 11, 0, object, std::string(className), asConstant});
  }
  bool AddOwnObject(std::string_view name, void* object, std::string_view className) override {
    return symbols.emplace(UpperName(name), Symbol{11, 0, object, std::string(className), true}).second;
  }
  ScriptCallOutcome CallProcedure(std::string_view name, CMVSIOwner* object, std::span<const MVValue> args,
                                  MVValue& result) override {
    const std::string key = UpperName(name);
    for (StandInProgram* p = this; p; p = p->outer) {
      auto it = p->procedures.find(key);
      if (it == p->procedures.end()) continue;
      if (!p->compiled) return ScriptCallOutcome::kNotRunnable;
      return it->second(object, args, result);
    }
    return ScriptCallOutcome::kNoProcedure;
  }

  const Symbol* FindOwnSymbol(std::string_view name) const {
    auto it = symbols.find(UpperName(name));
    return it == symbols.end() ? nullptr : &it->second;
  }

  CMVScriptLevel& level;
  StandInProgram* outer;
  std::uint16_t functionTableSize, symbolTableSize;
  std::u16string source;
  bool running = false, compiled = false, executing = false;
  std::size_t instructions = 0;
  int compiles = 0, runs = 0;
  std::function<void()> onRun;
  std::map<std::string, Symbol> symbols;
  std::map<std::string, Procedure> procedures;

 private:
  bool Add(std::string_view name, Symbol symbol) {
    if (IsNameKnown(name)) return false;
    symbols.emplace(UpperName(name), std::move(symbol));
    return true;
  }
};

class StandInEngine : public IScriptEngine {
 public:
  std::unique_ptr<IScriptProgram> CreateProgram(CMVScriptLevel& level, IScriptProgram* outer,
                                                std::uint16_t functionTableSize,
                                                std::uint16_t symbolTableSize) override {
    if (refuseCreate) return nullptr;
    return std::make_unique<StandInProgram>(level, static_cast<StandInProgram*>(outer), functionTableSize,
                                            symbolTableSize);
  }
  void CloseScriptFiles() override { ++filesClosed; }
  std::recursive_mutex& Mutex() override { return mutex; }

  bool refuseCreate = false;
  int filesClosed = 0;
  std::recursive_mutex mutex;
};

// Installs a stand-in engine for the life of the object.
struct ScopedStandInEngine {
  ScopedStandInEngine() : previous(GetScriptEngine()) { SetScriptEngine(&engine); }
  ~ScopedStandInEngine() { SetScriptEngine(previous); }
  StandInEngine engine;
  IScriptEngine* previous;
};

inline StandInProgram& StandIn(const CMVScriptLevel& level) {
  return *static_cast<StandInProgram*>(level.GetProgram());
}

}  // namespace mv::testing
