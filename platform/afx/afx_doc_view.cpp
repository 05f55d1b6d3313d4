// Documents and their views.
#include "platform/afx/afx_doc_view.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_doc_template.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_file.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/afx/afx_preview.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/byte_stream.h"
#include "platform/base/utf16.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

namespace mv {
CString AfxLibraryString(UINT id) {
  if (const std::u16string* text = FindStringResource(id)) return CString(*text);
  switch (id) {
    case AFX_IDS_HELPMODEMESSAGE: return CString(u"Select an object on which to get Help");
    case AFX_IDS_UNTITLED: return CString(u"Untitled");
    case AFX_IDS_SAVEFILE: return CString(u"Save As");
    case AFX_IDS_SAVEFILECOPY: return CString(u"Save As");
    case AFX_IDS_OPENFILE: return CString(u"Open");
    case AFX_IDS_ALLFILTER: return CString(u"All Files (*.*)");
    case AFX_IDS_PREVIEWPAGEDESC: return CString(u"Page %u\nPages %u-%u\n");
    case AFX_IDP_INVALID_FILENAME: return CString(u"Invalid filename.");
    case AFX_IDP_FAILED_TO_OPEN_DOC: return CString(u"Failed to open document.");
    case AFX_IDP_FAILED_TO_SAVE_DOC: return CString(u"Failed to save document.");
    case AFX_IDP_ASK_TO_SAVE: return CString(u"Save changes to %1?");
    case AFX_IDP_FAILED_TO_CREATE_DOC: return CString(u"Failed to create empty document.");
    case AFX_IDP_FAILED_TO_START_PRINT: return CString(u"Failed to start print job.");
    case AFX_IDP_FAILED_TO_LAUNCH_HELP: return CString(u"Failed to launch help.");
    case AFX_IDP_UNREG_DONE: return CString(u"The program's file types have been removed from the desktop.");
    case AFX_IDP_UNREG_FAILURE:
      return CString(u"The program's file types could not be removed from the desktop.");
    default: return CString();
  }
}
}  // namespace mv

namespace {
// POSITION of a vector element: its index plus one, so that null ends.
POSITION IndexPosition(std::size_t index) { return reinterpret_cast<POSITION>(index + 1); }
std::size_t PositionIndex(POSITION position) { return reinterpret_cast<std::size_t>(position) - 1; }
}  // namespace

CDocument::~CDocument() {
  // Views outliving their document must not point at it.
  for (CView* view : m_views) view->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR title) {
  m_strTitle = CString(title ? title : u"");
  UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR path, BOOL addToMRU) {
  m_strPathName = CString(path ? path : u"");
  const std::u16string_view full(m_strPathName);
  const size_t slash = full.find_last_of(u'/');
  const std::u16string name(slash == std::u16string_view::npos ? full : full.substr(slash + 1));
  SetTitle(name.c_str());
  if (addToMRU)
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* view) {
  assert(view && !view->m_pDocument && "a view belongs to one document");
  m_views.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  const auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_pDocument = nullptr;
  OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_views.empty() ? nullptr : IndexPosition(0); }

CView* CDocument::GetNextView(POSITION& position) const {
  const std::size_t index = PositionIndex(position);
  assert(index < m_views.size() && "a position from this document");
  position = index + 1 < m_views.size() ? IndexPosition(index + 1) : nullptr;
  return m_views[index];
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // A view's update may add or remove views: walk a copy.
  const std::vector<CView*> views = m_views;
  for (CView* view : views)
    if (view != sender) view->OnUpdate(sender, hint, hintObject);
}

