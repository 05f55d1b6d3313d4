// CAppPrefsDlg: the application preferences sheet. Its six pages edit the
// application's preferences record in place (a page that was never shown
// stores nothing); the sheet does not touch the registry: whoever opens it
// writes the record back after OK. Spelling languages are switched on and
// off at once, the record's language map follows only on OK.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/mv_control.h"
#include "dialogs/mv_property_sheet.h"
#include "dialogs/push_color_button.h"
#include "platform/afx/afx_property_sheet.h"

class CMVPreferences;
class CMVSpellLanguage;
class CAppPrefsDlg;

inline constexpr UINT kPrefsCaptionId = 37492;
inline constexpr UINT kPrefsDefaultTemplate = 528;
inline constexpr UINT kPrefsPathsTemplate = 529;
inline constexpr UINT kPrefsSpellTemplate = 530;
inline constexpr UINT kPrefsViewTemplate = 18906;
inline constexpr UINT kPrefsSaveTemplate = 18907;
inline constexpr UINT kPrefsScriptTemplate = 18908;

enum PrefsTab : int { kPrefsTabDefaults = 0, kPrefsTabPaths, kPrefsTabView, kPrefsTabSave, kPrefsTabScript, kPrefsTabSpelling };

// What the sheet needs from the program around it; every member may be empty.
struct PrefsHooks {
  // The application's spelling languages (not owned) and the folder of
  // their dictionary files, ending with a separator.
  std::vector<CMVSpellLanguage>* dictionaries = nullptr;
  std::u16string dictionaryFolder;
  // Relative folders of the paths page are taken against this one.
  std::u16string programFolder;
  // A folder picked starting at `start`; nothing when cancelled. Without
  // it the folder buttons are disabled.
  std::function<std::optional<std::u16string>(const std::u16string& start)> chooseFolder;
  // A file picked for the template, browser or log field.
  enum class FileKind { kTemplate, kProgram, kLogFile };
  std::function<std::optional<std::u16string>(FileKind kind)> chooseFile;
  // A colour picked starting at `start`.
  std::function<std::optional<COLORREF>(COLORREF start)> chooseColor;
  // The view page stored: open documents and library bars redraw.
  std::function<void()> refreshViews;
  // The script page's font faces, in list order.
  std::vector<std::u16string> fontFaces;
};

// The part every page shares: its sheet, the initialised flag (a page
// whose window was never made stores nothing and reports success) and
// StoreValues, which copies the controls into the record.
class CPrefsPage : public CPropertyPage {
 public:
  explicit CPrefsPage(UINT templateId) : CPropertyPage(templateId) {}
  bool IsInitialised() const { return m_initialised; }
  // False when a value is refused; the message has been shown.
  virtual bool StoreValues() = 0;

 protected:
  CAppPrefsDlg& Sheet() const;
  CMVPreferences& Prefs() const;
  const PrefsHooks& Hooks() const;

  bool m_initialised = false;
};

// ---- Defaults for new documents ----
inline constexpr int kUseLocaleId = 1000;
inline constexpr int kStartTemplateId = 1001;
inline constexpr int kStartDefaultsId = 1002;
inline constexpr int kPredefinedSizeId = 1004;
inline constexpr int kCustomSizeId = 1005;
inline constexpr int kTemplateFileId = 1300;
inline constexpr int kBrowseTemplateId = 1301;
inline constexpr int kMeasureUnitComboId = 1302;
inline constexpr int kSnapSensEditId = 1303;
inline constexpr int kAngleUnitComboId = 1304;
inline constexpr int kPaperComboId = 1286;
inline constexpr int kCustomWidthId = 1287;
inline constexpr int kCustomHeightId = 1288;

class CPageDefault : public CPrefsPage {
 public:
  CPageDefault() : CPrefsPage(kPrefsDefaultTemplate) {}
  ~CPageDefault() override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override { return CheckCustomSize(); }
  bool StoreValues() override;
  // The custom size's width and height both start with a number above 0;
  // otherwise the message is shown and the width is focused.
  bool CheckCustomSize();

 protected:
  void OnStartWithTemplate();
  void OnStartWithDefaults();
  void OnBrowseTemplate();
  void OnPredefinedSize();
  void OnCustomSize();
  void OnUseLocalUnits();
  void OnDestroy();
  void FillPaperList(int selection);
  void ShowPaperSize();
  void SelectUnit(int unit);
  int SelectedPaper() const;

