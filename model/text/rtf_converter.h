// Conversion between RTF bytes and a flat model of formatted text: a UTF-16
// string, character runs that cover it in order, a font list and a colour
// list. The writer produces what the text editor puts on the clipboard; the
// reader accepts any bytes (damaged, truncated, unbalanced) and never fails
// on content: words it does not handle are skipped, unknown destinations are
// read as text or skipped as RTF readers do.
//
// Only this subset is understood: fonts with character sets, colours, font
// size, character effects, Unicode escapes, tabs, paragraph ends and
// typographic quotes. Paragraph, section, table, picture and field
// formatting is recognised and ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mv {

// Byte sources and sinks of the converter; the XML framework's memory file
// adapts to these.
class RtfInput {
 public:
  virtual ~RtfInput() = default;
  // Up to `size` bytes into `buffer`; 0 at the end.
  virtual int Read(void* buffer, int size) = 0;
};

class RtfOutput {
 public:
  virtual ~RtfOutput() = default;
  // Appends the bytes; may throw std::bad_alloc.
  virtual void Write(const void* bytes, int count) = 0;
};

// Reading from a caller's buffer (not owned; must outlive the stream).
class RtfMemoryInput final : public RtfInput {
 public:
  RtfMemoryInput(const void* bytes, std::size_t size)
      : m_bytes(static_cast<const std::uint8_t*>(bytes)), m_size(size) {}
  explicit RtfMemoryInput(const std::string& bytes) : RtfMemoryInput(bytes.data(), bytes.size()) {}
  int Read(void* buffer, int size) override;

 private:
  const std::uint8_t* m_bytes;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

// A growable buffer; the clipboard writer reserves 5,120 bytes up front.
class RtfMemoryOutput final : public RtfOutput {
 public:
  explicit RtfMemoryOutput(std::size_t initialSize = 5120) { m_bytes.reserve(initialSize); }
  void Write(const void* bytes, int count) override;
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

}  // namespace mv

// Character effect bits of a run.
enum : int {
  RTF_BOLD = 0x1,
  RTF_ITALIC = 0x2,
  RTF_STRIKE = 0x4,
  RTF_OUTLINE = 0x8,
  RTF_SHADOW = 0x10,
  RTF_SMALLCAPS = 0x20,
  RTF_CAPS = 0x40,
  RTF_HIDDEN = 0x80,
  RTF_UNDERLINE = 0x100,
  RTF_WORDUNDERLINE = 0x200,
  RTF_SUPERSCRIPT = 0x400,
  RTF_SUBSCRIPT = 0x800,
};

// One stretch of equally formatted characters.
struct RtfRun {
  int count = 0;     // characters covered, in UTF-16 units of the text
  int size = 12;     // font size in whole points
  int font = -1;     // font number into the font list; -1 none
  int colour = -1;   // colour index into the colour list; -1 none
  int effects = 0;   // RTF_ bits
  bool operator==(const RtfRun&) const = default;
};

struct RtfFontEntry {
  std::string name;         // face name, bytes as in the RTF
  std::string altName;      // "\falt" name, may be empty
  std::uint8_t charset = 0; // GDI character set
  int codePage = -1;        // of the character set; -1 when it has none
  int family = 0;           // 0 nil, 1 roman, 2 swiss, 3 modern, 4 script, 5 decor, 6 tech, 7 bidi
  int number = 0;
};

struct RtfColorEntry {
  int index = 0;
  std::uint32_t colour = 0;  // red in the low byte, then green, then blue
};

class CRtfConverter {
 public:
  enum Result { kOk = 0, kInterrupted = 3 };

  CRtfConverter() = default;
  CRtfConverter(const CRtfConverter&) = delete;
  CRtfConverter& operator=(const CRtfConverter&) = delete;

  // Empties the text, runs, fonts and colours.
  void Reset();

  // The text to write, or the text read.
  std::u16string& Text() { return m_text; }
  const std::u16string& Text() const { return m_text; }
  const std::vector<RtfRun>& Runs() const { return m_runs; }
  // Ascending font numbers / colour indexes.
  const std::vector<RtfFontEntry>& Fonts() const { return m_fonts; }
  const std::vector<RtfColorEntry>& Colors() const { return m_colors; }

  // Appends a run over the next `count` characters of the text.
  void AddRun(int count, int size, int effects, const char* faceName, std::uint8_t charset, int family,
              std::uint32_t colour);
  // The first font with the same character set, family and (case-sensitive)
  // name; else a new one numbered above the highest.
  int FindOrAddFont(const char* name, std::uint8_t charset, int family);
  int FindOrAddColor(std::uint32_t colour);
  // The entry of that number/index; -1 gives the first entry; null if none.
  const RtfFontEntry* FindFont(int number) const;
  const RtfColorEntry* FindColor(int index) const;

  // 0, or 3 when an exception (out of memory) interrupted the conversion;
  // the content is then to be discarded.
  int Write(mv::RtfOutput& out);
  // Reads to the end of the input whatever it holds.
  int Read(mv::RtfInput& in);

 private:
  struct Token;
  void WriteImpl(mv::RtfOutput& out);
  void WriteChars(mv::RtfOutput& out, std::size_t begin, std::size_t end, int codePage);
  void ReadImpl(mv::RtfInput& in);
  int NextByte();
  void GetToken(Token& t);
  void SkipGroup(Token& t);
  void ReadFontTable(Token& t);
  void ReadColorTable(Token& t);
  void GroupBegin();
  void GroupEnd();
  void ChangeState();
  void TextByte(std::uint8_t b);
  void TextUnit(char16_t unit);
  RtfRun& Receiver();
  void DecodePending();
  void AddFontEntry(RtfFontEntry entry);

  std::u16string m_text;
  std::vector<RtfRun> m_runs;
  std::vector<RtfFontEntry> m_fonts;   // ascending number
  std::vector<RtfColorEntry> m_colors; // ascending index

  // Reading state.
  mv::RtfInput* m_in = nullptr;
  std::uint8_t m_inBuffer[4096] = {};
  int m_inCount = 0;
  int m_inPos = 0;
  int m_pushedBack = -1;
  RtfRun m_state;
  bool m_stateChanged = false;
  int m_receiver = -1;                    // index of the last run, or -1 for m_state
  std::vector<std::optional<RtfRun>> m_stack;  // saved state per open group; empty until changed
  std::string m_pending;
  int m_pendingReceiver = -1;
  int m_skip = 0;
  int m_fallback = 1;
  int m_lastUc = -1;  // writing: fallback length last written
};
