// The document manager.
#include "platform/afx/afx_doc_manager.h"

#include <optional>

#include "platform/afx/afx_default_prompts.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_win_app.h"
#include "platform/shell/dde_command.h"

IMPLEMENT_DYNAMIC(CDocManager, CObject)

namespace mv {
namespace {
std::function<bool(FilePromptRequest&)>& FilePrompt() {
  static std::function<bool(FilePromptRequest&)> prompt;
  return prompt;
}
std::function<CDocTemplate*(const std::vector<CDocTemplate*>&)>& TemplateChooser() {
  static std::function<CDocTemplate*(const std::vector<CDocTemplate*>&)> chooser;
  return chooser;
}
}  // namespace

void SetFilePrompt(std::function<bool(FilePromptRequest&)> prompt) { FilePrompt() = std::move(prompt); }

bool RunFilePrompt(FilePromptRequest& request) {
  auto& prompt = FilePrompt();
  const bool chosen = prompt ? prompt(request) : RunDefaultFilePrompt(request);
  return chosen && !request.fileName.IsEmpty();
}
void SetNewTemplateChooser(std::function<CDocTemplate*(const std::vector<CDocTemplate*>&)> chooser) {
  TemplateChooser() = std::move(chooser);
}
}  // namespace mv

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
  while (!m_templateList.IsEmpty()) delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
}

void CDocManager::AddDocTemplate(CDocTemplate* docTemplate) {
  assert(docTemplate && !m_templateList.Find(docTemplate) && "each template is added once");
  docTemplate->LoadTemplate();
  m_templateList.AddTail(docTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& position) const {
  return static_cast<CDocTemplate*>(m_templateList.GetNext(position));
}

int CDocManager::GetOpenDocumentCount() {
  int count = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* docTemplate = GetNextDocTemplate(pos);
    for (POSITION doc = docTemplate->GetFirstDocPosition(); doc; docTemplate->GetNextDoc(doc)) ++count;
  }
  return count;
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR path) {
  CString target(path);
  target.Trim();
  if (target.GetLength() >= 2 && target[0] == u'"' && target[target.GetLength() - 1] == u'"')
    target = target.Mid(1, target.GetLength() - 2);
  if (target.IsEmpty()) {
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_INVALID_FILENAME));
    return nullptr;
  }

  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocument* openDoc = nullptr;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* docTemplate = GetNextDocTemplate(pos);
    CDocument* match = nullptr;
    const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(target, match);
    if (confidence > bestMatch) {
      bestMatch = confidence;
      best = docTemplate;
    }
    if (confidence == CDocTemplate::yesAlreadyOpen) {
      openDoc = match;
      break;
    }
  }

  if (openDoc) {
    // Shown again instead of opened twice.
    if (!openDoc->Views().empty()) {
      CView* view = openDoc->Views().front();
      if (CFrameWnd* frame = view->GetParentFrame()) {
        frame->ActivateFrame();
        if (CFrameWnd* top = AfxGetParentFrame(frame)) top->ActivateFrame();
      }
    }
    return openDoc;
  }
  if (!best) {
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_OPEN_DOC));
    return nullptr;
  }
  return best->OpenDocumentFile(target);
}

BOOL CDocManager::SaveAllModified() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL endSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(endSession);
}

