#include "fileformat/nativexml/native_xml_stream.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fileformat/xml/xml_parser_interface.h"
#include "fileformat/xml/xml_scanner.h"

namespace mv::nxml {
namespace {

constexpr int kSaxOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;

struct ParserFree {
  void operator()(xmlParserCtxt* parser) const {
    if (parser->myDoc != nullptr) xmlFreeDoc(parser->myDoc);
    parser->myDoc = nullptr;
    xmlFreeParserCtxt(parser);
  }
};

// The file's bytes handed to the parser a piece at a time: its buffer
// stays small, where a parser over memory would copy the whole file.
struct MemorySource {
  const char* data;
  std::size_t left;
  static int Read(void* context, char* buffer, int length) {
    auto* source = static_cast<MemorySource*>(context);
    const std::size_t n = std::min(source->left, static_cast<std::size_t>(std::max(length, 0)));
    std::memcpy(buffer, source->data, n);
    source->data += n;
    source->left -= n;
    return static_cast<int>(n);
  }
};

std::string_view View(const unsigned char* text) { return reinterpret_cast<const char*>(text); }

// One test of a bit for the four blanks: the parser hands every run of
// the file's indentation to be judged character by character.
bool IsBlank(unsigned char c) {
  constexpr std::uint64_t kBlanks = (std::uint64_t{1} << ' ') | (1u << '\t') | (1u << '\n') | (1u << '\r');
  return c <= ' ' && ((kBlanks >> c) & 1u) != 0;
}

// An attribute value as the parser hands it with references kept: "&#38;"
// for an ampersand and "&name;" for a declared entity (the parser has
// checked both). A tree holds the entity as a reference node whose content
// is the entity's text as declared; that text is what the value gets, and
// nothing for an entity without text (an external one).
void ResolveReferences(std::string_view value, xmlDoc* document, std::string& out) {
  out.clear();
  std::size_t at = 0;
  while (at < value.size()) {
    const std::size_t amp = value.find('&', at);
    out.append(value.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
    if (amp == std::string_view::npos) break;
    const std::size_t semicolon = value.find(';', amp);
    if (semicolon == std::string_view::npos) {
      out.append(value.substr(amp));
      break;
    }
    const std::string_view reference = value.substr(amp + 1, semicolon - amp - 1);
    at = semicolon + 1;
    if (!reference.empty() && reference[0] == '#') {
      const bool hex = reference.size() > 1 && reference[1] == 'x';
      unsigned long code = 0;
      const char* first = reference.data() + (hex ? 2 : 1);
      if (std::from_chars(first, reference.data() + reference.size(), code, hex ? 16 : 10).ec == std::errc() &&
          code <= 0x10FFFF) {
        xmlChar bytes[8];
        const int count = xmlCopyCharMultiByte(bytes, static_cast<int>(code));
        if (count > 0) out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
      }
      continue;
    }
    const std::string name(reference);
    const xmlEntity* entity = xmlGetDocEntity(document, reinterpret_cast<const xmlChar*>(name.c_str()));
    if (entity != nullptr && entity->content != nullptr) out.append(View(entity->content));
  }
}

}  // namespace

// The parsers the library runs over an entity's text to check it share the
// file parser's handlers and private pointer; their events are not the
// file's elements.
inline XmlSaxStream* XmlSaxStream::From(void* context) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  auto* self = parser != nullptr ? static_cast<XmlSaxStream*>(parser->_private) : nullptr;
  return self != nullptr && self->m_parser == parser ? self : nullptr;
}

XmlElement& XmlSaxStream::NewElement() {
  if (m_used == m_pool.size()) m_pool.push_back(std::make_unique<XmlElement>());
  XmlElement& element = *m_pool[m_used++];
  element.text.clear();
  element.children = nullptr;
  element.next = nullptr;
  element.lastChild = nullptr;
  element.last = XmlElement::Content::kNothing;
  element.hasText = false;
  return element;
}

void XmlSaxStream::ForgetValues() {
  m_valueChunk = 0;
  m_valueAt = m_values.empty() ? nullptr : m_values[0].bytes.get();
  m_valueEnd = m_values.empty() ? nullptr : m_valueAt + m_values[0].size;
}

// Moves to the next chunk with room for `size` bytes; chunks of 64 KiB, a
// longer value gets one of its own size.
void XmlSaxStream::NextValueChunk(std::size_t size) {
  constexpr std::size_t kChunk = 64 * 1024;
  if (m_valueAt != nullptr) ++m_valueChunk;
  while (m_valueChunk < m_values.size() && m_values[m_valueChunk].size < size) ++m_valueChunk;
  if (m_valueChunk == m_values.size()) {
    const std::size_t bytes = std::max(kChunk, size);
    m_values.push_back({std::make_unique<char[]>(bytes), bytes});
  }
  m_valueAt = m_values[m_valueChunk].bytes.get();
  m_valueEnd = m_valueAt + m_values[m_valueChunk].size;
}

std::string_view XmlSaxStream::KeepValue(std::string_view value) {
  if (static_cast<std::size_t>(m_valueEnd - m_valueAt) < value.size()) NextValueChunk(value.size());
  char* copy = m_valueAt;
  if (!value.empty()) std::memcpy(copy, value.data(), value.size());
  m_valueAt += value.size();
  return {copy, value.size()};
}

void XmlSaxStream::FillAttributes(XmlElement& element, const Attributes& attributes, bool copy) {
  element.attributeCount = 0;
  const auto next = [&element]() -> XmlAttribute& {
    if (element.attributeCount == element.attributes.size()) element.attributes.emplace_back();
    return element.attributes[element.attributeCount++];
  };
  if (attributes.pairs != nullptr) {
    // The scanner's names and values live as long as its callback.
    for (const char* const* pair = attributes.pairs; *pair != nullptr; pair += 2) {
      XmlAttribute& slot = next();
      slot.name = copy ? KeepValue(pair[0]) : std::string_view(pair[0]);
      slot.value = copy ? KeepValue(pair[1]) : std::string_view(pair[1]);
    }
    return;
  }
  // Five pointers an attribute: local name, prefix, URI, value, value end.
  for (int i = 0; i < attributes.count; ++i) {
    const unsigned char** attribute = attributes.sax2 + static_cast<std::ptrdiff_t>(i) * 5;
    XmlAttribute& slot = next();
    slot.name = View(attribute[0]);
    const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                 static_cast<std::size_t>(attribute[4] - attribute[3]));
    if (value.find('&') == std::string_view::npos) {
      slot.value = copy ? KeepValue(value) : value;
    } else {
      ResolveReferences(value, static_cast<xmlParserCtxt*>(attributes.parser)->myDoc, m_resolved);
      slot.value = KeepValue(m_resolved);
    }
  }
}

