#include "exchange/export/pdf_output.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <stdexcept>

const char* PdfFilterName(int filter) {
  static const char* const kNames[] = {"", "/FlateDecode", "/ASCIIHexDecode", "/ASCII85Decode", "/DCTDecode"};
  return filter >= 0 && filter <= 4 ? kNames[filter] : "";
}

namespace mv {

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9) != Z_OK)
    throw std::bad_alloc();
  out.resize(size);
  return out;
}

}  // namespace mv

namespace {

template <typename T>
void WriteFixed(BufStream* stream, T value, int decimals) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A value that rounds to zero is written unsigned ("-0.000" reads oddly).
  const char* start = buffer;
  if (buffer[0] == '-' && std::all_of(buffer + 1, result.ptr, [](char c) { return c == '0' || c == '.'; })) ++start;
  (void)BufStreamWrite(stream, start, static_cast<std::int32_t>(result.ptr - start));
}

}  // namespace

PdfOutput::~PdfOutput() {
  if (m_savedFile) (void)BufStreamClose(m_current);
}

std::int64_t PdfOutput::FilePosition() const { return BufStreamTell(m_savedFile ? m_savedFile : m_current); }

PdfOutput& PdfOutput::Double(double value) {
  WriteFixed(m_current, value, 4);
  return *this;
}

PdfOutput& PdfOutput::Float(float value) {
  WriteFixed(m_current, value, 3);
  return *this;
}

PdfOutput& PdfOutput::Int(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)BufStreamWrite(m_current, buffer, static_cast<std::int32_t>(result.ptr - buffer));
  return *this;
}

PdfOutput& PdfOutput::UInt(std::uint64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)BufStreamWrite(m_current, buffer, static_cast<std::int32_t>(result.ptr - buffer));
  return *this;
}

PdfOutput& PdfOutput::Text(std::string_view text) {
  (void)BufStreamWrite(m_current, text.data(), static_cast<std::int32_t>(text.size()));
  return *this;
}

PdfOutput& PdfOutput::WriteHex16(std::u16string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char16_t unit : text) {
    const char digits[4] = {kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
    (void)BufStreamWrite(m_current, digits, 4);
  }
  return *this;
}

PdfOutput& PdfOutput::XrefLine(std::int64_t offset, std::uint16_t generation, bool inUse) {
  char buffer[40];
  const int n = std::snprintf(buffer, sizeof buffer, "%010lld %05u %c\r\n", static_cast<long long>(offset),
                              static_cast<unsigned>(generation), inUse ? 'n' : 'f');
  (void)BufStreamWrite(m_current, buffer, n);
  return *this;
}

PdfOutput& PdfOutput::WritePdfString(std::string_view text) {
  for (const char c : text) {
    if (c == '\\' || c == '(' || c == ')') (void)BufStreamWrite(m_current, "\\", 1);
    (void)BufStreamWrite(m_current, &c, 1);
  }
  return *this;
}

PdfOutput& PdfOutput::WriteStreamData(std::span<const std::uint8_t> bytes) {
  // BufStreamWrite takes 32-bit counts; feed large bodies in slices.
  constexpr std::size_t kSlice = 1u << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kSlice) {
    const std::size_t n = std::min(kSlice, bytes.size() - at);
    (void)BufStreamWrite(m_current, bytes.data() + at, static_cast<std::int32_t>(n));
  }
  return *this;
}

void PdfOutput::BeginStream() {
  assert(!m_savedFile && "stream bodies do not nest");
  BufStream* memory = BufStreamOpenMemory(nullptr, 0);
  if (!memory) throw std::bad_alloc();
  m_savedFile = m_current;
  m_current = memory;
}

std::uint64_t PdfOutput::FinishStream(int filter) {
  assert(m_savedFile && "FinishStream without BeginStream");
  BufStream* memory = m_current;
  (void)BufStreamFlush(memory);
  const std::int64_t length = BufStreamGetLength(memory);
  const std::uint8_t* data = BufStreamGetMemory(memory);
  const std::span<const std::uint8_t> body(data, length > 0 ? static_cast<std::size_t>(length) : 0);
  m_current = m_savedFile;
  m_savedFile = nullptr;
  std::uint64_t written = 0;
  if (filter == kPdfFilterFlate) {
    const std::vector<std::uint8_t> packed = mv::Deflate(body);
    WriteStreamData(packed);
    written = packed.size();
  } else {
    WriteStreamData(body);
    written = body.size();
  }
  (void)BufStreamClose(memory);
  return written;
}

CommittingOutput::~CommittingOutput() {
  if (m_complete) {
    (void)Close();
  } else {
    m_out.Release();
    m_file.Discard();
  }
}

bool CommittingOutput::Close() {
  if (!m_out.IsOpen()) return false;
  m_out.Release();
  if (!m_complete) {
    m_file.Discard();
    return false;
  }
  m_complete = false;
  return m_file.Commit();
}
