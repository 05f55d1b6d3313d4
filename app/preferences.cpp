#include "app/preferences.h"

#include <algorithm>
#include <variant>

#include "app/app_texts.h"
#include "model/shapes/view_drawing_options.h"
#include "platform/afx/afx_string.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/win_registry.h"

CMVPreferences::CMVPreferences()
    : TemplFileName(GetAppString(7)),
      PageCustSizeX(u"210.0 mm"),
      PageCustSizeY(u"297.0 mm"),
      PathDocs(GetAppString(1)),
      PathTempls(GetAppString(2)),
      PathLibs(GetAppString(3)),
      PathHelp(GetAppString(4)),
      PathSearcher(GetAppString(9)),
      strOpenDir(PathDocs),
      strSaveDir(PathLibs),
      ColorPageBack(static_cast<std::int32_t>(GetSysColor(COLOR_APPWORKSPACE))),
      ColorLibBack(static_cast<std::int32_t>(GetSysColor(COLOR_APPWORKSPACE))),
      ColorLibText(static_cast<std::int32_t>(GetSysColor(COLOR_WINDOWTEXT))) {}

void AppHistories::AddUrl(std::u16string url) {
  if (urls.size() >= kMaxUrls) urls.erase(urls.begin());
  urls.push_back(std::move(url));
}

void AppHistories::AddFile(FileHistoryEntry entry) {
  if (files.size() >= kMaxFiles) files.erase(files.begin());
  files.push_back(std::move(entry));
}

namespace mv {

std::u16string& StartTemplatePage() {
  static std::u16string page;
  return page;
}

// The model's switch itself: shapes read it while they draw drag feedback.
bool& UseWysiwyg() { return WysiwygDrawing(); }

namespace {

using Field = std::variant<BYTE CMVPreferences::*, std::int32_t CMVPreferences::*, std::u16string CMVPreferences::*>;
struct Setting {
  const char16_t* name;
  Field field;
};
using P = CMVPreferences;
struct Group {
  const char16_t* key;
  std::vector<Setting> settings;  // in writing order
};

// The groups in registry order; StartTemplatePage and UseWYSIWYG of
// AppPrefsView and the spelling values are handled beside the table.
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups{
      {u"AppPrefsDefault",
       {{u"UsingTempl", &P::UsingTempl},
        {u"UsingLocale", &P::UsingLocale},
        {u"TemplFileName", &P::TemplFileName},
        {u"MeasureUnit", &P::MeasureUnit},
        {u"MeasureUnitAngle", &P::MeasureUnitAngle},
        {u"SnapSens", &P::SnapSens},
        {u"PageSizeType", &P::PageSizeType},
        {u"PagePredefSizeIndx", &P::PagePredefSizeIndx},
        {u"PageCustSizeX", &P::PageCustSizeX},
        {u"PageCustSizeY", &P::PageCustSizeY}}},
      {u"AppPrefsPath",
       {{u"PathDocs", &P::PathDocs},
        {u"PathTempls", &P::PathTempls},
        {u"PathLibs", &P::PathLibs},
        {u"PathHelp", &P::PathHelp},
        {u"PathBrowser", &P::PathBrowser},
        {u"PathSearcher", &P::PathSearcher},
        {u"strOpenDir", &P::strOpenDir},
        {u"strSaveDir", &P::strSaveDir}}},
      {u"AppPrefsView",
       {{u"UseStartupDlg", &P::UseStartupDlg},
        {u"PrevievChecked", &P::PrevievChecked},
        {u"UseLibTips", &P::UseLibTips},
        {u"UseShapeTips", &P::UseShapeTips},
        {u"UseCtrlTips", &P::UseCtrlTips},
        {u"GreekPoints", &P::GreekPoints},
        {u"UseAutoZoom", &P::UseAutoZoom},
        {u"AutoZoomPoints", &P::AutoZoomPoints},
        {u"MarkTextLinks", &P::MarkTextLinks},
        {u"ColorPageFore", &P::ColorPageFore},
        {u"ColorPageBack", &P::ColorPageBack},
        {u"ColorGrid", &P::ColorGrid},
        {u"ColorLibBack", &P::ColorLibBack},
        {u"ColorLibText", &P::ColorLibText},
        {u"UseWndDock", &P::UseWndDock},
        {u"UseAutoScroll", &P::UseAutoScroll},
        {u"UseWysywygFonts", &P::UseWysywygFonts},
        {u"SmartToolSwitching", &P::SmartToolSwitching}}},
      {u"AppPrefsSave",
       {{u"UseAutoBackup", &P::UseAutoBackup},
        {u"BackupDelay", &P::BackupDelay},
        {u"XMLSaveWarn", &P::XMLSaveWarn},
        {u"XMLOpenWarn", &P::XMLOpenWarn},
        {u"SaveDefFormat", &P::SaveDefFormat},
        {u"SaveWorkspaceWithDoc", &P::SaveWorkspaceWithDoc},
        {u"UseLogFile", &P::UseLogFile},
        {u"LogFileName", &P::LogFileName}}},
      {u"AppPrefsAdvanced",
       {{u"EnablePlugins", &P::EnablePlugins},
        {u"EnableAutorun", &P::EnableAutorun},
        {u"EnableEditor", &P::EnableEditor},
        {u"EnableExtFiles", &P::EnableExtFiles},
        {u"BasicFont", &P::BasicFont},
        {u"BasicFontSize", &P::BasicFontSize},
        {u"BasicOutWnd", &P::BasicOutWnd}}},
  };
  return groups;
}

constexpr DWORD kTextBufferBytes = 256;  // a setting's text is at most 127 characters

// Closes the key when it goes out of scope.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (m_key) RegCloseKey(m_key);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  PHKEY Out() { return &m_key; }
  HKEY Get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

bool OpenPath(HKEY root, std::initializer_list<const char16_t*> path, bool create, Key& key) {
  HKEY at = root;
  Key steps[3];
  std::size_t i = 0;
  for (const char16_t* part : path) {
    Key& next = (i + 1 == path.size()) ? key : steps[i];
    const LONG rc = create ? RegCreateKeyW(at, part, next.Out()) : RegOpenKeyW(at, part, next.Out());
    if (rc != ERROR_SUCCESS) return false;
    at = next.Get();
    ++i;
  }
  return true;
}

bool ReadDword(HKEY key, const char16_t* name, std::int32_t* out) {
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return false;
  *out = static_cast<std::int32_t>(value);
  return true;
}

// A text up to its first zero; `maxBytes` 0 takes any length.
bool ReadText(HKEY key, const char16_t* name, DWORD maxBytes, std::u16string* out) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
  if (maxBytes && size > maxBytes) return false;
  std::u16string buffer(size / 2 + 1, u'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
    return false;
  buffer.resize(size / 2);
  *out = buffer.substr(0, buffer.find(u'\0'));
  return true;
}

bool ReadBinary(HKEY key, const char16_t* name, std::vector<BYTE>* out) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY ||
      size == 0)
    return false;
  out->resize(size);
  return RegQueryValueExW(key, name, nullptr, &type, out->data(), &size) == ERROR_SUCCESS;
}

