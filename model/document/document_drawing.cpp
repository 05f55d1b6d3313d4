#include "model/document/document_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <utility>

#include "model/connectors/connector.h"
#include "model/document/document_internal.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/pict_picture.h"
#include "model/pictures/raster_picture.h"
#include "model/pictures/shape_to_picture.h"
#include "model/pictures/vf_picture.h"
#include "model/shapes/master_group.h"
#include "model/shapes/object_fragments.h"
#include "platform/base/utf16.h"

namespace mv {

namespace {

std::int32_t DrawingIdOf(const CMVCommonObj& object) {
  std::int32_t id = -1;
  return object.GetObjectId(id) ? id : -1;
}

CMVMasterGroup* DrawingContainerOf(CMVPaint& object) {
  return object.GetOwner() ? object.GetOwner()->AsMasterGroup() : nullptr;
}

enum class PictureKind { kRaster, kMetafile, kPict };

// Metafiles and PICT files are known by their headers; anything else is
// left to the raster decoder, which refuses what it cannot read.
PictureKind SniffPictureKind(const std::u16string& path) {
  std::FILE* file = std::fopen(mv::Utf16ToUtf8(path).c_str(), "rb");
  if (file == nullptr) return PictureKind::kRaster;
  std::array<unsigned char, 528> head{};
  const std::size_t n = std::fread(head.data(), 1, head.size(), file);
  std::fclose(file);
  const auto at = [&](std::size_t offset, std::initializer_list<unsigned char> bytes) {
    return n >= offset + bytes.size() && std::equal(bytes.begin(), bytes.end(), head.begin() + offset);
  };
  // EMR_HEADER with its " EMF" signature, a placeable or a plain WMF header.
  if (at(0, {1, 0, 0, 0}) && at(40, {' ', 'E', 'M', 'F'})) return PictureKind::kMetafile;
  if (at(0, {0xD7, 0xCD, 0xC6, 0x9A}) || at(0, {1, 0, 9, 0}) || at(0, {2, 0, 9, 0})) return PictureKind::kMetafile;
  // A version 2 PICT after its 512-byte file header.
  if (at(522, {0x00, 0x11, 0x02, 0xFF})) return PictureKind::kPict;
  return PictureKind::kRaster;
}

template <typename Kind>
std::unique_ptr<CMVPaint> PictureFromFile(const std::u16string& path, CMVMasterGroup& container, std::uint32_t id,
                                          MVDPoint at) {
  auto picture = std::make_unique<Kind>(&container, id);
  if (!picture->InitFromFile(path, at)) return nullptr;
  return picture;
}

}  // namespace

// ---------------------------------------------------------------------------
// Host

void DocumentDrawingHost::InvalidateObject(CMVPaint& object) { m_document.ObjectChanged(object); }

void DocumentDrawingHost::ObjectAdded(CMVPaint& object) {
  for (CMVSIOwner* o : ObjectTree(object)) {
    std::int32_t id = 0;
    if (o->GetObjectId(id)) m_document.RegisterShape(id, o);
  }
}

CMVUndoManager* DocumentDrawingHost::GetRecordingUndo() { return m_document.GetRecordingUndo(); }

bool DocumentDrawingHost::RemoveObjectFrom(CMVPaint& object, CMVMasterGroup& container, CMVUndoManager* undo) {
  return m_document.RemoveObjectFrom(object, container, undo);
}

CMVServiceObj& DocumentDrawingHost::AddServiceTo(std::unique_ptr<CMVServiceObj> object, CMVMasterGroup& container) {
  // Recorded in the script call's undo group, as the removal below, so that
  // the step takes the guide back and no record names a freed guide.
  return m_document.AddServiceObject(std::move(object), container, -1, m_document.GetRecordingUndo());
}

bool DocumentDrawingHost::RemoveServiceFrom(CMVServiceObj& object, CMVMasterGroup& container) {
  return m_document.DeleteServiceObject(object, container, m_document.GetRecordingUndo());
}

void DocumentDrawingHost::Recalculate() { m_document.RecalculateAll(); }

DocumentDrawing::DocumentDrawing(CMVMasterGroup& container, CMVDocument& document, const CMVPaint* running)
    : DocumentDrawingHostHolder{DocumentDrawingHost(document, running)},
      ContainerDrawing(container, m_documentHost),
      m_document(document) {}

// ---------------------------------------------------------------------------
// Stamps

CMVPaint* DocumentDrawing::ImportObjectCopy(CMVPaint& source, bool notify) {
  IObjectFragments* fragments = GetObjectFragments();
  if (fragments == nullptr) return nullptr;
  const std::vector<std::uint8_t> bytes = fragments->WriteFragment(source);
  if (bytes.empty()) return nullptr;
  const std::vector<CMVPaint*> pasted = fragments->PasteFragmentInto(bytes, Container());
  if (pasted.empty()) return nullptr;
  if (notify) {
    for (CMVPaint* object : pasted) Host().InvalidateObject(*object);
  }
  return pasted.front();
}

void DocumentDrawing::DrawInto(CMVPaint& object, MVDPoint corner1, MVDPoint corner2, CMVUndoManager* undo) {
  const MVDPoint begin = Container().LocalToWorld(corner1);
  const MVDPoint end = Container().LocalToWorld(corner2);
  if (object.IsOneDimensional()) {
    object.SetBeginPoint(begin.x, begin.y, undo);
    object.SetEndPoint(end.x, end.y, undo);
    GlueEndsToShapesUnder(object);
    return;
  }
  object.SetSize(undo, MVDPoint{std::abs(corner2.x - corner1.x), std::abs(corner2.y - corner1.y)});
  const MVDPoint centre =
      Container().LocalToWorld(MVDPoint{(corner1.x + corner2.x) / 2, (corner1.y + corner2.y) / 2});
  object.MoveTo(centre.x, centre.y, undo);
}

CMVPaint* DocumentDrawing::DrawStamp(CMVPaint* source, MVDPoint corner1, MVDPoint corner2, bool notify) {
  if (source == nullptr) return nullptr;
  CMVEditTransaction transaction(&m_document, false);
  CMVPaint* copy = ImportObjectCopy(*source, notify);
  if (copy != nullptr) DrawInto(*copy, corner1, corner2, nullptr);
  return copy;
}

CMVPaint* DocumentDrawing::DropStamp(CMVPaint* source, MVDPoint at, bool notify) {
  if (source == nullptr) return nullptr;
  CMVEditTransaction transaction(&m_document, false);
  CMVPaint* copy = ImportObjectCopy(*source, notify);
  if (copy != nullptr) {
    const MVDPoint pin = Container().LocalToWorld(at);
    copy->MoveTo(pin.x, pin.y, nullptr);
  }
  return copy;
}

CMVPaint* DocumentDrawing::GetSelectionBounds(const std::vector<CMVPaint*>& selection, std::vector<CMVPaint*>& copies,
                                              MVDPoint& minimum, MVDPoint& maximum, CMVUndoManager* undo) {
  std::vector<CMVPaint*> sorted = selection;
  std::erase(sorted, nullptr);
  std::stable_sort(sorted.begin(), sorted.end(), [](CMVPaint* a, CMVPaint* b) { return IsBelowInStacking(a, b); });
  minimum = {1e301, 1e301};
  maximum = {-1e301, -1e301};
  for (CMVPaint* object : sorted) {
    CMVMasterGroup* home = DrawingContainerOf(*object);
    if (home == nullptr) continue;
    // A copy beside its original, with an identifier of its own.
    std::unique_ptr<CMVCommonObj> made = object->Clone(home, m_document.NewObjectId());
    CMVPaint* paint = made ? made->AsPaint() : nullptr;
    if (paint == nullptr) continue;
    (void)made.release();
    CMVPaint& copy = m_document.AddObject(std::unique_ptr<CMVPaint>(paint), *home, -1, undo);
    RecompileCopyFormulas(copy, object, nullptr);
    copies.push_back(&copy);
    const double w = copy.GetWidth(), h = copy.GetHeight();
    for (const MVDPoint corner : {MVDPoint{0, 0}, MVDPoint{w, 0}, MVDPoint{w, h}, MVDPoint{0, h}}) {
      const MVDPoint p = Container().WorldToLocal(copy.LocalToWorld(corner));
      minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y)};
      maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y)};
    }
  }
  return copies.empty() ? nullptr : copies.front();
}

