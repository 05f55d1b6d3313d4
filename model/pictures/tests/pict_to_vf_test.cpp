#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "model/pictures/tests/vf_test_util.h"
#include "model/pictures/vf_resource.h"

namespace {

using vftest::Pict;

template <typename R>
std::vector<const R*> AllRecords(const CMVVectorFormat& vf, std::int32_t type) {
  std::vector<const R*> out;
  for (const auto& r : vf.Records())
    if (r->GetType() == type) out.push_back(static_cast<const R*>(r.get()));
  return out;
}

constexpr double k72 = 3.5277777777777777;

TEST(PictToVF, FrameScaleAndOrigin) {
  CMVResDataVF data;
  ASSERT_TRUE(data.ConvertPictBytes(Pict(10, 20, 110, 220).Op(0x0020, {10, 20, 60, 120}).Done()));
  const CMVVectorFormat& vf = *data.GetVectorFormat();
  EXPECT_NEAR(vf.GetWidth(), 705.5556, 1e-4);
  EXPECT_NEAR(vf.GetHeight(), 352.7778, 1e-4);
  const auto starts = AllRecords<VF_GSTART>(vf, kVFFigureStart);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NEAR(starts[0]->m_point.x, 0, 1e-9);  // content starts at 0,0
  EXPECT_NEAR(starts[0]->m_point.y, 0, 1e-9);
  const auto lines = AllRecords<VF_LINE>(vf, kVFLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0]->m_point.x, 100 * k72, 1e-9);
  EXPECT_NEAR(lines[0]->m_point.y, 50 * k72, 1e-9);

  // 144 dpi halves every coordinate.
  CMVResDataVF fine;
  ASSERT_TRUE(fine.ConvertPictBytes(Pict(10, 20, 110, 220, 144).Op(0x0020, {10, 20, 60, 120}).Done()));
  EXPECT_NEAR(AllRecords<VF_LINE>(*fine.GetVectorFormat(), kVFLine)[0]->m_point.x, 50 * k72, 1e-9);
  EXPECT_NEAR(fine.GetVectorFormat()->GetWidth(), 705.5556 / 2, 1e-4);
}