void WriteDword(HKEY key, const char16_t* name, std::int32_t value) {
  const auto v = static_cast<DWORD>(value);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

// Settings keep their terminating zero; history texts are written without.
void WriteText(HKEY key, const char16_t* name, const std::u16string& text, bool withZero) {
  const DWORD bytes = static_cast<DWORD>((text.size() + (withZero ? 1 : 0)) * sizeof(char16_t));
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
}

std::u16string Numbered(const char16_t* format, int n) {
  CString text;
  text.Format(format, n);
  return text.Str();
}

// Little-endian int32 reader over a binary value; stops at the end.
class LeInts {
 public:
  explicit LeInts(const std::vector<BYTE>& data) : m_data(data) {}
  bool Next(std::int32_t* out) {
    if (m_at + 4 > m_data.size()) return false;
    *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_data[m_at]) |
                                     static_cast<std::uint32_t>(m_data[m_at + 1]) << 8 |
                                     static_cast<std::uint32_t>(m_data[m_at + 2]) << 16 |
                                     static_cast<std::uint32_t>(m_data[m_at + 3]) << 24);
    m_at += 4;
    return true;
  }
  bool NextUnit(char16_t* out) {
    if (m_at + 2 > m_data.size()) return false;
    *out = static_cast<char16_t>(m_data[m_at] | m_data[m_at + 1] << 8);
    m_at += 2;
    return true;
  }

 private:
  const std::vector<BYTE>& m_data;
  std::size_t m_at = 0;
};

