// Metafile recording contexts: their frames and mappings, and a recorded
// scene played back against the same scene drawn directly.
#include "core/dc/emfplus_dc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/dc/index_decoder.h"
#include "dc_test_util.h"
#include "platform/gdi/emf.h"
#include "platform/gdiplus/gdiplus_gdi.h"

namespace {

using dctest::BitmapDevice;

TEST(EmfFrameExtents, ExampleFrameOnAScreenOf1024By768) {
  // 100 x 50 mm at 600 dpi on a 1024 x 768 pixel, 270 x 203 mm screen.
  const mv::EmfFrameExtents e = mv::ComputeEmfFrameExtents(600, MVDRect(0, 0, 10000, 5000), 1024, 768, 270, 203);
  EXPECT_EQ(static_cast<int>(e.windowX), 2362);
  EXPECT_EQ(static_cast<int>(e.windowY), 1181);
  EXPECT_EQ(static_cast<int>(e.viewportX), 379);
  EXPECT_EQ(static_cast<int>(e.viewportY), 189);
  EXPECT_NEAR(e.viewportX / e.windowX, 0.1606, 1e-4);
}

TEST(CMVEmfPlusDC, RecordsAFrameOnTheScreen) {
  CIndexDecoder tables;
  CMVEmfPlusDC dc(&tables);
  EXPECT_TRUE(dc.IsKind(5));
  EXPECT_EQ(dc.CloseMetafile(), nullptr) << "nothing records yet";
  ASSERT_TRUE(dc.CreateMetafile(600, MVDRect(0, 0, 10000, 5000)));
  EXPECT_EQ(dc.m_recording[0], -1);
  EXPECT_NEAR(dc.GetDeviceScale(), dc.Extents().viewportX / dc.Extents().windowX, 1e-12);
  EXPECT_LT(dc.GetDeviceScale(), 1.0);
  HDC recording = dc.GetAttachedDC();
  SIZE window{}, viewport{};
  GetWindowExtEx(recording, &window);
  GetViewportExtEx(recording, &viewport);
  EXPECT_EQ(window.cx, 2362);
  EXPECT_EQ(window.cy, 1181);
  EXPECT_EQ(viewport.cx, static_cast<int>(dc.Extents().viewportX));

  CMVBrush brush(1, RGB(0, 0, 0), RGB(200, 0, 0));
  dc.SelectBrush(&brush);
  const POINT sq[4] = {{100, 100}, {1000, 100}, {1000, 800}, {100, 800}};
  dc.FillPolygon(sq, 4);
  dc.SelectBrush(nullptr);
  CMVFont font;
  font.m_faceName = u"Liberation Sans";
  font.m_size = 200;
  dc.SelectFont(&font);
  const std::u16string text = u"A";
  dc.SetTextRun(text.c_str(), 1);
  dc.DrawTextChar(1200, 100, 0);
  dc.SelectFont(nullptr);
  GetWindowExtEx(recording, &window);
  EXPECT_EQ(window.cx, 2362) << "the mapping survives fonts and text";

  HENHMETAFILE emf = dc.CloseMetafile();
  ASSERT_NE(emf, nullptr);
  ENHMETAHEADER header{};
  ASSERT_NE(GetEnhMetaFileHeader(emf, sizeof header, &header), 0u);
  EXPECT_NEAR(header.rclFrame.right, 10000, 1);
  EXPECT_NEAR(header.rclFrame.bottom, 5000, 1);
  EXPECT_EQ(dc.CloseMetafile(), nullptr);
  // Played at 96 dpi the 600-dpi drawing shrinks to a sixth and a quarter.
  BitmapDevice out(378, 189);
  const RECT all{0, 0, 378, 189};
  PlayEnhMetaFile(out.dc(), emf, &all);
  EXPECT_EQ(out.Pixel(90, 70), RGB(200, 0, 0)) << "fills are drawn in the logical units too";
  EXPECT_EQ(out.Pixel(10, 10), RGB(255, 255, 255));
  EXPECT_EQ(out.Pixel(170, 70), RGB(255, 255, 255));
  EXPECT_LT(GetRValue(out.Pixel(200, 30)) + GetRValue(out.Pixel(201, 30)) + GetRValue(out.Pixel(202, 30)), 3 * 255)
      << "the text lands at logical 1200 too";
  DeleteEnhMetaFile(emf);
}

TEST(CMVEmfPlusDC2, FrameInReferencePixels) {
  BitmapDevice reference(10, 10);  // 96 dpi
  struct Case {
    int resolution;
    MVDRect frame;
    GpRect want;
  };
  const Case cases[] = {
      {96, MVDRect(0, 0, 2540, 1270), {0, 0, 96, 48}},        // at the reference's own resolution: 0.01 mm x d / 2540
      {96, MVDRect(254, 508, 2794, 1778), {10, 19, 96, 48}},  // the origin follows
      {600, MVDRect(0, 0, 2540, 1270), {0, 0, 15, 8}},        // a finer resolution shrinks the frame by d / resolution
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    CIndexDecoder tables;
    CMVEmfPlusDC2 dc(&tables, reference.dc());
    EXPECT_EQ(dc.GetMetafileHandle(), nullptr) << "recording never started";
    ASSERT_TRUE(dc.StartRecording(c.resolution, c.frame));
    EXPECT_EQ(dc.Frame().X, c.want.X);
    EXPECT_EQ(dc.Frame().Y, c.want.Y);
    EXPECT_EQ(dc.Frame().Width, c.want.Width);
    EXPECT_EQ(dc.Frame().Height, c.want.Height);
    EXPECT_DOUBLE_EQ(dc.GetDeviceScale(), 1.0);
    HENHMETAFILE emf = dc.GetMetafileHandle();
    ASSERT_NE(emf, nullptr);
    DeleteEnhMetaFile(emf);
  }
}

// The scene: device calls and anti-aliased fills, strokes and a gradient.
void DrawScene(CMVGdiPlusDC& dc, int w, int h) {
  dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  CMVPen none(0, 1, 0, 0);
  dc.SelectPen(&none);
  CMVBrush red(1, RGB(0, 0, 0), RGB(220, 30, 30));
  dc.SelectBrush(&red);
  const POINT a[4] = {{10, 10}, {90, 10}, {90, 60}, {10, 60}};
  dc.FillPolygon(a, 4);
  CMVBrush gradient(50 + 10, RGB(0, 0, 160), RGB(255, 255, 0));
  dc.SelectBrush(&gradient);
  const POINT b[5] = {{110, 10}, {190, 20}, {180, 70}, {130, 80}, {100, 50}};
  dc.FillPolygon(b, 5);
  dc.SelectBrush(nullptr);
  CMVPen pen(1, 8, RGB(0, 100, 0), 0);
  dc.SelectPen(&pen);
  const POINT zig[4] = {{10, 90}, {60, 70}, {110, 100}, {190, 75}};
  dc.StyledPolyline(zig, 4);
  CMVPen dashed(2, 5, RGB(0, 0, 0), 0);
  dc.SelectPen(&dashed);
  const POINT line[2] = {{10, 110}, {190, 110}};
  dc.StyledPolyline(line, 2);
  dc.SelectPen(nullptr);
}

struct Diff {
  int differing = 0;
  int total = 0;
};

// Pixels whose channels differ by more than `tolerance`.
Diff Compare(HBITMAP a, HBITMAP b, int w, int h, int tolerance) {
  mv::DibPixels pa, pb;
  Diff d;
  if (!mv::GetDibSectionPixels(a, &pa) || !mv::GetDibSectionPixels(b, &pb)) return {w * h, w * h};
  d.total = w * h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = pa.topRow + static_cast<std::ptrdiff_t>(y) * pa.rowStride + x * 4;
      const std::uint8_t* q = pb.topRow + static_cast<std::ptrdiff_t>(y) * pb.rowStride + x * 4;
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(q[c])) > tolerance) {
          ++d.differing;
          break;
        }
    }
  return d;
}

