#include "app/mavelin_app.h"
#include "app/app_user_menus.h"
#include "app/shell_channel.h"
#include "platform/shell/single_instance.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar_menu_button.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_color_buttons.h"
#include "app/app_preview_menus.h"
#include "app/app_palettes.h"
#include "app/app_document_host.h"
#include "app/app_xml_library_host.h"
#include "app/app_hyperlink_dialog.h"
#include "app/app_libraries.h"
#include "app/app_script_host.h"
#include "app/app_script_host_documents.h"
#include "app/app_script_host_editor.h"
#include "app/app_messages.h"
#include "app/app_window_commands.h"
#include "app/command_file.h"
#include "app/control_bar_menu.h"
#include "app/default_folders.h"
#include "app/file_dialogs.h"
#include "app/format_registry.h"
#include "app/main_frame.h"
#include "app/prefs_sheet.h"
#include "app/program_version.h"
#include "app/splash_wnd.h"
#include "app/start_mode.h"
#include "core/dc/index_decoder.h"
#include "core/util/active_frame.h"
#include "core/util/string_path.h"
#include "core/util/units.h"
#include "core/util/wizards_library.h"
#include "dialogs/app_message_box.h"
#include "dialogs/charset_combo.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/find_replace_dlg.h"
#include "dialogs/mv_preview_control.h"
#include "docwindows/doc_classes.h"
#include "docwindows/frames.h"
#include "view/input/text_edit_tracker.h"
#include "docwindows/recovery.h"
#include "panels/behaviour_form_commands.h"
#include "panels/dock_dynamic_help.h"
#include "panels/geometry_form_commands.h"
#include "panels/grid_frame.h"
#include "panels/grid_view.h"
#include "docwindows/file_kinds.h"
#include "exchange/export/html/html_export_dialog.h"
#include "exchange/powerpoint/shape_library.h"
#include "library/content_download.h"
#include "library/library_bar.h"
#include "library/library_menus.h"
#include "library/library_panel.h"
#include "library/lib_index_builder.h"
#include "library/slc_dialog.h"
#include "model/document/mv_document.h"
#include "model/text/spell_checker.h"
#include "panels/info_form_commands.h"
#include "panels/look_form_commands.h"
#include "panels/panel_commands.h"
#include "panels/panel_resources.h"
#include "panels/protection_form_commands.h"
#include "panels/ruler_link.h"
#include "panels/scroller_bar.h"
#include "panels/wheel_window.h"
#include "panels/zoom_combo_box.h"
#include "platform/afx/afx_preview.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/clock.h"
#include "platform/base/sync.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/message_box.h"
#include "platform/registry/win_registry.h"
#include "platform/shell/dde_command.h"
#include "platform/shell/known_folders.h"
#include "script/basic_program.h"
#include "script/editor/basic_view.h"
#include "uiframework/mvs_customize_resources.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_customize_sheet.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_user_tools.h"
#include "uiframework/mvs_visual_manager.h"
#include "view/commands/align_commands.h"
#include "view/commands/command_services.h"
#include "view/core/mavel_view.h"
#include "uiframework/mvs_menu_services.h"
#include "view/commands/custom_prop_commands.h"
#include "view/commands/double_click_commands.h"
#include "view/commands/editing_commands.h"
#include "view/commands/format_boxes.h"
#include "view/commands/hyperlink_commands.h"
#include "view/commands/object_prop_commands.h"
#include "view/commands/pointer_info.h"
#include "view/commands/scroll_history.h"
#include "view/commands/scroll_placement.h"
#include "view/commands/selection_commands.h"
#include "view/commands/shape_actions.h"
#include "view/commands/style_commands.h"
#include "view/commands/text_format_commands.h"
#include "view/commands/zoom_commands.h"
#include "view/input/context_menu.h"
#include "view/input/drop_insert.h"
#include "view/input/hover_tip.h"
#include "view/input/key_input.h"
#include "view/input/mouse_dispatch.h"
#include "view/input/text_editor_view.h"
#include "view/tools/scroll_view.h"
#include "view/core/edit_group_view.h"
#include "view/printing/print_drawing_view.h"
#include "view/printing/print_layout.h"
#include "view/printing/print_setup.h"
#include "view/tools/view_snap_adapter.h"

MV_DECLARE_RESOURCES(app);

namespace {

// Commands still routed while a Basic program runs.
constexpr UINT kCommandsWhileScriptRuns[] = {
    57664,  // about box
    33196,  // show or hide the Basic output window
    35235,  // run script
    35236,  // stop script
    35237,  // pause script
};

constexpr int kMaxDdeCommandChars = 519;
constexpr UINT kMainFrameResource = 393;
constexpr UINT kDrawingResource = 394;
constexpr UINT kScriptEditorResource = 402;
constexpr std::int32_t kOpenableKinds = 0x7B5FCFF;
constexpr std::int32_t kNativeKinds = 0x401000F;
constexpr DWORD kMainFrameStyle = 0x00CF8000;  // overlapped window, document title in the caption


// Toolbars in creation order: resource, control id, title text, visible,
// locked, disabled images.
struct ToolbarRow {
  UINT resource;
  UINT controlId;
  int title;
  bool visible;
  bool locked;
  UINT disabledImages;
};
constexpr ToolbarRow kToolbars[CMavelinApp::kToolbarCount] = {
    {2537, 59953, 357, true, false, 279}, {2540, 59952, 358, true, false, 280},
    {2543, 59954, 359, true, false, 281}, {2535, 59955, 360, true, false, 282},
    {2532, 59956, 361, true, false, 260}, {2530, 59957, 362, true, false, 261},
    {2531, 59958, 363, true, false, 262}, {2539, 59959, 364, true, false, 263},
    {2541, 59960, 366, true, false, 264}, {472, 59961, 371, true, false, 265},
    {2534, 59962, 368, true, false, 266},
};
constexpr UINT kFontToolbar = 2534;
constexpr UINT kZoomToolbar = 2543;
constexpr DWORD kToolbarStyle = 0x40402834;  // child, gripper, top, bottom border, tips, fly-by, dynamic size

void RegisterAppResources() {
  if (mv::FindMenuResource(kMainFrameResource)) return;
  const bool own = mv::RegisterResources(MvResources_app()).ok();
  const bool dialogs = mv::RegisterDialogResources().ok();  // the dialogs' templates come with the program's
  const bool html = mv::RegisterHTMLExportResources().ok();
  const bool prefs = mv::RegisterPrefsResources();
  const bool panels = mv::RegisterPanelResources().ok();
  const bool customize = mv::RegisterCustomizeResources().ok();
  if (own || dialogs || html || prefs || panels || customize) mv::RegisterResourcesWithUser(nullptr);
}

std::u16string LowerAscii(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

void ShowFileError(int textNumber, const CString& path, const std::string& reason) {
  CString text;
  text.Format(GetAppString(textNumber), path.GetString());
  if (!reason.empty()) text += CString(u"\n\n") + CString(mv::Utf8ToUtf16(reason));
  HWND owner = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
  ::MessageBoxW(owner, text, GetAppString(283), MB_OK | MB_ICONWARNING);
}

}  // namespace

namespace mv {

int FindOtherInstance(std::u16string_view executablePath, int self, const std::function<bool(int pid)>& accept) {
  const std::size_t cut = executablePath.find_last_of(u"/\\");
  const std::u16string ownName =
      LowerAscii(std::u16string(cut == std::u16string_view::npos ? executablePath : executablePath.substr(cut + 1)));
  if (ownName.empty()) return 0;
  struct stat ownStat {};
  const bool ownerKnown = ::stat("/proc/self", &ownStat) == 0;
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  int found = 0;
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0' || pid == self) continue;
    const std::string folder = std::string("/proc/") + entry->d_name;
    struct stat st {};
    // A process whose owner cannot be read counts as ours.
    if (ownerKnown && ::stat(folder.c_str(), &st) == 0 && st.st_uid != ownStat.st_uid) continue;
    char target[4096];
    const ssize_t n = ::readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    std::string path(target, static_cast<std::size_t>(n));
    // A replaced executable reads "path (deleted)".
    if (path.ends_with(" (deleted)")) path.resize(path.size() - 10);
    const std::size_t slash = path.find_last_of('/');
    if (LowerAscii(Utf8ToUtf16(slash == std::string::npos ? path : path.substr(slash + 1))) == ownName &&
        (!accept || accept(static_cast<int>(pid)))) {
      found = static_cast<int>(pid);
      break;
    }
  }
  ::closedir(proc);
  return found;
}

std::string DataHomeOfProcess(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  if (!in) return {};
  std::string home, dataHome, entry;
  while (std::getline(in, entry, '\0')) {
    if (entry.starts_with("XDG_DATA_HOME=")) dataHome = entry.substr(14);
    else if (entry.starts_with("HOME=")) home = entry.substr(5);
  }
  if (!dataHome.empty() && dataHome[0] == '/') return dataHome;
  if (home.empty() || home[0] != '/') return {};
  return home + "/.local/share";
}

}  // namespace mv

