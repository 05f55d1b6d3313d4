// Service objects: the non-printing aids of a page or group, kept in its
// service list beside the shapes. CMVServiceObj carries the identifier part,
// the pin and angle cells and the move and rotate protocol; CMVGuide, the
// only kind the program creates, is an infinite line through the pin at the
// angle that shapes glue to, hit-tested and drawn across the visible area.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/geometry.h"
#include "core/property_cells.h"
#include "model/shapes/common_obj.h"
#include "model/shapes/id_objects.h"

class CMVGuide;
class CMVProgressInterface;
class CMVTool;

namespace mv {

// What a guide asks of its document beyond layers: whether guides are
// shown (bit 1 of the document's option flags). A document that does not
// implement this shows its guides.
class IGuideDocument {
 public:
  virtual ~IGuideDocument() = default;
  virtual bool ShowsGuides() const = 0;
};

// Installs the creator of guides (type code 47) with the object factory;
// the program calls it once at start-up.
void RegisterGuideClasses();

// The pin coordinate that puts handle `k` (0-7) of `object` on `guide`, or,
// without a guide, the object's own PinX or PinY chosen by how it is glued.
// What a placed object answers to the guide-glue formula function.
double GuideGlueCoordinate(CMVPlaceObject& object, CMVServiceObj* guide, int k);

// Applies an undo command (86 pin, 45 angle) whose target is a service
// object; the inverse goes to `inverse`. False for any other command.
bool ApplyServiceCommand(CMVCommand& command, CMVUndoManager* inverse);

}  // namespace mv

class CMVServiceObj : public CMVCommonObj, public CMVSubIdObj {
 public:
  static constexpr int kTypeCode = 46;
  static constexpr int kAngleNumber = 3;
  static constexpr int kPinXNumber = 4;
  static constexpr int kPinYNumber = 5;
  static constexpr int kCmdPin = 86;    // the pin, owner coordinates
  static constexpr int kCmdAngle = 45;  // the angle
  static constexpr int kDragMove = 0;
  static constexpr int kDragRotate = 6;

  CMVServiceObj(CMVPaintOwner* owner, std::uint32_t id);
  ~CMVServiceObj() override = default;

  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVCommonObj::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  CMVServiceObj* AsServiceObj() override { return this; }
  CMVIdObj* AsIdObj() override { return this; }
  virtual CMVGuide* AsGuide() { return nullptr; }

  // Identifier part, then the layer and the three cells.
  mv::Status Serialize(mv::ObjectStream& ar) override;
  // After reading: the formulas read in identifier form are bound.
  virtual void AfterLoad();

  // --- Cells ---------------------------------------------------------------
  CMVDoubleProp& PinXCell() { return m_pinX; }
  CMVDoubleProp& PinYCell() { return m_pinY; }
  CMVDoubleProp& AngleCell() { return m_angle; }
  double GetPinX() const { return m_pinX.GetDouble(); }
  double GetPinY() const { return m_pinY.GetDouble(); }
  double GetAngle() const { return m_angle.GetDouble(); }
  // Value and formula of the three cells.
  virtual void CopyCellsFrom(const CMVServiceObj& other);
  // The after-change notice of the angle and the pin; one step of the
  // progress indicator when given.
  virtual void PropagateServiceCells(CMVProgressInterface* progress);
  // Recompiles the formulas of the three cells from their own texts.
  void RecompileFormulas(CMVUndoManager* undo);
  std::unique_ptr<CMVCommand> NewPinCommand() override;
  std::unique_ptr<CMVCommand> NewAngleCommand() override;
  // Puts back the values an undo command saved; records the inverse.
  bool ApplyCommand(CMVCommand& command, CMVUndoManager* inverse);