void XmlSaxStream::OnElementStart(std::string_view name, int line, const Attributes& attributes) {
  const int depth = m_depth++;
  if (m_stopped || m_skipDepth >= 0) return;
  const bool collecting = m_collectDepth >= 0;
  if (!collecting) {
    m_used = 0;
    ForgetValues();
  }
  XmlElement& element = NewElement();
  element.name = name;
  element.line = line;
  FillAttributes(element, attributes, collecting);
  if (collecting) {
    XmlElement* parent = m_open.back();
    if (parent->lastChild == nullptr) {
      parent->children = &element;
    } else {
      parent->lastChild->next = &element;
    }
    parent->lastChild = &element;
    parent->last = XmlElement::Content::kOther;
    m_open.push_back(&element);
    return;
  }
  switch (m_handler->OnStart(element, depth)) {
    case Action::kDescend: break;
    case Action::kSkip: m_skipDepth = depth; break;
    case Action::kCollect:
      // The values outlive the parser's input now: copied while it holds them.
      FillAttributes(element, attributes, true);
      m_collectDepth = depth;
      m_open.assign(1, &element);
      break;
  }
}

void XmlSaxStream::OnElementEnd() {
  const int depth = --m_depth;
  if (m_stopped) return;
  if (m_skipDepth >= 0) {
    if (depth == m_skipDepth) m_skipDepth = -1;
    return;
  }
  if (m_collectDepth < 0) {
    m_handler->OnEnd(depth);
    return;
  }
  const XmlElement* element = m_open.back();
  m_open.pop_back();
  if (depth != m_collectDepth) return;
  m_collectDepth = -1;
  m_handler->OnCollected(*element, depth);
}

// Kept: a run not followed by markup, one that alone fills its element,
// and one in an element that holds text already.
void XmlSaxStream::AddText(std::string_view text, bool cdata, BlankRun blank) {
  if (m_stopped || m_collectDepth < 0 || m_open.empty() || text.empty()) return;
  XmlElement& element = *m_open.back();
  if (blank != BlankRun::kNot) {
    const bool keep =
        element.last == XmlElement::Content::kNothing ? blank == BlankRun::kBeforeEndTag : element.hasText;
    if (!keep) return;
  }
  element.text.append(text);
  if (!cdata) element.hasText = true;
  element.last = cdata ? XmlElement::Content::kOther : XmlElement::Content::kText;
}

