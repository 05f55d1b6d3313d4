// The writing half of CNewXmlArch.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/util/string_path.h"
#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/sx_streams.h"
#include "platform/base/utf16.h"

namespace {

constexpr std::string_view kDeclaration = "<?xml version='1.0' encoding='utf-8'?> \n";
constexpr int kMaxIndent = 256;
constexpr std::size_t kFlushAt = 64 * 1024;

// Control characters have no place in XML 1.0 and the entity encoder would
// drop them; they travel as U+E000 to U+E01F, which the reader maps back.
std::u16string ProtectControls(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') c = static_cast<char16_t>(0xE000 + c);
  return out;
}

template <typename T>
std::string FormatNumber(T value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// "%.16f" in the C locale, whatever the process locale says.
std::string FormatFixed16(double value) {
  char text[512];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 16);
  if (result.ec != std::errc{}) return "0";
  return std::string(text, result.ptr);
}

}  // namespace

bool CNewXmlArch::OpenFile(const std::string& path) {
  Reset(false);
  auto file = std::make_unique<CSXFile>(path, CSXFile::kWrite | CSXFile::kCreate | CSXFile::kBinary);
  if (!file->IsOpen()) {
    m_writeFailure = file->GetFailure();
    return false;
  }
  m_path = path;
  StartOutput(std::move(file));
  return true;
}

bool CNewXmlArch::OpenMemoryOutput(std::size_t initialCapacity) {
  Reset(false);
  m_memoryResult.clear();
  // The bytes gather in the pending buffer itself; reserving costs no
  // memory until it is written.
  m_out.reserve(initialCapacity);
  m_toMemory = true;
  m_path.clear();
  StartOutput(std::make_unique<CSXMemoryFile>(0));
  return true;
}

bool CNewXmlArch::OpenStreamOutput(std::unique_ptr<mv::SXStream> stream) {
  Reset(false);
  m_path.clear();
  if (!stream) return false;
  StartOutput(std::move(stream));
  return true;
}

void CNewXmlArch::StartOutput(std::unique_ptr<mv::SXStream> stream) {
  m_stream = std::move(stream);
  m_exceptionsAtOpen = std::uncaught_exceptions();
  m_writeBinding = AcquireXMLParserInterface();
  Put(kDeclaration);
}

void CNewXmlArch::Put(std::string_view bytes) {
  if (!IsStoring()) return;
  m_out.append(bytes);
  if (m_out.size() >= kFlushAt && !m_toMemory) Flush();
}

void CNewXmlArch::Flush() {
  if (!m_stream || m_loading || m_out.empty() || m_toMemory) return;
  // A stream that refused a block gets no later one: the output is lost.
  if (!m_writeFailed && !m_stream->Write(m_out.data(), m_out.size())) m_writeFailed = true;
  m_out.clear();
}

void CNewXmlArch::Indent() {
  if (!m_lineEnded) return;
  m_lineEnded = false;
  if (IsStoring()) m_out.append(static_cast<std::size_t>(std::clamp(m_depth, 0, kMaxIndent)), '\t');
}

void CNewXmlArch::WriteStartTag(std::string_view name) {
  Indent();
  Put("<");
  Put(name);
  ++m_depth;
}

void CNewXmlArch::CloseStartTag() { Put(">"); }

void CNewXmlArch::CloseEmptyTag() {
  Put("/>");
  if (m_depth > 0) --m_depth;
}

void CNewXmlArch::WriteEndTag(std::string_view name) {
  if (m_depth > 0) --m_depth;
  Indent();
  Put("</");
  Put(name);
  Put(">");
  EndLine();
}

void CNewXmlArch::EndLine() {
  Put("\r\n");
  m_lineEnded = true;
}

void CNewXmlArch::WriteRaw(std::string_view text) { Put(text); }

void CNewXmlArch::WriteRaw(const void* bytes, std::size_t count) {
  if (bytes) Put(std::string_view(static_cast<const char*>(bytes), count));
}

namespace {

// Plain ASCII that needs no reference is the common case: the encoder
// would hand it back unchanged.
// Printable ASCII but the characters markup gives a meaning; looked up,
// since every character of a drawing's values and formulas is checked.
constexpr std::array<bool, 128> kPlainAscii = [] {
  std::array<bool, 128> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = c != '&' && c != '<' && c != '>' && c != '\'' && c != '"';
  return plain;
}();

bool IsPlainChar(char16_t c) { return c < 0x80 && kPlainAscii[c]; }

// Copies the plain start of `text` to `to`, narrowed, and gives its length.
// Values and formulas are most of a drawing's file: their characters are
// tested and copied eight at a time where the processor can.
std::size_t CopyPlainPrefix(std::u16string_view text, char* to) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi16(0x20);
  const __m128i span = _mm_set1_epi16(0x7E - 0x20);
  for (; i + 8 <= text.size(); i += 8) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Past the printable range (below it the difference wraps round) or
    // one of the characters markup gives a meaning.
    __m128i refused = _mm_subs_epu16(_mm_sub_epi16(c, first), span);
    for (const char16_t markup : {u'&', u'<', u'>', u'\'', u'"'})
      refused = _mm_or_si128(refused, _mm_cmpeq_epi16(c, _mm_set1_epi16(static_cast<short>(markup))));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(refused, _mm_setzero_si128())) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(c, c));
  }
