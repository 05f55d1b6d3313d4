// CMavelDoc: the drawing document of the program's MDI windows. It joins
// the class library's document (frames, views, titles, the save question)
// with the document model it owns, and carries every way a drawing is read
// from and written to a file. The file-type classes (doc_classes.h) replace
// how a file is read; saving and export stay those of this class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "docwindows/document_host.h"
#include "docwindows/window_records.h"
#include "model/document/mv_document.h"
#include "platform/afx/afx_doc_view.h"

class CBaseView;
class CMVFileHeader;
class CCmdUI;
class CMavelDoc;
class CMVPage;
class CMVPaint;

namespace mv {
// What printing keeps with a drawing document (its print layout): made by
// the printing library on first use, owned by the document and dropped
// with the model it was computed over.
class DocumentPrintSetup {
 public:
  virtual ~DocumentPrintSetup() = default;
};
}  // namespace mv

// The document model of a drawing document: what the model asks of its
// window side (the login of a protected document, the modified flag, the
// views to repaint, the pages windows show) goes to the document.
class CMavelModel : public CMVDocument, private IMVDocumentObserver {
 public:
  explicit CMavelModel(CMavelDoc& owner);
  ~CMavelModel() override;
  CMavelDoc& GetOwner() const { return m_owner; }
  bool CheckAccess() override;
  void OnModifiedChanged(bool modified) override;
  void OnLayersChanged() override;
  bool ApplyWindowCommand(CMVCommand& command, CMVUndoManager* undo) override;
  // The document's View > Connection Points switch.
  bool ShowsConnectionPoints() const override;
  void ShowConnectionPoints() override;
  // Never saved, the document is named in scripts' messages as its windows
  // title it ("Mavel1").
  std::u16string GetScriptFileName() const override;

 private:
  void OnObjectChanged(CMVSIOwner& object) override;
  void OnOwnersChanged(const std::vector<CMVSIOwner*>& owners) override;
  bool OnRefresh() override;

  CMavelDoc& m_owner;
};

// The program's base document: no data of its own; the modified flag is
// stored and nothing else (embedded items are not flagged).
class CBaseDocument : public CDocument {
  DECLARE_DYNAMIC(CBaseDocument)

 public:
  void SetModifiedFlag(BOOL modified = TRUE) override { m_bModified = modified; }
};

namespace mv {
// Why the last save or export of a document failed; empty after success.
struct SaveFailure {
  std::u16string path;
  std::string reason;
};
}  // namespace mv

class CMavelDoc : public CBaseDocument {
  DECLARE_DYNCREATE(CMavelDoc)

 public:
  CMavelDoc();
  ~CMavelDoc() override;

  // The model part; always reached through the document.
  CMVDocument& GetModel() const { return *m_model; }

