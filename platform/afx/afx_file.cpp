// CFile over POSIX descriptors.
#include "platform/afx/afx_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "platform/base/utf16.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile(const char16_t* fileName, UINT openFlags) {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) throw error;
}

CFile::~CFile() {
  if (m_hFile != hFileNull) Abort();
}

BOOL CFile::Open(const char16_t* fileName, UINT openFlags, CFileException* error) {
  if (m_hFile != hFileNull) Abort();
  m_strFileName = fileName;
  int flags = O_CLOEXEC;
  switch (openFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  const std::string path = mv::Utf16ToUtf8(m_strFileName);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    if (error) *error = CFileException(CFileException::ErrnoToException(errno), errno, m_strFileName);
    return FALSE;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    if (error) *error = CFileException(CFileException::accessDenied, EISDIR, m_strFileName);
    return FALSE;
  }
  m_hFile = fd;
  return TRUE;
}

void CFile::ThrowErrno(int error) const {
  AfxThrowFileException(CFileException::ErrnoToException(error), error, m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  auto* out = static_cast<unsigned char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::read(m_hFile, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  const auto* in = static_cast<const unsigned char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_hFile, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    done += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  const int whence = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
  const off_t at = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
  if (at < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetPosition() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  const off_t at = ::lseek(m_hFile, 0, SEEK_CUR);
  if (at < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  struct stat info {};
  if (::fstat(m_hFile, &info) != 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(info.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  if (newLength > static_cast<ULONGLONG>(std::numeric_limits<off_t>::max())) {
    AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  }
  if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  const int fd = m_hFile;
  m_hFile = hFileNull;
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

void CFile::Abort() {
  if (m_hFile == hFileNull) return;
  ::close(m_hFile);
  m_hFile = hFileNull;
}

CString CFile::GetFileName() const {
  const int slash = std::max(m_strFileName.ReverseFind(u'/'), m_strFileName.ReverseFind(u'\\'));
  return m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  const int dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

void CFile::Remove(const char16_t* fileName) {
  if (::unlink(mv::Utf16ToUtf8(fileName ? fileName : u"").c_str()) != 0) {
    AfxThrowFileException(CFileException::ErrnoToException(errno), errno, fileName);
  }
}

void CFile::Rename(const char16_t* oldName, const char16_t* newName) {
  if (::rename(mv::Utf16ToUtf8(oldName ? oldName : u"").c_str(), mv::Utf16ToUtf8(newName ? newName : u"").c_str()) != 0) {
    AfxThrowFileException(CFileException::ErrnoToException(errno), errno, oldName);
  }
}
