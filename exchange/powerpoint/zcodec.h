// ZCodec: deflate and inflate between memory streams and memory blocks
// (zlib underneath), used for the metafile pictures of presentations; and
// the CRC-32 of zlib, PNG and ZIP.
#pragma once

#include <cstdint>
#include <memory>

class CGStream;

class ZCodec {
 public:
  static constexpr std::uint32_t kOptionCrc = 0x10000;
  static constexpr std::uint32_t kOptionGzipHeader = 0x20000;

  ZCodec(std::uint32_t inputBufferSize, std::uint32_t outputBufferSize, int memoryLevel);
  virtual ~ZCodec();
  ZCodec(const ZCodec&) = delete;
  ZCodec& operator=(const ZCodec&) = delete;

  // Flags: bits 0-7 deflate level, 8-15 strategy, plus the options above.
  virtual void BeginCompression(std::uint32_t flags);
  // Deflating: input bytes consumed; inflating: bytes produced; -1 after a
  // failure; 0 when nothing was started.
  virtual long EndCompression();

  // `size` on success, -1 when zlib failed.
  long Compress(CGStream& output, const std::uint8_t* data, std::uint32_t size);
  // Bytes produced into `destination` (at most `size`), -1 on failure, 0
  // once the end of the compressed data was reached before.
  long Decompress(CGStream& input, std::uint8_t* destination, std::uint32_t size);
  std::uint32_t GetCrc() const { return m_crc; }

 private:
  struct State;
  bool StartDeflate();
  bool StartInflate(CGStream& input);
  void ReadGzipHeader(CGStream& input);
  void FlushOutput();

  int m_mode = 0;  // 0 none, 1 inflating, 3 deflating
  bool m_ok = true;
  bool m_finished = false;
  int m_memoryLevel;
  CGStream* m_input = nullptr;
  CGStream* m_output = nullptr;
  std::uint32_t m_inputBufferSize, m_outputBufferSize;
  std::unique_ptr<std::uint8_t[]> m_inputBuffer, m_outputBuffer;
  std::uint32_t m_inputLimit = 0xFFFFFFFF;
  std::uint32_t m_crc = 0;
  std::uint32_t m_flags = 0;
  std::unique_ptr<State> m_state;
};

// Standard CRC-32; null data returns `crc` unchanged.
std::uint32_t UpdateCrc32(std::uint32_t crc, const void* data, std::size_t size);
