#include "script/basic_external.h"

#include <ffi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "core/util/string_path.h"
#include "core/util/wizards_library.h"
#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "script/basic_builtins_internal.h"
#include "script/basic_error.h"
#include "script/basic_program.h"
#include "script/basic_stack.h"

using namespace mv;

mv::ModuleRecord::~ModuleRecord() = default;

namespace {

std::vector<std::shared_ptr<ModuleRecord>>& Cache() {
  static std::vector<std::shared_ptr<ModuleRecord>> cache;
  return cache;
}

std::unique_ptr<SharedLibrary> TryLoad(const std::string& file) {
  Result<std::unique_ptr<SharedLibrary>> lib = SharedLibrary::Load(file);
  return lib.ok() ? std::move(lib.value()) : nullptr;
}

// Whether scripts name the program's own wizards library: its Windows file
// name, with or without the extension, in any letter case, and no folder.
bool NamesWizardsLibrary(std::u16string_view name) {
  constexpr std::u16string_view kName = u"mvwizards", kExtension = u".dll";
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  const auto equal = [&](std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == y; });
  };
  if (name.size() > kName.size() && equal(name.substr(kName.size()), kExtension)) name = name.substr(0, kName.size());
  return equal(name, kName);
}

// The wizards library comes only from the program's own folder, under its
// file name there: one of that name elsewhere is never loaded for it.
std::unique_ptr<SharedLibrary> LoadWizardsModule() {
  std::u16string folder = GetModuleFolder();
  if (folder.empty()) return nullptr;
  if (folder.back() != u'/') folder += u'/';
  return TryLoad(Utf16ToUtf8(folder) + kWizardsLibraryFileName);
}

// The name as given, then relative to the script's folder, then with the
// platform's library suffix.
std::shared_ptr<ModuleRecord> LoadRecord(const std::u16string& name, CBProgram* program) {
  auto record = std::make_shared<ModuleRecord>();
  record->name = name;
  const std::string file = Utf16ToUtf8(name);
  if (file.empty()) return nullptr;
  if (NamesWizardsLibrary(name)) {
    record->library = LoadWizardsModule();
    return record->library ? record : nullptr;
  }
  record->library = TryLoad(file);
  if (!record->library && program) {
    std::string path;
    if (program->ResolveFilePath(file, &path, false)) record->library = TryLoad(path.find('/') == std::string::npos ? "./" + path : path);
    if (!record->library && program->ResolveFilePath(file + ".so", &path, false)) {
      record->library = TryLoad(path.find('/') == std::string::npos ? "./" + path : path);
    }
  }
  if (!record->library) return nullptr;
  return record;
}

std::shared_ptr<ModuleRecord> FindCached(const std::u16string& name) {
  for (const auto& r : Cache()) {
    if (r->name == name) return r;
  }
  return nullptr;
}

// Native storage of one argument.
struct NativeArg {
  union {
    std::int32_t i;
    float f;
    double d;
    void* p;
  } v{};
  void* pointer = nullptr;   // by reference: the address passed
  std::u16string text;       // strings: the zero-terminated buffer
  ffi_type* type = &ffi_type_sint32;
  int base = 0;              // value type behind a by-reference argument
};

int EffectiveType(const CBValue& v, int declared) {
  if (declared != kTypeVariant) return declared;
  return v.GetType();
}

// Room the wizards library's exports write into their first string
// argument: they take no buffer size (or trust the one the script gives,
// argument `sizeArgument`), while a script's string is only as long as its
// text. A path written by the library never exceeds kMaxPathRoom.
struct WizardsStringRoom {
  std::string_view entry;
  std::size_t room;
  int sizeArgument;  // -1: none
};
constexpr std::size_t kMaxPathRoom = 4096;
constexpr WizardsStringRoom kWizardsStringRooms[] = {
    {"RunSiteMapperWizard", 256, -1}, {"RunSiteScannerWizard", 256, -1}, {"RunSiteBuilderWizard", 256, -1},
    {"PPCalendarPropDlg", 128, -1},   {"SelectTmpFile", 0, 1},
};

