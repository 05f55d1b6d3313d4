#include "model/pictures/emf_to_vf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/dc/tests/dc_test_util.h"
#include "model/pictures/tests/vf_test_util.h"
#include "model/pictures/vf_draw.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"

namespace {

// --- Hand-built metafiles -------------------------------------------------

class EmfBytes {
 public:
  // Reference device in pixels and millimetres; frame in 0.01 mm.
  explicit EmfBytes(int devX = 1024, int devY = 768, int mmX = 320, int mmY = 240, RECT frame = {0, 0, 32000, 24000},
                    int handles = 4) {
    std::vector<std::int32_t> h(22, 0);
    h[6] = frame.left;
    h[7] = frame.top;
    h[8] = frame.right;
    h[9] = frame.bottom;
    h[10] = 0x464D4520;
    h[11] = 0x10000;
    h[14] = handles;  // nHandles in the low half
    h[18] = devX;
    h[19] = devY;
    h[20] = mmX;
    h[21] = mmY;
    Add(1, std::vector<std::int32_t>(h.begin() + 2, h.end()));
  }
  EmfBytes& Add(std::uint32_t type, const std::vector<std::int32_t>& body) {
    Put(type);
    Put(8 + 4 * static_cast<std::uint32_t>(body.size()));
    for (std::int32_t v : body) Put(static_cast<std::uint32_t>(v));
    return *this;
  }
  EmfBytes& AddRaw(std::uint32_t type, const std::vector<std::uint8_t>& body) {
    Put(type);
    Put(8 + static_cast<std::uint32_t>(body.size()));
    m_bytes.insert(m_bytes.end(), body.begin(), body.end());
    return *this;
  }
  std::vector<std::uint8_t> Done() {
    Add(14, {0, 16, 20});
    return m_bytes;
  }