void CDocument::OnChangedViewList() {
  if (m_bClosing) return;  // OnCloseDocument is taking the frames down
  // Only a template's documents live on the heap under the library's care.
  if (m_views.empty() && m_bAutoDelete && m_pDocTemplate) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR path) {
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag(TRUE);  // dirty while half read
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    ar.Close();
    file.Close();
  } catch (const CException& e) {
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(path, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR path) {
  CSharedFile memory;
  try {
    CArchive ar(&memory, CArchive::store | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    ar.Close();
  } catch (const CException& e) {
    ReportSaveLoadException(path, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  const std::vector<BYTE> bytes = memory.Detach();
  // Written beside the target and renamed over it: a failure leaves the old file.
  if (!mv::WriteFileAtomic(mv::Utf16ToUtf8(path ? path : u""), bytes).ok()) {
    ReportSaveLoadException(path, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR path, const CException* error, BOOL, UINT defaultPrompt) {
  CString prompt;
  if (error && !error->IsKindOf(RUNTIME_CLASS(CUserException))) prompt = error->ErrorMessage();
  if (prompt.IsEmpty()) prompt = mv::AfxLibraryString(defaultPrompt);
  if (path && *path && prompt.Find(path) < 0) prompt = CString(path) + u"\n" + prompt;
  AfxMessageBox(prompt, MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument() {
  // The document must outlive the closing of its frames.
  m_bClosing = TRUE;
  while (!m_views.empty()) {
    CView* view = m_views.front();
    CFrameWnd* frame = view->GetParentFrame();
    if (frame && frame->GetSafeHwnd()) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    } else if (view->GetSafeHwnd()) {
      view->DestroyWindow();
    }
    // A view without a window (or one whose window kept the view) leaves by hand.
    if (!m_views.empty() && m_views.front() == view) RemoveView(view);
  }
  m_bClosing = FALSE;
  DeleteContents();
  if (m_bAutoDelete && m_pDocTemplate) delete this;
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName;
  if (name.IsEmpty()) name = m_strTitle;
  if (name.IsEmpty()) name = mv::AfxLibraryString(AFX_IDS_UNTITLED);
  else {
    const int slash = name.ReverseFind(u'/');
    if (slash >= 0) name = name.Mid(slash + 1);
  }
  const CString prompt = AfxFormatString1(mv::AfxLibraryString(AFX_IDP_ASK_TO_SAVE), name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
    case 0: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;  // No: changes are dropped
  }
}

BOOL CDocument::DoSave(LPCTSTR path, BOOL replace) {
  CString newName = path ? CString(path) : CString();
  if (newName.IsEmpty()) {
    newName = m_strPathName;
    if (replace && newName.IsEmpty()) {
      newName = m_strTitle;
      // A title may not be a valid file name: cut it at the first character
      // that a file name cannot hold.
      const int bad = newName.FindOneOf(u"/\\:*?\"<>|");
      if (bad >= 0) newName = newName.Left(bad);
      CString ext;
      if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
        const int semicolon = ext.Find(u';');
        if (semicolon >= 0) ext = ext.Left(semicolon);
        if (ext[0] != u'.') ext = CString(u".") + ext;
        newName += ext;
      }
    }
    CWinApp* app = AfxGetApp();
    if (!app || !app->DoPromptFileName(newName, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY, 0,
                                       FALSE, m_pDocTemplate))
      return FALSE;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  if (replace) SetPathName(newName);
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  const std::string path = mv::Utf16ToUtf8(m_strPathName);
  const bool readOnly = !path.empty() && ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0;
  if (m_strPathName.IsEmpty() || readOnly) return DoSave(nullptr);
  return DoSave(m_strPathName);
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
  for (CView* view : m_views) {
    CFrameWnd* other = view->GetParentFrame();
    if (other && other != frame) return TRUE;  // the document stays open elsewhere
  }
  return SaveModified();
}

void CDocument::UpdateFrameCounts() {
  std::vector<CFrameWnd*> frames;
  for (CView* view : m_views) {
    if (!view->GetSafeHwnd() || !view->IsWindowVisible()) continue;
    CFrameWnd* frame = view->GetParentFrame();
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  const bool several = frames.size() > 1;
  int number = 1;
  for (CFrameWnd* frame : frames) {
    frame->m_nWindow = several ? number++ : 0;
    frame->OnUpdateFrameTitle(TRUE);
  }
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

// Views.

CFrameWnd* AfxGetParentFrame(const CWnd* wnd) {
  if (!wnd || !wnd->GetSafeHwnd()) return nullptr;
  for (HWND hwnd = ::GetParent(wnd->GetSafeHwnd()); hwnd; hwnd = ::GetParent(hwnd)) {
    CWnd* parent = CWnd::FromHandlePermanent(hwnd);
    if (parent && parent->IsFrameWnd()) return static_cast<CFrameWnd*>(parent);
  }
  return nullptr;
}

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const { return AfxGetParentFrame(this); }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
  if (m_hWnd) Invalidate(TRUE);
}

void CView::OnActivateView(BOOL activate, CView* activateView, CView*) {
  if (activate && activateView == this && m_hWnd) SetFocus();
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
  // A document whose length is unknown prints one page.
  if (info) info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

int CView::OnCreate(CREATESTRUCT* cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // A frame making its view passes the creation context along.
  if (auto* context = static_cast<CCreateContext*>(cs->lpCreateParams))
    if (context->m_pCurrentDoc && !m_pDocument) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

LRESULT CView::OnMouseActivateMessage(WPARAM, LPARAM) {
  const LRESULT result = Default();
  if (result == MA_NOACTIVATEANDEAT || result == MA_ACTIVATEANDEAT) return result;
  if (CFrameWnd* frame = GetParentFrame()) {
    // A click in the active view that has lost the keyboard to another window takes it back.
    const HWND focus = ::GetFocus();
    if (frame->GetActiveView() == this && focus != m_hWnd && !::IsChild(m_hWnd, focus))
      OnActivateView(TRUE, this, this);
    else
      frame->SetActiveView(this);
  }
  return result;
}

void CView::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}
