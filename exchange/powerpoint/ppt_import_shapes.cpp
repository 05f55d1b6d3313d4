// The drawing of one slide or master: group containers, one shape per
// shape container placed from its anchor, and the connectors glued at the
// end of the drawing.
#include <cmath>

#include "exchange/powerpoint/ppt_import.h"
#include "exchange/powerpoint/preset_shapes.h"
#include "exchange/powerpoint/record_types.h"
#include "model/connectors/mv_group.h"
#include "model/document/document_drawing.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_obj_container.h"
#include "model/text/text_object.h"

namespace {

// Groups nest a few levels in real files; deeper nesting is damage.
constexpr int kMaxGroupDepth = 32;
// Every shape costs a model object: a drawing claiming more is refused
// beyond this many.
constexpr std::size_t kMaxShapes = 200000;

constexpr std::uint32_t kGroupFlag = 0x1, kPatriarch = 0x4, kDeleted = 0x8, kHaveMaster = 0x20, kFlipH = 0x40,
                        kFlipV = 0x80, kBackground = 0x400, kHaveSpt = 0x800;

bool TurnedByDegrees(int degrees) { return (degrees > 44 && degrees < 135) || (degrees > 224 && degrees <= 315); }
bool TurnedByRadians(double r) {
  return (r > 0.785398163375 && r < 2.356194490125) || (r > 3.926990816875 && r < 5.4977871436250005);
}

}  // namespace

void CPptMavImport::ReadDrawing(std::uint64_t end, CMVPage& page) {
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    if (child.type == ppt::msofbtDgContainer) {
      SavedPosition saved(m_document);
      ReadDgContainer(std::min(child.End(), end), page);
    }
    m_document.ClearResult();
    if (!SkipRecord(m_document, child)) break;
  }
}

void CPptMavImport::ReadDgContainer(std::uint64_t end, CMVPage& page) {
  const std::uint16_t flags = m_slideAtom.slideFlags;
  if (m_importingMasters || !(flags & PptSlideAtom::kMasterBackground) || !(flags & PptSlideAtom::kMasterObjects))
    ImportBackground(end, page);
  if (!(flags & PptSlideAtom::kMasterScheme) && (flags & PptSlideAtom::kMasterObjects) && !m_importingMasters)
    ImportMasterShapes(page);
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    const std::uint64_t childEnd = std::min(child.End(), end);
    {
      SavedPosition saved(m_document);
      if (child.type == ppt::msofbtSpgrContainer) {
        Placement placement;
        placement.container = &page;
        ReadGroupContainer(childEnd, placement, false, 0);
      } else if (child.type == ppt::msofbtSolverContainer) {
        ReadSolverContainer(childEnd);
      }
    }
    m_document.ClearResult();
    if (!SkipRecord(m_document, child)) break;
  }
}

void CPptMavImport::ImportBackground(std::uint64_t end, CMVPage& page) {
  const std::uint16_t flags = m_slideAtom.slideFlags;
  constexpr std::uint16_t kAll = PptSlideAtom::kMasterBackground | PptSlideAtom::kMasterObjects |
                                 PptSlideAtom::kMasterScheme;
  auto master = m_currentEntry ? m_masterPages.find(m_slideAtom.masterIdRef) : m_masterPages.end();
  CMVPage* masterPage = master != m_masterPages.end() ? master->second : nullptr;
  auto copyLayer = [&](std::int32_t layer, bool firstOnly) {
    if (masterPage == nullptr) return;
    mv::DocumentDrawing drawing(page, m_doc);
    for (int i = 0; i < masterPage->GetPaintCount(); ++i) {
      CMVPaint* shape = masterPage->GetPaintAt(i);
      if (shape == nullptr || shape->GetLayer() != layer) continue;
      if (CMVPaint* copy = drawing.DropStamp(shape, {shape->GetPinX(), shape->GetPinY()}, false))
        (void)copy->SetLayer(nullptr, layer);
      if (firstOnly) return;
    }
  };
  if (!m_importingMasters && (flags & kAll) == kAll) return;
  if (!m_importingMasters && (flags & PptSlideAtom::kMasterBackground) && (flags & PptSlideAtom::kMasterScheme)) {
    copyLayer(m_backgroundLayer, true);
    return;
  }
  SavedPosition saved(m_document);
  DffRecordHeader header;
  if (FindRecord(m_document, ppt::msofbtSpContainer, end, &header)) {
    m_document.SeekTo(header.BodyStart());
    Placement placement;
    placement.container = &page;
    ImportShape(std::min(header.End(), end), placement, false, 0);
  }
  if (!m_importingMasters && (flags & PptSlideAtom::kMasterObjects) && (flags & PptSlideAtom::kMasterScheme))
    copyLayer(m_masterObjectsLayer, false);
}