BEGIN_MESSAGE_MAP(CMavelinApp, CWinApp)
  ON_COMMAND(CMainFrame::kAutoBackupCommand, OnAutoBackup)
  ON_COMMAND(ID_FILE_NEW, OnFileNewCommand)
  ON_COMMAND(CMavelinApp::kCmdTemplateGallery, OnTemplateGallery)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_COMMAND(CMavelinApp::kCmdOpenLibrary, OnOpenLibraryFile)
  ON_COMMAND(CMavelinApp::kCmdNewLibrary, OnNewLibrary)
  ON_COMMAND(CMavelinApp::kCmdShowLibraries, OnShowLibraries)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdShowLibraries, OnUpdateShowLibraries)
  ON_COMMAND(CMavelinApp::kCmdCloseLibrary, OnCloseLibrary)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdCloseLibrary, OnUpdateActiveLibrary)
  ON_COMMAND(CMavelinApp::kCmdCloseAllLibraries, OnCloseAllLibraries)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdCloseAllLibraries, OnUpdateActiveLibrary)
  ON_COMMAND(CMavelinApp::kCmdSaveLibrary, OnSaveLibrary)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdSaveLibrary, OnUpdateSaveLibrary)
  ON_COMMAND(CMavelinApp::kCmdSaveLibraryAs, OnSaveLibraryAs)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdSaveLibraryAs, OnUpdateActiveLibrary)
  ON_COMMAND(CMavelinApp::kCmdLibraryProperties, OnLibraryProperties)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdLibraryProperties, OnUpdateActiveLibrary)
  ON_COMMAND(CMavelinApp::kCmdChangeItemIcon, OnChangeItemIcon)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdChangeItemIcon, OnUpdateSelectedItem)
  ON_COMMAND(CMavelinApp::kCmdLibraryItemProperties, OnLibraryItemProperties)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdLibraryItemProperties, OnUpdateSelectedItem)
  ON_COMMAND(CMavelinApp::kCmdOpenSourceLibrary, OnOpenSourceLibrary)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdOpenSourceLibrary, OnUpdateOpenSourceLibrary)
  ON_COMMAND_RANGE(mv::library::kCmdShowIcons, mv::library::kCmdShowIconsAndNames, OnLibraryViewMode)
  ON_UPDATE_COMMAND_UI_RANGE(mv::library::kCmdShowIcons, mv::library::kCmdShowIconsAndNames, OnUpdateLibraryViewMode)
  ON_COMMAND(CMavelinApp::kCmdFindReplace, OnFindReplace)
  ON_COMMAND(CMavelinApp::kCmdCreateSearchIndex, OnCreateSearchIndex)
  ON_COMMAND(CMavelinApp::kCmdSearchInLibrary, OnSearchInLibrary)
  ON_COMMAND(CMavelinApp::kCmdImportOutlineText, OnImportTextData)
  ON_COMMAND(CMavelinApp::kCmdImportFlowText, OnImportTextData)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
  ON_COMMAND(CMavelinApp::kCmdPreferences, OnPreferences)
  ON_COMMAND(CMavelinApp::kCmdScriptPreferences, OnScriptPreferences)
  ON_COMMAND(CMavelinApp::kCmdSpelling, OnSpelling)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdSpelling, OnUpdateSpelling)
  ON_COMMAND(CMavelinApp::kCmdEditUserDictionary, OnEditUserDictionary)
  ON_COMMAND_RANGE(PluginManager::kFirstCommand, PluginManager::kLastCommand, OnPluginCommand)
  ON_UPDATE_COMMAND_UI_RANGE(PluginManager::kFirstCommand, PluginManager::kLastCommand, OnUpdatePluginCommand)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(CMavelinApp::kCmdCustomize, OnCustomize)
  ON_COMMAND(CMavelinApp::kCmdClearApplicationScript, OnClearApplicationScript)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdClearApplicationScript, OnUpdateClearApplicationScript)
  ON_COMMAND_RANGE(CMavelinApp::kFirstUserTool, CMavelinApp::kLastUserTool, OnUserTool)
  ON_COMMAND(CMavelinApp::kCmdHelpReference, OnHelpReference)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdHelpReference, OnUpdateHelpReference)
  ON_UPDATE_COMMAND_UI(mv::kCmdStylesBox, OnUpdateStylesBox)
  ON_COMMAND(CMavelinApp::kCmdHelpManual, OnHelpManual)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdHelpManual, OnUpdateHelpManual)
  ON_COMMAND(CMavelinApp::kCmdHelpXml, OnHelpXml)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdHelpXml, OnUpdateHelpXml)
  ON_COMMAND(CMavelinApp::kCmdHelpGettingStarted, OnHelpGettingStarted)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdHelpGettingStarted, OnUpdateHelpGettingStarted)
  ON_COMMAND(CMavelinApp::kCmdHelpSuiteManual, OnHelpSuiteManual)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdHelpSuiteManual, OnUpdateHelpSuiteManual)
  ON_COMMAND(CMavelinApp::kCmdHelpKeyboardShortcuts, OnHelpKeyboardShortcuts)
  ON_UPDATE_COMMAND_UI(CMavelinApp::kCmdHelpKeyboardShortcuts, OnUpdateHelpKeyboardShortcuts)
  ON_COMMAND(CMavelinApp::kCmdHelpProductPage, OnHelpProductPage)
  ON_COMMAND(CMavelinApp::kCmdHelpCheckUpdates, OnHelpCheckUpdates)
  ON_COMMAND(CMavelinApp::kCmdHelpWebHelp, OnHelpWebHelp)
  ON_COMMAND(CMavelinApp::kCmdWebSearch, OnWebSearch)
END_MESSAGE_MAP()

CMavelinApp* GetMavelinApp() { return dynamic_cast<CMavelinApp*>(AfxGetApp()); }

namespace {

// The application's texts, manual folders and current document, for the
// dialogs.
class AppDialogServices final : public mv::DialogServices {
 public:
  explicit AppDialogServices(const CMavelinApp& app) : m_app(app) {}
  std::u16string AppString(int number) const override { return GetAppString(number); }
  std::u16string HelpFolder() const override { return m_app.GetHelpFolder(); }
  std::u16string SuiteHelpFolder() const override {
    return m_app.GetProgramFolder().IsEmpty() ? std::u16string() : m_app.GetDefaultHelpFolder();
  }
  CMVDocument* ActiveDocument() const override {
    CMavelDoc* doc = m_app.GetActiveDrawing();
    return doc ? &doc->GetModel() : nullptr;
  }

 private:
  const CMavelinApp& m_app;
};

}  // namespace

CMavelinApp::CMavelinApp()
    : CWinApp(u"Mavelin Prime 8"), m_libraries(std::make_unique<mv::AppLibraries>(mv::GetProgramVersion())) {
  m_programFolder = GetModuleFolder();
  for (int i = 0; i < kToolbarCount; ++i) m_toolbars.push_back(std::make_unique<CMVSToolBar>());
  // The presentation import opens its shape library as the program opens
  // any library, and it stays among the open ones.
  mv::SetPresentationLibraryOpener(
      [libraries = m_libraries.get()](const std::u16string& path) { return libraries->OpenLibrary(path); });
}