  std::unique_ptr<CMVButtonControl> m_withTemplate, m_browse, m_withDefaults, m_useLocale, m_predefined, m_custom;
  std::unique_ptr<CMVEditControl> m_template, m_snap, m_width, m_height;
  std::unique_ptr<CMVComboBoxControl> m_unit, m_angle, m_paper;

  DECLARE_MESSAGE_MAP()
};

// ---- Paths ----
inline constexpr int kPathDocsId = 1292;
inline constexpr int kPathTemplsId = 1293;
inline constexpr int kPathLibsId = 1286;
inline constexpr int kPathHelpId = 1294;
inline constexpr int kPathBrowserId = 1295;
inline constexpr int kPathSearcherId = 1291;
inline constexpr int kBrowseDocsId = 1289;
inline constexpr int kBrowseTemplsId = 1270;
inline constexpr int kBrowseLibsId = 1271;
inline constexpr int kBrowseHelpId = 1272;
inline constexpr int kBrowseBrowserId = 1290;

class CPagePaths : public CPrefsPage {
 public:
  CPagePaths() : CPrefsPage(kPrefsPathsTemplate) {}
  ~CPagePaths() override;
  BOOL OnInitDialog() override;
  // Refuses a folder that does not exist and a browser that is not a file.
  bool StoreValues() override;

 protected:
  BOOL OnBrowseFolderCommand(UINT buttonId);
  void BrowseFolder(UINT buttonId);
  void OnBrowseBrowser();
  // A text that names no folder (or no file) is refused with a message and
  // the edit focused; an empty text is accepted.
  bool RefuseMissing(CMVEditControl& edit, bool folder);
  void OnDestroy();
  CMVEditControl* EditOfButton(UINT buttonId) const;

  std::unique_ptr<CMVEditControl> m_docs, m_templs, m_libs, m_help, m_browser, m_searcher;

  DECLARE_MESSAGE_MAP()
};

// ---- View ----
inline constexpr int kStartupDlgId = 1000;
inline constexpr int kLibTipsId = 1001;
inline constexpr int kShapeTipsId = 1002;
inline constexpr int kCtrlTipsId = 1003;
inline constexpr int kAutoZoomId = 1004;
inline constexpr int kWndDockId = 1005;
inline constexpr int kAutoScrollId = 1006;
inline constexpr int kWysiwygFontsId = 1035;
inline constexpr int kTextLinksId = 1385;
inline constexpr int kSmartToolsId = 1415;
inline constexpr int kGreekEditId = 1284;
inline constexpr int kGreekSpinId = 1297;
inline constexpr int kAutoZoomEditId = 1285;
inline constexpr int kAutoZoomSpinId = 1176;
inline constexpr int kFirstColorButtonId = 1216;  // five buttons, 1216 to 1220

// The view page (the drawing windows already have a CPageView).
class CPageViewPrefs : public CPrefsPage {
 public:
  CPageViewPrefs() : CPrefsPage(kPrefsViewTemplate) {}
  ~CPageViewPrefs() override;
  BOOL OnInitDialog() override;
  bool StoreValues() override;
  COLORREF GetButtonColor(int index) const { return m_colors[static_cast<std::size_t>(index)].m_color; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnStepSize(NMHDR* header, LRESULT* result);
  void OnAutoZoom();
  void OnPickColor(UINT id);
  void OnDestroy();
  void EnableAutoZoom();

  std::unique_ptr<CMVButtonControl> m_startup, m_libTips, m_shapeTips, m_ctrlTips, m_autoZoom, m_textLinks, m_dock,
      m_autoScroll, m_wysiwyg, m_smartTools;
  std::unique_ptr<CMVEditControl> m_greek, m_zoomPoints;
  std::unique_ptr<CMVSpinButtonControl> m_greekSpin, m_zoomSpin;
  CPushColorButton m_colors[5];

  DECLARE_MESSAGE_MAP()
};

// ---- Save ----
inline constexpr int kUseLogFileId = 1000;
inline constexpr int kSaveWorkspaceId = 1001;
inline constexpr int kAutoBackupId = 1308;
inline constexpr int kBackupDelayId = 1309;
inline constexpr int kXmlSaveWarnId = 1310;
inline constexpr int kXmlOpenWarnId = 1311;
inline constexpr int kSaveFormatId = 1312;
inline constexpr int kLogFileId = 1313;
inline constexpr int kBrowseLogId = 1314;
inline constexpr int kBackupSpinId = 1315;

class CPageSave : public CPrefsPage {
 public:
  CPageSave() : CPrefsPage(kPrefsSaveTemplate) {}
  ~CPageSave() override;
  BOOL OnInitDialog() override;
  bool StoreValues() override;