void CPptMavImport::ImportMasterShapes(CMVPage& page) {
  SavedPosition saved(m_document);
  const auto range = m_masterShapes.equal_range(m_slideAtom.masterIdRef);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.background && !(m_slideAtom.slideFlags & PptSlideAtom::kMasterBackground)) continue;
    m_document.ClearResult();
    m_document.SeekTo(it->second.offset + 8);
    Placement placement;
    placement.container = &page;
    ImportShape(it->second.end, placement, false, 0);
  }
}

void CPptMavImport::ReadGroupContainer(std::uint64_t end, Placement& placement, bool createGroups, int depth) {
  if (depth > kMaxGroupDepth) return;
  Placement local = placement;
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    const std::uint64_t childEnd = std::min(child.End(), end);
    {
      SavedPosition saved(m_document);
      if (child.type == ppt::msofbtSpgrContainer) ReadGroupContainer(childEnd, local, true, depth + 1);
      else if (child.type == ppt::msofbtSpContainer) ImportShape(childEnd, local, createGroups, depth);
    }
    m_document.ClearResult();
    if (!SkipRecord(m_document, child)) break;
  }
}

std::uint8_t CPptMavImport::ReadPlaceholderAtom(std::uint64_t end) {
  std::uint8_t placementId = 0;
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    if (child.type == ppt::RT_PlaceholderAtom) {
      std::uint32_t position = 0;
      std::uint8_t size = 0;
      m_document.ReadUInt32(position).ReadUInt8(placementId).ReadUInt8(size);
    }
    if (!SkipRecord(m_document, child)) break;
  }
  m_document.ClearResult();
  return placementId;
}