CMVPaint* DocumentDrawing::StampSelection(const std::vector<CMVPaint*>* selection, MVDPoint corner1, MVDPoint corner2,
                                          bool draw, bool undoable) {
  CMVEditTransaction transaction(&m_document, false);
  CMVUndoManager* undo = undoable ? m_document.GetRecordingUndo() : nullptr;
  if (selection == nullptr) return nullptr;
  std::vector<CMVPaint*> copies;
  MVDPoint minimum, maximum;
  if (GetSelectionBounds(*selection, copies, minimum, maximum, undo) == nullptr) return nullptr;
  CMVPaint* result = nullptr;
  if (copies.size() == 1) {
    result = copies.front();
    (void)m_document.MoveObjectToContainer(*result, Container(), -1, undo);
    Host().InvalidateObject(*result);
  } else {
    const MVDPoint centre{(minimum.x + maximum.x) / 2, (minimum.y + maximum.y) / 2};
    std::unique_ptr<CMVGroup> group = CMVGroup::CreateNew(&Container(), m_document.NewObjectId(), centre,
                                                          maximum.x - minimum.x, maximum.y - minimum.y);
    if (group == nullptr) return nullptr;
    result = &m_document.MoveObjectsToGroup(std::move(group), copies, Container(), -1, undo);
    Host().InvalidateObject(*result);
    Host().Recalculate();
  }
  if (draw) {
    DrawInto(*result, corner1, corner2, undo);
  } else {
    const MVDPoint pin = Container().LocalToWorld(corner1);
    result->MoveTo(pin.x, pin.y, undo);
  }
  return result;
}

