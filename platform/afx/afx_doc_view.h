// The document/view core: a document holds its data and its views, a view
// shows it and hands commands it does not take to its document. Documents
// made by a template belong to it and close (and delete themselves) with
// their last view; a document held elsewhere is never deleted by the library.
#pragma once

#include <vector>

#include "platform/afx/afx_templ.h"
#include "platform/afx/afx_wnd.h"

class CDC;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CPrintInfo;
class CException;
class CView;

// What a frame needs to make its view: passed through frame creation.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;  // for new frames of a template
  CView* m_pLastView = nullptr;               // the view the new frame copies (Window New)
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument() = default;
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR title);
  const CString& GetPathName() const { return m_strPathName; }
  // The file the document is stored in; the title becomes its file name and
  // the path joins the application's recent-file list when asked.
  virtual void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE);
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  // Views: a view belongs to at most one document.
  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& Views() const { return m_views; }
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& position) const;
  // Tells every view but the sender that the document changed.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
  // Views came or went: a template's document closes with its last view,
  // otherwise the frames are renumbered.
  virtual void OnChangedViewList();

  // Life cycle. OnNewDocument and OnOpenDocument start from empty contents
  // (DeleteContents); OnOpenDocument reads and OnSaveDocument writes the
  // file through Serialize, the latter through a temporary file so that a
  // failed save leaves the old file in place. Failures are reported to the
  // user (ReportSaveLoadException) and answered FALSE.
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCTSTR path);
  virtual BOOL OnSaveDocument(LPCTSTR path);
  // Closes every frame showing the document, empties it and, when it
  // belongs to a template, deletes it.
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  virtual void ReportSaveLoadException(LPCTSTR path, const CException* error, BOOL saving,
                                       UINT defaultPrompt);

  // Saving. SaveModified asks about unsaved changes (Yes saves, No goes on,
  // Cancel stops: FALSE). DoSave with a null path asks for a file name;
  // `replace` makes the saved file the document's path. DoFileSave saves
  // under the current path, asking when there is none or the file is
  // read-only.
  virtual BOOL SaveModified();
  virtual BOOL DoSave(LPCTSTR path, BOOL replace = TRUE);
  virtual BOOL DoFileSave();

  // Frames. CanCloseFrame: closing one of several frames needs no question;
  // the last one asks SaveModified.
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  virtual void PreCloseFrame(CFrameWnd*) {}
  // Numbers the document's frames 1, 2, ... in view order when it has more
  // than one (0 for a single frame) and updates their titles.
  virtual void UpdateFrameCounts();

  // Commands: File Close, File Save, File Save As.
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

  BOOL m_bAutoDelete = TRUE;  // a template's document deletes itself on close
  BOOL m_bEmbedded = FALSE;

 protected:
  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bModified = FALSE;

  friend class CDocTemplate;

  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CView*> m_views;
  BOOL m_bClosing = FALSE;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView() = default;
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // The frame window holding the view (its nearest frame ancestor), or null.
  CFrameWnd* GetParentFrame() const;

  // The view's own map first, then its document's.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The document changed (sender: the view that changed it, null for none).
  // Repaints by default.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
  virtual void OnActivateFrame(UINT, CFrameWnd*) {}

  // Drawing: WM_PAINT prepares the context (OnPrepareDC) and calls OnDraw;
  // printing and preview call OnPrint, which draws the same way.
  virtual void OnDraw(CDC*) {}
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);

  // Printing: OnPreparePrinting sets the page range and calls
  // DoPreparePrinting, which finds the printer (the application's defaults,
  // or the print dialog of the application unless printing directly).
  virtual BOOL OnPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
  virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, class CPreviewView* view);
  BOOL DoPreparePrinting(CPrintInfo* info);
  // Print (with the dialog), Print Direct (without) and Print Preview.
  void OnFilePrint();
  void OnFilePrintPreview();
  // Runs the print job on a prepared printer context; FALSE when it failed
  // or the view stopped it.
  BOOL PrintPages(CDC* dc, CPrintInfo* info);

  // Views made by a frame from a creation context delete themselves with
  // their window.
  BOOL m_bAutoDelete = FALSE;

 protected:
  LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
  int OnCreate(CREATESTRUCT* cs);
  void OnPaint();
  LRESULT OnMouseActivateMessage(WPARAM wParam, LPARAM lParam);
  void PostNcDestroy() override;

  CDocument* m_pDocument = nullptr;
  friend class CDocument;

  DECLARE_MESSAGE_MAP()
};

