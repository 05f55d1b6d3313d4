#include "app/app_window_commands.h"

#include <algorithm>

#include "app/app_texts.h"
#include "app/file_dialogs.h"
#include "app/format_registry.h"
#include "app/mavelin_app.h"
#include "docwindows/mavel_doc.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_doc_template.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_frame.h"
#include "platform/user/user.h"
#include "script/basic_program.h"

BEGIN_MESSAGE_MAP(CAppWindowCommands, CCmdTarget)
  ON_COMMAND(CAppWindowCommands::kStatusBar, OnStatusBar)
  ON_UPDATE_COMMAND_UI(CAppWindowCommands::kStatusBar, OnUpdateStatusBar)
  ON_COMMAND_RANGE(CAppWindowCommands::kFirstToolbar, CAppWindowCommands::kLastToolbar, OnToolbar)
  ON_UPDATE_COMMAND_UI_RANGE(CAppWindowCommands::kFirstToolbar, CAppWindowCommands::kLastToolbar, OnUpdateToolbar)
  ON_COMMAND(CAppWindowCommands::kCloseWindow, OnCloseWindow)
  ON_UPDATE_COMMAND_UI(CAppWindowCommands::kCloseWindow, OnUpdateNeedsView)
  ON_COMMAND(CAppWindowCommands::kCloseAllWindows, OnCloseAllWindows)
  ON_UPDATE_COMMAND_UI(CAppWindowCommands::kCloseAllWindows, OnUpdateCloseAllWindows)
  ON_COMMAND(CAppWindowCommands::kNextWindow, OnNextWindow)
  ON_COMMAND(CAppWindowCommands::kNextWindowKey, OnNextWindow)
  ON_UPDATE_COMMAND_UI(CAppWindowCommands::kNextWindow, OnUpdateNeedsView)
  ON_UPDATE_COMMAND_UI(CAppWindowCommands::kNextWindowKey, OnUpdateNeedsView)
  ON_COMMAND(CAppWindowCommands::kPreviousWindow, OnPreviousWindow)
  ON_UPDATE_COMMAND_UI(CAppWindowCommands::kPreviousWindow, OnUpdateNeedsView)
  ON_COMMAND(CAppWindowCommands::kSaveWorkspace, OnSaveWorkspace)
  ON_COMMAND(CAppWindowCommands::kPauseScript, OnPauseScript)
  ON_UPDATE_COMMAND_UI(CAppWindowCommands::kPauseScript, OnUpdatePauseScript)
  ON_COMMAND_RANGE(CAppWindowCommands::kImportGraphics, CAppWindowCommands::kImportGraphics, OnImport)
  ON_COMMAND_RANGE(CAppWindowCommands::kImportNativeXml, CAppWindowCommands::kImportNativeXml, OnImport)
  ON_COMMAND_RANGE(CAppWindowCommands::kImportVisioXml, CAppWindowCommands::kImportVisioXml, OnImport)
  ON_COMMAND_RANGE(CAppWindowCommands::kImportPowerPoint, CAppWindowCommands::kImportPowerPoint, OnImport)
END_MESSAGE_MAP()