void CPptMavImport::ImportShape(std::uint64_t end, Placement& placement, bool createGroups, int depth) {
  const std::uint32_t start = m_document.Tell() - 8;
  m_properties.Clear();
  std::uint32_t type = 0, spid = 0, flags = 0;
  std::uint8_t placementId = 0;
  bool hasClientAnchor = false, hasChildAnchor = false;
  std::int16_t client[4] = {};
  std::int32_t childAnchor[4] = {};
  std::int32_t spgr[4] = {};
  bool hasSpgr = false;
  std::uint32_t textStart = 0, textEnd = 0, dataStart = 0, dataEnd = 0;

  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    const std::uint64_t childEnd = std::min(child.End(), end);
    {
      SavedPosition saved(m_document);
      switch (child.type) {
        case ppt::msofbtSpgr:
          for (std::int32_t& v : spgr) m_document.ReadInt32(v);
          hasSpgr = m_document.Good();
          break;
        case ppt::msofbtSp:
          m_document.ReadUInt32(spid).ReadUInt32(flags);
          if (!(flags & (kGroupFlag | kPatriarch | kDeleted))) type = child.instance;
          break;
        case ppt::msofbtOPT: {
          m_properties.ReadTable(m_document, child.instance, childEnd, false);
          std::uint32_t anchor = 0;
          if (!m_properties.GetProperty(0x0087, anchor) && !(flags & kHaveMaster)) m_properties.SetProperty(0x0087, 0);
          LoadShapeColors(m_properties);
          break;
        }
        case ppt::msofbtClientTextbox:
          textStart = child.BodyStart();
          textEnd = static_cast<std::uint32_t>(childEnd);
          break;
        case ppt::msofbtChildAnchor:
          for (std::int32_t& v : childAnchor) m_document.ReadInt32(v);
          hasChildAnchor = m_document.Good();
          break;
        case ppt::msofbtClientAnchor:
          // Top, left, right, bottom.
          for (std::int16_t& v : client) m_document.ReadInt16(v);
          hasClientAnchor = m_document.Good();
          break;
        case ppt::msofbtClientData:
          dataStart = child.BodyStart();
          dataEnd = static_cast<std::uint32_t>(childEnd);
          placementId = ReadPlaceholderAtom(childEnd);
          break;
        default: break;
      }
    }
    m_document.ClearResult();
    if (!SkipRecord(m_document, child)) break;
  }

  const double k = ppt::kMasterToDoc;
  const std::int32_t fspgrLeft = static_cast<std::int32_t>(spgr[0] * k), fspgrTop = static_cast<std::int32_t>(spgr[1] * k),
                     fspgrRight = static_cast<std::int32_t>(spgr[2] * k),
                     fspgrBottom = static_cast<std::int32_t>(spgr[3] * k);
  Frame frame;
  auto turn = [&frame] {
    const double cx = (frame.x1 + frame.x2) / 2, cy = (frame.y1 + frame.y2) / 2;
    const double hw = std::fabs(frame.x2 - frame.x1) / 2, hh = std::fabs(frame.y2 - frame.y1) / 2;
    frame = {cx - hh, cy - hw, cx + hh, cy + hw};
  };
  if (hasClientAnchor) {
    frame = {client[1] * k, client[0] * k, client[2] * k, client[3] * k};
    if (TurnedByDegrees(m_properties.GetRotationDegrees())) turn();
    if ((flags & kGroupFlag) && !(flags & kPatriarch) && hasSpgr) {
      placement.originX = fspgrLeft;
      placement.originY = fspgrTop;
    }
  } else if (hasChildAnchor) {
    const double x1 = childAnchor[0] * k, y1 = childAnchor[1] * k, x2 = childAnchor[2] * k, y2 = childAnchor[3] * k;
    frame.x1 = (x1 - placement.originX) * placement.scaleX;
    frame.y1 = (y1 - placement.originY) * placement.scaleY;
    frame.x2 = frame.x1 + (x2 - x1) * placement.scaleX;
    frame.y2 = frame.y1 + (y2 - y1) * placement.scaleY;
    if (TurnedByRadians(m_properties.GetRotationRadians())) turn();
  }
  if (flags & kPatriarch) return;
  // A background shape covers the page whatever its anchor, and usually has
  // none: made in a point-sized frame its outline would stay a point when
  // the shape is widened to the page afterwards.
  if (flags & kBackground) frame = {0, 0, m_doc.GetPageWidth(), m_doc.GetPageHeight()};
  if (++m_shapeCount > kMaxShapes) {
    Fail("the presentation holds more than " + std::to_string(kMaxShapes) + " shapes");
    return;
  }
  if (placement.container == nullptr) return;
  CMVMasterGroup& container = *placement.container;

  const bool haveMaster = (flags & kHaveMaster) != 0;
  bool haveSpt = (flags & kHaveSpt) != 0;
  if (type != 0 && !haveMaster) haveSpt = !m_properties.Has(0x0145) && !m_properties.Has(0x0146);
  std::uint32_t value = 0;
  const std::int32_t fillType = m_properties.GetProperty(0x0180, value) ? static_cast<std::int32_t>(value) : -1;
  std::int32_t blip = 0;
  if (m_properties.GetProperty(0x0104, value)) blip = static_cast<std::int32_t>(value);
  else if (m_properties.GetProperty(0x0186, value)) blip = static_cast<std::int32_t>(value);

  CMVPaint* shape = nullptr;
  bool line = false;
  if ((type != 0 && haveSpt) || haveMaster) {
    if (blip > 0 && (type == 75 || (type == 1 && fillType == 3))) {
      shape = ImportPicture(blip, frame, container);
    } else if (m_importingMasters || placementId == 0) {
      shape = CreateLibraryShape(type, container, frame);
      line = mv::ppt::IsLineType(type);
      if (shape) shape->SetFillPatRGB(nullptr, ResolveColor(0xFFFFFF));
    } else {
      const std::int32_t hspMaster = m_properties.GetProperty(0x0301, value) ? static_cast<std::int32_t>(value) : -1;
      const MasterPlaceholder* found = nullptr;
      const auto range = m_masterPlaceholders.equal_range(static_cast<std::uint32_t>(hspMaster));
      for (auto it = range.first; it != range.second && m_currentEntry; ++it)
        if (it->second.masterId == m_slideAtom.masterIdRef) found = &it->second;
      if (found && found->shape) {
        mv::DocumentDrawing drawing(container, m_doc);
        shape = drawing.DrawStamp(found->shape, {frame.x1, frame.y1}, {frame.x2, frame.y2}, false);
        if (shape) {
          FitTextToShape(*shape);
          if (CMVText* text = shape->GetTextBlockIfAny()) (void)text->SetText(std::u16string_view(), nullptr);
          (void)shape->SetLayer(nullptr, m_masterObjectsLayer);
        }
      } else {
        shape = CreateLibraryShape(type, container, frame);
        line = mv::ppt::IsLineType(type);
        if (shape) shape->SetFillPatRGB(nullptr, ResolveColor(0xFFFFFF));
      }
    }
    if (shape && m_importingMasters && placementId != 0) {
      (void)shape->SetLayer(nullptr, m_placeholderLayer);
      MasterPlaceholder holder;
      holder.shape = shape;
      holder.masterId = m_currentEntry ? m_currentEntry->persist.slideId : 0;
      holder.placementId = placementId;
      m_masterPlaceholders.emplace(spid, holder);
    }
  } else if (flags & kGroupFlag) {
    if (!createGroups) return;
    const double w = std::fabs(frame.x2 - frame.x1), h = std::fabs(frame.y2 - frame.y1);
    auto group = CMVGroup::CreateNew(container.GetOwnerInterface(), static_cast<std::uint32_t>(m_doc.NewObjectId()),
                                     {(frame.x1 + frame.x2) / 2, (frame.y1 + frame.y2) / 2}, w, h);
    if (!group) return;
    CMVGroup& added = static_cast<CMVGroup&>(m_doc.AddObject(std::move(group), container, -1, nullptr));
    shape = &added;
    placement.container = &added;
    // The members are placed in the group's own frame, whose size already
    // holds the scales of the groups around it: only this group's own
    // scale maps their anchors into it.
    double sx = fspgrRight != fspgrLeft ? w / (fspgrRight - fspgrLeft) : 1;
    double sy = fspgrBottom != fspgrTop ? h / (fspgrBottom - fspgrTop) : 1;
    if (TurnedByRadians(m_properties.GetRotationRadians())) std::swap(sx, sy);
    placement.scaleX = sx;
    placement.scaleY = sy;
    placement.originX = fspgrLeft;
    placement.originY = fspgrTop;
    shape->SetFillPatRGB(nullptr, ResolveColor(0xFFFFFF));
  } else {
    shape = AddDrawnShape(container, frame);
    if (shape) shape->SetFillPatRGB(nullptr, ResolveColor(0xFFFFFF));
  }
  if (shape == nullptr) return;

  if (fillType == 2 || fillType == 3) (void)ApplyPictureFill(*shape, blip);
  m_shapeMap[spid] = shape;
  if (flags & kBackground) {
    (void)shape->SetLayer(nullptr, m_backgroundLayer);
    shape->SetSize(nullptr, {m_doc.GetPageWidth(), m_doc.GetPageHeight()});
    shape->MoveTo(m_doc.GetPageWidth() / 2, m_doc.GetPageHeight() / 2, nullptr);
  }
  if (m_importingMasters && placementId == 0 && m_currentEntry)
    m_masterShapes.emplace(m_currentEntry->persist.slideId,
                           MasterShape{start, static_cast<std::uint32_t>(end), (flags & kBackground) != 0});
  if (textStart != 0) {
    SavedPosition saved(m_document);
    m_document.SeekTo(textStart);
    std::int32_t meta = -1;
    ImportTextbox(textEnd, *shape, meta, nullptr, 0);
    if (m_importingMasters && placementId != 0) {
      const auto range = m_masterPlaceholders.equal_range(spid);
      for (auto it = range.first; it != range.second; ++it)
        if (it->second.shape == shape) it->second.metaPosition = meta;
    }
    m_document.ClearResult();
  }
  if (dataStart != 0) {
    SavedPosition saved(m_document);
    m_document.SeekTo(dataStart);
    ReadClientData(dataEnd, *shape);
    m_document.ClearResult();
  }
  m_properties.ApplyToShape(*shape, std::fabs(frame.x2 - frame.x1), std::fabs(frame.y2 - frame.y1),
                            m_importingMasters, placementId != 0);
  // Runs, paragraphs, margins and the frame were set cell by cell: the
  // text's measured lines must be made again.
  if (CMVText* text = shape->GetTextBlockIfAny()) text->NotifyAllChanged();
  if (!line) {
    if (flags & kFlipH) shape->FlipHorizontal(nullptr, false);
    if (flags & kFlipV) shape->FlipVertical(nullptr, false);
  } else if (flags & (kFlipH | kFlipV)) {
    const double bx = flags & kFlipH ? frame.x2 : frame.x1, ex = flags & kFlipH ? frame.x1 : frame.x2;
    const double by = flags & kFlipV ? frame.y2 : frame.y1, ey = flags & kFlipV ? frame.y1 : frame.y2;
    if (auto* drawn = dynamic_cast<CMVShape*>(shape)) {
      drawn->SetBeginPoint(bx, by, nullptr);
      drawn->SetEndPoint(ex, ey, nullptr);
    }
  }
  (void)depth;
}

