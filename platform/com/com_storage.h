// Structured storage: compound files holding a tree of named storages
// (folders) and streams, read and written through libgsf.
//
// A storage opened for reading reads stream bytes when the stream is first
// opened. A storage created or opened for writing keeps its whole tree in
// memory, so that writers may move back and patch bytes in streams they are
// still writing; the file is written when the root storage is committed or
// when the last reference to the root or anything opened from it goes. It is
// written under a temporary name beside the target and renamed over it, so a
// crash or a failed write leaves the previous file in place.
//
// Element names hold 1 to 31 UTF-16 units without '/', '\', ':' or '!', and
// are compared without regard to case as compound files do.
#pragma once

#include <string>

#include "platform/com/com_stream.h"

typedef char16_t** SNB;

// {0000000D-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumSTATSTG = {0x0000000D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {0000000B-0000-0000-C000-000000000046}
inline constexpr IID IID_IStorage = {0x0000000B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IEnumSTATSTG : public IUnknown {
 public:
  // Fills up to `count` entries; S_FALSE (1) when fewer were left.
  virtual HRESULT Next(ULONG count, STATSTG* entries, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumSTATSTG** enumerator) = 0;

 protected:
  ~IEnumSTATSTG() = default;
};

class IStorage : public IUnknown {
 public:
  // grfMode: access (STGM_WRITE or STGM_READWRITE) and STGM_CREATE to
  // replace an existing element of that name (else STG_E_FILEALREADYEXISTS).
  // The reserved arguments must be 0.
  virtual HRESULT CreateStream(LPCWSTR name, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStream** stream) = 0;
  // STG_E_FILENOTFOUND when there is no stream of that name. A stream opened
  // with write access on a read-only storage is STG_E_ACCESSDENIED.
  virtual HRESULT OpenStream(LPCWSTR name, void* reserved1, DWORD grfMode, DWORD reserved2, IStream** stream) = 0;
  virtual HRESULT CreateStorage(LPCWSTR name, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                IStorage** storage) = 0;
  virtual HRESULT OpenStorage(LPCWSTR name, IStorage* priority, DWORD grfMode, SNB exclude, DWORD reserved,
                              IStorage** storage) = 0;
  // Removes an element (a storage with everything below it).
  virtual HRESULT DestroyElement(LPCWSTR name) = 0;
  virtual HRESULT RenameElement(LPCWSTR oldName, LPCWSTR newName) = 0;
  // Lists the elements directly below, in file order (creation order for new ones).
  virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** enumerator) = 0;
  // On the root of a writable file: writes the file now. Elsewhere nothing to do.
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT SetClass(REFCLSID clsid) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

 protected:
  ~IStorage() = default;
};

// Creates a compound file (UTF-16 path). grfMode needs write access; without
// STGM_CREATE an existing file is STG_E_FILEALREADYEXISTS. The target folder
// is checked (a temporary file is made in it) before this returns.
HRESULT StgCreateDocfile(LPCWSTR name, DWORD grfMode, DWORD reserved, IStorage** storage);
// Opens a compound file for reading (STGM_READ) or changing
// (STGM_READWRITE). A file that is not a compound file, or whose structure
// is damaged, is STG_E_FILEALREADYEXISTS (as the desktop system answers for
// "not a storage") or STG_E_DOCFILECORRUPT, with the reason in LastComError().
HRESULT StgOpenStorage(LPCWSTR name, IStorage* priority, DWORD grfMode, SNB exclude, DWORD reserved,
                       IStorage** storage);
// NOERROR (0) for a compound file, S_FALSE (1) for another file, or a failure.
HRESULT StgIsStorageFile(LPCWSTR name);

namespace mv {

// The same with UTF-8 paths.
HRESULT CreateStorageFile(const std::string& path, DWORD grfMode, IStorage** storage);
HRESULT OpenStorageFile(const std::string& path, DWORD grfMode, IStorage** storage);

}  // namespace mv
