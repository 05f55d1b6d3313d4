// CFile: a binary file over a POSIX descriptor, with the class library's
// open flags and exceptions. Paths are UTF-16 here and UTF-8 on disk.
#pragma once

#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_object.h"
#include "platform/afx/afx_string.h"
#include "platform/base/scalar_types.h"

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)

 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static constexpr int hFileNull = -1;

  CFile() = default;
  // Opens or throws CFileException.
  CFile(const char16_t* fileName, UINT openFlags);
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // False on failure, with the reason in *error when given.
  virtual BOOL Open(const char16_t* fileName, UINT openFlags, CFileException* error = nullptr);
  // Bytes read; fewer than asked only at the end of the file.
  virtual UINT Read(void* buffer, UINT count);
  // Writes everything or throws.
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG newLength);
  virtual void Flush();
  // Closes; a failure to close throws.
  virtual void Close();
  // Closes and ignores every error (for cleanup after an exception).
  virtual void Abort();

  virtual CString GetFilePath() const { return m_strFileName; }
  virtual void SetFilePath(const char16_t* path) { m_strFileName = path; }
  CString GetFileName() const;
  CString GetFileTitle() const;

  static void Remove(const char16_t* fileName);
  static void Rename(const char16_t* oldName, const char16_t* newName);

  int m_hFile = hFileNull;

 protected:
  [[noreturn]] void ThrowErrno(int error) const;

  CString m_strFileName;
};
