// CMavelinApp: the program's one application object. It starts the program
// (InitInstance: registry root, command line, main frame, start command),
// runs the start sequence once the message loop runs, takes shell (DDE)
// commands, filters commands while a Basic program runs, and hooks the
// message loop's pre-translation and idle passes.
//
// Documents live in the document manager's templates: every file the
// program opens goes through OpenDocumentFile, which sends it by its kind.
#pragma once

#include <functional>
#include <string>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/app_texts.h"
#include "docwindows/doc_manager.h"
#include "docwindows/document_search.h"
#include "docwindows/mavel_doc.h"
#include "app/command_line.h"
#include "app/plugin_manager.h"
#include "app/plugins_dlg.h"
#include "app/preferences.h"
#include "app/mavel_status_bar.h"
#include "platform/afx/afx_status_bar.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_workspace.h"

class CLibIndexBuilder;
class CLibraryBar;
class CSLCDialog;
class CMVFindReplaceDlg;
struct FindReplaceState;
class CMainFrame;
class CMavelDoc;
class CMVLibrary;
class CMVDocument;
class CMVSToolBar;
class CMVSPopupMenu;
class CMVSSizingControlBar;
class CMVSToolbarMenuButton;
class CMVSpellLanguage;
struct PrefsHooks;

namespace mv {
class AppDocumentHost;
class AppXmlLibraryHost;
class AppLibraries;
class AppScriptHost;
class SingleInstanceListener;
class AppScriptApplication;
class CMVCustomMenu;
class AppScriptEditor;
class DialogServices;
class PreviewPageOwner;
struct SpellingHost;
// Another process of the same user whose executable file name equals that
// of `executablePath` (compared without regard to case); 0 when none.
// `self` is skipped. With `accept`, only a process it accepts counts.
int FindOtherInstance(std::u16string_view executablePath, int self,
                      const std::function<bool(int pid)>& accept = nullptr);
// The per-user data folder of another process of ours, from its environment
// as the known-folder rules read it (XDG_DATA_HOME, else HOME/.local/share);
// empty when its environment cannot be read.
std::string DataHomeOfProcess(int pid);
}  // namespace mv

namespace mv {
// A blank document takes the preferences' defaults for new documents
// (units, snap sensitivity, page size), also when it stands in for a
// missing default template.
void ApplyNewDocumentDefaults(const CMVPreferences& prefs, CMVDocument& document);
}  // namespace mv

class CMavelinApp : public CWinApp, public CMVSWorkspace {
 public:
  CMavelinApp();
  ~CMavelinApp() override;
  CMavelinApp(const CMavelinApp&) = delete;
  CMavelinApp& operator=(const CMavelinApp&) = delete;

  // The program's arguments (argv[1..], UTF-8), given before InitInstance.
  void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL OnIdle(LONG count) override;
  // Idle work: the pointer and selection panes follow the active view
  // (cleared without a drawing view); library bars whose last library
  // closed are destroyed.
  void RefreshPointerPanes();
  void RemoveEmptyLibraryBars();
  BOOL PreTranslateMessage(MSG* msg) override;
  // While a Basic program runs only the about box, the output window and
  // run, stop and pause of scripts are routed; everything else is refused.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // [open("FILE")] shows the main window and opens the file; [print(...)]
  // and [printto(...)] print the file without the dialog.
  BOOL OnDDECommand(LPCTSTR command) override;
  // Every modified drawing is offered for saving (SaveModifiedDocuments);
  // false when the user cancelled or a save failed.
  BOOL SaveAllModified() override;
  // One modified drawing: with `ask`, application text 330 with Yes, No and
  // Cancel first. 1 when it was saved or the user chose not to; 2 on
  // cancel or a failed save.
  int SaveModifiedDocument(CMavelDoc& document, bool ask);
  bool SaveModifiedDocuments(bool ask);

