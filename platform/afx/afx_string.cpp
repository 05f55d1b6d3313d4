// CString members other than formatting (afx_string_format.cpp).
#include "platform/afx/afx_string.h"

#include <algorithm>
#include <cassert>

#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"

namespace {

bool InSet(char16_t ch, const char16_t* set) {
  if (!set) return false;
  for (; *set; ++set) {
    if (*set == ch) return true;
  }
  return false;
}

bool IsSpace(char16_t ch) {
  return ch == u' ' || (ch >= u'\t' && ch <= u'\r') || ch == 0x00A0 || ch == 0x3000 ||
         (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F ||
         ch == 0x205F || ch == 0x1680 || ch == 0x0085;
}

std::size_t Clamp(int value, std::size_t upper) {
  if (value < 0) return 0;
  return std::min(static_cast<std::size_t>(value), upper);
}

}  // namespace

CString::CString(const char* utf8) : m_text(utf8 ? mv::Utf8ToUtf16(utf8) : std::u16string()) {}

char16_t CString::GetAt(int index) const {
  assert(index >= 0 && static_cast<std::size_t>(index) < m_text.size() && "CString index out of range");
  return m_text[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char16_t ch) {
  assert(index >= 0 && static_cast<std::size_t>(index) < m_text.size() && "CString index out of range");
  m_text[static_cast<std::size_t>(index)] = ch;
}

int CString::Compare(const char16_t* text) const {
  const int c = std::u16string_view(m_text).compare(text ? text : u"");
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char16_t* text) const {
  const int c = mv::CompareNoCase(m_text, text ? text : u"");
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  const std::size_t start = Clamp(first, m_text.size());
  const std::size_t n = Clamp(count, m_text.size() - start);
  return CString(m_text.substr(start, n));
}

CString CString::Left(int count) const { return CString(m_text.substr(0, Clamp(count, m_text.size()))); }

CString CString::Right(int count) const {
  const std::size_t n = Clamp(count, m_text.size());
  return CString(m_text.substr(m_text.size() - n));
}

CString CString::SpanIncluding(const char16_t* charSet) const {
  std::size_t n = 0;
  while (n < m_text.size() && InSet(m_text[n], charSet)) ++n;
  return CString(m_text.substr(0, n));
}

CString CString::SpanExcluding(const char16_t* charSet) const {
  std::size_t n = 0;
  while (n < m_text.size() && !InSet(m_text[n], charSet)) ++n;
  return CString(m_text.substr(0, n));
}

CString CString::Tokenize(const char16_t* separators, int& position) const {
  if (position < 0) return CString();
  std::size_t start = static_cast<std::size_t>(position);
  while (start < m_text.size() && InSet(m_text[start], separators)) ++start;
  if (start >= m_text.size()) {
    position = -1;
    return CString();
  }
  std::size_t end = start;
  while (end < m_text.size() && !InSet(m_text[end], separators)) ++end;
  position = static_cast<int>(end < m_text.size() ? end + 1 : end);
  return CString(m_text.substr(start, end - start));
}

CString& CString::MakeUpper() {
  m_text = mv::ToUpper(m_text);
  return *this;
}

CString& CString::MakeLower() {
  m_text = mv::ToLower(m_text);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_text.begin(), m_text.end());
  return *this;
}

int CString::Replace(char16_t oldChar, char16_t newChar) {
  int count = 0;
  for (char16_t& ch : m_text) {
    if (ch == oldChar) {
      ch = newChar;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char16_t* oldText, const char16_t* newText) {
  const std::u16string_view from(oldText ? oldText : u"");
  const std::u16string_view to(newText ? newText : u"");
  if (from.empty()) return 0;
  std::u16string out;
  int count = 0;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = m_text.find(from, pos);
    if (hit == std::u16string::npos) break;
    out.append(m_text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
    ++count;
  }
  if (count == 0) return 0;
  out.append(m_text, pos, std::u16string::npos);
  m_text = std::move(out);
  return count;
}

int CString::Remove(char16_t ch) {
  const auto end = std::remove(m_text.begin(), m_text.end(), ch);
  const int count = static_cast<int>(m_text.end() - end);
  m_text.erase(end, m_text.end());
  return count;
}

int CString::Insert(int index, char16_t ch) {
  m_text.insert(Clamp(index, m_text.size()), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char16_t* text) {
  if (text) m_text.insert(Clamp(index, m_text.size()), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  const std::size_t start = Clamp(index, m_text.size());
  m_text.erase(start, Clamp(count, m_text.size() - start));
  return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char16_t target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const char16_t* targets) { return TrimRight(targets).TrimLeft(targets); }

CString& CString::TrimLeft() {
  std::size_t n = 0;
  while (n < m_text.size() && IsSpace(m_text[n])) ++n;
  m_text.erase(0, n);
  return *this;
}

CString& CString::TrimLeft(char16_t target) {
  const char16_t set[] = {target, 0};
  return TrimLeft(set);
}

CString& CString::TrimLeft(const char16_t* targets) {
  std::size_t n = 0;
  while (n < m_text.size() && InSet(m_text[n], targets)) ++n;
  m_text.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  std::size_t n = m_text.size();
  while (n > 0 && IsSpace(m_text[n - 1])) --n;
  m_text.resize(n);
  return *this;
}

CString& CString::TrimRight(char16_t target) {
  const char16_t set[] = {target, 0};
  return TrimRight(set);
}

CString& CString::TrimRight(const char16_t* targets) {
  std::size_t n = m_text.size();
  while (n > 0 && InSet(m_text[n - 1], targets)) --n;
  m_text.resize(n);
  return *this;
}

int CString::Find(char16_t ch, int start) const {
  if (start < 0 || static_cast<std::size_t>(start) >= m_text.size()) return -1;
  const std::size_t hit = m_text.find(ch, static_cast<std::size_t>(start));
  return hit == std::u16string::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(const char16_t* text, int start) const {
  if (start < 0 || static_cast<std::size_t>(start) > m_text.size()) return -1;
  const std::size_t hit = m_text.find(text ? text : u"", static_cast<std::size_t>(start));
  return hit == std::u16string::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char16_t ch) const {
  const std::size_t hit = m_text.rfind(ch);
  return hit == std::u16string::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(const char16_t* charSet) const {
  for (std::size_t i = 0; i < m_text.size(); ++i) {
    if (InSet(m_text[i], charSet)) return static_cast<int>(i);
  }
  return -1;
}

char16_t* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_text.resize(static_cast<std::size_t>(minLength));
  return m_text.data();
}

char16_t* CString::GetBufferSetLength(int length) {
  m_text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    const std::size_t zero = m_text.find(char16_t{0});
    if (zero != std::u16string::npos) m_text.resize(zero);
    return;
  }
  Truncate(newLength);
}

void CString::Truncate(int newLength) {
  if (newLength >= 0 && static_cast<std::size_t>(newLength) < m_text.size()) {
    m_text.resize(static_cast<std::size_t>(newLength));
  }
}

BOOL CString::LoadString(UINT id) {
  const std::u16string* text = mv::FindStringResource(id);
  if (!text) return FALSE;
  m_text = *text;
  return TRUE;
}
