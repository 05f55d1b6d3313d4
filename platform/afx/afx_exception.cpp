// The class library's exceptions and their messages.
#include "platform/afx/afx_exception.h"

#include <algorithm>
#include <cerrno>

#include "platform/base/utf16.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

BOOL CException::GetErrorMessage(char16_t* buffer, UINT maxChars, UINT* helpContext) const {
  if (helpContext) *helpContext = 0;
  const CString message = ErrorMessage();
  if (!buffer || maxChars == 0) return FALSE;
  const UINT n = std::min<UINT>(static_cast<UINT>(message.GetLength()), maxChars - 1);
  std::copy_n(message.GetString(), n, buffer);
  buffer[n] = 0;
  return message.IsEmpty() ? FALSE : TRUE;
}

const char* CException::what() const noexcept {
  m_what = mv::Utf16ToUtf8(ErrorMessage());
  return m_what.c_str();
}

namespace {

CString WithName(const char16_t* format, const CString& name) {
  CString text;
  text.Format(format, name.IsEmpty() ? CString(u"an unnamed file") : name);
  return text;
}

}  // namespace

CString CArchiveException::ErrorMessage() const {
  switch (m_cause) {
    case endOfFile: return WithName(u"An attempt was made to access %s past its end.", m_strFileName);
    case badIndex:
    case badClass:
    case badSchema: return WithName(u"Unexpected file format in %s.", m_strFileName);
    case readOnly: return WithName(u"An attempt was made to write to %s while it was being read.", m_strFileName);
    case writeOnly: return WithName(u"An attempt was made to read from %s while it was being written.", m_strFileName);
    default: return WithName(u"An unknown error occurred while accessing %s.", m_strFileName);
  }
}

CString CFileException::ErrorMessage() const {
  switch (m_cause) {
    case fileNotFound: return WithName(u"%s was not found.", m_strFileName);
    case badPath: return WithName(u"%s contains an invalid path.", m_strFileName);
    case tooManyOpenFiles: return WithName(u"%s could not be opened because there are too many open files.", m_strFileName);
    case accessDenied: return WithName(u"Access to %s was denied.", m_strFileName);
    case invalidFile: return WithName(u"An unsupported operation was attempted on %s.", m_strFileName);
    case directoryFull: return WithName(u"%s could not be created because the directory is full.", m_strFileName);
    case badSeek: return WithName(u"An error occurred while seeking in %s.", m_strFileName);
    case hardIO: return WithName(u"A hardware I/O error was reported while accessing %s.", m_strFileName);
    case sharingViolation: return WithName(u"A sharing violation occurred while accessing %s.", m_strFileName);
    case lockViolation: return WithName(u"A locking violation occurred while accessing %s.", m_strFileName);
    case diskFull: return WithName(u"The disk is full while accessing %s.", m_strFileName);
    case endOfFile: return WithName(u"An attempt was made to access %s past its end.", m_strFileName);
    default: return WithName(u"An unexpected error occurred while accessing %s.", m_strFileName);
  }
}

int CFileException::ErrnoToException(int error) {
  switch (error) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case ENOLCK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
  }
}

void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowResourceException() { throw CResourceException(); }
void AfxThrowUserException() { throw CUserException(); }
void AfxThrowArchiveException(int cause, const char16_t* archiveName) { throw CArchiveException(cause, archiveName); }
void AfxThrowFileException(int cause, LONG osError, const char16_t* fileName) {
  throw CFileException(cause, osError, fileName);
}