 private:
  void Put(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t> m_bytes;
};

std::int32_t F(float f) {
  std::int32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

template <typename R>
std::vector<const R*> All(const CMVVectorFormat& vf, std::int32_t type) {
  std::vector<const R*> out;
  for (const auto& r : vf.Records())
    if (r->GetType() == type) out.push_back(static_cast<const R*>(r.get()));
  return out;
}

std::unique_ptr<CMVResDataVF> Convert(const std::vector<std::uint8_t>& bytes) {
  auto data = std::make_unique<CMVResDataVF>();
  EXPECT_TRUE(mv::ConvertEmfBits(*data, bytes));
  EXPECT_NE(data->GetVectorFormat(), nullptr);
  return data;
}

MV_COLOR Rgb(int r, int g, int b) { return MV_COLOR(kColorRgb | b << 16 | g << 8 | r); }

TEST(EmfToVF, HeaderGivesDeviceScaleFrameAndSize) {
  // 1024 x 768 pixels on 320 x 240 mm: 3.125 tenths of a millimetre per pixel.
  auto data = Convert(EmfBytes(1024, 768, 320, 240, {1000, 2000, 11000, 7000}).Add(54, {50, 80}).Done());
  const CMVVectorFormat& vf = *data->GetVectorFormat();
  EXPECT_DOUBLE_EQ(vf.GetWidth(), 1000 / 3.125);
  EXPECT_DOUBLE_EQ(vf.GetHeight(), 500 / 3.125);
  EXPECT_DOUBLE_EQ(vf.GetBoundingBox().right, 1000 / 3.125);
  // The frame's top-left corner becomes the origin.
  const auto lines = All<VF_LINE>(vf, kVFLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0]->m_point.x, 50 - 100 / 3.125);
  EXPECT_DOUBLE_EQ(lines[0]->m_point.y, 80 - 200 / 3.125);
}

TEST(EmfToVF, RecordTable) {
  struct Case {
    const char* name;
    std::function<void(EmfBytes&)> add;
    std::function<void(const CMVVectorFormat&)> check;
  };
  const Case kCases[] = {
      {"anisotropic mapping halves and flips",
       [](EmfBytes& e) {
         e.Add(17, {8}).Add(9, {1000, 1000}).Add(11, {500, -500}).Add(27, {0, 0}).Add(54, {200, 100});
       },
       [](const CMVVectorFormat& vf) {
         const auto lines = All<VF_LINE>(vf, kVFLine);
         ASSERT_EQ(lines.size(), 1u);
         EXPECT_DOUBLE_EQ(lines[0]->m_point.x, 100);
         EXPECT_DOUBLE_EQ(lines[0]->m_point.y, -50);
       }},
      {"ellipse is two half arcs, filled and stroked",
       [](EmfBytes& e) { e.Add(42, {10, 20, 50, 40}); },
       [](const CMVVectorFormat& vf) {
         const auto arcs = All<VF_ARC>(vf, kVFArc);
         ASSERT_EQ(arcs.size(), 2u);
         EXPECT_DOUBLE_EQ(arcs[0]->m_a, 0);
         EXPECT_NEAR(arcs[1]->m_b, 2 * M_PI, 1e-6);
         EXPECT_DOUBLE_EQ(arcs[0]->m_p1.x, 10);
         EXPECT_DOUBLE_EQ(arcs[0]->m_p2.y, 40);
         const auto starts = All<VF_GSTART>(vf, kVFFigureStart);
         ASSERT_EQ(starts.size(), 1u);
         EXPECT_DOUBLE_EQ(starts[0]->m_point.x, 50);
         EXPECT_DOUBLE_EQ(starts[0]->m_point.y, 30);
         const auto groups = All<VF_GBEGIN>(vf, kVFGroupBegin);
         ASSERT_FALSE(groups.empty());
         EXPECT_TRUE(groups[0]->m_filled);
         EXPECT_TRUE(groups[0]->m_stroked);
       }},
      {"32-bit polyline keeps large coordinates",
       [](EmfBytes& e) { e.Add(4, {0, 0, 0, 0, 2, 40000, 5, -70000, 99999}); },
       [](const CMVVectorFormat& vf) {
         const auto lines = All<VF_LINE>(vf, kVFLine);
         ASSERT_EQ(lines.size(), 1u);
         EXPECT_DOUBLE_EQ(lines[0]->m_point.x, -70000);
         EXPECT_DOUBLE_EQ(lines[0]->m_point.y, 99999);
         EXPECT_DOUBLE_EQ(All<VF_GSTART>(vf, kVFFigureStart)[0]->m_point.x, 40000);
       }},
      {"16-bit poly-polygon ends each polygon filled",
       [](EmfBytes& e) {
         // two triangles: counts 3 and 3, six 16-bit points
         e.Add(91, {0, 0, 0, 0, 2, 6, 3, 3, 0 | 0 << 16, 10 | 0 << 16, 10 | 10 << 16, 20 | 20 << 16,
                    30 | 20 << 16, 30 | 30 << 16});
       },
       [](const CMVVectorFormat& vf) {
         EXPECT_EQ(All<VF_GSTART>(vf, kVFFigureStart).size(), 2u);
         for (const VF_GBEGIN* g : All<VF_GBEGIN>(vf, kVFGroupBegin)) EXPECT_TRUE(g->m_filled);
       }},
      {"null stock brush leaves a rectangle unfilled",
       [](EmfBytes& e) { e.Add(37, {std::int32_t(0x80000005u)}).Add(43, {0, 0, 20, 20}); },
       [](const CMVVectorFormat& vf) {
         const auto brushes = All<VF_BRUSH>(vf, kVFBrush);
         ASSERT_FALSE(brushes.empty());
         EXPECT_EQ(brushes.back()->m_pattern, 0);
         EXPECT_EQ(All<VF_LINE>(vf, kVFLine).size(), 4u);
       }},
      {"bezier segments drop degenerate ones",
       [](EmfBytes& e) {
         e.Add(27, {5, 5}).Add(5, {0, 0, 0, 0, 6, 5, 5, 5, 5, 5, 5, 10, 0, 20, 0, 30, 10});
       },
       [](const CMVVectorFormat& vf) {
         const auto splines = All<VF_SPLINE>(vf, kVFSpline);
         ASSERT_EQ(splines.size(), 1u);
         EXPECT_DOUBLE_EQ(splines[0]->m_p[0].x, 5);
         EXPECT_DOUBLE_EQ(splines[0]->m_p[3].x, 30);
       }},
      {"world transform and its save and restore",
       [](EmfBytes& e) {
         e.Add(33, {1})
             .Add(35, {F(2), F(0), F(0), F(2), F(10), F(0)})
             .Add(27, {5, 5})
             .Add(34, {-1})
             .Add(54, {5, 5});
       },
       [](const CMVVectorFormat& vf) {
         EXPECT_DOUBLE_EQ(All<VF_GSTART>(vf, kVFFigureStart)[0]->m_point.x, 20);
         EXPECT_DOUBLE_EQ(All<VF_LINE>(vf, kVFLine)[0]->m_point.x, 5);
       }},
      {"pens and hatched brushes from the object table",
       [](EmfBytes& e) {
         e.Add(38, {1, 1 /*dash*/, 2, 0, 0x0000FF})
             .Add(39, {2, 2 /*hatched*/, 0x00FF00, 4 /*cross*/})
             .Add(37, {1})
             .Add(37, {2})
             .Add(43, {0, 0, 20, 20});
       },
       [](const CMVVectorFormat& vf) {
         const auto pens = All<VF_PEN>(vf, kVFPen);
         ASSERT_FALSE(pens.empty());
         EXPECT_EQ(pens.back()->m_style, 2);
         EXPECT_EQ(pens.back()->m_width, 6);  // 2 pixels at 3.125, rounded
         EXPECT_EQ(pens.back()->m_color.GetCode(), Rgb(255, 0, 0).GetCode());
         const auto brushes = All<VF_BRUSH>(vf, kVFBrush);
         ASSERT_FALSE(brushes.empty());
         EXPECT_EQ(brushes.back()->m_pattern, 6);
         EXPECT_EQ(brushes.back()->m_foreColor.GetCode(), Rgb(0, 255, 0).GetCode());
       }},
      {"deleted and empty slots change nothing",
       [](EmfBytes& e) {
         e.Add(38, {1, 1, 2, 0, 0x0000FF}).Add(40, {1}).Add(37, {1}).Add(37, {3}).Add(37, {999}).Add(43, {0, 0, 9, 9});
       },
       [](const CMVVectorFormat& vf) {
         for (const VF_PEN* p : All<VF_PEN>(vf, kVFPen)) EXPECT_NE(p->m_style, 2);
       }},
      {"arcto follows the arc direction",
       [](EmfBytes& e) {
         // counter-clockwise from the right end of the box to its top end
         e.Add(27, {40, 20}).Add(55, {0, 0, 40, 40, 40, 20, 20, 0});
       },
       [](const CMVVectorFormat& vf) {
         const auto arcs = All<VF_ARC>(vf, kVFArc);
         ASSERT_EQ(arcs.size(), 1u);
         EXPECT_NEAR(arcs[0]->m_a, 0, 1e-9);
         EXPECT_NEAR(arcs[0]->m_a - arcs[0]->m_b, -M_PI / 2, 1e-6);  // a quarter, counter-clockwise
         EXPECT_TRUE(All<VF_LINE>(vf, kVFLine).empty());  // already at the start
       }},
      {"unknown records and early end of file",
       [](EmfBytes& e) { e.Add(9999, {1, 2, 3}).Add(54, {1, 1}).Add(14, {0, 0, 0}).Add(54, {2, 2}); },
       [](const CMVVectorFormat& vf) { EXPECT_EQ(All<VF_LINE>(vf, kVFLine).size(), 1u); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EmfBytes e(1024, 768, 320, 240, {0, 0, 32000, 24000});
    c.add(e);
    auto data = Convert(e.Done());
    if (data->GetVectorFormat()) c.check(*data->GetVectorFormat());
  }
}

TEST(EmfToVF, NonHeaderOrShortInputIsRefused) {
  CMVResDataVF data;
  std::vector<std::uint8_t> bytes = EmfBytes().Done();
  bytes[0] = 2;
  EXPECT_FALSE(mv::ConvertEmfBits(data, bytes));
  EXPECT_FALSE(mv::ConvertEmfBits(data, {}));
  EXPECT_FALSE(mv::ConvertEmfBits(data, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 40)));
  EXPECT_EQ(data.GetVectorFormat(), nullptr);
  EXPECT_FALSE(data.ConvertEmf(u"x.emf", nullptr));
}

// --- Recorded metafiles ----------------------------------------------------

constexpr int kW = 200, kH = 150;

// Records a picture of kW x kH reference pixels through our GDI.
HENHMETAFILE Record(const std::function<void(HDC)>& draw) {
  HDC screen = CreateCompatibleDC(nullptr);
  const double kx = GetDeviceCaps(screen, HORZSIZE) * 100.0 / GetDeviceCaps(screen, HORZRES);
  const double ky = GetDeviceCaps(screen, VERTSIZE) * 100.0 / GetDeviceCaps(screen, VERTRES);
  DeleteDC(screen);
  const RECT frame{0, 0, static_cast<LONG>(kW * kx), static_cast<LONG>(kH * ky)};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  draw(dc);
  return CloseEnhMetaFile(dc);
}

std::vector<std::uint8_t> Bits(HENHMETAFILE emf) {
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  return bytes;
}

void DrawScene(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
  HBRUSH yellow = CreateSolidBrush(RGB(255, 220, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, yellow);
  Rectangle(dc, 10, 10, 60, 50);
  const POINT tri[3] = {{70, 10}, {110, 10}, {90, 50}};
  Polygon(dc, tri, 3);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
  SelectObject(dc, blue);
  Ellipse(dc, 120, 10, 190, 50);
  const POINT zig[4] = {{10, 70}, {40, 100}, {70, 70}, {100, 100}};
  Polyline(dc, zig, 4);
  MoveToEx(dc, 110, 90, nullptr);
  ArcTo(dc, 110, 60, 170, 120, 170, 90, 140, 60);
  // A 4 x 4 bitmap: red top row over green.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = 4;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::uint32_t pixels[16];
  for (int i = 0; i < 16; ++i) pixels[i] = i >= 12 ? 0x00FF0000u : 0x0000A000u;  // bottom-up: last row on top
  StretchDIBits(dc, 10, 110, 40, 32, 0, 0, 4, 4, pixels, &bi, DIB_RGB_COLORS, SRCCOPY);
  // A square turned by a quarter turn about (150, 130).
  SetGraphicsMode(dc, GM_ADVANCED);
  const XFORM turn{0, 1, -1, 0, 150 + 130, 130 - 150};
  SetWorldTransform(dc, &turn);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, yellow);
  Rectangle(dc, 140, 125, 170, 140);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(yellow);
  DeleteObject(blue);
}

// A picture placed unscaled at the page origin.
class AtOrigin : public mv::IVFDrawObject {
 public:
  AtOrigin(double w, double h) : m_w(w), m_h(h) {}
  MVDPoint LocalToWorld(const MVDPoint& p) const override { return p; }
  double GetWidth() const override { return m_w; }
  double GetHeight() const override { return m_h; }
  double GetAngle() const override { return 0; }
  MVDPoint LocalToParent(const MVDPoint& p) const override { return p; }
  const MV_COLOR_STORAGE* GetPalette() const override { return nullptr; }

 private:
  double m_w, m_h;
};

TEST(EmfToVF, RecordedScenePlaysLikeTheMetafile) {
  HENHMETAFILE emf = Record(DrawScene);
  ASSERT_NE(emf, nullptr);
  CMVResourceTable table;
  auto data = std::make_unique<CMVResDataVF>();
  ASSERT_TRUE(data->ConvertEmf(u"scene.emf", emf));
  EXPECT_EQ(data->GetName(), u"scene.emf");
  const CMVVectorFormat& vf = *data->GetVectorFormat();
  EXPECT_NEAR(vf.GetWidth(), kW, 1.0);
  EXPECT_NEAR(vf.GetHeight(), kH, 1.0);

  // Records: the rectangle's corners, the yellow brush, two arcs of the
  // ellipse plus the arcto, the raster with its top row red, and the turned
  // square mapped through the world transform.
  const auto starts = All<VF_GSTART>(vf, kVFFigureStart);
  ASSERT_FALSE(starts.empty());
  EXPECT_NEAR(starts[0]->m_point.x, 10, 1e-9);
  EXPECT_NEAR(starts[0]->m_point.y, 10, 1e-9);
  EXPECT_NEAR(starts.back()->m_point.x, 150 + 130 - 125, 1e-3);
  EXPECT_NEAR(starts.back()->m_point.y, 140 + 130 - 150, 1e-3);
  EXPECT_EQ(All<VF_ARC>(vf, kVFArc).size(), 3u);
  bool yellowBrush = false;
  for (const VF_BRUSH* b : All<VF_BRUSH>(vf, kVFBrush)) yellowBrush |= b->m_backColor.GetCode() == Rgb(255, 220, 0).GetCode();
  EXPECT_TRUE(yellowBrush);
  const auto rasters = All<VF_RASTER>(vf, kVFRaster);
  ASSERT_EQ(rasters.size(), 1u);
  EXPECT_TRUE(rasters[0]->IsConsistent());
  EXPECT_EQ(rasters[0]->m_pixels[0] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(rasters[0]->m_pixels[15] & 0xFFFFFFu, 0x00A000u);
  EXPECT_NEAR(rasters[0]->m_p2.x, 50, 1e-9);

  // Pixels: the metafile played directly against the vector picture.
  dctest::BitmapDevice direct(kW, kH), viaVF(kW, kH);
  const RECT rect{0, 0, kW, kH};
  PlayEnhMetaFile(direct.dc(), emf, &rect);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, viaVF.dc());
  CMVTool tool(254, 254, nullptr);  // one pixel per unit
  CMVVFDraw player(&table);
  table.AddAndAttach(std::move(data), *player.GetVFInterface());
  const AtOrigin placed(kW, kH);
  player.SetObject(&placed);
  ASSERT_TRUE(player.Draw(tool, dc));
  dctest::WritePng(direct.bitmap(), std::string(MV_TEST_BINARY_DIR) + "/emf_scene_direct.png");
  dctest::WritePng(viaVF.bitmap(), std::string(MV_TEST_BINARY_DIR) + "/emf_scene_vf.png");
  // Edges may move by a pixel and line ends may differ: compare 5 x 5 block
  // averages, allowing a few blocks along outlines to differ.
  int differing = 0, blocks = 0;
  for (int by = 0; by + 5 <= kH; by += 5)
    for (int bx = 0; bx + 5 <= kW; bx += 5, ++blocks) {
      int sum[2][3] = {};
      for (int y = by; y < by + 5; ++y)
        for (int x = bx; x < bx + 5; ++x) {
          const COLORREF c[2] = {direct.Pixel(x, y), viaVF.Pixel(x, y)};
          for (int k = 0; k < 2; ++k) {
            sum[k][0] += GetRValue(c[k]);
            sum[k][1] += GetGValue(c[k]);
            sum[k][2] += GetBValue(c[k]);
          }
        }
      for (int ch = 0; ch < 3; ++ch)
        if (std::abs(sum[0][ch] - sum[1][ch]) > 25 * 60) {
          ++differing;
          break;
        }
    }
  EXPECT_LE(differing, blocks / 25) << "see emf_scene_direct.png and emf_scene_vf.png in the build folder";
  // Solid interiors match exactly.
  for (POINT p : {POINT{35, 30}, POINT{90, 20}, POINT{155, 30}, POINT{30, 115}, POINT{30, 135}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(viaVF.Pixel(p.x, p.y), direct.Pixel(p.x, p.y));
  }
  // The triangle's closing edge is outlined as GDI does.
  const COLORREF closing = viaVF.Pixel(80, 30);
  EXPECT_GT(GetRValue(closing), 150);
  EXPECT_LT(GetGValue(closing), 120);
  DeleteEnhMetaFile(emf);
}

TEST(EmfToVF, RecordedTextKeepsFontColourAndAlignment) {
  auto record = [](UINT align) {
    return Record([align](HDC dc) {
      HFONT font = CreateFontW(-20, 0, 0, 0, FW_BOLD, 1, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Liberation Sans");
      HGDIOBJ old = SelectObject(dc, font);
      SetTextColor(dc, RGB(0, 0, 255));
      SetTextAlign(dc, align);
      TextOutW(dc, 100, 50, u"Wide", 4);
      SelectObject(dc, old);
      DeleteObject(font);
    });
  };
  HENHMETAFILE left = record(TA_LEFT | TA_TOP), right = record(TA_RIGHT | TA_TOP);
  auto a = Convert(Bits(left)), b = Convert(Bits(right));
  const auto ta = All<VF_TEXT>(*a->GetVectorFormat(), kVFText), tb = All<VF_TEXT>(*b->GetVectorFormat(), kVFText);
  ASSERT_EQ(ta.size(), 1u);
  ASSERT_EQ(tb.size(), 1u);
  EXPECT_EQ(ta[0]->m_text, u"Wide");
  EXPECT_DOUBLE_EQ(ta[0]->m_point.x, 100);
  // Right alignment moves the anchor left by the measured width.
  EXPECT_LT(tb[0]->m_point.x, 100 - 20);
  EXPECT_GT(tb[0]->m_point.x, 100 - 80);
  const auto fonts = All<VF_FONT>(*a->GetVectorFormat(), kVFFont);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0]->m_faceName, u"Liberation Sans");
  EXPECT_EQ(fonts[0]->m_style, 3);  // bold, italic
  EXPECT_NEAR(fonts[0]->m_size, 20 * 0.28346456692913385, 1e-9);
  EXPECT_EQ(fonts[0]->m_color.GetCode(), Rgb(0, 0, 255).GetCode());
  DeleteEnhMetaFile(left);
  DeleteEnhMetaFile(right);
}

TEST(EmfToVF, DamagedMetafilesConvertWhatTheyCan) {
  HENHMETAFILE emf = Record(DrawScene);
  const std::vector<std::uint8_t> good = Bits(emf);
  DeleteEnhMetaFile(emf);
  ASSERT_GT(good.size(), 500u);
  // Every truncation.
  for (std::size_t n = 0; n < good.size(); n += 4) {
    CMVResDataVF data;
    mv::ConvertEmfBits(data, std::span(good.data(), n));
  }
  // Random damage: flipped bytes, and sizes, counts and offsets set wild.
  std::mt19937 rng(20261214);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> bytes = good;
    const int flips = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < flips; ++i) {
      const std::size_t at = 88 + rng() % (bytes.size() - 88);  // keep the header readable
      switch (rng() % 3) {
        case 0: bytes[at] = static_cast<std::uint8_t>(rng()); break;
        case 1: bytes[at] = 0xFF; break;
        default:
          for (std::size_t k = at & ~std::size_t(3); k < std::min(bytes.size(), (at & ~std::size_t(3)) + 4); ++k)
            bytes[k] = 0x7F;
      }
    }
    CMVResDataVF data;
    ASSERT_TRUE(mv::ConvertEmfBits(data, bytes));
    const CMVVectorFormat* vf = data.GetVectorFormat();
    ASSERT_NE(vf, nullptr);
    for (const VF_RASTER* r : All<VF_RASTER>(*vf, kVFRaster)) EXPECT_TRUE(r->IsConsistent());
  }
}

}  // namespace