  // ---- the class library's document operations ----
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR path) override;
  // Writes the native document; the target is replaced only by a complete
  // file. Failure keeps the document modified.
  BOOL OnSaveDocument(LPCTSTR path) override;
  BOOL DoFileSave() override;
  void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE) override;
  // A name the program chose (a foreign file's native name): Save asks for
  // a name, proposing this one, before it replaces a file already there.
  void ProposePathName(const std::u16string& path);
  BOOL CanCloseFrame(CFrameWnd* frame) override;
  // Window numbers counted per page: the first window on a page has none,
  // the second ":1", the third ":2".
  void UpdateFrameCounts() override;
  void OnChangedViewList() override;
  // Modified also while an import is not yet stored in the native format,
  // so that Save stays offered for it.
  BOOL IsModified() override;
  void SetModifiedFlag(BOOL modified = TRUE) override;
  // Whether the drawing was changed since it was opened or last saved; an
  // unchanged import has nothing the user could lose by closing it.
  bool HasUnsavedEdits() const;
  // Asks about unsaved edits in the program's own wording.
  BOOL SaveModified() override;
  // Read from a foreign file: Save is offered until it is stored natively.
  void MarkNotStoredNatively() { m_importNotStored = true; }

  // ---- own operations ----
  // Reads a native file at `path` into a fresh model; reports its errors.
  // The windows saved with it wait for RestoreSavedWindows.
  virtual bool Load(const std::string& path);
  // Once the document's first window stands: its windows as they were saved
  // with it (none when the file kept none); the list is used once.
  void RestoreSavedWindows();
  // Used by the template classes only.
  virtual void SetTemplatePath(const std::u16string&) {}
  virtual void MakeUntitled() {}
  const std::u16string& GetTemplatePath() const { return m_templatePath; }

  // Adapts a new, untitled drawing to measurement system 1 (inch-based) or
  // 2 (metric): A4 and A3 pages become Letter and Legal and back, length
  // units change system, angles are shown in radians (1) or degrees (2).
  // Every system, 0 too, then takes the default printer's paper of the
  // page's size as the printer paper (the locale's A4 or Letter when it
  // has none) and, once it is the printer paper, the page follows it.
  void AdaptToUnitSystem(std::int32_t system);

  // After a body was read: default layer colours when every layer has the
  // same colour, the first page shown, unmodified, ready to draw.
  void AfterLoad();
  // The first drawing view shows page 0, which becomes the current page.
  void ShowFirstPage();
  std::int32_t GetCurrentPageId() const { return m_currentPageId; }
  void SetCurrentPageId(std::int32_t id) { m_currentPageId = id; }
  bool IsReadyToDraw() const { return m_readyToDraw; }

  // ---- printing ----
  // The print layout; null until the printing library made one.
  mv::DocumentPrintSetup* GetPrintSetup() const { return m_printSetup.get(); }
  void SetPrintSetup(std::unique_ptr<mv::DocumentPrintSetup> setup) { m_printSetup = std::move(setup); }
  // Set by Print Setup while this document is active, cleared when the
  // document properties are confirmed: the printer's paper then wins over
  // the document's print settings.
  bool IsPrinterSetupChanged() const { return m_printerSetupChanged; }
  void SetPrinterSetupChanged(bool changed) { m_printerSetupChanged = changed; }
  const bool* PrinterSetupChangedFlag() const { return &m_printerSetupChanged; }

  // Window title for one of the document's frames, without the ":n".
  CString GetFrameTitle(CFrameWnd* frame) const;
  // The title up to its last dot (frame titles) or its first dot.
  CString GetTitleBeforeLastDot() const;
  CString GetTitleStem() const;

  // ---- saving and export (save_as.cpp) ----
  // The last save format: 0 earlier native, 1 native, 2 native XML.
  std::int32_t GetLastSaveFormat() const { return m_lastSaveFormat; }
  void SetLastSaveFormat(std::int32_t format) { m_lastSaveFormat = format; }
  // The path, or the title followed by ".mvd".
  std::u16string GetSaveName() const;
  // Format 0 is the last save format; 1 native, 16 earlier native, 0x10000
  // native XML. With `ask` (or no path) the save dialog chooses.
  bool SaveDocumentAs(std::u16string path, std::int32_t format, bool ask, bool setPath);
  // Kind 2 (native template) or 0x20 (template of the earlier generation);
  // the document's path and flag stay.
  bool SaveAsTemplate(std::u16string name, std::int32_t kind, bool ask);
  // The dispatcher: writes the document in the format of `kind`.
  bool ExportToFormat(const std::u16string& path, std::int32_t kind, bool showOptions);
  // The export dialog over the kinds of `mask`; the chosen kind or 0.
  std::int32_t ExportWithDialog(std::int32_t mask, const std::u16string& defaultExtension);
  // By path (its extension decides) or dialog.
  bool ExportFile(std::u16string path, bool ask, bool showOptions);
  // The native template body into `path` (header "MAVELONT").
  bool WriteTemplate(const std::string& path);
  // The earlier generation's template into `path`, naming the open
  // libraries.
  bool WriteEarlierTemplate(const std::string& path);
  const mv::SaveFailure& GetLastFailure() const { return m_lastFailure; }

  // ---- pages in windows (page_operations.cpp) ----
  // Each runs the model's operation, then brings the windows up to date.
  // `undo` records into the undo group the caller opened (BeginChange).
  // A new page with a fresh identifier when `page` is null; index -1 appends.
  CMVPage& InsertPage(std::unique_ptr<CMVPage> page, int index, bool undo, bool refreshTabs);
  // The last page is never deleted. Windows showing the page switch to the
  // next page (the previous one for the last page) first.
  bool DeletePage(int index, bool undo);
  bool RenamePage(int index, std::u16string_view name, bool undo);
  bool MovePage(int from, int to, bool undo);
  bool SetPageIsBackground(int index, bool on, bool undo);
  // The page shown behind page `index` by id; 0 for none.
  bool SetBackgroundPage(int index, std::int32_t pageId, bool undo);
  // Shows `to` in the window of `view` (null: the one showing `from`, the
  // current page when `from` is null); a window already showing `to` is
  // activated instead.
  void SetCurrentPageOf(CBaseView* view, CMVPage* from, CMVPage& to);
  // Switches one drawing view to a page; the active one makes it current.
  void ShowPageInView(CBaseView& view, CMVPage& page);
  // The first drawing view showing the active page, else the first drawing
  // view; null without one.
  CBaseView* GetCurrentPageWindow() const;
  // `preferred` when it shows the page, else the first drawing view that
  // does, else `preferred` when it is one of ours, else the first drawing
  // view; null without drawing views.
  CBaseView* FindViewForPage(const CMVPage& page, CBaseView* preferred) const;
  bool IsDocumentView(const CBaseView* view) const;
  // The page `view` shows (the active drawing view's when null), else the
  // current page.
  CMVPage* GetViewPage(const CBaseView* view) const;
  // The active window's view when it shows this document; null otherwise.
  CBaseView* GetActiveView() const;
  std::vector<CBaseView*> GetDrawingViews() const { return DrawingViews(); }
  // The drawing views, kept from one change of the view list to the next:
  // the model tells the document of every object a change touches first.
  // Not to be held across anything that may open or close a window.
  const std::vector<CBaseView*>& DrawingViews() const;
  void RefreshPageTabs();

  // ---- edit-group windows (edit_group_windows.cpp) ----
  // A new window showing the group alone, made by the edit-group template;
  // its view, or null when the program has no such template. Several
  // windows may show one group.
  CBaseView* OpenEditGroupWindow(CMVPaint& group);
  // The edit-group views showing `group` (every one for null).
  std::vector<CBaseView*> GetEditGroupViews(const CMVPaint* group) const;
  // Asks the windows of `group` (all edit-group windows for null) to close.
  void CloseEditGroupWindows(const CMVPaint* group);
  // Asks the windows whose group has left the document to close.
  void CloseOrphanedEditGroupWindows();
  // "title - page - Edit Group (ObjID n)"; empty without a group.
  CString GetEditGroupTitle(const CBaseView* view) const;
  static constexpr UINT kEditGroupTemplate = 403;

  // ---- shape table windows (edit_group_windows.cpp) ----
  // A new window showing the object's property table, made by the table
  // template; its view, or null when the program has no such template.
  // Several windows may show one object.
  CBaseView* OpenTableWindow(CMVPaint& object);
  // The table views showing `object` (every one for null).
  std::vector<CBaseView*> GetTableViews(const CMVPaint* object) const;
  // The windows whose object has left the document let go of it and close.
  void CloseOrphanedTableWindows();
  // "title - page - Shape Table (ObjID n)"; empty without an object.
  CString GetTableTitle(const CBaseView* view) const;
  static constexpr UINT kTableTemplate = 401;

  // ---- what the model tells the windows (model_callbacks.cpp) ----
  // Drawing views repaint what the last change invalidated.
  void UpdateViewsAfterChange();
  // The model asked every view to show it again: drawing views repaint in full.
  void UpdateViewsAfterRefresh();
  void RefreshAllViews();
  void InvalidateObject(CMVSIOwner& object);
  void ShowRulers(bool shown);
  // The model's modified flag changed: the document's follows.
  void OnModelModified(bool modified);
  // One step of the model's undo or redo; the views follow.
  bool Undo();
  bool Redo();

  // ---- document commands (document_commands.cpp) ----
  // Display flags (not recorded for undo).
  static constexpr std::uint32_t kShowConnectionPoints = 0x4;
  static constexpr std::uint32_t kShowGroupConnectionPoints = 0x10;
  static constexpr std::uint32_t kShowRulers = 0x40;
  std::uint32_t GetDisplayFlags() const { return m_displayFlags; }
  // The view commands switch the grid, guides and page breaks here too.
  void SetDisplayFlags(std::uint32_t flags) { m_displayFlags = flags; }
  // The properties sheet on `firstPage`; true when the user accepted.
  bool ShowDocumentProperties(int firstPage);
  // The document and a picture of every page to the mail program.
  void SendByMail();
  // Writes a picture of the page (PNG, `width` x `height` pixels).
  bool ExportPagePicture(CMVPage& page, const std::string& path, int width, int height);

  // Commands.
  void OnFileSave();
  void OnFileSaveAs();
  void OnFileSaveCopy();
  void OnFileSaveAsTemplate();
  void OnExportPdf();
  void OnExportEps();
  void OnExportGraphic();
  void OnExportSwf();
  void OnToolbarSaveAsSwf();
  // The File menu's exports to one kind each, and the export palette's
  // buttons, which offer every export kind with one format chosen first.
  void OnExportKind(UINT command);
  void OnExportPaletteButton(UINT command);
  void OnSaveToFtp();

  static constexpr UINT kCmdSaveCopy = 57611;
  static constexpr UINT kCmdSaveAsTemplate = 33036;
  static constexpr UINT kCmdExportPdf = 37411;
  static constexpr UINT kCmdExportEps = 37502;
  static constexpr UINT kCmdExportGraphic = 33059;
  static constexpr UINT kCmdExportSwf = 37501;
  static constexpr UINT kCmdToolbarSaveAsSwf = 33296;
  static constexpr UINT kCmdExportHtml = 37409, kCmdExportPowerPoint = 37410, kCmdExportNativeXml = 37412,
                        kCmdSaveToFtp = 37472, kCmdExportOutlineText = 37476, kCmdExportFlowText = 37478,
                        kCmdExportVisioXml = 37524, kCmdExportSvg = 37525;
  // Save as graphic file, PDF, HTML, PowerPoint, Visio XML, SWF (above), SVG.
  static constexpr UINT kCmdToolbarSaveAsGraphic = 33291, kCmdToolbarSaveAsPdf = 33292,
                        kCmdToolbarSaveAsHtml = 33293, kCmdToolbarSaveAsPpt = 33294,
                        kCmdToolbarSaveAsVisioXml = 33295, kCmdToolbarSaveAsSvg = 33297;
  static constexpr UINT kCmdDocumentProperties = 32965;
  static constexpr UINT kCmdDocumentPropertiesPage2 = 32966;
  static constexpr UINT kCmdAddPage = 35240;
  static constexpr UINT kCmdDeletePage = 35241;
  static constexpr UINT kCmdReorderPages = 35243;
  static constexpr UINT kCmdGoToPage = 35244;
  static constexpr UINT kCmdPageProperties = 35245;
  static constexpr UINT kCmdDeletePageButton = 1190;
  static constexpr UINT kCmdCrossingStyleButton = 36531;
  static constexpr UINT kCmdCrossingStyleFirst = 36532;  // square, arc, two sides, three sides, gap
  static constexpr UINT kCmdCrossingStyleLast = 36536;
  static constexpr UINT kCmdCrossingKindButton = 36537;
  static constexpr UINT kCmdCrossingKindNone = 36538;
  static constexpr UINT kCmdCrossingKindHorizontal = 36539;
  static constexpr UINT kCmdCrossingKindVertical = 36540;
  static constexpr UINT kCmdShowConnectionPoints = 33038;
  static constexpr UINT kCmdShowGroupConnectionPoints = 35352;
  static constexpr UINT kCmdShowRulers = 32921;
  static constexpr UINT kCmdSendMail = 33228;
  static constexpr UINT kCmdLayersPanel = 2561;
  static constexpr UINT kCmdLayerList = 2562;
  static constexpr UINT kCmdAddLayerButton = 1199;
  static constexpr UINT kCmdDeleteLayerButton = 1171;
  static constexpr UINT kCmdPagesPanel = 480;
  static constexpr UINT kCmdPrintCurrentPage = 37533;
  static constexpr UINT kCmdCustomMenuPlaceholder = 36607;
  static constexpr UINT kCmdSlideShow = 37582;
  static constexpr UINT kCmdColorPalette = 35231;

  // The full-screen slide show of the document's pages.
  void OnSlideShow();
  // Whether opening the file asked for the slide show.
  bool StartsSlideShow() const { return m_startSlideShow; }

 protected:
  // The shared steps of the two updates above: each drawing view repaints
  // through `repaintDrawing`, table views show the cells again.
  void UpdateViews(void (CBaseView::*repaintDrawing)());
  // A fresh model for reading into; replaces the current one.
  CMVDocument& ResetModel();
  // Everything that holds on to the model lets go of it: it is about to go.
  void ModelGoing();
  // A message of application text `number` with the path put in.
  static void ShowPathMessage(int number, const std::u16string& path, UINT icon);
  // Reads the header of `path` alone into `header`; `read` tells whether
  // one was there. False, with text 393 shown, when the file cannot be
  // opened.
  static bool ReadFileHeader(const std::string& path, CMVFileHeader& header, bool& read);
  // Reads a foreign file through the host's importer into a fresh model.
  bool ImportWith(std::int32_t kind, const std::u16string& path);

  std::unique_ptr<CMavelModel> m_model;
  std::unique_ptr<mv::DocumentPrintSetup> m_printSetup;  // computed over m_model
  bool m_printerSetupChanged = false;
  std::int32_t m_lastSaveFormat = 1;
  bool m_pathProposed = false;  // the path was not chosen by the user
  bool m_importNotStored = false;  // read from a foreign file, not yet saved natively
  bool m_readyToDraw = true;
  bool m_startSlideShow = false;
  std::u16string m_templatePath;
  std::int32_t m_currentPageId = 0;
  mv::SaveFailure m_lastFailure;
  std::u16string m_lastExportPath;  // the file the last export dialog chose
  std::uint32_t m_displayFlags = 0xC3;  // rulers shown, connection points hidden
  std::vector<mv::SavedWindow> m_savedWindows;  // read with the file, not yet restored
  mutable std::vector<CBaseView*> m_drawingViews;  // DrawingViews'
  mutable bool m_drawingViewsKnown = false;

  // Command handlers and their updates (document_commands.cpp).
  void OnAddPage();
  void OnDeletePage();
  void OnGoToPage();
  void OnReorderPages();
  void OnPageProperties();
  void OnDocumentProperties();
  void OnDocumentPropertiesPage2();
  void OnCrossing(UINT id);
  void OnShowConnectionPoints();
  void OnShowGroupConnectionPoints();
  void OnShowRulers();
  void OnSendMail();
  // The palette dialog on a copy of the palette, copied back after OK.
  void OnColorPalette();
  void OnUpdateNeedsPageWindow(CCmdUI* ui);
  void OnUpdateDeletePage(CCmdUI* ui);
  void OnUpdateCrossing(CCmdUI* ui);
  void OnUpdateShowConnectionPoints(CCmdUI* ui);
  void OnUpdateShowGroupConnectionPoints(CCmdUI* ui);
  void OnUpdateShowRulers(CCmdUI* ui);
  void OnUpdateAlwaysEnabled(CCmdUI* ui);
  void OnUpdateDeleteLayer(CCmdUI* ui);
  void OnUpdatePagesPanel(CCmdUI* ui);
  void OnUpdateSave(CCmdUI* ui);
  void OnUpdateDisabled(CCmdUI* ui);
  // The active view when it is a drawing view and not an edit-group view.
  CBaseView* GetActivePageWindowView() const;

  DECLARE_MESSAGE_MAP()
};

namespace mv {
// Application text `number` (the host's, else the program's resources).
std::u16string DocText(int number);
// The view's page as the frames' titles name it; null without one.
CMVPage* ShownPage(const CMavelDoc& doc, const CBaseView* view);
// The page of identifier `pageId`, 0 naming the document's current page;
// the first page when neither exists, null without pages.
CMVPage* ShownPage(const CMavelDoc& doc, std::int32_t pageId);
}  // namespace mv
