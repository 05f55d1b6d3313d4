#include "wizards/legacy/legacy_settings.h"

#include <algorithm>

#include "platform/registry/win_registry.h"

namespace mv::wizards {
namespace {

// The lines of `text`, each with its line feed when it has one.
std::vector<std::u16string> LinesWithEnds(const std::u16string& text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(u'\n', start), text.size() - 1);
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

std::u16string WithoutEnd(std::u16string line) {
  if (!line.empty() && line.back() == u'\n') line.pop_back();
  return line;
}

class RegKey {
 public:
  RegKey(const char16_t* path, bool create) {
    const LONG result = create ? RegCreateKeyW(HKEY_CURRENT_USER, path, &m_key)
                               : RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &m_key);
    if (result != ERROR_SUCCESS) m_key = nullptr;
  }
  ~RegKey() {
    if (m_key != nullptr) RegCloseKey(m_key);
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  explicit operator bool() const { return m_key != nullptr; }

  // The default value of sub-key `name`; empty when missing.
  std::u16string SubKeyText(const char16_t* name) const {
    LONG size = 0;
    if (RegQueryValueW(m_key, name, nullptr, &size) != ERROR_SUCCESS || size <= 0) return {};
    std::u16string text(static_cast<std::size_t>(size) / sizeof(char16_t), u'\0');
    if (RegQueryValueW(m_key, name, text.data(), &size) != ERROR_SUCCESS) return {};
    text.resize(std::min(text.find(u'\0'), text.size()));
    return text;
  }
  void SetSubKeyText(const char16_t* name, const std::u16string& text) const {
    RegSetValueW(m_key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  }
  void ReadInt(const char16_t* name, std::int32_t& value) const {
    std::uint8_t bytes[4] = {};
    DWORD size = sizeof bytes;
    if (RegQueryValueExW(m_key, name, nullptr, nullptr, bytes, &size) == ERROR_SUCCESS && size == sizeof bytes) {
      value = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    }
  }
  void WriteInt(const char16_t* name, std::int32_t value) const {
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    RegSetValueExW(m_key, name, 0, REG_BINARY, bytes, sizeof bytes);
  }

 private:
  HKEY m_key = nullptr;
};

}  // namespace

void PushHistory(std::vector<std::u16string>& history, const std::u16string& entry) {
  if (entry.empty()) return;
  std::erase(history, entry);
  if (history.size() >= kHistoryPlaces) history.resize(kHistoryPlaces - 1);
  history.insert(history.begin(), entry);
}

std::u16string MapperSettings::DataText() const {
  std::u16string text;
  for (const std::u16string& entry : history) text += entry + u'\n';
  for (std::size_t i = history.size(); i < kHistoryPlaces; ++i) text += u'\n';
  return text + preserved;
}

void MapperSettings::ParseData(const std::u16string& text) {
  history.clear();
  preserved.clear();
  const std::vector<std::u16string> lines = LinesWithEnds(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i >= kHistoryPlaces) {
      preserved += lines[i];
    } else if (std::u16string entry = WithoutEnd(lines[i]); !entry.empty()) {
      history.push_back(std::move(entry));
    }
  }
}

void MapperSettings::Load() {
  const RegKey key(kMapperKey, false);
  if (!key) return;
  ParseData(key.SubKeyText(u"DATA"));
  key.ReadInt(u"DEPTH", depth);
  key.ReadInt(u"CHECKDEPTH", disableDepthCheck);
  key.ReadInt(u"CHECKHOST", startHostOnly);
  key.ReadInt(u"CHECKLOG", log);
}

void MapperSettings::Save() const {
  const RegKey key(kMapperKey, true);
  if (!key) return;
  key.SetSubKeyText(u"DATA", DataText());
  key.WriteInt(u"DEPTH", depth);
  key.WriteInt(u"CHECKDEPTH", disableDepthCheck);
  key.WriteInt(u"CHECKHOST", startHostOnly);
  key.WriteInt(u"CHECKLOG", log);
}

std::u16string BuilderSettings::DataText() const {
  std::u16string text = preserved;
  for (std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n'));
       lines < kHistoryPlaces; ++lines) {
    text += u'\n';
  }
  for (const std::u16string& entry : history) text += entry + u'\n';
  for (std::size_t i = history.size(); i < kHistoryPlaces; ++i) text += u'\n';
  return text;
}

void BuilderSettings::ParseData(const std::u16string& text) {
  history.clear();
  preserved.clear();
  const std::vector<std::u16string> lines = LinesWithEnds(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i < kHistoryPlaces) {
      preserved += lines[i];
    } else if (std::u16string entry = WithoutEnd(lines[i]); !entry.empty() && history.size() < kHistoryPlaces) {
      history.push_back(std::move(entry));
    }
  }
}

void BuilderSettings::Load() {
  const RegKey key(kBuilderKey, false);
  if (!key) return;
  ParseData(key.SubKeyText(u"DATA"));
  if (std::u16string index = key.SubKeyText(u"INDEX"); !index.empty()) indexName = index;
}

void BuilderSettings::Save() const {
  const RegKey key(kBuilderKey, true);
  if (!key) return;
  key.SetSubKeyText(u"DATA", DataText());
  key.SetSubKeyText(u"INDEX", indexName);
}

std::u16string LoadMapperBrowser() {
  const RegKey key(kMapperKey, false);
  return key ? key.SubKeyText(u"Default browser") : std::u16string();
}

void SaveMapperBrowser(const std::u16string& path) {
  const RegKey key(kMapperKey, true);
  if (key) key.SetSubKeyText(u"Default browser", path);
}

}  // namespace mv::wizards
