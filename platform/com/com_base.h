// The component-object basics the storage, stream and data-object interfaces
// are written in: GUIDs, HRESULT codes, a reference-counted IUnknown with
// QueryInterface by GUID, and a smart pointer for our own code.
//
// Success is 0 (S_OK, defined with the window system's codes in
// platform/user/user_constants.h; NOERROR here is the same value), failures
// are negative; SUCCEEDED/FAILED test the sign.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/scalar_types.h"

#ifndef MV_GUID_DEFINED
#define MV_GUID_DEFINED
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
  friend bool operator==(const GUID&, const GUID&) = default;
};
typedef GUID CLSID;
#endif
typedef GUID IID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr CLSID CLSID_NULL = GUID_NULL;
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// The codes keep the values of the desktop system: callers print and store
// them. 0x8... values are written through a cast since HRESULT is signed.
#define MV_HR(value) static_cast<HRESULT>(static_cast<std::uint32_t>(value))
inline constexpr HRESULT NOERROR = 0;
inline constexpr HRESULT E_NOTIMPL = MV_HR(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = MV_HR(0x80004002);
inline constexpr HRESULT E_POINTER = MV_HR(0x80004003);
inline constexpr HRESULT E_ABORT = MV_HR(0x80004004);
inline constexpr HRESULT E_FAIL = MV_HR(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = MV_HR(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = MV_HR(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = MV_HR(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MV_HR(0x80070057);
inline constexpr HRESULT STG_E_INVALIDFUNCTION = MV_HR(0x80030001);
inline constexpr HRESULT STG_E_FILENOTFOUND = MV_HR(0x80030002);
inline constexpr HRESULT STG_E_PATHNOTFOUND = MV_HR(0x80030003);
inline constexpr HRESULT STG_E_ACCESSDENIED = MV_HR(0x80030005);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = MV_HR(0x80030008);
inline constexpr HRESULT STG_E_INVALIDPOINTER = MV_HR(0x80030009);
inline constexpr HRESULT STG_E_WRITEFAULT = MV_HR(0x8003001D);
inline constexpr HRESULT STG_E_READFAULT = MV_HR(0x8003001E);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = MV_HR(0x80030050);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = MV_HR(0x80030057);
inline constexpr HRESULT STG_E_MEDIUMFULL = MV_HR(0x80030070);
inline constexpr HRESULT STG_E_INVALIDHEADER = MV_HR(0x800300FB);
inline constexpr HRESULT STG_E_INVALIDNAME = MV_HR(0x800300FC);
inline constexpr HRESULT STG_E_UNKNOWN = MV_HR(0x800300FD);
inline constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = MV_HR(0x800300FE);
inline constexpr HRESULT STG_E_INVALIDFLAG = MV_HR(0x800300FF);
inline constexpr HRESULT STG_E_REVERTED = MV_HR(0x80030102);
inline constexpr HRESULT STG_E_CANTSAVE = MV_HR(0x80030103);
inline constexpr HRESULT STG_E_DOCFILECORRUPT = MV_HR(0x80030109);
inline constexpr HRESULT DV_E_FORMATETC = MV_HR(0x80040064);
inline constexpr HRESULT DV_E_TYMED = MV_HR(0x80040069);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = MV_HR(0x80040003);
inline constexpr HRESULT DATA_S_SAMEFORMATETC = 0x00040130;
#undef MV_HR

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Our own small IUnknown: objects are created with a count of 1 and delete
// themselves when Release brings it to 0. They are never deleted directly.
class IUnknown {
 public:
  // On success *object holds an added reference; otherwise it is set to null
  // and the result is E_NOINTERFACE (E_POINTER for a null out pointer).
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

namespace mv {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string GuidToString(REFGUID guid);
// Accepts the braced form above in either case; nothing for anything else.
std::optional<GUID> GuidFromString(std::string_view text);

// The 16 bytes of a GUID as stored in files: Data1..3 little-endian, then Data4.
void GuidToBytes(REFGUID guid, std::uint8_t out[16]);
GUID GuidFromBytes(const std::uint8_t bytes[16]);

// Implements the reference count of an interface `Base` (IUnknown or one of
// its descendants). The derived class answers QueryInterface, usually with
// AnswerQuery.
template <typename Base>
class RefCounted : public Base {
 public:
  ULONG AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() override {
    const ULONG left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  // QueryInterface for an object whose interfaces are `Base` and its bases
  // listed in `iids` (IID_IUnknown is always answered).
  HRESULT AnswerQuery(REFIID iid, void** object, std::initializer_list<IID> iids) {
    if (!object) return E_POINTER;
    *object = nullptr;
    bool known = iid == IID_IUnknown;
    for (const IID& one : iids) known = known || iid == one;
    if (!known) return E_NOINTERFACE;
    *object = static_cast<Base*>(this);
    AddRef();
    return NOERROR;
  }

 private:
  std::atomic<ULONG> m_refs{1};
};

// Holds one reference to an interface. Attach takes over a reference the
// caller owns (a new object, an out parameter); construction from a raw
// pointer adds one.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  explicit ComPtr(T* p) : m_p(p) {
    if (m_p) m_p->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.m_p) {}
  ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(m_p, other.m_p);
    return *this;
  }
  ~ComPtr() { Reset(); }

  static ComPtr Attach(T* p) {
    ComPtr result;
    result.m_p = p;
    return result;
  }
  T* Detach() { return std::exchange(m_p, nullptr); }
  void Reset() {
    if (T* p = std::exchange(m_p, nullptr)) p->Release();
  }
  // For out parameters: releases what is held and hands the slot over.
  T** Put() {
    Reset();
    return &m_p;
  }

  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

}  // namespace mv
