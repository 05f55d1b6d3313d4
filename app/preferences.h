// The user's settings (CMVPreferences) and the small histories the program
// keeps beside them, read from and written to the registry below the
// application's key. Registry errors are never reported: a group whose key
// cannot be opened keeps its values, a value that cannot be read keeps its
// field.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/registry/registry_types.h"

class CMVPreferences {
 public:
  CMVPreferences();
  virtual ~CMVPreferences() = default;

  // Field names are the registry value names; flags hold 0 or 1.
  BYTE BasicOutWnd = 0;
  BYTE UsingTempl = 1;
  BYTE UsingLocale = 1;
  std::u16string TemplFileName;
  std::int32_t MeasureUnit = 8;        // millimetres
  std::int32_t MeasureUnitAngle = 13;  // 13 or 14
  std::int32_t SnapSens = 15;
  std::int32_t PageSizeType = 0;
  std::int32_t PagePredefSizeIndx = 5;  // A4
  std::u16string PageCustSizeX;
  std::u16string PageCustSizeY;
  std::u16string PathDocs;
  std::u16string PathTempls;
  std::u16string PathLibs;
  std::u16string PathHelp;
  std::u16string PathBrowser;
  std::u16string PathSearcher;
  std::u16string strOpenDir;
  std::u16string strSaveDir;
  BYTE UseStartupDlg = 1;
  BYTE UseLibTips = 1;
  BYTE UseShapeTips = 1;
  BYTE UseCtrlTips = 1;
  std::int32_t GreekPoints = 0;
  BYTE UseAutoZoom = 1;
  std::int32_t AutoZoomPoints = 8;
  std::int32_t ColorPageFore = 0xFFFFFF;  // COLORREF, red in the low byte
  std::int32_t ColorPageBack;
  std::int32_t ColorGrid = 0xE1E1E1;
  std::int32_t ColorLibBack;
  std::int32_t ColorLibText;
  BYTE UseWndDock = 1;
  BYTE UseAutoScroll = 1;
  BYTE UseWysywygFonts = 1;
  BYTE MarkTextLinks = 1;
  BYTE SmartToolSwitching = 0;
  BYTE UseAutoBackup = 1;
  std::int32_t BackupDelay = 5;  // minutes
  BYTE XMLSaveWarn = 1;
  BYTE XMLOpenWarn = 1;
  std::int32_t SaveDefFormat = 1;
  BYTE SaveWorkspaceWithDoc = 1;
  BYTE UseLogFile = 1;
  std::u16string LogFileName;
  BYTE EnablePlugins = 1;
  BYTE EnableAutorun = 1;
  BYTE EnableEditor = 1;
  BYTE EnableExtFiles = 1;
  BYTE PrevievChecked = 1;
  std::u16string BasicFont = u"Courier New";
  std::int32_t BasicFontSize = 10;  // points
  // Spelling dictionaries by language id; false: switched off.
  std::map<std::int32_t, bool> MapOfState;
  std::int32_t m_spare = 0;  // not stored
};

// The lists kept beside the preferences.
struct FileHistoryEntry {
  std::u16string path;
  bool local = false;
  friend bool operator==(const FileHistoryEntry&, const FileHistoryEntry&) = default;
};

struct AppHistories {
  static constexpr std::size_t kMaxUrls = 100;
  static constexpr std::size_t kMaxFiles = 50;

  // Appending to a full list drops its oldest entry first.
  void AddUrl(std::u16string url);
  void AddFile(FileHistoryEntry entry);

  std::vector<std::u16string> urls;
  std::vector<FileHistoryEntry> files;
  std::vector<std::u16string> userDictionary;
  std::vector<std::u16string> knownPlugins;
  std::int32_t pasteObjFormat = -1;  // the Paste Special choices; -1 none
  std::int32_t pasteTextFormat = -1;
};

namespace mv {
// The gallery page to open on ("StartTemplatePage") and the views'
// what-you-see-is-what-you-get mode ("UseWYSIWYG", read only here).
std::u16string& StartTemplatePage();
bool& UseWysiwyg();

// The automatic backup runs every BackupDelay minutes, 1 to a day's worth:
// the timer counts milliseconds in 32 bits.
inline constexpr std::int32_t kMinBackupDelay = 1;
inline constexpr std::int32_t kMaxBackupDelay = 24 * 60;
// The backup timer's period for the preferences' delay, kept within that range.
std::uint32_t BackupPeriodMs(const CMVPreferences& prefs);

// `root` is the application's key. Loading reads every group, the spelling
// map, the user dictionary and the known plug-ins into `histories`. Values
// outside their range are brought into it.
void LoadPreferences(HKEY root, CMVPreferences& prefs, AppHistories& histories);
// Writes every group, the spelling map and the user dictionary. The plug-in
// names are written only when `plugins` holds any.
void SavePreferences(HKEY root, const CMVPreferences& prefs, const AppHistories& histories,
                     const std::vector<std::u16string>& plugins = {});
void LoadUrlHistory(HKEY root, AppHistories& histories);
void SaveUrlHistory(HKEY root, const AppHistories& histories);
void LoadFilesHistory(HKEY root, AppHistories& histories);
void SaveFilesHistory(HKEY root, const AppHistories& histories);
void LoadPasteFormats(HKEY root, AppHistories& histories);
void SavePasteFormats(HKEY root, const AppHistories& histories);
}  // namespace mv
