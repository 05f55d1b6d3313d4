// A stored vector picture as documents hold it, read and then played into
// a small bitmap: upright at twice its size, and turned and flattened.
#include <cmath>
#include <memory>
#include <span>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/object_stream.h"
#include "model/pictures/vf_draw.h"
#include "platform/base/byte_stream.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

// The picture placed on the page at (x, y), w x h, turned by `angle`.
class Placed : public mv::IVFDrawObject {
 public:
  Placed(double x, double y, double w, double h, double angle) : m_x(x), m_y(y), m_w(w), m_h(h), m_angle(angle) {}
  MVDPoint LocalToWorld(const MVDPoint& p) const override {
    const double c = std::cos(m_angle), s = std::sin(m_angle);
    return {m_x + p.x * c - p.y * s, m_y + p.x * s + p.y * c};
  }
  double AngleToWorld(double angle) const override { return angle + m_angle; }
  double GetWidth() const override { return m_w; }
  double GetHeight() const override { return m_h; }
  double GetAngle() const override { return m_angle; }
  MVDPoint LocalToParent(const MVDPoint& p) const override { return LocalToWorld(p); }
  const MV_COLOR_STORAGE* GetPalette() const override { return nullptr; }

 private:
  double m_x, m_y, m_w, m_h, m_angle;
};

}  // namespace

MV_FUZZ_TARGET(vf_player) {
  auto data_ = std::make_unique<CMVResDataVF>();
  {
    mv::LeReader in(std::span(data, size));
    mv::ObjectStream ar(in, mv::kFormatVersionCurrent);
    if (!data_->EnsureVectorFormat().Serialize(ar).ok()) return;
  }
  HBITMAP bitmap = mv::CreateTopDownDib32(64, 48);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  {
    CIndexDecoder tables;
    CMVPortDC dc(&tables, memory);
    CMVTool tool(254, 254, nullptr);  // one pixel per page unit
    CMVResourceTable table;
    CMVVFDraw player(&table);
    table.AddAndAttach(std::move(data_), *player.GetVFInterface());
    const Placed upright(2, 2, 60, 44, 0);
    player.SetObject(&upright);
    (void)player.Draw(tool, dc);
    const Placed turned(40, 4, 50, 3, 2.5);
    player.SetObject(&turned);
    (void)player.Draw(tool, dc);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}
