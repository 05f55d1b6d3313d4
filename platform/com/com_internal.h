// Helpers shared by the stream and storage sources of platform/com; not part
// of its interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "platform/com/com_stream.h"

namespace mv::com {

// Records the text LastComError() returns and passes the code through.
HRESULT Fail(HRESULT code, std::string text);
void ClearError();

// A stream over a shared byte vector. Storages hand out these for their
// streams; `owner` keeps the storage's shared state alive while the stream
// lives, so that bytes written through it are still committed.
class MemoryStream final : public RefCounted<IStream> {
 public:
  MemoryStream(std::shared_ptr<std::vector<std::uint8_t>> bytes, DWORD mode, std::uint64_t maxSize,
               std::shared_ptr<void> owner, std::u16string name);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
  HRESULT SetSize(ULARGE_INTEGER size) override;
  HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
  HRESULT Commit(DWORD) override { return NOERROR; }
  HRESULT Revert() override { return NOERROR; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(STATSTG* stat, DWORD flags) override;
  HRESULT Clone(IStream** stream) override;

  const std::vector<std::uint8_t>& Bytes() const { return *m_bytes; }

 private:
  bool Writable() const { return (m_mode & STGM_ACCESS_MASK) != STGM_READ; }

  std::shared_ptr<std::vector<std::uint8_t>> m_bytes;
  DWORD m_mode;                    // STGM_* the stream was opened with
  std::uint64_t m_maxSize;         // bytes the medium can hold
  std::shared_ptr<void> m_owner;   // storage state kept alive, or none
  std::u16string m_name;           // element name for Stat
  std::uint64_t m_position = 0;
};

// Files: a new file created as "<target>.XXXXXX" beside the target (mode
// 0666 less the umask), to be renamed over it when complete.
HRESULT CreateTemporaryBeside(const std::string& target, int* fd, std::string* temporary);
// The storage code for an errno of open().
HRESULT OpenErrorCode(int error);
// Flushes a folder entry change (a rename) of the folder holding `path`.
void SyncFolderOf(const std::string& path);
std::string BaseName(const std::string& path);
FILETIME UnixToFileTime(const struct timespec& time);

// Copies through the generic Read/Write of two streams (CopyTo of streams).
HRESULT CopyStream(IStream& source, IStream& target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written);
// The new position of a Seek, or a failure code.
HRESULT SeekTarget(std::uint64_t position, std::uint64_t size, LARGE_INTEGER move, DWORD origin,
                   std::uint64_t* target);

}  // namespace mv::com