// A run of blanks is dropped where a tree built without blanks drops it:
// between elements, unless the element's content is text already or
// xml:space keeps it. Only runs of the file's character data are judged
// so: the parser hands them in place (or, copied, with its position just
// past them); a character reference, copied with the position past its
// ';', is kept.
void XmlSaxStream::AddParsedText(const unsigned char* text, int length, bool cdata, void* context) {
  if (m_stopped || m_collectDepth < 0 || m_open.empty() || length <= 0) return;
  const auto* parser = static_cast<const xmlParserCtxt*>(context);
  BlankRun blank = BlankRun::kNot;
  if (!cdata && IsBlank(text[0]) && parser->input != nullptr && parser->input->cur != nullptr &&
      !(parser->space != nullptr && (*parser->space == 1 || *parser->space == -2))) {
    const unsigned char* position = parser->input->cur;
    const unsigned char* next = nullptr;  // what follows the run in the file
    if (position == text) {
      next = text + length;
    } else if (position > parser->input->base && IsBlank(position[-1])) {
      next = position;
    }
    const unsigned char* end = text + length;
    const unsigned char* at = text + 1;
    while (at < end && IsBlank(*at)) ++at;
    if (next != nullptr && at == end && (next[0] == '<' || next[0] == '\r')) {
      blank = next[0] == '<' && next[1] == '/' ? BlankRun::kBeforeEndTag : BlankRun::kBeforeOther;
    }
  }
  AddText(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)), cdata, blank);
}

void XmlSaxStream::MarkOther() {
  if (m_stopped || m_collectDepth < 0 || m_open.empty()) return;
  m_open.back()->last = XmlElement::Content::kOther;
}

// While the scanner's events pass again the library's are dropped: text
// until the last of them, comments and instructions only inside the root,
// where the scanner tells them.
bool XmlSaxStream::Swallowed(int tagDepthChange, bool markup) {
  if (m_swallow == 0) return false;
  if (tagDepthChange != 0 || (markup && m_swallowDepth > 0)) --m_swallow;
  m_swallowDepth += tagDepthChange;
  return true;
}

void XmlSaxStream::StartElement(void* context, const unsigned char* localName, const unsigned char*,
                                const unsigned char*, int, const unsigned char**, int attributeCount, int,
                                const unsigned char** attributes) {
  XmlSaxStream* self = From(context);
  if (self == nullptr || self->Swallowed(1, true)) return;
  auto* parser = static_cast<xmlParserCtxt*>(context);
  Attributes from;
  from.sax2 = attributes;
  from.count = attributeCount;
  from.parser = context;
  self->OnElementStart(View(localName), parser->input != nullptr ? parser->input->line : 0, from);
}

void XmlSaxStream::EndElement(void* context, const unsigned char*, const unsigned char*, const unsigned char*) {
  XmlSaxStream* self = From(context);
  if (self == nullptr || self->Swallowed(-1, true)) return;
  self->OnElementEnd();
}

void XmlSaxStream::Characters(void* context, const unsigned char* text, int length) {
  XmlSaxStream* self = From(context);
  if (self == nullptr || self->Swallowed(0, false)) return;
  self->AddParsedText(text, length, false, context);
}

void XmlSaxStream::CData(void* context, const unsigned char* text, int length) {
  XmlSaxStream* self = From(context);
  if (self == nullptr || self->Swallowed(0, false)) return;
  self->AddParsedText(text, length, true, context);
}

void XmlSaxStream::OtherContent(void* context, const unsigned char*, const unsigned char*) {
  XmlSaxStream* self = From(context);
  if (self == nullptr || self->Swallowed(0, true)) return;
  self->MarkOther();
}

void XmlSaxStream::Reference(void* context, const unsigned char*) {
  XmlSaxStream* self = From(context);
  if (self == nullptr || self->Swallowed(0, false)) return;
  self->MarkOther();
}

// The scanner's events turned into the stream's: names are local names
// there, and what the observer is told of text is how a blank run lies.
class XmlSaxStream::Scanned final : public CSAXInterface, public CXmlScanner::TextObserver {
 public:
  explicit Scanned(XmlSaxStream& stream) : m_stream(stream), m_scanner(*this, m_never, this) {}

