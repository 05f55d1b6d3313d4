#include "exchange/powerpoint/storage_stream.h"

namespace {

template <typename T>
T FromLittleEndian(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) value = (value << 8) | bytes[i];
  return static_cast<T>(value);
}

}  // namespace

HRESULT StorageStreamAccessor::ReadBytes(void* destination, std::uint32_t count, std::uint32_t* countRead) {
  ULONG got = 0;
  if (m_stream == nullptr) {
    m_lastResult = E_FAIL;
  } else {
    m_lastResult = m_stream->Read(destination, count, &got);
    if (m_lastResult == NOERROR && got < count) m_lastResult = STG_E_READFAULT;
  }
  if (countRead) *countRead = got;
  return m_lastResult;
}

HRESULT StorageStreamAccessor::WriteBytes(const void* source, std::uint32_t count) {
  ULONG written = 0;
  m_lastResult = m_stream ? m_stream->Write(source, count, &written) : E_FAIL;
  if (m_lastResult == NOERROR && written < count) m_lastResult = STG_E_WRITEFAULT;
  return m_lastResult;
}

StorageStreamAccessor& StorageStreamAccessor::ReadUInt8(std::uint8_t& destination) {
  std::uint8_t b = 0;
  if (ReadBytes(&b, 1) == NOERROR) destination = b;
  return *this;
}

StorageStreamAccessor& StorageStreamAccessor::ReadUInt16(std::uint16_t& destination) {
  std::uint8_t b[2] = {};
  if (ReadBytes(b, 2) == NOERROR) destination = FromLittleEndian<std::uint16_t>(b);
  return *this;
}

StorageStreamAccessor& StorageStreamAccessor::ReadUInt32(std::uint32_t& destination) {
  std::uint8_t b[4] = {};
  if (ReadBytes(b, 4) == NOERROR) destination = FromLittleEndian<std::uint32_t>(b);
  return *this;
}

StorageStreamAccessor& StorageStreamAccessor::ReadInt16(std::int16_t& destination) {
  std::uint16_t v = static_cast<std::uint16_t>(destination);
  ReadUInt16(v);
  destination = static_cast<std::int16_t>(v);
  return *this;
}

StorageStreamAccessor& StorageStreamAccessor::ReadInt32(std::int32_t& destination) {
  std::uint32_t v = static_cast<std::uint32_t>(destination);
  ReadUInt32(v);
  destination = static_cast<std::int32_t>(v);
  return *this;
}

StorageStreamAccessor& StorageStreamAccessor::WriteUInt8(std::uint8_t value) {
  WriteBytes(&value, 1);
  return *this;
}

StorageStreamAccessor& StorageStreamAccessor::WriteUInt16(std::uint16_t value) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  WriteBytes(b, 2);
  return *this;
}

StorageStreamAccessor& StorageStreamAccessor::WriteUInt32(std::uint32_t value) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                             static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  WriteBytes(b, 4);
  return *this;
}

HRESULT StorageStreamAccessor::SeekTo(std::uint32_t position, DWORD origin) {
  if (m_stream == nullptr) return m_lastResult = E_FAIL;
  LARGE_INTEGER move{static_cast<LONGLONG>(position)};
  if (position == 0xFFFFFFFF && origin == 0) {
    move.QuadPart = 0;
    origin = STREAM_SEEK_END;
  }
  return m_lastResult = m_stream->Seek(move, origin, nullptr);
}

HRESULT StorageStreamAccessor::SeekBy(std::int32_t delta) {
  if (m_stream == nullptr) return m_lastResult = E_FAIL;
  return m_lastResult = m_stream->Seek(LARGE_INTEGER{delta}, STREAM_SEEK_CUR, nullptr);
}

std::uint32_t StorageStreamAccessor::Tell() {
  if (m_stream == nullptr) return 0xFFFFFFFF;
  ULARGE_INTEGER position{0};
  m_lastResult = m_stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position);
  return m_lastResult == NOERROR ? static_cast<std::uint32_t>(position.QuadPart) : 0xFFFFFFFF;
}

std::uint32_t StorageStreamAccessor::GetSize() {
  if (m_stream == nullptr) return 0;
  ULARGE_INTEGER here{0}, end{0};
  const HRESULT noted = m_stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &here);
  m_lastResult = m_stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, &end);
  if (m_lastResult != NOERROR) return 0;
  if (noted == NOERROR) m_stream->Seek(LARGE_INTEGER{static_cast<LONGLONG>(here.QuadPart)}, STREAM_SEEK_SET, nullptr);
  // Sizes beyond 32 bits are not presentation streams.
  return end.QuadPart > 0xFFFFFFFEu ? 0xFFFFFFFEu : static_cast<std::uint32_t>(end.QuadPart);
}

std::size_t StorageStreamAccessor::PushPosition() {
  ULARGE_INTEGER position{0};
  if (m_stream) m_lastResult = m_stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position);
  m_positions.push_back(position.QuadPart);
  return m_positions.size();
}

std::size_t StorageStreamAccessor::PopPosition() {
  if (m_positions.empty()) return 0;
  const std::uint64_t position = m_positions.back();
  m_positions.pop_back();
  if (m_stream)
    m_lastResult = m_stream->Seek(LARGE_INTEGER{static_cast<LONGLONG>(position)}, STREAM_SEEK_SET, nullptr);
  return m_positions.size();
}
