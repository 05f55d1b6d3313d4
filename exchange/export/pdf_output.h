// The text output shared by the PDF and EPS writers: fixed number formats
// (locale-independent), hex and literal strings, and PDF stream bodies built
// in memory before they are (optionally) deflated into the file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "exchange/export/output_file.h"
#include "fileformat/binary/buf_stream.h"

// Stream filters by index (the writers use none, deflate and JPEG).
inline constexpr int kPdfFilterNone = 0;
inline constexpr int kPdfFilterFlate = 1;
inline constexpr int kPdfFilterDct = 4;
const char* PdfFilterName(int filter);

class PdfOutput {
 public:
  explicit PdfOutput(BufStream* file) : m_current(file) {}
  PdfOutput(const PdfOutput&) = delete;
  PdfOutput& operator=(const PdfOutput&) = delete;
  ~PdfOutput();

  BufStream* Current() const { return m_current; }
  bool IsOpen() const { return m_current != nullptr; }
  // Forgets the file stream once its owner has closed it.
  void Release() { m_current = nullptr; }
  // The file position (of the file stream, also while a body is built).
  std::int64_t FilePosition() const;

  PdfOutput& Double(double value);  // "%.4f"
  PdfOutput& Float(float value);    // "%.3f"
  PdfOutput& Int(std::int64_t value);
  PdfOutput& UInt(std::uint64_t value);
  PdfOutput& Text(std::string_view text);
  PdfOutput& Eol() { return Text("\r\n"); }
  PdfOutput& Line(std::string_view text) { return Text(text).Eol(); }
  // Each UTF-16 unit as four upper-case hex digits.
  PdfOutput& WriteHex16(std::u16string_view text);
  // "%010d %05d %c" and CR LF: exactly 20 bytes.
  PdfOutput& XrefLine(std::int64_t offset, std::uint16_t generation, bool inUse);
  // Literal-string content: backslash and parentheses escaped.
  PdfOutput& WritePdfString(std::string_view text);
  PdfOutput& WriteStreamData(std::span<const std::uint8_t> bytes);

  // Makes a growable memory stream current; the file waits until FinishStream.
  void BeginStream();
  // Filters (deflate for kPdfFilterFlate) the body, writes it to the file,
  // makes the file current again and answers the byte count written.
  std::uint64_t FinishStream(int filter);

 private:
  BufStream* m_current = nullptr;
  BufStream* m_savedFile = nullptr;
};

namespace mv {
// zlib's one-call deflate at level 9.
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes);
}  // namespace mv

// A writer's file and its output: the file replaces its target when Close()
// runs after the writer marked it complete; otherwise (also when destroyed
// unclosed and incomplete) it is discarded and the target stays as it was.
class CommittingOutput {
 public:
  explicit CommittingOutput(const std::string& path) : m_out(m_file.Open(path)) {}
  CommittingOutput(const CommittingOutput&) = delete;
  CommittingOutput& operator=(const CommittingOutput&) = delete;
  ~CommittingOutput();

  PdfOutput& Out() { return m_out; }
  void SetComplete(bool complete) { m_complete = complete; }
  // Commits the finished file; false when it is incomplete or a write failed.
  [[nodiscard]] bool Close();

 private:
  mv::OutputFile m_file;
  PdfOutput m_out;
  bool m_complete = false;
};
