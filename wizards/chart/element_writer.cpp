#include "wizards/chart/element_writer.h"

#include <libxml/entities.h>
#include <libxml/xmlmemory.h>

#include <algorithm>

namespace mv::wizards {

namespace {

int PutToFile(int character, void* context) { return std::fputc(character, static_cast<std::FILE*>(context)); }

constexpr std::size_t kEscapeBufferLength = 2047;

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Widened(const char* bytes) {
  std::u16string out;
  for (const char* p = bytes; *p; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return out;
}

// When the library cannot escape (out of memory) the markup characters are
// still escaped and the rest goes out as UTF-8: the document stays
// well-formed.
std::u16string EscapeWithoutLibrary(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return Widened(out.c_str());
}

}  // namespace

Output FileOutput(std::FILE* file) { return {&PutToFile, file}; }

void Entity::Write(const char* text) const {
  for (const char* p = text; *p; ++p) m_output.put(static_cast<unsigned char>(*p), m_output.context);
}

void Entity::Write(const std::u16string& text) const {
  for (char16_t c : text) m_output.put(c & 0xFF, m_output.context);
}

Tag::Tag(Output output, const char* name, const std::string& attributes) : Entity(output), m_name(name) {
  Write("\n<");
  Write(name);
  if (!attributes.empty()) {
    Write(" ");
    Write(attributes);
  }
  Write(">");
}

Tag::~Tag() {
  Write("</");
  Write(m_name);
  Write(">\n");
}

StringTag::StringTag(Output output, const char* name, const std::u16string& text, const std::string& attributes)
    : Tag(output, name, attributes) {
  Write(EscapeText(text));
}

IntTag::IntTag(Output output, const char* name, std::int32_t value, const std::string& attributes)
    : Tag(output, name, attributes) {
  Write(std::to_string(value));
}

BoolTag::BoolTag(Output output, const char* name, bool value) : Tag(output, name) { Write(value ? "true" : "false"); }

std::u16string EscapeText(const std::u16string& text) {
  std::size_t length = std::min(text.size(), kEscapeBufferLength);
  // Never leave half a surrogate pair at the cut.
  if (length < text.size() && length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
  const std::string utf8 = ToUtf8(text.substr(0, length));

  xmlChar* encoded = xmlEncodeEntitiesReentrant(nullptr, reinterpret_cast<const xmlChar*>(utf8.c_str()));
  if (!encoded) return EscapeWithoutLibrary(utf8);
  std::u16string result = Widened(reinterpret_cast<const char*>(encoded));
  xmlFree(encoded);
  return result;
}

std::u16string EscapeAttribute(const std::u16string& text) {
  std::u16string escaped = EscapeText(text);
  std::u16string out;
  for (char16_t c : escaped) {
    if (c == u'\'')
      out += u"&#39;";
    else
      out += c;
  }
  return out;
}

std::string EscapedBytes(const std::u16string& text, std::size_t limit, bool attribute) {
  const std::u16string escaped = attribute ? EscapeAttribute(text) : EscapeText(text);
  std::string out;
  for (char16_t c : escaped) {
    if (out.size() >= limit) break;
    out += static_cast<char>(c & 0xFF);
  }
  // A cut must not split a reference: drop a trailing partial "&...".
  const std::size_t amp = out.rfind('&');
  if (out.size() == limit && amp != std::string::npos && out.find(';', amp) == std::string::npos) out.resize(amp);
  return out;
}

}  // namespace mv::wizards