  // ---- command line and shell commands ----
  void ParseCommandLine(CMVCommandLineInfo& info) const;
  // Posts the start message for the main frame; false ends the program.
  BOOL ProcessShellCommand(CMVCommandLineInfo& info);
  const CMVCommandLineInfo& GetCommandLineInfo() const { return m_commandLine; }
  // Commands arriving while the main window is disabled wait here and run
  // one per idle pass. Empty texts are not queued.
  virtual BOOL QueueDDECommand(LPCTSTR command);
  virtual int GetQueuedDDECommandCount() const { return static_cast<int>(m_ddeQueue.size()); }
  // A command text as the main frame takes it from the shell: cut to 519
  // characters, queued while the main window is disabled, else carried out.
  void OnShellCommand(std::u16string_view command);
  // Before InitInstance: listen for later starts of the program (the
  // program does; tests that start several applications in one process
  // do not).
  void UseShellChannel(bool use) { m_useShellChannel = use; }
  // After InitInstance returned false: another running program took this
  // start's file.
  bool HandedOver() const { return m_handedOver; }
  // "MV: Shell Commands Arrived": carries out what later starts handed over.
  void RunHandedOverCommands();

  // ---- start sequence ----
  // "MV: Start Empty Application": other instance check, then one start mode.
  void RunStartSequence();
  // The application script, compiled and run once the main window shows;
  // nothing with autorun off. Compile errors go to the output bar.
  void RunApplicationScript();
  // "MV: Open File List From Cmd Line".
  void OpenCommandLineFiles();
  // File New: a new untitled drawing in its window; null when none opened.
  // With UsingTempl on, from the template TemplFileName (looked for in the
  // templates folder; missing, the user is told and shown the preferences,
  // and a blank drawing opens unless they name one that exists), else
  // blank with the preferences' defaults.
  CMavelDoc* OnFileNew();
  // File New for callers that cannot wait for the user (command files,
  // plug-ins): the default template when it exists, else a blank drawing;
  // never a message or a dialog.
  CMavelDoc* NewDocumentWithoutAsking();
  CMavelDoc* NewBlankDocument();
  // The configured template opened as a new drawing; `found` tells whether
  // the file exists (null for a file that is no template).
  CMavelDoc* NewDocumentFromTemplate(bool& found);
  void OnFileNewCommand();
  // Template Gallery (command 33167, also at start-up when the preference
  // asks for it): opens the template chosen, or File Open, or File New.
  void OnTemplateGallery();
  // File Open: the file dialog (several files, opening in the folder the
  // last ones came from, at first the documents folder), then
  // OpenDocumentFile for each file in the dialog's order.
  void OnFileOpen();
  // Every file the program opens for the user: found, its kind detected,
  // documents of every readable kind opened in a drawing window. Null when
  // nothing opened (the layers below told the user why).
  CDocument* OpenDocumentFile(LPCTSTR path) override;
  CMavelDoc* OpenFileForUser(const CString& path);
  // What OpenFileByKind opened: the file's kind and the document, if any.
  struct OpenResult {
    std::int32_t kind = 0;
    CMavelDoc* document = nullptr;
  };
  bool OpenFileByKind(const std::u16string& path, std::int32_t mask, OpenResult& result);
  // Run on every drawing document made or opened: a template's document
  // becomes untitled, and an untitled one is adapted to the pending unit
  // system (else, with the preference, the locale's), which is then reset.
  void StartDocument(CMavelDoc& document);
  // The unit system the next new drawing is adapted to: 0 none chosen,
  // 1 inch-based, 2 metric, -1 the gallery was left with none selected.
  std::int32_t GetPendingUnitSystem() const { return m_pendingUnitSystem; }
  void SetPendingUnitSystem(std::int32_t system) { m_pendingUnitSystem = system; }
  // ---- libraries and workspaces ----
  // The shape libraries kept open.
  mv::AppLibraries& Libraries() { return *m_libraries; }
  // Where imported drawings' masters become libraries; null before start-up.
  mv::AppXmlLibraryHost* XmlLibraryHost() { return m_xmlLibraryHost.get(); }
  // Writes the open libraries and the documents that have a file, with
  // their windows' placement. `ask` (or an empty path) shows the save
  // dialog over the workspace kinds, proposing "WorkSpace.mvw"; kind 0x8 is
  // the one written. Modified documents are offered for saving first.
  bool SaveWorkspace(std::u16string path, std::int32_t kind, bool ask);
  // The earlier generation's workspace kind (no registry entry carries it).
  static constexpr std::int32_t kKindEarlierWorkspace = 0x80;
  // Opens the libraries and documents a workspace lists and puts their
  // windows back; false (after telling the user) when it cannot be read.
  bool OpenWorkspace(const std::u16string& path);
  // Set while a workspace opens its documents.
  bool IsLoadingWorkspace() const { return m_loadingWorkspace; }
  // A folder of the preferences: as it stands when absolute, else below
  // the program folder.
  std::u16string InProgramFolder(const std::u16string& folder) const;
  // ---- files that documents, templates and workspaces name ----
  // An existing file (or, with `acceptFolders`, folder) for `path`: itself
  // when absolute, else joined in turn with the extra folder, the data
  // folder, the documents, libraries and templates folders, the program
  // folder and the current directory. `result` is untouched when none is.
  bool ResolvePath(const std::u16string& path, std::u16string& result, const std::u16string* extraFolder,
                   bool acceptFolders) const;
  // A file named by a stored path that may no longer be right: ever longer
  // tails of the path, each resolved as above, the whole path last.
  bool FindFile(const std::u16string& path, std::u16string& result, const std::u16string* extraFolder,
                bool acceptFolders) const;
  // A file that a file saved in `oldBase` names, that file lying now in
  // `newBase`: at the stored path, beside it in the old folder, rebased
  // from the old folder to the new one, or through FindFile. False too
  // while the file is still being downloaded.
  bool LocateReferencedFile(const std::u16string& stored, std::u16string& result, const std::u16string& oldBase,
                            const std::u16string& newBase, bool acceptFolders) const;
  // The shape libraries a template names: each one not open yet that is
  // found opens in a bar.
  void OpenReferencedLibraries(const std::vector<std::u16string>& paths, const std::u16string& savedFolder,
                               const std::u16string& fileFolder);
  // What the template gallery asks whether a template's library is there.
  std::function<bool(const std::u16string&, const std::u16string&, const std::u16string&)> MakeLibraryLocator() const;
  // The libraries a template names that are found nowhere are queued for
  // download, each shown meanwhile as an empty library of its name.
  void StartMissingLibraryDownloads(const std::u16string& templatePath);
  // Shows the library in a library bar of the main frame: a new bar when
  // asked and none is hidden (floating at `floating`, screen, when given),
  // else the bar of the active library or the first visible one. The
  // library joins the open libraries and becomes the bar's current one.
  // False when a new bar could not be made.
  bool ShowLibrary(CMVLibrary* library, bool newBar, const POINT* floating);
  const std::vector<std::unique_ptr<CLibraryBar>>& LibraryBars() const { return m_libraryBars; }
  // Shows every library bar that holds libraries, or hides every bar; the
  // active drawing view keeps its scroll position. Nothing while the active
  // library is in no bar of a frame.
  void ShowLibraryBars(bool show);
  // Command 35133 (F4): the library bars are hidden when the first bar
  // holding libraries is shown, else shown; enabled while there is a bar.
  void OnShowLibraries();
  void OnUpdateShowLibraries(CCmdUI* ui);
  static constexpr UINT kCmdShowLibraries = 35133;
  // Message 0x1402 from the library windows: the library leaves its bar and
  // the open libraries, saved first when modified; a library that cannot be
  // saved is reported and stays open. 0x1403: the library of the path opens
  // (a file that cannot be read is reported) and shows in a bar.
  bool CloseLibrary(CMVLibrary* library);
  bool OpenLibrary(const std::u16string& path);
  // Command 37450: the open dialog over the library kind; each chosen file
  // opens through OpenDocumentFile.
  void OnOpenLibraryFile();
  // Commands 37475 and 37477: the open dialog over text files; the chosen
  // files ending exactly in ".txt" go to OpenDocumentFile.
  void OnImportTextData();
  // Command 57606: the print setup dialog; the active drawing follows it.
  void OnFilePrintSetup();
  // Command 37650: rebuilds the library search index with a progress
  // window; command 36590: the search-in-library dialog (made once).
  void OnCreateSearchIndex();
  void OnSearchInLibrary();
  // A library saved into the libraries folder joins the search index.
  void IndexSavedLibrary(const std::u16string& path);
  // Gives the library search its folders, word dictionary and builder;
  // before any library bar is made.
  void InstallLibrarySearch();
  // Stops the index builder and every bar's search workers, waiting for them.
  void StopLibrarySearch();
  // Gives the content download its folder, server and main window.
  void InstallContentDownload();
  // The main window's download messages (close a placeholder library, open
  // a downloaded file); false for another message.
  bool HandleDownloadMessage(UINT message, WPARAM wParam);
  // The one builder of the library search index; null before InitInstance.
  CLibIndexBuilder* IndexBuilder() { return m_indexBuilder.get(); }
  // The shape-library folder of the preferences, absolute, ending in '/'.
  std::u16string GetLibrariesFolder() const;
  static constexpr UINT kCmdOpenLibrary = 37450;
  static constexpr UINT kCmdSearchInLibrary = 36590;
  static constexpr UINT kCmdCreateSearchIndex = 37650;
  static constexpr UINT kCmdImportOutlineText = 37475;
  static constexpr UINT kCmdImportFlowText = 37477;

