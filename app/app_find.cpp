// The application's side of find and replace: the one modeless find dialog,
// its scope per active view, and its requests handed to the script view or
// to the find engine, whose match is then shown in a drawing window.
#include <string>

#include "app/app_window_commands.h"
#include "app/mavelin_app.h"
#include "dialogs/app_message_box.h"
#include "dialogs/find_replace_dlg.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "script/editor/rich_edit_view.h"
#include "view/core/mavel_view.h"
#include "view/input/text_editor_view.h"
#include "view/input/text_edit_tracker.h"

namespace {

constexpr int kTextNotFoundInDrawings = 482;

std::uint32_t FindScopeOf(CView* view) {
  if (dynamic_cast<CMVRichEditView*>(view)) return kFindScopeScript;
  if (auto* base = dynamic_cast<CBaseView*>(view); base && base->IsDrawingView()) return kFindScopeDrawing;
  return kFindScopeOther;
}

mv::FindReplaceSettings EngineSettings(const FindReplaceState& state) {
  mv::FindReplaceSettings settings;
  settings.findText = state.findText;
  settings.replaceText = state.replaceText;
  settings.folder = state.folder;
  settings.wholeWord = state.wholeWord;
  settings.matchCase = state.matchCase;
  settings.allPages = state.allPages;
  settings.inFolder = state.inFolder;
  settings.subfolders = state.subfolders;
  settings.linked = state.linked;
  settings.operation = state.action;
  return settings;
}

// The text being edited in place keeps what was typed and lets go, so the
// engine's replacements meet no editing session.
void EndTextEditIn(CView* view) {
  if (auto* drawing = dynamic_cast<CMavelView*>(view))
    if (CTextEditorView* editor = drawing->FindExtension<CTextEditorView>()) editor->EndTextEdit(false, false);
}

}  // namespace

void CMavelinApp::OnFindReplace() {
  const FindReplaceState* state = nullptr;
  if (auto* editor = dynamic_cast<CMVRichEditView*>(CAppWindowCommands::ActiveView()))
    state = &editor->PrepareFindSettings();
  ShowFindDialog(state);
}

void CMavelinApp::ShowFindDialog(const FindReplaceState* state) {
  if (!m_findDialog) {
    auto dialog = std::make_unique<CMVFindReplaceDlg>();
    if (!dialog->Create(m_pMainWnd)) return;
    dialog->ShowWindow(SW_HIDE);
    m_findDialog = std::move(dialog);
  }
  if (state) m_findDialog->LoadState(*state);
  m_findDialog->ShowWindow(SW_SHOW);
  ::SetActiveWindow(m_findDialog->GetSafeHwnd());
  if (CWnd* findText = m_findDialog->GetDlgItem(mv::find_ids::kFind)) findText->SetFocus();
  UpdateFindReplaceScope();
}

void CMavelinApp::UpdateFindReplaceScope() {
  if (m_findDialog) m_findDialog->SetScope(FindScopeOf(CAppWindowCommands::ActiveView()));
}

LRESULT CMavelinApp::OnFindReplaceRequest(CMVFindReplaceDlg& dialog) {
  CView* active = CAppWindowCommands::ActiveView();
  // The script view warns about its own misses.
  if (auto* editor = dynamic_cast<CMVRichEditView*>(active)) return editor->OnFindReplaceRequest(dialog);
  mv::DocumentSearch::Place place;
  auto* view = dynamic_cast<CBaseView*>(active);
  auto* drawing = view && view->IsDrawingView() ? dynamic_cast<CMavelDoc*>(view->GetDocument()) : nullptr;
  if (drawing) {
    place.document = &drawing->GetModel();
    place.isTitle = drawing->GetPathName().IsEmpty();
    place.name = place.isTitle ? drawing->GetTitle().Str() : drawing->GetPathName().Str();
    if (CMVPage* page = drawing->GetViewPage(view)) place.pageId = page->GetId();
  }
  // A file read for the search opens in a window before it is changed.
  m_search.SetOpener([this](const std::u16string& path) -> CMVDocument* {
    auto* opened = dynamic_cast<CMavelDoc*>(OpenDocumentFile(path.c_str()));
    return opened ? &opened->GetModel() : nullptr;
  });
  EndTextEditIn(active);
  const bool found = m_search.Execute(EngineSettings(dialog.GetState()), place, dialog.IsChanged());
  if (found && dialog.GetState().action != FindReplaceState::kReplaceAll)
    ShowSearchMatch(static_cast<std::int32_t>(dialog.GetState().findText.size()));
  if (!found) AppMessageBoxById(kTextNotFoundInDrawings, MB_OK | MB_ICONINFORMATION);
  return 1;
}

void CMavelinApp::ShowSearchMatch(std::int32_t length) {
  // Matches in documents open in the program show in their windows; a file
  // the search read on its own opens in a window of its own, where the
  // search then goes on.
  if (!m_search.AdoptOpenedDocument()) return;
  const std::optional<mv::DocumentSearch::Match> match = m_search.CurrentMatch();
  if (!match) return;
  auto* model = dynamic_cast<CMavelModel*>(match->document);
  CMavelDoc* doc = model ? &model->GetOwner() : nullptr;
  if (!doc) return;
  CMVPage* page = doc->GetModel().FindPageById(match->page->GetId());
  auto* object = page ? dynamic_cast<CMVPaint*>(page->FindObjectById(
                            static_cast<std::int32_t>(match->object->GetObjectIdValue())))
                      : nullptr;
  CMVText* text = object ? object->GetTextBlockIfAny() : nullptr;
  if (!text) return;
  auto* view = dynamic_cast<CMavelView*>(doc->FindViewForPage(*page, doc->GetActiveView()));
  if (!view) return;
  EndTextEditIn(view);
  if (view->GetShownPageId() != page->GetId()) view->ShowPage(*page);
  view->DeselectAll();
  view->SelectObject(object);
  view->RedrawAll();
  if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
  CTextEditorView* editor = view->FindExtension<CTextEditorView>();
  if (!editor || !editor->BeginTextEditAutoZoom(text, false, true)) return;
  editor->GetTextEditTracker().SetSelection(match->position, match->position + length, true);
}