namespace {
// Appends "Name (*.ext)|*.ext|" for a template with a filter.
void AppendFilter(CString& filter, CString& defaultExt, CDocTemplate* docTemplate) {
  CString name, ext;
  if (!docTemplate->GetDocString(name, CDocTemplate::filterName) ||
      !docTemplate->GetDocString(ext, CDocTemplate::filterExt))
    return;
  CString patterns;
  int position = 0;
  for (CString one = ext.Tokenize(u";", position); position >= 0; one = ext.Tokenize(u";", position)) {
    one.Trim();
    if (one.Find(u'*') == 0) one = one.Mid(1);
    if (one.IsEmpty()) continue;
    if (defaultExt.IsEmpty()) defaultExt = one[0] == u'.' ? one.Mid(1) : one;
    if (!patterns.IsEmpty()) patterns += u';';
    patterns += CString(u"*") + one;
  }
  if (patterns.IsEmpty()) return;
  filter += name + u"|" + patterns + u"|";
}
}  // namespace

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                                   CDocTemplate* docTemplate) {
  mv::FilePromptRequest request;
  request.open = openFileDialog != FALSE;
  request.title = mv::AfxLibraryString(titleId);
  request.fileName = fileName;
  request.flags = flags;
  if (CWnd* main = AfxGetMainWnd()) request.owner = main->GetSafeHwnd();
  if (docTemplate) {
    AppendFilter(request.filter, request.defaultExt, docTemplate);
  } else {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
      AppendFilter(request.filter, request.defaultExt, GetNextDocTemplate(pos));
  }
  if (request.open) request.filter += mv::AfxLibraryString(AFX_IDS_ALLFILTER) + u"|*|";
  auto& prompt = mv::FilePrompt();
  const bool chosen = prompt ? prompt(request) : mv::RunDefaultFilePrompt(request);
  if (!chosen || request.fileName.IsEmpty()) return FALSE;
  fileName = request.fileName;
  return TRUE;
}

CDocument* CDocManager::OnFileNew() {
  if (m_templateList.IsEmpty()) {
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_CREATE_DOC));
    return nullptr;
  }
  CDocTemplate* docTemplate = static_cast<CDocTemplate*>(m_templateList.GetHead());
  if (m_templateList.GetCount() > 1) {
    if (auto& chooser = mv::TemplateChooser()) {
      std::vector<CDocTemplate*> all;
      for (POSITION pos = GetFirstDocTemplatePosition(); pos;) all.push_back(GetNextDocTemplate(pos));
      docTemplate = chooser(all);
      if (!docTemplate) return nullptr;  // the user cancelled
    }
  }
  return docTemplate->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
  CString fileName;
  if (!DoPromptFileName(fileName, AFX_IDS_OPENFILE, 0, TRUE, nullptr)) return;
  if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(fileName);
  else OpenDocumentFile(fileName);
}

BOOL CDocManager::OnDDECommand(LPCTSTR command) {
  const std::optional<mv::DdeCommand> parsed = mv::ParseDdeCommand(command ? command : u"");
  if (!parsed || parsed->arguments.empty()) return FALSE;
  CWinApp* app = AfxGetApp();
  const CString file(parsed->arguments[0]);

  if (parsed->verb == mv::DdeCommand::Verb::kOpen) {
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) {
      // The main window comes back as it was before it was minimised.
      if (::IsIconic(main->GetSafeHwnd())) main->ShowWindow(SW_RESTORE);
      else if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
    }
    CDocument* doc = app ? app->OpenDocumentFile(file) : OpenDocumentFile(file);
    return doc != nullptr;
  }

  // Print and print-to: open, print without the dialog, close. A document
  // the user already had open stays open, with its changes.
  bool wasOpen = false;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos && !wasOpen;) {
    CDocument* match = nullptr;
    wasOpen = GetNextDocTemplate(pos)->MatchDocType(file, match) == CDocTemplate::yesAlreadyOpen;
  }
  CDocument* doc = app ? app->OpenDocumentFile(file) : OpenDocumentFile(file);
  if (!doc || doc->Views().empty()) return FALSE;
  if (app && parsed->verb == mv::DdeCommand::Verb::kPrintTo && parsed->arguments.size() >= 2)
    app->m_strPrintToPrinter = parsed->arguments[1];
  CView* view = doc->Views().front();
  CFrameWnd* frame = view->GetParentFrame();
  if (frame) frame->SetActiveView(view, FALSE);
  (frame ? static_cast<CWnd*>(frame) : view)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
  if (app) app->m_strPrintToPrinter.Empty();
  if (!wasOpen) doc->OnCloseDocument();
  return TRUE;
}
