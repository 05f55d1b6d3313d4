// Metafiles: a recorded scene plays back like the direct rendering; the
// header carries the frame and the reference device; damaged data plays what
// it can and reports the rest; an outside reader accepts our files.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/emf.h"
#include "platform/gdi/tests/scene_util.h"

namespace {

using mv::gdi_test::Canvas;

void Scene(HDC dc) {
  HBRUSH red = CreateSolidBrush(RGB(220, 40, 40));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 180));
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 140, 0));
  HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, red);
  HGDIOBJ oldPen = SelectObject(dc, wide);
  Rectangle(dc, 10, 10, 90, 60);
  SelectObject(dc, hatch);
  SetBkMode(dc, TRANSPARENT);
  Ellipse(dc, 100, 10, 190, 80);
  SelectObject(dc, dash);
  MoveToEx(dc, 10, 100, nullptr);
  LineTo(dc, 190, 140);
  const POINT tri[] = {{20, 180}, {80, 110}, {120, 190}};
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Polygon(dc, tri, 3);
  SaveDC(dc);
  IntersectClipRect(dc, 130, 100, 190, 190);
  SelectObject(dc, red);
  SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, 110, 90, 210, 210);
  RestoreDC(dc, -1);
  LOGFONTW lf{};
  lf.lfHeight = -16;
  const char16_t face[] = u"Arial";
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  HFONT font = CreateFontIndirectW(&lf);
  SelectObject(dc, font);
  SetTextColor(dc, RGB(90, 0, 120));
  TextOutW(dc, 15, 75, u"Metafile", 8);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  for (HGDIOBJ o : {HGDIOBJ(red), HGDIOBJ(hatch), HGDIOBJ(wide), HGDIOBJ(dash), HGDIOBJ(font)}) DeleteObject(o);
}

// The scene recorded with a frame of 200x200 reference pixels.
HENHMETAFILE RecordScene(const char16_t* file = nullptr) {
  HDC ref = CreateCompatibleDC(nullptr);
  const double mmPerPx = double(GetDeviceCaps(ref, HORZSIZE)) / GetDeviceCaps(ref, HORZRES);
  const RECT frame{0, 0, LONG(std::lround(200 * mmPerPx * 100)), LONG(std::lround(200 * mmPerPx * 100))};
  HDC dc = CreateEnhMetaFileW(ref, file, &frame, u"test\0scene\0");
  DeleteDC(ref);
  if (!dc) return nullptr;
  EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_ENHMETADC));
  Scene(dc);
  return CloseEnhMetaFile(dc);
}

TEST(Emf, RecordedScenePlaysBackLikeTheDirectRendering) {
  Canvas direct(200, 200), played(200, 200);
  Scene(direct.dc());
  HENHMETAFILE emf = RecordScene();
  ASSERT_NE(emf, nullptr);
  ENHMETAHEADER h{};
  ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
  EXPECT_EQ(h.dSignature, ENHMETA_SIGNATURE);
  EXPECT_GT(h.nRecords, 20u);
  EXPECT_GE(h.nHandles, 2);
  const RECT dest{0, 0, 200, 200};
  mv::EmfPlayReport report;
  EXPECT_TRUE(mv::PlayEnhMetaFileReport(played.dc(), emf, &dest, &report));
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(report.recordsSkipped, 0);
  played.WritePng(std::string(MV_TEST_BINARY_DIR) + "/emf_played.png");
  // Frame rounding to 0.01 mm may move edges by a pixel.
  const std::string ref = std::string(MV_TEST_BINARY_DIR) + "/emf_direct.png";
  direct.WritePng(ref);
  const long bad = mv::gdi_test::CountDifferent(played, ref, 80);
  EXPECT_LT(bad, 200 * 200 / 50);
  EXPECT_EQ(GetTextColor(played.dc()), RGB(0, 0, 0)) << "the context's state is restored after playing";

  // Played at half size into a rectangle elsewhere.
  Canvas half(200, 200);
  const RECT small{100, 100, 200, 200};
  EXPECT_TRUE(PlayEnhMetaFile(half.dc(), emf, &small));
  EXPECT_EQ(half.At(50, 50), RGB(255, 255, 255));
  EXPECT_EQ(half.At(125, 115), RGB(220, 40, 40)) << "the red rectangle, scaled";
  DeleteEnhMetaFile(emf);
}