 protected:
  void OnAutoBackup();
  void OnUseLogFile();
  void OnDelayKillFocus();
  void OnStepDelay(NMHDR* header, LRESULT* result);
  void OnBrowseLogFile();
  void OnDestroy();

  std::unique_ptr<CMVButtonControl> m_autoBackup, m_xmlSave, m_xmlOpen, m_workspace, m_useLog, m_browseLog;
  std::unique_ptr<CMVEditControl> m_delay, m_log;
  std::unique_ptr<CMVSpinButtonControl> m_delaySpin;
  std::unique_ptr<CMVComboBoxControl> m_format;

  DECLARE_MESSAGE_MAP()
};

// ---- Script settings ----
inline constexpr int kEnableAutorunId = 1305;
inline constexpr int kEnableEditorId = 1306;
inline constexpr int kScriptFontId = 1310;
inline constexpr int kScriptSizeId = 1311;
inline constexpr int kScriptSampleId = 1312;
inline constexpr int kSampleFrameId = 1411;
inline constexpr int kScriptFontSizes[] = {8, 9, 10, 12, 14, 16, 18};

class CPageAdvanced : public CPrefsPage {
 public:
  CPageAdvanced() : CPrefsPage(kPrefsScriptTemplate) {}
  ~CPageAdvanced() override;
  BOOL OnInitDialog() override;
  bool StoreValues() override;
  // The face and point size the sample shows.
  const std::u16string& GetSampleFace() const { return m_sampleFace; }
  int GetSamplePoints() const { return m_samplePoints; }

 protected:
  void OnAutorun() { SetModified(); }
  void OnEnableEditor();
  void OnFontChosen();
  void OnSizeChosen();
  void OnDestroy();
  void EnableEditorSettings(bool enable);
  void ShowSample();
  void ApplySampleFont();

  std::unique_ptr<CMVButtonControl> m_autorun, m_editor;
  std::unique_ptr<CMVComboBoxControl> m_font, m_size;
  HWND m_sample = nullptr;
  HFONT m_sampleFont = nullptr;
  std::u16string m_sampleFace;
  int m_samplePoints = 0;

  DECLARE_MESSAGE_MAP()
};

// ---- Spelling ----
inline constexpr int kLanguageListId = 1323;

class CPageSpellCheck : public CPrefsPage {
 public:
  CPageSpellCheck() : CPrefsPage(kPrefsSpellTemplate) {}
  ~CPageSpellCheck() override;
  BOOL OnInitDialog() override;
  bool StoreValues() override;
  // The languages listed, in list order.
  const std::vector<CMVSpellLanguage*>& Listed() const { return m_listed; }

 protected:
  void OnCheckChange(NMHDR* header, LRESULT* result);
  void OnDestroy();

  std::unique_ptr<CMVListControl> m_list;
  std::vector<CMVSpellLanguage*> m_listed;
  bool m_filling = false;

  DECLARE_MESSAGE_MAP()
};

class CAppPrefsDlg : public CMVPropertySheet {
 public:
  CAppPrefsDlg(CMVPreferences& preferences, UINT firstPage, CWnd* parent = nullptr, PrefsHooks hooks = {});
  ~CAppPrefsDlg() override;

  CMVPreferences& GetPreferences() const { return m_preferences; }
  const PrefsHooks& GetHooks() const { return m_hooks; }
  CPageDefault& GetDefaultPage() const { return *m_default; }
  CPagePaths& GetPathsPage() const { return *m_paths; }
  CPageViewPrefs& GetViewPage() const { return *m_view; }
  CPageSave& GetSavePage() const { return *m_save; }
  CPageAdvanced& GetScriptPage() const { return *m_script; }
  CPageSpellCheck& GetSpellPage() const { return *m_spell; }

  // Every page's StoreValues in tab order, stopping at the first refusal.
  bool ApplyAllPages();
  int GetHelpId() override;

 protected:
  void OnOK() override;

  CMVPreferences& m_preferences;
  PrefsHooks m_hooks;
  std::unique_ptr<CPageDefault> m_default;
  std::unique_ptr<CPagePaths> m_paths;
  std::unique_ptr<CPageViewPrefs> m_view;
  std::unique_ptr<CPageSave> m_save;
  std::unique_ptr<CPageAdvanced> m_script;
  std::unique_ptr<CPageSpellCheck> m_spell;
};

namespace mv {
// Registers the sheet's page templates and caption (once per resource set).
[[nodiscard]] bool RegisterPrefsResources();
}  // namespace mv
