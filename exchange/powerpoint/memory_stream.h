// CGStream: a buffered binary stream over a medium, little-endian typed
// writes; SvMemoryStream: its medium in memory, either an owned block that
// grows on demand or the caller's block of fixed size. The writer builds
// record bodies in owning streams; the reader wraps loaded bytes in a fixed
// stream to feed the decompressor.
#pragma once

#include <cstdint>
#include <memory>

class CGStream {
 public:
  // Error codes; the first one set sticks until ResetError.
  static constexpr std::uint32_t kErrNoRoom = 0x911;     // fixed block full, or the first block not allocated
  static constexpr std::uint32_t kErrRefused = 0xC10;    // not writable, growth failed or a short write-back
  static constexpr std::uint32_t kEnd = 0xFFFFFFFF;      // Seek: the end of data

  virtual ~CGStream();
  CGStream(const CGStream&) = delete;
  CGStream& operator=(const CGStream&) = delete;

  virtual void ResetError();
  virtual std::uint16_t GetStreamKind() const { return 1; }

  std::uint32_t Read(void* destination, std::uint32_t count);
  bool ReadByte(std::uint8_t& destination) { return Read(&destination, 1) == 1; }
  std::uint32_t Write(const void* source, std::uint32_t count);
  void WriteByte(std::uint8_t value) { Write(&value, 1); }
  void WriteUInt16(std::uint16_t value);
  void WriteUInt32(std::uint32_t value);
  // kEnd seeks to the end of data. Returns the new position.
  std::uint32_t Seek(std::uint32_t position);
  std::uint32_t SeekRelative(std::int32_t delta) { return Seek(Tell() + static_cast<std::uint32_t>(delta)); }
  std::uint32_t Tell() const { return m_origin + m_bufferPos; }
  void Flush();
  // Replaces the stream buffer; 0 makes the stream unbuffered.
  void SetBufferSize(std::uint16_t size);
  std::uint32_t GetError() const { return m_error; }
  // A read came back shorter than asked (end of data); not an error.
  bool AtEndOfData() const { return (m_flags & kFlagShortRead) != 0; }

 protected:
  CGStream() = default;
  void SetError(std::uint32_t code) {
    if (m_error == 0) m_error = code;
  }
  void SetWritable(bool on) { m_writable = on; }

  virtual std::uint32_t ReadMedium(void* destination, std::uint32_t count) = 0;
  virtual std::uint32_t WriteMedium(const void* source, std::uint32_t count) = 0;
  virtual std::uint32_t SeekMedium(std::uint32_t position) = 0;
  virtual void FlushMedium() = 0;
  virtual void SetMediumSize(std::uint32_t size) = 0;

 private:
  static constexpr std::uint32_t kFlagRead = 0x1, kFlagWrite = 0x2, kFlagDirty = 0x4, kFlagConsistent = 0x8,
                                 kFlagShortRead = 0x20;
  // Writes a dirty buffer back to the medium; false on a short write.
  bool WriteBack();
  void MakeConsistent();

  std::unique_ptr<std::uint8_t[]> m_buffer;
  std::uint16_t m_bufferSize = 0;  // capacity; 0 = unbuffered
  std::uint16_t m_bufferFill = 0;  // valid bytes in the buffer
  std::uint16_t m_bufferPos = 0;   // cursor inside the buffer
  std::uint32_t m_flags = kFlagConsistent;
  std::uint32_t m_error = 0;
  std::uint32_t m_origin = 0;  // medium position of the buffer's first byte
  bool m_writable = false;
};

class SvMemoryStream final : public CGStream {
 public:
  // An owning, writable stream; a growth step of 1 to 15 is raised to 16.
  SvMemoryStream(std::uint32_t initialSize, std::uint32_t growthStep);
  // A stream over the caller's block, never growing, unbuffered; writable
  // when bit 1 of `mode` is set.
  SvMemoryStream(std::uint8_t* block, std::uint32_t size, std::uint32_t mode);
  ~SvMemoryStream() override;

  std::uint16_t GetStreamKind() const override { return 3; }
  const std::uint8_t* GetData() const { return m_block; }
  std::uint32_t GetEndOfData() const { return m_endOfData; }
  std::uint32_t GetCapacity() const { return m_capacity; }

 protected:
  std::uint32_t ReadMedium(void* destination, std::uint32_t count) override;
  std::uint32_t WriteMedium(const void* source, std::uint32_t count) override;
  std::uint32_t SeekMedium(std::uint32_t position) override;
  void FlushMedium() override {}
  void SetMediumSize(std::uint32_t size) override { ResizeBuffer(static_cast<std::int64_t>(size) - m_capacity); }

 private:
  bool ResizeBuffer(std::int64_t difference);

  std::uint32_t m_capacity = 0;
  std::uint32_t m_growthStep = 0;  // 0 = fixed size
  std::uint32_t m_position = 0;    // next raw transfer
  std::uint32_t m_endOfData = 0;
  std::uint8_t* m_block = nullptr;
  std::unique_ptr<std::uint8_t[]> m_owned;  // the block when the stream owns it
};
