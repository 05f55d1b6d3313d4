// Turning a drawn shape into a vector picture that looks the same: the
// shape's drawing is recorded into new VF resource data shown by a new
// picture placed where the shape was.
#include "model/pictures/shape_to_picture.h"

#include <algorithm>
#include <cfloat>

#include "model/connectors/mv_group.h"
#include "model/pictures/picture_document.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"

bool CMVResourceTable::AttachVFFromShape(CMVResInterface& ifc, CMVPaint& shape, CMVPlaceObject* placement) {
  auto vf = std::make_unique<CMVResDataVF>();
  if (!vf->BuildFromShape(shape, placement)) return false;
  (void)AddAndAttach(std::move(vf), ifc);
  return true;
}

bool CMVResIfcVF::AttachFromShape(CMVPaint& shape, CMVPlaceObject* placement) {
  CMVResourceTable* table = GetTable();
  return table != nullptr && table->AttachVFFromShape(*this, shape, placement);
}

bool CMVPicture::InitFromShape(CMVPaint& shape, CMVPlaceObject* placement) {
  auto* ifc = dynamic_cast<CMVResIfcVF*>(m_interface.get());
  if (ifc == nullptr || !ifc->AttachFromShape(shape, placement)) return false;
  const CMVPlaceObject& frame = placement ? *placement : static_cast<const CMVPlaceObject&>(shape);
  const MVDPoint at = frame.LocalToWorld(MVDPoint{frame.GetWidth() * 0.5, frame.GetHeight() * 0.5});
  AngleCell().SetDouble(frame.GetAngle());
  CopyNameAndDescription(shape);
  SetSizeFromResource(at);
  Init();
  return true;
}

std::unique_ptr<CMVVFPicture> CreateVFPictureFromShape(CMVPaint& shape, CMVPlaceObject* placement) {
  CMVPaintOwner* owner = shape.GetOwner();
  CMVResourceTable* table = CMVPicture::DocumentTableOf(owner);
  if (table == nullptr) return nullptr;
  auto picture = std::make_unique<CMVVFPicture>(owner, owner->NewObjectId(), table);
  if (!picture->InitFromShape(shape, placement)) return nullptr;
  CMVResourceData& data = *picture->GetResourceData();
  // Its own index keeps two pictures of one shape from ever being merged.
  data.m_sourceIndex = data.GetIndex();
  data.m_appNumber = 0;
  auto* document = dynamic_cast<mv::IPictureDocument*>(owner->GetDocument());
  data.m_docSerial = document ? document->GetRuntimeSerial() : 0;
  data.SetName(u"From CMVPaint");
  return picture;
}

namespace {

// The upright box that encloses the shape in its parent: centre and size.
void UprightBox(CMVPaint& shape, MVDPoint& centre, MVDPoint& size) {
  const MVDRect& frame = shape.GetFrameRect();
  MVDPoint min{DBL_MAX, DBL_MAX}, max{-DBL_MAX, -DBL_MAX};
  for (MVDPoint corner : {MVDPoint{frame.left, frame.top}, MVDPoint{frame.right, frame.top},
                          MVDPoint{frame.right, frame.bottom}, MVDPoint{frame.left, frame.bottom}}) {
    const MVDPoint p = shape.LocalToParent(corner);
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  centre = {(min.x + max.x) / 2, (min.y + max.y) / 2};
  size = {max.x - min.x, max.y - min.y};
}

// Copies of the pictures among the group's members (groups entered) into
// `target`, each where its original is. VF pictures are left out: their
// records are part of the group's recorded drawing.
void CopyPictures(CMVMasterGroup& members, CMVGroup& target) {
  for (int i = 0; i < members.GetPaintCount(); ++i) {
    CMVPaint* member = members.GetPaintAt(i);
    if (member == nullptr) continue;
    if (member->AsGroup() != nullptr) {
      if (CMVMasterGroup* inner = member->AsMasterGroup()) CopyPictures(*inner, target);
      continue;
    }
    auto* picture = dynamic_cast<CMVPicture*>(member);
    if (picture == nullptr || picture->AsVFPicture() != nullptr) continue;
    CMVPaintOwner* owner = member->GetOwner();
    const std::uint32_t id = owner ? owner->NewObjectId() : 0;
    std::unique_ptr<CMVCommonObj> made = picture->Clone(&target, id);
    CMVPaint* clone = made ? made->AsPaint() : nullptr;
    if (clone == nullptr) continue;
    (void)made.release();
    std::unique_ptr<CMVPaint> copy(clone);
    copy->RecompileFormulas(nullptr);
    // The pin goes where the original's is, in the new group's space.
    MVDPoint pin = member->LocalToWorld(MVDPoint{member->GetLocPinX(), member->GetLocPinY()});
    target.WorldToLocalPt(pin, nullptr);
    copy->PinXCell().SetDouble(pin.x);
    copy->PinYCell().SetDouble(pin.y);
    copy->RecalcBounds();
    (void)target.AddPaint(std::move(copy), nullptr);
  }
}

}  // namespace

std::unique_ptr<CMVVFPicture> CreateVectorPictureFromShape(CMVPaint& shape) {
  CMVPaintOwner* owner = shape.GetOwner();
  if (owner == nullptr) return nullptr;
  MVDPoint centre, size;
  UprightBox(shape, centre, size);
  CMVPlaceObject placement(owner, centre, size.x, size.y);
  return CreateVFPictureFromShape(shape, &placement);
}

std::unique_ptr<CMVPaint> CreateVectorPictureFromGroup(CMVPaint& group) {
  std::unique_ptr<CMVVFPicture> picture = CreateVectorPictureFromShape(group);
  CMVMasterGroup* members = group.AsMasterGroup();
  if (picture == nullptr || members == nullptr) return picture;
  CMVPaintOwner* owner = group.GetOwner();
  MVDPoint centre, size;
  UprightBox(group, centre, size);
  std::unique_ptr<CMVGroup> holder = CMVGroup::CreateNew(owner, owner->NewObjectId(), centre, size.x, size.y);
  if (holder == nullptr) return picture;
  CopyPictures(*members, *holder);
  if (holder->GetPaintCount() == 0) {
    holder->Release(0);
    return picture;
  }
  // The picture is drawn above the copies, in the group's space.
  MVDPoint pin = picture->LocalToWorld(MVDPoint{picture->GetLocPinX(), picture->GetLocPinY()});
  holder->WorldToLocalPt(pin, nullptr);
  (void)picture->SetOwner(holder.get());
  picture->PinXCell().SetDouble(pin.x);
  picture->PinYCell().SetDouble(pin.y);
  picture->RecalcBounds();
  (void)holder->AddPaint(std::move(picture), nullptr);
  return holder;
}
