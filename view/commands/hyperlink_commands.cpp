#include "view/commands/hyperlink_commands.h"

#include <memory>

#include "core/util/shell_open.h"
#include "core/util/string_path.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/controls/message_box.h"
#include "view/commands/command_services.h"
#include "view/commands/scroll_placement.h"
#include "view/commands/text_format_commands.h"
#include "view/core/mavel_view.h"
#include "view/input/text_edit_tracker.h"

BEGIN_MESSAGE_MAP(CHyperlinkCommands, CMVViewExtension)
  ON_COMMAND(mv::kCmdOpenHyperlink, OnOpenHyperlink)
  ON_UPDATE_COMMAND_UI(mv::kCmdOpenHyperlink, OnUpdateHasHyperlink)
  ON_COMMAND(mv::kCmdEditHyperlink, OnEditHyperlink)
  ON_UPDATE_COMMAND_UI(mv::kCmdEditHyperlink, OnUpdateEditHyperlink)
  ON_COMMAND(mv::kCmdRemoveHyperlink, OnRemoveHyperlink)
  ON_UPDATE_COMMAND_UI(mv::kCmdRemoveHyperlink, OnUpdateHasHyperlink)
END_MESSAGE_MAP()

namespace mv {
namespace {
HyperlinkEditor g_hyperlinkEditor = nullptr;
}  // namespace

void SetHyperlinkEditor(HyperlinkEditor editor) { g_hyperlinkEditor = editor; }

std::u16string CantOpenLinkedFileText(std::u16string_view path) {
  return u"Can't open linked file: " + std::u16string(path) + u" .\nDo you want to fix the link?";
}
}  // namespace mv

bool CHyperlinkCommands::CanEditHyperlink() {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) return editor->CanEditHyperlink();
  return !m_view.GetSelection().empty();
}

std::int32_t CHyperlinkCommands::GetCurrentHyperlinkId() {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) return editor->GetHyperlinkAtCaret();
  CMVPaint* shape = m_view.GetLastSelectedObject();
  return shape ? shape->GetHyperlink() : 0;
}

void CHyperlinkCommands::SetHyperlink(std::int32_t id) {
  m_view.BeginDocumentChange(true);
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    (void)editor->SetHyperlink(id, editor->GetSelectionStart().position, editor->GetSelectionEnd().position);
  } else if (CMVPaint* shape = m_view.GetLastSelectedObject()) {
    CMVDocument* model = m_view.GetModel();
    shape->SetHyperlink(id, model ? model->GetRecordingUndo() : nullptr);
  }
  (void)m_view.EndDocumentChange(true);
}

std::u16string CHyperlinkCommands::DocumentFolder() {
  CMVDocument* model = m_view.GetModel();
  std::u16string path = model ? model->GetFullPathText() : std::u16string{};
  if (path.empty())
    if (CMavelDoc* doc = m_view.GetDrawing()) path = doc->GetPathName().GetString();
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? std::u16string{} : path.substr(0, slash);
}