TEST(Emf, BitsRoundTripAndFiles) {
  HENHMETAFILE emf = RecordScene();
  ASSERT_NE(emf, nullptr);
  const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
  std::vector<BYTE> bytes(size);
  ASSERT_EQ(GetEnhMetaFileBits(emf, size, bytes.data()), size);
  HENHMETAFILE copy = SetEnhMetaFileBits(size, bytes.data());
  ASSERT_NE(copy, nullptr);
  std::vector<BYTE> again(size);
  GetEnhMetaFileBits(copy, size, again.data());
  EXPECT_EQ(bytes, again);
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/scene.emf";
  std::u16string wpath(path.begin(), path.end());
  HENHMETAFILE onDisk = CopyEnhMetaFileW(emf, wpath.c_str());
  ASSERT_NE(onDisk, nullptr);
  HENHMETAFILE read = GetEnhMetaFileW(wpath.c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(GetEnhMetaFileBits(read, 0, nullptr), size);
  EXPECT_EQ(SetEnhMetaFileBits(5, bytes.data()), nullptr);
  bytes[40] ^= 0xFF;  // signature
  EXPECT_EQ(SetEnhMetaFileBits(size, bytes.data()), nullptr);
  for (HENHMETAFILE m : {emf, copy, onDisk, read}) EXPECT_TRUE(DeleteEnhMetaFile(m));
  EXPECT_FALSE(DeleteEnhMetaFile(emf));
}

TEST(Emf, DamagedMetafilesPlayWhatTheyCan) {
  HENHMETAFILE emf = RecordScene();
  ASSERT_NE(emf, nullptr);
  const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
  std::vector<BYTE> good(size);
  GetEnhMetaFileBits(emf, size, good.data());
  DeleteEnhMetaFile(emf);
  const RECT dest{0, 0, 200, 200};

  // Walk the records to find places to damage.
  std::vector<size_t> offsets;
  for (size_t o = 0; o + 8 <= good.size();) {
    offsets.push_back(o);
    std::uint32_t sz;
    std::memcpy(&sz, &good[o + 4], 4);
    o += sz;
  }
  ASSERT_GT(offsets.size(), 10u);
  auto play = [&](const std::vector<BYTE>& bytes, mv::EmfPlayReport* report) {
    HENHMETAFILE m = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    if (!m) return false;
    Canvas c(200, 200);
    const bool ok = mv::PlayEnhMetaFileReport(c.dc(), m, &dest, report);
    DeleteEnhMetaFile(m);
    return ok;
  };
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  {
    std::vector<BYTE> b(good.begin(), good.begin() + long(good.size() * 2 / 3));
    cases.push_back({"truncated", b});
  }
  {
    std::vector<BYTE> b = good;
    const std::uint32_t huge = 0x7FFFFFF0;
    std::memcpy(&b[offsets[5] + 4], &huge, 4);
    cases.push_back({"record size past the end", b});
  }
  {
    std::vector<BYTE> b = good;
    const std::uint32_t tiny = 4;
    std::memcpy(&b[offsets[6] + 4], &tiny, 4);
    cases.push_back({"record size below the minimum", b});
  }
  {
    std::vector<BYTE> b = good;
    for (size_t o : offsets) {
      std::uint32_t type;
      std::memcpy(&type, &b[o], 4);
      if (type == 37) {  // select object: point at an index that does not exist
        const std::uint32_t bad = 999;
        std::memcpy(&b[o + 8], &bad, 4);
      }
    }
    cases.push_back({"object indices out of range", b});
  }
  {
    std::vector<BYTE> b = good;
    for (size_t o : offsets) {
      std::uint32_t type;
      std::memcpy(&type, &b[o], 4);
      if (type == 84) {  // text: string offset far outside the record
        const std::uint32_t bad = 0x10000000;
        std::memcpy(&b[o + 48], &bad, 4);
      }
    }
    cases.push_back({"text offsets outside the record", b});
  }
  for (const std::uint32_t level : {0x7FFFFFFFu, 0x80000000u}) {
    std::vector<BYTE> b = good;
    for (size_t o : offsets) {
      std::uint32_t type;
      std::memcpy(&type, &b[o], 4);
      if (type == 34) std::memcpy(&b[o + 8], &level, 4);  // restore context: a level no context has
    }
    cases.push_back({level == 0x7FFFFFFFu ? "restore level at the top of the range" : "restore level at the bottom", b});
  }
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    mv::EmfPlayReport report;
    EXPECT_FALSE(play(cs.bytes, &report));
    EXPECT_FALSE(report.problems.empty());
    EXPECT_GT(report.recordsPlayed, 0) << "what comes before the damage still plays";
  }
}

