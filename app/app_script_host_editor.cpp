#include "app/app_script_host_editor.h"

#include <algorithm>

#include "app/app_script_host.h"
#include "app/app_script_host_documents.h"
#include "app/app_texts.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "view/core/view_window.h"
#include "platform/afx/afx_win_app.h"
#include "script/basic_program.h"
#include "script/editor/basic_out_bar.h"
#include "script/editor/basic_view.h"
#include "view/printing/print_setup.h"
#include "view/printing/printer_handles.h"
// Last: its MessageBox macro must not rename the script host's member.
#include "platform/controls/message_box.h"

namespace mv {

BEGIN_MESSAGE_MAP(AppScriptEditor, CCmdTarget)
  ON_COMMAND(kEditApplicationScript, OnEditApplicationScript)
  ON_COMMAND(kEditDocumentScript, OnEditDocumentScript)
  ON_COMMAND(CBasicOutBar::kToggleCommand, OnToggleOutput)
  ON_COMMAND(CBasicOutBar::kCopyCommand, OnCopyOutput)
  ON_COMMAND(CBasicOutBar::kClearCommand, OnClearOutput)
  ON_COMMAND(kStopScripts, OnStopScripts)
  ON_COMMAND(kEditPageScript, OnEditPageScript)
  ON_COMMAND(kRemovePageScript, OnRemovePageScript)
  ON_COMMAND(kRemoveDocumentScript, OnRemoveDocumentScript)
  ON_UPDATE_COMMAND_UI(kRemoveDocumentScript, OnUpdateRemoveDocumentScript)
  ON_COMMAND(kEditShapeScript, OnEditShapeScript)
  ON_COMMAND(kRemoveShapeScript, OnRemoveShapeScript)
  ON_UPDATE_COMMAND_UI(kEditPageScript, OnUpdateEditPageScript)
  ON_UPDATE_COMMAND_UI(kRemovePageScript, OnUpdateRemovePageScript)
  ON_UPDATE_COMMAND_UI(kEditShapeScript, OnUpdateEditShapeScript)
  ON_UPDATE_COMMAND_UI(kRemoveShapeScript, OnUpdateRemoveShapeScript)
  ON_UPDATE_COMMAND_UI(kEditApplicationScript, OnUpdateEditApplicationScript)
  ON_UPDATE_COMMAND_UI(kEditDocumentScript, OnUpdateEditDocumentScript)
  ON_UPDATE_COMMAND_UI(CBasicOutBar::kToggleCommand, OnUpdateToggleOutput)
  ON_UPDATE_COMMAND_UI(CBasicOutBar::kCopyCommand, OnUpdateCopyOutput)
  ON_UPDATE_COMMAND_UI(CBasicOutBar::kClearCommand, OnUpdateClearOutput)
  ON_UPDATE_COMMAND_UI(kStopScripts, OnUpdateStopScripts)
END_MESSAGE_MAP()

namespace {

constexpr UINT kScriptEditorTemplate = 402;
constexpr std::uint16_t kFunctionBuckets = 16, kSymbolBuckets = 32;
constexpr const char16_t* kTrustQuestion =
    u"This document came from elsewhere, and its scripts do not run until you trust it.\n"
    u"Trust the document and run its scripts?";

CDocTemplate* FindScriptTemplate() {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pDocManager) return nullptr;
  for (POSITION at = app->m_pDocManager->GetFirstDocTemplatePosition(); at;)
    if (CDocTemplate* candidate = app->m_pDocManager->GetNextDocTemplate(at);
        candidate && candidate->GetResourceId() == kScriptEditorTemplate)
      return candidate;
  return nullptr;
}

// Lines of a text, without their ends.
template <typename F>
void ForEachLine(const std::u16string& text, F f) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (end < text.size() || !line.empty()) f(line);
    start = end + 1;
  }
}

}  // namespace

namespace {
AppScriptEditor* g_levelEditor = nullptr;  // the editor told of levels that go
}  // namespace