  // ---- library commands (on the active library) ----
  // Writes the library to `path` through a temporary file. `ask` first
  // puts application text 331 with Yes, No (true, nothing written) and
  // Cancel (false); kind 0 is the library's stored kind; an empty path or
  // `dialog` shows the save dialog over the library kinds. A failure is
  // reported (text 392) when `report` and leaves the library modified.
  bool SaveLibrary(CMVLibrary& library, std::u16string path, bool ask, std::uint32_t kind, bool dialog, bool report);
  // The library in the earlier generation's format (kind 0x40), complete,
  // through a temporary file; the library then names the file.
  static mv::Status SaveLibraryEarlierFormat(CMVLibrary& library, const std::string& path);
  // Offers a modified library for saving (with `saveIfModified`), takes it
  // out of its bar and deletes it; false when the user cancelled, the save
  // failed or no bar or keeping holds it. Unless `keepActive`, a library
  // of the same or another visible bar becomes active.
  bool CloseLibrary(CMVLibrary* library, bool refreshBar, bool saveIfModified, bool keepActive);
  // Closes the open libraries from the last to the first; false at the
  // first one that stays open.
  bool CloseAllLibraries(bool saveIfModified, bool final);
  // Each modified library is saved (with `ask`, offered first); false at
  // the first cancel or failure.
  bool SaveModifiedLibraries(bool ask);
  // A new untitled library shown in a bar; null when it could not be shown.
  CMVLibrary* CreateNewLibrary();
  // Loads a picture file (raster, metafile or PICT) as the master's icon,
  // scaled to the icon size; false, the icon kept, when it does not load.
  // The library is flagged modified.
  bool LoadMasterIcon(CMVMasterObject& master, const std::u16string& path);
  void OnCloseLibrary();
  void OnCloseAllLibraries();
  void OnSaveLibrary();
  void OnSaveLibraryAs();
  void OnLibraryProperties();
  void OnNewLibrary();
  void OnLibraryViewMode(UINT command);
  void OnUpdateActiveLibrary(CCmdUI* ui);
  void OnUpdateSaveLibrary(CCmdUI* ui);
  void OnUpdateLibraryViewMode(CCmdUI* ui);
  // Command 36595: a picture file becomes the selected item's icon, scaled
  // to 32 x 32; enabled while the active library's bar has a selected item.
  void OnChangeItemIcon();
  // Command 36596: the selected item's name and description; OK marks the
  // library modified. Enabled as 36595.
  void OnLibraryItemProperties();
  void OnUpdateSelectedItem(CCmdUI* ui);
  // Command 37655: the library the selected item was copied from opens (a
  // file that cannot be read is reported) with that item selected: the
  // master named as the item up to its first "[". Enabled while the
  // selected item names the library it came from.
  void OnOpenSourceLibrary();
  void OnUpdateOpenSourceLibrary(CCmdUI* ui);
  static constexpr UINT kCmdCloseLibrary = 36582, kCmdCloseAllLibraries = 36583, kCmdSaveLibrary = 36584,
                        kCmdSaveLibraryAs = 36585, kCmdLibraryProperties = 36586, kCmdNewLibrary = 37449,
                        kCmdChangeItemIcon = 36595, kCmdLibraryItemProperties = 36596,
                        kCmdOpenSourceLibrary = 37655;