bool HoldsEmfPlusRecords(HENHMETAFILE emf) {
  const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
  std::vector<BYTE> bytes(size);
  GetEnhMetaFileBits(emf, size, bytes.data());
  const BYTE tag[4] = {'E', 'M', 'F', '+'};
  for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, tag, 4) == 0) return true;
  return false;
}

TEST(CMVEmfPlusDC2, RecordedSceneReplaysLikeTheDirectRendering) {
  const int w = 200, h = 120;
  BitmapDevice reference(4, 4);
  CIndexDecoder tables;
  HENHMETAFILE emf = nullptr;
  {
    CMVEmfPlusDC2 dc(&tables, reference.dc());
    ASSERT_TRUE(dc.StartRecording(96, MVDRect(0, 0, w * 2540.0 / 96, h * 2540.0 / 96)));
    DrawScene(dc, w, h);
    emf = dc.GetMetafileHandle();
  }
  ASSERT_NE(emf, nullptr);
  if (!HoldsEmfPlusRecords(emf)) std::printf("note: the recording holds device records only\n");

  CMVBmpDC direct(&tables, RECT{0, 0, w, h});
  DrawScene(direct, w, h);

  // Through the anti-aliased layer's metafile player.
  CMVBmpDC played(&tables, RECT{0, 0, w, h});
  played.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  played.PlayMetafile(emf, MVDRect(0, 0, w, h), 0);
  const Diff d1 = Compare(direct.GetBitmap(), played.GetBitmap(), w, h, 40);
  EXPECT_LE(d1.differing, d1.total / 50) << "layer playback: " << d1.differing << " pixels differ";

  // Through the device-context player (the device records of the dual picture).
  BitmapDevice gdi(w, h);
  const RECT all{0, 0, w, h};
  PlayEnhMetaFile(gdi.dc(), emf, &all);
  // Device records draw without anti-aliasing: every edge pixel may differ.
  const Diff d2 = Compare(direct.GetBitmap(), gdi.bitmap(), w, h, 40);
  EXPECT_LE(d2.differing, d2.total / 15) << "device playback: " << d2.differing << " pixels differ";
  if (HasFailure()) {
    const std::string dir = MV_TEST_BINARY_DIR;
    dctest::WritePng(direct.GetBitmap(), dir + "/emf_direct.png");
    dctest::WritePng(played.GetBitmap(), dir + "/emf_layer_playback.png");
    dctest::WritePng(gdi.bitmap(), dir + "/emf_device_playback.png");
  }
  DeleteEnhMetaFile(emf);
}