// The characters (terminator included) the first string argument of the
// call must hold; 0 for every other function.
std::size_t StringRoom(const CFunctionItem& item, std::span<CBValue> args) {
  if (!NamesWizardsLibrary(item.library)) return 0;
  for (const WizardsStringRoom& r : kWizardsStringRooms) {
    if (item.entryName != r.entry) continue;
    if (r.sizeArgument < 0) return r.room;
    if (static_cast<std::size_t>(r.sizeArgument) >= args.size()) return 0;
    const std::int64_t size = args[static_cast<std::size_t>(r.sizeArgument)].Deref().AsInt64();
    return static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, kMaxPathRoom));
  }
  return 0;
}

// The wizards library's exports whose string result the caller keeps and
// releases (with free).
bool HandsOverItsResult(const CFunctionItem& item) {
  if (!NamesWizardsLibrary(item.library)) return false;
  return item.entryName == "RunNetworkScannerWizard" || item.entryName == "CalculateCablesLen";
}

// `room`: the characters a string argument's buffer holds at least (the
// text, then terminators).
void Prepare(NativeArg& a, CBValue& cell, int declared, std::size_t room) {
  const bool byRef = declared >= kTypeByRefBase && declared < kTypeByRefBase + 36;
  CBValue& target = cell.Deref();
  const int t = EffectiveType(target, byRef ? declared - kTypeByRefBase : declared);
  a.base = t;
  void* slot = &a.v;
  switch (t) {
    case kTypeByte:
    case kTypeBoolean:
    case kTypeInteger:
    case kTypeLong:
      a.v.i = static_cast<std::int32_t>(target.AsInt64());
      a.type = &ffi_type_sint32;
      break;
    case kTypeSingle:
      a.v.f = static_cast<float>(target.AsDouble());
      a.type = &ffi_type_float;
      break;
    case kTypeDouble:
    case kTypeDate:
      a.v.d = target.AsDouble();
      a.type = &ffi_type_double;
      break;
    case kTypeString:
    case kTypeStringObject:
      a.text = target.TextPtr() ? *target.TextPtr() : u"";
      if (room > a.text.size() + 1) a.text.resize(room - 1, u'\0');
      a.v.p = a.text.data();
      a.type = &ffi_type_pointer;
      slot = a.v.p;
      break;
    default:
      a.v.p = target.ObjectPtr();
      a.type = &ffi_type_pointer;
      break;
  }
  if (byRef) {
    a.pointer = slot;
    a.type = &ffi_type_pointer;
  }
}

// After the call: what the callee wrote through a reference goes back to the variable.
void WriteBack(NativeArg& a, CBValue& cell) {
  if (!a.pointer) return;
  CBValue& target = cell.Deref();
  switch (a.base) {
    case kTypeByte: target.StoreInt(kTypeByte, a.v.i & 0xFF); break;
    case kTypeBoolean: target.StoreInt(kTypeBoolean, a.v.i != 0); break;
    case kTypeInteger: target.StoreInt(kTypeInteger, static_cast<std::int16_t>(a.v.i)); break;
    case kTypeLong: target.StoreInt(kTypeLong, a.v.i); break;
    case kTypeSingle: target.StoreDouble(a.v.f, kTypeSingle); break;
    case kTypeDouble:
    case kTypeDate: target.StoreDouble(a.v.d, a.base); break;
    case kTypeString:
    case kTypeStringObject: target.StoreText(std::u16string(a.text.c_str())); break;
    default: break;
  }
}

ffi_type* ResultFfiType(int type) {
  switch (type) {
    case kTypeNoResult: return &ffi_type_void;
    case kTypeSingle: return &ffi_type_float;
    case kTypeDouble:
    case kTypeDate: return &ffi_type_double;
    case kTypeString:
    case kTypeStringObject:
    case kTypePointer: return &ffi_type_pointer;
    default: return &ffi_type_sint32;
  }
}