AppScriptEditor::AppScriptEditor(CMavelinApp& app, AppScriptApplication& scripts, AppScriptHost& host)
    : m_app(app), m_scripts(scripts), m_host(host) {
  SetScriptEditorServices(this);
  g_levelEditor = this;
  CMVScriptLevel::SetDestroyedHandler([](CMVScriptLevel& level) {
    // Editors and output lines are only ever bound to levels with programs.
    if (g_levelEditor && level.GetProgram()) g_levelEditor->ForgetLevel(level);
  });
  m_host.printSink = [this](const std::u16string& text) {
    m_printed += text;
    const std::size_t last = m_printed.rfind(u'\n');
    if (last == std::u16string::npos) return;
    const std::u16string complete = m_printed.substr(0, last);
    m_printed.erase(0, last + 1);
    ForEachLine(complete, [this](const std::u16string& line) { AddOutputLine(line, nullptr); });
  };
  m_host.errorSink = [this](const std::u16string& message, int line, const std::u16string& file) {
    FlushPrinted();
    bool first = true;
    ForEachLine(message, [&](const std::u16string& text) {
      const ScriptErrorPlace place{m_running, line, file};
      AddOutputLine(text, first && m_running && line > 0 ? &place : nullptr);
      first = false;
    });
    ShowOutput();
  };
}

AppScriptEditor::~AppScriptEditor() {
  if (g_levelEditor == this) {
    g_levelEditor = nullptr;
    CMVScriptLevel::SetDestroyedHandler(nullptr);
  }
  m_host.printSink = nullptr;
  m_host.errorSink = nullptr;
  if (GetScriptEditorServices() == this) SetScriptEditorServices(nullptr);
  if (m_bar && m_bar->GetSafeHwnd()) m_bar->DestroyWindow();
}

bool AppScriptEditor::EnsureBar() {
  if (m_bar && m_bar->GetSafeHwnd()) return true;
  CMainFrame* frame = m_app.GetMainFrame();
  if (!frame || !frame->GetSafeHwnd()) return false;
  m_bar = std::make_unique<CBasicOutBar>();
  if (!m_bar->CreateOn(frame, kOutputBarId)) {
    m_bar.reset();
    return false;
  }
  m_bar->onNavigate = [this](const ScriptErrorPlace& place) { NavigateToError(place); };
  return true;
}

void AppScriptEditor::ShowBar(bool show) {
  m_outputVisible = show;
  CMainFrame* frame = m_app.GetMainFrame();
  if (frame && (show ? EnsureBar() : m_bar && m_bar->GetSafeHwnd())) frame->ShowControlBar(m_bar.get(), show, FALSE);
}

bool AppScriptEditor::IsOutputVisible() const { return m_bar && m_bar->GetSafeHwnd() && m_bar->IsWindowVisible(); }

void AppScriptEditor::ClearOutput() {
  if (m_bar) m_bar->ClearLines();
}

void AppScriptEditor::AddOutputLine(const std::u16string& text, const ScriptErrorPlace* place) {
  if (EnsureBar()) m_bar->AddLine(text, place);
}

void AppScriptEditor::ShowOutput() { ShowBar(true); }

CDocument* AppScriptEditor::DocumentOfLevel(CMVScriptLevel& level) {
  CMVDocument* model = m_scripts.DocumentOfLevel(level);
  if (!model) return nullptr;
  for (CMavelDoc* doc : m_app.Documents())
    if (&doc->GetModel() == model) return doc;
  return nullptr;
}

bool AppScriptEditor::IsApplicationLevel(const CMVScriptLevel& level) const { return &level == &m_scripts.Level(); }

CMVScriptLevel* AppScriptEditor::ApplicationLevel() { return &m_scripts.Level(); }

void AppScriptEditor::SaveApplicationScript() { m_scripts.SaveApplicationScript(); }

std::u16string AppScriptEditor::AppText(int number) const { return GetAppString(number); }