  // Commands 37402 and 37473: the preferences sheet on its first or its
  // script page. After OK the preferences are written to the registry and
  // take effect at once; RunPreferences answers whether OK was pressed.
  void OnPreferences();
  void OnScriptPreferences();
  bool RunPreferences(int firstPage);
  // What the sheet is given: the spelling languages, the program folder,
  // the file and colour choosers, the redraw of views, the font faces.
  PrefsHooks MakePrefsHooks();
  // After OK: the record goes to the registry and to every part that keeps
  // a copy of a setting; the backup timer restarts; script windows take
  // the new font.
  void PreferencesConfirmed();
  // Hands the preferences that other parts keep a copy of to them.
  void ApplySharedPreferences();
  static constexpr UINT kCmdPreferences = 37402;
  static constexpr UINT kCmdTemplateGallery = 33167;
  static constexpr UINT kCmdScriptPreferences = 37473;
  // The spelling languages of the installed locales, made on first use.
  std::vector<CMVSpellLanguage>& GetDictionaryList();
  // Command 37541 (a drawing's command): the spelling dialog over the
  // active drawing from the page of its active window. Command 37540: the
  // user-dictionary dialog. An edited user dictionary is saved at once.
  void OnSpelling();
  void OnUpdateSpelling(CCmdUI* ui);
  void OnEditUserDictionary();
  static constexpr UINT kCmdSpelling = 37541;
  static constexpr UINT kCmdEditUserDictionary = 37540;
  // The spelling services (program folder, live user dictionary); the
  // histories take the dictionary back before the preferences are written.
  void InstallSpelling();
  void StoreUserDictionary();

