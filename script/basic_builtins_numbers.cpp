// Built-in functions of MVBasic for numbers, dates, conversions, error
// inquiry and type tests.
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/number_text.h"
#include "platform/base/runtime_random.h"
#include "platform/base/utf16.h"
#include "script/basic_builtins_internal.h"
#include "script/basic_dates.h"
#include "script/basic_error.h"
#include "script/basic_format.h"

namespace mv {

namespace {

template <int kType>
void Convert() {
  BuiltinCall call(1);
  CBValue v = call.Arg(0);
  if (!v.IsAssigned() && kType != kTypeVariant) {
    v = CBValue::Long(0);
  }
  v.type = kTypeVariant;
  v.ChangeType(kType);
  if (kType != kTypeVariant) v.type = static_cast<std::uint8_t>(kType);
  call.Return(std::move(v));
}

void ToDate() {
  BuiltinCall call(1);
  CBValue v = call.Arg(0);
  v.type = kTypeVariant;
  v.ChangeType(kTypeDate);
  call.Return(std::move(v));
}

void Val() {
  BuiltinCall call(1);
  std::u16string text;
  for (char16_t c : ToUpper(call.Text(0))) {
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') text += c;
  }
  if (text.empty()) {
    call.ReturnLong(0);
    return;
  }
  const std::string narrow = Utf16ToUtf8(text);
  const std::size_t hex = narrow.find("&H"), oct = narrow.find("&O");
  if (hex != std::string::npos || oct != std::string::npos) {
    const bool isHex = hex != std::string::npos;
    const std::string digits = narrow.substr((isHex ? hex : oct) + 2);
    std::size_t used = 0;
    for (; used < digits.size(); ++used) {
      const char c = digits[used];
      if (!(isHex ? std::isxdigit(static_cast<unsigned char>(c)) : c >= '0' && c <= '7')) break;
    }
    const long long v = used ? std::strtoll(digits.substr(0, used).c_str(), nullptr, isHex ? 16 : 8) : 0;
    std::int64_t result = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    if (isHex && used >= 3 && used <= 4 && v >= 32768 && v <= 65535) result = static_cast<std::int16_t>(v);
    else if (isHex && used >= 1 && used <= 2 && v >= 128 && v <= 255) result = static_cast<std::int8_t>(v);
    call.ReturnLong(result);
    return;
  }
  const double d = LeadingDouble(text);
  if (d == std::trunc(d) && std::fabs(d) <= 2147483647.0) call.ReturnLong(static_cast<std::int64_t>(d));
  else call.ReturnDouble(d);
}

void FormatNumberRoutine() {
  BuiltinCall call(5);
  int options[4];
  for (int i = 0; i < 4; ++i) {
    options[i] = static_cast<int>(call.Integer(i + 1));
    if (i > 0 && (options[i] < -2 || options[i] > 0)) RaiseValueError(5);
  }
  CBValue cell = call.Arg(0);
  cell.type = kTypeVariant;
  if (!cell.IsAssigned()) cell = CBValue::Double(0);
  if (!IsStringType(cell.GetType())) cell.ChangeType(kTypeDouble);
  FormatNumberLocale(cell, options[0], options[1], options[2], options[3]);
  call.ReturnText(cell.ToText(), false);
}

template <bool kDollar>
void Format() {
  BuiltinCall call(4);
  std::u16string format = call.Given(1) ? call.Text(1) : u"";
  if (format.size() > 256) format.resize(256);
  const std::int64_t firstDay = call.Long(2), firstWeek = call.Long(3);
  if (firstDay < 0 || firstDay > 7 || firstWeek < 0 || firstWeek > 3) RaiseValueError(5);
  CBValue cell = call.Arg(0);
  cell.type = kTypeVariant;
  const int t = cell.GetType();
  std::u16string text;
  if (t == kTypeDate) {
    FormatDate(cell, format, static_cast<int>(firstDay), static_cast<int>(firstWeek));
    text = cell.ToText();
  } else if (IsStringType(t)) {
    FormatString(cell, format);
    text = cell.ToText();
  } else if (t >= kTypeByte && t <= kTypeDouble && !format.empty()) {
    text = FormatNumber(cell.AsDouble(), &format);
  } else {
    text = ToTextValue(cell);
  }
  call.ReturnText(text, kDollar);
}

CBDateParts NowParts() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  CBDateParts p;
  p.year = local.tm_year + 1900;
  p.month = local.tm_mon + 1;
  p.day = local.tm_mday;
  p.hour = local.tm_hour;
  p.minute = local.tm_min;
  p.second = std::min(local.tm_sec, 59);
  p.ComputeWeekday();
  return p;
}


template <bool kText>
void DateRoutine() {
  BuiltinCall call(0);
  CBDateParts p = NowParts();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2d-%.2d-%.4d", p.month, p.day, p.year);
  if (kText) {
    call.ReturnText(mv::Widen(buf), true);
    return;
  }
  p.hour = p.minute = p.second = 0;
  call.Return(CBValue::Date(p.ToSerial()));
}

template <bool kText>
void TimeRoutine() {
  BuiltinCall call(0);
  CBDateParts p = NowParts();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2d:%.2d:%.2d", p.hour, p.minute, p.second);
  if (kText) {
    call.ReturnText(mv::Widen(buf), true);
    return;
  }
  call.Return(CBValue::Date((p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0));
}

void Now() {
  BuiltinCall call(0);
  call.Return(CBValue::Date(NowParts().ToSerial()));
}

void Timer() {
  BuiltinCall call(0);
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  const auto ms = static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  call.ReturnDouble(static_cast<double>(ms) * 0.001);
}

void FormatDateTimeRoutine() {
  BuiltinCall call(2);
  CBValue cell = call.Arg(0);
  cell.type = kTypeVariant;
  cell.ChangeType(kTypeDate);
  const std::int64_t form = call.Long(1);
  if (form < 0 || form > 4) {
    RaiseValueError(5);
    call.ReturnText(u"", false);
    return;
  }
  FormatDateTime(cell, static_cast<int>(form));
  call.ReturnText(cell.ToText(), false);
}

void Err() {
  BuiltinCall call(0);
  call.ReturnLong(TheError().Current().number);
}

void Erl() {
  BuiltinCall call(0);
  call.ReturnLong(TheError().Current().line);
}

void ErrorDollar() {
  BuiltinCall call(1);
  if (call.Given(0)) call.ReturnText(FormatErrorMessage(static_cast<int>(call.Long(0)), nullptr), false);
  else call.ReturnText(TheError().Current().number ? TheError().GetErrorText() : u"", false);
}

// Domain checks first; anything the math library flags becomes error 5.
template <double (*kFn)(double), int kDomain>
void Math() {
  BuiltinCall call(1);
  const double x = call.Double(0);
  if ((kDomain == 1 && x <= 0) || (kDomain == 2 && x < 0)) {
    RaiseValueError(5);
    call.ReturnDouble(x);
    return;
  }
  errno = 0;
  const double r = kFn(x);
  if (errno != 0 || !std::isfinite(r)) {
    errno = 0;
    RaiseValueError(5);
    call.ReturnDouble(x);
    return;
  }
  call.ReturnDouble(r);
}

double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Atn(double x) { return std::atan(x); }
double Cos(double x) { return std::cos(x); }
double Sin(double x) { return std::sin(x); }
double Tan(double x) { return std::tan(x); }

void Sgn() {
  BuiltinCall call(1);
  const double x = call.Double(0);
  call.ReturnInteger(x > 0 ? 1 : x < 0 ? -1 : 0);
}

bool HasPoint(const CBValue& v) { return v.TextPtr() && v.TextPtr()->find(u'.') != std::u16string::npos; }

void Abs() {
  BuiltinCall call(1);
  CBValue v = call.Arg(0);
  v.type = kTypeVariant;
  int t = v.GetType();
  if (IsStringType(t)) {
    if (!IsNumericValue(v)) {
      RaiseValueError(13);
      call.Return(std::move(v));
      return;
    }
    t = HasPoint(v) ? kTypeDouble : kTypeLong;
    v.ChangeType(t);
  } else if (t == kTypeDate || t == kTypeVariant || t > kTypeString) {
    if (!v.IsAssigned()) v = CBValue::Long(0);
    v.ChangeType(kTypeLong);
    t = kTypeLong;
  }
  if (t == kTypeInteger || t == kTypeLong) {
    const std::int64_t lowest = t == kTypeInteger ? -32768 : -2147483648LL;
    if (v.u.i < 0 && v.u.i != lowest) v.u.i = -v.u.i;
  } else if (t == kTypeSingle || t == kTypeDouble) {
    v.u.d = std::fabs(v.u.d);
  }
  call.Return(std::move(v));
}

template <bool kFloor>
void Truncate() {
  BuiltinCall call(1);
  CBValue v = call.Arg(0);
  v.type = kTypeVariant;
  const int t = v.GetType();
  const auto cut = [](double d) { return kFloor ? std::floor(d) : std::trunc(d); };
  if (t >= kTypeSingle && t <= kTypeDate) {
    v.u.d = cut(v.u.d);
  } else if (IsStringType(t)) {
    if (!IsNumericValue(v)) {
      RaiseValueError(13);
    } else if (HasPoint(v)) {
      v.ChangeType(kTypeDouble);
      v.u.d = cut(v.u.d);
      v.ChangeType(kTypeStringObject);
    } else {
      v.ChangeType(kTypeStringObject);
    }
  } else if (!IsIntegerType(t)) {
    if (!v.IsAssigned()) v = CBValue::Long(0);
    v.ChangeType(kTypeLong);
  }
  call.Return(std::move(v));
}

void Round() {
  BuiltinCall call(2);
  const int places = static_cast<int>(call.Integer(1));
  CBValue v = call.Arg(0);
  v.type = kTypeVariant;
  const int t = v.GetType();
  if (t == kTypeSingle) {
    v.ChangeType(kTypeDouble);
    v.u.d = RoundToPlaces(v.u.d, places);
    v.ChangeType(kTypeSingle);
  } else if (t == kTypeDouble || t == kTypeDate) {
    v.u.d = RoundToPlaces(v.u.d, places);
  } else if (IsStringType(t)) {
    if (!IsNumericValue(v)) {
      RaiseValueError(13);
    } else {
      if (HasPoint(v)) {
        v.ChangeType(kTypeDouble);
        v.u.d = RoundToPlaces(v.u.d, places);
      }
      v.ChangeType(kTypeStringObject);
    }
  } else if (!IsIntegerType(t)) {
    if (!v.IsAssigned()) v = CBValue::Long(0);
    v.ChangeType(kTypeLong);
  }
  call.Return(std::move(v));
}

// Rnd draws from the run-time library's shared generator and remembers its
// last number for Rnd(0).
struct RandomState {
  float last = 0;
};

RandomState& Random() {
  static RandomState state;
  return state;
}

void Rnd() {
  BuiltinCall call(1);
  CBValue x = call.Arg(0);
  x.ChangeType(kTypeSingle);
  const double v = x.AsDouble();
  RandomState& r = Random();
  if (v < 0) mv::SeedRuntimeRandom(static_cast<std::uint32_t>(static_cast<std::int64_t>(v * -32767.0)));
  if (v != 0 || r.last == 0) r.last = static_cast<float>(mv::RuntimeRandom() * (1.0 / 32767.0));
  call.Return(CBValue::Single(r.last));
}

void IsDate() {
  BuiltinCall call(1);
  const CBValue& v = call.Arg(0);
  const int t = v.GetType();
  call.ReturnBool(t == kTypeDate || (IsStringType(t) && v.TextPtr() && IsDateText(*v.TextPtr())));
}

void IsNumeric() {
  BuiltinCall call(1);
  call.ReturnBool(IsNumericValue(call.Arg(0)));
}

void IsNull() {
  BuiltinCall call(1);
  call.ReturnBool(call.Arg(0).IsNull());
}

void IsEmpty() {
  BuiltinCall call(1);
  call.ReturnBool(!call.Given(0));
}

void VarType() {
  BuiltinCall call(1);
  const CBValue& v = call.Arg(0);
  const int t = v.GetType();
  int code = 0;
  switch (t) {
    case kTypeVariant: code = v.IsAssigned() ? 1 : 0; break;
    case kTypeByte: code = 17; break;
    case kTypeBoolean: code = 11; break;
    case kTypeInteger: code = 2; break;
    case kTypeLong: code = 3; break;
    case kTypeSingle: code = 4; break;
    case kTypeDouble: code = 5; break;
    case kTypeDate: code = 7; break;
    case kTypeStringObject:
    case kTypeString: code = 8; break;
    case kTypeObject: code = 9; break;
    default: code = (t == kTypePointer || (t >= kTypeArray && t <= 49)) ? 16384 : 0; break;
  }
  call.ReturnInteger(code);
}

}  // namespace

void ReseedRandom(std::uint32_t seed) { mv::SeedRuntimeRandom(seed); }

std::vector<RoutineEntry> NumberRoutines() {
  return {
      {"CDBL", Convert<kTypeDouble>}, {"CINT", Convert<kTypeInteger>}, {"CLNG", Convert<kTypeLong>},
      {"CSNG", Convert<kTypeSingle>}, {"CVAR", Convert<kTypeVariant>}, {"CBOOL", Convert<kTypeBoolean>},
      {"CBYTE", Convert<kTypeByte>}, {"CVDATE", ToDate}, {"CDATE", ToDate}, {"VAL", Val},
      {"FORMATNUMBER", FormatNumberRoutine}, {"FORMAT", Format<false>}, {"FORMAT$", Format<true>},
      {"DATE", DateRoutine<false>}, {"DATE$", DateRoutine<true>}, {"NOW", Now}, {"TIME", TimeRoutine<false>},
      {"TIME$", TimeRoutine<true>}, {"TIMER", Timer}, {"FORMATDATETIME", FormatDateTimeRoutine}, {"ERR", Err},
      {"ERL", Erl}, {"ERROR$", ErrorDollar}, {"EXP", Math<Exp, 0>}, {"LOG", Math<Log, 1>}, {"SQRT", Math<Sqrt, 2>},
      {"SQR", Math<Sqrt, 2>}, {"ABS", Abs}, {"SGN", Sgn}, {"FIX", Truncate<false>}, {"INT", Truncate<true>},
      {"ATN", Math<Atn, 0>}, {"COS", Math<Cos, 0>}, {"SIN", Math<Sin, 0>}, {"TAN", Math<Tan, 0>}, {"RND", Rnd},
      {"ROUND", Round}, {"ISDATE", IsDate}, {"ISNUMERIC", IsNumeric}, {"ISNULL", IsNull}, {"ISEMPTY", IsEmpty},
      {"VARTYPE", VarType},
  };
}

}  // namespace mv
