#include "exchange/export/pdf_output.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

const char* PdfFilterName(int filter) {
  static const char* const kNames[] = {"", "/FlateDecode", "/ASCIIHexDecode", "/ASCII85Decode", "/DCTDecode"};
  return filter >= 0 && filter <= 4 ? kNames[filter] : "";
}

namespace mv {

namespace {

// The fast path of FormatFixed for a known count of decimals; null when the
// value needs the exact conversion.
template <int kDecimals>
char* FormatFixedFast(char* out, double value) {
  constexpr std::uint64_t kScale = [] {
    std::uint64_t scale = 1;
    for (int i = 0; i < kDecimals; ++i) scale *= 10;
    return scale;
  }();
  const double magnitude = std::fabs(value * static_cast<double>(kScale));
  // The product is off the exact one by at most half a unit in its last
  // place, so unless it lies that close to a half, rounding it rounds the
  // exact value the same way as the exact conversion does.
  if (!(magnitude < 1e15)) return nullptr;
  const auto whole = static_cast<std::uint64_t>(magnitude);  // exact below 2^53
  const double fraction = magnitude - static_cast<double>(whole);
  if (!(std::fabs(fraction - 0.5) > magnitude * 0x1p-50 + 0x1p-1000)) return nullptr;
  const std::uint64_t units = whole + (fraction > 0.5 ? 1 : 0);
  // A value that rounds to zero is written unsigned ("-0.000" reads oddly).
  if (value < 0 && units != 0) *out++ = '-';
  out = std::to_chars(out, out + 24, units / kScale).ptr;
  if constexpr (kDecimals > 0) {
    *out++ = '.';
    auto rest = static_cast<std::uint32_t>(units % kScale);
    for (int i = kDecimals - 1; i >= 0; --i, rest /= 10) out[i] = static_cast<char>('0' + rest % 10);
    out += kDecimals;
  }
  return out;
}

}  // namespace

char* FormatFixed(char* out, double value, int decimals) {
  char* fast = nullptr;
  switch (decimals) {
    case 3: fast = FormatFixedFast<3>(out, value); break;
    case 4: fast = FormatFixedFast<4>(out, value); break;
    default: break;
  }
  if (fast != nullptr) return fast;
  char buffer[kFixedTextRoom];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // As above: no sign on a value that rounds to zero.
  const char* start = buffer;
  if (buffer[0] == '-' && std::all_of(buffer + 1, result.ptr, [](char c) { return c == '0' || c == '.'; })) ++start;
  const auto length = static_cast<std::size_t>(result.ptr - start);
  std::memcpy(out, start, length);
  return out + length;
}

}  // namespace mv

PdfOutput::PdfOutput(BufStream* file) : m_file(file), m_buffer(std::make_unique<char[]>(kBufferSize)) {}

PdfOutput::~PdfOutput() {
  if (!m_inBody) Drain();
}

void PdfOutput::Release() {
  if (!m_inBody) Drain();
  m_file = nullptr;
}

std::int64_t PdfOutput::FilePosition() const {
  return BufStreamTell(m_file) + (m_inBody ? 0 : static_cast<std::int64_t>(m_used));
}

void PdfOutput::PutLarge(const char* data, std::size_t size) {
  Drain();
  if (size < kBufferSize) {
    std::memcpy(m_buffer.get(), data, size);
    m_used = size;
  } else {
    Deliver(data, size);
  }
}

void PdfOutput::Drain() {
  if (m_used == 0) return;
  Deliver(m_buffer.get(), m_used);
  m_used = 0;
}

void PdfOutput::Deliver(const char* data, std::size_t size) {
  if (m_inBody) {
    if (m_deflater)
      m_deflater->Append(data, size);
    else
      m_body.insert(m_body.end(), data, data + size);
    return;
  }
  if (!m_file) return;
  // BufStreamWrite takes 32-bit counts; feed large pieces in slices.
  constexpr std::size_t kSlice = 1u << 30;
  for (std::size_t at = 0; at < size; at += kSlice)
    (void)BufStreamWrite(m_file, data + at, static_cast<std::int32_t>(std::min(kSlice, size - at)));
}

PdfOutput& PdfOutput::Fixed(double value, int decimals) {
  char* at = Reserve(mv::kFixedTextRoom);
  Commit(static_cast<std::size_t>(mv::FormatFixed(at, value, decimals) - at));
  return *this;
}

PdfOutput& PdfOutput::Double(double value) { return Fixed(value, 4); }

PdfOutput& PdfOutput::Float(float value) { return Fixed(value, 3); }

PdfOutput& PdfOutput::Int(std::int64_t value) {
  char* at = Reserve(24);
  Commit(static_cast<std::size_t>(std::to_chars(at, at + 24, value).ptr - at));
  return *this;
}

PdfOutput& PdfOutput::UInt(std::uint64_t value) {
  char* at = Reserve(24);
  Commit(static_cast<std::size_t>(std::to_chars(at, at + 24, value).ptr - at));
  return *this;
}

PdfOutput& PdfOutput::WriteHex16(std::u16string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char16_t unit : text) {
    const char digits[4] = {kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
    Put(digits, 4);
  }
  return *this;
}

PdfOutput& PdfOutput::XrefLine(std::int64_t offset, std::uint16_t generation, bool inUse) {
  char buffer[40];
  const int n = std::snprintf(buffer, sizeof buffer, "%010lld %05u %c\r\n", static_cast<long long>(offset),
                              static_cast<unsigned>(generation), inUse ? 'n' : 'f');
  Put(buffer, static_cast<std::size_t>(n));
  return *this;
}

PdfOutput& PdfOutput::WritePdfString(std::string_view text) {
  for (const char c : text) {
    if (c == '\\' || c == '(' || c == ')') Put("\\", 1);
    Put(&c, 1);
  }
  return *this;
}

PdfOutput& PdfOutput::WriteStreamData(std::span<const std::uint8_t> bytes) {
  Put(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return *this;
}

void PdfOutput::BeginStream(int filter) {
  assert(!m_inBody && "stream bodies do not nest");
  Drain();
  m_inBody = true;
  m_body.clear();
  if (filter == kPdfFilterFlate) m_deflater = std::make_unique<mv::BlockDeflater>();
}

std::uint64_t PdfOutput::FinishStream() {
  assert(m_inBody && "FinishStream without BeginStream");
  Drain();
  m_inBody = false;
  std::uint64_t written = 0;
  if (m_deflater) {
    const std::vector<std::uint8_t> packed = m_deflater->Finish();
    m_deflater.reset();
    Deliver(reinterpret_cast<const char*>(packed.data()), packed.size());
    written = packed.size();
  } else {
    Deliver(reinterpret_cast<const char*>(m_body.data()), m_body.size());
    written = m_body.size();
    std::vector<std::uint8_t>().swap(m_body);
  }
  return written;
}

std::string_view RepeatedFloatsText::Of(std::initializer_list<float> values) {
  assert(values.size() > 0 && values.size() <= 4);
  const std::size_t count = std::min<std::size_t>(values.size(), 4);
  if (count != m_count || std::memcmp(m_values, values.begin(), count * sizeof(float)) != 0) {
    char buffer[4 * (mv::kFixedTextRoom + 1)];
    char* at = buffer;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) *at++ = ' ';
      at = mv::FormatFixed(at, values.begin()[i], 3);
    }
    m_text.assign(buffer, at);
    m_count = count;
    std::memcpy(m_values, values.begin(), count * sizeof(float));
  }
  return m_text;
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