CMavelinApp::~CMavelinApp() {
  mv::SetPresentationLibraryOpener(nullptr);
  // Settings go back only when they were read: a run that never started
  // must not overwrite the user's settings with the defaults.
  if (m_preferencesLoaded) {
    if (HKEY root = GetAppRegistryKey()) {
      // The plug-ins the user accepted, in list order.
      std::vector<std::u16string> accepted;
      for (int i = 0; i < m_plugins.List().GetCount(); ++i)
        if (m_plugins.IsAccepted(*m_plugins.List().At(i))) accepted.push_back(m_plugins.List().At(i)->GetName());
      StoreUserDictionary();
      mv::SavePreferences(root, m_preferences, m_histories, accepted);
      mv::SaveUrlHistory(root, m_histories);
      mv::SaveFilesHistory(root, m_histories);
      mv::SavePasteFormats(root, m_histories);
      RegCloseKey(root);
    }
  }
  // Documents closing cleanly take their backup copies along.
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(TRUE);
  m_pDocManager.reset();
  mv::DestroyFormatRegistry();
  if (mv::GetDocumentHost() == m_documentHost.get()) mv::SetDocumentHost(nullptr);
  if (GetXmlLibraryHost() == m_xmlLibraryHost.get()) SetXmlLibraryHost(nullptr);
  m_scriptEditor.reset();
  m_scriptApplication.reset();
  if (m_scriptHost && &CBScriptHost::Current() == m_scriptHost.get()) CBScriptHost::Install(nullptr);
  // An application that never reached ExitInstance leaves no services behind.
  if (mv::GetDialogServices() == m_dialogServices.get()) mv::SetDialogServices(nullptr);
  ReleaseHelpViewer();
  mv::SetPasteFormatMemory(nullptr, nullptr);  // the histories go with the application
  if (m_spelling && mv::GetSpellingHost() == m_spelling.get()) mv::SetSpellingHost(nullptr);
}

void CMavelinApp::OnAutoBackup() {
  if (!m_preferences.UseAutoBackup) return;
  bool any = false;
  for (CMavelDoc* doc : Documents()) any = any || doc->IsModified();
  if (!any) return;
  SetStatusTexts(GetAppString(343));
  DocManager().BackupModifiedDocuments(GetAppString(334));
  SetStatusTexts(u"");
}

CMavelDocManager& CMavelinApp::DocManager() const { return *static_cast<CMavelDocManager*>(m_pDocManager.get()); }

std::vector<CMavelDoc*> CMavelinApp::Documents() const {
  std::vector<CMavelDoc*> documents;
  for (CMavelDoc* doc = DocManager().GetFirstDocument(); doc; doc = DocManager().GetNextDocument())
    documents.push_back(doc);
  return documents;
}

CMavelDoc* CMavelinApp::FindOpenDocument(const std::u16string& name, bool isTitle) const {
  for (CMavelDoc* doc : Documents())
    if ((isTitle ? doc->GetTitle().Str() : doc->GetPathName().Str()) == name) return doc;
  return nullptr;
}

CMavelDoc* CMavelinApp::GetActiveDrawing() const {
  if (CMainFrame* frame = GetMainFrame())
    if (frame->GetSafeHwnd())
      if (CMDIChildWnd* child = frame->MDIGetActive())
        if (CView* view = child->GetActiveView())
          if (auto* doc = DYNAMIC_DOWNCAST(CMavelDoc, view->GetDocument())) return doc;
  const std::vector<CMavelDoc*> all = Documents();
  return all.empty() ? nullptr : all.back();
}

void CMavelinApp::OnFilePrintSetup() {
  // Only the drawing of the active window follows the new paper.
  CMavelDoc* active = nullptr;
  CMainFrame* frame = GetMainFrame();
  if (frame && frame->GetSafeHwnd())
    if (CMDIChildWnd* child = frame->MDIGetActive())
      if (CView* view = child->GetActiveView()) active = DYNAMIC_DOWNCAST(CMavelDoc, view->GetDocument());
  mv::RunPrintSetup(frame ? frame->GetSafeHwnd() : nullptr, active);
}

void CMavelinApp::OnCustomize() {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!frame || CMVSToolbarCustomize::openCustomizeSheet) return;
  auto* sheet = new CMVSToolbarCustomize(frame, TRUE, 31);
  sheet->AllowUserToolbars(TRUE);
  if (CMVSFrameSupport* support = mv::FrameSupportOf(frame)) mv::AddControlBarCommands(*sheet, *support);
  if (!sheet->Create()) delete sheet;  // a sheet that has a window deletes itself when closed
}

void CMavelinApp::OnUserTool(UINT command) {
  if (MVSUserToolsManager* tools = MVSUserToolsManager::Instance(); tools && !tools->RunTool(command)) {
    MessageBeep(MB_ICONEXCLAMATION);  // an empty or missing program
  }
}

