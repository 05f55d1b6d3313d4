// CMVVFDraw: plays the records of a vector picture resource onto a drawing
// context. The record space is scaled to the picture's width and height,
// mapped through the picture's placement to the page and through the
// drawing tool to the device; each shape is drawn by kind: geometry (fill
// pass, then stroke pass, each one path), text (greeked into a box when too
// small to read), raster image or clip region.
#pragma once

#include <cstddef>

#include "core/dc/meta_dc.h"
#include "core/dc/pens.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/vf_resource.h"

class CMVTool;

namespace mv {
// The placed picture the player draws for: its size, its angle cell and its
// mappings (local to page through PointTransformer; local to parent for
// the brush origin) and the palette of its document.
class IVFDrawObject : public PointTransformer {
 public:
  virtual double GetWidth() const = 0;
  virtual double GetHeight() const = 0;
  virtual double GetAngle() const = 0;  // the Angle cell, radians
  virtual MVDPoint LocalToParent(const MVDPoint& p) const = 0;
  virtual const MV_COLOR_STORAGE* GetPalette() const = 0;  // null: none
};

// Text whose height in device units is at most this many points at the
// tool's zoom is drawn as a box (the view preference GreekPoints).
void SetGreekPoints(int points);
int GetGreekPoints();
}  // namespace mv

class CMVVFDraw : public virtual CMVResource {
 public:
  explicit CMVVFDraw(CMVResourceTable* table);
  ~CMVVFDraw() override = default;

  // Plays the whole picture through the tool's drawing context. False when
  // there is no interface or data or no shape; true otherwise, also when
  // the picture is too small to draw.
  virtual bool Draw(CMVTool& tool);
  // The same on any drawing context.
  bool Draw(CMVTool& tool, CMVMetaDC& dc);

  void SetObject(const mv::IVFDrawObject* object) { m_object = object; }
  CMVResIfcVF* GetVFInterface() const { return dynamic_cast<CMVResIfcVF*>(m_interface.get()); }

 private:
  struct Playback;
  std::size_t ApplyAttributes(Playback& pb, std::size_t first, std::size_t last);
  void DrawGeometry(Playback& pb, std::size_t first, std::size_t last);
  void WalkFigures(Playback& pb, std::size_t from, std::size_t last, bool fillPass);
  void DrawTextShape(Playback& pb, std::size_t first, std::size_t last);
  void DrawRasterShape(Playback& pb, std::size_t first, std::size_t last);
  void DrawClipShape(Playback& pb, std::size_t first, std::size_t last);

  const mv::IVFDrawObject* m_object = nullptr;  // not owned
  CMVPen m_pen;
  CMVBrush m_brush;
};
