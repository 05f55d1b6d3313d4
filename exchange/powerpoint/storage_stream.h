// StorageStreamAccessor: little-endian typed reads and writes, seeks and a
// stack of saved positions over one stream of a compound file. Every record
// reader and writer of the presentation format works through it. A read
// that comes back short records STG_E_READFAULT, so that readers of
// truncated data stop at LastResult() like at any other failure.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/com/com_stream.h"

class StorageStreamAccessor {
 public:
  StorageStreamAccessor() = default;
  // Neither opened nor released here; the owner keeps the stream alive.
  explicit StorageStreamAccessor(IStream* stream) : m_stream(stream) {}
  void SetStream(IStream* stream) {
    m_stream = stream;
    m_positions.clear();
    m_lastResult = NOERROR;
  }
  IStream* GetStream() const { return m_stream; }
  bool IsOpen() const { return m_stream != nullptr; }

  // The result of the last call; NOERROR is 0.
  HRESULT LastResult() const { return m_lastResult; }
  bool Good() const { return m_lastResult == NOERROR; }
  void ClearResult() { m_lastResult = NOERROR; }

  StorageStreamAccessor& ReadUInt8(std::uint8_t& destination);
  StorageStreamAccessor& ReadUInt16(std::uint16_t& destination);
  StorageStreamAccessor& ReadUInt32(std::uint32_t& destination);
  StorageStreamAccessor& ReadInt16(std::int16_t& destination);
  StorageStreamAccessor& ReadInt32(std::int32_t& destination);
  StorageStreamAccessor& WriteUInt8(std::uint8_t value);
  StorageStreamAccessor& WriteUInt16(std::uint16_t value);
  StorageStreamAccessor& WriteUInt32(std::uint32_t value);
  HRESULT ReadBytes(void* destination, std::uint32_t count, std::uint32_t* countRead = nullptr);
  HRESULT WriteBytes(const void* source, std::uint32_t count);

  // Origin 0 start, 1 current, 2 end; 0xFFFFFFFF with origin 0 is the end.
  HRESULT SeekTo(std::uint32_t position, DWORD origin = 0);
  HRESULT SeekBy(std::int32_t delta);
  // 0xFFFFFFFF when the position cannot be queried.
  std::uint32_t Tell();
  // The stream's size; the position stays where it was.
  std::uint32_t GetSize();

  std::size_t PushPosition();
  // Back to the most recently pushed position; nothing on an empty stack.
  std::size_t PopPosition();

 private:
  IStream* m_stream = nullptr;  // not owned
  HRESULT m_lastResult = NOERROR;
  std::deque<std::uint64_t> m_positions;
};

// Restores the accessor's position when it goes out of scope.
class SavedPosition {
 public:
  explicit SavedPosition(StorageStreamAccessor& accessor) : m_accessor(accessor) { m_accessor.PushPosition(); }
  ~SavedPosition() { m_accessor.PopPosition(); }
  SavedPosition(const SavedPosition&) = delete;
  SavedPosition& operator=(const SavedPosition&) = delete;

 private:
  StorageStreamAccessor& m_accessor;
};
