// The class library's exceptions. They are thrown by value and caught by
// reference (catch (const CArchiveException& e)); CException also derives
// from std::exception so a catch-all sees a readable what().
#pragma once

#include <exception>
#include <string>

#include "platform/afx/afx_object.h"
#include "platform/afx/afx_string.h"

class CException : public CObject, public std::exception {
  DECLARE_DYNAMIC(CException)

 public:
  CException() = default;
  CException(const CException& other) : CObject(), std::exception(other) {}
  CException& operator=(const CException&) = default;

  // The user-facing message; false when there is none.
  virtual BOOL GetErrorMessage(char16_t* buffer, UINT maxChars, UINT* helpContext = nullptr) const;
  virtual CString ErrorMessage() const { return CString(u"An unknown error occurred."); }
  const char* what() const noexcept override;

 private:
  mutable std::string m_what;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CString ErrorMessage() const override { return CString(u"Out of memory."); }
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CString ErrorMessage() const override { return CString(u"An unsupported operation was attempted."); }
};

class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  CString ErrorMessage() const override { return CString(u"A required resource was unavailable."); }
};

// Thrown to abandon an operation after the user has already been told.
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)

 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
  };

  explicit CArchiveException(int cause = none, const char16_t* archiveName = nullptr)
      : m_cause(cause), m_strFileName(archiveName) {}

  CString ErrorMessage() const override;

  int m_cause;
  CString m_strFileName;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)

 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG osError = -1, const char16_t* fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

  CString ErrorMessage() const override;
  // The cause for a POSIX errno value.
  static int ErrnoToException(int error);

  int m_cause;
  LONG m_lOsError;  // errno, -1 when none
  CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowArchiveException(int cause, const char16_t* archiveName = nullptr);
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const char16_t* fileName = nullptr);
