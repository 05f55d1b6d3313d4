#include "view/commands/library_commands.h"

#include <algorithm>
#include <string>

#include "core/dc/offscreen.h"
#include "dialogs/app_message_box.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "view/commands/editing_internal.h"
#include "view/commands/library_panel.h"
#include "view/commands/replace_commands.h"
#include "view/core/mavel_view.h"

using namespace mv::editing;

namespace {

constexpr int kTypeOleObject = 62;
constexpr int kTextUntitled = 397;
constexpr int kIconSize = 32;

// One shape as the icon renderer draws it.
class LibraryIconObject final : public mv::OffscreenObject {
 public:
  explicit LibraryIconObject(CMVPaint& paint) : m_paint(paint) {}
  MVDRect GetDocBounds() const override { return m_paint.GetExtentBoundsIn(nullptr); }
  void Draw(CMVTool& tool) override { (void)m_paint.PaintText(tool, 0); }

 private:
  CMVPaint& m_paint;
};

// The master's icon drawn from the objects; false when none could be drawn.
bool SetIconFrom(CMVMasterObject& master, const std::vector<CMVPaint*>& objects, CMVDocument& document) {
  std::vector<LibraryIconObject> adapters;
  adapters.reserve(objects.size());
  std::vector<mv::OffscreenObject*> drawn;
  for (CMVPaint* object : objects) drawn.push_back(&adapters.emplace_back(*object));
  void* bits = nullptr;
  HBITMAP icon = RenderObjectsToBitmap(drawn, &bits, &document.GetIndexDecoder(), 1.0);
  if (icon == nullptr) return false;
  const bool set = bits != nullptr && master.SetIconBits(static_cast<const std::uint8_t*>(bits), kIconSize, kIconSize,
                                                         kIconSize * 4);
  ::DeleteObject(icon);
  return set;
}

CMVLibrary* ActiveLibrary() {
  mv::ILibraryPanel* panel = mv::GetLibraryPanel();
  return panel ? panel->GetActiveLibrary() : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLibraryCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kAddToLibrary, OnAddToLibrary)
  ON_COMMAND(mv::cmd::kReplaceLibraryObject, OnReplaceLibraryObject)
  ON_UPDATE_COMMAND_UI(mv::cmd::kAddToLibrary, OnUpdateAddToLibrary)
  ON_UPDATE_COMMAND_UI(mv::cmd::kReplaceLibraryObject, OnUpdateReplaceLibraryObject)
END_MESSAGE_MAP()

std::unique_ptr<CMVPaint> CLibraryCommands::CopyForMaster(CMVMasterObject& master,
                                                          const std::vector<CMVPaint*>& objects) {
  if (objects.empty()) return nullptr;
  if (objects.size() == 1) return objects.front()->CopyIntoMaster(master);
  const MVDRect box = UnionOfBounds(objects);
  const MVDPoint centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  std::unique_ptr<CMVGroup> group =
      CMVGroup::CreateNew(&master, master.NewObjectId(), centre, box.right - box.left, box.bottom - box.top);
  if (group == nullptr) return nullptr;
  for (CMVPaint* object : objects) {
    std::unique_ptr<CMVPaint> copy = object->CopyIntoMaster(master);
    if (copy == nullptr) continue;
    // Inside the group the copy's page place is its group-local place:
    // put it back where the original stands.
    const MVDPoint pin = object->GetPinWorld();
    CMVPaint& member = group->InsertAt(-1, std::move(copy), nullptr);
    member.MoveTo(pin.x, pin.y, nullptr);
  }
  if (group->GetMembers().empty()) return nullptr;
  return std::unique_ptr<CMVPaint>(static_cast<CMVPaint*>(group.release()));
}

void CLibraryCommands::OnAddToLibrary() {
  CMVLibrary* library = ActiveLibrary();
  CMVDocument* model = m_view.GetModel();
  const std::vector<CMVPaint*> objects = SelectedPaints(m_view);
  if (library == nullptr || model == nullptr || objects.empty()) return;
  auto master = std::make_unique<CMVMasterObject>(library);
  std::unique_ptr<CMVPaint> drawing = CopyForMaster(*master, objects);
  if (drawing == nullptr) return;  // the new master is discarded
  (void)SetIconFrom(*master, objects, *model);
  std::u16string name(objects.front()->NameCell().GetText());
  if (name.empty()) name = mv::LoadAppText(kTextUntitled);
  master->SetShape(std::move(drawing));
  master->SetName(std::move(name));
  CMVMasterObject& added = library->AddMaster(std::move(master));
  library->SetModified(true);
  if (mv::ILibraryPanel* panel = mv::GetLibraryPanel()) {
    panel->SetSelectedMaster(&added);
    panel->RepaintLibraryWindow();
  }
}

void CLibraryCommands::OnReplaceLibraryObject() {
  mv::ILibraryPanel* panel = mv::GetLibraryPanel();
  CMVMasterObject* master = panel ? panel->GetSelectedMaster() : nullptr;
  CMVLibrary* library = master ? master->GetLibrary() : nullptr;
  if (library == nullptr) return;
  std::unique_ptr<CMVPaint> drawing = CopyForMaster(*master, SelectedPaints(m_view));
  if (drawing == nullptr) return;
  master->SetShape(std::move(drawing));
  library->SetModified(true);
  panel->RepaintLibraryWindow();
}

void CLibraryCommands::OnUpdateAddToLibrary(CCmdUI* ui) {
  const auto& selection = m_view.GetSelection();
  const bool ole = std::any_of(selection.begin(), selection.end(),
                               [](const SelectionEntry& e) { return IsKind(e.shape, kTypeOleObject); });
  ui->Enable(!selection.empty() && ActiveLibrary() != nullptr && !ole);
}

void CLibraryCommands::OnUpdateReplaceLibraryObject(CCmdUI* ui) {
  ui->Enable(CReplaceCommands::CanReplace(m_view));
}

std::unique_ptr<CMVViewExtension> MakeLibraryCommands(CMavelView& view) {
  return std::make_unique<CLibraryCommands>(view);
}
