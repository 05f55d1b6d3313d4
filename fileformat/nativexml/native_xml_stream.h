// The native XML file as the XML library's SAX parser meets it: each
// element start is offered to a handler, which descends into it, passes
// over its subtree, or has the subtree collected into light elements and
// handed over whole at its end. Nothing else of the file is kept: the
// parser's events cost far less than the nodes of a tree or of the pull
// reader, and the elements of a collected subtree are reused for the next.
//
// Network access, external entities and DTD loading are refused and the
// library's depth and expansion limits stay in force. Collected elements
// carry what a tree built with blanks dropped would: the attributes with
// their references resolved as the tree resolves them, and the element's
// own character data (text and CDATA) with blank runs between elements
// left out.
//
// Plain files are read by the project's scanner, which makes the events the
// library would; from the first thing it cannot vouch for, the library
// parses the file from its first byte and the events already made are
// swallowed, so messages and lines stay the library's.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::nxml {

struct XmlAttribute {
  std::string_view name;  // the parser's own copy, alive for the parse
  // In the parser's input while the handler's OnStart looks at it (no copy
  // for an element only descended or passed over); the stream's copy,
  // alive until the subtree is handed over, in a collected subtree.
  std::string_view value;
};

// An element of a collected subtree; valid until the handler's call ends.
struct XmlElement {
  std::string_view name;  // the local name, the parser's own copy
  int line = 0;           // of the start tag's end
  std::string text;       // the element's own character data
  const XmlElement* children = nullptr;  // the first child element
  const XmlElement* next = nullptr;      // the next sibling element

  // The attribute's value, or none.
  std::optional<std::string_view> Attr(std::string_view attribute) const {
    for (std::size_t i = 0; i < attributeCount; ++i) {
      if (attributes[i].name == attribute) return std::string_view(attributes[i].value);
    }
    return std::nullopt;
  }

  // The first attributeCount entries are the element's; the vector is kept
  // when the element is reused.
  std::vector<XmlAttribute> attributes;
  std::size_t attributeCount = 0;
  XmlElement* lastChild = nullptr;
  // What the element's content held last and whether it holds text, for
  // telling which blank runs a tree without blanks keeps.
  enum class Content : unsigned char { kNothing, kText, kOther } last = Content::kNothing;
  bool hasText = false;
};

class XmlSaxStream {
 public:
  enum class Action { kDescend, kSkip, kCollect };

  class Handler {
   public:
    virtual ~Handler() = default;
    // An element starts at `depth` (the root at 0). The element holds the
    // name, line and attributes only.
    virtual Action OnStart(const XmlElement& element, int depth) = 0;
    // A collected element with its subtree, at its end.
    virtual void OnCollected(const XmlElement& element, int depth) = 0;
    // A descended element ends.
    virtual void OnEnd(int depth) = 0;
  };

  // Parses the bytes (at most INT32_MAX) and calls the handler as elements
  // go by. True when the file is well-formed; false with the parser's
  // message and line otherwise (a message that may be empty when the
  // parser could not start).
  bool Parse(const char* data, std::size_t size, Handler& handler);
  // The same by the library alone, to hold the scanner's events against.
  bool ParseWithLibrary(const char* data, std::size_t size, Handler& handler);

  // No more calls to the handler; the parse still runs to the end, so a
  // file that is not well-formed is still told apart.
  void StopEvents() { m_stopped = true; }

  const std::string& GetErrorMessage() const { return m_errorMessage; }
  // Whether the last parse went to the library (the scanner handed over).
  bool UsedLibrary() const { return m_usedLibrary; }
  int GetErrorLine() const { return m_errorLine; }

  // Parser callbacks; their context is the parser's.
  static void StartElement(void* context, const unsigned char* localName, const unsigned char* prefix,
                           const unsigned char* uri, int namespaceCount, const unsigned char** namespaces,
                           int attributeCount, int defaultedCount, const unsigned char** attributes);
  static void EndElement(void* context, const unsigned char* localName, const unsigned char* prefix,
                         const unsigned char* uri);
  static void Characters(void* context, const unsigned char* text, int length);
  static void CData(void* context, const unsigned char* text, int length);
  static void OtherContent(void* context, const unsigned char* name, const unsigned char* content);
  static void Reference(void* context, const unsigned char* name);

 private:
  class Scanned;
  // An element's attributes as the library or the scanner hands them.
  struct Attributes {
    // The library's: five pointers each, values with references kept.
    const unsigned char** sax2 = nullptr;
    int count = 0;
    void* parser = nullptr;
    // The scanner's: names and values, resolved, ending with a null name.
    const char* const* pairs = nullptr;
  };
  // A run of text as blanks between elements would be dropped: not blank
  // (or kept by xml:space), blank before an end tag, blank before other
  // markup or a carriage return.
  enum class BlankRun { kNot, kBeforeEndTag, kBeforeOther };

  static XmlSaxStream* From(void* context);
  void Reset(Handler& handler);
  bool RunLibrary(const char* data, std::size_t size);
  // A library event already made by the scanner; true when it is swallowed.
  bool Swallowed(int tagDepthChange, bool markup);
  XmlElement& NewElement();
  void FillAttributes(XmlElement& element, const Attributes& attributes, bool copy);
  std::string_view KeepValue(std::string_view value);
  void NextValueChunk(std::size_t size);
  void ForgetValues();
  void OnElementStart(std::string_view name, int line, const Attributes& attributes);
  void OnElementEnd();
  void AddText(std::string_view text, bool cdata, BlankRun blank);
  void AddParsedText(const unsigned char* text, int length, bool cdata, void* parser);
  void MarkOther();

  Handler* m_handler = nullptr;
  void* m_parser = nullptr;  // the file's parser while it runs
  // Stable addresses, reused from the start for each subtree (pointers:
  // a deque's indexing cost a fifth of a collected element's start).
  std::vector<std::unique_ptr<XmlElement>> m_pool;
  std::size_t m_used = 0;
  std::vector<XmlElement*> m_open;  // the collected subtree's open elements
  // Copies of attribute values, for the subtree being collected or the
  // element being offered: chunks that never move, filled one after the
  // other and reused from the first for the next element offered.
  struct ValueChunk {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };
  std::vector<ValueChunk> m_values;
  std::size_t m_valueChunk = 0;  // the chunk being filled
  char* m_valueAt = nullptr;     // its first free byte
  char* m_valueEnd = nullptr;
  std::string m_resolved;  // a value with references, resolved
  int m_depth = 0;       // of the next element to start
  int m_skipDepth = -1;  // the element passed over, -1 none
  int m_collectDepth = -1;  // the element being collected, -1 none
  bool m_stopped = false;
  bool m_usedLibrary = false;
  // Tags, and comments and instructions in content, the scanner made
  // before it handed over, and the library's nesting while they pass.
  std::size_t m_swallow = 0;
  int m_swallowDepth = 0;
  std::string m_errorMessage;
  int m_errorLine = 0;
};

}  // namespace mv::nxml
