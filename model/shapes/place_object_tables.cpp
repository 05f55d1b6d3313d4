// The placement sections of the shape property grid: transform, end points
// and glue information.
#include <memory>

#include "model/shapes/place_object.h"
#include "model/shapes/property_table_builder.h"

using mv::PropertyTableBuilder;

std::unique_ptr<CMVSITable> CMVPlaceObject::GetPropertyTable(std::uint32_t kind) {
  constexpr int kLength = PropertyTableBuilder::kLength;
  constexpr int kYesNo = PropertyTableBuilder::kYesNo;
  constexpr int kPlain = PropertyTableBuilder::kPlain;
  CMVPlacement& p = m_placement;
  if (kind == kTableTransform) {
    PropertyTableBuilder b(*this, kind, u"Transform");
    b.Row().Pair(u"Width", p.width, 1, kLength).Pair(u"FlipX", p.flipX, 6, kYesNo);
    b.Row().Pair(u"Height", p.height, 2, kLength).Pair(u"FlipY", p.flipY, 7, kYesNo);
    b.Row().Pair(u"Angle", p.angle, 3, PropertyTableBuilder::kAngle).Pair(u"LocPinX", p.locPinX, 8, kLength);
    b.Row().Pair(u"GPinX", p.pinX, 4, kLength).Pair(u"LocPinY", p.locPinY, 9, kLength);
    b.Row().Pair(u"GPinY", p.pinY, 5, kLength);
    return b.Take();
  }
  if (!IsOneDimensional()) return nullptr;
  if (kind == kTableEndPoints && p.ends) {
    CMVEndPointCells& e = *p.ends;
    PropertyTableBuilder b(*this, kind, u"EndPoints");
    b.Row().Pair(u"BeginX", e.beginX, 10, kLength).Pair(u"EndX", e.endX, 12, kLength);
    b.Row().Pair(u"BeginY", e.beginY, 11, kLength).Pair(u"EndY", e.endY, 13, kLength);
    return b.Take();
  }
  if (kind == kTableGlue && m_connect) {
    CMVConnectCells& c = *m_connect;
    PropertyTableBuilder b(*this, kind, u"Glue Info");
    b.Row().Pair(u"ConnectObjBegin", c.objBegin, 129, kPlain).Pair(u"ConnectObjEnd", c.objEnd, 130, kPlain);
    b.Row().Pair(u"ConnectTypeBegin", c.typeBegin, 131, kPlain).Pair(u"ConnectTypeEnd", c.typeEnd, 132, kPlain);
    return b.Take();
  }
  return nullptr;
}
