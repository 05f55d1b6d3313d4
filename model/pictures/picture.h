// CMVPicture: the common base of every picture kind, a drawn paint object
// without geometry of its own whose content comes from a shared picture
// resource (resource_table.h). It sizes a new picture from its resource,
// stores the resource index after the drawn paint's data, and follows the
// index when pictures are pasted between documents. CMVVectorPicture is the
// base of the kinds drawn from vector content (metafile, PICT, VF).
//
// Type codes: 61 picture, 64 raster, 65 vector, 66 VF, 67 metafile, 68 PICT.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/pictures/resource_table.h"
#include "platform/gdi/gdi_types.h"
#include "model/shapes/draw_paint.h"

class CMVMetaDC;
class CMVMFPicture;
class CMVProgressInterface;
class CMVVFPicture;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVPicture : public CMVDrawPaint, public virtual CMVResource {
 public:
  static constexpr int kTypeCode = 61;

  ~CMVPicture() override;

  CMVPicture* AsPicture() override { return this; }
  // The kinds answer their own cast; the others null.
  virtual CMVMFPicture* AsMFPicture() { return nullptr; }
  virtual CMVVFPicture* AsVFPicture() { return nullptr; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVDrawPaint::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  int GetObjectKind() const override { return kKindPaint; }
  // The drawn paint's data, then the resource index (reading attaches by it).
  mv::Status Serialize(mv::ObjectStream& ar) override;

  // The sections a picture shows in the shape property table, in their
  // fixed order; always true.
  bool ListSectionTables(std::vector<std::unique_ptr<CMVSITable>>& list) override;

  // --- Initialisation: each once on a new picture; false when attaching
  // fails (the caller then deletes the picture). Positions are page points.
  bool InitByIndex(std::int32_t index, const MVDPoint& position);
  // Also switches line, fill and shadow off.
  bool InitByID(const CMVResourceID& identity, const MVDPoint& position);
  // InitByID with an identity made from the file; false when the file's
  // status cannot be read.
  bool InitFromFile(const std::u16string& path, const MVDPoint& position);
  // VF pictures: records `shape` framed by `placement` (the shape itself
  // when null) into new data, then takes the frame's centre and angle.
  bool InitFromShape(CMVPaint& shape, CMVPlaceObject* placement);
  // VF pictures (picture_to_shapes.cpp): each record shape of the data
  // becomes a text shape, a raster picture or a drawn shape (tested in that
  // order) in `target`'s space, placed where it appeared, appended to
  // `made` in record order for the caller to add to the container. False,
  // making nothing, without VF data holding a record shape.
  bool ConvertToShapes(CMVPaintOwner& target, std::vector<std::unique_ptr<CMVPaint>>& made,
                       CMVProgressInterface* progress);
  std::unique_ptr<CMVPaint> ConvertRun(CMVPaintOwner& target, std::size_t first, std::size_t last,
                                       CMVProgressInterface* progress);
  std::unique_ptr<CMVPaint> ConvertGeometryRun(CMVPaintOwner& target, std::size_t first, std::size_t last,
                                               CMVProgressInterface* progress);
  std::unique_ptr<CMVPaint> ConvertRasterRun(CMVPaintOwner& target, std::size_t first, std::size_t last,
                                             CMVProgressInterface* progress);
  // The last text record of the range with the last font record's face,
  // size, style, colour and angle; null for an empty text.
  std::unique_ptr<CMVPaint> ConvertTextRun(CMVPaintOwner& target, std::size_t first, std::size_t last,
                                           CMVProgressInterface* progress);
  // Width and Height from the resource's natural size (raster pixels at the
  // screen's resolution), the pin at `position`, the local pin centred.
  void SetSizeFromResource(const MVDPoint& position);

  // After reading or rebinding: the frame follows the size just read (a
  // metafile plays into it); the PICT picture also renders its bytes here.
  virtual bool AfterLoad() {
    RecalcBounds();
    return true;
  }
  // Releases the resource and attaches to the same index in `table`.
  virtual void MoveResourceToTable(CMVResourceTable* table);
  // Pasting between documents: the first pair whose old index is this
  // picture's index moves the picture to that new index of its document's
  // table, counting the use. Nothing without such a pair or without data.
  virtual void RemapResource(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs);
  void RemapResources(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) override {
    RemapResource(pairs);
  }

  CMVResourceData* GetResourceData() const { return m_interface ? m_interface->GetData() : nullptr; }
  // The table of the document or library `owner` belongs to; null without one.
  static CMVResourceTable* DocumentTableOf(CMVPaintOwner* owner);

 protected:
  // Pictures are made as one of the kinds.
  CMVPicture(CMVPaintOwner* owner, std::uint32_t id);
  // The table given, else the owner's document's.
  static CMVResourceTable* TableFor(CMVPaintOwner* owner, CMVResourceTable* table);
  // The page frame corners (0, 0), (W, 0), (W, H), (0, H) on the device.
  void DeviceCorners(const CMVTool& tool, MVDPoint corners[4]) const;
  // The tool's visible area on the device (left and top truncated, right
  // and bottom rounded); the context's clip box when no area is set.
  static RECT VisibleDeviceRect(const CMVTool& tool, CMVMetaDC& dc);
  // Whether the picture draws now: drawable, not left out by the tool, and
  // not being dragged other than by a resize.
  bool ShouldDraw(CMVTool& tool);
};

class CMVVectorPicture : public CMVPicture {
 public:
  static constexpr int kTypeCode = 65;

  CMVVectorPicture* AsVectorPicture() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVPicture::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }

 protected:
  CMVVectorPicture(CMVPaintOwner* owner, std::uint32_t id) : CMVPicture(owner, id) {}
};

#pragma GCC diagnostic pop