void PutInt(std::vector<BYTE>& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void LoadSpelling(HKEY root, CMVPreferences& prefs, AppHistories& histories) {
  Key key;
  if (!OpenPath(root, {u"AppPrefsSpell"}, false, key)) return;
  std::vector<BYTE> data;
  if (ReadBinary(key.Get(), u"MapOfState", &data)) {
    LeInts in(data);
    std::int32_t id = 0;
    while (in.Next(&id) && id != 0) prefs.MapOfState[id] = false;
  }
  if (ReadBinary(key.Get(), u"UserDictionary", &data)) {
    LeInts in(data);
    std::int32_t count = 0;
    if (in.Next(&count)) {
      for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t length = 0;
        if (!in.Next(&length) || length < 0) break;
        std::u16string word;
        char16_t unit = 0;
        bool complete = true;
        for (std::int32_t k = 0; k < length; ++k) {
          if (!in.NextUnit(&unit)) {
            complete = false;
            break;
          }
          word.push_back(unit);
        }
        // A word cut off by the end of the data is damage, not a word.
        if (!complete) break;
        histories.userDictionary.push_back(std::move(word));
      }
    }
  }
}

void SaveSpelling(HKEY root, const CMVPreferences& prefs, const AppHistories& histories) {
  Key key;
  if (!OpenPath(root, {u"AppPrefsSpell"}, true, key)) return;
  std::vector<BYTE> map;
  for (const auto& [id, enabled] : prefs.MapOfState)
    if (!enabled) PutInt(map, id);
  PutInt(map, 0);
  RegSetValueExW(key.Get(), u"MapOfState", 0, REG_BINARY, map.data(), static_cast<DWORD>(map.size()));
  std::vector<BYTE> words;
  PutInt(words, static_cast<std::int32_t>(histories.userDictionary.size()));
  for (const std::u16string& word : histories.userDictionary) {
    PutInt(words, static_cast<std::int32_t>(word.size()));
    for (char16_t unit : word) {
      words.push_back(static_cast<BYTE>(unit & 0xFF));
      words.push_back(static_cast<BYTE>(unit >> 8));
    }
  }
  RegSetValueExW(key.Get(), u"UserDictionary", 0, REG_BINARY, words.data(), static_cast<DWORD>(words.size()));
}

}  // namespace

std::uint32_t BackupPeriodMs(const CMVPreferences& prefs) {
  return static_cast<std::uint32_t>(std::clamp(prefs.BackupDelay, kMinBackupDelay, kMaxBackupDelay)) * 60000u;
}

void LoadPreferences(HKEY root, CMVPreferences& prefs, AppHistories& histories) {
  for (const Group& group : Groups()) {
    Key key;
    if (!OpenPath(root, {group.key}, false, key)) continue;
    for (const Setting& s : group.settings) {
      std::visit(
          [&](auto member) {
            using T = std::remove_reference_t<decltype(prefs.*member)>;
            if constexpr (std::is_same_v<T, std::u16string>) {
              ReadText(key.Get(), s.name, kTextBufferBytes, &(prefs.*member));
            } else {
              std::int32_t value = 0;
              if (!ReadDword(key.Get(), s.name, &value)) return;
              if constexpr (std::is_same_v<T, BYTE>) prefs.*member = value != 0 ? 1 : 0;
              else prefs.*member = value;
            }
          },
          s.field);
    }
    if (std::u16string_view(group.key) == u"AppPrefsSave") {
      prefs.BackupDelay = std::clamp(prefs.BackupDelay, kMinBackupDelay, kMaxBackupDelay);
    } else if (std::u16string_view(group.key) == u"AppPrefsDefault") {
      if (prefs.MeasureUnitAngle != 13 && prefs.MeasureUnitAngle != 14) prefs.MeasureUnitAngle = 13;
      prefs.m_spare = 0;
    } else if (std::u16string_view(group.key) == u"AppPrefsView") {
      ReadText(key.Get(), u"StartTemplatePage", kTextBufferBytes, &StartTemplatePage());
      std::int32_t wysiwyg = 0;
      if (ReadDword(key.Get(), u"UseWYSIWYG", &wysiwyg)) UseWysiwyg() = wysiwyg != 0;
    }
  }
  LoadSpelling(root, prefs, histories);
  Key plugins;
  if (OpenPath(root, {u"Plugins"}, false, plugins)) {
    for (int n = 1;; ++n) {
      std::u16string name;
      if (!ReadText(plugins.Get(), Numbered(u"Plugin %d", n).c_str(), kTextBufferBytes, &name)) break;
      histories.knownPlugins.push_back(std::move(name));
    }
  }
}

