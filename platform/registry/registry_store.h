// The registry: a tree of keys under a few predefined roots, each key holding
// sub-keys and typed values. Names compare case-insensitively; sub-keys
// enumerate in case-insensitive name order, values in the order they were
// first set. The whole tree lives in memory and is kept in one text file
// (registry_text.h gives its format), replaced atomically on every save.
//
// A RegistryStore is thread-safe. Keys are handed out as RegKeyRef, a shared
// reference that stays valid after the key is deleted (operations on it then
// answer ERROR_KEY_DELETED), as open handles do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/registry/registry_types.h"

namespace mv {

struct RegValue {
  std::u16string name;  // empty: the key's default value
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> data;  // as stored: strings are UTF-16LE with their terminators
};

struct RegKeyNode;
struct RegTextOp;
using RegKeyRef = std::shared_ptr<RegKeyNode>;

// The predefined roots by their full names, in the order files list them.
inline constexpr std::u16string_view kRegRootNames[] = {
    u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS",
    u"HKEY_CURRENT_CONFIG"};

// Data of the usual value types.
std::vector<std::uint8_t> RegStringData(std::u16string_view text);  // with terminator
std::vector<std::uint8_t> RegMultiStringData(std::span<const std::u16string> items);
std::vector<std::uint8_t> RegDwordData(DWORD value);
// The text of REG_SZ/REG_EXPAND_SZ data up to its first NUL (an odd last byte
// is dropped); the strings of REG_MULTI_SZ data.
std::u16string RegDataToString(std::span<const std::uint8_t> data);
std::vector<std::u16string> RegDataToMultiString(std::span<const std::uint8_t> data);

class RegistryStore {
 public:
  // Called once when the file could not be read or parsed; the message says
  // which file, why, and where the damaged file was moved.
  using ProblemReporter = std::function<void(const std::string& message)>;

  // An in-memory store that never touches a file.
  RegistryStore();
  // Loads `filePath` (a missing file gives an empty store). A damaged file is
  // reported, moved aside to `filePath` + ".damaged" and the store starts
  // empty; the reporter defaults to a line on standard error.
  explicit RegistryStore(std::string filePath, ProblemReporter reporter = nullptr);
  ~RegistryStore();  // saves pending changes
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // "$XDG_CONFIG_HOME/mavelin/registry.txt", with ~/.config when the variable
  // is unset or not absolute.
  static std::string DefaultPath();

  const std::string& FilePath() const { return m_filePath; }
  // The problem met when loading, if any.
  const std::optional<std::string>& LoadProblem() const { return m_loadProblem; }

  // The root by name ("HKEY_CURRENT_USER", case-insensitive); null if unknown.
  RegKeyRef Root(std::u16string_view name);

  // Path operations below `base`: `path` is backslash-separated; an empty
  // path answers `base` itself; a single trailing backslash is ignored.
  // Errors: ERROR_FILE_NOT_FOUND, ERROR_BAD_PATHNAME (empty component, control
  // character in a name), ERROR_KEY_DELETED, ERROR_CHILD_MUST_BE_VOLATILE.
  LONG OpenKey(const RegKeyRef& base, std::u16string_view path, RegKeyRef* out);
  LONG CreateKey(const RegKeyRef& base, std::u16string_view path, bool isVolatile, RegKeyRef* out,
                 bool* created = nullptr);
  // Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some);
  // roots cannot be deleted.
  LONG DeleteKey(const RegKeyRef& base, std::u16string_view path);
  // Deletes a key with everything below it (an empty path: `base` itself).
  // Roots cannot be deleted (ERROR_ACCESS_DENIED).
  LONG DeleteTree(const RegKeyRef& base, std::u16string_view path);
  // Removes every value and sub-key of `key`, keeping the key.
  LONG ClearKey(const RegKeyRef& key);

  LONG SetValue(const RegKeyRef& key, std::u16string_view name, DWORD type, std::span<const std::uint8_t> data);
  LONG GetValue(const RegKeyRef& key, std::u16string_view name, RegValue* out);
  LONG DeleteValue(const RegKeyRef& key, std::u16string_view name);

  // Enumeration by index; ERROR_NO_MORE_ITEMS past the end.
  LONG EnumKey(const RegKeyRef& key, DWORD index, std::u16string* name);
  LONG EnumValue(const RegKeyRef& key, DWORD index, RegValue* out);

  struct KeyInfo {
    DWORD subKeyCount = 0;
    DWORD maxSubKeyNameLength = 0;  // characters, no terminator
    DWORD valueCount = 0;
    DWORD maxValueNameLength = 0;   // characters, no terminator
    DWORD maxValueDataSize = 0;     // bytes
    std::int64_t lastWriteUnixMs = 0;
  };
  LONG QueryInfo(const RegKeyRef& key, KeyInfo* out);

  // Copies the values and sub-keys of `source` into `target` (merging).
  LONG CopyTree(const RegKeyRef& source, const RegKeyRef& target);

  // Applies a registry script (UTF-16LE with BOM, or UTF-8) as a whole: on a
  // syntax error nothing is changed and the error names the line. Saves.
  Status ImportScript(std::span<const std::uint8_t> bytes);

  // The full path of a key ("HKEY_CURRENT_USER\Software\..."), as stored.
  std::u16string PathOf(const RegKeyRef& key);

  // Writes the file now when something changed since the last save. A failed
  // save keeps the changes pending for the next attempt.
  Status Save();
  bool IsDirty() const;
  // The whole persistent tree in the file's text form.
  std::string ToText();

 private:
  LONG Walk(const RegKeyRef& base, std::u16string_view path, bool create, bool isVolatile, RegKeyRef* out,
            bool* created);
  void Load();
  void Touch(RegKeyNode& node);
  LONG ApplyOps(const std::vector<RegTextOp>& ops);
  void ResetRoots();

  mutable std::recursive_mutex m_mutex;
  std::string m_filePath;  // empty: memory only
  ProblemReporter m_reporter;
  std::optional<std::string> m_loadProblem;
  std::vector<RegKeyRef> m_roots;
  bool m_dirty = false;
};

// The process's registry: the file at RegistryStore::DefaultPath(), loaded on
// first use, unless a test installed another with ScopedRegistry.
RegistryStore& TheRegistry();

class ScopedRegistry {
 public:
  explicit ScopedRegistry(RegistryStore& store);
  ~ScopedRegistry();
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

 private:
  RegistryStore* m_previous;
};

}  // namespace mv