namespace {

// A group's window edits as a page window does: the drawing's Edit, Format
// and Shape menus after its File menu, and the drawing's keys.
void TakeDrawingEditMenus(CMultiDocTemplate& group) {
  HMENU drawing = mv::AfxLoadMenu(kDrawingResource);
  if (drawing == nullptr || group.m_hMenuShared == nullptr) return;
  UINT at = 1;
  for (const std::u16string_view title : {u"&Edit", u"F&ormat", u"&Shape"}) {
    for (int i = 0; i < ::GetMenuItemCount(drawing); ++i) {
      char16_t text[64] = {};
      (void)::GetMenuStringW(drawing, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      HMENU popup = ::GetSubMenu(drawing, i);
      if (popup == nullptr || title != text) continue;
      // Taken out of the drawing's copy, the popup lives on in the group's menu.
      (void)::RemoveMenu(drawing, static_cast<UINT>(i), MF_BYPOSITION);
      (void)::InsertMenuW(group.m_hMenuShared, at++, MF_BYPOSITION | MF_POPUP | MF_STRING,
                          reinterpret_cast<UINT_PTR>(popup), title.data());
      break;
    }
  }
  ::DestroyMenu(drawing);
  if (HACCEL keys = mv::AfxLoadAccelerators(kDrawingResource)) {
    if (group.m_hAccelTable) ::DestroyAcceleratorTable(group.m_hAccelTable);
    group.m_hAccelTable = keys;
  }
}

}  // namespace

void CMavelinApp::CreateDocumentTemplates() {
  // Template 1 (page windows of native documents) first: File New uses it,
  // and a native file always opens in its windows.
  const CRuntimeClass* classes[] = {
      RUNTIME_CLASS(CMavelDoc),         RUNTIME_CLASS(CMavelDocTemplate), RUNTIME_CLASS(CMavelDoc1x),
      RUNTIME_CLASS(CMavelDocXml),      RUNTIME_CLASS(CMavelDocXmlTemplate), RUNTIME_CLASS(CMavelDocVisioXml),
      RUNTIME_CLASS(CMavelDocRaster),   RUNTIME_CLASS(CMavelDocMF),       RUNTIME_CLASS(CMavelDocPICT),
      RUNTIME_CLASS(CMavelDocPPT),      RUNTIME_CLASS(CMavelDocDxf),
  };
  // Every kind, imported drawings too, opens in the drawing view: an
  // imported drawing is a native document from then on.
  for (const CRuntimeClass* docClass : classes)
    AddDocTemplate(new CMavelDocumentTemplate(kDrawingResource, docClass, RUNTIME_CLASS(CPageFrame),
                                              RUNTIME_CLASS(CPrintingMavelView)));
  // Groups opened in windows of their own; it never opens a file.
  auto* groups = new CEditGroupTemplate(CMavelDoc::kEditGroupTemplate, RUNTIME_CLASS(CMavelDoc),
                                        RUNTIME_CLASS(CEditGroupFrame), RUNTIME_CLASS(CEditGroupView));
  AddDocTemplate(groups);
  TakeDrawingEditMenus(*groups);
  // Shape tables: like the group windows, one object's window that opens no file.
  AddDocTemplate(new CEditGroupTemplate(CMavelDoc::kTableTemplate, RUNTIME_CLASS(CMavelDoc),
                                        RUNTIME_CLASS(CGridFrame), RUNTIME_CLASS(CGridView)));
  // Script editor windows; like the group windows, they never open a file.
  AddDocTemplate(new CEditGroupTemplate(kScriptEditorResource, RUNTIME_CLASS(CMavelDoc),
                                        RUNTIME_CLASS(CScriptEditorFrame), RUNTIME_CLASS(CBasicView)));
}

namespace {

// The drawing view's command groups, and what they need of the program: the
// status bar's panes and the opening of linked documents.
void SetUpDrawingViewCommands() {
  RegisterScrollPlacement();
  RegisterScrollHistory();
  RegisterZoomCommands();
  RegisterAlignCommands();
  RegisterStyleCommands();
  RegisterTextFormatCommands();
  RegisterObjectPropCommands();
  RegisterFormatBoxCommands();
  RegisterHyperlinkCommands();
  RegisterCustomPropCommands();
  RegisterShapeActions();
  RegisterDoubleClickCommands();
  RegisterPointerInfo();
  mv::SetStatusTextSink([](const mv::StatusTexts& texts) {
    CMavelinApp* app = GetMavelinApp();
    if (app == nullptr) return;
    app->SetStatusTexts(nullptr, texts.selection ? texts.selection->c_str() : nullptr,
                        texts.pointer ? texts.pointer->c_str() : nullptr,
                        texts.identifier ? texts.identifier->c_str() : nullptr);
    app->ShowStatusSample(texts.swatch ? &*texts.swatch : nullptr);
  });
  // Commands, tool changes and drop-down buttons name the dynamic help's
  // topic; the idle pass shows it. A drop-down button repeats its command
  // on every click of its arrow: only a new one counts.
  mv::SetCommandHelpTopicSink([](int topic) { (void)mv::help::SetDynamicHelpTopic(topic); });
  CMavelView::SetHelpTopicSink([](int topic) { (void)mv::help::SetDynamicHelpTopic(topic); });
  mv::SetDynamicHelpNotice([last = -1](UINT command) mutable {
    if (static_cast<int>(command) == last) return;
    last = static_cast<int>(command);
    (void)mv::help::SetDynamicHelpTopic(last);
  });
  // Menus sound as the desktop's theme has them, when its sound library is
  // installed; without it no sound worker runs.
  mv::SetMenuSoundPlayer(mv::MakeDesktopMenuSoundPlayer());
  mv::SetDocumentOpener([](const std::u16string& path, bool& opened) -> CMavelDoc* {
    // Only kinds the program reads (native drawings and their templates,
    // the imported drawings); anything else is the desktop's.
    constexpr std::int32_t kLinkedKinds = 0x401000F;
    CMavelinApp* app = GetMavelinApp();
    const bool ours = (mv::DetectDocumentKind(path) & kLinkedKinds) != 0;
    CDocument* document = app && ours ? app->OpenDocumentFile(path.c_str()) : nullptr;
    opened = document != nullptr;
    return DYNAMIC_DOWNCAST(CMavelDoc, document);
  });
}

}  // namespace

BOOL CMavelinApp::InitInstance() {
  SetRegistryKey(u"Halvard");
  m_pszProfileName = u"Mavelin Prime 8";
  LoadStdProfileSettings(4);
  SetStateSection(u"Settings");
  EnableContextMenuManager();
  EnableKeyboardManager();
  EnableUserToolsManager(kCmdUserTools, kFirstUserTool, kLastUserTool);
  ParseCommandLine(m_commandLine);
  mv::RegisterAppNames();
  if (m_useShellChannel && !m_commandLine.m_bRunEmbedded && !m_commandLine.m_bRunAutomated) {
    auto server = mv::SingleInstanceServer::Listen(mv::ShellChannelName());
    if (server) {
      const UINT arrived = mv::GetAppMessages().shellCommandsArrived;
      m_shellListener = std::make_unique<mv::SingleInstanceListener>(std::move(*server), [this, arrived] {
        if (HWND window = m_shellWindow.load()) ::PostMessageW(window, arrived, 0, 0);
      });
    } else if (mv::HandOverToRunningInstance(m_arguments)) {
      // Another start got there first: it takes this start's file.
      m_handedOver = true;
      return FALSE;
    }
    // Otherwise this program runs on its own, without the channel.
  }
  RegisterAppResources();
  // Text draws in the faces this machine has; documents name faces that
  // the list decides on.
  CIndexDecoder::SetInstalledFonts(mv::GetSystemFonts().fonts);
  // Missing, it only leaves the presentation's keys unfiltered.
  (void)mv::LoadWizardsLibrary();
  // Every drawing view scrolls, edits text in place, has its menus and keys,
  // snaps its pointer and draws and edits with the mouse; earlier
  // registrations see the view's messages first (the text editor before the
  // mouse, which leaves presses inside an edited text to it).
  // The rulers only watch the pointer: they come first so that no handler
  // before them takes the moves.
  RegisterScrollerBars();
  RegisterRulers();
  RegisterViewScrolling();
  RegisterWheelAutoScroll();
  RegisterZoomComboBox();
  RegisterInfoFormCommands();
  RegisterProtectionFormCommands();
  RegisterLookFormCommands();
  RegisterBehaviourFormCommands();
  RegisterGeometryFormCommands();
  RegisterTextEditorView();
  RegisterContextMenus();
  RegisterKeyInput();
  RegisterViewSnapping();
  RegisterMouseInput();
  RegisterHoverTips();  // after the mouse: the tips read its hit test
  RegisterViewDropTarget();
  mv::ProvidePageBreakSheets();
  mv::library::InstallLibraryPanel();
  InstallLibrarySearch();
  // A library dragged out of every bar floats in a new one.
  CLibraryBar::SetNewBarOpener([](CMVLibrary* library, POINT at) -> CLibraryBar* {
    CMavelinApp* app = GetMavelinApp();
    return app && app->ShowLibrary(library, true, &at) ? CLibraryBar::FindBarOfLibrary(library) : nullptr;
  });
  m_dialogServices = std::make_unique<AppDialogServices>(*this);
  mv::SetDialogServices(m_dialogServices.get());
  // Help buttons, F1 and the help pane show the program's own help pages.
  if (!mv::HasHelpViewer()) {
    mv::SetHelpViewer([this](const std::u16string& manual, const std::u16string& topic) { ShowHelp(manual, topic); });
    mv::SetHelpEngine([this](HWND, const CString&, UINT, DWORD_PTR context) { return ShowHelpContext(context); });
    m_ownsHelpViewer = true;
  }
  m_previewPage = std::make_unique<mv::PreviewPageOwner>();
  m_documentHost = std::make_unique<mv::AppDocumentHost>(*this);
  mv::SetDocumentHost(m_documentHost.get());
  // Masters of imported drawings open as libraries beside the others.
  m_xmlLibraryHost = std::make_unique<mv::AppXmlLibraryHost>(
      *m_libraries, [this](CMVLibrary& library) { static_cast<void>(ShowLibrary(&library, false, nullptr)); });
  SetXmlLibraryHost(m_xmlLibraryHost.get());
  m_scriptHost = std::make_unique<mv::AppScriptHost>(m_preferences);
  m_scriptHost->pump = [this] {
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The main loop ends the program once the script is done.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (!PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
  };
  CBScriptHost::Install(m_scriptHost.get());
  // The script classes and the application's script level, before any
  // document's script can run.
  m_scriptApplication = std::make_unique<mv::AppScriptApplication>(*this);
  if (mv::CMVCustomMenu* menu = m_scriptApplication->applicationMenu) menu->onChanged = [this] { RefreshUserMenus(); };
  auto manager = std::make_unique<CMavelDocManager>(mv::DefaultBackupFolder());
  manager->SetAfterCloseAll([this] { m_search.ClearTargets(); });
  manager->SetOnModelClosing([this](CMavelDoc& doc) {
    if (m_scriptEditor) m_scriptEditor->ForgetDocument(doc);
    // The masters library an imported drawing brought goes with it unless
    // the user changed or saved it.
    if (m_xmlLibraryHost) {
      for (CMVLibrary* library : m_xmlLibraryHost->TakeDisposable(doc.GetModel())) {
        (void)CloseLibrary(library, true, false, false);
      }
    }
  });
  m_pDocManager = std::move(manager);
  CreateDocumentTemplates();
  m_scriptEditor = std::make_unique<mv::AppScriptEditor>(*this, *m_scriptApplication, *m_scriptHost);
  // Every drawing view made from here on carries the editing commands.
  RegisterEditingCommands();
  mv::SetPictureFileChooser([]() -> std::optional<std::u16string> {
    constexpr std::int32_t kPictureKinds = 0x1C00;  // formats that import as pictures
    CImportFileDialog dialog(mv::FormatListHead(), kPictureKinds | mv::kMaskAllSupportedLine, 0, nullptr, nullptr);
    if (dialog.DoModal() != IDOK) return std::nullopt;
    return dialog.GetChosenPath();
  });
  mv::SetObjectFileChooser([this]() -> std::optional<std::u16string> {
    char16_t file[1024] = {};
    static constexpr char16_t kFilter[] = u"All Files (*.*)\0*.*\0\0";
    OPENFILENAMEW open{};
    open.lStructSize = sizeof(open);
    open.hwndOwner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    open.lpstrFilter = kFilter;
    open.nFilterIndex = 1;
    open.lpstrFile = file;
    open.nMaxFile = 1024;
    open.lpstrTitle = u"Insert Object from File";
    open.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!::GetOpenFileNameW(&open)) return std::nullopt;
    return std::u16string(file);
  });
  SetUpDrawingViewCommands();
  mv::InstallHyperlinkDialog(m_histories);
  CSplashWnd::EnableSplashScreen(m_commandLine.m_bShowSplash);
  ::mv::SetMessageBoxDefaultCaption(m_pszAppName.Str());

  // The preferences decide the start mode and the backup timer.
  if (HKEY root = GetAppRegistryKey()) {
    mv::LoadPreferences(root, m_preferences, m_histories);
    m_pendingUnitSystem = 0;
    mv::LoadUrlHistory(root, m_histories);
    mv::LoadFilesHistory(root, m_histories);
    mv::LoadPasteFormats(root, m_histories);
    RegCloseKey(root);
  }
  mv::SetPasteFormatMemory(&m_histories.pasteObjFormat, &m_histories.pasteTextFormat);
  mv::MakeMissingDefaultFolders(m_preferences, m_programFolder.Str(),
                                mv::Utf8ToUtf16(mv::XdgDataHome() + "/Halvard/Mavelin"));
  m_preferencesLoaded = true;
  CMVDocument::SetAutorunEnabled(m_preferences.EnableAutorun != 0);
  InstallSpelling();
  ApplySharedPreferences();
  m_programVersion = mv::GetProgramVersion();
  InitHelpFiles();
  LoadPlugins();

  // What an earlier run in this process released at its exit is rebuilt.
  if (MVSUiData& ui = MVSUiData::Instance(); !ui.menuFont) {
    ui.RefreshSystemColors();
    ui.RefreshFonts();
  }
  // The themed look unless MV_LOOK names another ("classic", "flat").
  if (const char* look = std::getenv("MV_LOOK")) CMVSPVisualManager::SetManagerByName(look);
  auto* frame = new CMainFrame;
  frame->m_bAutoDelete = TRUE;
  m_pMainWnd = frame;
  if (!frame->LoadFrame(kMainFrameResource, kMainFrameStyle)) {
    // A failed creation has destroyed (and deleted) the frame.
    m_pMainWnd = nullptr;
    return FALSE;
  }
  m_startStamp = GetTickCount();
  frame->StartBackupTimer();
  if (m_preferences.BasicOutWnd != 0 && m_scriptEditor) m_scriptEditor->SetOutputVisible(true);
  InstallContentDownload();  // it posts to the frame
  mv::BuildFormatRegistry();
  mv::InstallDetectionLists();
  if (m_commandLine.m_nShellCommand != CCommandLineInfo::AppUnregister) RegisterShellTypes();
  if (m_commandLine.m_bRunEmbedded || m_commandLine.m_bRunAutomated) return TRUE;
  // The frame is made maximised; a plain start shows it so.
  if (m_nCmdShow == SW_SHOWNORMAL) m_nCmdShow = SW_SHOWMAXIMIZED;
  if (!ProcessShellCommand(m_commandLine)) return FALSE;
  frame->ShowWindow(m_nCmdShow);
  frame->UpdateWindow();
  if (m_shellListener) {
    // What came before the window existed runs once the start is done.
    m_shellWindow = frame->GetSafeHwnd();
    frame->PostMessage(mv::GetAppMessages().shellCommandsArrived);
  }
  // Last, with the main window up: the application's own script.
  RunApplicationScript();
  return TRUE;
}

void CMavelinApp::RunApplicationScript() {
  if (!m_scriptApplication || m_preferences.EnableAutorun == 0) return;
  CMVScriptLevel& level = m_scriptApplication->Level();
  if (!level.HasCode()) return;
  mv::AppScriptEditor* editor = m_scriptEditor.get();
  bool reported = false;
  (void)level.CompileAndRun([editor, &level, &reported](const std::u16string& message, std::int32_t line,
                                                         const std::u16string& file) {
    if (editor == nullptr) return;
    const mv::ScriptErrorPlace place{&level, line, file};
    editor->AddOutputLine(message, &place);
    reported = true;
  });
  // The bar starts hidden: a script that failed to compile would otherwise
  // leave no trace but its missing menus.
  if (reported) editor->ShowOutput();
}

int CMavelinApp::ExitInstance() {
  // Later starts no longer find this program.
  m_shellWindow = nullptr;
  m_shellListener.reset();
  // Partial downloads are dropped; the placeholders stay as they were.
  (void)mv::library::CancelAllDownloads(5000);
  StopLibrarySearch();
  mv::UnloadWizardsLibrary();
  SaveStdProfileSettings();
  MVSUiData::Instance().ReleaseResources();
  CMVSPVisualManager::DestroyInstance();
  if (mv::GetDialogServices() == m_dialogServices.get()) mv::SetDialogServices(nullptr);
  ReleaseHelpViewer();
  return CWinApp::ExitInstance();
}

void CMavelinApp::ParseCommandLine(CMVCommandLineInfo& info) const { mv::ParseCommandLine(info, m_arguments); }

BOOL CMavelinApp::ProcessShellCommand(CMVCommandLineInfo& info) {
  const mv::AppMessages& names = mv::GetAppMessages();
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      if (m_pMainWnd) m_pMainWnd->PostMessage(names.startEmptyApplication);
      return TRUE;
    case CCommandLineInfo::FileOpen:
      if (m_pMainWnd) m_pMainWnd->PostMessage(names.openCommandLineFiles);
      return TRUE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      // Opens the file, prints it without the dialog (to the named printer
      // for print-to), closes it; the program then ends.
      return mv::ProcessShellCommand(*this, info) ? TRUE : FALSE;
    case CCommandLineInfo::FileDDE:
      m_nCmdShow = m_nCmdShow == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
      return TRUE;
    case CCommandLineInfo::AppUnregister: {
      const bool removed = UnregisterShellTypes();
      if (!info.m_bRunEmbedded)
        ::AppMessageBox(mv::AfxLibraryString(removed ? AFX_IDP_UNREG_DONE : AFX_IDP_UNREG_FAILURE).Str(),
                      removed ? MB_OK | MB_ICONINFORMATION : MB_OK | MB_ICONEXCLAMATION);
      ::PostQuitMessage(0);
      return TRUE;
    }
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::FileNothing:
      return TRUE;
  }
  return TRUE;
}

