// The XML archive. Reading push-parses a file or a memory block and
// dispatches every element through a tag table: unregistered elements are
// transparent, misplaced ones are reported and skipped with their subtree,
// the others get their cell rebuilt and their handlers run. Writing streams
// UTF-8 with tab indentation and CR LF line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileformat/xml/xml_parser_interface.h"

class CMVProgressInterface;
class CNewParamCell;
class CTagItem;
class CTagTable;
class CSXMemoryFile;
class CXmlScanner;
namespace mv {
class SXStream;
}

class CNewXmlArch : private CSAXInterface {
 public:
  // Error states; each has a message (ErrorMessage).
  enum : int {
    kErrNone = 0,
    kErrTerminated = 1,
    kErrCreateObject = 2,
    kErrAllocate = 3,
    kErrLoadLibrary = 4,
    kErrInitialization = 5,
    kErrOpenFile = 6,
    kErrCommand = 7,
    kErrParse = 8,
    kErrTypeMismatch = 9,
    kErrDuplicate = 10,
    kErrMisplaced = 11,
    kErrRequiredAttribute = 12,
    kErrUnknown = 13,
  };

  CNewXmlArch();
  // Opens `path` for reading (loading) or writing.
  explicit CNewXmlArch(const std::string& path, bool loading = true);
  // Closes; a file being written is committed, unless an exception thrown
  // while writing is unwinding past the archive.
  ~CNewXmlArch() override;

  bool Open(const std::string& path, bool loading);
  // Opens `path` for writing and writes the XML declaration.
  bool OpenFile(const std::string& path);
  // Reads the caller's bytes, which must outlive the archive.
  bool OpenMemory(const void* data, std::size_t length);
  // Writes into memory (declaration included); Close makes the bytes
  // available through GetMemoryOutput.
  bool OpenMemoryOutput(std::size_t initialCapacity = 5120);
  // Writes into `stream` (declaration included), handing it the pending
  // bytes whenever 64 KiB have gathered, as a file is written: the output is
  // never held whole. Close fails when the stream refused any of them.
  bool OpenStreamOutput(std::unique_ptr<mv::SXStream> stream);
  // Writing: flushes, and for a file commits it; false when anything failed
  // to be written, and then the target file is left as it was.
  bool Close();
  // Writing: drops what was written; the target file is left as it was.
  void Abandon();
  // Why the last OpenFile or Close of a file failed, with the system's reason.
  const std::string& GetWriteFailure() const { return m_writeFailure; }

  bool IsOpen() const { return m_stream != nullptr; }
  bool IsLoading() const { return IsOpen() && m_loading; }
  bool IsStoring() const { return IsOpen() && !m_loading; }
  const std::string& GetFilePath() const { return m_path; }
  // The bytes of the last memory output, once it is closed.
  const std::string& GetMemoryOutput() const { return m_memoryResult; }
  // The same, moved out: a large drawing's bytes are not copied again.
  std::string TakeMemoryOutput() { return std::move(m_memoryResult); }

  // --- Reading ---------------------------------------------------------------

  // Parses the whole input with `table`: first 8 bytes, then 4095-byte
  // chunks. True when the archive holds no error afterwards.
  bool Parse(CTagTable& table, CMVProgressInterface* progress = nullptr);
  bool IsParserRunning() const { return m_context != nullptr || m_scanner != nullptr; }
  CTagTable* GetTagTable() const { return m_table; }
  // Stops the parse with error state 1.
  void Terminate();
  // The element's current cell, or null.
  CNewParamCell* GetElementCell(std::string_view element) const;
  // A handler that has put text into the cell of an open element (a child
  // standing in its parent's text) marks that text begun: the element's own
  // text then follows it instead of replacing it as it replaces a default.
  void MarkTextStarted(const CNewParamCell* cell);
  // Drops the element's cell and, while the element is open, skips the rest
  // of its subtree (its end handler does not run).
  void SkipElement(std::string_view element);
  // Drops the element's cell only: for elements known to be closed, at no
  // cost that grows with the depth of the document.
  void DropElementCell(std::string_view element);
  // Documents nested deeper than this are refused: no drawing needs it, and
  // the depth costs memory in the parser and in every reader.
  static constexpr std::size_t kMaxElementDepth = 2048;
  // The parser's current line; 0 outside a parse.
  int GetLine() const;

