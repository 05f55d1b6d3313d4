// The calling protocol of MVBasic built-in functions and the string
// functions: Chr, Asc, Hex, Oct, Bin, Str, CStr, case, Space, String, Len,
// InStr, Left, Right, Mid, the trims, StrComp, Spc and Tab.
#include "script/basic_builtins_internal.h"

#include <cstdio>
#include <string>

#include "platform/base/utf16.h"
#include "script/basic_error.h"
#include "script/basic_program.h"
#include "script/basic_stack.h"

namespace mv {

BuiltinCall::BuiltinCall(int paramCount, bool hasResult) : m_hasResult(hasResult) {
  CBStack& stack = CBStack::Global();
  const std::size_t n = std::min(static_cast<std::size_t>(paramCount), stack.Count());
  m_args.resize(static_cast<std::size_t>(paramCount));
  std::span<CBValue> cells = stack.Top(n);
  for (std::size_t i = 0; i < n; ++i) m_args[i] = cells[i].Deref();
  stack.Unwind(stack.Count() - n);
}

BuiltinCall::~BuiltinCall() {
  if (!m_hasResult) return;
  CBValue& cell = CBStack::Global().Push();
  cell = std::move(m_result);
  cell.flags |= kFlagAssigned;
}

std::int64_t BuiltinCall::Long(int i) { return ToLongValue(Arg(i)); }
std::int64_t BuiltinCall::Integer(int i) {
  CBValue v = Arg(i);
  v.ChangeType(kTypeInteger);
  return TheError().Pending() ? 0 : v.AsInt64();
}
double BuiltinCall::Double(int i) { return ToDoubleValue(Arg(i)); }
std::u16string BuiltinCall::Text(int i) { return ToTextValue(Arg(i)); }

std::int64_t ToLongValue(const CBValue& value) {
  CBValue v = value.Deref();
  if (!v.IsAssigned()) return 0;
  v.ChangeType(kTypeLong);
  return v.AsInt64();
}

double ToDoubleValue(const CBValue& value) {
  CBValue v = value.Deref();
  if (!v.IsAssigned()) return 0;
  v.ChangeType(kTypeDouble);
  return v.AsDouble();
}

std::u16string ToTextValue(const CBValue& value) {
  const CBValue& d = value.Deref();
  if (IsStringType(d.GetType())) return d.TextPtr() ? *d.TextPtr() : std::u16string();
  if (!d.IsAssigned()) return {};
  CBValue v = d;
  v.ChangeType(kTypeString);
  return v.TextPtr() ? *v.TextPtr() : std::u16string();
}

bool IsNumericValue(const CBValue& value) {
  const CBValue& v = value.Deref();
  const int t = v.GetType();
  // Empty and Null count as numbers; a Date does not.
  if (t <= kTypeDouble) return true;
  if (!IsStringType(t) || !v.TextPtr()) return false;
  // A leading number is enough: "12abc" is numeric.
  std::size_t used = 0;
  LeadingDouble(*v.TextPtr(), &used);
  return used > 0;
}

bool ExternalFilesAllowed() {
  if (CBScriptHost::Current().ExternalFilesEnabled()) return true;
  RaiseValueError(70);
  return false;
}

CBProgram* CallingProgram() { return CBProgram::CurrentProgram(); }

namespace {

std::u16string Narrow(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

bool IsTrimmed(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

std::u16string Trimmed(std::u16string_view text, bool left, bool right) {
  std::size_t b = 0, e = text.size();
  if (left) while (b < e && IsTrimmed(text[b])) ++b;
  if (right) while (e > b && IsTrimmed(text[e - 1])) --e;
  return std::u16string(text.substr(b, e - b));
}

// Chr takes the whole UTF-16 range: the code is read as a Long.
template <bool kDollar>
void Chr() {
  BuiltinCall call(1);
  const std::int64_t code = call.Long(0);
  if (code < 0 || code > 0xFFFF) {
    RaiseValueError(5);
    call.ReturnText(u"", kDollar);
    return;
  }
  call.ReturnText(std::u16string(1, static_cast<char16_t>(code)), kDollar);
}

void Asc() {
  BuiltinCall call(1);
  const std::u16string text = call.Text(0);
  call.ReturnInteger(text.empty() ? 0 : static_cast<std::int16_t>(text[0]));
}

template <bool kDollar, int kBase>
void Radix() {
  BuiltinCall call(1);
  const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(call.Long(0)));
  char buf[40];
  if (kBase == 16) {
    std::snprintf(buf, sizeof buf, "%X", v);
  } else if (kBase == 8) {
    std::snprintf(buf, sizeof buf, "%o", v);
  } else {
    int n = 0;
    char tmp[33];
    std::uint32_t x = v;
    do {
      tmp[n++] = static_cast<char>('0' + (x & 1));
      x >>= 1;
    } while (x);
    for (int i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    buf[n] = 0;
  }
  call.ReturnText(Narrow(buf), kDollar);
}

template <bool kDollar>
void Str() {
  BuiltinCall call(1);
  const CBValue& v = call.Arg(0);
  char buf[64];
  switch (v.GetType()) {
    case kTypeInteger:
    case kTypeLong: std::snprintf(buf, sizeof buf, "% lld", static_cast<long long>(v.AsInt64())); break;
    case kTypeSingle: std::snprintf(buf, sizeof buf, "% .7g", v.AsDouble()); break;
    case kTypeDouble: std::snprintf(buf, sizeof buf, "% .15g", v.AsDouble()); break;
    default: call.ReturnText(call.Text(0), kDollar); return;
  }
  call.ReturnText(Narrow(buf), kDollar);
}

void CStr() {
  BuiltinCall call(1);
  call.ReturnText(call.Text(0), false);
}

template <bool kDollar, bool kUpper>
void Case() {
  BuiltinCall call(1);
  const std::u16string text = call.Text(0);
  call.ReturnText(kUpper ? ToUpper(text) : ToLower(text), kDollar);
}

std::u16string Repeat(std::int64_t count, char16_t c) {
  if (count < 0) count = 0;
  if (count > static_cast<std::int64_t>(kMaxStringLength)) {
    RaiseValueError(14);
    return {};
  }
  return std::u16string(static_cast<std::size_t>(count), c);
}

template <bool kDollar>
void Space() {
  BuiltinCall call(1);
  call.ReturnText(Repeat(call.Long(0), u' '), kDollar);
}

template <bool kDollar>
void String() {
  BuiltinCall call(2);
  const std::int64_t count = call.Long(0);
  const CBValue& c = call.Arg(1);
  char16_t ch = 0;
  if (IsStringType(c.GetType())) {
    const std::u16string text = call.Text(1);
    if (text.empty()) {
      RaiseValueError(5);
      call.ReturnText(u"", kDollar);
      return;
    }
    ch = text[0];
  } else {
    const std::int64_t code = call.Long(1);
    if (code < 0 || code > 0xFFFF) {
      RaiseValueError(5);
      call.ReturnText(u"", kDollar);
      return;
    }
    ch = static_cast<char16_t>(code);
  }
  call.ReturnText(Repeat(count, ch), kDollar);
}

void Len() {
  BuiltinCall call(1);
  const CBValue& v = call.Arg(0);
  const int t = v.GetType();
  std::int64_t n = 4;
  if (IsStringType(t)) n = v.TextPtr() ? static_cast<std::int64_t>(v.TextPtr()->size()) : 0;
  else if (t == kTypeByte) n = 1;
  else if (t == kTypeBoolean || t == kTypeInteger) n = 2;
  else if (t == kTypeDouble || t == kTypeDate) n = 8;
  call.ReturnLong(n);
}

bool IsOmittedLong(const CBValue& v) { return v.GetType() == kTypeLong && v.AsInt64() == -1; }

void InStr() {
  BuiltinCall call(4);
  std::int64_t start = 1;
  std::u16string text, sought;
  bool textCompare = false;
  if (IsOmittedLong(call.Arg(2)) && IsOmittedLong(call.Arg(3))) {
    text = call.Text(0);
    sought = call.Text(1);
  } else {
    start = call.Long(0);
    text = call.Text(1);
    sought = call.Text(2);
    if (!IsOmittedLong(call.Arg(3))) textCompare = call.Long(3) != 0;
  }
  if (start < 1) start = 1;
  if (text.empty()) {
    call.ReturnLong(0);
    return;
  }
  if (sought.empty()) {
    call.ReturnLong(start);
    return;
  }
  if (start > static_cast<std::int64_t>(text.size())) {
    RaiseValueError(5);
    call.ReturnLong(0);
    return;
  }
  if (textCompare) {
    text = ToUpper(text);
    sought = ToUpper(sought);
  }
  const std::size_t at = text.find(sought, static_cast<std::size_t>(start - 1));
  call.ReturnLong(at == std::u16string::npos ? 0 : static_cast<std::int64_t>(at) + 1);
}

template <bool kDollar>
void Left() {
  BuiltinCall call(2);
  const std::u16string text = call.Text(0);
  const std::int64_t n = std::clamp<std::int64_t>(call.Long(1), 0, static_cast<std::int64_t>(text.size()));
  call.ReturnText(text.substr(0, static_cast<std::size_t>(n)), kDollar);
}

template <bool kDollar>
void Right() {
  BuiltinCall call(2);
  const std::u16string text = call.Text(0);
  const std::int64_t n = std::clamp<std::int64_t>(call.Long(1), 0, static_cast<std::int64_t>(text.size()));
  call.ReturnText(text.substr(text.size() - static_cast<std::size_t>(n)), kDollar);
}

template <bool kDollar>
void Mid() {
  BuiltinCall call(3);
  const std::u16string text = call.Text(0);
  std::int64_t start = call.Long(1);
  const std::int64_t length = call.Long(2);
  if (start >= 1) --start;
  if (start < 0) start = 0;
  std::u16string rest = start < static_cast<std::int64_t>(text.size()) ? text.substr(static_cast<std::size_t>(start)) : u"";
  if (length == 0 || length < -1) rest.clear();
  else if (length > 0 && static_cast<std::size_t>(length) < rest.size()) rest.resize(static_cast<std::size_t>(length));
  call.ReturnText(rest, kDollar);
}

template <bool kDollar, bool kLeft, bool kRight>
void Trim() {
  BuiltinCall call(1);
  call.ReturnText(Trimmed(call.Text(0), kLeft, kRight), kDollar);
}

void StrComp() {
  BuiltinCall call(3);
  if (!call.Given(0) || !call.Given(1)) {
    call.Return(CBValue());
    return;
  }
  std::u16string a = call.Text(0), b = call.Text(1);
  if (call.Given(2) && call.Long(2) != 0) {
    a = ToUpper(a);
    b = ToUpper(b);
  }
  const int c = a.compare(b);
  call.ReturnInteger(c < 0 ? -1 : c > 0 ? 1 : 0);
}

template <char16_t kChar>
void Fill() {
  BuiltinCall call(1);
  std::int64_t n = call.Long(0);
  if (n < 1) n = 1;
  call.ReturnText(Repeat(n, kChar), false);
}

}  // namespace

std::vector<RoutineEntry> StringRoutines() {
  return {
      {"CHR", Chr<false>}, {"CHR$", Chr<true>}, {"ASC", Asc},
      {"HEX", Radix<false, 16>}, {"HEX$", Radix<true, 16>}, {"OCT", Radix<false, 8>}, {"OCT$", Radix<true, 8>},
      {"BIN", Radix<false, 2>}, {"BIN$", Radix<true, 2>}, {"STR", Str<false>}, {"STR$", Str<true>},
      {"CSTR", CStr}, {"LCASE", Case<false, false>}, {"LCASE$", Case<true, false>},
      {"UCASE", Case<false, true>}, {"UCASE$", Case<true, true>}, {"SPACE", Space<false>}, {"SPACE$", Space<true>},
      {"STRING", String<false>}, {"STRING$", String<true>}, {"LEN", Len}, {"INSTR", InStr},
      {"LEFT", Left<false>}, {"LEFT$", Left<true>}, {"RIGHT", Right<false>}, {"RIGHT$", Right<true>},
      {"MID", Mid<false>}, {"MID$", Mid<true>}, {"LTRIM", Trim<false, true, false>}, {"LTRIM$", Trim<true, true, false>},
      {"RTRIM", Trim<false, false, true>}, {"RTRIM$", Trim<true, false, true>}, {"TRIM", Trim<false, true, true>},
      {"TRIM$", Trim<true, true, true>}, {"STRCOMP", StrComp}, {"SPC", Fill<u' '>}, {"TAB", Fill<u'\t'>},
  };
}

}  // namespace mv