void CMavelinApp::RunStartSequence() {
  // Copies left by instances that are gone are offered, whether or not
  // another instance runs: each running one holds its own index locked, and
  // its copies are never offered. A restored document ends the start sequence.
  if (RecoverBackups()) return;
  OfferNewPlugins();
  mv::StartMode mode = mv::ChooseStartMode(m_commandLine, m_preferences);
  // Solutions are plug-ins, opened at their control panel; one that is not
  // installed is reported and the start goes on without it.
  if ((mode == mv::StartMode::kOrvanta && !StartOrvanta()) ||
      (mode == mv::StartMode::kLinkscope && !StartLinkscope()))
    mode = mv::ChooseDocumentStartMode(m_commandLine, m_preferences);
  switch (mode) {
    case mv::StartMode::kOrvanta:
    case mv::StartMode::kLinkscope:
      break;
    case mv::StartMode::kTemplateGallery:
      if (m_commandLine.WantsTerraceWorks()) mv::StartTemplatePage() = u"Terrace Works";
      OnTemplateGallery();
      break;
    case mv::StartMode::kFileNew:
      OnFileNew();
      break;
  }
}

void CMavelinApp::OpenCommandLineFiles() {
  for (const CString& path : m_commandLine.m_fileList) OpenFileForUser(path);
}

