// Turning a drawn shape into a vector picture that looks the same: the
// shape's drawing is recorded into new VF resource data shown by a new
// picture placed where the shape was.
#include "model/pictures/shape_to_picture.h"

#include <algorithm>
#include <cfloat>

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

std::unique_ptr<CMVVFPicture> CreateVectorPictureFromShape(CMVPaint& shape) {
  CMVPaintOwner* owner = shape.GetOwner();
  if (owner == nullptr) return nullptr;
  // The upright box that encloses the shape in its parent.
  const MVDRect& frame = shape.GetFrameRect();
  MVDPoint min{DBL_MAX, DBL_MAX}, max{-DBL_MAX, -DBL_MAX};
  for (MVDPoint corner : {MVDPoint{frame.left, frame.top}, MVDPoint{frame.right, frame.top},
                          MVDPoint{frame.right, frame.bottom}, MVDPoint{frame.left, frame.bottom}}) {
    const MVDPoint p = shape.LocalToParent(corner);
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  CMVPlaceObject placement(owner, MVDPoint{(min.x + max.x) / 2, (min.y + max.y) / 2}, max.x - min.x, max.y - min.y);
  return CreateVFPictureFromShape(shape, &placement);
}