TEST(Emf, AcceptedByAnIndependentReader) {
  // Debian's emf2svg converter reads the file with its own EMF parser.
  if (std::system("command -v emf2svg-conv >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "emf2svg-conv is not installed; no outside EMF reader to check against";
  }
  const std::string dir = std::string(MV_TEST_BINARY_DIR);
  const std::string path = dir + "/outside.emf", svg = dir + "/outside.svg";
  std::u16string wpath(path.begin(), path.end());
  HENHMETAFILE emf = RecordScene(wpath.c_str());
  ASSERT_NE(emf, nullptr);
  DeleteEnhMetaFile(emf);
  std::remove(svg.c_str());
  ASSERT_EQ(std::system(("emf2svg-conv -i '" + path + "' -o '" + svg + "' >/dev/null 2>&1").c_str()), 0);
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<rect"), std::string::npos);
  EXPECT_NE(text.find("<ellipse"), std::string::npos);
  EXPECT_NE(text.find("stroke-dasharray"), std::string::npos) << "the dashed pen";
  EXPECT_NE(text.find("clipPath"), std::string::npos);
  EXPECT_NE(text.find("Metafile"), std::string::npos) << "the text record";
  EXPECT_NE(text.find("#DC2828"), std::string::npos) << "the red brush";
}

}  // namespace

#include "platform/base/byte_stream.h"

namespace {

// A small Windows metafile: window 100x100, a red brush, a rectangle over
// the top-left quarter, an object index that does not exist.
std::vector<BYTE> SmallWmf(bool damaged) {
  mv::LeWriter w;
  auto record = [&](std::uint16_t fn, std::initializer_list<std::int16_t> params) {
    w.U32(3 + std::uint32_t(params.size()));
    w.U16(fn);
    for (std::int16_t v : params) w.I16(v);
  };
  w.U16(1);  // memory metafile
  w.U16(9);
  w.U16(0x300);
  w.U32(0);  // size in words: not relied on
  w.U16(2);  // objects
  w.U32(0);
  w.U16(0);
  record(0x020C, {100, 100});                       // SETWINDOWEXT y, x
  record(0x02FC, {0, 0x00FF, 0x0000, 0});           // CREATEBRUSHINDIRECT solid, colour 0x000000FF, hatch
  record(0x012D, {0});                              // SELECTOBJECT 0
  record(0x012D, {7});                              // SELECTOBJECT of nothing
  record(0x041B, {50, 50, 0, 0});                   // RECTANGLE bottom, right, top, left
  if (damaged) {
    w.U32(0x7FFFFFFF);  // a record claiming far more than the file holds
    w.U16(0x041B);
  }
  record(0x0000, {});
  return w.Take();
}

TEST(Emf, WindowsMetafilesConvertToEnhancedOnes) {
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "intact");
    const std::vector<BYTE> wmf = SmallWmf(damaged);
    METAFILEPICT pict{MM_ANISOTROPIC, 1000, 1000, nullptr};
    HENHMETAFILE emf = SetWinMetaFileBits(UINT(wmf.size()), wmf.data(), nullptr, &pict);
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(emf, sizeof h, &h);
    EXPECT_EQ(h.rclFrame.right, 1000) << "the frame is the picture record's extent";
    Canvas c(100, 100);
    const RECT dest{0, 0, 100, 100};
    EXPECT_TRUE(PlayEnhMetaFile(c.dc(), emf, &dest));
    EXPECT_EQ(c.At(25, 25), RGB(255, 0, 0));
    EXPECT_EQ(c.At(75, 75), RGB(255, 255, 255));
    DeleteEnhMetaFile(emf);
  }
  const BYTE junk[40] = {9, 9, 9};
  EXPECT_EQ(SetWinMetaFileBits(sizeof junk, junk, nullptr, nullptr), nullptr);
  const std::vector<BYTE> wmf = SmallWmf(false);
  HMETAFILE m = SetMetaFileBitsEx(UINT(wmf.size()), wmf.data());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetMetaFileBitsEx(m, 0, nullptr), wmf.size());
  HMETAFILE copy = CopyMetaFileW(m, nullptr);
  EXPECT_TRUE(DeleteMetaFile(copy));
  EXPECT_TRUE(DeleteMetaFile(m));
  EXPECT_FALSE(DeleteMetaFile(m));
}

}  // namespace

