// CMVOlePaint (type code 62): a paint object that shows an embedded object
// (an object of another program inserted into the drawing) through the
// document's container item, which keeps the object's data and its cached
// picture. It places and sizes itself from the item, draws the picture,
// renders it to a metafile for the exporters and stores the item after the
// paint object's data. Embedded objects never rotate.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/pictures/cntr_item.h"
#include "model/shapes/paint.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class CMVResourceTable;
class CMVVFPicture;

class CMVOlePaint : public CMVPaint {
 public:
  static constexpr int kTypeCode = 62;

  // The paint object, then its item (none without a document).
  CMVOlePaint(CMVPaintOwner* owner, std::uint32_t id);
  ~CMVOlePaint() override;

  // A new initialised object (pin (250, 100), 325 x 325).
  static std::unique_ptr<CMVOlePaint> CreateOlePaint(CMVPaintOwner* owner, std::uint32_t id);
  // A new object framed by the page rectangle (x, y is its centre).
  static std::unique_ptr<CMVOlePaint> CreateOlePaintAt(CMVPaintOwner* owner, std::uint32_t id, double x, double y,
                                                       double width, double height);
  // A new object holding a copy of `source`'s object, its size the
  // source's times the document's scale value, centred at (x, y).
  static std::unique_ptr<CMVOlePaint> CreateOlePaintFrom(CMVPaintOwner* owner, std::uint32_t id,
                                                         const CMVCntrItem* source, double x, double y);

  CMVOlePaint* AsOlePaint() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVPaint::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  int GetObjectKind() const override { return kKindOle; }
  bool ContainsOleObject() override { return true; }

  CMVCntrItem* GetItem() const { return m_item.get(); }
  // A new item of the owner's document in place of any other; null
  // without owner or document.
  CMVCntrItem* CreateItem();

  void Init() override;
  // The paint object's initialisation, then Width, Height, the pin (page
  // point mapped into the owner), the local pin at the centre and Angle 0,
  // without undo; copies `source`'s object into the item when given and
  // answers whether that copy worked (true without source).
  bool PlaceItem(double x, double y, double width, double height, const CMVCntrItem* source);
  // The item moved the object: Width, Height and the pin from the page
  // rectangle, without undo.
  void SetBoundsFromItem(const MVDRect& pageRect);

  // Rotation stays locked whatever is asked.
  bool SetLockRotate(CMVUndoManager* undo, bool value) override;

  int CopyFrom(const CMVPaint& other) override;
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;
  void Release(int keep) override;

  // The item's picture in the frame, then the text block; false, drawing
  // nothing, when the object is not to be drawn in this tool.
  bool PaintText(CMVTool& tool, int flags) override;
  // Runs the primary verb, or the "open" verb; false without item.
  bool Activate(bool open);
  // A copy of the item's picture for the exporters (caller owns it); null
  // without item or picture.
  HENHMETAFILE RenderToMetafile() const;
  // The item's picture converted into a vector picture on `table`, framed
  // like this object in its owner but not joining it: what writers that
  // draw vector pictures export in its place. Null without picture.
  std::unique_ptr<CMVVFPicture> MakeVectorStandIn(CMVResourceTable& table);

  // The paint object's data, then i32 byte count (0: no item) and the
  // item's archive image (ReadItemImage, WriteItemImage); the stream is
  // warned of an image this reader cannot follow.
  mv::Status Serialize(mv::ObjectStream& ar) override;
  // Reads the item's archive image. An item that cannot be made (no
  // document) is read past. An image this reader cannot follow (another
  // program's layout) is no failure: the object stays with an empty item,
  // the image is written back as it was until the item is given an object,
  // and the answer is the warning to give; empty when the image was read.
  std::string ReadItemImage(std::span<const std::uint8_t> image, std::int32_t version, bool earlierGeneration);
  // The item's archive image, or the foreign image read in its place;
  // nothing without either.
  mv::Status WriteItemImage(mv::ObjectStream& ar);
  // Whether the object holds an item image of an unknown layout.
  bool HoldsForeignItem() const;

 private:
  std::unique_ptr<CMVCntrItem> m_item;
  std::vector<std::uint8_t> m_foreignItem;  // item image read but not understood
};

#pragma GCC diagnostic pop
