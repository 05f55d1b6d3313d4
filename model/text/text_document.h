// What a text object asks of the document it belongs to: the default
// formats a new text starts from, the font table and hyperlink book its runs
// refer to, and the preference that colours and underlines hyperlinks. The
// document lives above this library and implements the interface; a text
// finds it by casting its GetDocument() answer.
#pragma once

#include <cstdint>

class CharFormatSet;
class CIndexDecoder;
class CMVHyperlinkBook;
class CMVParaProps;
class CMVTextBlockProps;

namespace mv {

// The application preference MarkTextLinks, process-wide; on until the
// application says otherwise.
void SetTextLinksMarked(bool on);
bool TextLinksMarked();

class ITextDocument {
 public:
  virtual ~ITextDocument() = default;

  // The defaults a new text copies; null leaves the built-in initial values.
  virtual const CharFormatSet* GetDefaultCharFormat() const { return nullptr; }
  virtual const CMVParaProps* GetDefaultParaFormat() const { return nullptr; }
  virtual const CMVTextBlockProps* GetDefaultTextBlock() const { return nullptr; }
  // The document's font table; null without one.
  virtual const CIndexDecoder* GetTextIndexDecoder() const { return nullptr; }
  // The application preference MarkTextLinks.
  virtual bool MarksTextLinks() const { return TextLinksMarked(); }
  // While saving, runs report the font numbers and hyperlinks they use, so
  // that the document stores only the table entries in use.
  virtual void MarkFontUsed(std::int32_t /*font*/) {}
  virtual void MarkHyperlinkUsed(std::int32_t /*id*/) {}
};

}  // namespace mv