namespace {

// A wide pen with a user style of 10 on, 10 off: the entries are logical
// units, not multiples of the pen width.
void DashedLine(HDC dc) {
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 200), 0};
  const DWORD style[] = {10, 10};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 6, &lb, 2, style);
  ASSERT_NE(pen, nullptr);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 0, 20, nullptr);
  LineTo(dc, 200, 20);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void ExpectDashes(const Canvas& c, int unit, const char* what) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.At((2 * i) * unit + unit / 2, 2 * unit), RGB(0, 0, 200)) << what << ", dash " << i;
    EXPECT_EQ(c.At((2 * i + 1) * unit + unit / 2, 2 * unit), RGB(255, 255, 255)) << what << ", gap " << i;
  }
}

}  // namespace

TEST(Emf, UserStyledWidePensKeepTheirDashes) {
  Canvas direct(200, 40);
  DashedLine(direct.dc());
  ExpectDashes(direct, 10, "direct");

  HDC ref = CreateCompatibleDC(nullptr);
  const double mmPerPx = double(GetDeviceCaps(ref, HORZSIZE)) / GetDeviceCaps(ref, HORZRES);
  const RECT frame{0, 0, LONG(std::lround(200 * mmPerPx * 100)), LONG(std::lround(40 * mmPerPx * 100))};
  HDC rec = CreateEnhMetaFileW(ref, nullptr, &frame, nullptr);
  DeleteDC(ref);
  ASSERT_NE(rec, nullptr);
  DashedLine(rec);
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  ASSERT_NE(emf, nullptr);
  Canvas same(200, 40), doubled(400, 80);
  const RECT r1{0, 0, 200, 40}, r2{0, 0, 400, 80};
  EXPECT_TRUE(PlayEnhMetaFile(same.dc(), emf, &r1));
  ExpectDashes(same, 10, "played 1:1");
  EXPECT_TRUE(PlayEnhMetaFile(doubled.dc(), emf, &r2));
  ExpectDashes(doubled, 20, "played at twice the size");
  DeleteEnhMetaFile(emf);
}

TEST(Emf, CommentsAreRecordedAndSkippedByThePlayer) {
  const BYTE payload[] = {'E', 'M', 'F', '+', 1, 2, 3};
  Canvas plain(10, 10);
  EXPECT_TRUE(GdiComment(plain.dc(), sizeof payload, payload)) << "no-op on a context that does not record";
  EXPECT_FALSE(GdiComment(nullptr, sizeof payload, payload));
  HDC rec = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(rec, nullptr);
  EXPECT_FALSE(GdiComment(rec, 4, nullptr));
  EXPECT_TRUE(GdiComment(rec, sizeof payload, payload));
  EXPECT_TRUE(GdiComment(rec, 0, nullptr));
  PatBlt(rec, 0, 0, 10, 10, BLACKNESS);
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  ASSERT_NE(emf, nullptr);
  std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
  // Walk the records: the comment is type 70, size 12 + data padded to 4.
  std::vector<std::vector<BYTE>> comments;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    std::uint32_t type, size;
    std::memcpy(&type, &bytes[at], 4);
    std::memcpy(&size, &bytes[at + 4], 4);
    ASSERT_GE(size, 8u);
    ASSERT_LE(at + size, bytes.size());
    if (type == 70) {
      std::uint32_t n;
      std::memcpy(&n, &bytes[at + 8], 4);
      EXPECT_EQ(size, (12 + n + 3) / 4 * 4);
      comments.emplace_back(bytes.begin() + std::ptrdiff_t(at) + 12, bytes.begin() + std::ptrdiff_t(at) + 12 + n);
    }
    at += size;
  }
  ASSERT_EQ(comments.size(), 2u);
  EXPECT_EQ(comments[0], std::vector<BYTE>(std::begin(payload), std::end(payload)));
  EXPECT_TRUE(comments[1].empty());
  Canvas played(10, 10);
  const RECT dest{0, 0, 10, 10};
  mv::EmfPlayReport report;
  EXPECT_TRUE(mv::PlayEnhMetaFileReport(played.dc(), emf, &dest, &report));
  EXPECT_EQ(report.recordsSkipped, 0);
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(played.At(5, 5), RGB(0, 0, 0));
  DeleteEnhMetaFile(emf);
}
