#include "platform/registry/registry_store.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/byte_stream.h"
#include "platform/base/clock.h"
#include "platform/base/utf16.h"
#include "platform/registry/registry_text.h"

namespace mv {

struct RegKeyNode {
  std::u16string name;
  RegKeyNode* parent = nullptr;    // null for roots and deleted keys
  std::vector<RegKeyRef> subkeys;  // sorted by CompareNoCase of their names
  std::vector<RegValue> values;    // in the order they were first set
  bool deleted = false;
  bool isVolatile = false;         // kept in memory only
  std::int64_t lastWriteUnixMs = 0;
};

namespace {

std::atomic<RegistryStore*> g_override{nullptr};

void AppendLe16(std::vector<std::uint8_t>& out, char16_t c) {
  out.push_back(static_cast<std::uint8_t>(c));
  out.push_back(static_cast<std::uint8_t>(c >> 8));
}

bool IsBadKeyName(std::u16string_view name) {
  if (name.empty()) return true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c < 0x20 || c == 0x7F) return true;
    // A lone surrogate cannot be written to the UTF-8 file.
    if (c >= 0xD800 && c <= 0xDBFF && !(i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF))
      return true;
    if (c >= 0xDC00 && c <= 0xDFFF && !(i > 0 && name[i - 1] >= 0xD800 && name[i - 1] <= 0xDBFF)) return true;
  }
  return false;
}

std::vector<RegKeyRef>::iterator FindChild(RegKeyNode& node, std::u16string_view name) {
  auto it = std::lower_bound(node.subkeys.begin(), node.subkeys.end(), name,
                             [](const RegKeyRef& k, std::u16string_view n) { return CompareNoCase(k->name, n) < 0; });
  if (it != node.subkeys.end() && CompareNoCase((*it)->name, name) == 0) return it;
  return node.subkeys.end();
}

std::vector<RegValue>::iterator FindValue(RegKeyNode& node, std::u16string_view name) {
  return std::find_if(node.values.begin(), node.values.end(),
                      [&](const RegValue& v) { return EqualsNoCase(v.name, name); });
}

void MarkDeleted(RegKeyNode& node) {
  node.deleted = true;
  node.parent = nullptr;
  for (const RegKeyRef& child : node.subkeys) MarkDeleted(*child);
  node.subkeys.clear();
  node.values.clear();
}

RegKeyRef DeepCopy(const RegKeyNode& node) {
  auto copy = std::make_shared<RegKeyNode>();
  copy->name = node.name;
  copy->values = node.values;
  for (const RegKeyRef& child : node.subkeys) {
    if (child->isVolatile) continue;
    copy->subkeys.push_back(DeepCopy(*child));
  }
  return copy;
}

void AppendKeyText(const RegKeyNode& node, std::u16string& path, bool isRoot, std::u16string& out) {
  if (node.isVolatile) return;
  if (!isRoot || !node.values.empty()) {
    out.append(u"[").append(path).append(u"]\n");
    for (const RegValue& value : node.values) out.append(FormatRegValue(value)).append(u"\n");
    out.append(u"\n");
  }
  for (const RegKeyRef& child : node.subkeys) {
    const std::size_t length = path.size();
    path.append(u"\\").append(child->name);
    AppendKeyText(*child, path, false, out);
    path.resize(length);
  }
}

Status MakeFolders(const std::string& filePath) {
  const std::size_t slash = filePath.rfind('/');
  if (slash == std::string::npos || slash == 0) return Status::Ok();
  const std::string folder = filePath.substr(0, slash);
  for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return Error{"cannot create folder '" + part + "': " + std::strerror(errno)};
  }
  return Status::Ok();
}

}  // namespace

std::vector<std::uint8_t> RegStringData(std::u16string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 2 + 2);
  for (char16_t c : text) AppendLe16(out, c);
  AppendLe16(out, 0);
  return out;
}