namespace {

// The toolbars of the View menu, by command.
struct ToolbarCommand {
  UINT command;
  UINT toolbar;
};
constexpr ToolbarCommand kToolbarCommands[] = {
    {35400, 59952}, {35401, 59953}, {35402, 59954}, {35403, 59955}, {35404, 59956}, {35405, 59957},
    {35406, 59958}, {35407, 59959}, {35409, 59960}, {35411, 59961}, {35412, 59962},
};
// The other commands of the range reach the toolbars by this offset.
constexpr UINT kToolbarIdOffset = 24552;
constexpr int kPausedText = 944;
constexpr std::int32_t kWorkspaceKind = 0x8;

// The import commands: the kinds offered and the kind chosen first.
struct ImportCommand {
  UINT command;
  std::int32_t mask;
  std::int32_t initial;
};
constexpr ImportCommand kImportCommands[] = {
    // Raster images, metafiles, PICT, DXF and SVG, behind one combined line.
    {CAppWindowCommands::kImportGraphics, 0x41003C00, mv::kMaskAllSupportedLine},
    {CAppWindowCommands::kImportNativeXml, mv::kKindXmlDocument, mv::kKindXmlDocument},
    {CAppWindowCommands::kImportVisioXml, mv::kKindVisioXml, mv::kKindVisioXml},
    {CAppWindowCommands::kImportPowerPoint, mv::kKindPowerPoint, mv::kKindPowerPoint},
};

CFrameWnd* MainFrame() {
  CWinApp* app = AfxGetApp();
  return app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
}

bool IsBarVisible(const CControlBar* bar) { return bar && bar->GetSafeHwnd() && (bar->GetStyle() & WS_VISIBLE); }

// Tab and Ctrl both down and pressed since the last query.
bool CtrlTabHeld() {
  constexpr SHORT kDownAndPressed = static_cast<SHORT>(0x8001);
  return (::GetAsyncKeyState(VK_TAB) & kDownAndPressed) == kDownAndPressed &&
         (::GetAsyncKeyState(VK_CONTROL) & kDownAndPressed) == kDownAndPressed;
}

void ActivateView(CView* view) {
  CFrameWnd* frame = view->GetParentFrame();
  if (!frame) return;
  frame->ActivateFrame();
  frame->SetActiveView(view);
}

}  // namespace

UINT CAppWindowCommands::ToolbarOfCommand(UINT command) {
  for (const ToolbarCommand& row : kToolbarCommands)
    if (row.command == command) return row.toolbar;
  return command + kToolbarIdOffset;
}

std::vector<CView*> CAppWindowCommands::AllViews() {
  std::vector<CView*> views;
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pDocManager) return views;
  for (POSITION t = app->m_pDocManager->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* docTemplate = app->m_pDocManager->GetNextDocTemplate(t);
    for (POSITION d = docTemplate->GetFirstDocPosition(); d;) {
      CDocument* document = docTemplate->GetNextDoc(d);
      for (POSITION v = document->GetFirstViewPosition(); v;) views.push_back(document->GetNextView(v));
    }
  }
  return views;
}

CView* CAppWindowCommands::ActiveView() {
  CFrameWnd* main = MainFrame();
  if (!main || !main->GetSafeHwnd()) return nullptr;
  CFrameWnd* frame = main->GetActiveFrame();
  return frame ? frame->GetActiveView() : nullptr;
}

void CAppWindowCommands::OnStatusBar() {
  CMavelinApp* app = GetMavelinApp();
  CFrameWnd* main = MainFrame();
  if (!app || !main || !app->GetStatusBar().GetSafeHwnd()) return;
  main->ShowControlBar(&app->GetStatusBar(), !IsBarVisible(&app->GetStatusBar()), FALSE);
}

void CAppWindowCommands::OnUpdateStatusBar(CCmdUI* ui) {
  CMavelinApp* app = GetMavelinApp();
  ui->SetCheck(app && IsBarVisible(&app->GetStatusBar()) ? 1 : 0);
}

void CAppWindowCommands::OnToolbar(UINT command) {
  CFrameWnd* main = MainFrame();
  CControlBar* bar = main ? main->GetControlBar(ToolbarOfCommand(command)) : nullptr;
  // Shown or hidden at the next layout pass.
  if (bar) main->ShowControlBar(bar, !IsBarVisible(bar), TRUE);
}

void CAppWindowCommands::OnUpdateToolbar(CCmdUI* ui) {
  const bool listed = std::any_of(std::begin(kToolbarCommands), std::end(kToolbarCommands),
                                  [&](const ToolbarCommand& row) { return row.command == ui->m_nID; });
  // The range's other commands keep what the handler's presence gives them.
  if (!listed) return;
  CFrameWnd* main = MainFrame();
  CControlBar* bar = main ? main->GetControlBar(ToolbarOfCommand(ui->m_nID)) : nullptr;
  ui->Enable(bar != nullptr);
  ui->SetCheck(IsBarVisible(bar) ? 1 : 0);
}

