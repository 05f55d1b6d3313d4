// CMVTransformer: the mapping of points, rectangles, angles and flip states
// between an object's local space, its owner's space and the page ("world").
// Placed objects, paint objects, groups and pages implement it; the page ends
// the chain with the identity (mv::WorldTransformer).
//
// It is also an mv::PointTransformer, so any transformer can be handed
// straight to the drawing contexts of core/dc.
#pragma once

#include "core/dc/meta_dc.h"
#include "core/geometry.h"

class CMVTool;

// CMVTransformer deliberately hides the bridge's one-argument LocalToWorld
// behind its own with a default tool; that is the point of the bridge.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

namespace mv {
// Routes the drawing contexts' one-argument LocalToWorld to the tool-taking
// form of CMVTransformer. It exists only so that CMVTransformer can give its
// own LocalToWorld a default tool argument without an ambiguous overload.
class TransformerBridge : public PointTransformer {
 public:
  MVDPoint LocalToWorld(const MVDPoint& p) const final { return BridgeLocalToWorld(p); }

 protected:
  virtual MVDPoint BridgeLocalToWorld(const MVDPoint& p) const = 0;
};
}  // namespace mv

// Every point operation takes an optional drawing tool that is passed on
// unchanged up the owner chain; placed objects and pages ignore it.
class CMVTransformer : public mv::TransformerBridge {
 public:
  ~CMVTransformer() override = default;

  // Local space -> the owner's space.
  virtual void LocalToParentPt(MVDPoint& p, const CMVTool* tool = nullptr) const = 0;
  [[nodiscard]] virtual MVDPoint LocalToParent(const MVDPoint& p, const CMVTool* tool = nullptr) const = 0;
  // Local space -> page, through every owner.
  virtual void LocalToWorldPt(MVDPoint& p, const CMVTool* tool = nullptr) const = 0;
  [[nodiscard]] virtual MVDPoint LocalToWorld(const MVDPoint& p, const CMVTool* tool = nullptr) const = 0;
  // Page -> local space, through every owner.
  virtual void WorldToLocalPt(MVDPoint& p, const CMVTool* tool = nullptr) const = 0;
  [[nodiscard]] virtual MVDPoint WorldToLocal(const MVDPoint& p, const CMVTool* tool = nullptr) const = 0;
  // The owner's space -> local space.
  virtual void ParentToLocalPt(MVDPoint& p, const CMVTool* tool = nullptr) const = 0;
  [[nodiscard]] virtual MVDPoint ParentToLocal(const MVDPoint& p, const CMVTool* tool = nullptr) const = 0;
  // A local direction angle (radians) as seen on the page, and back.
  double AngleToWorld(double angle) const override = 0;
  [[nodiscard]] virtual double AngleToLocal(double angle) const = 0;
  // Toggles the flags by this object's flips and those of every owner.
  void FlipsToWorld(bool& flipX, bool& flipY) const override = 0;
  // The four corners (x1,y1) (x2,y1) (x2,y2) (x1,y2) of a local rectangle on
  // the page: a quadrilateral, not a rectangle, once anything is rotated.
  [[nodiscard]] virtual MVQuad RectToWorldQuad(const MVDRect& rect, const CMVTool* tool = nullptr) const = 0;

 protected:
  MVDPoint BridgeLocalToWorld(const MVDPoint& p) const final { return LocalToWorld(p, nullptr); }
};

namespace mv {
// The identity mapping that ends every owner chain (the page's own mapping),
// also usable on its own for objects drawn straight in page coordinates.
class WorldTransformer : public virtual CMVTransformer {
 public:
  void LocalToParentPt(MVDPoint&, const CMVTool* = nullptr) const override {}
  MVDPoint LocalToParent(const MVDPoint& p, const CMVTool* = nullptr) const override { return p; }
  void LocalToWorldPt(MVDPoint&, const CMVTool* = nullptr) const override {}
  MVDPoint LocalToWorld(const MVDPoint& p, const CMVTool* = nullptr) const override { return p; }
  void WorldToLocalPt(MVDPoint&, const CMVTool* = nullptr) const override {}
  MVDPoint WorldToLocal(const MVDPoint& p, const CMVTool* = nullptr) const override { return p; }
  void ParentToLocalPt(MVDPoint&, const CMVTool* = nullptr) const override {}
  MVDPoint ParentToLocal(const MVDPoint& p, const CMVTool* = nullptr) const override { return p; }
  double AngleToWorld(double angle) const override { return angle; }
  double AngleToLocal(double angle) const override { return angle; }
  void FlipsToWorld(bool&, bool&) const override {}
  MVQuad RectToWorldQuad(const MVDRect& rect, const CMVTool* = nullptr) const override { return MVQuad(rect); }
};
}  // namespace mv

#pragma GCC diagnostic pop
