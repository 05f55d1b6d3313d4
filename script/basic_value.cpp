#include "script/basic_value.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

#include "script/basic_dates.h"
#include "script/basic_symbols.h"

using namespace mv;

namespace mv {

bool IsStringType(int type) { return type == kTypeString || type == kTypeStringObject; }
bool IsIntegerType(int type) { return type >= kTypeByte && type <= kTypeLong; }
bool IsNumericType(int type) { return type >= kTypeByte && type <= kTypeDate; }

int VarTypeOf(int type) {
  static const int kCodes[] = {0, 17, 11, 2, 3, 4, 5, 7, 8, 8, 16384, 9};
  if (type >= 0 && type <= 11) return kCodes[type];
  return 16384;
}

int TypeOfVarType(int varType) {
  switch (varType) {
    case 2: return kTypeInteger;
    case 3: return kTypeLong;
    case 4: return kTypeSingle;
    case 5: return kTypeDouble;
    case 7: return kTypeDate;
    case 8: return kTypeString;
    case 11: return kTypeBoolean;
    case 17: return kTypeByte;
    case 16384: return kTypePointer;
    default: return kTypeVariant;
  }
}

std::int64_t RoundHalfEven(double x) {
  if (std::fmod(x, 0.5) != 0.0) return static_cast<std::int64_t>(x >= 0 ? x + 0.5 : x - 0.5);
  const double c = std::ceil(x);
  if (std::fmod(c, 2.0) != 0.0) return static_cast<std::int64_t>(std::floor(x));
  return static_cast<std::int64_t>(c);
}

std::u16string DoubleText(double value, int precision) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%0.*g", precision, value);
  return std::u16string(buf, buf + std::strlen(buf));
}

namespace {
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

std::int64_t LeadingScriptInteger(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  std::int64_t v = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (v < (std::int64_t{1} << 40)) v = v * 10 + (text[i] - u'0');
  }
  return negative ? -v : v;
}

double LeadingDouble(std::u16string_view text, std::size_t* consumed) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::string ascii;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ascii += static_cast<char>(text[i++]);
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) { ascii += static_cast<char>(text[i++]); ++digits; }
  if (i < text.size() && text[i] == u'.') {
    ascii += '.';
    ++i;
    while (i < text.size() && IsDigit(text[i])) { ascii += static_cast<char>(text[i++]); ++digits; }
  }
  if (digits == 0) {
    if (consumed) *consumed = 0;
    return 0.0;
  }
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < text.size() && (text[j] == u'-' || text[j] == u'+')) exp += static_cast<char>(text[j++]);
    std::size_t expDigits = 0;
    while (j < text.size() && IsDigit(text[j]) && expDigits < 6) { exp += static_cast<char>(text[j++]); ++expDigits; }
    if (expDigits > 0) {
      ascii += exp;
      i = j;
    }
  }
  if (consumed) *consumed = i - start + (start > 0 ? start : 0);
  return std::strtod(ascii.c_str(), nullptr);
}

}  // namespace mv

// ---------------------------------------------------------------------------
// Object reference counts

