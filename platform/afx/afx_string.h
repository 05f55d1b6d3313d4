// CString: the class library's string, UTF-16 here (char16_t code units over
// std::u16string). Indexes and lengths count code units. Format takes its
// arguments through a variadic template, so a CString may be passed for %s
// directly and a mismatched argument is converted rather than misread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/scalar_types.h"

namespace mv {

// One argument of CString::Format, captured with its type.
struct FormatArg {
  enum class Kind { kSigned, kUnsigned, kDouble, kWide, kNarrow, kPointer };
  Kind kind;
  union {
    std::int64_t i;
    std::uint64_t u;
    double d;
    const char16_t* wide;
    const char* narrow;
    const void* pointer;
  };
};

template <typename T>
FormatArg MakeFormatArg(const T& value) {
  FormatArg arg{};
  using U = std::decay_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    arg.kind = FormatArg::Kind::kSigned;
    arg.i = value ? 1 : 0;
  } else if constexpr (std::is_same_v<U, char16_t>) {
    arg.kind = FormatArg::Kind::kUnsigned;
    arg.u = value;
  } else if constexpr (std::is_enum_v<U>) {
    arg.kind = FormatArg::Kind::kSigned;
    arg.i = static_cast<std::int64_t>(value);
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    arg.kind = FormatArg::Kind::kSigned;
    arg.i = value;
  } else if constexpr (std::is_integral_v<U>) {
    arg.kind = FormatArg::Kind::kUnsigned;
    arg.u = value;
  } else if constexpr (std::is_floating_point_v<U>) {
    arg.kind = FormatArg::Kind::kDouble;
    arg.d = static_cast<double>(value);
  } else if constexpr (std::is_convertible_v<const T&, const char16_t*>) {
    arg.kind = FormatArg::Kind::kWide;
    arg.wide = static_cast<const char16_t*>(value);
  } else if constexpr (std::is_same_v<U, std::u16string> || std::is_same_v<U, std::u16string_view>) {
    static_assert(std::is_same_v<U, std::u16string>, "pass a string_view as a CString or .data() of a terminated string");
    arg.kind = FormatArg::Kind::kWide;
    arg.wide = value.c_str();
  } else if constexpr (std::is_convertible_v<const T&, const char*>) {
    arg.kind = FormatArg::Kind::kNarrow;
    arg.narrow = static_cast<const char*>(value);
  } else if constexpr (std::is_pointer_v<U>) {
    arg.kind = FormatArg::Kind::kPointer;
    arg.pointer = value;
  } else {
    static_assert(sizeof(T) == 0, "unsupported CString::Format argument");
  }
  return arg;
}

