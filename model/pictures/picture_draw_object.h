// The placed picture as the vector player sees it (mv::IVFDrawObject): its
// size, angle and mappings, and the palette of the context it is drawn on.
#pragma once

#include "model/pictures/picture.h"
#include "model/pictures/vf_draw.h"

namespace mv {

class PictureDrawObject : public IVFDrawObject {
 public:
  explicit PictureDrawObject(const CMVPicture& picture) : m_picture(picture) {}

  MVDPoint LocalToWorld(const MVDPoint& p) const override { return m_picture.LocalToWorld(p); }
  double AngleToWorld(double angle) const override { return m_picture.AngleToWorld(angle); }
  void FlipsToWorld(bool& flipX, bool& flipY) const override { m_picture.FlipsToWorld(flipX, flipY); }
  double GetWidth() const override { return m_picture.GetWidth(); }
  double GetHeight() const override { return m_picture.GetHeight(); }
  double GetAngle() const override { return m_picture.GetAngle(); }
  MVDPoint LocalToParent(const MVDPoint& p) const override { return m_picture.LocalToParent(p); }
  const MV_COLOR_STORAGE* GetPalette() const override { return m_palette; }

  void SetPalette(const MV_COLOR_STORAGE* palette) { m_palette = palette; }

 private:
  const CMVPicture& m_picture;
  const MV_COLOR_STORAGE* m_palette = nullptr;  // of the context drawn on; not owned
};

}  // namespace mv