void CAppWindowCommands::OnCloseWindow() {
  CView* view = ActiveView();
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  if (frame) frame->SendMessage(WM_CLOSE, 0, 0);
}

void CAppWindowCommands::OnCloseAllWindows() {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pDocManager) return;
  CView* view = ActiveView();
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  // Every document agrees first, so that a refusal closes nothing.
  for (POSITION t = app->m_pDocManager->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* docTemplate = app->m_pDocManager->GetNextDocTemplate(t);
    for (POSITION d = docTemplate->GetFirstDocPosition(); d;)
      if (!docTemplate->GetNextDoc(d)->CanCloseFrame(frame)) return;
  }
  app->m_pDocManager->CloseAllDocuments(FALSE);
}

void CAppWindowCommands::OnUpdateCloseAllWindows(CCmdUI* ui) {
  CView* view = ActiveView();
  ui->Enable(view && dynamic_cast<CMavelDoc*>(view->GetDocument()) != nullptr);
}

void CAppWindowCommands::OnNextWindow() {
  CView* active = ActiveView();
  const std::vector<CView*> views = AllViews();
  if (!active || views.empty()) return;
  if (!CtrlTabHeld() || m_previousView == active) m_previousView = nullptr;
  const auto at = std::find(views.begin(), views.end(), active);
  const size_t next = at == views.end() ? 0 : (static_cast<size_t>(at - views.begin()) + 1) % views.size();
  CView* target = views[next];
  // Ctrl+Tab held down goes back to the window left last, when the walk
  // meets it first.
  for (size_t i = 0; i < next; ++i)
    if (views[i] == m_previousView) {
      target = views[i];
      break;
    }
  m_previousView = active;
  ActivateView(target);
}

void CAppWindowCommands::OnPreviousWindow() {
  CView* active = ActiveView();
  const std::vector<CView*> views = AllViews();
  if (!active || views.empty()) return;
  const auto at = std::find(views.begin(), views.end(), active);
  const size_t index = at == views.end() ? 0 : static_cast<size_t>(at - views.begin());
  m_previousView = active;
  ActivateView(views[(index + views.size() - 1) % views.size()]);
}

void CAppWindowCommands::OnUpdateNeedsView(CCmdUI* ui) { ui->Enable(ActiveView() != nullptr); }

void CAppWindowCommands::OnSaveWorkspace() {
  if (CMavelinApp* app = GetMavelinApp()) app->SaveWorkspace(u"", kWorkspaceKind, true);
}

void CAppWindowCommands::OnPauseScript() {
  CWnd* main = AfxGetMainWnd();
  CWinApp* app = AfxGetApp();
  // The running script waits while the box is open.
  ::MessageBoxW(main ? main->GetSafeHwnd() : nullptr, GetAppString(kPausedText), app ? app->m_pszAppName.GetString() : u"",
                MB_OK | MB_ICONERROR);
}

void CAppWindowCommands::OnUpdatePauseScript(CCmdUI* ui) { ui->Enable(CBProgram::CurrentProgram() != nullptr); }

void CAppWindowCommands::OnImport(UINT command) {
  for (const ImportCommand& row : kImportCommands)
    if (row.command == command) OpenWithImportDialog(row.mask, row.initial);
}

void CAppWindowCommands::OpenWithImportDialog(std::int32_t mask, std::int32_t initial) {
  CImportFileDialog dialog(mv::FormatListHead(), mask, initial, nullptr, nullptr);
  if (dialog.DoModal() != IDOK) return;
  // Unreadable files are reported by the opening itself.
  if (CWinApp* app = AfxGetApp()) (void)app->OpenDocumentFile(dialog.GetChosenPath().c_str());
}
