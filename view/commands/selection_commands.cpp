#include "view/commands/selection_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "docwindows/mavel_doc.h"
#include "model/connectors/mv_group.h"
#include "dialogs/app_message_box.h"
#include "model/document/mv_page.h"
#include "model/pictures/embedded_file.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/editing_internal.h"
#include "view/commands/text_format_commands.h"
#include "view/core/mavel_view.h"
#include "view/input/text_edit_tracker.h"
#include "platform/base/utf16.h"

using namespace mv::editing;

BEGIN_MESSAGE_MAP(CSelectionCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kSelectAll, OnSelectAll)
  ON_COMMAND(mv::cmd::kSelectNext, OnSelectNext)
  ON_COMMAND(mv::cmd::kSelectPrevious, OnSelectPrevious)
  ON_COMMAND(mv::cmd::kSelectConnected, OnSelectConnected)
  ON_COMMAND(mv::cmd::kInsertPicture, OnInsertPicture)
  ON_COMMAND(mv::cmd::kInsertObject, OnInsertObject)
  ON_COMMAND(mv::cmd::kUndo, OnUndo)
  ON_COMMAND(mv::cmd::kRedo, OnRedo)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSelectAll, OnUpdateSelectAll)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSelectNext, OnUpdateSelectWalk)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSelectPrevious, OnUpdateSelectWalk)
  ON_UPDATE_COMMAND_UI(mv::cmd::kSelectConnected, OnUpdateSelectConnected)
  ON_UPDATE_COMMAND_UI(mv::cmd::kUndo, OnUpdateUndo)
  ON_UPDATE_COMMAND_UI(mv::cmd::kRedo, OnUpdateRedo)
END_MESSAGE_MAP()

void CSelectionCommands::OnSelectAll() {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    editor->SelectAll();
    return;
  }
  m_view.SelectAll();
  m_view.FlushInvalidRegions();
}

void CSelectionCommands::OnUpdateSelectAll(CCmdUI* ui) {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    ui->Enable(editor->GetText()->GetLength() > 0);
    return;
  }
  CMVMasterGroup* container = m_view.GetCurrentContainer();
  ui->Enable(container != nullptr && container->GetPaintCount() > 0);
}

void CSelectionCommands::WalkSelection(bool forward) {
  CMVMasterGroup* container = m_view.GetCurrentContainer();
  if (container == nullptr || container->GetPaintCount() == 0) return;
  CMVPaint* start = m_view.GetLastSelectedObject();
  // Inside a group being worked on, the walk stays among its members.
  CMVMasterGroup* walk = container;
  if (start != nullptr)
    if (CMVMasterGroup* own = ContainerOf(*start); own != nullptr && own->AsGroup() != nullptr) walk = own;
  std::vector<CMVPaint*> members = walk->GetMembers();
  if (!forward) std::reverse(members.begin(), members.end());
  const auto at = std::find(members.begin(), members.end(), start);
  const std::size_t first = at == members.end() ? 0 : static_cast<std::size_t>(at - members.begin()) + 1;
  CMVPaint* found = nullptr;
  for (std::size_t k = 0; k < members.size(); ++k) {
    CMVPaint* candidate = members[(first + k) % members.size()];
    if (candidate == start) break;
    if (candidate->IsOnSelectableLayer()) {
      found = candidate;
      break;
    }
  }
  if (found == nullptr || found == start) return;
  m_view.ClickSelect(found, true);
  // Shift+Tab moves the selection as Tab does, even with Shift held.
  if (!forward && start != nullptr) (void)m_view.Deselect(start);
  m_view.RedrawAll();
}

void CSelectionCommands::OnSelectNext() { WalkSelection(true); }
void CSelectionCommands::OnSelectPrevious() { WalkSelection(false); }

void CSelectionCommands::OnUpdateSelectWalk(CCmdUI* ui) { ui->Enable(AnySelectedPlaced(m_view)); }

