// The COM interfaces a file manager drives a thumbnail handler through:
// the class factory, the persisted-file interface that hands over the file
// name, and the image-extraction pair. Identifiers and result codes keep the
// values of the desktop system, since registrations and callers name them.
#pragma once

#include "platform/com/com_base.h"
#include "platform/gdi/gdi_types.h"
#include "platform/user/user_constants.h"

using LPOLESTR = char16_t*;
using LPCOLESTR = const char16_t*;

#define MV_THUMB_HR(value) static_cast<HRESULT>(static_cast<std::uint32_t>(value))
inline constexpr HRESULT E_PENDING = MV_THUMB_HR(0x8000000A);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MV_THUMB_HR(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MV_THUMB_HR(0x80040111);
// The file name does not fit (the system's "filename or extension too long"
// as a COM result).
inline constexpr HRESULT MV_E_FILENAME_TOO_LONG = MV_THUMB_HR(0x800700CE);
#undef MV_THUMB_HR

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {0000010C-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {0000010B-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {BB2E617C-0920-11D1-9A0B-00C04FC2D6C1}: also the key under a file type's
// "shellex" that names its thumbnail handler.
inline constexpr IID IID_IExtractImage = {0xBB2E617C, 0x0920, 0x11D1, {0x9A, 0x0B, 0x00, 0xC0, 0x4F, 0xC2, 0xD6, 0xC1}};
// {953BB1EE-93B4-11D1-98A3-00C04FB687DA}
inline constexpr IID IID_IExtractImage2 = {0x953BB1EE, 0x93B4, 0x11D1, {0x98, 0xA3, 0x00, 0xC0, 0x4F, 0xB6, 0x87, 0xDA}};

// GetLocation flags.
inline constexpr DWORD IEIFLAG_ASYNC = 0x0001;    // the caller may extract later, on another thread
inline constexpr DWORD IEIFLAG_CACHE = 0x0002;
inline constexpr DWORD IEIFLAG_ASPECT = 0x0004;
inline constexpr DWORD IEIFLAG_OFFLINE = 0x0008;

class IClassFactory : public IUnknown {
 public:
  // `outer` non-null asks for an object inside an aggregate.
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  // Keeps the server loaded (lock true) or lets it go (false).
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

class IPersist : public IUnknown {
 public:
  virtual HRESULT GetClassID(CLSID* clsid) = 0;

 protected:
  ~IPersist() = default;
};

class IPersistFile : public IPersist {
 public:
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(LPCOLESTR fileName, DWORD mode) = 0;
  virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
  virtual HRESULT SaveCompleted(LPCOLESTR fileName) = 0;
  virtual HRESULT GetCurFile(LPOLESTR* fileName) = 0;

 protected:
  ~IPersistFile() = default;
};

class IExtractImage : public IUnknown {
 public:
  // Where the picture comes from and how the caller should ask for it.
  virtual HRESULT GetLocation(LPWSTR pathBuffer, DWORD bufferLength, DWORD* priority, const SIZE* size,
                              DWORD colorDepth, DWORD* flags) = 0;
  // The picture; the caller owns the bitmap and deletes it.
  virtual HRESULT Extract(HBITMAP* bitmap) = 0;

 protected:
  ~IExtractImage() = default;
};

class IExtractImage2 : public IExtractImage {
 public:
  // The time the picture's source last changed, so cached thumbnails can be
  // checked.
  virtual HRESULT GetDateStamp(FILETIME* dateStamp) = 0;

 protected:
  ~IExtractImage2() = default;
};

// The module entry points a COM host binds by name.
extern "C" {
HRESULT DllCanUnloadNow();
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}