std::vector<std::uint8_t> RegMultiStringData(std::span<const std::u16string> items) {
  std::vector<std::uint8_t> out;
  for (const std::u16string& item : items) {
    for (char16_t c : item) AppendLe16(out, c);
    AppendLe16(out, 0);
  }
  AppendLe16(out, 0);
  return out;
}

std::vector<std::uint8_t> RegDwordData(DWORD value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::u16string RegDataToString(std::span<const std::uint8_t> data) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

std::vector<std::u16string> RegDataToMultiString(std::span<const std::uint8_t> data) {
  std::vector<std::u16string> items;
  std::u16string current;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c != 0) {
      current.push_back(c);
    } else if (current.empty()) {
      break;  // the empty string that ends the list
    } else {
      items.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) items.push_back(std::move(current));  // unterminated last item
  return items;
}

RegistryStore::RegistryStore() { ResetRoots(); }

void RegistryStore::ResetRoots() {
  for (const RegKeyRef& root : m_roots) MarkDeleted(*root);
  m_roots.clear();
  for (std::u16string_view name : kRegRootNames) {
    auto root = std::make_shared<RegKeyNode>();
    root->name = std::u16string(name);
    m_roots.push_back(std::move(root));
  }
}

RegistryStore::RegistryStore(std::string filePath, ProblemReporter reporter) : RegistryStore() {
  m_filePath = std::move(filePath);
  m_reporter = reporter ? std::move(reporter)
                        : [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); };
  Load();
}

RegistryStore::~RegistryStore() {
  const Status saved = Save();
  if (!saved.ok() && m_reporter) m_reporter("registry changes not saved: " + saved.error().message);
}

std::string RegistryStore::DefaultPath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* entry = ::getpwuid(::getuid());
      home = entry ? entry->pw_dir : "/tmp";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/mavelin/registry.txt";
}