bool AppScriptEditor::MayRun(CMVScriptLevel& level, std::u16string& reason) {
  CMVDocument* model = m_scripts.DocumentOfLevel(level);
  if (!model) return true;
  if (!model->IsTrusted()) {
    // Running from the editor is the place to say so: the user is asked.
    const int answer = ::MessageBoxW(nullptr, kTrustQuestion, GetAppString(350), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) {
      reason = u"The document's scripts do not run: the document came from elsewhere and is not trusted.";
      return false;
    }
    model->SetTrusted(true);
  }
  if (!model->MayRunScripts()) {
    reason = u"The document's scripts do not run: running scripts is switched off in the preferences.";
    return false;
  }
  return true;
}

std::u16string AppScriptEditor::EditorFontName() const { return m_app.Preferences().BasicFont; }
int AppScriptEditor::EditorFontSize() const { return m_app.Preferences().BasicFontSize; }

bool AppScriptEditor::HasScriptReference() const { return m_app.GetHelpFiles().basicReference; }

CBasicView* AppScriptEditor::OpenScriptFile(const std::u16string& path, CDocument* document) {
  CDocTemplate* found = FindScriptTemplate();
  if (!found || !document) return nullptr;
  CFrameWnd* frame = found->CreateNewFrame(document, nullptr);
  if (!frame) return nullptr;
  CBasicView* view = nullptr;
  for (CView* candidate : document->Views())
    if (candidate->GetParentFrame() == frame) view = DYNAMIC_DOWNCAST(CBasicView, candidate);
  if (!view) {
    frame->DestroyWindow();
    return nullptr;
  }
  found->InitialUpdateFrame(frame, document, TRUE);
  view->SetPath(path);
  if (!view->LoadFromPath(path)) {
    frame->DestroyWindow();
    return nullptr;
  }
  return view;
}

CBasicView* AppScriptEditor::OpenScriptEditor(CMVScriptLevel& level, CDocument* document) {
  CDocTemplate* found = FindScriptTemplate();
  if (!found || !document) return nullptr;
  CFrameWnd* frame = found->CreateNewFrame(document, nullptr);
  if (!frame) return nullptr;
  CBasicView* view = nullptr;
  for (CView* candidate : document->Views())
    if (candidate->GetParentFrame() == frame) view = DYNAMIC_DOWNCAST(CBasicView, candidate);
  if (!view) {
    frame->DestroyWindow();
    return nullptr;
  }
  if (!level.IsRunning()) level.Reset(kFunctionBuckets, kSymbolBuckets);
  view->SetScriptLevel(&level);
  found->InitialUpdateFrame(frame, document, TRUE);
  view->LoadLevelSource();
  view->Invalidate();
  return view;
}

CBasicView* AppScriptEditor::FindScriptEditor(const CMVScriptLevel* level, const std::u16string& path) const {
  for (CMavelDoc* doc : m_app.Documents())
    for (CView* candidate : doc->Views()) {
      auto* view = DYNAMIC_DOWNCAST(CBasicView, candidate);
      if (!view) continue;
      if (level && view->GetScriptLevel() == level) return view;
      if (!level && !path.empty() && !view->GetScriptLevel() && CString(view->GetPath().c_str()).CompareNoCase(path.c_str()) == 0)
        return view;
    }
  return nullptr;
}

void AppScriptEditor::Activate(CBasicView& view) {
  CFrameWnd* frame = view.GetParentFrame();
  if (!frame) return;
  frame->ActivateFrame();
  frame->SetActiveView(&view);
  view.SetFocus();
}

void AppScriptEditor::NavigateToError(const ScriptErrorPlace& place) {
  if (!place.level) return;
  // An error of an included file leads into that file: its window, else a
  // new one for the first drawing.
  if (!place.file.empty()) {
    CBasicView* view = FindScriptEditor(nullptr, place.file);
    if (!view && !m_app.Documents().empty()) view = OpenScriptFile(place.file, m_app.Documents().front());
    if (!view) return;
    view->GoToLine(place.line);
    Activate(*view);
    return;
  }
  CBasicView* view = FindScriptEditor(place.level, {});
  if (!view) {
    // Only levels that still exist: the application's and open documents'.
    CDocument* document = nullptr;
    if (IsApplicationLevel(*place.level)) {
      document = m_app.GetActiveDrawing();
      if (!document && !m_app.Documents().empty()) document = m_app.Documents().front();
    } else {
      document = DocumentOfLevel(*place.level);
    }
    if (!document) return;
    view = OpenScriptEditor(*place.level, document);
    if (!view) return;
    if (IsApplicationLevel(*place.level)) m_appEditor = view;
  }
  view->GoToLine(place.line);
  Activate(*view);
}