  // --- Identifiers and layer ----------------------------------------------
  bool GetObjectId(std::int32_t& id) const override;
  std::uint32_t GetObjectIdValue() const override { return m_id; }
  std::uint32_t GetSubId() const override { return m_subId; }
  bool SetName(CMVUndoManager* undo, std::u16string_view text) override;
  bool SetDescription(CMVUndoManager* undo, std::u16string_view text) override;
  bool MoveToLayer(std::int32_t layerId) override;
  bool SetLayer(CMVUndoManager* undo, std::int32_t layerId) override;
  // True without a document or layer, else the layer's visibility.
  bool IsOnVisibleLayer();
  // On a visible layer that is not locked.
  bool IsActive();

  // --- Moving and rotating ------------------------------------------------
  bool BeginMove(CMVUndoManager* undo);
  bool BeginRotate(CMVUndoManager* undo);
  // The offset is in page coordinates; locked pin cells stay.
  bool MoveByOffset(const MVDPoint& offset);
  int RotateBy(double delta);
  int BeginDrag(CMVUndoManager* undo, const MVDPoint& point, int kind, int argument);
  void Drag(int kindArgument, const MVDPoint& offset, double angleDelta);
  int EndDrag();
  std::int32_t GetDragKind() const override { return m_dragKind; }
  void MoveBy(const MVDPoint& offset, CMVUndoManager* undo) override;
  void MoveTo(double x, double y, CMVUndoManager* undo) override;
  // A point of the object's own frame (origin at the pin, x along the
  // line) on the page.
  virtual MVDPoint LocalToWorld(const MVDPoint& point, const CMVTool* tool);

 protected:
  CMVProperty* GetSingleCell(int number) override;
  // The pin cells' formulas go back to what the owner prescribes.
  void RestorePinFormulas(CMVUndoManager* undo);

  CMVDoubleProp m_pinX;   // 4 GPinX, owner coordinates (0.1 mm)
  CMVDoubleProp m_pinY;   // 5 GPinY
  CMVDoubleProp m_angle;  // 3 Angle, radians
  std::int32_t m_dragKind = -1;
};

class CMVGuide : public CMVServiceObj {
 public:
  static constexpr int kTypeCode = 47;

  CMVGuide(CMVPaintOwner* owner, std::uint32_t id);
  CMVGuide(CMVPaintOwner* owner, std::uint32_t id, double x, double y, double angle);

  // A new, initialised guide; null when memory runs out.
  static std::unique_ptr<CMVGuide> CreateGuide(CMVPaintOwner* owner, std::uint32_t id);
  static std::unique_ptr<CMVGuide> CreateGuide(CMVPaintOwner* owner, std::uint32_t id, double x, double y,
                                               double angle);

  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVServiceObj::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }
  CMVGuide* AsGuide() override { return this; }
  int GetObjectKind() const override { return kKindGuide; }
  void Init() override;

  void CopyGuideFrom(const CMVGuide& other) { CopyCellsFrom(other); }
  // Widens by half of 11 device units on each side.
  void WidenByPickSize(const CMVTool& tool, int ignored, MVDRect& rect) const;
  // The line clipped to `rect` (owner coordinates): on a crossing the rect
  // becomes the segment's box, padded 2 across x and 5 across y.
  bool ClipToRect(const CMVTool& tool, MVDRect& rect) const;
  // The crossing points of the line with `rect`, in owner coordinates.
  bool ClipSegment(const MVDRect& rect, MVDPoint& a, MVDPoint& b) const;
  // Flag bit 0 forces; otherwise a visible layer, guides shown, and not on
  // the tool's list of objects to skip.
  bool IsShown(const CMVTool& tool, std::uint32_t flags);
  // Draws the line across the tool's visible area in the guide colour;
  // false when the guide is not shown or the tool has no drawing context.
  bool PaintText(CMVTool& tool, std::uint32_t flags);
  // The guide when the page point lies within the tool's pick tolerance.
  CMVCommonObj* HitTestPoint(const CMVTool& tool, const MVDPoint& point);
  std::unique_ptr<CMVCommonObj> Clone(CMVPaintOwner* owner, std::uint32_t id) override;

 protected:
  virtual void OnInit() {}
};