TEST(PictToVF, OpcodeTable) {
  struct Case {
    const char* name;
    std::function<void(Pict&)> add;
    std::function<void(const CMVVectorFormat&)> check;
  };
  const Case kCases[] = {
      {"font number sticks once set",
       [](Pict& p) { p.Op(0x0003, {13}).Op(0x0003, {12}).Op(0x000D, {12}).Op(0x0028, {50, 10}).Bytes({2, 'H', 'i'}); },
       [](const CMVVectorFormat& vf) {
         const auto fonts = AllRecords<VF_FONT>(vf, kVFFont);
         ASSERT_EQ(fonts.size(), 1u);
         EXPECT_EQ(fonts[0]->m_faceName, u"Helvetica");
         EXPECT_NEAR(fonts[0]->m_size, 12 * k72 * 0.28346456692913385, 1e-9);
         const auto texts = AllRecords<VF_TEXT>(vf, kVFText);
         ASSERT_EQ(texts.size(), 1u);
         EXPECT_EQ(texts[0]->m_text, u"Hi");
         EXPECT_NEAR(texts[0]->m_point.y, 50 * k72 - fonts[0]->m_size * k72, 1e-6);  // the top of the text
       }},
      {"white fill pattern fills with the background colour",
       [](Pict& p) {
         p.Op(0x001A, {0xFFFF, 0, 0}).Op(0x001B, {0, 0, 0xFFFF}).Op(0x000A, {0, 0, 0, 0}).Op(0x0034, {0, 0, 10, 10});
       },
       [](const CMVVectorFormat& vf) {
         const auto brushes = AllRecords<VF_BRUSH>(vf, kVFBrush);
         ASSERT_FALSE(brushes.empty());
         EXPECT_EQ(brushes.back()->m_pattern, 1);
         EXPECT_EQ(brushes.back()->m_backColor.GetCode(), kColorRgb | 0xFF0000u);  // blue background
       }},
      {"black fill pattern fills with the foreground colour",
       [](Pict& p) {
         p.Op(0x001A, {0xFFFF, 0, 0}).Op(0x001B, {0, 0, 0xFFFF}).Op(0x000A, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
         p.Op(0x0034, {0, 0, 10, 10});
       },
       [](const CMVVectorFormat& vf) {
         const auto brushes = AllRecords<VF_BRUSH>(vf, kVFBrush);
         ASSERT_FALSE(brushes.empty());
         EXPECT_EQ(brushes.back()->m_backColor.GetCode(), kColorRgb | 0x0000FFu);  // red foreground
       }},
      {"rounded rectangle is a plain rectangle, framed",
       [](Pict& p) { p.Op(0x000B, {4, 4}).Op(0x0040, {0, 0, 10, 20}); },
       [](const CMVVectorFormat& vf) {
         EXPECT_EQ(AllRecords<VF_LINE>(vf, kVFLine).size(), 4u);
         EXPECT_TRUE(AllRecords<VF_ARC>(vf, kVFArc).empty());
         const auto groups = AllRecords<VF_GBEGIN>(vf, kVFGroupBegin);
         ASSERT_FALSE(groups.empty());
         EXPECT_FALSE(groups[0]->m_filled);
         EXPECT_TRUE(groups[0]->m_stroked);
       }},
      {"rectangular clip region is ignored",
       [](Pict& p) { p.Op(0x0001, {10, 0, 0, 100, 100}).Op(0x0020, {0, 0, 5, 5}); },
       [](const CMVVectorFormat& vf) {
         EXPECT_TRUE(AllRecords<VF_CLIP>(vf, kVFClip).empty());
         EXPECT_EQ(AllRecords<VF_LINE>(vf, kVFLine).size(), 1u);
       }},
      {"oval and the same oval filled",
       [](Pict& p) { p.Op(0x0050, {0, 0, 20, 40}).Op(0x005C); },
       [](const CMVVectorFormat& vf) {
         const auto arcs = AllRecords<VF_ARC>(vf, kVFArc);
         ASSERT_EQ(arcs.size(), 4u);
         EXPECT_NEAR(arcs[3]->m_p2.x, 40 * k72, 1e-9);
       }},
      {"arc angles from the top, clockwise",
       [](Pict& p) { p.Op(0x0060, {0, 0, 20, 20, 90, 90}); },
       [](const CMVVectorFormat& vf) {
         const auto arcs = AllRecords<VF_ARC>(vf, kVFArc);
         ASSERT_EQ(arcs.size(), 1u);
         EXPECT_NEAR(arcs[0]->m_a, 0, 1e-9);
         EXPECT_NEAR(arcs[0]->m_b, -M_PI / 2, 1e-6);
         EXPECT_NEAR(AllRecords<VF_GSTART>(vf, kVFFigureStart)[0]->m_point.x, 20 * k72, 1e-6);
       }},
      {"polygon of three points, filled",
       [](Pict& p) { p.Op(0x0074, {22, 0, 0, 10, 10, 0, 0, 0, 10, 10, 0}); },
       [](const CMVVectorFormat& vf) {
         EXPECT_EQ(AllRecords<VF_LINE>(vf, kVFLine).size(), 2u);
         EXPECT_TRUE(AllRecords<VF_GBEGIN>(vf, kVFGroupBegin)[0]->m_filled);
       }},
      {"unassigned opcodes skipped by length; raster ends the picture",
       [](Pict& p) {
         p.Op(0x0024, {4, 0xAAAA, 0xBBBB}).Op(0x00A1, {1, 2, 0x1111}).Op(0x0100, {0}).Op(0x00D0, {0, 2, 0x2020});
         p.Op(0x8000).Op(0x0020, {0, 0, 5, 5}).Op(0x0098, {0}).Op(0x0020, {0, 0, 9, 9});
       },
       [](const CMVVectorFormat& vf) { EXPECT_EQ(AllRecords<VF_LINE>(vf, kVFLine).size(), 1u); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Pict p(0, 0, 100, 100);
    c.add(p);
    CMVResDataVF data;
    ASSERT_TRUE(data.ConvertPictBytes(p.Done()));
    c.check(*data.GetVectorFormat());
  }
}

TEST(PictToVF, FileHeaderIsSkippedAndOtherDataRefused) {
  std::vector<std::uint8_t> withHeader(512, 0);
  const std::vector<std::uint8_t> body = Pict(0, 0, 50, 50).Op(0x0020, {0, 0, 5, 5}).Done();
  withHeader.insert(withHeader.end(), body.begin(), body.end());
  CMVResDataVF data;
  ASSERT_TRUE(data.ConvertPictBytes(withHeader));
  EXPECT_EQ(AllRecords<VF_LINE>(*data.GetVectorFormat(), kVFLine).size(), 1u);

  std::vector<std::uint8_t> v1 = body;
  v1[12] = 0x11;  // version 1
  v1[13] = 0x01;
  EXPECT_FALSE(data.ConvertPictBytes(v1));
  ASSERT_NE(data.GetVectorFormat(), nullptr);
  EXPECT_EQ(data.GetVectorFormat()->RecordCount(), 0u);
  EXPECT_FALSE(data.ConvertPictBytes({}));
  EXPECT_FALSE(data.ConvertPictFile(u"/nonexistent/dir/x.pct"));
}

TEST(PictToVF, DamagedPicturesNeverReadPastTheEnd) {
  Pict p(0, 0, 100, 100);
  p.Op(0x0003, {13}).Op(0x000D, {12}).Op(0x0028, {50, 10}).Bytes({3, 'a', 'b', 'c'});
  p.Op(0x0074, {22, 0, 0, 10, 10, 0, 0, 0, 10, 10, 0}).Op(0x0060, {0, 0, 20, 20, 90, 90});
  p.Op(0x002C, {8, 0}).Bytes({5, 'T', 'i', 'm', 'e', 's'}).Op(0x0012, {2, 1, 2, 3, 4, 5, 6, 7});
  const std::vector<std::uint8_t> good = p.Done();
  for (std::size_t n = 0; n <= good.size(); ++n) {
    CMVResDataVF data;
    // Copies of the prefix, so that the sanitizers see any read past it.
    data.ConvertPictBytes(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes[40 + rng() % (bytes.size() - 40)] = std::uint8_t(rng());
    CMVResDataVF data;
    EXPECT_TRUE(data.ConvertPictBytes(bytes));
  }
}

}  // namespace
