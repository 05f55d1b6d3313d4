// Document templates.
#include "platform/afx/afx_doc_template.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {
// Whether two paths name one file.
bool SameFilePath(const CString& a, const CString& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  if (a == b) return true;
  // Two spellings of one file ("./x", links) resolve alike when it exists.
  auto resolved = [](const CString& path) {
    char buffer[PATH_MAX];
    const std::string utf8 = mv::Utf16ToUtf8(path);
    return ::realpath(utf8.c_str(), buffer) ? std::string(buffer) : std::string();
  };
  const std::string ra = resolved(a);
  return !ra.empty() && ra == resolved(b);
}
}  // namespace

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() {
  if (m_hMenuInPlace) ::DestroyMenu(m_hMenuInPlace);
}

void CDocTemplate::LoadTemplate() {
  if (!m_strDocStrings.IsEmpty()) return;
  if (const std::u16string* text = mv::FindStringResource(m_nIDResource)) m_strDocStrings = *text;
}

BOOL CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
  out.Empty();
  int position = 0;
  for (int field = 0; field <= index; ++field) {
    const int end = m_strDocStrings.Find(u'\n', position);
    if (field == index) {
      out = end < 0 ? m_strDocStrings.Mid(position) : m_strDocStrings.Mid(position, end - position);
      return !out.IsEmpty();
    }
    if (end < 0) return FALSE;
    position = end + 1;
  }
  return FALSE;
}

void CDocTemplate::AddDocument(CDocument* doc) {
  assert(doc && !doc->m_pDocTemplate && "a document belongs to one template");
  doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
  assert(doc && doc->m_pDocTemplate == this && "the document belongs to this template");
  doc->m_pDocTemplate = nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR path, CDocument*& match) {
  match = nullptr;
  const CString target(path);
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    if (SameFilePath(doc->GetPathName(), target)) {
      match = doc;
      return yesAlreadyOpen;
    }
  }
  CString extensions;
  if (GetDocString(extensions, filterExt) && !extensions.IsEmpty()) {
    const int dot = target.ReverseFind(u'.');
    const int slash = target.ReverseFind(u'/');
    if (dot > slash) {
      const CString ext = target.Mid(dot);
      int position = 0;
      for (CString one = extensions.Tokenize(u";", position); position >= 0;
           one = extensions.Tokenize(u";", position)) {
        one.Trim();
        if (one.Find(u'*') == 0) one = one.Mid(1);  // "*.mvd" names ".mvd"
        if (one.CompareNoCase(ext) == 0) return yesAttemptNative;
      }
    }
  }
  return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  CObject* object = m_pDocClass->CreateObject();
  auto* doc = DYNAMIC_DOWNCAST(CDocument, object);
  if (!doc) {
    delete object;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  if (!m_pFrameClass) return nullptr;
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass->CreateObject();
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  frame->m_bAutoDelete = TRUE;  // the frame deletes itself, also when loading fails
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
    return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  frame->InitialUpdateFrame(doc, makeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    if (!doc->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Closing deletes the document and its list node: step past it first.
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    doc->OnCloseDocument();
  }
}

CDocument* CDocTemplate::OpenInNewFrame(CDocument* doc, LPCTSTR path, BOOL makeVisible) {
  const BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // a failed frame must not take the document along
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  if (!frame) {
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_CREATE_DOC));
    delete doc;
    return nullptr;
  }
  auto discard = [&] {
    frame->DestroyWindow();
    delete doc;
    return nullptr;
  };
  if (!path) {
    SetDefaultTitle(doc);
    if (!makeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) return discard();
  } else {
    if (!doc->OnOpenDocument(path)) return discard();
    doc->SetPathName(path);
  }
  doc->m_bAutoDelete = autoDelete;
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

// Multi-document templates.

CMultiDocTemplate::CMultiDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                                     const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass) {
  LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents still open outlive no template: close them first.
  while (!m_docList.IsEmpty()) {
    auto* doc = static_cast<CDocument*>(m_docList.GetHead());
    doc->OnCloseDocument();
    if (!m_docList.IsEmpty() && m_docList.GetHead() == doc) RemoveDocument(doc);
  }
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  if (!m_hMenuShared) m_hMenuShared = mv::AfxLoadMenu(m_nIDResource);
  if (!m_hAccelTable) m_hAccelTable = mv::AfxLoadAccelerators(m_nIDResource);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& position) const {
  return static_cast<CDocument*>(m_docList.GetNext(position));
}

void CMultiDocTemplate::AddDocument(CDocument* doc) {
  CDocTemplate::AddDocument(doc);
  m_docList.AddTail(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* doc) {
  CDocTemplate::RemoveDocument(doc);
  if (POSITION pos = m_docList.Find(doc)) m_docList.RemoveAt(pos);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_CREATE_DOC));
    return nullptr;
  }
  const UINT untitled = m_nUntitledCount;
  CDocument* opened = OpenInNewFrame(doc, path, makeVisible);
  if (opened && !path) m_nUntitledCount = untitled + 1;
  return opened;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* doc) {
  CString title;
  if (GetDocString(title, docName) && !title.IsEmpty()) title.AppendFormat(u"%u", m_nUntitledCount + 1);
  else title = mv::AfxLibraryString(AFX_IDS_UNTITLED);
  doc->SetTitle(title);
}

// Single-document templates.

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                                       const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass) {
  LoadTemplate();
}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) {
    CDocument* doc = m_pOnlyDoc;
    doc->OnCloseDocument();
    if (m_pOnlyDoc == doc) RemoveDocument(doc);
  }
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  return m_pOnlyDoc ? BEFORE_START_POSITION : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& position) const {
  CDocument* doc = position == BEFORE_START_POSITION ? m_pOnlyDoc : nullptr;
  position = nullptr;
  return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* doc) {
  assert(!m_pOnlyDoc && "one document at a time");
  CDocTemplate::AddDocument(doc);
  m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
  CDocTemplate::RemoveDocument(doc);
  if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible) {
  if (CDocument* doc = m_pOnlyDoc) {
    // The document and its frame are reused: its changes are settled first.
    if (!doc->SaveModified()) return nullptr;
    if (!path) {
      SetDefaultTitle(doc);
      if (!doc->OnNewDocument()) return nullptr;
    } else {
      if (!doc->OnOpenDocument(path)) return nullptr;
      doc->SetPathName(path);
    }
    if (!doc->Views().empty())
      if (CFrameWnd* frame = doc->Views().front()->GetParentFrame()) InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
  }
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_CREATE_DOC));
    return nullptr;
  }
  CDocument* opened = OpenInNewFrame(doc, path, makeVisible);
  if (opened)
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd && !opened->Views().empty())
      app->m_pMainWnd = opened->Views().front()->GetParentFrame();
  return opened;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* doc) {
  doc->SetTitle(mv::AfxLibraryString(AFX_IDS_UNTITLED));
}