CMVPaint* DocumentDrawing::DrawStampSelection(const std::vector<CMVPaint*>* selection, MVDPoint corner1,
                                              MVDPoint corner2, bool undoable) {
  return StampSelection(selection, corner1, corner2, true, undoable);
}

CMVPaint* DocumentDrawing::DropStampSelection(const std::vector<CMVPaint*>* selection, MVDPoint at, bool undoable) {
  return StampSelection(selection, at, at, false, undoable);
}

// ---------------------------------------------------------------------------
// Pictures

CMVPaint* DocumentDrawing::InsertPicture(MVDPoint at, const std::u16string& path, bool notify) {
  const MVDPoint pin = Container().LocalToWorld(at);
  const auto id = static_cast<std::uint32_t>(m_document.NewObjectId());
  std::unique_ptr<CMVPaint> picture;
  switch (SniffPictureKind(path)) {
    case PictureKind::kMetafile: picture = PictureFromFile<CMVMFPicture>(path, Container(), id, pin); break;
    case PictureKind::kPict: picture = PictureFromFile<CMVPictPicture>(path, Container(), id, pin); break;
    case PictureKind::kRaster: picture = PictureFromFile<CMVRasterPicture>(path, Container(), id, pin); break;
  }
  if (picture == nullptr) return nullptr;
  CMVEditTransaction transaction(&m_document, false);
  CMVPaint& added = m_document.AddObject(std::move(picture), Container(), -1, nullptr);
  if (notify) Host().InvalidateObject(added);
  return &added;
}

CMVPaint* DocumentDrawing::DirectMember(std::int32_t id) const {
  for (CMVPaint* member : Container().GetMembers()) {
    if (DrawingIdOf(*member) == id) return member;
  }
  return nullptr;
}

CMVPaint* DocumentDrawing::Replace(CMVPaint& old, std::unique_ptr<CMVPaint> made) {
  CMVEditTransaction transaction(&m_document, false);
  // Recorded in the group the transaction joins or opens: one undo puts the
  // old object back.
  CMVUndoManager* undo = m_document.GetRecordingUndo();
  const int index = Container().IndexOf(&old);
  (void)m_document.RemoveObjectFrom(old, Container(), undo);
  CMVPaint& added = m_document.AddObject(std::move(made), Container(), index, undo);
  Host().InvalidateObject(added);
  return &added;
}

CMVPaint* DocumentDrawing::ConvertToGroup(std::int32_t id) {
  CMVPaint* member = DirectMember(id);
  auto* picture = member ? dynamic_cast<CMVVFPicture*>(member) : nullptr;
  if (picture == nullptr) return nullptr;
  const MVDPoint pin = Container().WorldToLocal(picture->GetPinWorld());
  std::unique_ptr<CMVGroup> group = CMVGroup::CreateNew(&Container(), m_document.NewObjectId(), pin,
                                                        picture->GetWidth(), picture->GetHeight());
  if (group == nullptr) return nullptr;
  std::vector<std::unique_ptr<CMVPaint>> made;
  if (!picture->ConvertToShapes(*group, made, nullptr) || made.empty()) return nullptr;
  for (auto& shape : made) (void)group->AddPaint(std::move(shape), nullptr);
  return Replace(*picture, std::move(group));
}

CMVPaint* DocumentDrawing::ConvertToVectorPicture(std::int32_t id) {
  CMVPaint* member = DirectMember(id);
  if (member == nullptr) return nullptr;
  std::unique_ptr<CMVPaint> made;
  switch (member->GetTypeCode()) {
    case CMVGroup::kTypeCode:
      made = CreateVectorPictureFromGroup(*member);
      break;
    case CMVShape::kTypeCode:
    case CMVConnector::kTypeCode:
    case CMVSmartConnector::kTypeCode:
      made = CreateVectorPictureFromShape(*member);
      break;
    case CMVMFPicture::kTypeCode:
    case CMVPictPicture::kTypeCode: {
      const CMVResourceData* data = static_cast<CMVPicture*>(member)->GetResourceData();
      if (data == nullptr) return nullptr;
      std::unique_ptr<CMVVFPicture> picture =
          CMVVFPicture::CreateFromResource(*data, &Container(), m_document.NewObjectId(), nullptr, MVDPoint{0, 0});
      if (picture == nullptr) return nullptr;
      // The picture takes the place and the look of the one it replaces.
      picture->CMVVectorPicture::CopyFrom(*member);
      RecompileCopyFormulas(*picture, member, nullptr);
      made = std::move(picture);
      break;
    }
    default:
      return nullptr;
  }
  if (made == nullptr) return nullptr;
  return Replace(*member, std::move(made));
}

}  // namespace mv