CMavelDoc* CMavelinApp::OnFileNew() {
  if (m_preferences.UsingTempl == 0) return NewBlankDocument();
  bool found = false;
  CMavelDoc* doc = NewDocumentFromTemplate(found);
  if (found) {
    if (doc) (void)mv::help::SetDynamicHelpTopic(ID_FILE_NEW);
    return doc;
  }
  // The default template is missing: the user may fix its name or folder,
  // or switch to blank documents. Whatever the answer, the new drawing the
  // user asked for opens, blank when there is still no template.
  ::AppMessageBox(GetAppString(288), MB_OK | MB_ICONWARNING);
  if (RunPreferences(kPrefsTabDefaults) && m_preferences.UsingTempl != 0) doc = NewDocumentFromTemplate(found);
  if (!found) doc = NewBlankDocument();
  (void)mv::help::SetDynamicHelpTopic(ID_FILE_NEW);
  return doc;
}

CMavelDoc* CMavelinApp::NewDocumentWithoutAsking() {
  if (m_preferences.UsingTempl == 0) return NewBlankDocument();
  bool found = false;
  CMavelDoc* doc = NewDocumentFromTemplate(found);
  return doc ? doc : NewBlankDocument();
}

CMavelDoc* CMavelinApp::NewDocumentFromTemplate(bool& found) {
  const std::u16string folder = InProgramFolder(m_preferences.PathTempls);
  std::u16string path;
  // The templates folder first; the program's own templates hold the
  // default one, which a fresh profile's templates folder does not have.
  const std::u16string shipped = InProgramFolder(u"Templates");
  const std::u16string& name = m_preferences.TemplFileName;
  found = !name.empty() && (FindFile(name, path, &folder, false) || FindFile(name, path, &shipped, false));
  if (!found) return nullptr;
  // Only a template of either generation; another file opens nothing.
  constexpr std::int32_t kTemplateKinds = 0x22;
  if ((mv::DetectDocumentKind(path) & kTemplateKinds) == 0) return nullptr;
  CMavelDoc* doc = OpenFileForUser(CString(path));
  // The user's own start template: its drawings are trusted as blank ones are.
  if (doc) doc->GetModel().SetTrusted(true);
  return doc;
}

CMavelDoc* CMavelinApp::NewBlankDocument() {
  auto* doc = dynamic_cast<CMavelDoc*>(DocManager().OnFileNew());
  if (doc) {
    mv::ApplyNewDocumentDefaults(m_preferences, doc->GetModel());
    StartDocument(*doc);
  }
  return doc;
}

void CMavelinApp::OnFileNewCommand() {
  (void)mv::help::SetDynamicHelpTopic(ID_FILE_NEW);
  OnFileNew();
}

void CMavelinApp::OnFileOpen() {
  (void)mv::help::SetDynamicHelpTopic(ID_FILE_OPEN);
  const CString title = mv::AfxLibraryString(AFX_IDS_OPENFILE);
  CImportFileDialog dialog(mv::FormatListHead(), mv::kMaskFileOpen, mv::kKindAllNative, title.GetString(), nullptr,
                           true, true);
  dialog.SetPreviewOn(m_preferences.PrevievChecked != 0);
  std::u16string& openFolder = m_preferences.strOpenDir;
  if (openFolder.empty()) openFolder = m_preferences.PathDocs;
  dialog.SetInitialFolder(InProgramFolder(openFolder));
  const INT_PTR answer = dialog.DoModal();
  m_preferences.PrevievChecked = dialog.GetPreviewOn() ? 1 : 0;
  if (answer != IDOK) return;
  for (const std::u16string& path : dialog.GetChosenPaths()) {
    // The download worker waits while a file is being opened.
    mv::FileOpeningGate().Reset();
    OpenFileForUser(CString(path));
    mv::FileOpeningGate().Set();
  }
  if (std::u16string folder = GetPathFolder(dialog.GetChosenPath()); !folder.empty()) openFolder = std::move(folder);
}

void CMavelinApp::StartDocument(CMavelDoc& document) {
  document.SetTemplatePath(document.GetPathName().Str());
  document.MakeUntitled();
  std::int32_t system = m_pendingUnitSystem;
  if (system == 0 && m_preferences.UsingLocale != 0) system = std::max(GetLocaleUnitSystem(), 1);
  if (document.GetPathName().IsEmpty()) document.AdaptToUnitSystem(system);
  m_pendingUnitSystem = 0;
  if (m_scriptApplication) (void)mv::RunDocumentScriptAtStart(*m_scriptApplication, document.GetModel());
}

bool CMavelinApp::RecoverBackups() {
  return DocManager().RecoverAtStart(mv::ChooseBackupsToRecover, [this](const BackupEntry& entry) -> CMVDocument* {
    CMavelDoc* doc = OpenFileForUser(CString(entry.backupPath));
    if (!doc) return nullptr;
    const std::u16string& name = entry.documentName;
    if (name.find(u'/') != std::u16string::npos) {
      doc->SetPathName(name.c_str(), TRUE);
    } else {
      doc->SetPathName(u"", FALSE);
      doc->SetTitle(name.c_str());
    }
    if (name.size() > 4 && LowerAscii(name.substr(name.size() - 4)) == u".mvx") doc->SetLastSaveFormat(2);
    doc->SetModifiedFlag(TRUE);
    return &doc->GetModel();
  });
}

CMavelDoc* CMavelinApp::OpenFileForUser(const CString& path) {
  return dynamic_cast<CMavelDoc*>(OpenDocumentFile(path));
}

CDocument* CMavelinApp::OpenDocumentFile(LPCTSTR path) {
  if (!path || !*path) return nullptr;
  const std::string fsPath = mv::ToFileSystemPath(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(fsPath, error)) {
    ShowFileError(393, CString(path), std::string());
    return nullptr;
  }
  const std::filesystem::path absolute = std::filesystem::absolute(fsPath, error);
  const std::u16string full = error ? std::u16string(path) : mv::Utf8ToUtf16(absolute.lexically_normal().string());
  // A document already open (under any name of the same file) comes to the
  // front rather than being read a second time.
  for (CMavelDoc* open : Documents()) {
    const std::string openPath = mv::ToFileSystemPath(open->GetPathName());
    if (openPath.empty() || !std::filesystem::equivalent(openPath, fsPath, error)) continue;
    if (!open->Views().empty())
      if (CFrameWnd* frame = open->Views().front()->GetParentFrame()) {
        frame->ActivateFrame();
        if (CFrameWnd* top = AfxGetParentFrame(frame)) top->ActivateFrame();
      }
    return open;
  }
  OpenResult result;
  if (!OpenFileByKind(full, kOpenableKinds, result)) return nullptr;
  if (result.document) StartDocument(*result.document);
  return result.document;
}