void SavePreferences(HKEY root, const CMVPreferences& prefs, const AppHistories& histories,
                     const std::vector<std::u16string>& plugins) {
  for (const Group& group : Groups()) {
    Key key;
    if (!OpenPath(root, {group.key}, true, key)) continue;
    for (const Setting& s : group.settings) {
      if (std::u16string_view(s.name) == u"PrevievChecked")  // StartTemplatePage comes first in its group
        WriteText(key.Get(), u"StartTemplatePage", StartTemplatePage(), true);
      std::visit(
          [&](auto member) {
            using T = std::remove_cvref_t<decltype(prefs.*member)>;
            if constexpr (std::is_same_v<T, std::u16string>) WriteText(key.Get(), s.name, prefs.*member, true);
            else WriteDword(key.Get(), s.name, static_cast<std::int32_t>(prefs.*member));
          },
          s.field);
    }
  }
  SaveSpelling(root, prefs, histories);
  if (!plugins.empty()) {
    Key key;
    if (OpenPath(root, {u"Plugins"}, true, key))
      for (std::size_t i = 0; i < plugins.size(); ++i)
        WriteText(key.Get(), Numbered(u"Plugin %d", static_cast<int>(i + 1)).c_str(), plugins[i], true);
  }
}

void LoadUrlHistory(HKEY root, AppHistories& histories) {
  Key key;
  if (!OpenPath(root, {u"Modal Dialogs", u"Hyperlink Dlg", u"UrlHistory"}, false, key)) return;
  std::int32_t count = 0;
  ReadDword(key.Get(), u"UrlCount", &count);
  if (count == 0) {
    for (int text : {968, 966, 12}) histories.AddUrl(GetAppString(text));
    return;
  }
  for (std::int32_t n = 1; n <= count; ++n) {
    std::u16string url;
    if (ReadText(key.Get(), Numbered(u"Url%d", n).c_str(), 0, &url) && !url.empty()) histories.AddUrl(std::move(url));
  }
}

void SaveUrlHistory(HKEY root, const AppHistories& histories) {
  Key key;
  if (!OpenPath(root, {u"Modal Dialogs", u"Hyperlink Dlg", u"UrlHistory"}, true, key)) return;
  WriteDword(key.Get(), u"UrlCount", static_cast<std::int32_t>(histories.urls.size()));
  for (std::size_t i = 0; i < histories.urls.size(); ++i)
    WriteText(key.Get(), Numbered(u"Url%d", static_cast<int>(i + 1)).c_str(), histories.urls[i], false);
}

void LoadFilesHistory(HKEY root, AppHistories& histories) {
  Key key;
  if (!OpenPath(root, {u"Modal Dialogs", u"Hyperlink Dlg", u"FilesHistory"}, false, key)) return;
  std::int32_t count = 0;
  ReadDword(key.Get(), u"FilesCount", &count);
  for (std::int32_t n = 1; n <= count; ++n) {
    FileHistoryEntry entry;
    if (!ReadText(key.Get(), Numbered(u"File%d", n).c_str(), 0, &entry.path) || entry.path.empty()) continue;
    std::int32_t local = 0;
    entry.local = ReadDword(key.Get(), Numbered(u"FileLocal%d", n).c_str(), &local) && local == 1;
    histories.AddFile(std::move(entry));
  }
}

void SaveFilesHistory(HKEY root, const AppHistories& histories) {
  Key key;
  if (!OpenPath(root, {u"Modal Dialogs", u"Hyperlink Dlg", u"FilesHistory"}, true, key)) return;
  WriteDword(key.Get(), u"FilesCount", static_cast<std::int32_t>(histories.files.size()));
  for (std::size_t i = 0; i < histories.files.size(); ++i) {
    const int n = static_cast<int>(i + 1);
    WriteText(key.Get(), Numbered(u"File%d", n).c_str(), histories.files[i].path, false);
    WriteDword(key.Get(), Numbered(u"FileLocal%d", n).c_str(), histories.files[i].local ? 1 : 0);
  }
}

void LoadPasteFormats(HKEY root, AppHistories& histories) {
  Key key;
  if (!OpenPath(root, {u"PasteFormat"}, false, key)) return;
  ReadDword(key.Get(), u"PasteObjFormat", &histories.pasteObjFormat);
  ReadDword(key.Get(), u"PasteTextFormat", &histories.pasteTextFormat);
}

void SavePasteFormats(HKEY root, const AppHistories& histories) {
  Key key;
  if (!OpenPath(root, {u"PasteFormat"}, true, key)) return;
  WriteDword(key.Get(), u"PasteObjFormat", histories.pasteObjFormat);
  WriteDword(key.Get(), u"PasteTextFormat", histories.pasteTextFormat);
}

}  // namespace mv