void AppScriptEditor::ForgetDocument(CMavelDoc& document) {
  CMVScriptLevel* level = m_scripts.FindDocumentLevel(document.GetModel());
  if (!level) return;
  ForgetLevel(*level);
  m_scripts.ForgetDocument(document.GetModel());
}

void AppScriptEditor::ForgetLevel(CMVScriptLevel& level) {
  for (CMavelDoc* doc : m_app.Documents())
    for (CView* candidate : doc->Views())
      if (auto* view = DYNAMIC_DOWNCAST(CBasicView, candidate); view && view->GetScriptLevel() == &level) {
        view->DropLevel();
        if (CFrameWnd* frame = view->GetParentFrame()) frame->PostMessage(WM_CLOSE);
      }
  if (m_bar) m_bar->ForgetLevel(&level);
  if (m_running == &level) m_running = nullptr;
}

void AppScriptEditor::BeginRun(CMVScriptLevel& level) {
  m_running = &level;
  m_printed.clear();
}

void AppScriptEditor::EndRun() {
  FlushPrinted();
  m_running = nullptr;
}

void AppScriptEditor::FlushPrinted() {
  if (m_printed.empty()) return;
  const std::u16string rest = std::move(m_printed);
  m_printed.clear();
  AddOutputLine(rest, nullptr);
}

void AppScriptEditor::CopyPrinter(HGLOBAL& devMode, HGLOBAL& devNames) {
  const PrinterHandles current = CurrentPrinterHandles();
  devMode = CopyPrinterBlock(current.devMode);
  devNames = CopyPrinterBlock(current.devNames);
}

void AppScriptEditor::AdoptPrinter(HGLOBAL devMode, HGLOBAL devNames) { AdoptApplicationPrinter(devMode, devNames); }

void AppScriptEditor::RunApplicationPageSetup() {
  // Straight to the application: the editor view would take the command
  // back if it went through the frame.
  m_app.OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr, nullptr);
}

void AppScriptEditor::ScriptViewClosing(CBasicView& view) {
  if (m_appEditor == &view) m_appEditor = nullptr;
}

void AppScriptEditor::OnEditApplicationScript() {
  CDocument* document = m_app.GetActiveDrawing();
  if (!document && !m_app.Documents().empty()) document = m_app.Documents().front();
  if (!m_appEditor) m_appEditor = OpenScriptEditor(m_scripts.Level(), document);
  if (m_appEditor) Activate(*m_appEditor);
}

void AppScriptEditor::OnEditDocumentScript() {
  CMavelDoc* document = m_app.GetActiveDrawing();
  if (!document) return;
  CMVScriptLevel* level = m_scripts.DocumentScriptLevelOf(document->GetModel());
  if (!level) return;
  CBasicView* view = FindScriptEditor(level, {});
  if (!view) view = OpenScriptEditor(*level, document);
  if (view) Activate(*view);
}

CMVPage* AppScriptEditor::CurrentPage() const {
  CMavelDoc* document = m_app.GetActiveDrawing();
  return document ? document->GetViewPage(nullptr) : nullptr;
}

CMVPaint* AppScriptEditor::FirstSelectedPaint() const {
  CMavelDoc* document = m_app.GetActiveDrawing();
  auto* view = document ? dynamic_cast<CMVView*>(document->GetActiveView()) : nullptr;
  CMVCommonObj* first = view ? view->GetFirstSelected() : nullptr;
  return first ? first->AsPaint() : nullptr;
}

void AppScriptEditor::EditLevel(CMVScriptLevel& level) {
  CMavelDoc* document = m_app.GetActiveDrawing();
  if (!document) return;
  CBasicView* view = FindScriptEditor(&level, {});
  if (!view) view = OpenScriptEditor(level, document);
  if (view) Activate(*view);
}