  // True when the scanner read the bytes whole; false when it handed off.
  bool Scan(const char* data, std::size_t size) {
    // Fed in pieces, so that the scanner's buffer stays small.
    constexpr std::size_t kPiece = 64 * 1024;
    std::size_t at = 0;
    for (;;) {
      const std::size_t n = std::min(kPiece, size - at);
      const CXmlScanner::Status status = m_scanner.Feed(data + at, n, at + n == size);
      at += n;
      if (status != CXmlScanner::Status::kMore) return status == CXmlScanner::Status::kDone;
    }
  }
  std::size_t DeliveredMarkup() const { return m_scanner.DeliveredMarkup(); }

  void OnStartElement(const char* name, const char** attributes) override {
    Attributes from;
    static const char* const kNone[] = {nullptr};
    from.pairs = attributes != nullptr ? attributes : kNone;
    m_stream.OnElementStart(name, m_scanner.Line(), from);
  }
  void OnEndElement(const char*) override { m_stream.OnElementEnd(); }
  void OnText(const char* text, std::size_t length, bool writtenBlank, bool endTagNext) override {
    const BlankRun blank = !writtenBlank ? BlankRun::kNot : endTagNext ? BlankRun::kBeforeEndTag : BlankRun::kBeforeOther;
    m_stream.AddText(std::string_view(text, length), false, blank);
  }
  void OnCommentOrInstruction() override { m_stream.MarkOther(); }

 private:
  XmlSaxStream& m_stream;
  const bool m_never = false;  // the stream itself stops its handler's events
  CXmlScanner m_scanner;
};

void XmlSaxStream::Reset(Handler& handler) {
  m_handler = &handler;
  m_used = 0;
  m_open.clear();
  m_depth = 0;
  m_skipDepth = -1;
  m_collectDepth = -1;
  m_stopped = false;
  m_swallow = 0;
  m_swallowDepth = 0;
  m_usedLibrary = false;
  m_errorMessage.clear();
  m_errorLine = 0;
}

bool XmlSaxStream::Parse(const char* data, std::size_t size, Handler& handler) {
  Reset(handler);
  if (size > static_cast<std::size_t>(INT_MAX)) return false;
  // The scanner outlives the library's parse: collected elements keep its names.
  Scanned scanned(*this);
  if (scanned.Scan(data, size)) return true;
  m_swallow = scanned.DeliveredMarkup();
  return RunLibrary(data, size);
}

bool XmlSaxStream::ParseWithLibrary(const char* data, std::size_t size, Handler& handler) {
  Reset(handler);
  if (size > static_cast<std::size_t>(INT_MAX)) return false;
  return RunLibrary(data, size);
}

bool XmlSaxStream::RunLibrary(const char* data, std::size_t size) {
  m_usedLibrary = true;
  xmlResetLastError();
  MemorySource source{data, size};
  std::unique_ptr<xmlParserCtxt, ParserFree> parser(
      xmlCreateIOParserCtxt(nullptr, nullptr, &MemorySource::Read, nullptr, &source, XML_CHAR_ENCODING_NONE));
  if (!parser) return false;
  // The library's own SAX2 handlers for the document and its DTD (entities
  // are declared and checked there), the stream's for the content.
  xmlSAXHandler& sax = *parser->sax;
  xmlSAXVersion(&sax, 2);
  sax.startElementNs = &StartElement;
  sax.endElementNs = &EndElement;
  sax.characters = &Characters;
  sax.ignorableWhitespace = &Characters;
  sax.cdataBlock = &CData;
  sax.reference = &Reference;
  sax.comment = [](void* context, const xmlChar*) { OtherContent(context, nullptr, nullptr); };
  sax.processingInstruction = &OtherContent;
  (void)xmlCtxtUseOptions(parser.get(), kSaxOptions);
  // The blank rule is the stream's: every run reaches it.
  sax.ignorableWhitespace = &Characters;
  m_parser = parser.get();
  parser->_private = this;
  (void)xmlParseDocument(parser.get());
  parser->_private = nullptr;
  m_parser = nullptr;
  if (parser->wellFormed != 0) return true;
  const xmlError& error = parser->lastError;
  if (error.message != nullptr) m_errorMessage = error.message;
  while (!m_errorMessage.empty() && m_errorMessage.back() == '\n') m_errorMessage.pop_back();
  m_errorLine = error.line;
  return false;
}

}  // namespace mv::nxml