TEST(CMVEmfPlusDC, TextureFillsGoThroughTheDevice) {
  CIndexDecoder tables;
  tables.AddTexture(CMVTextureEntry::Make(4, 2, 1, {0xFF00A000u, 0xFF0000A0u}, false));
  CMVEmfPlusDC dc(&tables);
  // 96 dpi: logical units are pixels of a 96-dpi screen.
  ASSERT_TRUE(dc.CreateMetafile(96, MVDRect(0, 0, 40 * 2540.0 / 96, 40 * 2540.0 / 96)));
  CMVBrush brush;
  brush.SetTexture(4);
  dc.SelectBrush(&brush);
  dc.BeginPath();
  dc.PathMoveTo(0, 0);
  dc.PathLineTo(40, 0);
  dc.PathLineTo(40, 40);
  dc.PathLineTo(0, 40);
  dc.EndPath();
  dc.FillPathViaGdi();
  dc.SelectBrush(nullptr);
  HENHMETAFILE emf = dc.CloseMetafile();
  ASSERT_NE(emf, nullptr);
  BitmapDevice out(40, 40);
  const RECT all{0, 0, 40, 40};
  PlayEnhMetaFile(out.dc(), emf, &all);
  int green = 0, blue = 0;
  for (int x = 10; x < 30; ++x) {
    green += out.Pixel(x, 20) == RGB(0, 0xA0, 0);
    blue += out.Pixel(x, 20) == RGB(0, 0, 0xA0);
  }
  EXPECT_GT(green, 5);
  EXPECT_GT(blue, 5);
  DeleteEnhMetaFile(emf);
}

}  // namespace