  // --- Messages ----------------------------------------------------------------

  // "Error [Line n]: text"; sets error state 13.
  void Error(std::string_view text);
  // "Warning [line n]: text".
  void Warning(std::string_view text);
  // Reports the code's message as an error and keeps the code (out-of-range
  // codes become 13); 0 clears the state and reports nothing.
  void SetError(int code);
  // Reports the code's message (1 to 13) as a warning.
  void Warning(int code);
  int GetErrorState() const { return m_errorState; }
  bool HasError() const { return m_errorState != kErrNone; }
  // Every message of the last parse or write, one per line.
  const std::string& GetMessages() const { return m_messages; }
  // Messages are also appended to this file when it is not empty.
  void SetLogFile(std::string path) { m_logFile = std::move(path); }
  const std::string& GetLogFile() const { return m_logFile; }
  // The message of an error state; null outside 1 to 13.
  static const char* ErrorMessage(int code);

  // --- Writing -----------------------------------------------------------------

  void WriteStartTag(std::string_view name);
  void CloseStartTag();
  // "/>" after WriteStartTag: the element is done, the line goes on.
  void CloseEmptyTag();
  void WriteEndTag(std::string_view name);
  void EndLine();
  void WriteRaw(std::string_view text);
  void WriteRaw(const void* bytes, std::size_t count);
  // A whole element on a line of its own, indented as a start tag is and
  // the line ended after: the room for its `size` bytes of markup, which
  // the caller writes there before any other call and vouches are
  // well-formed. Writers of many small elements build each in place.
  char* AddElementLine(std::size_t size);

  // Attributes: a blank, the name, "='", the escaped value, "'".
  void WriteAttrText(std::string_view name, std::u16string_view value);
  // Nothing when the name or the value is null.
  void WriteAttrString(const char* name, const char16_t* value);
  // Constant ASCII or UTF-8 text, escaped.
  void WriteAttrConst(std::string_view name, std::string_view value);
  // 8-bit text in the ANSI code page, escaped.
  void WriteAttrNarrow(std::string_view name, std::string_view value);
  // Text written as it stands: the caller vouches that it is well-formed.
  void WriteAttrUnescaped(std::string_view name, std::string_view value);
  void WriteAttrDouble(std::string_view name, double value);
  void WriteAttrLong(std::string_view name, long value);
  void WriteAttrInt(std::string_view name, int value);

  // Element text escaped like an attribute value; nothing for empty text.
  void WriteTextString(std::u16string_view text);
  // 8-bit text in the ANSI code page, escaped.
  void WriteTextNarrow(std::string_view text);
  // Escaped by the entity encoder alone (quotes stay).
  void WriteTextEscaped(std::u16string_view text);
  void WriteCharacters(const char16_t* text, std::size_t length);
  void WriteTextDouble(double value);
  void WriteTextLong(long value);
  void WriteTextInt(int value);

  // Escapes UTF-16 text for element content or, with `quotes`, for a value
  // in apostrophes: the entity encoder's output with "'" and '"' as entities.
  // Exposed for the dialects that assemble markup themselves.
  std::string Escape(std::u16string_view text, bool quotes) const;
  // The same appended to `out`; plain text goes straight in.
  void AppendEscaped(std::string& out, std::u16string_view text, bool quotes) const;
  int GetDepth() const { return m_depth; }

 private:
  struct OpenElement {
    CTagItem* item;            // null for an element the table does not know
    CTagItem* registered;      // the innermost registered element up to this one, or null
    bool textStarted = false;  // its own text has begun and replaced the default
  };
  struct ParserMessage {
    int line;
    std::string text;
  };

  // CSAXInterface
  void OnStartElement(const char* name, const char** attributes) override;
  void OnEndElement(const char* name) override;
  void OnCharacters(const char* text, int length) override;
  void OnParserError(const char* text) override;
  void OnParserFatalError(const char* text) override;