  // Copies left by an earlier run are offered; true when one was restored.
  bool RecoverBackups();
  CMavelDocManager& DocManager() const;
  // The find engine of the find-and-replace dialog; its walk lasts between
  // calls and ends when all documents close.
  mv::DocumentSearch& Search() { return m_search; }
  // Command 57636: the find dialog (made on first use), with the selected
  // text of a script view as its find text; ShowFindDialog opens it with
  // `state` when given, else as it was left.
  void OnFindReplace();
  void ShowFindDialog(const FindReplaceState* state);
  // Gives the dialog the options of the active view; nothing without one.
  void UpdateFindReplaceScope();
  // A request of the find dialog ("commdlg_FindReplace"): the active script
  // view searches its text, else the find engine searches the drawings and
  // shows the match in a window; "not found" (text 482) when there is none.
  LRESULT OnFindReplaceRequest(CMVFindReplaceDlg& dialog);
  CMVFindReplaceDlg* GetFindDialog() const { return m_findDialog.get(); }
  static constexpr UINT kCmdFindReplace = 57636;
  // The open drawing whose path (or, for `isTitle`, title) is `name`.
  CMavelDoc* FindOpenDocument(const std::u16string& name, bool isTitle) const;
  // The drawing documents in window order.
  std::vector<CMavelDoc*> Documents() const;
  // The document of the active window, else the last one opened.
  CMavelDoc* GetActiveDrawing() const;
  // Draws an item of the format toolbar's preview menus for the frame;
  // false (the item draws itself) without an active drawing or for other
  // items.
  bool DrawPreviewMenuItem(HDC dc, const CMVSToolbarMenuButton& item) const;

  // ---- services ----
  DWORD GetStartStamp() const { return m_startStamp; }
  std::int32_t GetProgramVersion() const { return m_programVersion; }
  CString GetProgramFolder() const { return m_programFolder; }
  virtual mv::LanguageTextTable GetTextTable() const;
  // A new, empty file "MV*.tmp" in the temporary folder; empty on failure.
  static CString MakeTempFileName();
  CMVPreferences& Preferences() { return m_preferences; }
  mv::AppScriptEditor* ScriptEditor() const { return m_scriptEditor.get(); }
  const CMVPreferences& Preferences() const { return m_preferences; }
  AppHistories& Histories() { return m_histories; }
  CMVAutoSaveManager& AutoSave() { return DocManager(); }
  // Command 36597, sent by the main frame's backup timer: while auto-backup
  // is on, every modified document is copied to the backup folder.
  void OnAutoBackup();

