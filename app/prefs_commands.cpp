// The preferences command: the sheet over the application's record, then
// the registry and every place that keeps a copy of a preference brought
// up to date.
#include <algorithm>
#include <cstdlib>

#include "app/file_dialogs.h"
#include "app/format_registry.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "app/prefs_sheet.h"
#include "panels/panel_framework.h"
#include "dialogs/folder_choose_dlg.h"
#include "app/app_script_host_editor.h"
#include "library/lib_content_window.h"
#include "library/library_bar.h"
#include "model/document/mv_document.h"
#include "model/pictures/vf_draw.h"
#include "model/text/installed_fonts.h"
#include "model/text/text_document.h"
#include "model/text/spell_checker.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/base/locale_info.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/registry/win_registry.h"
#include "script/editor/basic_view.h"
#include "view/core/view_types.h"
#include "view/input/hover_tip.h"
#include "view/input/mouse_dispatch.h"
#include "view/input/text_editor_view.h"
#include "view/commands/format_boxes.h"
#include "view/tools/scroll_view.h"

namespace {

constexpr std::int32_t kTemplateKind = 2;
constexpr int kAllFilesText = 281;
constexpr int kChooseProgramText = 455;

std::optional<std::u16string> ChooseAnyFile(const std::u16string& filter, DWORD line, const std::u16string& title,
                                            const std::u16string& folder) {
  mv::FilePromptRequest request;
  request.open = true;
  request.title = title.c_str();
  request.filter = filter.c_str();
  request.filterIndex = line;
  request.initialFolder = folder.c_str();
  request.flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  request.owner = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
  if (!mv::RunFilePrompt(request)) return std::nullopt;
  return std::u16string(request.fileName.GetString());
}

std::optional<std::u16string> ChoosePrefsFile(PrefsHooks::FileKind kind) {
  const std::u16string allFiles = std::u16string(GetAppString(kAllFilesText)) + u"|*.*|";
  switch (kind) {
    case PrefsHooks::FileKind::kTemplate: {
      CImportFileDialog dialog(mv::FormatListHead(), kTemplateKind, kTemplateKind, nullptr, nullptr);
      if (dialog.DoModal() != IDOK) return std::nullopt;
      return dialog.GetChosenPath();
    }
    case PrefsHooks::FileKind::kProgram: {
      std::u16string folder;
      if (const char* programs = std::getenv("ProgramFiles"); programs != nullptr && *programs != '\0')
        folder = mv::Utf8ToUtf16(programs) + u"/";
      return ChooseAnyFile(allFiles, 1, GetAppString(kChooseProgramText), folder);
    }
    case PrefsHooks::FileKind::kLogFile:
      return ChooseAnyFile(u"Text Files (*.txt)|*.txt|" + allFiles, 2, u"", u"");
  }
  return std::nullopt;
}

// A relative start folder is taken against the program's folder, as the
// paths page takes it.
std::optional<std::u16string> ChoosePrefsFolder(const std::u16string& programFolder, const std::u16string& start) {
  std::u16string folder = start;
  if (!folder.empty() && folder.front() != u'/' && folder.front() != u'~') folder = programFolder + folder;
  CFolderChooseDlg dialog(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr, folder.c_str());
  if (dialog.DoModal() != IDOK || dialog.GetPath().empty()) return std::nullopt;
  return dialog.GetPath();
}

std::optional<COLORREF> ChoosePrefsColor(COLORREF start) {
  static COLORREF custom[16] = {};
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
  choose.rgbResult = start;
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_ANYCOLOR;
  if (!ChooseColorW(&choose)) return std::nullopt;
  return choose.rgbResult;
}

}  // namespace

void mv::ApplyNewDocumentDefaults(const CMVPreferences& prefs, CMVDocument& document) {
  (void)document.SetMeasureUnit(prefs.MeasureUnit, nullptr);
  (void)document.SetAngleUnit(prefs.MeasureUnitAngle, nullptr);
  document.SetSnapSensitivity(static_cast<std::int16_t>(std::clamp(prefs.SnapSens, 0, 0x7FFF)), nullptr);
  // The custom texts are read in the document's new unit.
  if (prefs.PageSizeType == 0) (void)document.SetStandardPageSize(prefs.PagePredefSizeIndx, nullptr);
  else (void)document.SetCustomPageSize(prefs.PageCustSizeX, prefs.PageCustSizeY, nullptr);
  document.SetModified(false);
}

