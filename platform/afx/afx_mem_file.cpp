// CMemFile and CSharedFile.
#include "platform/afx/afx_mem_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) : m_nGrowBytes(growBytes) {
  Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes) {
  Close();
  m_lpBuffer = buffer;
  m_nBufferSize = buffer ? bufferSize : 0;
  m_nGrowBytes = growBytes;
  m_nFileSize = growBytes == 0 ? m_nBufferSize : 0;
  m_nPosition = 0;
}

BYTE* CMemFile::Detach() {
  BYTE* block = m_owned ? m_owned.release() : m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  return block;
}

void CMemFile::Close() {
  m_owned.reset();
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
}

void CMemFile::GrowFile(ULONGLONG newSize) {
  if (newSize <= m_nBufferSize) return;
  if (m_nGrowBytes == 0 || newSize > std::numeric_limits<UINT>::max()) AfxThrowMemoryException();
  // Round up to a multiple of the growth step, at least doubling so that
  // many small writes stay linear.
  ULONGLONG size = std::max<ULONGLONG>(newSize, m_nBufferSize * 2);
  size = (size + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
  size = std::min<ULONGLONG>(size, std::numeric_limits<UINT>::max());
  BYTE* block = nullptr;
  if (m_owned) {
    block = static_cast<BYTE*>(std::realloc(m_owned.get(), size));
    if (!block) AfxThrowMemoryException();
    (void)m_owned.release();
  } else {
    block = static_cast<BYTE*>(std::malloc(size));
    if (!block) AfxThrowMemoryException();
    if (m_nFileSize) std::memcpy(block, m_lpBuffer, m_nFileSize);
  }
  m_owned.reset(block);
  m_lpBuffer = block;
  m_nBufferSize = size;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (m_nPosition >= m_nFileSize || count == 0) return 0;
  const UINT n = static_cast<UINT>(std::min<SIZE_T>(count, m_nFileSize - m_nPosition));
  std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return n;
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  const ULONGLONG end = ULONGLONG{m_nPosition} + count;
  GrowFile(end);
  // Bytes between the old end and a position sought past it read as zero.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
  m_nPosition = end;
  m_nFileSize = std::max<SIZE_T>(m_nFileSize, end);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = 0;
  if (from == current) base = static_cast<LONGLONG>(m_nPosition);
  if (from == end) base = static_cast<LONGLONG>(m_nFileSize);
  const LONGLONG target = base + offset;
  if (target < 0 || target > std::numeric_limits<UINT>::max()) {
    AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
  }
  m_nPosition = static_cast<SIZE_T>(target);
  return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG newLength) {
  if (newLength > m_nBufferSize) GrowFile(newLength);
  if (newLength > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, newLength - m_nFileSize);
  m_nFileSize = newLength;
  m_nPosition = std::min(m_nPosition, m_nFileSize);
}

std::vector<BYTE> CSharedFile::Detach() {
  std::vector<BYTE> block(m_lpBuffer, m_lpBuffer + m_nFileSize);
  Close();
  return block;
}

void CSharedFile::SetHandle(std::vector<BYTE> block) {
  Close();
  if (block.empty()) return;
  GrowFile(std::max<ULONGLONG>(block.size(), m_nGrowBytes ? m_nGrowBytes : 1));
  std::memcpy(m_lpBuffer, block.data(), block.size());
  m_nFileSize = block.size();
}
