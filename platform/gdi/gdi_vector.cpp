// The vector device: figures go to a Cairo context as paths (PDF, PostScript
// or any non-image surface). Raster operations have no vector form: every
// binary operation except R2_NOP paints with the operation's result on
// white, so black/white/copy/not-copy pens stay right on paper.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi/gdi_paint.h"

namespace mv::gdi {

namespace {

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

COLORREF OnWhite(int rop2, COLORREF c) {
  const std::uint32_t v = Rop2(rop2, c, 0xFFFFFF) & 0xFFFFFF;
  return COLORREF(v);
}

class VectorDevice final : public Device {
 public:
  VectorDevice(cairo_surface_t* s, int w, int h, int dpi) : m_w(w), m_h(h), m_dpi(dpi) {
    m_cr = cairo_create(s);
  }
  ~VectorDevice() override { cairo_destroy(m_cr); }
  bool Ok() const { return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS; }
  int Width() const override { return m_w; }
  int Height() const override { return m_h; }
  int Dpi() const override { return m_dpi; }
  cairo_t* Vector() override { return m_cr; }
  bool WantsOutlines() const override { return true; }

  void FillRegion(const Region& rgn, const Paint& paint, const DrawState& st) override {
    if (!Begin(paint, st)) return;
    int n = 0;
    const pixman_box32_t* b = rgn.Rects(&n);
    for (int i = 0; i < n; ++i) cairo_rectangle(m_cr, b[i].x1, b[i].y1, b[i].x2 - b[i].x1, b[i].y2 - b[i].y1);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
  }

  void FillPath(const DevPath& path, int fillMode, const Paint& paint, const DrawState& st) override {
    if (!Begin(paint, st)) return;
    Append(path);
    cairo_set_fill_rule(m_cr, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
  }

  void StrokePath(const DevPath& path, double width, UINT style, const std::vector<double>& dashes,
                  const Paint& paint, const DrawState& st) override {
    if (!Begin(paint, st)) return;
    Append(path);
    cairo_set_line_width(m_cr, std::max(width, 1.0));
    switch (style & PS_ENDCAP_MASK) {
      case PS_ENDCAP_SQUARE: cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE); break;
      case PS_ENDCAP_FLAT: cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT); break;
      default: cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND); break;
    }
    switch (style & PS_JOIN_MASK) {
      case PS_JOIN_BEVEL: cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_BEVEL); break;
      case PS_JOIN_MITER: cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER); break;
      default: cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND); break;
    }
    if (!dashes.empty()) cairo_set_dash(m_cr, dashes.data(), int(dashes.size()), 0);
    cairo_stroke(m_cr);
    cairo_restore(m_cr);
  }

  void StrokeCosmetic(const DevPath& path, const std::vector<int>& dash, const Paint& paint,
                      const Paint&, const DrawState& st) override {
    // One device pixel wide, centred on the pixel centres the raster device
    // would draw.
    DevPath shifted = path;
    for (Figure& f : shifted) {
      for (DPoint& p : f.points) {
        p.x = std::floor(p.x + 0.5) + 0.5;
        p.y = std::floor(p.y + 0.5) + 0.5;
      }
    }
    std::vector<double> d(dash.begin(), dash.end());
    StrokePath(shifted, 1.0, PS_ENDCAP_FLAT | PS_JOIN_MITER, d, paint, st);
  }

  void DrawGlyphs(const GlyphRun& run, COLORREF color, const DrawState& st) override {
    Paint p;
    p.type = Paint::Type::kSolid;
    p.color = color;
    DrawState copy = st;
    copy.rop2 = R2_COPYPEN;
    FillPath(run.outlines, WINDING, p, copy);
  }

 private:
  bool Begin(const Paint& paint, const DrawState& st) {
    if (paint.type == Paint::Type::kNone || st.rop2 == R2_NOP) return false;
    cairo_save(m_cr);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_DEFAULT);
    if (st.clip) {
      int n = 0;
      const pixman_box32_t* b = st.clip->Rects(&n);
      for (int i = 0; i < n; ++i) cairo_rectangle(m_cr, b[i].x1, b[i].y1, b[i].x2 - b[i].x1, b[i].y2 - b[i].y1);
      cairo_clip(m_cr);
    }
    if (paint.type == Paint::Type::kHatch || paint.type == Paint::Type::kPattern) {
      SetTile(paint, st.rop2);
    } else {
      SetColor(m_cr, OnWhite(st.rop2, paint.color));
    }
    return true;
  }

  // Hatches and pattern brushes become a repeating image in device pixels,
  // aligned to the brush origin; transparent hatch gaps stay see-through.
  void SetTile(const Paint& paint, int rop2) {
    const bool hatch = paint.type == Paint::Type::kHatch;
    const int w = hatch ? 8 : paint.pattern->width, h = hatch ? 8 : paint.pattern->height;
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(tile);
      SetColor(m_cr, OnWhite(rop2, paint.color));
      return;
    }
    cairo_surface_flush(tile);
    std::uint8_t* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    auto argb = [&](COLORREF c) {
      const COLORREF v = OnWhite(rop2, c);
      return 0xFF000000u | (std::uint32_t(GetRValue(v)) << 16) | (std::uint32_t(GetGValue(v)) << 8) | GetBValue(v);
    };
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
      for (int x = 0; x < w; ++x) {
        if (hatch) {
          const bool on = HatchBit(paint.hatch, x, y);
          row[x] = on ? argb(paint.color) : paint.opaqueBk ? argb(paint.bkColor) : 0u;
        } else {
          const Pattern& p = *paint.pattern;
          const size_t i = size_t(y) * size_t(w) + size_t(x);
          row[x] = p.mono ? argb(p.bits[i] ? paint.bkColor : paint.textColor) : argb(RGB((p.argb[i] >> 16) & 0xFF, (p.argb[i] >> 8) & 0xFF, p.argb[i] & 0xFF));
        }
      }
    }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -paint.origin.x, -paint.origin.y);
    cairo_pattern_set_matrix(pat, &m);
    cairo_set_source(m_cr, pat);
    cairo_pattern_destroy(pat);
    cairo_surface_destroy(tile);
  }

  void Append(const DevPath& path) {
    for (const Figure& f : path) {
      if (f.points.empty()) continue;
      cairo_move_to(m_cr, ClampCoord(f.points[0].x), ClampCoord(f.points[0].y));
      for (size_t i = 1; i < f.points.size(); ++i) {
        cairo_line_to(m_cr, ClampCoord(f.points[i].x), ClampCoord(f.points[i].y));
      }
      if (f.closed) cairo_close_path(m_cr);
    }
  }

  cairo_t* m_cr;
  int m_w, m_h, m_dpi;
};

}  // namespace

std::unique_ptr<Device> MakeVectorDevice(cairo_surface_t* surface, int width, int height, int dpi) {
  auto dev = std::make_unique<VectorDevice>(surface, width, height, dpi);
  if (!dev->Ok()) return nullptr;
  return dev;
}

}  // namespace mv::gdi
