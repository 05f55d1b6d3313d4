#include "model/pictures/picture_shapes_group.h"

#include <vector>

#include "model/connectors/mv_group.h"
#include "model/pictures/picture.h"

namespace mv {

void LeaveFormulaGraph(CMVPaint& shape) {
  if (CMVGroup* group = shape.AsGroup())
    for (CMVPaint* member : group->GetMembers()) LeaveFormulaGraph(*member);
  shape.RemoveFromGraph(nullptr);
}

PictureShapesGroup::PictureShapesGroup(CMVPicture& picture) {
  CMVPaintOwner* parent = picture.GetOwner();
  if (parent == nullptr) return;
  const MVDPoint centre = picture.LocalToParent(MVDPoint{picture.GetWidth() / 2, picture.GetHeight() / 2});
  m_group = CMVGroup::CreateNew(parent, parent->NewObjectId(), centre, picture.GetWidth(), picture.GetHeight());
  if (m_group == nullptr) return;
  m_group->AngleCell().SetDouble(picture.GetAngle());
  std::vector<std::unique_ptr<CMVPaint>> made;
  const bool converted = picture.ConvertToShapes(*m_group, made, nullptr);
  for (auto& shape : made) (void)m_group->AddPaint(std::move(shape), nullptr);
  if (!converted || m_group->GetPaintCount() == 0) {
    LeaveFormulaGraph(*m_group);
    m_group->Release(0);
    m_group.reset();
  }
}

PictureShapesGroup::~PictureShapesGroup() {
  if (m_group == nullptr) return;
  LeaveFormulaGraph(*m_group);
  m_group->Release(0);
}

}  // namespace mv