  // ---- bars (created by the main frame) ----
  BOOL CreateStatusBar(CFrameWnd* frame);
  BOOL CreateMenuBar(CFrameWnd* frame);
  BOOL CreateToolbars(CFrameWnd* frame);
  // The frame's answer to a toolbar loaded or reset from its resource: the
  // placeholders of the program's toolbars become their palettes, boxes,
  // colour and menu buttons. Always 0.
  int CustomizeToolbar(UINT resource);
  // The frame's answer to a reset menu: the windows of the template with
  // that resource (394 pages, 401 shape tables, 402 scripts, 403 edit
  // groups; any other: every window) take its new menu. True when one did.
  bool ResetFrameMenus(UINT resource);
  // Texts of panes 0, 2, 3 and 4; null leaves a pane as it is.
  void SetStatusTexts(LPCTSTR pane0, LPCTSTR pane2 = nullptr, LPCTSTR pane3 = nullptr, LPCTSTR pane4 = nullptr);
  CMavelStatusBar& GetStatusBar() { return m_statusBar; }
  // The colour sample in pane 1 (made on first use); null hides it.
  void ShowStatusSample(const COLORREF* color);
  CExtStatusBarColorLabel& GetStatusSample() { return m_statusBar.GetSample(); }
  CMVSMenuBar& GetMenuBar() { return m_menuBar; }
  // Puts the user menus that scripts built into `menu`, and the menu bar
  // shows its new titles; true when that changed it. The refresh does so
  // to the menu the bar shows.
  bool PutUserMenusInto(HMENU menu);
  void RefreshUserMenus();
  // A popup that holds the application menu's placeholder (36606) opens:
  // the placeholder goes and, when the scripts built the menu, a menu
  // button with its items stands before where it was.
  void InsertAppCustomMenu(CMVSPopupMenu& popup);
  // The user menu of the active drawing's script; null without one.
  mv::CMVCustomMenu* ActiveUserMenu() const;
  CMVSToolBar* GetToolbar(int index) const;
  // Hides the toolbars remembering which were visible, or shows those again.
  void ShowPanelBars(CFrameWnd* frame, BOOL restore);
  // Hides the visible sizing bars (panels, library bars, script output)
  // remembering them, or shows again those of them that still exist.
  void ShowDockingBars(bool show);
  CMainFrame* GetMainFrame() const;

  static constexpr int kToolbarCount = 11;

  // ---- plug-ins ----
  PluginManager& Plugins() { return m_plugins; }
  // Reads the descriptions of the plug-ins folders (the program's and the
  // user's).
  void LoadPlugins();
  // Offers each plug-in not yet accepted: its first-start panel, then the
  // question whether to accept it.
  void OfferNewPlugins();
  // Shows the control panel of plug-in `number`, modal; nothing when it is
  // not listed, not accepted or its panel does not validate.
  void OpenPluginPanel(int number);
  // The start modes of the solution switches (ww, nd): the control panel of
  // every listed plug-in of that name. False, after telling the user, when
  // none is listed (then the normal start follows).
  bool StartOrvanta();
  bool StartLinkscope();
  bool StartSolution(std::u16string_view name);
  // Puts the plug-ins' entries in place of the placeholder of a popup that
  // opens (once: the placeholder goes with it).
  void FillPluginsMenu(HMENU popup);
  void OnPluginCommand(UINT id);
  void OnUpdatePluginCommand(CCmdUI* ui);
  // What the panels' buttons ask of the application.
  PluginActionHost MakePluginActionHost();
  // Shows a plug-in panel of `kind` (0 first start, 1 control panel); tests
  // replace it, null restores the modal dialog.
  using PluginPanelShower = std::function<void(PluginDescriptor&, int kind)>;
  void SetPluginPanelShower(PluginPanelShower shower) { m_pluginPanelShower = std::move(shower); }
  // Asks whether a new plug-in is accepted; tests replace it, null restores
  // the message box.
  void SetPluginAcceptance(PluginManager::AskAcceptance ask) { m_pluginAcceptance = std::move(ask); }

