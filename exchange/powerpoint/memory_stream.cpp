#include "exchange/powerpoint/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

CGStream::~CGStream() = default;

void CGStream::ResetError() {
  m_error = 0;
  m_flags &= ~kFlagShortRead;
}

bool CGStream::WriteBack() {
  if ((m_flags & kFlagDirty) == 0) return true;
  SeekMedium(m_origin);
  const std::uint32_t written = WriteMedium(m_buffer.get(), m_bufferFill);
  m_flags &= ~kFlagDirty;
  return written == m_bufferFill;
}

void CGStream::MakeConsistent() {
  if ((m_flags & kFlagConsistent) != 0) return;
  (void)WriteBack();
  SeekMedium(m_origin);
  m_bufferFill = static_cast<std::uint16_t>(ReadMedium(m_buffer.get(), m_bufferSize));
  m_flags = (m_flags | kFlagConsistent) & ~(kFlagRead | kFlagWrite);
}

std::uint32_t CGStream::Read(void* destination, std::uint32_t count) {
  std::uint32_t done = 0;
  if (m_bufferSize == 0) {
    SeekMedium(m_origin);
    done = ReadMedium(destination, count);
    m_origin += done;
  } else {
    MakeConsistent();
    if (count <= static_cast<std::uint32_t>(m_bufferFill - std::min(m_bufferFill, m_bufferPos))) {
      std::memcpy(destination, m_buffer.get() + m_bufferPos, count);
      m_bufferPos = static_cast<std::uint16_t>(m_bufferPos + count);
      done = count;
    } else {
      (void)WriteBack();
      if (count > m_bufferSize) {
        SeekMedium(m_origin + m_bufferPos);
        done = ReadMedium(destination, count);
        m_origin += m_bufferPos + done;
        m_bufferPos = m_bufferFill = 0;
      } else {
        m_origin += m_bufferPos;
        m_bufferPos = 0;
        SeekMedium(m_origin);
        m_bufferFill = static_cast<std::uint16_t>(ReadMedium(m_buffer.get(), m_bufferSize));
        done = std::min<std::uint32_t>(count, m_bufferFill);
        std::memcpy(destination, m_buffer.get(), done);
        m_bufferPos = static_cast<std::uint16_t>(done);
      }
    }
    m_flags |= kFlagRead;
  }
  m_flags &= ~kFlagShortRead;
  if (done < count) m_flags |= kFlagShortRead;
  return done;
}

std::uint32_t CGStream::Write(const void* source, std::uint32_t count) {
  if (count == 0) return 0;
  if (!m_writable) {
    SetError(kErrRefused);
    return 0;
  }
  std::uint32_t done = 0;
  if (m_bufferSize == 0) {
    SeekMedium(m_origin);
    done = WriteMedium(source, count);
    m_origin += done;
    return done;
  }
  if (count <= static_cast<std::uint32_t>(m_bufferSize - m_bufferPos)) {
    std::memcpy(m_buffer.get() + m_bufferPos, source, count);
    m_bufferPos = static_cast<std::uint16_t>(m_bufferPos + count);
    m_bufferFill = std::max(m_bufferFill, m_bufferPos);
    m_flags |= kFlagDirty | kFlagWrite;
    return count;
  }
  if (!WriteBack()) SetError(kErrRefused);
  if (count > m_bufferSize) {
    SeekMedium(m_origin + m_bufferPos);
    done = WriteMedium(source, count);
    m_origin += m_bufferPos + done;
    m_bufferPos = m_bufferFill = 0;
  } else {
    m_origin += m_bufferPos;
    std::memcpy(m_buffer.get(), source, count);
    m_bufferFill = m_bufferPos = static_cast<std::uint16_t>(count);
    m_flags |= kFlagDirty | kFlagWrite | kFlagConsistent;
    done = count;
  }
  return done;
}

void CGStream::WriteUInt16(std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  Write(bytes, 2);
}

void CGStream::WriteUInt32(std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  Write(bytes, 4);
}

std::uint32_t CGStream::Seek(std::uint32_t position) {
  m_flags &= ~(kFlagRead | kFlagWrite | kFlagShortRead);
  if (m_bufferSize == 0) {
    m_origin = SeekMedium(position);
    m_bufferPos = 0;
    return m_origin;
  }
  if (position != kEnd && position >= m_origin && position - m_origin <= m_bufferFill) {
    m_bufferPos = static_cast<std::uint16_t>(position - m_origin);
    return Tell();
  }
  // The end of data may still lie in a dirty buffer: write it back first.
  if (!WriteBack()) SetError(kErrRefused);
  m_bufferPos = m_bufferFill = 0;
  m_flags |= kFlagConsistent;
  m_origin = SeekMedium(position);
  return Tell();
}

