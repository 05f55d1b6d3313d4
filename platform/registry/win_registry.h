// The registry functions the program calls, over the process's RegistryStore
// (TheRegistry()). Text is UTF-16; sizes of data are in bytes, sizes of names
// in characters, as callers expect. Each function answers ERROR_SUCCESS or an
// error code and never throws.
//
// Changes are written to the store's file when the last open key is closed,
// on RegFlushKey, after the path-only helpers (RegSetValueW) and at exit.
#pragma once

#include "platform/registry/registry_types.h"

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
// `options` may hold REG_OPTION_VOLATILE: the new key lives in memory only.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);

// With null `data` and non-null `dataSize`: the size only. A buffer too
// small gives ERROR_MORE_DATA and the needed size.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
// The default value of a sub-key as text: creates the key when missing.
LONG RegSetValueW(HKEY key, LPCWSTR subKey, DWORD type, LPCWSTR data, DWORD dataSize);
LONG RegQueryValueW(HKEY key, LPCWSTR subKey, LPWSTR data, PLONG dataSize);

// Sub-keys enumerate in case-insensitive name order, values in the order
// they were created. `nameSize` counts characters including the terminator
// on input, without it on output.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPWSTR keyClass,
                   LPDWORD classSize, PFILETIME lastWriteTime);
LONG RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD nameSize);
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize);
LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptorSize, PFILETIME lastWriteTime);

// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// With a sub-key: deletes it and everything below. With none: empties `key`.
LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey);
// Deletes a key and everything below it.
LONG SHDeleteKeyW(HKEY key, LPCWSTR subKey);
// Copies the values and sub-keys of `subKey` of `source` into `target`.
LONG SHCopyKeyW(HKEY source, LPCWSTR subKey, HKEY target, DWORD reserved);

// The program is built for wide text only: the plain names are the W forms.
inline LONG RegOpenKeyEx(HKEY k, LPCWSTR s, DWORD o, REGSAM a, PHKEY r) { return RegOpenKeyExW(k, s, o, a, r); }
inline LONG RegOpenKey(HKEY k, LPCWSTR s, PHKEY r) { return RegOpenKeyW(k, s, r); }
inline LONG RegCreateKeyEx(HKEY k, LPCWSTR s, DWORD z, LPWSTR c, DWORD o, REGSAM a, LPSECURITY_ATTRIBUTES sa,
                           PHKEY r, LPDWORD d) {
  return RegCreateKeyExW(k, s, z, c, o, a, sa, r, d);
}
inline LONG RegCreateKey(HKEY k, LPCWSTR s, PHKEY r) { return RegCreateKeyW(k, s, r); }
inline LONG RegQueryValueEx(HKEY k, LPCWSTR n, LPDWORD z, LPDWORD t, LPBYTE d, LPDWORD s) {
  return RegQueryValueExW(k, n, z, t, d, s);
}
inline LONG RegSetValueEx(HKEY k, LPCWSTR n, DWORD z, DWORD t, const BYTE* d, DWORD s) {
  return RegSetValueExW(k, n, z, t, d, s);
}
inline LONG RegDeleteValue(HKEY k, LPCWSTR n) { return RegDeleteValueW(k, n); }
inline LONG RegSetValue(HKEY k, LPCWSTR s, DWORD t, LPCWSTR d, DWORD n) { return RegSetValueW(k, s, t, d, n); }
inline LONG RegQueryValue(HKEY k, LPCWSTR s, LPWSTR d, PLONG n) { return RegQueryValueW(k, s, d, n); }
inline LONG RegEnumKeyEx(HKEY k, DWORD i, LPWSTR n, LPDWORD ns, LPDWORD z, LPWSTR c, LPDWORD cs, PFILETIME t) {
  return RegEnumKeyExW(k, i, n, ns, z, c, cs, t);
}
inline LONG RegEnumKey(HKEY k, DWORD i, LPWSTR n, DWORD ns) { return RegEnumKeyW(k, i, n, ns); }
inline LONG RegEnumValue(HKEY k, DWORD i, LPWSTR n, LPDWORD ns, LPDWORD z, LPDWORD t, LPBYTE d, LPDWORD ds) {
  return RegEnumValueW(k, i, n, ns, z, t, d, ds);
}
inline LONG RegQueryInfoKey(HKEY k, LPWSTR c, LPDWORD cs, LPDWORD z, LPDWORD sk, LPDWORD msk, LPDWORD mc,
                            LPDWORD v, LPDWORD mvn, LPDWORD mv, LPDWORD sd, PFILETIME t) {
  return RegQueryInfoKeyW(k, c, cs, z, sk, msk, mc, v, mvn, mv, sd, t);
}
inline LONG RegDeleteKey(HKEY k, LPCWSTR s) { return RegDeleteKeyW(k, s); }
inline LONG RegDeleteTree(HKEY k, LPCWSTR s) { return RegDeleteTreeW(k, s); }
inline LONG SHDeleteKey(HKEY k, LPCWSTR s) { return SHDeleteKeyW(k, s); }
inline LONG SHCopyKey(HKEY k, LPCWSTR s, HKEY t, DWORD z) { return SHCopyKeyW(k, s, t, z); }