bool CMavelinApp::OpenFileByKind(const std::u16string& path, std::int32_t mask, OpenResult& result) {
  const std::int32_t kind = mv::DetectDocumentKind(path);
  result = OpenResult{kind, nullptr};
  std::error_code error;
  const std::string fsPath = mv::ToFileSystemPath(path);
  if (!std::filesystem::is_regular_file(fsPath, error)) {
    ShowFileError(393, CString(path), std::string());
    return false;
  }
  if ((kind & mask) == 0) {
    ShowFileError(391, CString(path), "the program does not open files of this kind");
    return false;
  }
  const std::uintmax_t length = std::filesystem::file_size(fsPath, error);
  const bool empty = error || length == 0;
  if (kind & (mv::kKindLibrary | 0x40)) {
    CMVLibrary* open = empty ? Libraries().FindOpenLibrary(path) : nullptr;
    CMVLibrary* library = empty ? (open ? open : &Libraries().CreateNewLibrary(path)) : Libraries().OpenLibrary(path);
    if (library == nullptr) return false;
    (void)ShowLibrary(library, false, nullptr);
    // An empty library file of the library folder is a placeholder of the
    // program's content: it is filled from the content server, when one is set.
    if (empty) (void)mv::library::StartLibraryDownload(*library);
    return true;
  }
  if (kind & (mv::kKindWorkspace | 0x80)) {
    const bool opened = empty ? (OnFileNew(), true) : OpenWorkspace(path);
    if (CMavelDoc* active = GetActiveDrawing())
      if (CBaseView* view = active->GetActiveView(); view && view->IsDrawingView()) view->Invalidate();
    return opened;
  }
  if (kind & mv::kKindCommandFile) return RunCommandFile(path);
  CMavelDoc* doc = nullptr;
  if (empty) {
    // An empty file of a document kind becomes a new document named after it.
    doc = OnFileNew();
    result.kind = 0;
  } else {
    DocManager().SetFileKindBeingOpened(kind);
    // The new window's first paint shows the page the open bound and fitted.
    const CMavelView::HeldRendering held;
    doc = dynamic_cast<CMavelDoc*>(CWinApp::OpenDocumentFile(path.c_str()));
  }
  DocManager().SetFileKindBeingOpened(0);
  // The windows saved with the drawing, unless a workspace arranges them.
  if (doc && !m_loadingWorkspace) doc->RestoreSavedWindows();
  if (doc && (result.kind & kNativeKinds) == 0) {
    // A foreign file is saved as a native document beside it.
    const std::u16string native = path.size() > 3 ? path.substr(0, path.size() - 3) + u"mvd" : path;
    doc->ProposePathName(native);
    doc->MarkNotStoredNatively();
  }
  result.document = doc;
  return doc != nullptr;
}

