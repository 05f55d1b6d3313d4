#include "view/commands/convert_commands.h"

#include <vector>

#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "model/document/document_drawing.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/vector_format.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"
#include "view/commands/editing_internal.h"
#include "view/core/mavel_view.h"

using namespace mv::editing;

namespace {

// Application texts naming what Convert picture to group makes.
constexpr int kTextMetafileToGroup = 448;
constexpr int kTextPictToGroup = 449;
constexpr int kTextVectorToGroup = 450;
constexpr int kTypeDrawnObject = 57;  // drawn shapes and connectors

std::int32_t IdOf(const CMVPaint& object) {
  std::int32_t id = -1;
  return object.GetObjectId(id) ? id : -1;
}

bool IsPictureToConvert(CMVCommonObj* object) {
  return IsKind(object, CMVVFPicture::kTypeCode) || IsKind(object, CMVMFPicture::kTypeCode) ||
         IsKind(object, CMVPictPicture::kTypeCode);
}

bool TakesVectorPicture(CMVCommonObj* object) {
  return IsKind(object, kTypeDrawnObject) || IsKind(object, kTypeGroup) || IsKind(object, CMVMFPicture::kTypeCode) ||
         IsKind(object, CMVPictPicture::kTypeCode);
}

// A vector picture holding at least one record shape.
bool HasRecords(CMVCommonObj& object) {
  auto* picture = dynamic_cast<CMVVFPicture*>(&object);
  CMVResIfcVF* data = picture ? picture->GetVFInterface() : nullptr;
  CMVVectorFormat* format = data ? data->GetVectorFormat() : nullptr;
  std::size_t first = 0, last = 0;
  return format != nullptr && format->FirstShape(first, last);
}

}  // namespace

BEGIN_MESSAGE_MAP(CConvertCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kConvertPictureToGroup, OnConvertPictureToGroup)
  ON_UPDATE_COMMAND_UI(mv::cmd::kConvertPictureToGroup, OnUpdateConvertPictureToGroup)
  ON_COMMAND(mv::cmd::kConvertToVectorPicture, OnConvertToVectorPicture)
  ON_UPDATE_COMMAND_UI(mv::cmd::kConvertToVectorPicture, OnUpdateConvertToVectorPicture)
END_MESSAGE_MAP()

template <class Takes, class Convert>
void CConvertCommands::ConvertSelection(UINT command, Takes takes, Convert convert) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  std::vector<CMVPaint*> objects;
  for (CMVPaint* paint : SelectedPaints(m_view))
    if (takes(paint) && ContainerOf(*paint) != nullptr) objects.push_back(paint);
  if (objects.empty()) return;
  DocumentChange change(m_view);
  change.Open();
  (void)m_view.DeselectAll();
  std::vector<CMVPaint*> made;
  for (CMVPaint* object : objects) {
    mv::DocumentDrawing drawing(*ContainerOf(*object), *model);
    if (CMVPaint* result = convert(drawing, *object)) made.push_back(result);
  }
  if (CMavelDoc* doc = m_view.GetDrawing()) {
    doc->CloseOrphanedTableWindows();
    doc->CloseOrphanedEditGroupWindows();
  }
  for (CMVPaint* object : made) m_view.AddEntry(object);
  change.Close();
  m_view.InvalidateSelection();
  m_view.FlushInvalidRegions();
  ReportCommand(command);
}

void CConvertCommands::OnConvertPictureToGroup() {
  ConvertSelection(mv::cmd::kConvertPictureToGroup, IsPictureToConvert,
                   [](mv::DocumentDrawing& drawing, CMVPaint& object) -> CMVPaint* {
                     CMVPaint* picture = &object;
                     // Metafiles and PICT pictures become vector pictures first.
                     if (!IsKind(picture, CMVVFPicture::kTypeCode))
                       picture = drawing.ConvertToVectorPicture(IdOf(*picture));
                     return picture != nullptr ? drawing.ConvertToGroup(IdOf(*picture)) : nullptr;
                   });
}

void CConvertCommands::OnConvertToVectorPicture() {
  ConvertSelection(mv::cmd::kConvertToVectorPicture, TakesVectorPicture,
                   [](mv::DocumentDrawing& drawing, CMVPaint& object) {
                     return drawing.ConvertToVectorPicture(IdOf(object));
                   });
}

void CConvertCommands::OnUpdateConvertPictureToGroup(CCmdUI* ui) {
  CMVCommonObj* first = m_view.GetFirstSelected();
  int text = 0;
  bool enable = true;
  if (IsKind(first, CMVMFPicture::kTypeCode)) {
    text = kTextMetafileToGroup;
  } else if (IsKind(first, CMVPictPicture::kTypeCode)) {
    text = kTextPictToGroup;
  } else if (IsKind(first, CMVVFPicture::kTypeCode)) {
    text = kTextVectorToGroup;
    enable = HasRecords(*first);
  } else {
    ui->Enable(FALSE);
    return;
  }
  ui->SetText(mv::LoadAppText(text).c_str());
  ui->Enable(enable ? TRUE : FALSE);
}

void CConvertCommands::OnUpdateConvertToVectorPicture(CCmdUI* ui) {
  ui->Enable(TakesVectorPicture(m_view.GetFirstSelected()) ? TRUE : FALSE);
}

std::unique_ptr<CMVViewExtension> MakeConvertCommands(CMavelView& view) {
  return std::make_unique<CConvertCommands>(view);
}