#endif
  for (; i < text.size() && IsPlainChar(text[i]); ++i) to[i] = static_cast<char>(text[i]);
  return i;
}

bool IsPlain(std::u16string_view text) { return std::all_of(text.begin(), text.end(), IsPlainChar); }

}  // namespace

std::string CNewXmlArch::Escape(std::u16string_view text, bool quotes) const {
  if (IsPlain(text)) return std::string(text.begin(), text.end());
  const std::string utf8 = mv::Utf16ToUtf8(ProtectControls(text));
  std::string encoded;
  CXMLParserInterface* binding = m_writeBinding ? m_writeBinding : AcquireXMLParserInterface();
  if (binding->IsBound() && binding->Entries().xmlEncodeEntitiesReentrant) {
    xmlChar* out = binding->Entries().xmlEncodeEntitiesReentrant(nullptr, reinterpret_cast<const xmlChar*>(utf8.c_str()));
    if (out) encoded = reinterpret_cast<const char*>(out);
    binding->FreeString(out);
  }
  if (binding != m_writeBinding) ReleaseXMLParserInterface();
  if (!quotes) return encoded;
  std::string out;
  out.reserve(encoded.size());
  for (char c : encoded) {
    switch (c) {
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      // A raw line break or tab in a value would read back as a blank.
      case '\n': out += "&#10;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
  return out;
}

void CNewXmlArch::AppendEscaped(std::string& out, std::u16string_view text, bool quotes) const {
  // Nearly every value and formula is plain: copied as it is checked.
  const std::size_t at = out.size();
  out.resize(at + text.size());
  if (CopyPlainPrefix(text, out.data() + at) == text.size()) return;
  out.resize(at);
  out += Escape(text, quotes);
}

void CNewXmlArch::PutEscaped(std::u16string_view text, bool quotes) {
  if (!IsStoring()) return;
  AppendEscaped(m_out, text, quotes);
  if (m_out.size() >= kFlushAt && !m_toMemory) Flush();
}

char* CNewXmlArch::AddElementLine(std::size_t size) {
  // Room that nothing is written from when the archive is not writing.
  if (!IsStoring()) {
    m_out.assign(size, ' ');
    return m_out.data();
  }
  // What is pending goes first: the room handed out stays where it is
  // until the caller has filled it.
  if (m_out.size() >= kFlushAt && !m_toMemory) Flush();
  const std::size_t indent = m_lineEnded ? static_cast<std::size_t>(std::clamp(m_depth, 0, kMaxIndent)) : 0;
  m_lineEnded = true;
  const std::size_t at = m_out.size();
  m_out.resize(at + indent + size + 2);
  char* line = m_out.data() + at;
  std::memset(line, '\t', indent);
  std::memcpy(line + indent + size, "\r\n", 2);
  return line + indent;
}

void CNewXmlArch::WriteAttrUnescaped(std::string_view name, std::string_view value) {
  Put(" ");
  Put(name);
  Put("='");
  Put(value);
  Put("'");
}

void CNewXmlArch::WriteAttrText(std::string_view name, std::u16string_view value) {
  Put(" ");
  Put(name);
  Put("='");
  PutEscaped(value, true);
  Put("'");
}

void CNewXmlArch::WriteAttrString(const char* name, const char16_t* value) {
  if (!name || !value) return;
  WriteAttrText(name, value);
}

void CNewXmlArch::WriteAttrConst(std::string_view name, std::string_view value) {
  WriteAttrText(name, mv::Utf8ToUtf16(value));
}

void CNewXmlArch::WriteAttrNarrow(std::string_view name, std::string_view value) {
  WriteAttrText(name, MultiByteToCString(value.data(), static_cast<int>(value.size()), mv::GetAnsiCodePage()));
}

void CNewXmlArch::WriteAttrDouble(std::string_view name, double value) { WriteAttrUnescaped(name, FormatFixed16(value)); }
void CNewXmlArch::WriteAttrLong(std::string_view name, long value) { WriteAttrUnescaped(name, FormatNumber(value)); }
void CNewXmlArch::WriteAttrInt(std::string_view name, int value) { WriteAttrUnescaped(name, FormatNumber(value)); }

void CNewXmlArch::WriteTextString(std::u16string_view text) {
  if (!text.empty()) PutEscaped(text, true);
}

void CNewXmlArch::WriteTextNarrow(std::string_view text) {
  Put(Escape(MultiByteToCString(text.data(), static_cast<int>(text.size()), mv::GetAnsiCodePage()), false));
}

void CNewXmlArch::WriteTextEscaped(std::u16string_view text) { PutEscaped(text, false); }

void CNewXmlArch::WriteCharacters(const char16_t* text, std::size_t length) {
  if (text) PutEscaped(std::u16string_view(text, length), false);
}

void CNewXmlArch::WriteTextDouble(double value) { Put(FormatFixed16(value)); }
void CNewXmlArch::WriteTextLong(long value) { Put(FormatNumber(value)); }
void CNewXmlArch::WriteTextInt(int value) { Put(FormatNumber(value)); }