  void Reset(bool loading);
  // Parse's two readers. Scan is true when the scanner settled the document
  // and counts the chunks it read; ParseWithLibrary is false when the
  // library could not start.
  bool Scan(char* buffer, CMVProgressInterface* progress, std::size_t& chunks);
  bool ParseWithLibrary(char* buffer, CMVProgressInterface* progress, std::size_t chunksStepped);
  void Report(const char* kind, int line, std::string_view text);
  CTagItem* InnermostRegistered() const { return m_openCount == 0 ? nullptr : m_open[m_openCount - 1].registered; }
  void PushOpen(CTagItem* item, CTagItem* registered) {
    if (m_openCount == m_open.size()) m_open.resize(m_openCount + 64);
    m_open[m_openCount++] = {item, registered};
  }
  // Runs an element handler of `item`, which GetElementCell then finds first.
  template <typename Handler>
  void RunHandler(CTagItem& item, const char* name, Handler&& handler);
  // The table's item of an element name met during the parse, or null.
  CTagItem* FindTag(const char* name);
  struct TagCacheEntry;
  // Empties the cache at its first size.
  void ClearTagCache();
  // The cache slot holding `name`'s address, or the free slot it would take.
  TagCacheEntry& TagCacheSlot(const char* name);
  // FindTag's miss: the table's answer, kept in `slot` (TagCacheSlot's).
  CTagItem* CacheTag(TagCacheEntry& slot, const char* name);
  void Indent();
  void Put(std::string_view bytes);
  // `text` escaped as Escape does it.
  void PutEscaped(std::u16string_view text, bool quotes);
  // Opening for writing, once the stream is made: the declaration goes first.
  void StartOutput(std::unique_ptr<mv::SXStream> stream);
  void Flush();

  std::unique_ptr<mv::SXStream> m_stream;
  bool m_toMemory = false;  // writing to memory: the pending bytes are the output, never flushed
  std::string m_memoryResult;               // what the last memory output held at Close
  std::string m_path;
  std::string m_writeFailure;
  bool m_loading = true;

  // Reading
  CXMLParserInterface* m_binding = nullptr;  // referenced during a parse
  xmlParserCtxtPtr m_context = nullptr;      // the running parse by the library
  CXmlScanner* m_scanner = nullptr;          // the running scan, before any parse by the library
  std::size_t m_replaySkip = 0;              // tags the scanner delivered that the library's parse swallows
  CTagTable* m_table = nullptr;
  // Every open element, outermost first: the first m_openCount entries. The
  // room only grows, so a push is a store made in line.
  std::vector<OpenElement> m_open;
  std::size_t m_openCount = 0;
  // FindTag's answers by the address of the name the library passed (the
  // scanner's names carry theirs): open addressing without eviction, so
  // that each name misses once a parse however the library's names lie in
  // memory.
  struct TagCacheEntry {
    const char* address = nullptr;  // null for a free slot
    std::string name;
    CTagItem* item = nullptr;
  };
  std::vector<TagCacheEntry> m_tagCache;  // a power of two long, at most half full
  std::size_t m_tagCacheUsed = 0;
  std::size_t m_skipFrom = 0;                // depth (1-based) of the element being skipped; 0 none
  CTagItem* m_handling = nullptr;            // the element whose handler runs, or null
  std::vector<ParserMessage> m_parserMessages;  // held until the parse's outcome is known
  bool m_terminated = false;                    // a handler stopped the parse

  // Messages
  int m_errorState = kErrNone;
  std::string m_messages;
  std::string m_logFile;

  // Writing
  CXMLParserInterface* m_writeBinding = nullptr;  // referenced while open for writing
  std::string m_out;          // pending bytes
  int m_depth = 0;            // open elements
  bool m_lineEnded = false;   // the next tag is indented
  bool m_writeFailed = false;
  int m_exceptionsAtOpen = 0;  // a writer unwinding past the archive leaves the target alone
};
