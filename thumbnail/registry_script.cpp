#include "thumbnail/registry_script.h"

#include <string>

#include "platform/base/win_errors.h"
#include "thumbnail/shell_interfaces.h"
#include "platform/registry/registry_store.h"

namespace mv {

namespace {

using Removal = RegScriptKey::Removal;

constexpr std::u16string_view kClassId = u"{D3777B4C-1709-4775-9703-6A2DC433048F}";
constexpr std::u16string_view kDescription = u"Extractor Class";
constexpr std::u16string_view kProgId = u"MavelinV_Preview.Extractor.1";
constexpr std::u16string_view kIndependentProgId = u"MavelinV_Preview.Extractor";
constexpr std::u16string_view kTypeLibId = u"{004C3F7A-3340-4f26-980C-884BB305E6B4}";
constexpr std::u16string_view kInterfaceId = u"{9F236845-3E27-44F5-A939-682BABA892C2}";
// The key under a file type's "shellex" where file managers look for its
// thumbnail handler: the image-extraction interface's identifier.
constexpr std::u16string_view kThumbnailHandlerKey = u"{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}";
// The automation marshaller that serves dual interfaces.
constexpr std::u16string_view kAutomationProxy = u"{00020424-0000-0000-C000-000000000046}";

RegScriptKey HandlerFor(std::u16string_view extension) {
  return {extension, {}, {}, {}, Removal::kNoRemove,
          {{u"shellex", {}, {}, {}, Removal::kNormal, {{kThumbnailHandlerKey, kClassId, {}, {}, Removal::kNormal, {}}}}}};
}

const std::vector<RegScriptKey>& TypeLibScript() {
  static const std::vector<RegScriptKey> script = {
      {u"TypeLib", {}, {}, {}, Removal::kNoRemove,
       {{kTypeLibId, {}, {}, {}, Removal::kNormal,
         {{u"1.0", u"MVPreviewEx 1.0 Type Library", {}, {}, Removal::kForceRemove,
           {{u"0", {}, {}, {}, Removal::kNormal, {{u"win64", u"%MODULE%", {}, {}, Removal::kNormal, {}}}},
            {u"FLAGS", u"0", {}, {}, Removal::kNormal, {}},
            {u"HELPDIR", u"%MODULEDIR%", {}, {}, Removal::kNormal, {}}}}}}}},
      {u"Interface", {}, {}, {}, Removal::kNoRemove,
       {{kInterfaceId, u"IScribbleExtractor", {}, {}, Removal::kForceRemove,
         {{u"ProxyStubClsid32", kAutomationProxy, {}, {}, Removal::kNormal, {}},
          {u"TypeLib", kTypeLibId, u"Version", u"1.0", Removal::kNormal, {}}}}}},
  };
  return script;
}

HRESULT FromRegistryError(LONG code) {
  if (code == ERROR_SUCCESS) return S_OK;
  return static_cast<HRESULT>(0x80070000u | (static_cast<std::uint32_t>(code) & 0xFFFFu));
}

struct Placeholder {
  std::u16string_view name;
  std::u16string value;
};

std::u16string Expand(std::u16string_view text, const std::vector<Placeholder>& placeholders) {
  std::u16string out(text);
  for (const Placeholder& p : placeholders) {
    for (std::size_t at = out.find(p.name); at != std::u16string::npos; at = out.find(p.name, at + p.value.size())) {
      out.replace(at, p.name.size(), p.value);
    }
  }
  return out;
}

class Registrar {
 public:
  explicit Registrar(std::vector<Placeholder> placeholders)
      : m_store(TheRegistry()), m_placeholders(std::move(placeholders)) {}

  void Register(const RegKeyRef& parent, const RegScriptKey& entry) {
    if (entry.removal == Removal::kForceRemove) (void)m_store.DeleteTree(parent, entry.name);
    RegKeyRef key;
    if (!Note(m_store.CreateKey(parent, entry.name, false, &key))) return;
    if (!entry.defaultValue.empty()) SetText(key, u"", entry.defaultValue);
    if (!entry.valueName.empty()) SetText(key, entry.valueName, entry.valueData);
    for (const RegScriptKey& child : entry.children) Register(key, child);
  }