// The nearest frame window at or above `wnd` (excluding wnd itself), or null.
CFrameWnd* AfxGetParentFrame(const CWnd* wnd);

// The class library's command ids for files, windows, help and preview.
constexpr UINT ID_FILE_NEW = 0xE100, ID_FILE_OPEN = 0xE101, ID_FILE_CLOSE = 0xE102,
               ID_FILE_SAVE = 0xE103, ID_FILE_SAVE_AS = 0xE104, ID_FILE_PAGE_SETUP = 0xE105,
               ID_FILE_PRINT_SETUP = 0xE106, ID_FILE_PRINT = 0xE107, ID_FILE_PRINT_DIRECT = 0xE108,
               ID_FILE_PRINT_PREVIEW = 0xE109, ID_FILE_MRU_FILE1 = 0xE110, ID_FILE_MRU_FILE16 = 0xE11F;
constexpr UINT ID_WINDOW_NEW = 0xE130, ID_WINDOW_ARRANGE = 0xE131, ID_WINDOW_CASCADE = 0xE132,
               ID_WINDOW_TILE_HORZ = 0xE133, ID_WINDOW_TILE_VERT = 0xE134, ID_WINDOW_SPLIT = 0xE135;
constexpr UINT ID_APP_ABOUT = 0xE140, ID_APP_EXIT = 0xE141, ID_HELP_INDEX = 0xE142,
               ID_HELP_FINDER = 0xE143, ID_HELP_USING = 0xE144, ID_CONTEXT_HELP = 0xE145,
               ID_HELP = 0xE146, ID_DEFAULT_HELP = 0xE147;
constexpr UINT ID_PREVIEW_CLOSE = 0xE300, ID_PREVIEW_NUMPAGE = 0xE301, ID_PREVIEW_NEXT = 0xE302,
               ID_PREVIEW_PREV = 0xE303, ID_PREVIEW_PRINT = 0xE304, ID_PREVIEW_ZOOMIN = 0xE305,
               ID_PREVIEW_ZOOMOUT = 0xE306;
// Prompts and strings of the library (string resources; built-in English
// texts stand in when the program has none).
constexpr UINT AFX_IDS_APP_TITLE = 0xE000, AFX_IDS_HELPMODEMESSAGE = 0xE002,
               AFX_IDS_UNTITLED = 0xF003, AFX_IDS_SAVEFILE = 0xF004, AFX_IDS_SAVEFILECOPY = 0xF005,
               AFX_IDS_PREVIEWPAGEDESC = 0xF006, AFX_IDS_OPENFILE = 0xF007, AFX_IDS_ALLFILTER = 0xF008;
constexpr UINT AFX_IDP_INVALID_FILENAME = 0xF100, AFX_IDP_FAILED_TO_OPEN_DOC = 0xF101,
               AFX_IDP_FAILED_TO_SAVE_DOC = 0xF102, AFX_IDP_ASK_TO_SAVE = 0xF103,
               AFX_IDP_FAILED_TO_CREATE_DOC = 0xF104, AFX_IDP_FAILED_TO_START_PRINT = 0xF106,
               AFX_IDP_FAILED_TO_LAUNCH_HELP = 0xF107, AFX_IDP_UNREG_DONE = 0xF10B,
               AFX_IDP_UNREG_FAILURE = 0xF10C;

namespace mv {
// A string resource of the library, or its built-in English text.
CString AfxLibraryString(UINT id);
}  // namespace mv