namespace {
std::map<void*, int>& ObjectRefs() {
  static std::map<void*, int> refs;
  return refs;
}

// A watched reference: the object while its lifetime token lives.
struct WatchedObject {
  void* object;
  const CClassItem* cls;
  std::weak_ptr<const void> alive;
};

// The watched reference of each (object, class) that scripts hold, so that
// every reference to one object is one payload.
std::map<std::pair<const void*, const CClassItem*>, WatchedObject*>& WatchedObjects() {
  static std::map<std::pair<const void*, const CClassItem*>, WatchedObject*> map;
  return map;
}

bool SameToken(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

void DestroyObject(void* object, CClassItem* cls, bool watched) {
  if (watched) {
    auto* w = static_cast<WatchedObject*>(object);
    auto& map = WatchedObjects();
    auto it = map.find({w->object, w->cls});
    if (it != map.end() && it->second == w) map.erase(it);
    delete w;
    return;
  }
  if (cls) cls->DestroyInstance(object);
}

int TypeRange(int type, std::int64_t v) {
  switch (type) {
    case kTypeByte: return v >= 0 && v <= 255;
    case kTypeInteger: return v >= -32768 && v <= 32767;
    case kTypeLong: return v >= INT32_MIN && v <= INT32_MAX;
    default: return 1;
  }
}
}  // namespace

// ---------------------------------------------------------------------------
// Construction and copying

CBValue::CBValue(const CBValue& other) : u{}, type(other.type), vtype(other.vtype), flags(other.flags),
    fixedLength(other.fixedLength), cls(other.cls) {
  u.i = other.u.i;
  const int kind = type == kTypeVariant ? vtype : type;
  if (type == kTypeReference || vtype == kTypeReference) {
    flags &= static_cast<std::uint16_t>(~kFlagLent);  // only the original gives the element back
    return;
  }
  if (IsStringType(kind)) {
    u.s = other.u.s ? new std::u16string(*other.u.s) : nullptr;
  } else if (kind == kTypeArray) {
    u.a = other.u.a ? other.u.a->Clone().release() : nullptr;
  } else if (kind == kTypeObject) {
    AddObjectRef();
  }
}

CBValue& CBValue::operator=(const CBValue& other) {
  if (this != &other) {
    CBValue copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CBValue::CBValue(CBValue&& other) noexcept : u(other.u), type(other.type), vtype(other.vtype), flags(other.flags),
    fixedLength(other.fixedLength), cls(other.cls) {
  other.u.i = 0;
  other.type = other.vtype = 0;
  other.flags = 0;
  other.fixedLength = 0;
  other.cls = nullptr;
}

CBValue& CBValue::operator=(CBValue&& other) noexcept {
  if (this != &other) {
    Clear();
    u = other.u;
    type = other.type;
    vtype = other.vtype;
    flags = other.flags;
    fixedLength = other.fixedLength;
    cls = other.cls;
    other.u.i = 0;
    other.type = other.vtype = 0;
    other.flags = 0;
    other.fixedLength = 0;
    other.cls = nullptr;
  }
  return *this;
}

static CBValue MakeInt(int type, std::int64_t v) {
  CBValue c;
  c.type = c.vtype = static_cast<std::uint8_t>(type);
  c.u.i = v;
  c.flags = kFlagAssigned;
  return c;
}

CBValue CBValue::Byte(std::uint8_t v) { return MakeInt(kTypeByte, v); }
CBValue CBValue::Boolean(bool v) { return MakeInt(kTypeBoolean, v ? 1 : 0); }
CBValue CBValue::Integer(std::int16_t v) { return MakeInt(kTypeInteger, v); }
CBValue CBValue::Long(std::int32_t v) { return MakeInt(kTypeLong, v); }

CBValue CBValue::Single(float v) {
  CBValue c;
  c.type = c.vtype = kTypeSingle;
  c.u.d = v;
  c.flags = kFlagAssigned;
  return c;
}

CBValue CBValue::Double(double v) {
  CBValue c;
  c.type = c.vtype = kTypeDouble;
  c.u.d = v;
  c.flags = kFlagAssigned;
  return c;
}

CBValue CBValue::Date(double v) {
  CBValue c = Double(v);
  c.type = c.vtype = kTypeDate;
  return c;
}

CBValue CBValue::Text(std::u16string_view text, int type) {
  CBValue c;
  c.type = c.vtype = static_cast<std::uint8_t>(type);
  c.u.s = new std::u16string(text);
  c.flags = kFlagAssigned;
  return c;
}

CBValue CBValue::Pointer(void* p) {
  CBValue c;
  c.type = c.vtype = kTypePointer;
  c.u.p = p;
  c.flags = kFlagAssigned;
  return c;
}

CBValue CBValue::ObjectRef(void* object, CClassItem* cls) {
  if (object != nullptr && cls != nullptr && cls->Watches()) return WatchedRef(object, cls, cls->Watch(object));
  CBValue c;
  c.type = c.vtype = kTypeObject;
  c.u.p = object;
  c.cls = cls;
  c.flags = kFlagAssigned;
  return c;
}

CBValue CBValue::WatchedRef(void* object, CClassItem* cls, std::weak_ptr<const void> alive) {
  // Nothing to watch: Nothing, or a reference dead from the start.
  if (object == nullptr) return ObjectRef(nullptr, cls);
  auto& map = WatchedObjects();
  WatchedObject*& slot = map[{object, cls}];
  // A reference made before the object's lifetime ended stays dead for its
  // holders; this one watches the lifetime it was given.
  if (slot == nullptr || !SameToken(slot->alive, alive)) slot = new WatchedObject{object, cls, std::move(alive)};
  CBValue c;
  c.type = c.vtype = kTypeObject;
  c.u.p = slot;
  c.cls = cls;
  c.flags = kFlagAssigned | kFlagCounted | kFlagWatched;
  c.AddObjectRef();
  return c;
}

CBValue CBValue::Null() {
  CBValue c;
  c.flags = kFlagAssigned;
  return c;
}

CBValue CBValue::Nothing() {
  CBValue c;
  c.type = 0;
  c.vtype = kTypeObject;
  c.flags = kFlagAssigned;
  return c;
}

// ---------------------------------------------------------------------------
// Queries

CBValue& CBValue::Deref() {
  CBValue* c = this;
  while (c->type == kTypeReference && c->u.ref) c = c->u.ref;
  return *c;
}

const CBValue& CBValue::Deref() const {
  const CBValue* c = this;
  while (c->type == kTypeReference && c->u.ref) c = c->u.ref;
  return *c;
}

int CBValue::GetType() const {
  const CBValue& c = Deref();
  return c.type != kTypeVariant ? c.type : c.vtype;
}

bool CBValue::IsNull() const {
  // Only an assigned Variant without a kind of value is Null; zero numbers and
  // empty texts are values.
  const CBValue& c = Deref();
  return c.type == kTypeVariant && c.vtype == kTypeVariant && (c.flags & kFlagAssigned);
}

const std::u16string* CBValue::TextPtr() const {
  const CBValue& c = Deref();
  return IsStringType(c.GetType()) ? c.u.s : nullptr;
}

CBArray* CBValue::ArrayPtr() const {
  const CBValue& c = Deref();
  return c.GetType() == kTypeArray ? c.u.a : nullptr;
}

void* CBValue::ObjectPtr() const {
  const CBValue& c = Deref();
  const int t = c.GetType();
  if (t != kTypeObject && t != kTypePointer) return nullptr;
  if ((c.flags & kFlagWatched) && c.u.p) {
    const auto* w = static_cast<const WatchedObject*>(c.u.p);
    return w->alive.expired() ? nullptr : w->object;
  }
  return c.u.p;
}

// ---------------------------------------------------------------------------
// Release

void CBValue::ReleasePayload() {
  if (type == kTypeReference || vtype == kTypeReference) {
    if ((flags & kFlagLent) && u.ref) CBArray::GiveBack(u.ref);
    flags &= static_cast<std::uint16_t>(~kFlagLent);
    u.i = 0;
    return;
  }
  const int kind = type != kTypeVariant ? type : vtype;
  if (IsStringType(kind)) {
    delete u.s;
  } else if (kind == kTypeArray) {
    CBArray::Release(u.a);
  } else if (kind == kTypeObject && (flags & kFlagCounted) && u.p) {
    if (ReleaseObjectRef() <= 0) DestroyObject(u.p, cls, (flags & kFlagWatched) != 0);
  }
  flags &= static_cast<std::uint16_t>(~(kFlagCounted | kFlagWatched));
  u.i = 0;
}

void CBValue::Clear() {
  ReleasePayload();
  type = vtype = 0;
  flags = 0;
  fixedLength = 0;
  cls = nullptr;
}

void CBValue::MakeReference(CBValue& target) {
  Clear();
  type = vtype = kTypeReference;
  u.ref = &target.Deref();
  flags = kFlagAssigned;
}

namespace {
// Array elements lent to by-reference parameters: element cell -> its array
// and the number of links to it.
std::map<const CBValue*, std::pair<CBArray*, int>>& LentElements() {
  thread_local std::map<const CBValue*, std::pair<CBArray*, int>> lent;
  return lent;
}
}  // namespace

void CBValue::MakeElementReference(CBValue& element, CBArray& array) {
  MakeReference(element);
  auto& entry = LentElements()[u.ref];
  entry.first = &array;
  ++entry.second;
  ++array.m_lent;
  flags |= kFlagLent;
}

void CBArray::GiveBack(const CBValue* element) {
  auto& lent = LentElements();
  const auto it = lent.find(element);
  if (it == lent.end()) return;
  CBArray* array = it->second.first;
  if (--it->second.second == 0) lent.erase(it);
  if (--array->m_lent == 0 && array->m_released) delete array;
}

int CBValue::AddObjectRef() {
  if (GetType() != kTypeObject || !(flags & kFlagCounted) || !u.p) return 0;
  return ++ObjectRefs()[u.p];
}

int CBValue::ReleaseObjectRef() {
  if (!(flags & kFlagCounted) || !u.p) return 0;
  auto& refs = ObjectRefs();
  auto it = refs.find(u.p);
  if (it == refs.end()) return 0;
  const int count = --it->second;
  if (count <= 0) refs.erase(it);
  return count;
}

bool CBValue::CreateObject(CClassItem* newClass) {
  CBValue& c = Deref();
  if (!newClass || !newClass->CanCreate()) return c.u.p != nullptr && c.GetType() == kTypeObject;
  void* object = newClass->CreateInstance();
  if (!object) return false;
  c.ReleasePayload();
  if (c.type != kTypeVariant) c.type = kTypeObject;
  c.vtype = kTypeObject;
  c.u.p = object;
  c.cls = newClass;
  c.flags = kFlagAssigned | kFlagCounted;
  c.AddObjectRef();
  return true;
}

bool CBValue::CheckOverflow() {
  const CBValue& c = Deref();
  const int t = c.GetType();
  if ((t == kTypeSingle || t == kTypeDouble) && !std::isfinite(c.u.d)) {
    RaiseValueError(6);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Reading

std::int64_t CBValue::AsInt64() const {
  const CBValue& c = Deref();
  const int t = c.GetType();
  if (IsIntegerType(t)) return c.u.i;
  if (t >= kTypeSingle && t <= kTypeDate) {
    if (!std::isfinite(c.u.d) || std::fabs(c.u.d) > 9.2e18) return 0;
    return RoundHalfEven(c.u.d);
  }
  if (IsStringType(t)) return c.u.s ? LeadingScriptInteger(*c.u.s) : 0;
  return 0;
}

double CBValue::AsDouble() const {
  const CBValue& c = Deref();
  const int t = c.GetType();
  if (IsIntegerType(t)) return static_cast<double>(c.u.i);
  if (t >= kTypeSingle && t <= kTypeDate) return c.u.d;
  if (IsStringType(t)) return c.u.s ? LeadingDouble(*c.u.s) : 0.0;
  return 0.0;
}

static std::u16string IntText(std::int64_t v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

std::u16string CBValue::ToText() const {
  const CBValue& c = Deref();
  if (!(c.flags & kFlagAssigned)) return {};
  switch (c.GetType()) {
    case kTypeByte:
    case kTypeInteger:
    case kTypeLong: return IntText(c.u.i);
    case kTypeBoolean: return c.u.i ? u"TRUE" : u"FALSE";
    case kTypeSingle: return DoubleText(c.u.d, 7);
    case kTypeDouble: return DoubleText(c.u.d, 15);
    case kTypeDate: return DateDefaultText(c.u.d);
    case kTypeString:
    case kTypeStringObject: return c.u.s ? *c.u.s : std::u16string();
    default: return {};
  }
}

// ---------------------------------------------------------------------------
// Conversion

void CBValue::ConvertNumeric(int from, int to) {
  // Integer and floating sources to integer and floating targets.
  if (to >= kTypeSingle && to <= kTypeDate) {
    double d = IsIntegerType(from) ? static_cast<double>(u.i) : u.d;
    if (to == kTypeSingle) {
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        RaiseValueError(6);
        return;
      }
      d = static_cast<float>(d);
    }
    u.d = d;
    return;
  }
  std::int64_t v;
  if (IsIntegerType(from)) {
    v = u.i;
  } else {
    const double d = u.d;
    if (to == kTypeBoolean) {
      // Any non-zero fraction is true: no rounding first.
      u.i = d != 0.0 ? 1 : 0;
      return;
    }
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18) {
      RaiseValueError(6);
      u.i = 0;
      return;
    }
    // Dates round half away from zero, numbers half to even.
    v = from == kTypeDate ? static_cast<std::int64_t>(d >= 0 ? d + 0.5 : d - 0.5) : RoundHalfEven(d);
  }
  if (to == kTypeBoolean) {
    u.i = v != 0 ? 1 : 0;
    return;
  }
  if (!TypeRange(to, v)) {
    // Narrowing that does not fit is an overflow rather than a silent wrap.
    RaiseValueError(6);
    u.i = 0;
    return;
  }
  u.i = v;
}

void CBValue::ConvertToText(int from, int /*to*/) {
  std::u16string text;
  switch (from) {
    case kTypeByte:
    case kTypeInteger:
    case kTypeLong: text = IntText(u.i); break;
    case kTypeBoolean: text = u.i ? u"TRUE" : u"FALSE"; break;
    case kTypeSingle: text = DoubleText(u.d, 7); break;
    case kTypeDouble: text = DoubleText(u.d, 15); break;
    case kTypeDate: text = DateDefaultText(u.d); break;
    default: break;
  }
  u.s = new std::u16string(std::move(text));
}

void CBValue::ConvertFromText(int /*from*/, int to) {
  std::u16string* text = u.s;
  u.i = 0;
  if (!text) return;
  std::unique_ptr<std::u16string> owned(text);
  if (to == kTypeDate) {
    double serial = 0;
    if (!TextToDateSerial(*text, &serial)) RaiseValueError(13);
    u.d = serial;
  } else if (to == kTypeSingle || to == kTypeDouble) {
    u.d = LeadingDouble(*text);
    if (to == kTypeSingle) u.d = static_cast<float>(u.d);
  } else {
    // Integer targets read the leading integer, like the numeric text forms.
    const std::int64_t v = LeadingScriptInteger(*text);
    if (to == kTypeBoolean) {
      u.i = v != 0;
    } else if (!TypeRange(to, v)) {
      RaiseValueError(6);
    } else {
      u.i = v;
    }
  }
}

int CBValue::ChangeType(int target) {
  CBValue& c = Deref();
  if (target >= kTypeByRefBase && target < kTypeByRefBase + 12) target -= kTypeByRefBase;
  if (target == kTypeVariant) {
    if (c.type != kTypeVariant) {
      c.vtype = static_cast<std::uint8_t>(c.GetType());
      c.type = kTypeVariant;
    }
    return kTypeVariant;
  }
  const int from = c.GetType();
  const bool wasVariant = c.type == kTypeVariant;
  auto finish = [&](int t) {
    if (!wasVariant) c.type = static_cast<std::uint8_t>(t);
    c.vtype = static_cast<std::uint8_t>(t);
    return c.type;
  };
  if (target > kTypeObject) {
    // Array and higher targets are only set by StoreArray; nothing to convert.
    return c.type;
  }
  if (from == target) return finish(target);
  if (from == kTypeVariant) {
    // Empty or Null: no value to convert.
    c.ReleasePayload();
    return finish(target);
  }
  if (from == kTypePointer && target != kTypeObject) {
    // Handles are opaque: scripts see their low 32 bits, as "&H%X" in text.
    const auto low = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(c.u.p));
    if (IsStringType(target)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "&H%X", low);
      c.u.s = new std::u16string(buf, buf + std::strlen(buf));
    } else if (target >= kTypeSingle && target <= kTypeDate) {
      c.u.d = static_cast<double>(low);
    } else {
      c.u.i = target == kTypeBoolean ? (low != 0) : target == kTypeByte ? (low & 0xFF)
              : target == kTypeInteger ? static_cast<std::int16_t>(low) : static_cast<std::int32_t>(low);
    }
    return finish(target);
  }
  if (from == kTypeArray || from == kTypeObject || from == kTypePointer) {
    if (target == kTypePointer || target == kTypeObject) {
      if (from == kTypeArray) {
        RaiseValueError(13);
        return c.type;
      }
      return finish(target);
    }
    // An array or object has no number or text.
    RaiseValueError(13);
    return c.type;
  }
  if (target == kTypePointer || target == kTypeObject) {
    RaiseValueError(13);
    return c.type;
  }
  const bool fromText = IsStringType(from);
  const bool toText = IsStringType(target);
  if (fromText && toText) {
    if (target == kTypeString && c.u.s && c.u.s->size() > kMaxStringLength) c.u.s->resize(kMaxStringLength);
  } else if (toText) {
    c.ConvertToText(from, target);
  } else if (fromText) {
    c.ConvertFromText(from, target);
  } else {
    c.ConvertNumeric(from, target);
  }
  c.flags |= kFlagAssigned;
  return finish(target);
}

void CBValue::SetType(int t, bool keep) {
  if (keep) {
    vtype = static_cast<std::uint8_t>(t);
  } else {
    ChangeType(t);
  }
  type = static_cast<std::uint8_t>(t);
}

void CBValue::MatchForAssign(CBValue& source) {
  CBValue& target = Deref();
  const int tt = target.GetType();
  const int st = source.GetType();
  if (target.type != kTypeVariant) {
    if (tt != st && source.IsAssigned()) source.ChangeType(tt);
    return;
  }
  if (st == kTypeString) source.ChangeType(kTypeStringObject);
}

CBValue& CBValue::Assign(const CBValue& sourceIn) {
  CBValue& target = Deref();
  const CBValue& source = sourceIn.Deref();
  if (&target == &source) return target;
  const int st = source.GetType();
  if (IsStringType(st)) {
    const std::u16string* text = source.u.s;
    if (target.fixedLength > 0 && target.GetType() == kTypeString) {
      // Fixed-length strings keep their length: cut or pad with spaces.
      std::u16string value = text ? *text : std::u16string();
      value.resize(static_cast<std::size_t>(target.fixedLength), u' ');
      if (!target.u.s) target.u.s = new std::u16string;
      *target.u.s = std::move(value);
      target.flags |= kFlagAssigned;
      return target;
    }
    target.ReleasePayload();
    int kind = st;
    if (target.type != kTypeVariant && IsStringType(target.type)) kind = target.type;
    if (target.type != kTypeVariant) target.type = static_cast<std::uint8_t>(kind);
    target.vtype = static_cast<std::uint8_t>(kind);
    target.cls = nullptr;
    if (text) {
      target.u.s = new std::u16string(*text);
      target.flags = kFlagAssigned;
    } else {
      target.flags = 0;
    }
    return target;
  }
  target.ReleasePayload();
  if (st == kTypeArray) {
    target.u.a = source.u.a ? source.u.a->Clone().release() : nullptr;
  } else {
    target.u = source.u;
  }
  if (target.type != kTypeVariant || st == kTypeArray) {
    if (target.type != kTypeVariant) target.type = static_cast<std::uint8_t>(st == kTypeVariant ? target.type : st);
  }
  target.vtype = static_cast<std::uint8_t>(st);
  target.cls = source.cls;
  target.flags = source.flags;
  target.fixedLength = target.type == kTypeString ? target.fixedLength : 0;
  target.AddObjectRef();
  return target;
}

void CBValue::StoreInt(int t, std::int64_t v) {
  CBValue& c = Deref();
  c.ReleasePayload();
  if (c.type != kTypeVariant) c.type = static_cast<std::uint8_t>(t);
  c.vtype = static_cast<std::uint8_t>(t);
  c.u.i = v;
  c.flags = kFlagAssigned;
}

void CBValue::StoreDouble(double v, int t) {
  CBValue& c = Deref();
  c.ReleasePayload();
  if (c.type != kTypeVariant) c.type = static_cast<std::uint8_t>(t);
  c.vtype = static_cast<std::uint8_t>(t);
  c.u.d = t == kTypeSingle ? static_cast<float>(v) : v;
  c.flags = kFlagAssigned;
}

void CBValue::StoreText(std::u16string_view text) {
  CBValue& c = Deref();
  const int t = c.GetType();
  if (c.fixedLength > 0 && t == kTypeString) {
    CBValue tmp = Text(text);
    c.Assign(tmp);
    return;
  }
  const int kind = IsStringType(t) ? t : kTypeString;
  c.ReleasePayload();
  if (c.type != kTypeVariant) c.type = static_cast<std::uint8_t>(kind);
  c.vtype = static_cast<std::uint8_t>(kind);
  c.u.s = new std::u16string(text);
  c.flags = kFlagAssigned;
}

void CBValue::StoreArray(std::unique_ptr<CBArray> array) {
  CBValue& c = Deref();
  c.ReleasePayload();
  if (c.type != kTypeVariant) c.type = kTypeArray;
  c.vtype = kTypeArray;
  c.u.a = array.release();
  c.flags = kFlagAssigned;
}

// ---------------------------------------------------------------------------
// Arrays

CBArray::CBArray(int elementType, CClassItem* cls, std::int32_t fixedLength)
    : m_elementType(elementType), m_cls(cls), m_fixedLength(fixedLength) {}

CBArray::~CBArray() = default;

void CBArray::InitCell(CBValue& cell) const {
  cell.Clear();
  cell.type = cell.vtype = static_cast<std::uint8_t>(m_elementType);
  cell.cls = m_cls;
  if (m_elementType == kTypeString && m_fixedLength > 0) {
    cell.fixedLength = m_fixedLength;
    cell.u.s = new std::u16string(static_cast<std::size_t>(m_fixedLength), u' ');
  } else if (IsNumericType(m_elementType)) {
    cell.flags = kFlagAssigned;  // numbers start at 0
  }
}

bool CBArray::Redim(const std::int64_t* counts, int dims) {
  std::size_t total = 1;
  if (dims < 1 || dims > kMaxDims) {
    RaiseValueError(9);
    return false;
  }
  for (int i = 0; i < dims; ++i) {
    if (counts[i] < 1) {
      RaiseValueError(9);
      return false;
    }
    if (static_cast<std::uint64_t>(counts[i]) > kMaxElements || total * static_cast<std::size_t>(counts[i]) > kMaxElements) {
      RaiseValueError(7);
      return false;
    }
    total *= static_cast<std::size_t>(counts[i]);
  }
  m_cells.clear();
  m_cells.shrink_to_fit();
  m_dims = dims;
  for (int i = 0; i < kMaxDims; ++i) m_counts[i] = i < dims ? counts[i] : 0;
  m_cells.resize(total);
  for (CBValue& cell : m_cells) InitCell(cell);
  return true;
}

bool CBArray::ResizeLast(std::int64_t newLastCount) {
  if (m_dims == 0) return Redim(&newLastCount, 1);
  if (newLastCount < 1) {
    RaiseValueError(9);
    return false;
  }
  std::size_t rest = 1;
  for (int i = 0; i + 1 < m_dims; ++i) rest *= static_cast<std::size_t>(m_counts[i]);
  if (static_cast<std::uint64_t>(newLastCount) > kMaxElements || rest * static_cast<std::size_t>(newLastCount) > kMaxElements) {
    RaiseValueError(7);
    return false;
  }
  const std::size_t total = rest * static_cast<std::size_t>(newLastCount);
  const std::size_t old = m_cells.size();
  m_cells.resize(total);
  for (std::size_t i = old; i < total; ++i) InitCell(m_cells[i]);
  m_counts[m_dims - 1] = newLastCount;
  return true;
}

CBValue* CBArray::Element(const std::int64_t* indices, int count) {
  if (count != m_dims || m_dims == 0) {
    RaiseValueError(9);
    return nullptr;
  }
  // The first index varies fastest: ResizeLast keeps the storage order.
  std::size_t offset = 0;
  std::size_t stride = 1;
  for (int i = 0; i < count; ++i) {
    if (indices[i] < 0 || indices[i] >= m_counts[i]) {
      RaiseValueError(9);
      return nullptr;
    }
    offset += static_cast<std::size_t>(indices[i]) * stride;
    stride *= static_cast<std::size_t>(m_counts[i]);
  }
  return &m_cells[offset];
}

void CBArray::Release(CBArray* array) {
  if (!array) return;
  if (array->m_lent > 0) {
    array->m_released = true;
    return;
  }
  delete array;
}

void CBArray::Erase() {
  for (CBValue& cell : m_cells) InitCell(cell);
}

std::unique_ptr<CBArray> CBArray::Clone() const {
  auto copy = std::make_unique<CBArray>(m_elementType, m_cls, m_fixedLength);
  copy->m_dims = m_dims;
  std::memcpy(copy->m_counts, m_counts, sizeof m_counts);
  copy->m_cells = m_cells;
  return copy;
}
