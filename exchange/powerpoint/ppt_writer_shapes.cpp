// Slides and their drawings: which objects are written, their shape types,
// anchors and groups, and the text box written beside a shape whose text
// does not fill it.
//
// Every anchor is in slide master units. A group's own coordinate
// rectangle is set to its frame in those units, so its members keep slide
// coordinates and show at their page position.
#include <algorithm>
#include <cmath>

#include "core/geometry.h"
#include "exchange/powerpoint/ppt_writer.h"
#include "exchange/powerpoint/ppt_writer_internal.h"
#include "exchange/powerpoint/record_types.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture_shapes_group.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/pict_resource.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/vector_stand_in.h"
#include "model/pictures/vf_picture.h"
#include "model/text/text_object.h"

namespace {

using ppt::writer::kDegreesPerRadian;
using ppt::writer::kShapeScale;
constexpr double kTwoPi = 6.283185307179586;
constexpr std::uint32_t kSpHaveAnchor = 0x200, kSpHaveType = 0x800, kSpFlipH = 0x40, kSpFlipV = 0x80,
                        kSpConnector = 0x100;

constexpr std::uint32_t kSlideScheme[8] = {0xFFFFFF, 0x000000, 0x808080, 0x000000,
                                           0x99CC00, 0xCC3333, 0xFFCCCC, 0xB2B2B2};

double Normalized(double angle) {
  angle = std::fmod(angle, kTwoPi);
  return angle < 0 ? angle + kTwoPi : angle;
}

// Objects turned by exactly 45, 135, 225 or 315 degrees are written one
// degree further, so that the side on which their anchor stands is settled.
double WrittenAngle(const CMVPlaceObject& object) {
  const double angle = Normalized(object.GetAngle());
  if (angle == 0) return object.GetAngle();
  std::int32_t d = static_cast<std::int32_t>(angle * kDegreesPerRadian * 100);
  if (d < 0) d = (d + 36000) % 36000;
  const std::int32_t h = (d * 655 + 0x8000) >> 16;
  if (h == 45 || h == 135 || h == 225 || h == 315) return (h + 1) * 0.01745329252;
  return object.GetAngle();
}

std::int32_t Hundredths(double angle) { return static_cast<std::int32_t>(angle * kDegreesPerRadian * 100); }

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

bool NearPoint(MVDPoint a, MVDPoint b) { return Near(a.x, b.x) && Near(a.y, b.y); }

double Distance(MVDPoint a, MVDPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool HasNoVisibleGeometry(CMVPaint& object) {
  auto* shape = dynamic_cast<CMVShape*>(&object);
  if (shape == nullptr) return true;
  for (int i = 0; i < shape->GetSectionCount(); ++i)
    if (shape->GetSection(i)->IsVisible()) return false;
  return true;
}

bool IsConnectorOwned(CMVPlaceObject& object) {
  CMVPaintOwner* owner = object.GetOwner();
  CMVPaint* paint = owner ? owner->AsPaint() : nullptr;
  return paint != nullptr && dynamic_cast<CMVConnector*>(paint) != nullptr;
}

// The text box's inner margins: 0.1 mm to English Metric Units.
void AddTextMarginsOf(const CMVText& text, EscherPropertyTable& table) {
  const auto emu = [](double margin) { return static_cast<std::int32_t>(margin * 3600); };
  table.AddTextMargins(emu(text.GetLeftMargin()), emu(text.GetTopMargin()), emu(text.GetRightMargin()),
                       emu(text.GetBottomMargin()));
}

}  // namespace

int PPTWriter::ObjectKind(CMVPaint& object) {
  if (object.AsGroup() != nullptr) return kGroup;
  if (dynamic_cast<CMVSmartConnector*>(&object) != nullptr) return kSmartConnector;
  if (dynamic_cast<CMVConnector*>(&object) != nullptr) return kConnector;
  if (dynamic_cast<CMVShape*>(&object) != nullptr) return kDrawnShape;
  if (object.AsRasterPicture() != nullptr) return kRasterPicture;
  if (dynamic_cast<CMVMFPicture*>(&object) != nullptr) return kMetafilePicture;
  if (dynamic_cast<CMVVFPicture*>(&object) != nullptr) return kVectorPicture;
  if (dynamic_cast<CMVPictPicture*>(&object) != nullptr) return kPictPicture;
  if (object.AsOlePaint() != nullptr) return kOleObject;
  return kNotExported;
}

CMVText* PPTWriter::ShownText(CMVPaint& object) {
  CMVText* text = object.GetTextBlockIfAny();
  if (text == nullptr || text->GetString().empty() || !text->OwnerShowsText()) return nullptr;
  return text;
}

// --- Slides ----------------------------------------------------------------------------

bool PPTWriter::WriteSlide(int index) {
  CMVPage* page = index < m_pageCount ? m_document->GetPageAt(index) : nullptr;
  if (page == nullptr) return false;
  PptEscherEx& x = *m_escher;
  x.SetOffset((0x00400000 + static_cast<std::uint32_t>(index)) | PptEscherEx::kOwnKeyBit, m_out.Tell());
  x.BeginContainer(ppt::RT_Slide);
  x.WriteAtomHeader(24, ppt::RT_SlideAtom, 2, 0);
  m_out.WriteUInt32(16).WriteUInt32(0).WriteUInt32(0);
  m_out.WriteUInt32(0x80000000).WriteUInt32(static_cast<std::uint32_t>(index) + 256);
  m_out.WriteUInt16(7).WriteUInt16(0);  // master objects, scheme and background
  EscherSolverContainer rules;
  x.BeginContainer(ppt::RT_Drawing);
  x.BeginContainer(ppt::msofbtDgContainer);
  (void)x.OpenGroup(nullptr, 0, {}, nullptr, false, false);
  WriteBackgroundPage(*page);
  WriteShapes(rules, *page);
  x.CloseGroup();
  WriteBackgroundShape(false);
  rules.WriteSolverContainer(m_out);
  x.EndContainer();
  x.EndContainer();
  WriteColorScheme(1, kSlideScheme);
  x.EndContainer();
  return true;
}

void PPTWriter::WriteShapes(EscherSolverContainer& rules, CMVMasterGroup& container) {
  for (int i = 0; i < container.GetPaintCount(); ++i) {
    CMVPaint* object = container.GetPaintAt(i);
    // Objects of hidden layers stay out of the file, as in every export.
    if (object == nullptr || !object->IsOnVisibleLayer()) continue;
    WriteObject(rules, *object);
  }
}

void PPTWriter::WriteObject(EscherSolverContainer& rules, CMVPaint& object) {
  const int kind = ObjectKind(object);
  switch (kind) {
    case kDrawnShape:
      if (!HasNoVisibleGeometry(object)) WriteDrawnShape(rules, object, kind);
      break;
    case kGroup:
      WriteGroup(rules, object);
      break;
    case kConnector:
    case kSmartConnector:
      WriteConnector(rules, object, kind);
      break;
    case kRasterPicture:
    case kMetafilePicture:
    case kOleObject:
      WriteDrawnShape(rules, object, kind);
      break;
    case kVectorPicture:
    case kPictPicture:
      // The file has no vector picture of its own: the picture's shapes go
      // as a group; one that converts to nothing is left out.
      if (PassingGroup group = ConvertToNativeGroup(object)) WriteGroup(rules, *group, object.GetObjectIdValue());
      break;
    default:
      break;
  }
}

void PPTWriter::PassingGroupDeleter::operator()(CMVGroup* group) const {
  mv::LeaveFormulaGraph(*group);
  group->Release(0);
  delete group;
}

PPTWriter::PassingGroup PPTWriter::ConvertToNativeGroup(CMVPaint& object) {
  CMVPaintOwner* owner = object.GetOwner();
  if (owner == nullptr) return nullptr;
  // A PICT picture converts through a vector picture of its rendering, kept
  // on a table of its own so that the document gains no resource.
  CMVResourceTable standInTable;
  std::unique_ptr<CMVVFPicture> standIn;
  auto* picture = dynamic_cast<CMVVFPicture*>(&object);
  if (picture == nullptr) {
    CMVPictPicture* pict = object.AsPictPicture();
    const CMVResIfcPICT* ifc = pict != nullptr ? pict->GetPICTInterface() : nullptr;
    const CMVResDataPICT* data = ifc != nullptr ? ifc->GetPICTData() : nullptr;
    const CMVResDataVF* rendering = data != nullptr ? data->GetRendering() : nullptr;
    if (rendering == nullptr) return nullptr;
    standIn = mv::MakeVectorStandIn(object, *rendering, standInTable);
    picture = standIn.get();
    if (picture == nullptr) return nullptr;
  }
  PassingGroup group(CMVGroup::CreateNew(owner, owner->NewObjectId(), {picture->GetPinX(), picture->GetPinY()},
                                         picture->GetWidth(), picture->GetHeight())
                         .release());
  if (group == nullptr) return nullptr;
  // Turned and mirrored like the picture before the shapes are placed in it.
  group->AngleCell().SetDouble(picture->GetAngle());
  group->FlipXCell().SetDouble(picture->GetFlipX() ? 1 : 0);
  group->FlipYCell().SetDouble(picture->GetFlipY() ? 1 : 0);
  if (object.GetHyperlink() != 0) group->SetHyperlink(object.GetHyperlink(), nullptr);
  std::vector<std::unique_ptr<CMVPaint>> made;
  if (!picture->ConvertToShapes(*group, made, nullptr) || made.empty()) return nullptr;
  for (auto& shape : made) (void)group->AddPaint(std::move(shape), nullptr);
  return group;
}

// --- Extent and anchors -----------------------------------------------------------------

PPTWriter::Extent PPTWriter::ComputeExtent(CMVPaint& object) const {
  Extent e;
  const int kind = ObjectKind(object);
  if (kind == kConnector || kind == kSmartConnector) {
    std::vector<MVDPoint> route;
    if (kind == kSmartConnector) {
      static_cast<CMVArrowDrawPaint&>(object).AppendRoutePoints(route);
    } else {
      route = {object.GetBeginPoint(), object.GetEndPoint()};
    }
    if (route.empty()) return e;
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    for (const MVDPoint& p : route) {
      x1 = std::min(x1, p.x), y1 = std::min(y1, p.y);
      x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
    }
    e = {(x1 + x2) * 0.5 * kShapeScale, (y1 + y2) * 0.5 * kShapeScale, (x2 - x1) * kShapeScale,
         (y2 - y1) * kShapeScale};
    return e;
  }
  MVDPoint low{0, 0}, high{object.GetWidth(), object.GetHeight()};
  if (auto* shape = dynamic_cast<CMVShape*>(&object)) {
    shape->GetGeometryBounds(low, high);
  } else if (kind == kNotExported) {
    return e;
  }
  const MVDPoint c1 = object.LocalToWorld(low), c2 = object.LocalToWorld(high);
  e = {(c1.x + c2.x) * 0.5 * kShapeScale, (c1.y + c2.y) * 0.5 * kShapeScale, (high.x - low.x) * kShapeScale,
       (high.y - low.y) * kShapeScale};
  return e;
}

PPTWriter::Anchors PPTWriter::ComputeAnchor(CMVPaint& object, const Extent& extent) const {
  Anchors a;
  const double cx = extent.cx / m_scale, cy = extent.cy / m_scale, w = extent.w / m_scale, h = extent.h / m_scale;
  a.left = cx - w / 2, a.top = cy - h / 2, a.right = cx + w / 2, a.bottom = cy + h / 2;
  a.plain = {static_cast<std::int32_t>(std::min(a.left, a.right)), static_cast<std::int32_t>(std::min(a.top, a.bottom)),
             static_cast<std::int32_t>(std::max(a.left, a.right)),
             static_cast<std::int32_t>(std::max(a.top, a.bottom))};
  double x1 = a.left, y1 = a.top, x2 = a.right, y2 = a.bottom;
  const auto degrees = static_cast<std::int32_t>(Normalized(WrittenAngle(object)) * 57.29578);
  if (!IsConnectorOwned(object) && ((degrees > 45 && degrees < 135) || (degrees > 225 && degrees < 315))) {
    // The anchor of a shape turned on its side is its frame turned back
    // about the centre.
    x1 = cx - h / 2, y1 = cy - w / 2, x2 = cx + h / 2, y2 = cy + w / 2;
  }
  a.anchor = {static_cast<std::int32_t>(std::min(x1, x2)), static_cast<std::int32_t>(std::min(y1, y2)),
              static_cast<std::int32_t>(std::max(x1, x2)), static_cast<std::int32_t>(std::max(y1, y2))};
  return a;
}

std::uint32_t PPTWriter::OpenShapeGroup(CMVPaint& object, const Anchors& anchors, std::int32_t rotation,
                                        EscherRect& shapeAnchor) {
  PptEscherEx& x = *m_escher;
  const std::uint32_t id = x.OpenGroup(&anchors.anchor, rotation, {}, &anchors.plain, object.GetFlipX(), object.GetFlipY());
  // The group's coordinates are slide coordinates over its frame.
  const std::uint32_t back = m_out.Tell();
  if (x.SeekToKey(0x50000 | (x.GetGroupDepth() - 1))) {
    m_out.WriteUInt32(static_cast<std::uint32_t>(anchors.plain.left)).WriteUInt32(static_cast<std::uint32_t>(anchors.plain.top));
    m_out.WriteUInt32(static_cast<std::uint32_t>(anchors.plain.right)).WriteUInt32(static_cast<std::uint32_t>(anchors.plain.bottom));
    m_out.SeekTo(back);
  }
  shapeAnchor = anchors.plain;
  return id;
}

// --- Shape types ------------------------------------------------------------------------

bool PPTWriter::IsPlainTextFrame(CMVPaint& object) {
  CMVText* text = object.GetTextBlockIfAny();
  if (text == nullptr || text->GetString().empty()) return true;
  if (dynamic_cast<CMVShape*>(&object) == nullptr) return false;
  return text->GetAngle() == 0 && Near(text->GetPinX(), object.GetLocPinX()) &&
         Near(text->GetPinY(), object.GetLocPinY()) && Near(text->GetWidth(), object.GetWidth()) &&
         Near(text->GetHeight(), object.GetHeight()) && !object.GetFlipY() && !text->GetFlipX() && !text->GetFlipY();
}

std::uint16_t PPTWriter::ClassifyShapeType(CMVPaint& object) {
  const int kind = ObjectKind(object);
  if (kind == kRasterPicture || kind == kMetafilePicture || kind == kOleObject) return 75;
  auto* shape = dynamic_cast<CMVShape*>(&object);
  if (kind != kDrawnShape || shape == nullptr || shape->GetSectionCount() != 1) return 0;
  const double rounding = shape->GetCornersRounding();
  if (rounding != 0 && rounding != -2.0) return 0;
  const CMVGeometrySection& section = *shape->GetSection(0);
  const int rows = section.GetSegmentCount();
  if ((rows != 2 && rows != 3 && rows != 5) || !IsPlainTextFrame(object)) return 0;
  auto row = [&section](int i) -> const CMVSegment& { return *section.GetSegment(i); };
  auto kindOf = [&row](int i) { return row(i).GetRowKind(); };
  if (kindOf(0) != mv::IGeometryRow::kStart) return 0;
  if (rows == 2) return kindOf(1) == mv::IGeometryRow::kLine && object.GetHeight() == 0 ? 20 : 0;
  if (rows == 3) {
    if (kindOf(1) != mv::IGeometryRow::kEllipticArc || kindOf(2) != mv::IGeometryRow::kEllipticArc) return 0;
    const MVDPoint p0 = row(0).GetEndPoint(), p1 = row(1).GetEndPoint(), p2 = row(2).GetEndPoint();
    if (!Near(p2.x, p0.x) || !Near(p1.y, p0.y) || !Near(p2.y, p0.y)) return 0;
    MVDPoint c1, c2;
    double a1 = 0, b1 = 0, a2 = 0, b2 = 0, unused = 0;
    if (!row(1).GetEllipticArc(&c1, &a1, &b1, &unused, &unused, &unused) ||
        !row(2).GetEllipticArc(&c2, &a2, &b2, &unused, &unused, &unused))
      return 0;
    return NearPoint(c1, c2) && Near(a1, a2) && Near(b1, b2) ? 3 : 0;
  }
  MVDPoint p[5];
  for (int i = 0; i < 5; ++i) {
    if (i > 0 && kindOf(i) != mv::IGeometryRow::kLine) return 0;
    p[i] = row(i).GetEndPoint();
  }
  if (!NearPoint(p[4], p[0])) return 0;
  const double s1 = Distance(p[0], p[1]), s2 = Distance(p[1], p[2]), s3 = Distance(p[2], p[3]), s4 = Distance(p[3], p[0]);
  const bool oppositeEqual = Near(s1, s3) && Near(s2, s4);
  const bool diagonalsEqual = Near(Distance(p[0], p[2]), Distance(p[1], p[3]));
  // The presets fill their anchor: a rectangle's sides and a diamond's
  // diagonals must run along the axes, else a turned outline would be
  // written as an upright one.
  bool sidesUpright = true;
  for (int i = 0; i < 4; ++i) sidesUpright = sidesUpright && (Near(p[i].x, p[i + 1].x) || Near(p[i].y, p[i + 1].y));
  const bool diagonalsUpright = (Near(p[0].x, p[2].x) && Near(p[1].y, p[3].y)) || (Near(p[0].y, p[2].y) && Near(p[1].x, p[3].x));
  if (oppositeEqual && diagonalsEqual && sidesUpright) return 1;
  if (oppositeEqual && Near(s1, s2) && diagonalsUpright) return 4;
  return 0;
}

// --- Objects ----------------------------------------------------------------------------------

void PPTWriter::WriteDrawnShape(EscherSolverContainer& rules, CMVPaint& object, int kind) {
  PptEscherEx& x = *m_escher;
  const std::uint16_t type = ClassifyShapeType(object);
  std::uint32_t flags = kSpHaveAnchor | kSpHaveType;
  const bool flipH = object.GetFlipX(), flipV = object.GetFlipY();
  CMVText* text = object.GetTextBlockIfAny();
  const bool hasText = text != nullptr && !text->GetString().empty();
  bool groupMode = !IsPlainTextFrame(object) || (type == 0 && hasText);
  if (kind == kDrawnShape) groupMode = groupMode && ShownText(object) != nullptr;
  const Anchors anchors = ComputeAnchor(object, ComputeExtent(object));
  EscherRect shapeAnchor = anchors.anchor;
  if (groupMode) {
    std::int32_t rotation = 0;
    if (kind == kDrawnShape) {
      rotation = Hundredths(WrittenAngle(object));
      if (flipH != flipV) rotation = -rotation;
    }
    (void)OpenShapeGroup(object, anchors, rotation, shapeAnchor);
  } else {
    if (flipH) flags |= kSpFlipH;
    if (flipV) flags |= kSpFlipV;
  }
  x.BeginContainer(ppt::msofbtSpContainer);
  const std::uint32_t id = x.NextShapeId();
  x.WriteShapeRecord(type, flags, id);
  rules.RegisterShape(object.GetObjectIdValue(), id);
  WriteShapeProperties(object, kind, anchors, type != 0, !groupMode);
  x.WriteChildAnchor(shapeAnchor);
  if (!groupMode) {
    WriteShapeHyperlink(object);
    if (CMVText* shown = ShownText(object)) WriteShapeText(*shown);
  }
  x.EndContainer();
  if (groupMode) {
    WriteTextBox(rules, object);
    x.CloseGroup();
  }
}

void PPTWriter::WriteConnector(EscherSolverContainer& rules, CMVPaint& object, int kind) {
  PptEscherEx& x = *m_escher;
  std::uint32_t flags = kSpHaveAnchor | (kind == kConnector ? kSpConnector : 0);
  CMVText* text = object.GetTextBlockIfAny();
  const bool groupMode = text != nullptr && !text->GetString().empty();
  const Anchors anchors = ComputeAnchor(object, ComputeExtent(object));
  std::uint16_t type = 0;
  if (kind == kConnector) {
    flags |= kSpHaveType;
    type = 32;
    const MVDPoint begin = object.GetBeginPoint(), end = object.GetEndPoint();
    if (begin.x > end.x) flags |= kSpFlipH;
    if (begin.y > end.y) flags |= kSpFlipV;
  }
  EscherRect shapeAnchor = anchors.anchor;
  if (groupMode) {
    std::int32_t rotation = Hundredths(WrittenAngle(object));
    if (object.GetFlipX() != object.GetFlipY()) rotation = -rotation;
    (void)OpenShapeGroup(object, anchors, rotation, shapeAnchor);
  } else {
    if (object.GetFlipX()) flags |= kSpFlipH;
    if (object.GetFlipY()) flags |= kSpFlipV;
  }
  x.BeginContainer(ppt::msofbtSpContainer);
  const std::uint32_t id = x.NextShapeId();
  x.WriteShapeRecord(type, flags, id);
  rules.RegisterShape(object.GetObjectIdValue(), id);
  WriteShapeProperties(object, kind, anchors, type != 0, true);
  x.WriteChildAnchor(shapeAnchor);
  x.EndContainer();
  if (groupMode) {
    WriteTextBox(rules, object);
    x.CloseGroup();
  }
  CMVConnectCells* glue = object.GetConnectCellsIfAny();
  if (kind != kConnector || groupMode || glue == nullptr) return;
  auto site = [](std::uint8_t type) -> std::uint8_t {
    switch (type) {
      case 0: return 4;
      case 2: return 0;
      case 4: return 2;
      case 5: return 0;
      default: return type;
    }
  };
  rules.AddConnectorRule(static_cast<std::uint32_t>(glue->objBegin.GetLong()),
                         static_cast<std::uint32_t>(glue->objEnd.GetLong()), object.GetObjectIdValue(),
                         site(glue->typeBegin.GetByte()), site(glue->typeEnd.GetByte()));
}

void PPTWriter::WriteGroup(EscherSolverContainer& rules, CMVPaint& group, std::uint32_t standsFor) {
  const Anchors anchors = ComputeAnchor(group, ComputeExtent(group));
  std::int32_t rotation = Hundredths(WrittenAngle(group));
  if (group.GetFlipX() != group.GetFlipY()) rotation = -rotation;
  EscherRect unused;
  const std::uint32_t id = OpenShapeGroup(group, anchors, rotation, unused);
  rules.RegisterShape(standsFor != 0 ? standsFor : group.GetObjectIdValue(), id);
  WriteShapeHyperlink(group);
  if (CMVGroup* members = group.AsGroup()) WriteShapes(rules, *members);
  WriteTextBox(rules, group);
  m_escher->CloseGroup();
}

void PPTWriter::WriteTextBox(EscherSolverContainer& rules, CMVPaint& object) {
  CMVText* text = ShownText(object);
  if (text == nullptr) return;
  PptEscherEx& x = *m_escher;
  const MVDPoint c1 = text->LocalToWorld(MVDPoint{0, 0}), c2 = text->LocalToWorld(MVDPoint{text->GetWidth(), text->GetHeight()});
  const Extent extent{(c1.x + c2.x) * 0.5 * kShapeScale, (c1.y + c2.y) * 0.5 * kShapeScale,
                      text->GetWidth() * kShapeScale + 11.3386, text->GetHeight() * kShapeScale};
  const Anchors anchors = ComputeAnchor(object, extent);
  // Mirrored upside down by an odd number of its owners: the box is turned.
  bool flipped = false;
  for (CMVPaintOwner* owner = text->GetOwner(); owner != nullptr;) {
    CMVPaint* paint = owner->AsPaint();
    if (paint == nullptr) break;
    if (paint->GetFlipY()) flipped = !flipped;
    owner = paint->GetOwner();
  }
  x.BeginContainer(ppt::msofbtSpContainer);
  const std::uint32_t id = x.NextShapeId();
  x.WriteShapeRecord(202, flipped ? 0x0AC0 : 0x0A00, id);
  rules.RegisterShape(0xFFFFFFFF, id);
  EscherPropertyTable table(m_escher.get(), &m_pictures, &anchors.anchor);
  const CMVTextBlockProps& block = text->TextBlock();
  table.AddProperty(0x0087, block.verticalAlign.GetByte());
  m_nextTextId += 0x60;
  table.AddProperty(0x0080, m_nextTextId);
  table.AddProperty(0x01BF, 0x100000);
  table.AddProperty(0x01FF, 0x90000);
  AddTextMarginsOf(*text, table);
  table.AddRotation(Hundredths(text->GetAngle()));
  table.WriteProperties(m_out);
  x.WriteChildAnchor(anchors.anchor);
  WriteShapeText(*text);
  x.EndContainer();
}

void PPTWriter::WriteShapeProperties(CMVPaint& object, int kind, const Anchors& anchors, bool primitive, bool full) {
  const EscherRect rect{static_cast<std::int32_t>(anchors.left), static_cast<std::int32_t>(anchors.top),
                        static_cast<std::int32_t>(anchors.right), static_cast<std::int32_t>(anchors.bottom)};
  EscherPropertyTable table(m_escher.get(), &m_pictures, &rect);
  if (!primitive && (kind == kDrawnShape || kind == kConnector || kind == kSmartConnector))
    WriteShapeGeometry(object, anchors, table);
  if (kind == kRasterPicture || kind == kMetafilePicture || kind == kOleObject) {
    (void)AddPictureBlip(object, table);
    if (kind == kRasterPicture) WriteShadowProperties(object, table);
  } else {
    table.AddProperty(0x01FF, object.GetLinePattern() != 0 ? 0x100010 : 0x90000);
    WriteStyleProperties(object, table);
  }
  if (kind == kConnector || kind == kSmartConnector) {
    table.AddProperty(0x0303, kind == kConnector ? 0 : 1);  // cxstyle: straight or bent
  } else if (full && WrittenAngle(object) != 0) {
    std::int32_t d = Hundredths(WrittenAngle(object));
    if (object.GetFlipX() != object.GetFlipY()) d = -d;
    table.AddRotation(d);
  }
  if (CMVText* text = ShownText(object); full && text != nullptr && kind != kConnector && kind != kSmartConnector) {
    const CMVTextBlockProps& block = text->TextBlock();
    table.AddProperty(0x0087, block.verticalAlign.GetByte());
    m_nextTextId += 0x60;
    table.AddProperty(0x0080, m_nextTextId);
    AddTextMarginsOf(*text, table);
  }
  table.WriteProperties(m_out);
}