BOOL CMavelinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (mv::IsCommandFileRunning()) return FALSE;
  if (CBProgram::CurrentProgram() &&
      std::find(std::begin(kCommandsWhileScriptRuns), std::end(kCommandsWhileScriptRuns), nID) ==
          std::end(kCommandsWhileScriptRuns))
    return FALSE;
  if (m_scriptEditor && m_scriptEditor->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (m_scriptApplication &&
      mv::RouteUserMenuCommand(nID, nCode, pExtra, m_scriptApplication->applicationMenu, ActiveUserMenu()))
    return TRUE;
  static CPanelCommands panelCommands;  // the View menu's floating dialogs
  if (panelCommands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  static CAppWindowCommands windowCommands;  // toolbars, status bar, windows
  if (windowCommands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

mv::CMVCustomMenu* CMavelinApp::ActiveUserMenu() const {
  CMavelDoc* drawing = GetActiveDrawing();
  auto* level = drawing && m_scriptApplication
                    ? dynamic_cast<mv::DocumentScriptLevel*>(m_scriptApplication->FindDocumentLevel(drawing->GetModel()))
                    : nullptr;
  return level ? &level->CustomMenu() : nullptr;
}

bool CMavelinApp::PutUserMenusInto(HMENU menu) {
  if (!mv::ApplyUserMenus(menu, m_scriptApplication ? m_scriptApplication->applicationMenu : nullptr, ActiveUserMenu()))
    return false;
  // A layout the bar kept for the menu shows its old titles.
  m_menuBar.RebuildFromMenu(menu);
  return true;
}

void CMavelinApp::RefreshUserMenus() { (void)PutUserMenusInto(m_menuBar.GetCurrentMenu()); }

void CMavelinApp::InsertAppCustomMenu(CMVSPopupMenu& popup) {
  CMVSPopupMenuBar& bar = *popup.GetMenuBar();
  const int placeholder = bar.CommandToIndex(mv::kAppCustomMenuPlaceholder);
  if (placeholder < 0) return;
  (void)bar.RemoveButton(placeholder);
  mv::CMVCustomMenu* menu = m_scriptApplication ? m_scriptApplication->applicationMenu : nullptr;
  if (menu == nullptr || menu->ItemCount() == 0) return;
  HMENU items = ::CreatePopupMenu();
  mv::AppendMenuItems(items, *menu);
  // The button copies the items.
  auto button = std::make_unique<CMVSToolbarMenuButton>(static_cast<UINT>(-1), items, -1, menu->caption.c_str());
  ::DestroyMenu(items);
  (void)bar.InsertButton(std::move(button), placeholder == 0 ? -1 : placeholder - 1);
}

BOOL CMavelinApp::QueueDDECommand(LPCTSTR command) {
  if (!command || !*command) return FALSE;
  m_ddeQueue.emplace_back(command);
  return TRUE;
}

void CMavelinApp::OnShellCommand(std::u16string_view command) {
  const std::u16string text(command.substr(0, kMaxDdeCommandChars));
  if (m_pMainWnd && m_pMainWnd->GetSafeHwnd() && !m_pMainWnd->IsWindowEnabled()) {
    QueueDDECommand(text.c_str());
    ::SetForegroundWindow(m_pMainWnd->GetSafeHwnd());
    return;
  }
  OnDDECommand(text.c_str());
}

void CMavelinApp::RunHandedOverCommands() {
  if (!m_shellListener) return;
  for (const std::u16string& command : m_shellListener->Take()) OnShellCommand(command);
}

BOOL CMavelinApp::OnDDECommand(LPCTSTR command) {
  if (!command) return FALSE;
  const std::optional<mv::DdeCommand> parsed = mv::ParseDdeCommand(command);
  if (!parsed) return FALSE;
  // [print("FILE")] and [printto("FILE","PRINTER",...)]: the document
  // manager opens the file, prints it without the dialog and closes it
  // again unless the user had it open.
  if (parsed->verb == mv::DdeCommand::Verb::kPrint || parsed->verb == mv::DdeCommand::Verb::kPrintTo)
    return CWinApp::OnDDECommand(command);
  if (parsed->verb != mv::DdeCommand::Verb::kOpen) return FALSE;
  if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
    if (::IsIconic(m_pMainWnd->GetSafeHwnd())) m_pMainWnd->ShowWindow(SW_RESTORE);
    else if (!m_pMainWnd->IsWindowVisible()) m_pMainWnd->ShowWindow(SW_SHOW);
  }
  return OpenFileForUser(parsed->arguments.front()) != nullptr;
}

BOOL CMavelinApp::OnIdle(LONG count) {
  const BOOL more = CWinApp::OnIdle(count);
  RefreshPointerPanes();
  UpdateFindReplaceScope();
  if (!m_ddeQueue.empty()) {
    const std::u16string command = std::move(m_ddeQueue.front());
    m_ddeQueue.pop_front();
    OnDDECommand(command.c_str());
  }
  RemoveEmptyLibraryBars();
  mv::help::ShowPendingTopic();
  return more;
}

BOOL CMavelinApp::PreTranslateMessage(MSG* msg) {
  if (CSplashWnd::PreTranslateAppMessage(msg)) return TRUE;
  if (!m_pMainWnd || !::IsWindow(m_pMainWnd->GetSafeHwnd())) return FALSE;
  // A command file's command is drawing: keys and commands wait.
  if (mv::IsCommandFileRunning() &&
      ((msg->message >= WM_KEYFIRST && msg->message <= 0x108) || msg->message == WM_COMMAND))
    return TRUE;
  // Keys do nothing while a print preview is shown; the mouse still works.
  if (msg->message >= WM_KEYFIRST && msg->message <= 0x108) {
    CView* view = GetActiveView();
    if (view && view->IsKindOf(RUNTIME_CLASS(CPreviewView))) return TRUE;
  }
  return CWinApp::PreTranslateMessage(msg);
}


mv::LanguageTextTable CMavelinApp::GetTextTable() const { return mv::EnglishTextTable(); }

CString CMavelinApp::MakeTempFileName() {
  std::error_code error;
  std::string folder = std::filesystem::temp_directory_path(error).string();
  if (error || folder.size() > 260) return CString();
  if (!folder.ends_with('/')) folder += '/';
  std::string pattern = folder + "MVXXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return CString();
  ::close(fd);
  return CString(mv::Utf8ToUtf16(pattern));
}

void CMavelinApp::OnUpdateStylesBox(CCmdUI* ui) {
  ui->Enable(FALSE);
  mv::EmptyStylesBoxes();
}

CMainFrame* CMavelinApp::GetMainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

CMVSToolBar* CMavelinApp::GetToolbar(int index) const {
  return index >= 0 && index < kToolbarCount ? m_toolbars[static_cast<std::size_t>(index)].get() : nullptr;
}

BOOL CMavelinApp::CreateStatusBar(CFrameWnd* frame) {
  if (!frame || !m_statusBar.CreateMainPanes(frame)) return FALSE;
  // The script editor has no overwrite mode; the drawings' text editor has.
  CMavelStatusBar::SetOverwriteQuery([](bool& known) {
    CMainFrame* main = GetMavelinApp() ? GetMavelinApp()->GetMainFrame() : nullptr;
    auto* child = main && main->GetSafeHwnd() ? dynamic_cast<CBaseFrame*>(main->MDIGetActive()) : nullptr;
    known = child != nullptr;
    return known && child->GetFrameKind() != kFrameScript && mv::GetTextOverwrite();
  });
  return TRUE;
}

BOOL CMavelinApp::CreateMenuBar(CFrameWnd* frame) {
  // Child, visible, gripper, top, bottom border, hidden while in place.
  constexpr DWORD kMenuBarStyle = 0x50402808;
  constexpr UINT kMenuBarId = 59398;
  if (!frame || !m_menuBar.Create(frame, kMenuBarStyle, kMenuBarId)) return FALSE;
  m_menuBar.SetBarStyle(m_menuBar.GetBarStyle() | CBRS_SIZE_DYNAMIC);
  m_menuBar.EnableDocking(CBRS_ALIGN_ANY);
  // The frame accepts docking on every side already (its own dock bars).
  frame->DockControlBar(&m_menuBar);
  return TRUE;
}

BOOL CMavelinApp::CreateToolbars(CFrameWnd* frame) {
  if (!frame || !mv::CreatePalettes(frame)) return FALSE;
  // A bar whose resource the program does not carry yet is left out; the
  // first bar that cannot come up ends the row: the bars after it are not
  // created and the frame opens without them.
  int created = 0;
  int rows = 0;
  for (; rows < kToolbarCount; ++rows) {
    const ToolbarRow& row = kToolbars[rows];
    CMVSToolBar& bar = *m_toolbars[static_cast<std::size_t>(rows)];
    if (!mv::FindToolbarResource(row.resource)) continue;
    if (!bar.CreateEx(frame, TBSTYLE_FLAT, kToolbarStyle, CRect(1, 1, 1, 1), row.controlId)) break;
    const UINT disabled = mv::FindImageResource(mv::ImageResource::Kind::kBitmap, row.disabledImages)
                              ? row.disabledImages
                              : 0;
    if (!bar.LoadToolBar(row.resource, 0, 0, row.locked, disabled)) {
      bar.DestroyWindow();
      break;
    }
    // Loading the bar asked the frame to put its special buttons in
    // (CustomizeToolbar, through the toolbar reset message).
    // Buttons squeezed off a short bar stay within reach through the
    // chevron at its end; a bar that fits shows none.
    bar.EnableCustomizeButton(TRUE);
    ++created;
  }
  CMVSToolBar* before = nullptr;
  for (int i = 0; i < rows; ++i) {
    const ToolbarRow& row = kToolbars[i];
    CMVSToolBar& bar = *m_toolbars[static_cast<std::size_t>(i)];
    if (!bar.GetSafeHwnd()) continue;
    bar.SetWindowText(GetAppString(row.title));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    if (before == nullptr || row.resource == kFontToolbar) {
      frame->DockControlBar(&bar);
    } else {
      // To the left of the bar before it: on the same row, just after it.
      frame->RecalcLayout();
      CRect place;
      before->GetWindowRect(&place);
      place.OffsetRect(1, 0);
      frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP, &place);
    }
    frame->ShowControlBar(&bar, row.visible, FALSE);
    before = &bar;
  }
  return created == kToolbarCount;
}

int CMavelinApp::CustomizeToolbar(UINT resource) {
  const auto found = std::find_if(m_toolbars.begin(), m_toolbars.end(), [resource](const auto& bar) {
    return bar->GetSafeHwnd() && bar->GetResourceId() == resource;
  });
  if (found == m_toolbars.end()) return 0;
  CMVSToolBar& bar = **found;
  // Loaded anew, the bar holds the resource's plain buttons again: the
  // placeholders become the palettes, boxes, colour and menu buttons.
  CFrameWnd* frame = bar.m_pDockSite ? bar.m_pDockSite : dynamic_cast<CFrameWnd*>(bar.GetParent());
  if (resource == kZoomToolbar) mv::AddZoomComboBox(bar);
  if (frame) mv::AddPaletteButtons(bar, frame);
  mv::AddToolbarColorButtons(bar);
  mv::AddPreviewMenuButtons(bar);
  mv::AddFormatBoxes(bar);
  return 0;
}

bool CMavelinApp::ResetFrameMenus(UINT resource) {
  // The frames that show the menus of a template, by its resource.
  const auto kindOf = [](UINT id) {
    switch (id) {
      case kDrawingResource: return static_cast<int>(kFramePage);
      case 401: return static_cast<int>(kFrameTable);
      case kScriptEditorResource: return static_cast<int>(kFrameScript);
      case 403: return static_cast<int>(kFrameEditGroup);
      default: return -1;
    }
  };
  HMENU menu = nullptr;
  for (POSITION at = DocManager().GetFirstDocTemplatePosition(); at != nullptr && menu == nullptr;) {
    auto* found = dynamic_cast<CMultiDocTemplate*>(DocManager().GetNextDocTemplate(at));
    if (found != nullptr && found->GetResourceId() == resource) menu = found->m_hMenuShared;
  }
  if (menu == nullptr) return false;
  const int kind = kindOf(resource);
  bool changed = false;
  for (POSITION at = DocManager().GetFirstDocTemplatePosition(); at != nullptr;) {
    CDocTemplate* docTemplate = DocManager().GetNextDocTemplate(at);
    for (POSITION d = docTemplate->GetFirstDocPosition(); d != nullptr;) {
      CDocument* document = docTemplate->GetNextDoc(d);
      for (POSITION v = document->GetFirstViewPosition(); v != nullptr;) {
        auto* frame = dynamic_cast<CBaseFrame*>(document->GetNextView(v)->GetParentFrame());
        if (frame == nullptr || (kind >= 0 && frame->GetFrameKind() != kind) || frame->m_hMenuShared == menu) continue;
        frame->SetSharedMenu(menu);
        changed = true;
      }
    }
  }
  // The active window's menu shows at once.
  if (changed)
    if (CMainFrame* main = GetMainFrame()) main->OnUpdateFrameMenu(nullptr);
  return changed;
}

void CMavelinApp::ShowStatusSample(const COLORREF* color) {
  if (color == nullptr) m_statusBar.HideSample();
  else m_statusBar.ShowSample(1, *color);
}

void CMavelinApp::SetStatusTexts(LPCTSTR pane0, LPCTSTR pane2, LPCTSTR pane3, LPCTSTR pane4) {
  if (!m_statusBar.GetSafeHwnd()) return;
  const LPCTSTR texts[] = {pane0, nullptr, pane2, pane3, pane4};
  for (int i = 0; i < 5; ++i)
    if (texts[i]) m_statusBar.SetPaneText(i, texts[i]);
}

void CMavelinApp::ShowPanelBars(CFrameWnd* frame, BOOL restore) {
  if (!frame) return;
  for (int i = 0; i < kToolbarCount; ++i) {
    CMVSToolBar& bar = *m_toolbars[static_cast<std::size_t>(i)];
    if (!bar.GetSafeHwnd()) continue;
    if (restore) {
      frame->ShowControlBar(&bar, m_toolbarVisible[i], FALSE);
    } else {
      m_toolbarVisible[i] = bar.IsWindowVisible() ? 1 : 0;
      frame->ShowControlBar(&bar, FALSE, FALSE);
    }
  }
}

void CMavelinApp::ReleaseHelpViewer() {
  if (!m_ownsHelpViewer) return;
  mv::SetHelpViewer(nullptr);
  mv::SetHelpEngine(nullptr);
  m_ownsHelpViewer = false;
}
