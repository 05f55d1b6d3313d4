#include "script/basic_symbols.h"

#include <cassert>
#include <cctype>

#include "script/basic_builtins_internal.h"
#include "script/basic_error.h"
#include "script/basic_stack.h"

using namespace mv;

std::string NormaliseName(std::string_view name) {
  std::string key(name.substr(0, 32));
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// ---------------------------------------------------------------------------

void CSymbolsTable::ForEach(const std::function<void(CSymbolItem&)>& fn) const {
  for (std::size_t b = 0; b < GetBucketCount(); ++b) {
    for (CHashItem* item = GetBucketHead(b); item; item = item->GetNext()) fn(static_cast<CSymbolItem&>(*item));
  }
}

void CSymbolsTable::ShiftLabels(std::int32_t from, std::int32_t by) {
  ForEach([&](CSymbolItem& s) {
    if (s.kind == kSymLabel && s.position >= from) s.position += by;
  });
}

void CSymbolsTable::ClearKeepPredefined() {
  std::vector<std::string> doomed;
  ForEach([&](CSymbolItem& s) {
    if (!s.keep) doomed.push_back(s.GetKey());
  });
  for (const std::string& key : doomed) Remove(key);
}

bool CFunctionItem::SetParam(int index, const CBValue& value) {
  if (index < 0 || index >= ParamCount()) return false;
  CBValue& p = params[static_cast<std::size_t>(index)];
  const std::uint8_t declared = value.type;
  p = value;
  p.type = declared;
  p.vtype = declared >= kTypeByRefBase ? static_cast<std::uint8_t>(declared - kTypeByRefBase) : declared;
  // An untyped parameter keeps the kind of its default value.
  if (p.vtype == kTypeVariant && value.IsAssigned()) p.vtype = static_cast<std::uint8_t>(value.GetType());
  return true;
}

void CFunctionTable::ForEach(const std::function<void(CFunctionItem&)>& fn) const {
  for (std::size_t b = 0; b < GetBucketCount(); ++b) {
    for (CHashItem* item = GetBucketHead(b); item; item = item->GetNext()) fn(static_cast<CFunctionItem&>(*item));
  }
}

void CFunctionTable::RemoveAllButBuiltins() {
  std::vector<std::string> doomed;
  ForEach([&](CFunctionItem& f) {
    if (f.Kind() != kFuncBuiltin) doomed.push_back(f.GetKey());
  });
  for (const std::string& key : doomed) Remove(key);
}

void CFunctionTable::ShiftCodeAddresses(std::int32_t from, std::int32_t by) {
  ForEach([&](CFunctionItem& f) {
    if (f.Kind() == kFuncBasic && f.codeAddress >= from) f.codeAddress += by;
  });
}

// ---------------------------------------------------------------------------
// Host classes and method calls

CClassItem::CClassItem(std::string_view name, CreateFn create, DestroyFn destroy)
    : CHashItem(NormaliseName(name)), m_create(std::move(create)), m_destroy(std::move(destroy)) {}

CMethodItem* CClassItem::FindMethod(std::string_view name) const {
  return static_cast<CMethodItem*>(m_methods.Find(NormaliseName(name)));
}

CPropertyItem* CClassItem::FindProperty(std::string_view name) const {
  return static_cast<CPropertyItem*>(m_properties.Find(NormaliseName(name)));
}

CMethodItem& CClassItem::AddMethod(std::string_view name, int resultType, std::vector<CBValue> params, HostMethod handler) {
  auto item = std::make_unique<CMethodItem>(NormaliseName(name), resultType, static_cast<int>(params.size()), std::move(handler));
  for (std::size_t i = 0; i < params.size(); ++i) item->SetParam(static_cast<int>(i), params[i]);
  CMethodItem* raw = item.get();
  m_methods.Add(std::move(item));
  return *raw;
}

void CClassItem::AddProperty(std::string_view name, int type, HostMethod getter, HostMethod setter) {
  const std::string key = NormaliseName(name);
  auto prop = std::make_unique<CPropertyItem>(key);
  if (getter) {
    auto get = std::make_unique<CMethodItem>(key, type, 0, std::move(getter));
    prop->getter = get.get();
    m_setters.push_back(std::move(get));
  }
  if (setter) {
    auto set = std::make_unique<CMethodItem>(key, kTypeNoResult, 1, std::move(setter));
    CBValue templ;
    templ.type = static_cast<std::uint8_t>(type);
    set->SetParam(0, templ);
    prop->setter = set.get();
    m_setters.push_back(std::move(set));
  }
  m_properties.Add(std::move(prop));
}

CClassItem& CClassTable::Register(std::unique_ptr<CClassItem> cls) {
  const std::string key = cls->GetKey();
  Add(std::move(cls));  // a second class of the same name is dropped
  return *static_cast<CClassItem*>(Find(key));
}

CClassTable& CClassTable::Global() {
  static CClassTable table;
  return table;
}

bool ConvertArgument(CBValue& argument, const CBValue& parameter) {
  const int declared = parameter.type;
  if (declared >= kTypeByRefBase && declared < kTypeByRefBase + 12) {
    const int want = declared - kTypeByRefBase;
    if (argument.type != kTypeReference) {
      RaiseValueError(13);
      return false;
    }
    const int have = argument.GetType();
    if (want != kTypeVariant && have != want && !(IsStringType(want) && IsStringType(have))) {
      RaiseValueError(13);
      return false;
    }
    return true;
  }
  if (!argument.IsAssigned() && parameter.IsAssigned()) argument = parameter;
  if (declared != kTypeVariant && argument.GetType() != declared) argument.ChangeType(declared);
  return !TheError().Pending();
}

void CMethodItem::Invoke() {
  CBStack& stack = CBStack::Global();
  const int n = ParamCount();
  CBValue result;
  result.type = resultType == kTypeNoResult ? 0 : resultType;
  result.vtype = result.type;
  if (!resultClass.empty()) result.cls = CClassTable::Global().FindClass(resultClass);
  CBValue* object = stack.Count() > static_cast<std::size_t>(n) ? &stack.Peek(static_cast<std::size_t>(n)).Deref() : nullptr;
  bool ok = object && object->ObjectPtr() != nullptr;
  if (!ok) RaiseValueError(45);
  if (ok && m_handler) {
    std::span<CBValue> args = stack.Top(static_cast<std::size_t>(n));
    for (int i = n - 1; i >= 0 && ok; --i) ok = ConvertArgument(args[static_cast<std::size_t>(i)], params[static_cast<std::size_t>(i)]);
    if (ok) {
      try {
        m_handler(object->ObjectPtr(), args, result);
      } catch (const CBException& e) {
        TheError().RaiseRuntime(e.Code(), &e.Text());
      } catch (...) {
        TheError().RaiseRuntime(51, nullptr);
      }
    }
  }
  for (int i = 0; i <= n; ++i) stack.Pop().Clear();
  if (resultType != kTypeNoResult) {
    CBValue& cell = stack.Push();
    cell = std::move(result);
    if (resultType != kTypeVariant || cell.vtype != 0) cell.flags |= kFlagAssigned;
  }
}

// ---------------------------------------------------------------------------
// The built-in function table. Parameter codes: V Variant, y Byte, B Boolean,
// I Integer, L Long, S Single, D Double, T Date, O StringObject, s String; a
// default follows after '='.

namespace {

struct BuiltinRow {
  const char* name;
  int result;
  const char* params;  // comma-separated codes
};

constexpr int V = kTypeVariant, y = kTypeByte, B = kTypeBoolean, I = kTypeInteger, L = kTypeLong, S = kTypeSingle,
              D = kTypeDouble, T = kTypeDate, O = kTypeStringObject, s = kTypeString, N = kTypeNoResult;

const BuiltinRow kBuiltins[] = {
    {"CHR", s, "L"}, {"CHR$", O, "L"}, {"HEX", s, "V"}, {"HEX$", O, "V"}, {"OCT", s, "V"}, {"OCT$", O, "V"},
    {"BIN", s, "V"}, {"BIN$", O, "V"}, {"STR", s, "V"}, {"STR$", O, "V"}, {"CDBL", D, "V"}, {"CINT", I, "V"},
    {"CLNG", L, "V"}, {"CSNG", S, "V"}, {"CSTR", s, "V"}, {"CVAR", V, "V"}, {"CBOOL", B, "V"}, {"CBYTE", y, "V"},
    {"ASC", I, "s"}, {"VAL", I, "s"}, {"FORMATNUMBER", s, "V,I=-1,I=-2,I=-2,I=-2"}, {"FORMAT", s, "V,s,L=1,L=1"},
    {"FORMAT$", O, "V,s,L=1,L=1"}, {"CVDATE", V, "V"}, {"CDATE", V, "V"}, {"DATE", s, ""}, {"DATE$", O, ""},
    {"NOW", T, ""}, {"TIME", s, ""}, {"TIME$", O, ""}, {"FORMATDATETIME", s, "T,L"}, {"TIMER", D, ""},
    {"ERR", L, ""}, {"ERL", L, ""}, {"ERROR$", s, "L"}, {"EXP", D, "D"}, {"LOG", D, "D"}, {"SQRT", D, "D"},
    {"SQR", D, "D"}, {"ABS", V, "V"}, {"SGN", D, "D"}, {"FIX", V, "V"}, {"INT", V, "V"}, {"ATN", D, "D"},
    {"COS", D, "D"}, {"SIN", D, "D"}, {"TAN", D, "D"}, {"RND", S, "S=1"}, {"ROUND", V, "V,I"},
    {"STRCOMP", I, "s,s,L"}, {"LCASE", s, "s"}, {"LCASE$", O, "s"}, {"UCASE", s, "s"}, {"UCASE$", O, "s"},
    {"SPACE", s, "L"}, {"SPACE$", O, "L"}, {"STRING", s, "L,V"}, {"STRING$", O, "L,V"}, {"LEN", L, "V"},
    {"INSTR", L, "V,s,L=-1,L=-1"}, {"LEFT", s, "s,L"}, {"LEFT$", O, "O,L"}, {"LTRIM", s, "s"}, {"LTRIM$", O, "O"},
    {"MID", s, "s,L,L=-1"}, {"MID$", O, "O,L,L=-1"}, {"RIGHT", s, "s,L"}, {"RIGHT$", O, "O,L"}, {"RTRIM", s, "s"},
    {"RTRIM$", O, "O"}, {"TRIM", s, "s"}, {"TRIM$", O, "O"}, {"ISDATE", B, "V"}, {"ISNUMERIC", B, "V"},
    {"ISNULL", B, "V"}, {"ISEMPTY", B, "V"}, {"VARTYPE", I, "V"}, {"SPC", s, "L=1"}, {"TAB", s, "L=1"},
    {"EOF", B, "I"}, {"LOF", L, "I"}, {"SEEK", L, "I"}, {"LOC", L, "I"}, {"FILEATTR", L, "I,I"},
    {"FILEDATETIME", T, "s"}, {"FILELEN", L, "s"}, {"CURDIR", s, "s"}, {"CURDIR$", O, "s"}, {"GETATTR", L, "s"},
    {"FREEFILE", L, "I"}, {"INPUT", s, "L,I"}, {"INPUT$", O, "L,I"}, {"DIR", s, "s,L"}, {"DIR$", O, "s,L"},
    {"GETOPENFILENAME", s, "s,s,s,B=0"}, {"GETSAVEFILENAME", s, "s,s,s,s,B=0"}, {"SHELL", D, "s,I=1"},
    {"MSGBOX", I, "s,L,s,s,s"}, {"INPUTBOX", s, "s,s,s,I,I,s,I"}, {"INPUTBOX$", O, "s,s,O,I,I,s,I"},
    {"LOADLIBRARY", B, "O"}, {"FREELIBRARY", N, "O"}, {"PATHEXIST", B, "O"},
};

BuiltinRoutine FindRoutine(std::string_view name) {
  static const std::vector<RoutineEntry> routines = [] {
    std::vector<RoutineEntry> all = StringRoutines();
    for (auto group : {NumberRoutines(), SystemRoutines()}) all.insert(all.end(), group.begin(), group.end());
    return all;
  }();
  for (const RoutineEntry& r : routines) {
    if (name == r.name) return r.routine;
  }
  assert(false && "every built-in has a routine");
  return nullptr;
}

}  // namespace

std::vector<CBValue> ParseParameterCodes(std::string_view codes) {
  auto typeOf = [](char c) {
    switch (c) {
      case 'y': return y;
      case 'B': return B;
      case 'I': return I;
      case 'L': return L;
      case 'S': return S;
      case 'D': return D;
      case 'T': return T;
      case 'O': return O;
      case 's': return s;
      case 'o': return static_cast<int>(kTypeObject);
      default: return V;
    }
  };
  std::vector<CBValue> params;
  std::size_t i = 0;
  while (i < codes.size()) {
    CBValue templ;
    const int t = typeOf(codes[i++]);
    if (i < codes.size() && codes[i] == '=') {
      const std::string number(codes.substr(i + 1, codes.find(',', i) == std::string_view::npos ? std::string_view::npos
                                                                                               : codes.find(',', i) - i - 1));
      i += 1 + number.size();
      const long v = std::strtol(number.c_str(), nullptr, 10);
      templ = t == S ? CBValue::Single(static_cast<float>(v)) : CBValue::Long(static_cast<std::int32_t>(v));
      if (t != S) templ.ChangeType(t);
    }
    templ.type = static_cast<std::uint8_t>(t);
    params.push_back(std::move(templ));
    if (i < codes.size() && codes[i] == ',') ++i;
  }
  return params;
}

void RegisterBuiltins(CFunctionTable& table) {
  for (const BuiltinRow& row : kBuiltins) {
    std::vector<CBValue> params = ParseParameterCodes(row.params);
    auto item = std::make_unique<CFunctionItem>(row.name, kFuncBuiltin, row.result, static_cast<int>(params.size()));
    item->routine = FindRoutine(row.name);
    for (std::size_t i = 0; i < params.size(); ++i) item->SetParam(static_cast<int>(i), params[i]);
    table.Add(std::move(item));
  }
}