void CGStream::Flush() {
  if (!WriteBack()) SetError(kErrRefused);
  if (m_writable) FlushMedium();
}

void CGStream::SetBufferSize(std::uint16_t size) {
  const std::uint32_t position = Tell();
  const bool hadBuffer = m_bufferSize != 0;
  if (m_writable) Flush();
  m_origin += m_bufferPos;
  m_buffer.reset(size > 0 ? new (std::nothrow) std::uint8_t[size] : nullptr);
  m_bufferSize = m_buffer ? size : 0;
  m_bufferPos = m_bufferFill = 0;
  m_flags = (m_flags | kFlagConsistent) & ~(kFlagRead | kFlagWrite | kFlagDirty);
  if (hadBuffer) m_origin = SeekMedium(position);
}

SvMemoryStream::SvMemoryStream(std::uint32_t initialSize, std::uint32_t growthStep) {
  m_growthStep = growthStep > 0 && growthStep < 16 ? 16 : growthStep;
  if (initialSize > 0) {
    m_owned.reset(new (std::nothrow) std::uint8_t[initialSize]);
    if (m_owned) {
      m_capacity = initialSize;
      m_block = m_owned.get();
    } else {
      SetError(kErrNoRoom);
    }
  }
  SetWritable(true);
  SetBufferSize(64);
}

SvMemoryStream::SvMemoryStream(std::uint8_t* block, std::uint32_t size, std::uint32_t mode)
    : m_capacity(size), m_endOfData(size), m_block(block) {
  SetWritable((mode & 2) != 0);
}

SvMemoryStream::~SvMemoryStream() {
  // The caller's block receives what is still buffered.
  if (!m_owned) Flush();
}

std::uint32_t SvMemoryStream::ReadMedium(void* destination, std::uint32_t count) {
  const std::uint32_t available = m_endOfData > m_position ? m_endOfData - m_position : 0;
  const std::uint32_t n = std::min(count, available);
  if (n > 0) std::memcpy(destination, m_block + m_position, n);
  m_position += n;
  return n;
}

std::uint32_t SvMemoryStream::WriteMedium(const void* source, std::uint32_t count) {
  if (GetError() != 0) return 0;
  const std::uint32_t room = m_capacity - m_position;
  if (count > room) {
    if (m_growthStep == 0) {
      count = room;
      SetError(kErrNoRoom);
    } else {
      std::uint64_t increment = m_capacity > m_growthStep ? m_capacity : m_growthStep;
      // A step larger than the buffer's own growth takes the whole shortfall.
      if (count - room > m_growthStep) increment += count - room;
      if (!ResizeBuffer(static_cast<std::int64_t>(increment))) {
        SetError(kErrRefused);
        return 0;
      }
    }
  }
  if (count > 0) std::memcpy(m_block + m_position, source, count);
  m_position += count;
  m_endOfData = std::max(m_endOfData, m_position);
  return count;
}

std::uint32_t SvMemoryStream::SeekMedium(std::uint32_t position) {
  // Standing at the end of the data invents no bytes and needs no room yet.
  if (position <= m_endOfData) {
    m_position = position;
  } else if (position == kEnd) {
    m_position = m_endOfData;
  } else if (position < m_capacity) {
    m_endOfData = m_position = position;
  } else if (m_growthStep != 0 &&
             ResizeBuffer(static_cast<std::int64_t>(m_growthStep) + position - m_capacity + 1)) {
    m_endOfData = m_position = position;
  } else {
    m_position = m_endOfData;
  }
  return m_position;
}

bool SvMemoryStream::ResizeBuffer(std::int64_t difference) {
  const std::int64_t wanted = static_cast<std::int64_t>(m_capacity) + difference;
  if (wanted > 0xFFFFFFF0LL || wanted < 0) return false;
  if (wanted == 0) {
    m_owned.reset();
    m_block = nullptr;
    m_capacity = m_endOfData = m_position = 0;
    return true;
  }
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(wanted)]);
  if (!block) return false;
  const std::uint32_t keep = std::min<std::uint32_t>(m_endOfData, static_cast<std::uint32_t>(wanted));
  if (keep > 0) std::memcpy(block.get(), m_block, keep);
  m_owned = std::move(block);
  m_block = m_owned.get();
  m_capacity = static_cast<std::uint32_t>(wanted);
  m_endOfData = std::min(m_endOfData, m_capacity);
  m_position = std::min(m_position, m_capacity);
  return true;
}
