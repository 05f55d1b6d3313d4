// The text output shared by the PDF and EPS writers: fixed number formats
// (locale-independent), hex and literal strings, and PDF stream bodies built
// in memory before they are (optionally) deflated into the file.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/export/block_deflater.h"
#include "exchange/export/output_file.h"
#include "fileformat/binary/buf_stream.h"

// Stream filters by index (the writers use none, deflate and JPEG).
inline constexpr int kPdfFilterNone = 0;
inline constexpr int kPdfFilterFlate = 1;
inline constexpr int kPdfFilterDct = 4;
const char* PdfFilterName(int filter);

class PdfOutput {
 public:
  explicit PdfOutput(BufStream* file);
  PdfOutput(const PdfOutput&) = delete;
  PdfOutput& operator=(const PdfOutput&) = delete;
  ~PdfOutput();  // hands pending bytes to the file; an unfinished body is dropped

  bool IsOpen() const { return m_file != nullptr; }
  // Hands pending bytes to the file stream and forgets it; its owner closes it.
  void Release();
  // The file position (of the file stream, also while a body is built).
  std::int64_t FilePosition() const;

  PdfOutput& Double(double value);  // "%.4f"
  PdfOutput& Float(float value);    // "%.3f"
  PdfOutput& Int(std::int64_t value);
  PdfOutput& UInt(std::uint64_t value);
  PdfOutput& Text(std::string_view text) {
    Put(text.data(), text.size());
    return *this;
  }
  PdfOutput& Eol() { return Text("\r\n"); }
  PdfOutput& Line(std::string_view text) { return Text(text).Eol(); }
  // Each UTF-16 unit as four upper-case hex digits.
  PdfOutput& WriteHex16(std::u16string_view text);
  // "%010d %05d %c" and CR LF: exactly 20 bytes.
  PdfOutput& XrefLine(std::int64_t offset, std::uint16_t generation, bool inUse);
  // Literal-string content: backslash and parentheses escaped.
  PdfOutput& WritePdfString(std::string_view text);
  PdfOutput& WriteStreamData(std::span<const std::uint8_t> bytes);

  // Starts a stream body, which `filter` (deflate for kPdfFilterFlate) is
  // applied to; the file waits until FinishStream. A deflated body is
  // compressed block by block while it grows.
  void BeginStream(int filter);
  // Writes the filtered body to the file and answers its byte count.
  std::uint64_t FinishStream();

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  void Put(const char* data, std::size_t size) {
    if (size <= kBufferSize - m_used) {
      std::memcpy(m_buffer.get() + m_used, data, size);
      m_used += size;
    } else {
      PutLarge(data, size);
    }
  }
  void PutLarge(const char* data, std::size_t size);
  // Room for `size` (at most kBufferSize) more bytes at the answered place;
  // Commit(n) keeps n of them.
  char* Reserve(std::size_t size) {
    if (size > kBufferSize - m_used) Drain();
    return m_buffer.get() + m_used;
  }
  void Commit(std::size_t size) { m_used += size; }
  // Pending bytes to the body, or to the file outside a body.
  void Drain();
  void Deliver(const char* data, std::size_t size);
  PdfOutput& Fixed(double value, int decimals);

  BufStream* m_file = nullptr;
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_used = 0;
  bool m_inBody = false;
  std::vector<std::uint8_t> m_body;               // an unfiltered body
  std::unique_ptr<mv::BlockDeflater> m_deflater;  // a deflated body
};

namespace mv {
// Room FormatFixed needs: every double with up to 40 decimals.
inline constexpr std::size_t kFixedTextRoom = 352;
// Fixed-point text of `value` with `decimals` (0 to 40) digits after the
// point, as "%.*f" prints it except that a value rounding to zero has no
// sign. Answers the end of the text in `out`.
char* FormatFixed(char* out, double value, int decimals);
}  // namespace mv

// The "%.3f" text of a few floats separated by spaces, formatted again only
// when they differ from the last ones: writers set the same colours and
// rotations over and over.
class RepeatedFloatsText {
 public:
  std::string_view Of(std::initializer_list<float> values);

 private:
  float m_values[4] = {};
  std::size_t m_count = 0;  // 0: nothing formatted yet
  std::string m_text;
};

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
  // Why the file could not be created or committed.
  const std::string& Failure() const { return m_file.Failure(); }

 private:
  mv::OutputFile m_file;
  PdfOutput m_out;
  bool m_complete = false;
};
