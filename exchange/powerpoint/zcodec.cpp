#include "exchange/powerpoint/zcodec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "exchange/powerpoint/memory_stream.h"

struct ZCodec::State {
  z_stream stream{};
};

ZCodec::ZCodec(std::uint32_t inputBufferSize, std::uint32_t outputBufferSize, int memoryLevel)
    : m_memoryLevel(memoryLevel),
      m_inputBufferSize(inputBufferSize),
      m_outputBufferSize(outputBufferSize),
      m_state(std::make_unique<State>()) {}

ZCodec::~ZCodec() {
  if (m_mode != 0) (void)EndCompression();
}

void ZCodec::BeginCompression(std::uint32_t flags) {
  if (m_mode != 0) (void)EndCompression();
  m_mode = 0;
  m_ok = true;
  m_finished = false;
  m_input = m_output = nullptr;
  m_inputBuffer.reset();
  m_outputBuffer.reset();
  m_inputLimit = 0xFFFFFFFF;
  m_crc = 0;
  m_flags = flags;
  m_state->stream = z_stream{};
}

bool ZCodec::StartDeflate() {
  m_mode = 3;
  const int level = static_cast<int>(m_flags & 0xFF), strategy = static_cast<int>((m_flags >> 8) & 0xFF);
  m_ok = deflateInit2(&m_state->stream, level, Z_DEFLATED, 15, m_memoryLevel, strategy) >= 0;
  m_outputBuffer = std::make_unique<std::uint8_t[]>(m_outputBufferSize);
  m_state->stream.next_out = m_outputBuffer.get();
  m_state->stream.avail_out = m_outputBufferSize;
  return m_ok;
}

void ZCodec::ReadGzipHeader(CGStream& input) {
  std::uint8_t b[4] = {};
  for (std::uint8_t& v : b)
    if (!input.ReadByte(v)) m_ok = false;
  if (b[0] != 0x1F || b[1] != 0x8B || b[2] != 8 || (b[3] & 0xE0) != 0) m_ok = false;
  std::uint8_t skip = 0;
  for (int i = 0; i < 6; ++i) (void)input.ReadByte(skip);
  if (b[3] & 0x4) {
    std::uint8_t lo = 0, hi = 0;
    (void)input.ReadByte(lo);
    (void)input.ReadByte(hi);
    for (int i = 0; i < (lo | (hi << 8)); ++i) (void)input.ReadByte(skip);
  }
  for (std::uint8_t bit : {std::uint8_t{0x8}, std::uint8_t{0x10}})
    if (b[3] & bit)
      while (input.ReadByte(skip) && skip != 0) {
      }
  if (b[3] & 0x2) {
    (void)input.ReadByte(skip);
    (void)input.ReadByte(skip);
  }
}

bool ZCodec::StartInflate(CGStream& input) {
  m_mode = 1;
  m_input = &input;
  if (m_flags & kOptionGzipHeader) {
    ReadGzipHeader(input);
    if (inflateInit2(&m_state->stream, -15) != Z_OK) m_ok = false;
  } else {
    m_ok = inflateInit(&m_state->stream) >= 0;
  }
  m_inputBuffer = std::make_unique<std::uint8_t[]>(m_inputBufferSize);
  return m_ok;
}

void ZCodec::FlushOutput() {
  const std::uint32_t pending = m_outputBufferSize - m_state->stream.avail_out;
  if (pending > 0 && m_output) m_output->Write(m_outputBuffer.get(), pending);
  m_state->stream.next_out = m_outputBuffer.get();
  m_state->stream.avail_out = m_outputBufferSize;
}

long ZCodec::Compress(CGStream& output, const std::uint8_t* data, std::uint32_t size) {
  if (m_mode == 0) {
    m_output = &output;
    StartDeflate();
  }
  if (m_mode != 3 || !m_ok) return -1;
  z_stream& z = m_state->stream;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = size;
  while (z.avail_in > 0 || z.avail_out == 0) {
    if (z.avail_out == 0) FlushOutput();
    if (deflate(&z, Z_NO_FLUSH) < 0) {
      m_ok = false;
      break;
    }
  }
  return m_ok ? static_cast<long>(size) : -1;
}

long ZCodec::Decompress(CGStream& input, std::uint8_t* destination, std::uint32_t size) {
  if (m_mode == 0) StartInflate(input);
  if (m_mode != 1 || !m_ok) return -1;
  if (m_finished) return 0;
  z_stream& z = m_state->stream;
  z.next_out = destination;
  z.avail_out = size;
  while (true) {
    if (z.avail_in == 0 && m_inputLimit != 0) {
      const std::uint32_t want = std::min(m_inputBufferSize, m_inputLimit);
      z.avail_in = m_input->Read(m_inputBuffer.get(), want);
      z.next_in = m_inputBuffer.get();
      if (m_inputLimit != 0xFFFFFFFF) m_inputLimit -= want;
    }
    const int result = inflate(&z, Z_NO_FLUSH);
    if (result < 0) {
      m_ok = result == Z_BUF_ERROR;
      break;
    }
    if (result == Z_STREAM_END) {
      m_finished = true;
      break;
    }
    if (z.avail_out == 0 || z.avail_in == 0) {
      if (z.avail_out == 0) break;
      // No input left at all: truncated data, not a failure.
      if (m_input->AtEndOfData() || m_inputLimit == 0) break;
    }
  }
  return m_ok ? static_cast<long>(size - z.avail_out) : -1;
}

long ZCodec::EndCompression() {
  if (m_mode == 0) return 0;
  z_stream& z = m_state->stream;
  long result = 0;
  if (m_mode == 3) {
    if (m_ok) {
      while (true) {
        if (z.avail_out == 0) FlushOutput();
        const int r = deflate(&z, Z_FINISH);
        if (r == Z_STREAM_END) break;
        if (r < 0) {
          m_ok = false;
          break;
        }
        FlushOutput();
      }
      FlushOutput();
    }
    result = static_cast<long>(z.total_in);
    deflateEnd(&z);
  } else {
    result = static_cast<long>(z.total_out);
    inflateEnd(&z);
  }
  m_inputBuffer.reset();
  m_outputBuffer.reset();
  m_mode = 0;
  return m_ok ? result : -1;
}

std::uint32_t UpdateCrc32(std::uint32_t crc, const void* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  if (data == nullptr) return crc;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}