void CSelectionCommands::OnSelectConnected() {
  CMVCommonObj* first = m_view.GetFirstSelected();
  if (!IsKind(first, kTypePaint)) return;
  (void)m_view.DeselectAll();
  m_view.SetSelectConnected(true);
  m_view.AddEntry(first);
  m_view.SetSelectConnected(false);
  m_view.FlushInvalidRegions();
  ReportCommand(mv::cmd::kSelectConnected);
}

void CSelectionCommands::OnUpdateSelectConnected(CCmdUI* ui) { ui->Enable(AnySelectedOfKind(m_view, kTypePaint)); }

namespace {

mv::PictureFileChooser& Chooser() {
  static mv::PictureFileChooser chooser;
  return chooser;
}

mv::PictureFileChooser& ObjectChooser() {
  static mv::PictureFileChooser chooser;
  return chooser;
}

MVDPoint WindowCentre(CMavelView& view) {
  const RECT client = view.GetClientArea();
  return view.GetTool().DeviceToDoc(POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2}, true);
}

}  // namespace

void mv::SetPictureFileChooser(PictureFileChooser chooser) { Chooser() = std::move(chooser); }
void mv::SetObjectFileChooser(PictureFileChooser chooser) { ObjectChooser() = std::move(chooser); }

void CSelectionCommands::OnInsertPicture() {
  if (!Chooser()) return;
  const std::optional<std::u16string> path = Chooser()();
  if (!path || path->empty()) return;
  if (!InsertPictureFile(*path, WindowCentre(m_view)))
    AppMessageBox(u"The file could not be read as a picture.", MB_OK | MB_ICONEXCLAMATION);
}

void CSelectionCommands::OnInsertObject() {
  if (!ObjectChooser()) return;
  const std::optional<std::u16string> path = ObjectChooser()();
  if (!path || path->empty()) return;
  if (const std::optional<std::string> error = InsertObjectFile(*path, WindowCentre(m_view)))
    AppMessageBox(u"The file could not be inserted as an object: " + mv::Utf8ToUtf16(*error) + u".", MB_OK | MB_ICONEXCLAMATION);
}

std::optional<std::string> CSelectionCommands::InsertObjectFile(const std::u16string& path, const MVDPoint& point) {
  CMVDocument* model = m_view.GetModel();
  CMVMasterGroup* container = m_view.GetCurrentContainer();
  if (model == nullptr || container == nullptr) return "no page to insert into";
  mv::Result<mv::EmbeddedFile> file = mv::EmbedFile(mv::Utf16ToUtf8(path));
  if (!file) return file.error().message;
  // The object's natural size comes from a first item; the shape then
  // takes a copy of it.
  CMVCntrItem natural(nullptr);
  if (!natural.SetObject(file->className, std::move(file->data), file->picture)) return "its picture could not be made";
  const auto id = static_cast<std::uint32_t>(model->NewObjectId());
  // Placed at the page point, in the container's coordinates.
  std::unique_ptr<CMVOlePaint> shape = CMVOlePaint::CreateOlePaintFrom(container, id, &natural, point.x, point.y);
  if (!shape) return "the object could not be placed";
  (void)m_view.DeselectAll();
  DocumentChange change(m_view);
  change.Open();
  CMVPaint& added = model->AddObject(std::move(shape), *container, -1, RecordingUndo(m_view));
  constexpr std::uint8_t kActivateObject = 5;
  added.SetDoubleClick(RecordingUndo(m_view), kActivateObject);
  added.RecalcBounds();
  m_view.ClickSelect(&added, true);
  m_view.RefreshObject(&added);
  change.Close();
  m_view.FlushInvalidRegions();
  return std::nullopt;
}

