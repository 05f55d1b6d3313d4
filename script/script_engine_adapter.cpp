#include "script/script_engine_adapter.h"

#include <utility>

#include "core/mv_value.h"
#include "core/script_context.h"
#include "core/script_engine.h"
#include "core/si_owner.h"
#include "platform/base/utf16.h"
#include "script/basic_program.h"
#include "script/basic_scanner.h"
#include "script/basic_stack.h"
#include "script/basic_symbols.h"

namespace mv {
namespace {

// A program of one script level. It is the Basic program's owner too, so
// that the program finds its outer program, caption and files through the
// level.
class BasicProgram final : public IScriptProgram, private CBProgramOwner {
 public:
  BasicProgram(CMVScriptLevel& level, std::uint16_t functionTableSize, std::uint16_t symbolTableSize)
      : m_level(level),
        m_program(
            std::make_unique<CBProgram>(static_cast<CBProgramOwner*>(this), functionTableSize, symbolTableSize)) {}

  CBProgram& Program() { return *m_program; }

  int Compile(const ScriptErrorCallback& onError) override {
    CBErrorCallback callback;
    if (onError) {
      callback = [&onError](const std::u16string& message, const CBErrItem* item) {
        // Lines of included files are lines of those files.
        const std::u16string file = item && item->module ? item->module->FileName() : std::u16string();
        onError(message, item ? item->line : 0, file);
      };
    }
    const int code = m_program->Compile(callback);
    // An outer program that fails to compile is this program's error too.
    return code == -1 ? kScriptErrors : code;
  }
  int RunMain() override { return m_program->RunMain(); }

  bool IsRunning() const override { return m_program->IsActive(); }
  void SetRunning(bool running) override { m_program->SetActive(running); }
  bool IsCompiled() const override { return m_program->IsCompiled(); }
  void SetCompiled(bool compiled) override { m_program->SetCompiled(compiled); }
  bool IsExecuting() const override { return CBProgram::IsProgramActive(m_program.get()); }

  void Clear() override { m_program->Clear(); }
  void ResetTables(std::uint16_t functionTableSize, std::uint16_t symbolTableSize) override {
    m_program->ResetTables(functionTableSize, symbolTableSize);
  }
  std::uint16_t FunctionTableSize() const override { return m_program->FunctionBuckets(); }
  std::uint16_t SymbolTableSize() const override { return m_program->SymbolBuckets(); }
  std::size_t InstructionCount() const override { return m_program->Code().size(); }

  std::u16string GetSourceText() const override { return Utf8ToUtf16(m_program->MainModule().Text()); }
  // New text leaves no code of the old compiled.
  void SetSourceText(std::u16string_view text) override {
    m_program->MainModule().SetText(Utf16ToUtf8(text));
    m_program->SetCompiled(false);
  }
  // Included files are read again by the compilation from the #INCLUDE lines
  // of the text, so the text carries the include list with it.
  void CopySourceFrom(const IScriptProgram& other) override {
    const auto* source = dynamic_cast<const BasicProgram*>(&other);
    if (source == nullptr) {
      SetSourceText(other.GetSourceText());
      return;
    }
    CBSrcModule& from = source->m_program->MainModule();
    m_program->MainModule().SetText(from.Text());
    m_program->MainModule().SetFileName(from.FileName());
    m_program->SetCompiled(false);
  }

  bool IsNameKnown(std::string_view name) const override {
    return IsEngineWord(name) || m_program->FindSymbol(name) != nullptr || m_program->FindGlobal(name) != nullptr;
  }
  bool AddInteger(std::string_view name, int type, std::int32_t value, bool asConstant) override {
    const CBValue cell = type == kTypeByte      ? CBValue::Byte(static_cast<std::uint8_t>(value))
                         : type == kTypeInteger ? CBValue::Integer(static_cast<std::int16_t>(value))
                                                : CBValue::Long(value);
    return m_program->AddSymbol(name, cell, asConstant) != nullptr;
  }
  bool AddObject(std::string_view name, void* object, std::string_view className, bool asConstant) override {
    const CBValue cell = className.empty()
                             ? CBValue::Pointer(object)
                             : CBValue::ObjectRef(object, CClassTable::Global().FindClass(className));
    return m_program->AddSymbol(name, cell, asConstant) != nullptr;
  }