void AppScriptEditor::RemoveScript(CMVScriptLevel& level) {
  ForgetLevel(level);
  (void)level.Clear();
}

void AppScriptEditor::OnRemoveDocumentScript() {
  if (CMavelDoc* document = m_app.GetActiveDrawing())
    if (CMVScriptLevel* level = m_scripts.FindDocumentLevel(document->GetModel())) RemoveScript(*level);
}

void AppScriptEditor::OnUpdateRemoveDocumentScript(CCmdUI* ui) {
  const CMavelDoc* document = m_app.GetActiveDrawing();
  const CMVScriptLevel* level = document ? m_scripts.FindDocumentLevel(document->GetModel()) : nullptr;
  ui->Enable(level && level->HasCode());
}

void AppScriptEditor::OnEditPageScript() {
  if (CMVPage* page = CurrentPage(); page && PreparePageScript(&m_scripts, *page)) EditLevel(*page);
}

void AppScriptEditor::OnRemovePageScript() {
  if (CMVPage* page = CurrentPage()) RemoveScript(*page);
}

void AppScriptEditor::OnEditShapeScript() {
  if (CMVPaint* paint = FirstSelectedPaint(); paint && PrepareShapeScript(&m_scripts, *paint)) EditLevel(*paint);
}

void AppScriptEditor::OnRemoveShapeScript() {
  if (CMVPaint* paint = FirstSelectedPaint()) RemoveScript(*paint);
}

void AppScriptEditor::OnUpdateEditPageScript(CCmdUI* ui) {
  ui->Enable(m_app.Preferences().EnableEditor && CurrentPage() != nullptr);
}

void AppScriptEditor::OnUpdateRemovePageScript(CCmdUI* ui) {
  const CMVPage* page = CurrentPage();
  ui->Enable(page && page->HasCode());
}

void AppScriptEditor::OnUpdateEditShapeScript(CCmdUI* ui) {
  ui->Enable(m_app.Preferences().EnableEditor && FirstSelectedPaint() != nullptr);
}

void AppScriptEditor::OnUpdateRemoveShapeScript(CCmdUI* ui) {
  const CMVPaint* paint = FirstSelectedPaint();
  ui->Enable(paint && paint->GetProgram() != nullptr);
}

void AppScriptEditor::SetOutputVisible(bool show) {
  ShowBar(show);
  m_app.Preferences().BasicOutWnd = show ? 1 : 0;
}

void AppScriptEditor::OnToggleOutput() { SetOutputVisible(!IsOutputVisible()); }

void AppScriptEditor::OnCopyOutput() {
  if (m_bar) m_bar->CopySelectedLine();
}

void AppScriptEditor::OnClearOutput() { ClearOutput(); }

void AppScriptEditor::OnStopScripts() { CBProgram::StopAllActivePrograms(); }

void AppScriptEditor::OnUpdateEditApplicationScript(CCmdUI* ui) {
  ui->Enable(m_app.Preferences().EnableEditor && m_scripts.Level().GetProgram() && !m_app.Documents().empty());
}

void AppScriptEditor::OnUpdateEditDocumentScript(CCmdUI* ui) {
  ui->Enable(m_app.Preferences().EnableEditor && m_app.GetActiveDrawing() != nullptr);
}

void AppScriptEditor::OnUpdateToggleOutput(CCmdUI* ui) { ui->SetCheck(IsOutputVisible() ? 1 : 0); }

void AppScriptEditor::OnUpdateCopyOutput(CCmdUI* ui) { ui->Enable(m_bar && m_bar->SelectedLine() >= 0); }

void AppScriptEditor::OnUpdateClearOutput(CCmdUI* ui) { ui->Enable(m_bar && m_bar->LineCount() > 0); }

void AppScriptEditor::OnUpdateStopScripts(CCmdUI* ui) { ui->Enable(CBProgram::CurrentProgram() != nullptr); }

}  // namespace mv