void RegistryStore::Load() {
  struct stat info {};
  if (::stat(m_filePath.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;  // first run

  std::string problem;
  Result<std::vector<std::uint8_t>> bytes = ReadFileBytes(m_filePath);
  if (!bytes.ok()) {
    problem = bytes.error().message;
  } else {
    Result<std::vector<RegTextOp>> ops = ParseRegText(DecodeRegText(*bytes), kRegStoreHeader);
    if (!ops.ok()) {
      problem = ops.error().message;
    } else if (const LONG error = ApplyOps(*ops); error != ERROR_SUCCESS) {
      problem = "invalid key or value (error " + std::to_string(error) + ")";
    }
  }
  m_dirty = false;
  if (problem.empty()) return;

  // Start empty, but keep the damaged file for whoever wants to look at it.
  ResetRoots();
  const std::string aside = m_filePath + ".damaged";
  std::string where = "it was moved to '" + aside + "'";
  if (::rename(m_filePath.c_str(), aside.c_str()) != 0)
    where = "it could not be moved aside (" + std::string(std::strerror(errno)) + ") and will be replaced";
  m_loadProblem = "registry store '" + m_filePath + "' is damaged (" + problem + "); starting with an empty one; " +
                  where;
  m_reporter(*m_loadProblem);
}

LONG RegistryStore::ApplyOps(const std::vector<RegTextOp>& ops) {
  std::lock_guard lock(m_mutex);
  RegKeyRef current;
  for (const RegTextOp& op : ops) {
    switch (op.kind) {
      case RegTextOp::Kind::kKey:
      case RegTextOp::Kind::kDeleteKey: {
        RegKeyRef root = Root(op.root);
        if (!root) return ERROR_BAD_PATHNAME;
        current = nullptr;
        if (op.kind == RegTextOp::Kind::kKey) {
          if (const LONG error = CreateKey(root, op.keyPath, false, &current); error != ERROR_SUCCESS) return error;
        } else if (!op.keyPath.empty()) {
          const LONG error = DeleteTree(root, op.keyPath);
          if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) return error;
        } else {
          return ERROR_ACCESS_DENIED;  // a script cannot delete a root
        }
        break;
      }
      case RegTextOp::Kind::kValue:
        if (!current) return ERROR_INVALID_HANDLE;
        if (const LONG error = SetValue(current, op.value.name, op.value.type, op.value.data); error != ERROR_SUCCESS)
          return error;
        break;
      case RegTextOp::Kind::kDeleteValue:
        if (!current) return ERROR_INVALID_HANDLE;
        (void)DeleteValue(current, op.value.name);
        break;
    }
  }
  return ERROR_SUCCESS;
}

RegKeyRef RegistryStore::Root(std::u16string_view name) {
  std::lock_guard lock(m_mutex);
  for (const RegKeyRef& root : m_roots)
    if (EqualsNoCase(root->name, name)) return root;
  return nullptr;
}

void RegistryStore::Touch(RegKeyNode& node) {
  node.lastWriteUnixMs = CurrentClock().UnixMs();
  if (!node.isVolatile) m_dirty = true;
}

LONG RegistryStore::Walk(const RegKeyRef& base, std::u16string_view path, bool create, bool isVolatile,
                         RegKeyRef* out, bool* created) {
  if (created) *created = false;
  if (!base) return ERROR_INVALID_HANDLE;
  if (base->deleted) return ERROR_KEY_DELETED;
  if (path.ends_with(u'\\')) path.remove_suffix(1);
  RegKeyRef node = base;
  std::size_t start = 0;
  while (!path.empty() && start <= path.size()) {
    std::size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    const std::u16string_view name = path.substr(start, end - start);
    if (IsBadKeyName(name)) return ERROR_BAD_PATHNAME;
    auto it = FindChild(*node, name);
    if (it != node->subkeys.end()) {
      node = *it;
    } else {
      if (!create) return ERROR_FILE_NOT_FOUND;
      if (node->isVolatile && !isVolatile) return ERROR_CHILD_MUST_BE_VOLATILE;
      auto child = std::make_shared<RegKeyNode>();
      child->name = std::u16string(name);
      child->parent = node.get();
      child->isVolatile = isVolatile;
      auto at = std::lower_bound(node->subkeys.begin(), node->subkeys.end(), name,
                                 [](const RegKeyRef& k, std::u16string_view n) { return CompareNoCase(k->name, n) < 0; });
      node->subkeys.insert(at, child);
      Touch(*node);
      Touch(*child);
      node = std::move(child);
      if (created) *created = true;
    }
    start = end + 1;
  }
  *out = std::move(node);
  return ERROR_SUCCESS;
}

LONG RegistryStore::OpenKey(const RegKeyRef& base, std::u16string_view path, RegKeyRef* out) {
  std::lock_guard lock(m_mutex);
  return Walk(base, path, false, false, out, nullptr);
}

LONG RegistryStore::CreateKey(const RegKeyRef& base, std::u16string_view path, bool isVolatile, RegKeyRef* out,
                              bool* created) {
  std::lock_guard lock(m_mutex);
  return Walk(base, path, true, isVolatile, out, created);
}

LONG RegistryStore::DeleteKey(const RegKeyRef& base, std::u16string_view path) {
  std::lock_guard lock(m_mutex);
  RegKeyRef node;
  if (const LONG error = Walk(base, path, false, false, &node, nullptr); error != ERROR_SUCCESS) return error;
  if (!node->subkeys.empty()) return ERROR_ACCESS_DENIED;
  return DeleteTree(node, u"");
}

LONG RegistryStore::DeleteTree(const RegKeyRef& base, std::u16string_view path) {
  std::lock_guard lock(m_mutex);
  RegKeyRef node;
  if (const LONG error = Walk(base, path, false, false, &node, nullptr); error != ERROR_SUCCESS) return error;
  RegKeyNode* parent = node->parent;
  if (!parent) return ERROR_ACCESS_DENIED;  // a root
  parent->subkeys.erase(FindChild(*parent, node->name));
  const bool wasVolatile = node->isVolatile;
  MarkDeleted(*node);
  Touch(*parent);
  if (!wasVolatile) m_dirty = true;
  return ERROR_SUCCESS;
}

LONG RegistryStore::ClearKey(const RegKeyRef& key) {
  std::lock_guard lock(m_mutex);
  if (!key) return ERROR_INVALID_HANDLE;
  if (key->deleted) return ERROR_KEY_DELETED;
  for (const RegKeyRef& child : key->subkeys) MarkDeleted(*child);
  key->subkeys.clear();
  key->values.clear();
  Touch(*key);
  return ERROR_SUCCESS;
}

LONG RegistryStore::SetValue(const RegKeyRef& key, std::u16string_view name, DWORD type,
                             std::span<const std::uint8_t> data) {
  std::lock_guard lock(m_mutex);
  if (!key) return ERROR_INVALID_HANDLE;
  if (key->deleted) return ERROR_KEY_DELETED;
  auto it = FindValue(*key, name);
  if (it == key->values.end()) {
    key->values.push_back(RegValue{std::u16string(name), type, {}});
    it = key->values.end() - 1;
  }
  it->type = type;
  it->data.assign(data.begin(), data.end());
  Touch(*key);
  return ERROR_SUCCESS;
}

LONG RegistryStore::GetValue(const RegKeyRef& key, std::u16string_view name, RegValue* out) {
  std::lock_guard lock(m_mutex);
  if (!key) return ERROR_INVALID_HANDLE;
  if (key->deleted) return ERROR_KEY_DELETED;
  auto it = FindValue(*key, name);
  if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
  *out = *it;
  return ERROR_SUCCESS;
}

LONG RegistryStore::DeleteValue(const RegKeyRef& key, std::u16string_view name) {
  std::lock_guard lock(m_mutex);
  if (!key) return ERROR_INVALID_HANDLE;
  if (key->deleted) return ERROR_KEY_DELETED;
  auto it = FindValue(*key, name);
  if (it == key->values.end()) return ERROR_FILE_NOT_FOUND;
  key->values.erase(it);
  Touch(*key);
  return ERROR_SUCCESS;
}

LONG RegistryStore::EnumKey(const RegKeyRef& key, DWORD index, std::u16string* name) {
  std::lock_guard lock(m_mutex);
  if (!key) return ERROR_INVALID_HANDLE;
  if (key->deleted) return ERROR_KEY_DELETED;
  if (index >= key->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  *name = key->subkeys[index]->name;
  return ERROR_SUCCESS;
}

LONG RegistryStore::EnumValue(const RegKeyRef& key, DWORD index, RegValue* out) {
  std::lock_guard lock(m_mutex);
  if (!key) return ERROR_INVALID_HANDLE;
  if (key->deleted) return ERROR_KEY_DELETED;
  if (index >= key->values.size()) return ERROR_NO_MORE_ITEMS;
  *out = key->values[index];
  return ERROR_SUCCESS;
}

LONG RegistryStore::QueryInfo(const RegKeyRef& key, KeyInfo* out) {
  std::lock_guard lock(m_mutex);
  if (!key) return ERROR_INVALID_HANDLE;
  if (key->deleted) return ERROR_KEY_DELETED;
  KeyInfo info;
  info.subKeyCount = static_cast<DWORD>(key->subkeys.size());
  for (const RegKeyRef& child : key->subkeys)
    info.maxSubKeyNameLength = std::max(info.maxSubKeyNameLength, static_cast<DWORD>(child->name.size()));
  info.valueCount = static_cast<DWORD>(key->values.size());
  for (const RegValue& value : key->values) {
    info.maxValueNameLength = std::max(info.maxValueNameLength, static_cast<DWORD>(value.name.size()));
    info.maxValueDataSize = std::max(info.maxValueDataSize, static_cast<DWORD>(value.data.size()));
  }
  info.lastWriteUnixMs = key->lastWriteUnixMs;
  *out = info;
  return ERROR_SUCCESS;
}

LONG RegistryStore::CopyTree(const RegKeyRef& source, const RegKeyRef& target) {
  std::lock_guard lock(m_mutex);
  if (!source || !target) return ERROR_INVALID_HANDLE;
  if (source->deleted || target->deleted) return ERROR_KEY_DELETED;
  // Copy first, so that copying a key into its own sub-tree terminates.
  const RegKeyRef snapshot = DeepCopy(*source);
  struct Merge {
    RegistryStore& store;
    LONG Into(const RegKeyNode& from, const RegKeyRef& to) {
      for (const RegValue& value : from.values)
        if (const LONG e = store.SetValue(to, value.name, value.type, value.data); e != ERROR_SUCCESS) return e;
      for (const RegKeyRef& child : from.subkeys) {
        RegKeyRef made;
        if (const LONG e = store.Walk(to, child->name, true, to->isVolatile, &made, nullptr); e != ERROR_SUCCESS)
          return e;
        if (const LONG e = Into(*child, made); e != ERROR_SUCCESS) return e;
      }
      return ERROR_SUCCESS;
    }
  };
  return Merge{*this}.Into(*snapshot, target);
}

Status RegistryStore::ImportScript(std::span<const std::uint8_t> bytes) {
  Result<std::vector<RegTextOp>> ops = ParseRegText(DecodeRegText(bytes), kRegScriptHeader);
  if (!ops.ok()) return Error{"registry script: " + ops.error().message};
  for (const RegTextOp& op : *ops) {
    if ((op.kind == RegTextOp::Kind::kKey || op.kind == RegTextOp::Kind::kDeleteKey) && !Root(op.root))
      return Error{"registry script: line " + std::to_string(op.line) + ": unknown root \"" +
                   Utf16ToUtf8(op.root) + "\""};
  }
  {
    std::lock_guard lock(m_mutex);
    // Check the key names on a copy first, so a bad one changes nothing.
    RegistryStore trial;
    if (const LONG error = trial.ApplyOps(*ops); error != ERROR_SUCCESS)
      return Error{"registry script: invalid key name or key operation (error " + std::to_string(error) + ")"};
    if (const LONG error = ApplyOps(*ops); error != ERROR_SUCCESS)
      return Error{"registry script: cannot apply (error " + std::to_string(error) + ")"};
  }
  return Save();
}

std::u16string RegistryStore::PathOf(const RegKeyRef& key) {
  std::lock_guard lock(m_mutex);
  std::u16string path;
  for (const RegKeyNode* node = key.get(); node; node = node->parent)
    path = node->parent ? u"\\" + node->name + path : node->name + path;
  return path;
}

bool RegistryStore::IsDirty() const {
  std::lock_guard lock(m_mutex);
  return m_dirty;
}

std::string RegistryStore::ToText() {
  std::lock_guard lock(m_mutex);
  std::u16string text(kRegStoreHeader);
  text.append(u"\n\n");
  for (const RegKeyRef& root : m_roots) {
    std::u16string path = root->name;
    AppendKeyText(*root, path, true, text);
  }
  return Utf16ToUtf8(text);
}

Status RegistryStore::Save() {
  std::lock_guard lock(m_mutex);
  if (m_filePath.empty() || !m_dirty) return Status::Ok();
  if (Status made = MakeFolders(m_filePath); !made.ok()) return made;
  const std::string text = ToText();
  Status written = WriteFileAtomic(
      m_filePath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (written.ok()) m_dirty = false;
  return written;
}

RegistryStore& TheRegistry() {
  if (RegistryStore* store = g_override.load()) return *store;
  static RegistryStore store(RegistryStore::DefaultPath());
  return store;
}

ScopedRegistry::ScopedRegistry(RegistryStore& store) : m_previous(g_override.exchange(&store)) {}
ScopedRegistry::~ScopedRegistry() { g_override.store(m_previous); }

}  // namespace mv