CMVPaint* CPptMavImport::AddDrawnShape(CMVMasterGroup& container, const Frame& frame) {
  const double w = std::fabs(frame.x2 - frame.x1), h = std::fabs(frame.y2 - frame.y1);
  auto made = CMVShape::CreateInRect(container.GetOwnerInterface(), static_cast<std::uint32_t>(m_doc.NewObjectId()),
                                     (frame.x1 + frame.x2) / 2, (frame.y1 + frame.y2) / 2, w, h);
  if (!made) return nullptr;
  CMVPaint& shape = m_doc.AddObject(std::move(made), container, -1, nullptr);
  // The local pin follows the size: a placeholder copied from its master and
  // fitted to the slide's frame must turn about its new centre, or its
  // geometry and text stay offset by the master's half size. The fill, line
  // and shadow are the format's defaults, which the shape's properties then
  // change.
  mv::ppt::SetPresentationShapeDefaults(shape);
  return &shape;
}

CMVPaint* CPptMavImport::CreateLibraryShape(std::uint32_t type, CMVMasterGroup& container, const Frame& frame) {
  const int index = mv::ppt::LibraryMasterIndex(type);
  if (index < 0) return nullptr;
  // Lines are drawn end to end here: a copy of a one-dimensional master
  // would glue its ends to whatever lies under them.
  CMVMasterObject* master =
      m_shapeLibrary != nullptr && !mv::ppt::IsLineType(type) ? m_shapeLibrary->GetMasterAt(index) : nullptr;
  if (master != nullptr && master->GetShape() != nullptr && frame.x1 != frame.x2 && frame.y1 != frame.y2) {
    // A member-by-member copy: the masters use no table of their library
    // (colours are plain, no text, no pictures), and a copy through the
    // clipboard form would cost milliseconds a shape.
    CMVPaint& source = *master->GetShape();
    std::unique_ptr<CMVCommonObj> made =
        source.Clone(container.GetOwnerInterface(), static_cast<std::uint32_t>(m_doc.NewObjectId()));
    if (CMVPaint* paint = made ? made->AsPaint() : nullptr) {
      (void)made.release();
      CMVEditTransaction transaction(&m_doc, false);
      CMVPaint& copy = m_doc.AddObject(std::unique_ptr<CMVPaint>(paint), container, -1, nullptr);
      mv::RecompileCopyFormulas(copy, &source, nullptr);
      copy.SetSize(nullptr, MVDPoint{std::fabs(frame.x2 - frame.x1), std::fabs(frame.y2 - frame.y1)});
      const MVDPoint centre = container.LocalToWorld(MVDPoint{(frame.x1 + frame.x2) / 2, (frame.y1 + frame.y2) / 2});
      copy.MoveTo(centre.x, centre.y, nullptr);
      return &copy;
    }
    mv::DocumentDrawing drawing(container, m_doc);
    if (CMVPaint* copy = drawing.DrawStamp(&source, {frame.x1, frame.y1}, {frame.x2, frame.y2}, false)) return copy;
  }
  CMVPaint* paint = AddDrawnShape(container, frame);
  if (auto* shape = dynamic_cast<CMVShape*>(paint))
    mv::ppt::ApplyPresetGeometry(*shape, type, frame.x1, frame.y1, frame.x2, frame.y2);
  return paint;
}

void CPptMavImport::ReadSolverContainer(std::uint64_t end) {
  bool recalculated = false;
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    if (child.type == ppt::msofbtConnectorRule) {
      std::uint32_t rule[6] = {};
      for (std::uint32_t& v : rule) m_document.ReadUInt32(v);
      auto a = m_shapeMap.find(rule[1]), b = m_shapeMap.find(rule[2]), c = m_shapeMap.find(rule[3]);
      if (m_document.Good() && a != m_shapeMap.end() && b != m_shapeMap.end() && c != m_shapeMap.end()) {
        if (!recalculated && m_batchOpen) {
          // The shapes' cells must hold their places before ends look for them.
          (void)m_doc.EndChange(false);
          m_doc.BeginChange(false);
          recalculated = true;
        }
        CMVPlaceObject* beginTarget = nullptr;
        CMVPlaceObject* endTarget = nullptr;
        CMVGlueTarget beginHit, endHit;
        (void)c->second->GlueEndsToShapesUnder({100.0, 100.0}, false, &beginTarget, &endTarget, beginHit, endHit);
      }
    }
    m_document.ClearResult();
    if (!SkipRecord(m_document, child)) break;
  }
}