  void Unregister(const RegKeyRef& parent, const RegScriptKey& entry) {
    RegKeyRef key;
    if (m_store.OpenKey(parent, entry.name, &key) != ERROR_SUCCESS) return;  // nothing to remove
    if (entry.removal == Removal::kForceRemove) {
      Note(m_store.DeleteTree(parent, entry.name));
      return;
    }
    for (const RegScriptKey& child : entry.children) Unregister(key, child);
    // A key that still holds keys the script did not write stays: they
    // belong to someone else.
    RegistryStore::KeyInfo info;
    if (entry.removal == Removal::kNormal && m_store.QueryInfo(key, &info) == ERROR_SUCCESS &&
        info.subKeyCount == 0) {
      Note(m_store.DeleteKey(parent, entry.name));
    }
  }

  HRESULT Run(const std::vector<RegScriptKey>& script, bool registering) {
    RegKeyRef root = m_store.Root(u"HKEY_CLASSES_ROOT");
    if (!root) return E_UNEXPECTED;
    for (const RegScriptKey& entry : script) {
      if (registering) Register(root, entry);
      else Unregister(root, entry);
    }
    if (!m_store.Save().ok() && SUCCEEDED(m_result)) m_result = E_FAIL;
    return m_result;
  }

 private:
  bool Note(LONG code) {
    if (code != ERROR_SUCCESS && SUCCEEDED(m_result)) m_result = FromRegistryError(code);
    return code == ERROR_SUCCESS;
  }

  void SetText(const RegKeyRef& key, std::u16string_view name, std::u16string_view text) {
    Note(m_store.SetValue(key, name, REG_SZ, RegStringData(Expand(text, m_placeholders))));
  }

  RegistryStore& m_store;
  std::vector<Placeholder> m_placeholders;
  HRESULT m_result = S_OK;
};

std::u16string FolderOf(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u'/');
  return std::u16string(slash == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, slash));
}

}  // namespace

const std::vector<RegScriptKey>& ExtractorRegistryScript() {
  static const std::vector<RegScriptKey> script = {
      {kIndependentProgId, kDescription, {}, {}, Removal::kNormal,
       {{u"CLSID", kClassId, {}, {}, Removal::kNormal, {}}, {u"CurVer", kProgId, {}, {}, Removal::kNormal, {}}}},
      {u"CLSID", {}, {}, {}, Removal::kNoRemove,
       {{kClassId, kDescription, {}, {}, Removal::kForceRemove,
         {{u"ProgID", kProgId, {}, {}, Removal::kNormal, {}},
          {u"VersionIndependentProgID", kIndependentProgId, {}, {}, Removal::kNormal, {}},
          {u"Programmable", {}, {}, {}, Removal::kForceRemove, {}},
          {u"InprocServer32", u"%MODULE%", u"ThreadingModel", u"Apartment", Removal::kNormal, {}},
          {u"TypeLib", kTypeLibId, {}, {}, Removal::kNormal, {}}}}}},
      HandlerFor(u".mvd"),
      HandlerFor(u".mvt"),
      HandlerFor(u".mvx"),
  };
  return script;
}

HRESULT RunRegistryScript(const std::vector<RegScriptKey>& script, bool registering, std::u16string_view modulePath) {
  Registrar registrar({{u"%MODULE%", std::u16string(modulePath)}, {u"%MODULEDIR%", FolderOf(modulePath)}});
  return registrar.Run(script, registering);
}

HRESULT RegisterExtractorTypeLib(std::u16string_view modulePath) {
  return RunRegistryScript(TypeLibScript(), true, modulePath);
}

HRESULT UnregisterExtractorTypeLib() { return RunRegistryScript(TypeLibScript(), false, u""); }

}  // namespace mv