void StoreResult(CBValue& result, int type, const void* raw) {
  const auto i = [&] { return static_cast<std::int32_t>(*static_cast<const ffi_sarg*>(raw)); };
  switch (type) {
    case kTypeByte: result = CBValue::Byte(static_cast<std::uint8_t>(i() & 0xFF)); break;
    case kTypeBoolean: result = CBValue::Boolean(i() != 0); break;
    case kTypeInteger: result = CBValue::Integer(static_cast<std::int16_t>(i())); break;
    case kTypeSingle: result = CBValue::Single(*static_cast<const float*>(raw)); break;
    case kTypeDouble: result = CBValue::Double(*static_cast<const double*>(raw)); break;
    case kTypeDate: result = CBValue::Date(*static_cast<const double*>(raw)); break;
    case kTypeString:
    case kTypeStringObject: {
      const auto* text = *static_cast<char16_t* const*>(raw);
      result = CBValue::Text(text ? std::u16string_view(text) : std::u16string_view(), type);
      break;
    }
    case kTypePointer: result = CBValue::Pointer(*static_cast<void* const*>(raw)); break;
    default: result = CBValue::Long(i()); break;
  }
}

void Invoke(CFunctionItem& item, void* entry, std::span<CBValue> args, CBValue& result) {
  const std::size_t n = args.size();
  std::vector<NativeArg> natives(n);
  for (std::size_t k = n; k-- > 0;) {
    if (!ConvertArgument(args[k], item.params[k])) return;
  }
  std::vector<ffi_type*> types(n);
  std::vector<void*> values(n);
  std::size_t room = StringRoom(item, args);
  for (std::size_t k = 0; k < n; ++k) {
    Prepare(natives[k], args[k], item.params[k].type, room);
    if (IsStringType(natives[k].base)) room = 0;  // the first string only
    types[k] = natives[k].type;
    values[k] = natives[k].pointer ? static_cast<void*>(&natives[k].pointer)
                : natives[k].type == &ffi_type_pointer ? static_cast<void*>(&natives[k].v.p)
                                                       : static_cast<void*>(&natives[k].v);
  }
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(n), ResultFfiType(item.resultType), types.data()) != FFI_OK) {
    RaiseValueError(49);
    return;
  }
  alignas(16) unsigned char raw[16] = {};
  try {
    ffi_call(&cif, reinterpret_cast<void (*)()>(entry), raw, values.data());
  } catch (...) {
    RaiseValueError(51);
    return;
  }
  for (std::size_t k = 0; k < n; ++k) WriteBack(natives[k], args[k]);
  if (item.resultType != kTypeNoResult) StoreResult(result, item.resultType, raw);
  // Texts the wizards library hands over are the caller's: copied above, released here.
  if (IsStringType(item.resultType) && HandsOverItsResult(item)) std::free(*reinterpret_cast<void**>(raw));
}

}  // namespace

void CallExternal(CFunctionItem& item, CBProgram* program) {
  CBStack& stack = CBStack::Global();
  const std::size_t n = std::min(static_cast<std::size_t>(item.ParamCount()), stack.Count());
  std::span<CBValue> args = stack.Top(n);
  CBValue result;
  result.type = item.resultType == kTypeNoResult ? std::uint8_t{kTypeVariant} : item.resultType;
  result.vtype = result.type;
  if (ExternalFilesAllowed()) {
    std::shared_ptr<ModuleRecord> module = FindCached(item.library);
    if (!module) module = LoadRecord(item.library, program);  // released after this call
    if (!module) {
      const std::u16string name = item.library;
      TheError().RaiseRuntime(48, &name);
    } else {
      Result<void*> entry = module->library->Symbol(item.entryName);
      if (!entry.ok()) {
        const std::u16string name = Utf8ToUtf16(item.entryName);
        TheError().RaiseRuntime(50, &name);
      } else {
        Invoke(item, entry.value(), args, result);
      }
    }
  }
  stack.Unwind(stack.Count() - n);
  if (item.resultType != kTypeNoResult) {
    CBValue& cell = stack.Push();
    cell = std::move(result);
    cell.flags |= kFlagAssigned;
  }
}

std::shared_ptr<ModuleRecord> LoadModule(const std::u16string& name, CBProgram* program) {
  std::shared_ptr<ModuleRecord> record = FindCached(name);
  if (!record) record = LoadRecord(name, program);
  if (record) Cache().push_back(record);
  return record;
}

void FreeModule(const std::u16string& name) {
  auto& cache = Cache();
  const auto it = std::find_if(cache.begin(), cache.end(), [&](const auto& r) { return r->name == name; });
  if (it != cache.end()) cache.erase(it);
}