bool CHyperlinkCommands::FollowFile(const CMVHyperLink& link) {
  const std::u16string stored = link.GetTargetString() ? *link.GetTargetString() : std::u16string{};
  std::u16string resolved;
  if (ResolveStoredFilePath(mv::StoredFileRecord{stored, link.IsLocalFile()}, DocumentFolder(), resolved)) {
    bool opened = false;
    CMavelDoc* drawing = mv::OpenLinkedDocument(resolved, opened);
    if (opened) {
      // A page inside the opened drawing: a view of it goes there.
      CMVPage* page = drawing && link.GetPageIdField() != -1 ? drawing->GetModel().FindPageById(link.GetPageIdField())
                                                            : nullptr;
      auto* view = page ? dynamic_cast<CMavelView*>(drawing->FindViewForPage(*page, nullptr)) : nullptr;
      if (auto* commands = view ? view->FindExtension<CHyperlinkCommands>() : nullptr)
        commands->GoToPageAndShape(link.GetPageIdField(), link.GetObjectIdField());
      return true;
    }
    if (ShellOpenFile(resolved)) return true;
  }
  const std::u16string message = mv::CantOpenLinkedFileText(resolved.empty() ? stored : resolved);
  if (::MessageBoxW(m_view.GetSafeHwnd(), message.c_str(), nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES)
    OnEditHyperlink();
  return true;
}

bool CHyperlinkCommands::FollowHyperlink(const CMVHyperLink* link) {
  if (link == nullptr) return false;
  switch (link->GetKind()) {
    case CMVHyperLink::kFile: (void)FollowFile(*link); break;
    case CMVHyperLink::kUrl:
      // The safe opener takes web and mail addresses only, never a program.
      if (const std::u16string* address = link->GetTargetString()) (void)ShellOpenFile(*address);
      break;
    case CMVHyperLink::kPage:
      m_view.BeginDocumentChange(true);
      GoToPageAndShape(link->GetTargetPageId(), link->GetTargetObjectId());
      (void)m_view.EndDocumentChange(true);
      break;
    default: break;
  }
  return true;
}

bool CHyperlinkCommands::FollowHyperlinkById(std::int32_t id) {
  if (id == 0) return false;
  CMVDocument* model = m_view.GetModel();
  CMVHyperlinkBook* book = model ? model->GetHyperlinkBook() : nullptr;
  (void)FollowHyperlink(book ? book->FindLink(id) : nullptr);
  return true;
}

void CHyperlinkCommands::GoToPageAndShape(std::int32_t pageId, std::int32_t shapeId) {
  CMVDocument* model = m_view.GetModel();
  CMavelDoc* doc = m_view.GetDrawing();
  if (model == nullptr || doc == nullptr) return;
  CMVPage* page = model->FindPageById(pageId);
  CMVSIOwner* shape = nullptr;
  if (shapeId != -1) {
    // A shape that left the page for another one takes that page along.
    shape = model->FindShapeById(shapeId);
    CMVSIOwner* owner = shape ? shape->GetPage() : nullptr;
    if (owner != nullptr && owner->AsPage() != nullptr) page = owner->AsPage();
  }
  if (page == nullptr) return;
  if (m_view.GetShownPageId() != page->GetId()) doc->ShowPageInView(m_view, *page);
  if (shape != nullptr)
    if (auto* placement = m_view.FindExtension<CScrollPlacement>())
      (void)placement->ScrollObjectIntoView(shape->AsPlaceObject(), 0, nullptr);
}

void CHyperlinkCommands::OnOpenHyperlink() {
  const std::int32_t id = GetCurrentHyperlinkId();
  const bool target = mv::ActiveTextEditor(m_view) != nullptr || !m_view.GetSelection().empty();
  if (!target || id == 0) {
    OnEditHyperlink();
    return;
  }
  (void)FollowHyperlinkById(id);
}

void CHyperlinkCommands::OnEditHyperlink() {
  if (!CanEditHyperlink() || mv::g_hyperlinkEditor == nullptr) return;
  CMVDocument* model = m_view.GetModel();
  CMVHyperlinkBook* book = model ? model->GetHyperlinkBook() : nullptr;
  if (book == nullptr) return;
  mv::HyperlinkChoice choice;
  if (!mv::g_hyperlinkEditor(m_view, book->FindLink(GetCurrentHyperlinkId()), choice)) return;
  const std::int32_t id = choice.link.GetKind() != CMVHyperLink::kNone ? book->AddLink(choice.link) : 0;
  SetHyperlink(id);
  if (choice.followNow) (void)FollowHyperlink(&choice.link);
}

void CHyperlinkCommands::OnRemoveHyperlink() { SetHyperlink(0); }

void CHyperlinkCommands::OnUpdateHasHyperlink(CCmdUI* ui) { ui->Enable(GetCurrentHyperlinkId() != 0); }

void CHyperlinkCommands::OnUpdateEditHyperlink(CCmdUI* ui) { ui->Enable(CanEditHyperlink()); }

namespace {
std::unique_ptr<CMVViewExtension> MakeHyperlinkCommands(CMavelView& view) {
  return std::make_unique<CHyperlinkCommands>(view);
}
}  // namespace

void RegisterHyperlinkCommands() { RegisterViewExtension(MakeHyperlinkCommands); }
