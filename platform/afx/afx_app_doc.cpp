// The application's side of documents: templates, File New and Open,
// recent files, shell commands and printer defaults.
#include <utility>

#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  if (!m_pDocManager) m_pDocManager = std::make_unique<CDocManager>();
  m_pDocManager->AddDocTemplate(docTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& position) const {
  return m_pDocManager->GetNextDocTemplate(position);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
}

BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL endSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(endSession);
}

int CWinApp::GetOpenDocumentCount() { return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0; }

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                               CDocTemplate* docTemplate) {
  if (!m_pDocManager) m_pDocManager = std::make_unique<CDocManager>();
  return m_pDocManager->DoPromptFileName(fileName, titleId, flags, openFileDialog, docTemplate);
}

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
  if (m_pDocManager) m_pDocManager->OnFileOpen();
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
  if (!m_pRecentFileList) return FALSE;
  const int index = static_cast<int>(id - m_pRecentFileList->m_nStart);
  if (index < 0 || index >= m_pRecentFileList->GetCount()) return FALSE;
  const CString path = (*m_pRecentFileList)[index];
  // A file that no longer opens leaves the list.
  if (!OpenDocumentFile(path)) {
    for (int i = 0; i < m_pRecentFileList->GetCount(); ++i)
      if ((*m_pRecentFileList)[i] == path) {
        m_pRecentFileList->Remove(i);
        break;
      }
  }
  return TRUE;
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnDDECommand(LPCTSTR command) {
  return m_pDocManager ? m_pDocManager->OnDDECommand(command) : FALSE;
}

BOOL CWinApp::GetPrinterDeviceDefaults(mv::PrinterSettings* settings) {
  if (!settings) return FALSE;
  *settings = m_printerDefaults;
  return TRUE;
}

void CWinApp::SetPrinterDeviceDefaults(const mv::PrinterSettings& settings, LPCTSTR printerName) {
  m_printerDefaults = settings;
  if (printerName) m_strPrinterName = printerName;
}

HDC CWinApp::CreatePrinterDC() { return mv::CreatePrinterDC(m_printerDefaults); }