  bool AddOwnObject(std::string_view name, void* object, std::string_view className) override {
    if (IsEngineWord(name)) return false;
    return m_program->DefineOwn(name, CBValue::ObjectRef(object, CClassTable::Global().FindClass(className))) != nullptr;
  }

  ScriptCallOutcome CallProcedure(std::string_view name, CMVSIOwner* object, std::span<const MVValue> args,
                                  MVValue& result) override;

 private:
  // CBProgramOwner
  // Asked of the level each time: pages and painted objects find theirs
  // through their containers, which change as objects move and documents
  // close.
  CBProgram* OuterProgram() const override {
    auto* outer = dynamic_cast<BasicProgram*>(m_level.GetOuterProgram());
    return outer && outer != this ? outer->m_program.get() : nullptr;
  }
  std::u16string DisplayName() const override {
    std::u16string caption = m_level.GetCaption();
    return caption.empty() ? CBProgramOwner::DisplayName() : caption;
  }
  bool ResolvePath(const std::string& name, std::string* path, bool allowFolder) const override {
    std::u16string found;
    if (!m_level.ResolvePath(Utf8ToUtf16(name), found, nullptr, allowFolder)) return false;
    *path = Utf16ToUtf8(found);
    return true;
  }

  // Keywords and other words of the language that no host name may take.
  static bool IsEngineWord(std::string_view name) {
    BasicScanner scanner(name);
    const Token token = scanner.Next();
    return token.code != kTokIdent || NormaliseName(token.name) != NormaliseName(name);
  }

