// Symbol tables of the MVBasic compiler: named variables, constants and labels
// (CSymbolsTable), procedures and built-in functions (CFunctionTable), and the
// host classes scripts may use (CClassTable). Keys are upper-case names of at
// most 32 characters on the core's string-keyed hash table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/hash_table.h"
#include "script/basic_value.h"

class CClassItem;
class CBProgram;

// Names are case-insensitive and significant to 32 characters.
std::string NormaliseName(std::string_view name);

// Symbol kinds (low seven bits); the keep flag survives recompilation.
enum SymbolKind : std::uint8_t {
  kSymLocal = 0,
  kSymGlobal = 1,
  kSymStaticAlias = 2,
  kSymStaticStorage = 3,
  kSymLocalConst = 4,
  kSymConst = 5,
  kSymLabel = 6,
};

class CSymbolItem : public CHashItem {
 public:
  CSymbolItem(std::string_view name, int kind, bool keep) : CHashItem(name), kind(static_cast<std::uint8_t>(kind)), keep(keep) {}
  CSymbolItem(std::string_view name, std::int32_t address) : CHashItem(name), kind(kSymLabel), position(address) {}

  bool IsConstant() const { return kind == kSymLocalConst || kind == kSymConst; }

  std::uint8_t kind;
  bool keep = false;
  std::int32_t position = 0;   // frame slot of a local, code address of a label
  CBValue value;               // value of a global or constant; declared type of a local
  CClassItem* cls = nullptr;
  CSymbolItem* alias = nullptr;  // storage of a Static alias
};

class CSymbolsTable : public CHashTable {
 public:
  explicit CSymbolsTable(std::uint16_t buckets) : CHashTable(buckets) {}
  CSymbolItem* FindSymbol(std::string_view key) const { return static_cast<CSymbolItem*>(Find(key)); }
  void ForEach(const std::function<void(CSymbolItem&)>& fn) const;
  // Moves every label at or after `from` by `by`.
  void ShiftLabels(std::int32_t from, std::int32_t by);
  // Deletes every item without the keep flag.
  void ClearKeepPredefined();
};

// The routine of a built-in function: arguments on the evaluation stack.
using BuiltinRoutine = void (*)();

enum FunctionKind : std::uint8_t { kFuncBuiltin = 0, kFuncBasic = 1, kFuncExternal = 2, kFuncMethod = 3 };

class CFunctionItem : public CHashItem {
 public:
  CFunctionItem(std::string_view name, int kind, int resultType, int paramCount)
      : CHashItem(name), kind(static_cast<std::uint8_t>(kind)), resultType(static_cast<std::uint8_t>(resultType)),
        params(static_cast<std::size_t>(paramCount)) {}
  virtual int Kind() const { return kind; }
  int ParamCount() const { return static_cast<int>(params.size()); }
  bool IsSub() const { return resultType == mv::kTypeNoResult; }
  // The template becomes a copy of the value, its type bytes the declared type.
  bool SetParam(int index, const CBValue& value);
  int ParamType(int index) const { return params[static_cast<std::size_t>(index)].type; }
  bool HasBody() const { return codeAddress != 0 || routine != nullptr; }

  std::uint8_t kind;
  std::uint8_t resultType;
  std::vector<CBValue> params;    // declared type (+14 by reference), default value
  BuiltinRoutine routine = nullptr;
  std::int32_t codeAddress = 0;   // entry instruction of a Basic procedure
  // Cells the body pushes on entry above its arguments and return address:
  // the result (Functions) then the locals, each with its declared type.
  std::vector<CBValue> frameTemplates;
  std::u16string library;         // external procedures
  std::string entryName;
  std::string resultClass;        // class name of an Object result
};

class CFunctionTable : public CHashTable {
 public:
  explicit CFunctionTable(std::uint16_t buckets) : CHashTable(buckets) {}
  CFunctionItem* FindFunction(std::string_view key) const { return static_cast<CFunctionItem*>(Find(key)); }
  void ForEach(const std::function<void(CFunctionItem&)>& fn) const;
  void RemoveAllButBuiltins();
  void ShiftCodeAddresses(std::int32_t from, std::int32_t by);
};

// Host side of method calls: the object, the arguments converted to the
// declared parameter types (a by-reference argument is a link to the caller's
// cell) and the result cell. Failures throw CBException.
using HostMethod = std::function<void(void* self, std::span<CBValue> args, CBValue& result)>;

class CMethodItem : public CFunctionItem {
 public:
  CMethodItem(std::string_view name, int resultType, int paramCount, HostMethod handler)
      : CFunctionItem(name, kFuncMethod, resultType, paramCount), m_handler(std::move(handler)) {}
  // Stack on entry: the object, then the arguments; on return they are popped
  // and the result pushed (unless a Sub).
  void Invoke();

 private:
  HostMethod m_handler;
};

class CPropertyItem : public CHashItem {
 public:
  explicit CPropertyItem(std::string_view name) : CHashItem(name) {}
  CMethodItem* getter = nullptr;  // owned by the class's method table
  CMethodItem* setter = nullptr;
};

class CClassItem : public CHashItem {
 public:
  using CreateFn = std::function<void*()>;
  using DestroyFn = std::function<void(void*)>;

  CClassItem(std::string_view name, CreateFn create, DestroyFn destroy);
  CMethodItem* FindMethod(std::string_view name) const;
  CPropertyItem* FindProperty(std::string_view name) const;
  CMethodItem& AddMethod(std::string_view name, int resultType, std::vector<CBValue> params, HostMethod handler);
  // A property: getter "name" and/or setter "name" (the setter takes the value last).
  void AddProperty(std::string_view name, int type, HostMethod getter, HostMethod setter);

  // A class whose host objects the program may remove while scripts still
  // name them: `watch` gives an object's lifetime token, and every reference
  // to an object of the class is a watched one (CBValue::WatchedRef).
  using WatchFn = std::weak_ptr<const void> (*)(void* object);
  void SetWatch(WatchFn watch) { m_watch = watch; }
  bool Watches() const { return m_watch != nullptr; }
  std::weak_ptr<const void> Watch(void* object) const { return m_watch(object); }

  bool CanCreate() const { return static_cast<bool>(m_create); }
  void* CreateInstance() const { return m_create ? m_create() : nullptr; }
  void DestroyInstance(void* object) const {
    if (m_destroy) m_destroy(object);
  }

 private:
  CreateFn m_create;
  DestroyFn m_destroy;
  WatchFn m_watch = nullptr;
  CHashTable m_methods{31};
  CHashTable m_properties{31};
  std::vector<std::unique_ptr<CMethodItem>> m_setters;  // setters live outside the name table
};

class CClassTable : public CHashTable {
 public:
  CClassTable() : CHashTable(61) {}
  CClassItem* FindClass(std::string_view name) const { return static_cast<CClassItem*>(Find(NormaliseName(name))); }
  CClassItem& Register(std::unique_ptr<CClassItem> cls);
  static CClassTable& Global();
};

// Converts an argument to its parameter's declared type (by value) or checks
// a by-reference argument; returns false with error 13 raised on a mismatch.
bool ConvertArgument(CBValue& argument, const CBValue& parameter);

// Parameter descriptors from codes: V Variant, y Byte, B Boolean, I Integer,
// L Long, S Single, D Double, T Date, O StringObject, s String, o Object,
// comma-separated, each optionally followed by "=n", its default.
std::vector<CBValue> ParseParameterCodes(std::string_view codes);

// Registers the built-in function table in a program's function table.
void RegisterBuiltins(CFunctionTable& table);