// printf-style formatting into UTF-16, always in the C locale. %s/%ls take
// UTF-16 text, %S/%hs narrow (UTF-8) text; %c a code unit; the I64, ll, l, h
// and z size prefixes are accepted and ignored (arguments carry their type).
std::u16string FormatString(std::u16string_view format, const FormatArg* args, std::size_t count);

}  // namespace mv

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char16_t* text) : m_text(text ? text : u"") {}  // NOLINT: implicit like the original
  CString(const char16_t* text, int length) : m_text(text, length > 0 ? static_cast<std::size_t>(length) : 0) {}
  CString(char16_t ch, int repeat = 1) : m_text(repeat > 0 ? static_cast<std::size_t>(repeat) : 0, ch) {}
  CString(std::u16string text) : m_text(std::move(text)) {}  // NOLINT
  CString(std::u16string_view text) : m_text(text) {}        // NOLINT
  // Narrow text is taken as UTF-8.
  explicit CString(const char* utf8);

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char16_t* text) { m_text = text ? text : u""; return *this; }
  CString& operator=(char16_t ch) { m_text.assign(1, ch); return *this; }
  CString& operator=(std::u16string_view text) { m_text = text; return *this; }
  CString& operator=(const std::u16string& text) { m_text = text; return *this; }
  CString& operator=(std::u16string&& text) { m_text = std::move(text); return *this; }

  // Access.
  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  char16_t GetAt(int index) const;
  void SetAt(int index, char16_t ch);
  char16_t operator[](int index) const { return GetAt(index); }
  operator const char16_t*() const { return m_text.c_str(); }  // NOLINT: LPCTSTR conversion
  operator std::u16string_view() const { return m_text; }      // NOLINT
  const char16_t* GetString() const { return m_text.c_str(); }
  const std::u16string& Str() const { return m_text; }

  // Concatenation.
  CString& operator+=(const CString& text) { m_text += text.m_text; return *this; }
  CString& operator+=(const char16_t* text) { if (text) m_text += text; return *this; }
  CString& operator+=(char16_t ch) { m_text += ch; return *this; }
  CString& operator+=(std::u16string_view text) { m_text += text; return *this; }
  void Append(const char16_t* text, int length) { if (text && length > 0) m_text.append(text, static_cast<std::size_t>(length)); }
  void AppendChar(char16_t ch) { m_text += ch; }

  // Comparison: ordinal, and after simple case folding.
  int Compare(const char16_t* text) const;
  int CompareNoCase(const char16_t* text) const;
  int Collate(const char16_t* text) const { return Compare(text); }
  int CollateNoCase(const char16_t* text) const { return CompareNoCase(text); }

  // Extraction. Out-of-range positions and counts are clamped.
  [[nodiscard]] CString Mid(int first) const;
  [[nodiscard]] CString Mid(int first, int count) const;
  [[nodiscard]] CString Left(int count) const;
  [[nodiscard]] CString Right(int count) const;
  [[nodiscard]] CString SpanIncluding(const char16_t* charSet) const;
  [[nodiscard]] CString SpanExcluding(const char16_t* charSet) const;
  // The next token after *position from characters not in the set; sets
  // *position to -1 and returns empty when no token is left.
  [[nodiscard]] CString Tokenize(const char16_t* separators, int& position) const;

  // Editing in place.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  int Replace(char16_t oldChar, char16_t newChar);
  int Replace(const char16_t* oldText, const char16_t* newText);
  int Remove(char16_t ch);
  int Insert(int index, char16_t ch);
  int Insert(int index, const char16_t* text);
  int Delete(int index, int count = 1);
  CString& Trim();
  CString& Trim(char16_t target);
  CString& Trim(const char16_t* targets);
  CString& TrimLeft();
  CString& TrimLeft(char16_t target);
  CString& TrimLeft(const char16_t* targets);
  CString& TrimRight();
  CString& TrimRight(char16_t target);
  CString& TrimRight(const char16_t* targets);

  // Searching: -1 when absent.
  int Find(char16_t ch, int start = 0) const;
  int Find(const char16_t* text, int start = 0) const;
  int ReverseFind(char16_t ch) const;
  int FindOneOf(const char16_t* charSet) const;

  // Formatting.
  template <typename... Args>
  void Format(const char16_t* format, const Args&... args) {
    const mv::FormatArg list[] = {mv::MakeFormatArg(args)..., mv::FormatArg{}};
    m_text = mv::FormatString(format ? format : u"", list, sizeof...(Args));
  }
  template <typename... Args>
  void AppendFormat(const char16_t* format, const Args&... args) {
    const mv::FormatArg list[] = {mv::MakeFormatArg(args)..., mv::FormatArg{}};
    m_text += mv::FormatString(format ? format : u"", list, sizeof...(Args));
  }
  // The format is the string resource formatId (empty when absent).
  template <typename... Args>
  void Format(UINT formatId, const Args&... args) {
    CString format;
    format.LoadString(formatId);
    Format(format.GetString(), args...);
  }

  // Direct buffer access: GetBuffer(n) guarantees room for n units (plus the
  // terminator); ReleaseBuffer(-1) cuts at the first zero unit.
  char16_t* GetBuffer(int minLength = 0);
  char16_t* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void Truncate(int newLength);
  void Preallocate(int length) { if (length > 0) m_text.reserve(static_cast<std::size_t>(length)); }

  // The string resource id; false (and the string unchanged) when absent.
  BOOL LoadString(UINT id);

  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const char16_t* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char16_t* a, const CString& b) { return b.Compare(a) == 0; }
  friend auto operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }
  friend auto operator<=>(const CString& a, const char16_t* b) { return a.Compare(b) <=> 0; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
  friend CString operator+(const CString& a, const char16_t* b) { CString r(a); r += b; return r; }
  friend CString operator+(const char16_t* a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, char16_t b) { CString r(a); r += b; return r; }
  friend CString operator+(char16_t a, const CString& b) { CString r(a); r += b; return r; }

 private:
  std::u16string m_text;
};

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>{}(s.Str()); }
};