std::vector<CMVSpellLanguage>& CMavelinApp::GetDictionaryList() {
  if (!m_dictionaries) {
    m_dictionaries = std::make_unique<std::vector<CMVSpellLanguage>>();
    for (LCID lcid : mv::AvailableLcids()) {
      CMVSpellLanguage language(lcid);
      if (language.IsValid()) m_dictionaries->push_back(std::move(language));
    }
  }
  return *m_dictionaries;
}

void CMavelinApp::OnPreferences() { (void)RunPreferences(kPrefsTabDefaults); }
void CMavelinApp::OnScriptPreferences() { (void)RunPreferences(kPrefsTabScript); }

PrefsHooks CMavelinApp::MakePrefsHooks() {
  PrefsHooks hooks;
  hooks.dictionaries = &GetDictionaryList();
  std::u16string folder = m_programFolder.GetString();
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  hooks.programFolder = folder;
  hooks.dictionaryFolder = folder + u"dicts/";
  hooks.chooseFile = ChoosePrefsFile;
  hooks.chooseFolder = [folder](const std::u16string& start) { return ChoosePrefsFolder(folder, start); };
  hooks.chooseColor = ChoosePrefsColor;
  hooks.refreshViews = [this] {
    for (CMavelDoc* doc : Documents()) (void)doc->GetModel().RefreshViews();
    for (const std::unique_ptr<CLibraryBar>& bar : m_libraryBars) bar->RepaintContent();
  };
  const InstalledFontList& fonts = InstalledFontList::Instance();
  for (std::int32_t i = 0; i < fonts.GetCount(); ++i) hooks.fontFaces.push_back(*fonts.At(i).face);
  return hooks;
}

bool CMavelinApp::RunPreferences(int firstPage) {
  PrefsHooks hooks = MakePrefsHooks();

  CAppPrefsDlg sheet(m_preferences, static_cast<UINT>(firstPage), nullptr, std::move(hooks));
  if (sheet.DoModal() != IDOK) return false;
  PreferencesConfirmed();
  return true;
}

void CMavelinApp::ApplySharedPreferences() {
  // The settings that other parts keep a copy of.
  mv::SetUseAutoScroll(m_preferences.UseAutoScroll != 0);
  mv::SetFontBoxFacesShown(m_preferences.UseWysywygFonts != 0);
  mv::SetHoverTipPreferences(m_preferences.UseShapeTips != 0, m_preferences.UseCtrlTips != 0);
  mv::SetViewColors(mv::ViewColors{static_cast<COLORREF>(m_preferences.ColorPageFore),
                                   static_cast<COLORREF>(m_preferences.ColorPageBack),
                                   static_cast<COLORREF>(m_preferences.ColorGrid)});
  mv::SetGreekPoints(std::max(m_preferences.GreekPoints, 0));
  mv::SetTextLinksMarked(m_preferences.MarkTextLinks != 0);
  mv::SetTextAutoZoom(m_preferences.UseAutoZoom != 0, m_preferences.AutoZoomPoints);
  mv::SetSmartToolSwitching(m_preferences.SmartToolSwitching != 0);
  mv::panels::PanelDockingAllowed() = m_preferences.UseWndDock != 0;
  mv::library::SetLibraryLook(mv::library::LibraryLook{static_cast<COLORREF>(m_preferences.ColorLibBack),
                                                      static_cast<COLORREF>(m_preferences.ColorLibText),
                                                      m_preferences.UseLibTips != 0});
}

void CMavelinApp::PreferencesConfirmed() {
  if (HKEY root = GetAppRegistryKey()) {
    StoreUserDictionary();
    mv::SavePreferences(root, m_preferences, m_histories);
    RegCloseKey(root);
  }
  ApplySharedPreferences();
  for (const std::unique_ptr<CLibraryBar>& bar : m_libraryBars) bar->RepaintContent();
  // The output window follows its switch.
  if (m_scriptEditor) m_scriptEditor->SetOutputVisible(m_preferences.BasicOutWnd != 0);
  // The backup timer runs with the new delay (or stops).
  if (CMainFrame* frame = GetMainFrame()) frame->StartBackupTimer();
  // Script windows take the new font.
  for (CMavelDoc* doc : Documents())
    for (CView* view : doc->Views())
      if (auto* script = DYNAMIC_DOWNCAST(CBasicView, view)) script->ResetTextFormat();
}