bool CSelectionCommands::InsertPictureFile(const std::u16string& path, const MVDPoint& point) {
  CMVDocument* model = m_view.GetModel();
  CMVMasterGroup* container = m_view.GetCurrentContainer();
  if (model == nullptr || container == nullptr) return false;
  const auto id = static_cast<std::uint32_t>(model->NewObjectId());
  // Centred on the page point, in the container's coordinates.
  std::unique_ptr<CMVPaint> picture = CMVRasterPicture::CreateFromFile(path, container, id, model->GetResourceTable(), point);
  if (!picture) picture = CMVMFPicture::CreateFromFile(path, container, id, model->GetResourceTable(), point);
  if (!picture) return false;
  CMVCommonObj* previous = m_view.GetFirstSelected();
  if ((m_view.GetModifiers() & 3) == 0) (void)m_view.DeselectAll();
  DocumentChange change(m_view);
  change.Open();
  CMVPaint& added = model->AddObject(std::move(picture), *container, -1, RecordingUndo(m_view));
  added.RecalcBounds();
  if (previous != nullptr && m_view.m_connectionMode != 0)
    (void)ConnectObjects(m_view, previous, &added, m_view.m_connectionMode == 2);
  m_view.ClickSelect(&added, true);
  m_view.RefreshObject(&added);
  change.Close();
  m_view.FlushInvalidRegions();
  return true;
}

namespace {

// The identifiers of the selected shapes.
std::vector<std::int32_t> SelectedIds(CMavelView& view) {
  std::vector<std::int32_t> ids;
  for (const SelectionEntry& entry : view.GetSelection())
    if (CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr) ids.push_back(paint->GetId());
  return ids;
}

// Selects again the shapes of `ids` that the step left in the view's page or
// edited group:
// undoing a text or a colour keeps the shape selected, so that typing and
// the arrow keys go on acting on it.
void Reselect(CMavelView& view, const std::vector<std::int32_t>& ids) {
  CMVDocument* model = view.GetModel();
  CMVMasterGroup* container = view.GetCurrentContainer();
  if (model == nullptr || container == nullptr) return;
  for (const std::int32_t id : ids) {
    auto* paint = dynamic_cast<CMVPaint*>(model->FindShapeById(id));
    if (paint != nullptr && container->Contains(paint)) (void)view.SelectObject(paint);
  }
}

}  // namespace

void CSelectionCommands::OnUndo() {
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return;
  // The selection may name objects the step takes away: it is let go
  // before the step and taken up again by identifier after it.
  const std::vector<std::int32_t> selected = SelectedIds(m_view);
  (void)m_view.DeselectAll();
  (void)doc->Undo();
  Reselect(m_view, selected);
  // The step's repaint is over: the marks taken up again show now.
  m_view.FlushInvalidRegions();
  ReportCommand(mv::cmd::kUndo);
}

void CSelectionCommands::OnRedo() {
  CMavelDoc* doc = m_view.GetDrawing();
  if (doc == nullptr) return;
  const std::vector<std::int32_t> selected = SelectedIds(m_view);
  (void)m_view.DeselectAll();
  (void)doc->Redo();
  Reselect(m_view, selected);
  m_view.FlushInvalidRegions();
  ReportCommand(mv::cmd::kRedo);
}

void CSelectionCommands::OnUpdateUndo(CCmdUI* ui) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) {
    ui->Enable(FALSE);
    return;
  }
  CMVUndoManager& undo = model->GetUndoManager();
  ui->Enable(undo.CanUndo());
  const std::u16string text = undo.GetUndoMenuText();
  ui->SetText(text.c_str());
}

void CSelectionCommands::OnUpdateRedo(CCmdUI* ui) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) {
    ui->Enable(FALSE);
    return;
  }
  CMVUndoManager& undo = model->GetUndoManager();
  ui->Enable(undo.CanRedo());
  const std::u16string text = undo.GetRedoMenuText();
  ui->SetText(text.c_str());
}

std::unique_ptr<CMVViewExtension> MakeSelectionCommands(CMavelView& view) {
  return std::make_unique<CSelectionCommands>(view);
}
