// MVSRegistry: the framework's access to one registry key of the current
// user (or the local machine), with typed values and whole objects stored
// as archive streams; and the key path of the framework's stored state.
#pragma once

#include <vector>

#include "platform/afx/afx_string.h"
#include "platform/gdi/gdi_types.h"
#include "platform/registry/registry_types.h"

class CObject;
struct CRuntimeClass;

class MVSRegistry {
 public:
  MVSRegistry(BOOL localMachine, BOOL readOnly);
  ~MVSRegistry();
  MVSRegistry(const MVSRegistry&) = delete;
  MVSRegistry& operator=(const MVSRegistry&) = delete;

  // Opens (and with CreateKey, creates) a key under the root; the previous
  // key is closed.
  BOOL CreateKey(const char16_t* path);
  BOOL Open(const char16_t* path);
  void Close();
  BOOL DeleteKeyTree(const char16_t* path);

  BOOL Write(const char16_t* name, DWORD value);
  BOOL Write(const char16_t* name, const CString& value);
  BOOL Write(const char16_t* name, const std::vector<BYTE>& bytes);
  // The object's archive stream as a binary value.
  BOOL WriteObject(const char16_t* name, CObject& object);
  // The object with its class record, so that reading makes an object of
  // the stored class.
  BOOL WriteObjectRef(const char16_t* name, const CObject& object);
  // A rectangle as 16 bytes: left, top, right, bottom, int32 little-endian.
  BOOL WriteRect(const char16_t* name, const RECT& rect);

  BOOL Read(const char16_t* name, DWORD& value);
  BOOL Read(const char16_t* name, CString& value);
  BOOL Read(const char16_t* name, std::vector<BYTE>& bytes);
  // Reads an object's archive stream; FALSE (object unchanged as far as the
  // object's own reader allows) when the value is missing or damaged.
  BOOL ReadObject(const char16_t* name, CObject& object);
  // A new object of the stored class (which must be `requested` or derived
  // from it); null when the value is missing, damaged or of another class.
  CObject* ReadObjectRef(const char16_t* name, const CRuntimeClass* requested);
  BOOL ReadRect(const char16_t* name, RECT& rect);

 private:
  HKEY m_root;
  BOOL m_readOnly;
  HKEY m_key = nullptr;
};

namespace mv {
// Directory path of a framework state section: `profile` when given (it
// ends with a backslash), otherwise "SOFTWARE\<registry key>\<profile
// name>\<base>\" from the application object (without the registry key
// part when the application names none).
CString BuildStateKeyPath(const char16_t* base, const char16_t* profile);
}  // namespace mv

// The version of the user-interface state being read or written (the
// workspace sets it from the stored version before a load). Newer fields of
// stored records exist when both parts reach the given ones, each compared
// on its own.
struct MVSStateVersion {
  // The version this program writes.
  static constexpr int kCurrentMajor = 4, kCurrentMinor = 74;
  static int major;
  static int minor;
};
BOOL StoredVersionAtLeast(int major, int minor);

// Records that live only in this process (the menu layouts) are written
// and read in the current form, also while an older stored state is being
// loaded: otherwise a layout saved during that load would be read back
// later under the current version and misread.
class MVSCurrentStateVersionScope {
 public:
  MVSCurrentStateVersionScope() : m_major(MVSStateVersion::major), m_minor(MVSStateVersion::minor) {
    MVSStateVersion::major = MVSStateVersion::kCurrentMajor;
    MVSStateVersion::minor = MVSStateVersion::kCurrentMinor;
  }
  ~MVSCurrentStateVersionScope() {
    MVSStateVersion::major = m_major;
    MVSStateVersion::minor = m_minor;
  }
  MVSCurrentStateVersionScope(const MVSCurrentStateVersionScope&) = delete;
  MVSCurrentStateVersionScope& operator=(const MVSCurrentStateVersionScope&) = delete;

 private:
  int m_major, m_minor;
};