  // ---- command files ----
  // Runs an inter-application command file into a new drawing and deletes
  // it; false when it could not be read (or another one is running, and
  // then the file stays).
  bool RunCommandFile(const std::u16string& path);

  // ---- desktop ----
  // Writes the desktop entry and the MIME types of the program's files into
  // the user's XDG data folder when they are missing or name another
  // program path; false when they could not be written.
  bool RegisterShellTypes();
  // /unregister: removes the desktop entry and the MIME package; false when
  // a file stayed.
  bool UnregisterShellTypes();
  // Run when the UI framework loads its saved state: a missing state, one
  // of another toolbar layout version, or Ctrl held down (or a forced
  // reset) replaces it with the first-run defaults; Shift with it leaves
  // the state empty.
  void ApplyFirstRunDefaults();
  static std::span<const std::uint8_t> FirstRunScript();
  // "ToolBars Settings Version" of the saved state: this layout and any
  // value up to 0x8FFFF count as current.
  static constexpr DWORD kToolbarLayoutVersion = 0x80000;
  static constexpr const char16_t* kToolbarLayoutValue = u"ToolBars Settings Version";
  static bool IsCurrentToolbarLayout(DWORD version);
  void WriteToolbarLayoutVersion();
  void OnBeforeLoadUiState() override;
  void OnAfterSaveUiState() override;

  // ---- help and web ----
  // The help folder (the preference PathHelp against the program folder)
  // and the program's own "Help" folder, both ending in '/'.
  std::u16string GetHelpFolder() const;
  std::u16string GetDefaultHelpFolder() const;
  // The templates folder (PathTempls against the program folder).
  std::u16string GetTemplatesFolder() const;
  // Which help files are installed; read once at start.
  void InitHelpFiles();
  struct HelpFiles {
    bool manual = false, reference = false, basicReference = false, xmlHelp = false, gettingStarted = false,
         suiteManual = false;
  };
  const HelpFiles& GetHelpFiles() const { return m_helpFiles; }
  // The program's own help viewer: a topic of a manual ("...::/Page.htm")
  // shows that page in the dynamic help pane; a manual without a topic
  // opens through the desktop when it is installed, else the pane shows
  // the contents page. Installed at start unless another viewer is.
  void ShowHelp(const std::u16string& manualPath, const std::u16string& topicUrl);
  // F1 and the help contexts of windows (HID_BASE_COMMAND + command,
  // HID_BASE_RESOURCE + dialog or frame resource): the page of that command
  // or dialog, else of what the user did last, else the contents page.
  bool ShowHelpContext(DWORD_PTR context);
  void ReleaseHelpViewer();
  // Hands the address to the configured browser (else the desktop's);
  // true when it was handed over.
  bool OpenInBrowser(const std::u16string& address);
  void OnHelpReference();
  void OnHelpManual();
  void OnHelpXml();
  void OnHelpGettingStarted();
  void OnHelpSuiteManual();
  void OnHelpKeyboardShortcuts();
  void OnHelpProductPage();
  void OnHelpCheckUpdates();
  void OnHelpWebHelp();
  void OnWebSearch();
  // Command 35271: closes the application script's editor and empties the
  // script; enabled while it holds code or source.
  void OnClearApplicationScript();
  void OnUpdateClearApplicationScript(CCmdUI* ui);
  static constexpr UINT kCmdClearApplicationScript = 35271;
  // Opens the customize sheet over the main window; it deletes itself when closed.
  void OnCustomize();
  // Runs the user tool of the command.
  void OnUserTool(UINT command);
  void OnUpdateHelpReference(CCmdUI* ui);
  // No drawing view answered: the styles boxes go empty and disabled.
  void OnUpdateStylesBox(CCmdUI* ui);
  void OnUpdateHelpManual(CCmdUI* ui);
  void OnUpdateHelpXml(CCmdUI* ui);
  void OnUpdateHelpGettingStarted(CCmdUI* ui);
  void OnUpdateHelpSuiteManual(CCmdUI* ui);
  void OnUpdateHelpKeyboardShortcuts(CCmdUI* ui);
  void OnAppAbout();

