// A push scanner for plain UTF-8 XML, the form drawings are written in. It
// makes the same callbacks, with the same texts and lines, as the library's
// push parser makes through the version-1 handler table (CSAXInterface), and
// gives up (kHandOff) at the first thing it cannot vouch for: a document
// type, a declaration other than version 1.0 in UTF-8, a byte-order mark, a
// CDATA section, an entity other than the five predefined ones, anything
// malformed. What it delivered until then is the start of what the library
// delivers, tag for tag, so the library can take over by parsing from the
// first byte and swallowing that many start and end tags with the text
// before them.
//
// Text is held back until the next tag is known to be sound, and delivered
// whole with it; the readers append text pieces, so this only merges what
// the library splits.
//
// With a text observer the scanner serves a reader of the namespace-aware
// callbacks that drops blank runs between elements: text goes to the
// observer with what follows it, comments and instructions in content are
// told, and the scanner also hands off at prefixed names, namespace
// declarations, nesting near the library's depth limit, a lone carriage
// return after blanks and long blank runs, where that reader's view of the
// library's events is not the plain one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileformat/xml/xml_name_pool.h"

class CSAXInterface;

class CXmlScanner {
 public:
  enum class Status { kMore, kDone, kHandOff };

  class TextObserver {
   public:
    virtual ~TextObserver() = default;
    // Text in content, in place of the sink's OnCharacters. `written
    // blank`: only blanks, none from a reference; `endTagNext`: an end tag
    // follows (otherwise a start tag, a comment or an instruction).
    virtual void OnText(const char* text, std::size_t length, bool writtenBlank, bool endTagNext) = 0;
    // A comment or an instruction in content, after the text before it.
    virtual void OnCommentOrInstruction() = 0;
  };

  // `stop` is read after each event: a handler that sets it ends the scan.
  CXmlScanner(CSAXInterface& sink, const bool& stop, TextObserver* observer = nullptr);

  // The document's next bytes; `last` with the final ones, which may be none.
  // kMore asks for more, kDone ends a document delivered whole (or stopped).
  Status Feed(const char* bytes, std::size_t size, bool last);
  // The line of the event being delivered, counted as the library counts it:
  // one plus the line feeds before the tag's closing '>'.
  int Line() const { return m_eventLine; }
  // Start and end tags delivered so far.
  std::size_t DeliveredTags() const { return m_deliveredTags; }
  // Start tags, end tags and, to an observer, comments and instructions in
  // content delivered so far: what a library parse taking over swallows.
  std::size_t DeliveredMarkup() const { return m_deliveredMarkup; }

  // A token (tag, comment, instruction) longer than this is handed off
  // rather than gathered over chunk after chunk.
  static constexpr std::size_t kMaxToken = 1 << 20;
  // Longer names are left to the library, which refuses them past a limit
  // of its own.
  static constexpr std::size_t kMaxName = 1000;
  // With an observer: elements open at most, well below the library's
  // limit, and the longest blank run delivered, one the library's buffer
  // always holds whole.
  static constexpr std::size_t kMaxObservedDepth = 200;
  static constexpr std::size_t kMaxObservedBlankRun = 200;

 private:
  enum class Step { kOk, kNeedMore, kBad };
  enum class Phase { kDeclaration, kProlog, kContent, kEpilog };
  struct Open {
    const char* name;
    std::size_t length;
  };

  Status Run(bool last);
  Step Declaration(bool last);
  Step Text(bool last);
  Step Markup(bool last);
  Step StartTag(bool last);
  Step EndTag(bool last);
  Step Comment(bool last);
  Step Instruction(bool last);
  // A reference at `p` ('&') appended to `out`; `p` moves past it.
  Step Reference(const unsigned char*& p, const unsigned char* end, bool last, std::string& out);
  // Consumes a comment or an instruction: its characters [from, to) are
  // checked and their lines counted, and the scan goes on at `next`.
  Step Skip(const unsigned char* from, const unsigned char* to, const unsigned char* next);
  bool Deliver(bool start, const char* name, const char** attributes);
  // The held text, in the pieces the library makes of it, to the observer.
  void DeliverObservedText(bool endTagNext);

  const unsigned char* Cur() const { return reinterpret_cast<const unsigned char*>(m_buffer.data()) + m_pos; }
  const unsigned char* End() const { return reinterpret_cast<const unsigned char*>(m_buffer.data()) + m_buffer.size(); }

  CSAXInterface& m_sink;
  const bool& m_stop;
  TextObserver* m_observer;
  std::string m_buffer;   // bytes not consumed yet, from m_pos
  std::size_t m_pos = 0;
  Phase m_phase = Phase::kDeclaration;
  int m_line = 1;         // line at m_pos
  int m_eventLine = 1;
  std::size_t m_deliveredTags = 0;
  std::size_t m_deliveredMarkup = 0;
  std::string m_text;     // text held back for the next tag
  // With an observer: the held text is only blanks as written (none from
  // a reference), and ends pieces the library delivers apart there.
  bool m_textBlank = true;
  std::vector<std::size_t> m_textSplits;
  std::vector<Open> m_open;
  CXmlNamePool m_names;
  // An attribute of the tag being read: its name and, unless it had to be
  // copied, its value lie in m_buffer; a copied value (references, line
  // ends, tabs, the other quote) lies terminated in m_attributeBytes.
  struct AttributeAt {
    std::size_t name = 0;        // offset in m_buffer
    std::size_t nameLength = 0;
    std::size_t value = 0;       // offset in m_buffer, or when copied in m_attributeBytes
    std::size_t valueEnd = 0;    // the closing quote's offset in m_buffer; not for a copied value
    bool copied = false;
  };
  std::string m_attributeBytes;             // copied values, each terminated
  std::vector<AttributeAt> m_attributeAt;   // the tag's attributes in order
  std::vector<const char*> m_attributes;    // the table handed to the sink
};