  CMVScriptLevel& m_level;
  std::unique_ptr<CBProgram> m_program;
};

// The type a formula value is pushed as for a parameter: its declared type,
// by-reference parameters taking their target's type; anything outside the
// plain types is passed as a Long.
int ParameterType(const CFunctionItem& procedure, int index) {
  int type = procedure.ParamType(index);
  if (type >= kTypeByRefBase) type -= kTypeByRefBase;
  return type >= kTypeByte && type <= kTypeString ? type : kTypeLong;
}

std::u16string TextOf(MVValue value) {
  value.ChangeType(MVValue::kText);
  const std::u16string* text = value.GetTextPtr();
  return text ? *text : std::u16string();
}

CBValue ScriptValueOf(const MVValue& value, int type) {
  MVValue v = value;
  switch (type) {
    case kTypeByte: v.ChangeType(MVValue::kByte); return CBValue::Byte(v.GetByte());
    case kTypeBoolean: v.ChangeType(MVValue::kBool); return CBValue::Boolean(v.GetBool());
    case kTypeInteger: v.ChangeType(MVValue::kShort); return CBValue::Integer(v.GetShort());
    case kTypeSingle: v.ChangeType(MVValue::kFloat); return CBValue::Single(v.GetFloat());
    case kTypeDouble: v.ChangeType(MVValue::kDouble); return CBValue::Double(v.GetDouble());
    // A Date parameter: a text is read by the engine's date conversion, a
    // number is taken as the date serial.
    case kTypeDate:
      if (v.GetTag() == MVValue::kText) return CBValue::Text(TextOf(v));
      v.ChangeType(MVValue::kDouble);
      return CBValue::Date(v.GetDouble());
    case kTypeStringObject: return CBValue::Text(TextOf(v), kTypeStringObject);
    case kTypeString: return CBValue::Text(TextOf(v), kTypeString);
    default: v.ChangeType(MVValue::kInt); return CBValue::Long(v.GetInt());
  }
}

void StoreResult(const CBValue& value, MVValue& result) {
  const CBValue& cell = value.Deref();
  switch (cell.GetType()) {
    case kTypeByte: result.SetByte(static_cast<std::uint8_t>(cell.AsInt64())); break;
    case kTypeBoolean: result.SetBool(cell.AsInt64() != 0); break;
    case kTypeInteger: result.SetShort(static_cast<std::int16_t>(cell.AsInt64())); break;
    case kTypeLong: result.SetInt(static_cast<std::int32_t>(cell.AsInt64())); break;
    case kTypeSingle: result.SetFloat(static_cast<float>(cell.AsDouble())); break;
    case kTypeDouble: result.SetDouble(cell.AsDouble()); break;
    case kTypeDate: result.SetString(cell.ToText()); break;
    case kTypeStringObject:
    case kTypeString: {
      const std::u16string* text = cell.TextPtr();
      result.SetText(text ? std::u16string_view(*text) : std::u16string_view());
      break;
    }
    // Empty, Null, objects and arrays have no number of their own.
    default: result.SetInt(0); break;
  }
}

ScriptCallOutcome BasicProgram::CallProcedure(std::string_view name, CMVSIOwner* object,
                                              std::span<const MVValue> args, MVValue& result) {
  // Code compiled before an outer level compiled again binds what that
  // compilation removed: it is compiled again before anything is looked up.
  for (CBProgram* p = m_program.get(); p; p = p->Outer()) (void)p->RefreshIfStale();
  CFunctionItem* procedure = m_program->FindSymbol(name);
  // Built-in functions and declared external procedures are not scripts.
  if (procedure == nullptr || procedure->Kind() != kFuncBasic || procedure->codeAddress == 0)
    return ScriptCallOutcome::kNoProcedure;
  CBProgram* owner = m_program->FindProgramOfFunction(procedure);
  if (owner == nullptr || !owner->IsCompiled()) return ScriptCallOutcome::kNotRunnable;
  // The first argument is the object as a painted object: what SHAPE's
  // members take (the cell owner is another part of the same object).
  CMVPaint* paint = object ? object->AsPaint() : nullptr;

  std::lock_guard<std::recursive_mutex> lock(CBProgram::ScriptMutex());
  CBStack& stack = CBStack::Global();
  const std::size_t depth = stack.Count();
  const int count = procedure->ParamCount();
  // One cell for each parameter and the result; the run needs its own room.
  if (depth + static_cast<std::size_t>(count) + 1 >= stack.Capacity()) return ScriptCallOutcome::kNotRunnable;
  int index = 0;
  if (count > 0) {
    stack.Push() = CBValue::ObjectRef(paint, CClassTable::Global().FindClass("SHAPE"));
    ++index;
  }
  for (const MVValue& arg : args) {
    if (index >= count) break;
    stack.Push() = ScriptValueOf(arg, ParameterType(*procedure, index));
    ++index;
  }
  for (; index < count; ++index) stack.Push();

  owner->RunProcedure(procedure);

  ScriptCallOutcome outcome = ScriptCallOutcome::kSub;
  if (!procedure->IsSub()) {
    // A run-time error ends the run without a result.
    outcome = ScriptCallOutcome::kNoResult;
    if (stack.Count() == depth + 1) {
      StoreResult(stack.Peek(0), result);
      outcome = ScriptCallOutcome::kValue;
    }
  }
  stack.Unwind(depth);
  return outcome;
}

class BasicScriptEngine final : public IScriptEngine {
 public:
  std::unique_ptr<IScriptProgram> CreateProgram(CMVScriptLevel& level, IScriptProgram* outer,
                                                std::uint16_t functionTableSize,
                                                std::uint16_t symbolTableSize) override {
    // The level answers for its outer program from now on; one of another
    // engine cannot be an outer scope.
    if (outer != nullptr && dynamic_cast<BasicProgram*>(outer) == nullptr) return nullptr;
    return std::make_unique<BasicProgram>(level, functionTableSize, symbolTableSize);
  }
  void CloseScriptFiles() override { CBProgram::CloseAllBasicFiles(); }
  std::recursive_mutex& Mutex() override { return CBProgram::ScriptMutex(); }
};

}  // namespace

void InstallScriptEngine() {
  static BasicScriptEngine engine;
  SetScriptEngine(&engine);
}

CBProgram* GetBasicProgram(IScriptProgram* program) {
  auto* basic = dynamic_cast<BasicProgram*>(program);
  return basic ? &basic->Program() : nullptr;
}

}  // namespace mv