  static constexpr UINT kCmdHelpManual = 37441, kCmdHelpXml = 37442, kCmdHelpGettingStarted = 37566,
                        kCmdHelpSuiteManual = 37644, kCmdHelpKeyboardShortcuts = 37657, kCmdHelpProductPage = 33208,
                        kCmdHelpCheckUpdates = 37443, kCmdHelpWebHelp = 37413, kCmdWebSearch = 35282,
                        kCmdHelpReference = 57670;
  static constexpr UINT kCmdCustomize = 35340;
  // The Tools menu's item that stands for the user tools, and their commands.
  static constexpr UINT kCmdUserTools = 37710, kFirstUserTool = 37711, kLastUserTool = 37720;

 protected:

 private:
  std::vector<std::string> m_arguments;
  std::vector<std::unique_ptr<CMVSToolBar>> m_toolbars;  // kToolbarCount, created by the main frame
  BYTE m_toolbarVisible[kToolbarCount] = {};             // remembered by ShowPanelBars
  std::vector<CMVSSizingControlBar*> m_hiddenBars;       // remembered by ShowDockingBars
  CMavelStatusBar m_statusBar;
  CMVSMenuBar m_menuBar;
  CString m_programFolder;
  CMVCommandLineInfo m_commandLine;
  std::deque<std::u16string> m_ddeQueue;
  bool m_useShellChannel = false;
  bool m_ownsHelpViewer = false;
  bool m_handedOver = false;
  std::atomic<HWND> m_shellWindow{nullptr};  // where the listener posts; read on its thread
  std::unique_ptr<mv::SingleInstanceListener> m_shellListener;
  DWORD m_startStamp = 0;
  std::int32_t m_programVersion = 0;
  CMVPreferences m_preferences;
  AppHistories m_histories;
  bool m_preferencesLoaded = false;  // written back at destruction only when read first
  std::unique_ptr<std::vector<CMVSpellLanguage>> m_dictionaries;
  std::unique_ptr<mv::SpellingHost> m_spelling;  // installed while the application runs
  std::unique_ptr<mv::DialogServices> m_dialogServices;  // what the dialogs ask of the application
  std::unique_ptr<mv::PreviewPageOwner> m_previewPage;    // the scratch page of the dialogs' previews
  std::unique_ptr<mv::AppDocumentHost> m_documentHost;   // what the drawing documents ask of it
  std::unique_ptr<mv::AppXmlLibraryHost> m_xmlLibraryHost;  // the libraries of imported masters
  std::unique_ptr<mv::AppScriptHost> m_scriptHost;       // what running scripts ask of it
  std::unique_ptr<mv::AppScriptApplication> m_scriptApplication;  // what the script classes ask of it
  std::unique_ptr<mv::AppScriptEditor> m_scriptEditor;    // the script windows and the output bar
  std::unique_ptr<mv::AppLibraries> m_libraries;          // the shape libraries kept open
  // Before the bars: their search engines start builds until they go.
  std::unique_ptr<CLibIndexBuilder> m_indexBuilder;
  std::unique_ptr<CSLCDialog> m_searchDialog;  // made on first use of command 36590
  std::vector<std::unique_ptr<CLibraryBar>> m_libraryBars;  // in creation order
  bool m_loadingWorkspace = false;
  std::int32_t m_pendingUnitSystem = 0;  // not stored: every run starts at 0
  PluginManager m_plugins;
  PluginPanelShower m_pluginPanelShower;
  PluginManager::AskAcceptance m_pluginAcceptance;
  HelpFiles m_helpFiles;
  // Shows the engine's match of `length` characters, selected in its text.
  void ShowSearchMatch(std::int32_t length);
  std::unique_ptr<CMVFindReplaceDlg> m_findDialog;  // made on first use of command 57636
  mv::DocumentSearch m_search{[this](const std::u16string& name, bool isTitle) -> CMVDocument* {
    CMavelDoc* doc = FindOpenDocument(name, isTitle);
    return doc ? &doc->GetModel() : nullptr;
  }};

  void CreateDocumentTemplates();

  DECLARE_MESSAGE_MAP()
};

// The application object; null when none exists.
CMavelinApp* GetMavelinApp();
