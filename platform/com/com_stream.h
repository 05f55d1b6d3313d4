// IStream: a seekable byte stream with a 64-bit position, in memory or over a
// file, and the storage-mode flags and element description (STATSTG) that
// streams share with structured storage.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/com_base.h"

#ifndef MV_LARGE_INTEGER_DEFINED
#define MV_LARGE_INTEGER_DEFINED
struct LARGE_INTEGER {
  LONGLONG QuadPart;
};
struct ULARGE_INTEGER {
  ULONGLONG QuadPart;
};
#endif

// Access, sharing and creation flags of streams and storages.
inline constexpr DWORD STGM_READ = 0x00000000, STGM_WRITE = 0x00000001, STGM_READWRITE = 0x00000002,
                       STGM_SHARE_DENY_NONE = 0x00000040, STGM_SHARE_DENY_READ = 0x00000030,
                       STGM_SHARE_DENY_WRITE = 0x00000020, STGM_SHARE_EXCLUSIVE = 0x00000010,
                       STGM_PRIORITY = 0x00040000, STGM_CREATE = 0x00001000,
                       STGM_CONVERT = 0x00020000, STGM_FAILIFTHERE = 0x00000000,
                       STGM_DIRECT = 0x00000000, STGM_TRANSACTED = 0x00010000,
                       STGM_DELETEONRELEASE = 0x04000000, STGM_SIMPLE = 0x08000000;
inline constexpr DWORD STGM_ACCESS_MASK = 0x3;

enum STGTY : DWORD { STGTY_STORAGE = 1, STGTY_STREAM = 2, STGTY_LOCKBYTES = 3, STGTY_PROPERTY = 4 };
enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };
enum STATFLAG : DWORD { STATFLAG_DEFAULT = 0, STATFLAG_NONAME = 1 };
enum STGC : DWORD { STGC_DEFAULT = 0, STGC_OVERWRITE = 1, STGC_ONLYIFCURRENT = 2 };

// Description of a stream or storage. The name is a string of ours rather
// than a task-memory pointer the caller frees; empty with STATFLAG_NONAME.
struct STATSTG {
  std::u16string pwcsName;
  DWORD type = 0;  // STGTY_*
  ULARGE_INTEGER cbSize{0};
  FILETIME mtime{0, 0};
  FILETIME ctime{0, 0};
  FILETIME atime{0, 0};
  DWORD grfMode = 0;
  DWORD grfLocksSupported = 0;
  CLSID clsid = CLSID_NULL;
  DWORD grfStateBits = 0;
};

// {0C733A30-2A1C-11CE-ADE5-00AA0044773D}
inline constexpr IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
// {0000000C-0000-0000-C000-000000000046}
inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class ISequentialStream : public IUnknown {
 public:
  // Reads up to `count` bytes; a short read at the end of the stream still
  // succeeds, with *read telling how many came (read may be null).
  virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
  // Writes at the position, growing the stream as needed. STG_E_ACCESSDENIED
  // on a stream opened for reading.
  virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;

 protected:
  ~ISequentialStream() = default;
};

class IStream : public ISequentialStream {
 public:
  // Moving before the start is STG_E_INVALIDFUNCTION; moving past the end is
  // allowed (a later write fills the gap with zeros). newPosition may be null.
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
  // Cuts or extends (with zeros) the stream; the position is unchanged.
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  // Copies up to `count` bytes from this stream's position to `target`'s.
  virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                         ULARGE_INTEGER* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
  // A second stream on the same bytes with its own position (same place).
  virtual HRESULT Clone(IStream** stream) = 0;

 protected:
  ~IStream() = default;
};

namespace mv {

// A growable stream in memory. With `writable` false, writes and size
// changes are refused with STG_E_ACCESSDENIED.
ComPtr<IStream> CreateMemoryStream(std::vector<std::uint8_t> bytes = {}, bool writable = true);
// The current contents of a stream made by CreateMemoryStream or opened from
// a storage; nothing for other streams.
std::optional<std::vector<std::uint8_t>> MemoryStreamBytes(IStream* stream);

// A stream over a file (UTF-8 path). grfMode:
//  - STGM_READ: an existing file, read only;
//  - STGM_READWRITE without STGM_CREATE: an existing file, changed in place;
//  - STGM_CREATE with STGM_WRITE or STGM_READWRITE: a new file, written to a
//    temporary file beside the target that replaces it at Commit or at the
//    last Release, so that a crash never leaves a half-written file behind.
// Failures: STG_E_FILENOTFOUND, STG_E_PATHNOTFOUND, STG_E_ACCESSDENIED,
// STG_E_INVALIDFLAG...; LastComError() tells the details.
HRESULT OpenFileStream(const std::string& path, DWORD grfMode, IStream** stream);

// Text describing the last failure of a stream or storage call on this
// thread ("not a compound file: /tmp/a.doc (...)"); empty after a success of
// the opening functions.
const std::string& LastComError();

}  // namespace mv
