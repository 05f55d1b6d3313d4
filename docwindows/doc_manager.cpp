#include "docwindows/doc_manager.h"

#include <cstring>

#include "docwindows/mavel_doc.h"
#include "fileformat/binary/format_detection.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"

namespace {

CMavelDoc* AsDrawing(CDocument* doc) { return DYNAMIC_DOWNCAST(CMavelDoc, doc); }

bool SamePathIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

namespace mv {

const char* DocumentClassForKind(std::int32_t kind) {
  switch (kind) {
    case 0x1: return "CMavelDoc";
    case 0x2:
    case 0x20: return "CMavelDocTemplate";
    case 0x10: return "CMavelDoc1x";
    case 0x400: return "CMavelDocRaster";
    case 0x800: return "CMavelDocMF";
    case 0x1000: return "CMavelDocPICT";
    case 0x2000: return "CMavelDocDxf";
    case 0x10000: return "CMavelDocXml";
    case 0x40000: return "CMavelDocPPT";
    case 0x800000: return "CMavelDocVisioXml";
    case 0x4000000: return "CMavelDocXmlTemplate";
    default: return nullptr;
  }
}

}  // namespace mv

CMavelDocManager::CMavelDocManager(std::u16string backupFolder) : CMVAutoSaveManager(std::move(backupFolder)) {}

CMavelDocManager::~CMavelDocManager() = default;

CMavelDocManager* CMavelDocManager::Get() {
  CWinApp* app = AfxGetApp();
  return app ? dynamic_cast<CMavelDocManager*>(app->m_pDocManager.get()) : nullptr;
}

CMavelDoc* CMavelDocManager::GetFirstDocument() {
  m_currentTemplate = nullptr;
  m_docCursor = nullptr;
  m_templateCursor = GetFirstDocTemplatePosition();
  if (!m_templateCursor) return nullptr;
  m_currentTemplate = GetNextDocTemplate(m_templateCursor);
  if (!m_currentTemplate) return nullptr;
  m_docCursor = m_currentTemplate->GetFirstDocPosition();
  return GetNextDocument();
}

CMavelDoc* CMavelDocManager::GetNextDocument() {
  while (m_currentTemplate) {
    while (m_docCursor) {
      if (CMavelDoc* doc = AsDrawing(m_currentTemplate->GetNextDoc(m_docCursor))) return doc;
    }
    if (!m_templateCursor) {
      m_currentTemplate = nullptr;
    } else {
      m_currentTemplate = GetNextDocTemplate(m_templateCursor);
      m_docCursor = m_currentTemplate ? m_currentTemplate->GetFirstDocPosition() : nullptr;
    }
  }
  return nullptr;
}

CMavelDoc* CMavelDocManager::GetDocumentAt(int index) const {
  if (index < 0) return nullptr;
  int count = 0;
  for (POSITION t = GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* docTemplate = GetNextDocTemplate(t);
    for (POSITION d = docTemplate->GetFirstDocPosition(); d;) {
      CDocument* doc = docTemplate->GetNextDoc(d);
      if (count++ == index) return AsDrawing(doc);
    }
  }
  return nullptr;
}

CDocument* CMavelDocManager::OnFileNew() {
  POSITION pos = GetFirstDocTemplatePosition();
  if (!pos) return nullptr;
  CDocument* doc = GetNextDocTemplate(pos)->OpenDocumentFile(nullptr, TRUE);
  m_lastNew = AsDrawing(doc);
  return m_lastNew;
}

void CMavelDocManager::CloseAllDocuments(BOOL endSession) {
  CDocManager::CloseAllDocuments(endSession);
  if (m_afterCloseAll) m_afterCloseAll();
}

void CMavelDocManager::DocumentClosed(CMavelDoc& document) {
  if (m_onModelClosing) m_onModelClosing(document);
  CMVAutoSaveManager::DocumentClosed(document.GetModel());
}

void CMavelDocManager::BackupModifiedDocuments(const std::u16string& untitledName) {
  int untitled = 0;
  for (CMavelDoc* doc = GetFirstDocument(); doc; doc = GetNextDocument()) {
    if (doc->GetPathName().IsEmpty()) ++untitled;
    if (!doc->IsModified()) continue;
    // An untitled document is named by its window title.
    const std::u16string title =
        doc->GetTitle().IsEmpty() ? untitledName + mv::Utf8ToUtf16(std::to_string(untitled)) : doc->GetTitle().Str();
    doc->GetModel().SetModified(true);
    RegisterDocument(doc->GetModel(), title);
  }
  BackupAll();
}

IMPLEMENT_DYNAMIC(CMavelDocumentTemplate, CMultiDocTemplate)
IMPLEMENT_DYNAMIC(CEditGroupTemplate, CMultiDocTemplate)

CDocTemplate::Confidence CMavelDocumentTemplate::MatchDocType(LPCTSTR path, CDocument*& match) {
  match = nullptr;
  const std::u16string target(path ? path : u"");
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    if (SamePathIgnoringCase(doc->GetPathName().Str(), target)) {
      match = doc;
      return yesAlreadyOpen;
    }
  }
  std::int32_t kind = 0;
  if (CMavelDocManager* manager = CMavelDocManager::Get()) kind = manager->TakeFileKindBeingOpened();
  if (kind == 0) kind = DetectNativeFileKind(target);
  const char* name = mv::DocumentClassForKind(kind);
  if (name && m_pDocClass && std::strcmp(m_pDocClass->m_lpszClassName, name) == 0) return yesAttemptNative;
  return noAttempt;
}

void CMavelDocumentTemplate::SetDefaultTitle(CDocument* doc) {
  // A new drawing and one made from a template come from different
  // templates; one count keeps them from sharing a name.
  CMavelDocManager* manager = CMavelDocManager::Get();
  if (!manager) return CMultiDocTemplate::SetDefaultTitle(doc);
  m_nUntitledCount = manager->UntitledCount();
  CMultiDocTemplate::SetDefaultTitle(doc);
  manager->UntitledCount() = m_nUntitledCount + 1;
}

void CMavelDocumentTemplate::SetNextDefaultTitle(CDocument* doc) {
  SetDefaultTitle(doc);
  ++m_nUntitledCount;
}
