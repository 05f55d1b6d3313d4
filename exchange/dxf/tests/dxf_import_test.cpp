#include "exchange/dxf/dxf_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dxf_test_util.h"
#include "exchange/dxf/dxf_import_state.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"

namespace {

using dxftest::Drawing;
using dxftest::Groups;

std::string Import(const std::string& text, CMVDocument& doc) {
  const mv::Status status = mv::ImportDxfMemory(text, doc);
  return status.ok() ? std::string() : status.error().message;
}

const CMVVectorFormat* Picture(const CMVDocument& doc, int page = 0, int index = 0) {
  auto* picture = dynamic_cast<CMVVFPicture*>(doc.GetPageAt(page)->GetPaintAt(index));
  auto* data = picture ? dynamic_cast<CMVResDataVF*>(picture->GetResourceData()) : nullptr;
  return data ? data->GetVectorFormat() : nullptr;
}

int Count(const CMVVectorFormat& vf, std::int32_t type) {
  int n = 0;
  for (std::size_t i = 0; i < vf.RecordCount(); ++i) n += vf.Record(i).GetType() == type;
  return n;
}

// Bad input is refused with a message naming the fault, and nothing is left
// half built: the caller discards the document.
TEST(DxfImport, HostileFilesAreRefusedWithAClearMessage) {
  const std::string good = Drawing({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "rest", "Binary DXF files cannot be read"},
      {"truncated", good.substr(0, good.size() / 2), "ends before its EOF record"},
      {"group code", "0\nSECTION\n2\nENTITIES\nxyz\nLINE\n", "Invalid group code \"xyz\" (line 5)"},
      {"unused code", "0\nSECTION\n12345\nA\n", "Invalid group code"},
      {"number", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1.5e\n", "Invalid number \"1.5e\" for group code 10"},
      {"infinite", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\ninf\n", "Invalid number"},
      {"long line", "0\nSECTION\n999\n" + std::string(5000, 'x') + "\n", "Line size exceed of max len!"},
      {"empty", "", "ends before its EOF record"},
  };
  for (const Case& c : cases) {
    CMVDocument doc;
    EXPECT_NE(Import(c.text, doc).find(c.message), std::string::npos) << c.what << ": " << Import(c.text, doc);
  }
  CMVDocument doc;
  EXPECT_EQ(Import(good, doc), "");
}

// The bar follows the bytes read, forward only, and ends full.
TEST(DxfImport, ProgressFollowsTheReading) {
  Groups lines;
  for (int i = 0; i < 3000; ++i)
    lines.insert(lines.end(), {{0, "LINE"}, {10, std::to_string(i)}, {20, "0"}, {11, std::to_string(i)}, {21, "5"}});
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/progress.dxf";
  std::ofstream(path) << Drawing(lines);
  dxftest::RecordingProgress progress;
  CMVDocument doc;
  const mv::Status status = mv::ImportDxfFile(path, doc, &progress);
  ASSERT_TRUE(status.ok()) << status.error().message;
  ASSERT_GT(progress.positions.size(), 20u);
  EXPECT_TRUE(std::adjacent_find(progress.positions.begin(), progress.positions.end(),
                                 std::greater_equal<>()) == progress.positions.end());
  EXPECT_EQ(progress.positions.back(), 1000);
}

// A file whose lines end exactly at the reader's 1024-byte steps reads
// like any other.
TEST(DxfImport, LinesEndingAtTheBufferBoundary) {
  for (int pad = 0; pad < 12; ++pad) {
    std::string comment = "0\nSECTION\n2\nENTITIES\n999\n" + std::string(1024 - 24 - pad, 'c') + "\n";
    const std::string text = comment + "0\nLINE\n10\n0\n20\n0\n11\n5\n21\n5\n0\nENDSEC\n0\nEOF\n";
    CMVDocument doc;
    EXPECT_EQ(Import(text, doc), "") << pad;
    ASSERT_NE(Picture(doc), nullptr);
    EXPECT_EQ(Count(*Picture(doc), kVFLine), 1);
  }
}

// Blocks that place each other, or themselves, many times over would grow
// without end: the import stops at its limit instead of taking the memory.
TEST(DxfImport, ExpandingBlocksStopAtTheLimit) {
  Groups blocks = {{0, "BLOCK"}, {2, "b0"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {0, "ENDBLK"}};
  for (int i = 1; i < 40; ++i) {
    const std::string name = "b" + std::to_string(i), inner = "b" + std::to_string(i - 1);
    blocks.insert(blocks.end(), {{0, "BLOCK"}, {2, name}, {0, "INSERT"}, {2, inner}, {10, "0"}, {20, "0"},
                                 {0, "INSERT"}, {2, inner}, {10, "1"}, {20, "0"}, {0, "ENDBLK"}});
  }
  CMVDocument doc;
  EXPECT_NE(Import(Drawing({{0, "INSERT"}, {2, "b39"}}, {}, blocks), doc).find("too large to import"),
            std::string::npos);

  // A block that places itself copies what it held, once.
  const Groups self = {{0, "BLOCK"}, {2, "s"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
                       {0, "INSERT"}, {2, "s"}, {10, "5"}, {20, "0"}, {0, "ENDBLK"}};
  CMVDocument selfDoc;
  ASSERT_EQ(Import(Drawing({{0, "INSERT"}, {2, "s"}}, {}, self), selfDoc), "");
  EXPECT_EQ(Count(*Picture(selfDoc), kVFFigureStart), 2);

  // Faces count as much as points: a mesh of one point and many faces
  // placed over and over stops at the limit too.
  Groups mesh = {{0, "BLOCK"}, {2, "m"}, {0, "POLYLINE"}, {70, "64"}, {0, "VERTEX"}, {70, "192"}, {10, "0"}, {20, "0"}};
  for (int i = 0; i < 2000; ++i)
    mesh.insert(mesh.end(), {{0, "VERTEX"}, {70, "128"}, {71, "1"}, {72, "1"}, {73, "1"}});
  mesh.insert(mesh.end(), {{0, "SEQEND"}, {0, "ENDBLK"}});
  CMVDocument meshDoc;
  EXPECT_NE(Import(Drawing({{0, "INSERT"}, {2, "m"}, {10, "0"}, {20, "0"}, {70, "3000"}, {71, "3000"}}, {}, mesh),
                   meshDoc)
                .find("too large to import"),
            std::string::npos);

  // Huge counts in a record promise vertices it does not hold.
  CMVDocument counts;
  EXPECT_EQ(Import(Drawing({{0, "LWPOLYLINE"}, {90, "2000000000"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"},
                            {0, "HATCH"}, {2, "SOLID"}, {91, "2000000000"}, {92, "2"}, {93, "2000000000"},
                            {10, "0"}, {20, "0"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "0"},
                            {0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "-1e11"}, {51, "1e11"}}),
                   counts),
            "");
  EXPECT_EQ(Count(*Picture(counts), kVFFigureStart), 3);
}

TEST(DxfImport, InsertsPlaceBlocksDefinedLaterWithTheirColour) {
  const Groups tables = {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "Walls"}, {62, "-5"}, {70, "0"},
                         {0, "LAYER"}, {2, "Doors"}, {62, "3"}, {290, "0"}, {0, "ENDTAB"}};
  // "outer" places "inner" "by block" before "inner" is defined; the model
  // space places "outer" in blue (5) and a block that never comes.
  const Groups blocks = {{0, "BLOCK"}, {2, "outer"}, {0, "INSERT"}, {2, "inner"}, {62, "0"}, {10, "10"}, {20, "0"},
                         {0, "ENDBLK"}, {0, "BLOCK"}, {2, "inner"}, {0, "LINE"}, {62, "0"}, {10, "0"}, {20, "0"},
                         {11, "1"}, {21, "0"}, {0, "ENDBLK"}};
  CMVDocument doc;
  ASSERT_EQ(Import(Drawing({{0, "INSERT"}, {2, "outer"}, {62, "5"}, {10, "100"}, {20, "0"}, {0, "INSERT"},
                            {2, "missing"}},
                           tables, blocks),
                   doc),
            "");
  const CMVVectorFormat& vf = *Picture(doc);
  EXPECT_EQ(Count(vf, kVFFigureStart), 1);
  for (std::size_t i = 0; i < vf.RecordCount(); ++i) {
    if (vf.Record(i).GetType() != kVFPen) continue;
    EXPECT_EQ(static_cast<const VF_PEN&>(vf.Record(i)).m_color.GetCode(), kColorRgb | 0xFF0000);
  }
  ASSERT_GE(doc.GetLayerCount(), 2);
  EXPECT_EQ(doc.GetLayerAt(0)->GetName(), u"Walls");
  EXPECT_EQ(doc.GetLayerAt(0)->GetFlags() & CMVLayer::kVisible, 0);
  EXPECT_EQ(doc.GetLayerAt(0)->GetColor().GetCode(), kColorRgb | 0xFF0000);
  EXPECT_EQ(doc.GetLayerAt(1)->GetFlags() & CMVLayer::kPrintable, 0);
}

TEST(DxfImport, ViewsAreNamedAndNumbered) {
  const Groups tables = {{0, "TABLE"}, {2, "VPORT"},
                         {0, "VPORT"}, {2, "*Active"}, {16, "0"}, {26, "0"}, {36, "1"},
                         {0, "VPORT"}, {2, "*Active"}, {16, "0"}, {26, "0"}, {36, "1"},
                         {0, "VPORT"}, {2, "Side"}, {16, "0.5"}, {26, "0"}, {36, "1"},
                         {0, "ENDTAB"}};
  CMVDocument doc;
  ASSERT_EQ(Import(Drawing({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1000"}, {21, "300"}}, tables), doc), "");
  ASSERT_EQ(doc.GetPageCount(), 3);
  EXPECT_EQ(doc.GetPageAt(0)->GetName(), u"Top");
  EXPECT_EQ(doc.GetPageAt(1)->GetName(), u"Top (2)");
  EXPECT_EQ(doc.GetPageAt(2)->GetName(), u"Side");
}

TEST(DxfImport, PageSizeAndScale) {
  // 1000 mm by 300 mm: W = 11000, a page 2500 wide at a trial scale of
  // 0.227, which becomes 0.2: the document's factor, drawing length per
  // page length, is 5.
  CMVDocument doc;
  ASSERT_EQ(Import(Drawing({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1000"}, {21, "300"}}), doc), "");
  EXPECT_DOUBLE_EQ(doc.GetScaleFactor(), 5);
  EXPECT_NEAR(doc.GetPageWidth(), 2500, 1e-6);
  EXPECT_NEAR(doc.GetPageHeight(), 750, 1e-6);
  // An empty drawing still opens, on a page of the usual size.
  CMVDocument empty;
  ASSERT_EQ(Import(Drawing({}), empty), "");
  EXPECT_EQ(empty.GetPageCount(), 1);
  EXPECT_GT(empty.GetPageWidth(), 0);
}

// A patterned hatch draws its lines in its own colour on the page's white;
// a solid one is filled with its colour.
TEST(DxfImport, HatchesDrawInTheirColour) {
  auto hatch = [](const char* pattern, const char* colour) {
    return Groups{{0, "HATCH"}, {62, colour}, {10, "0"}, {20, "0"}, {30, "0"}, {2, pattern}, {91, "1"},
                  {92, "2"},    {72, "0"},    {93, "3"},  {10, "0"}, {20, "0"}, {10, "10"},  {20, "0"},
                  {10, "10"},   {20, "10"}};
  };
  Groups entities = hatch("ANSI31", "1");
  const Groups solid = hatch("SOLID", "5");
  entities.insert(entities.end(), solid.begin(), solid.end());
  CMVDocument doc;
  ASSERT_EQ(Import(Drawing(entities), doc), "");
  const CMVVectorFormat* vf = Picture(doc);
  ASSERT_NE(vf, nullptr);
  const std::uint32_t red = kColorRgb | 0x0000FF, blue = kColorRgb | 0xFF0000, white = kColorRgb | 0xFFFFFF;
  int patterned = 0, filled = 0;
  for (std::size_t i = 0; i < vf->RecordCount(); ++i) {
    if (vf->Record(i).GetType() != kVFBrush) continue;
    const auto& brush = static_cast<const VF_BRUSH&>(vf->Record(i));
    if (brush.m_pattern == 5) {
      ++patterned;
      EXPECT_EQ(brush.m_foreColor.GetCode(), red);
      EXPECT_EQ(brush.m_backColor.GetCode(), white);
    } else if (brush.m_pattern == 1) {
      ++filled;
      EXPECT_EQ(brush.m_backColor.GetCode(), blue);
    }
  }
  EXPECT_EQ(patterned, 1);
  EXPECT_EQ(filled, 1);
}

TEST(DxfImport, NiceScalesAndHatchAngles) {
  struct Scale {
    double in, out;
  };
  for (const Scale& c : {Scale{0.3, 0.2}, {0.36, 0.5}, {7, 5}, {3.5, 2}, {1, 1}, {1e9, 5e6}, {1e-9, 1e-6}})
    EXPECT_DOUBLE_EQ(mv::dxf::NiceScale(c.in), c.out) << c.in;
  const std::int32_t ansi31 = mv::dxf::HatchPatternRow("ANSI31");
  struct Angle {
    double degrees;
    std::int32_t pattern;
  };
  for (const Angle& c : {Angle{22.5, 5}, {22.6, 3}, {45, 3}, {90, 4}, {157.5, 2}, {170, 5}, {225, 3}, {-45, 2}})
    EXPECT_EQ(mv::dxf::HatchPatternForAngle(ansi31, c.degrees), c.pattern) << c.degrees;
  EXPECT_EQ(mv::dxf::HatchPatternForAngle(mv::dxf::HatchPatternRow("UNKNOWN"), 0), 5);
}

TEST(DxfImport, TextEscapesAndEdgeOnText) {
  EXPECT_EQ(mv::dxf::DecodeDxfText("a\\U+00e9b\\U+zz"), u"a\u00e9b\\U+zz");
  // A TEXT seen edge-on (from the front, its plane holds the view
  // direction) draws nothing; seen from the top it draws a record a character.
  const Groups text = {{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {1, "abc"}};
  const Groups front = {{0, "TABLE"}, {2, "VPORT"}, {0, "VPORT"}, {2, "*Active"}, {16, "0"}, {26, "-1"}, {36, "0"},
                        {0, "ENDTAB"}};
  CMVDocument edge, top;
  ASSERT_EQ(Import(Drawing(text, front), edge), "");
  ASSERT_EQ(Import(Drawing(text), top), "");
  EXPECT_EQ(edge.GetPageAt(0)->GetName(), u"Front");
  EXPECT_EQ(Count(*Picture(edge), kVFText), 0);
  EXPECT_EQ(Count(*Picture(top), kVFText), 3);
}

// A polyface face draws its edges; a negative index hides the edge that
// starts at that vertex.
TEST(DxfImport, PolyfaceFacesHideTheirNegativeEdges) {
  auto mesh = [](const char* first) {
    return Groups{{0, "POLYLINE"}, {70, "64"},
                  {0, "VERTEX"}, {70, "192"}, {10, "0"}, {20, "0"},
                  {0, "VERTEX"}, {70, "192"}, {10, "10"}, {20, "0"},
                  {0, "VERTEX"}, {70, "192"}, {10, "10"}, {20, "10"},
                  {0, "VERTEX"}, {70, "128"}, {71, first}, {72, "2"}, {73, "3"}, {74, "0"},
                  {0, "SEQEND"}};
  };
  struct Case {
    const char* first;
    int lines;
  };
  // (1, 2, 3): the closed triangle; (-1, 2, 3): only 2-3 and 3-1 (the
  // recorder keeps the last of two moves in a row).
  for (const Case& c : {Case{"1", 3}, Case{"-1", 2}}) {
    CMVDocument doc;
    ASSERT_EQ(Import(Drawing(mesh(c.first)), doc), "");
    EXPECT_EQ(Count(*Picture(doc), kVFLine), c.lines) << c.first;
  }
}

// The points of the picture's figures, one list per figure, and its texts.
struct Drawn {
  std::vector<std::vector<MVDPoint>> figures;
  std::vector<bool> filled;
  std::vector<VF_TEXT> texts;
  std::vector<double> fontSizes, fontAngles;
  std::vector<VF_FONT> textFonts;  // the font each text was written in
};

Drawn Read(const CMVVectorFormat& vf) {
  Drawn d;
  bool fill = false;
  VF_FONT font;
  for (std::size_t i = 0; i < vf.RecordCount(); ++i) {
    const VF_RECORD& r = vf.Record(i);
    switch (r.GetType()) {
      case kVFGroupBegin: fill = static_cast<const VF_GBEGIN&>(r).m_filled != 0; break;
      case kVFFigureStart:
        d.figures.push_back({static_cast<const VF_GSTART&>(r).m_point});
        d.filled.push_back(fill);
        break;
      case kVFLine:
        if (!d.figures.empty()) d.figures.back().push_back(static_cast<const VF_LINE&>(r).m_point);
        break;
      case kVFText:
        d.texts.push_back(static_cast<const VF_TEXT&>(r));
        d.textFonts.push_back(font);
        break;
      case kVFFont:
        font.CopyFrom(r);
        d.fontSizes.push_back(static_cast<const VF_FONT&>(r).m_size);
        d.fontAngles.push_back(static_cast<const VF_FONT&>(r).m_angle);
        break;
      default: break;
    }
  }
  return d;
}

Drawn ImportAndRead(const std::string& text) {
  CMVDocument doc;
  EXPECT_EQ(Import(text, doc), "");
  const CMVVectorFormat* vf = doc.GetPageCount() > 0 ? Picture(doc) : nullptr;
  return vf ? Read(*vf) : Drawn{};
}

// A drawing without views is seen from the top, as one with a top view is:
// its upper parts stay at the top of the page.
TEST(DxfImport, DrawingsWithoutViewsAreSeenFromTheTop) {
  const Groups entities = {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "0"},
                           {0, "LINE"}, {10, "0"}, {20, "50"}, {11, "10"}, {21, "50"}};
  const Groups top = {{0, "TABLE"}, {2, "VPORT"}, {0, "VPORT"}, {2, "*Active"}, {16, "0"}, {26, "0"}, {36, "1"},
                      {0, "ENDTAB"}};
  const Drawn plain = ImportAndRead(Drawing(entities)), viewed = ImportAndRead(Drawing(entities, top));
  ASSERT_EQ(plain.figures.size(), 2u);
  ASSERT_EQ(viewed.figures.size(), 2u);
  // Page y grows downwards: the short line at y 50 lies above the long one.
  EXPECT_LT(plain.figures[1][0].y, plain.figures[0][0].y);
  for (std::size_t f = 0; f < 2; ++f)
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(plain.figures[f][k].x, viewed.figures[f][k].x, 1e-6);
      EXPECT_NEAR(plain.figures[f][k].y, viewed.figures[f][k].y, 1e-6);
    }
}

// Filled outlines are shapes of their own: the figures of one shape are
// filled together, even-odd, and two overlapping solids left their overlap
// empty.
TEST(DxfImport, OverlappingSolidsFillTheirOverlap) {
  auto solid = [](const char* x0, const char* y0, const char* x1, const char* y1) {
    return Groups{{0, "SOLID"}, {10, x0}, {20, y0}, {11, x1}, {21, y0}, {12, x0}, {22, y1}, {13, x1}, {23, y1}};
  };
  Groups entities = solid("0", "0", "100", "20");
  const Groups across = solid("40", "-30", "60", "50");
  entities.insert(entities.end(), across.begin(), across.end());
  CMVDocument doc;
  ASSERT_EQ(Import(Drawing(entities), doc), "");
  const CMVVectorFormat* vf = Picture(doc);
  ASSERT_NE(vf, nullptr);
  // Each shape holds one filled figure.
  int figures = 0, shapes = 0;
  for (std::size_t i = 0; i < vf->RecordCount(); ++i) {
    const std::int32_t type = vf->Record(i).GetType();
    if (type == kVFShapeBegin) ++shapes, figures = 0;
    if (type == kVFFigureStart) {
      EXPECT_LE(++figures, 1);
    }
  }
  EXPECT_EQ(shapes, 2);
}

// Old-style 2D polylines and light-weight ones: bulges become arcs, widths
// filled bands; vertices without them stay a plain line.
TEST(DxfImport, PolylineBulgesAndWidths) {
  // (0, 0) - (100, 0) - (100, 100); the first segment may bulge.
  auto old = [](const char* bulge, const char* width, const char* flags = "0") {
    return Groups{{0, "POLYLINE"}, {70, flags}, {40, width}, {41, width},
                  {0, "VERTEX"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, bulge},
                  {0, "VERTEX"}, {70, "0"}, {10, "100"}, {20, "0"},
                  {0, "VERTEX"}, {70, "0"}, {10, "100"}, {20, "100"},
                  {0, "SEQEND"}};
  };
  // The second vertex alone has a bulge; 43 widens every segment.
  auto light = [](const char* width) {
    Groups g = {{0, "LWPOLYLINE"}, {90, "3"}, {70, "0"}};
    if (width[0] != '0') g.push_back({43, width});
    g.insert(g.end(), {{10, "0"}, {20, "0"}, {10, "100"}, {20, "0"}, {42, "1"}, {10, "100"}, {20, "100"}});
    return g;
  };
  // A spline-fitted one: the curve's points (flag 8) drawn, its frame
  // (flag 16) not.
  const Groups fitted = {{0, "POLYLINE"}, {70, "4"},
                         {0, "VERTEX"}, {70, "16"}, {10, "0"}, {20, "500"},
                         {0, "VERTEX"}, {70, "8"}, {10, "0"}, {20, "0"},
                         {0, "VERTEX"}, {70, "8"}, {10, "50"}, {20, "10"},
                         {0, "VERTEX"}, {70, "8"}, {10, "100"}, {20, "0"},
                         {0, "SEQEND"}};
  struct Case {
    const char* name;
    Groups entities;
    std::size_t figures;
    bool filled;
    std::size_t minPoints;  // of the first figure
  };
  const Case cases[] = {
      {"straight", old("0", "0"), 1, false, 3},
      {"closed", old("0", "0", "1"), 1, false, 4},  // back to the first vertex
      // Three bands and the wedges at their three joints.
      {"closed wide", old("0", "4", "1"), 6, true, 4},
      {"bulge", old("1", "0"), 1, false, 10},
      // Two bands and the wedges where they meet.
      {"wide", old("0", "4"), 3, true, 4},
      {"light straight", light("0"), 1, false, 10},
      {"light wide", light("4"), 3, true, 4},
      {"spline fitted", fitted, 1, false, 3},
  };
  for (const Case& c : cases) {
    const Drawn d = ImportAndRead(Drawing(c.entities));
    ASSERT_EQ(d.figures.size(), c.figures) << c.name;
    EXPECT_EQ(d.filled[0], c.filled) << c.name;
    EXPECT_GE(d.figures[0].size(), c.minPoints) << c.name;
  }
  // The joint of the wide bands is mitred: its outer corner (102, -2) is
  // where the outer edges meet, the far corner of everything drawn.
  const Drawn wide = ImportAndRead(Drawing(old("0", "4")));
  ASSERT_EQ(wide.figures.size(), 3u);
  double farX = -1e300, farY = -1e300;
  for (const auto& figure : wide.figures)
    for (const MVDPoint& p : figure) farX = std::max(farX, p.x), farY = std::max(farY, p.y);
  EXPECT_EQ(wide.figures[2].size(), 8u);  // two wedges through the vertex, one mitred, and back
  EXPECT_TRUE(std::any_of(wide.figures[2].begin(), wide.figures[2].end(), [&](const MVDPoint& p) {
    return std::fabs(p.x - farX) < 1e-6 && std::fabs(p.y - farY) < 1e-6;
  }));
  // The frame vertex at y 500 stays out of the drawing.
  const Drawn spline = ImportAndRead(Drawing(fitted));
  ASSERT_EQ(spline.figures.size(), 1u);
  EXPECT_EQ(spline.figures[0].size(), 3u);
  // A semicircle over a chord of 100 reaches 50 beyond it.
  const std::vector<mv::dxf::Vec3> arc = mv::dxf::BulgePoints({0, 0, 0}, {100, 0, 0}, 1);
  double lowest = 0;
  for (const mv::dxf::Vec3& p : arc) lowest = std::min(lowest, p.y);
  EXPECT_NEAR(lowest, -50, 0.5);
  EXPECT_NEAR(arc.front().x, 0, 1e-9);
}

// Justified TEXT is placed by its second point; ALIGNED and FIT run from the
// first point to the second.
TEST(DxfImport, TextJustification) {
  // A vertical marker through x = 100 shows where the anchor lands.
  auto text = [](const char* h72, const char* v73, const char* x11, const char* y11) {
    return Groups{{0, "LINE"}, {10, "100"}, {20, "-50"}, {11, "100"}, {21, "50"},
                  {0, "TEXT"}, {10, "0"},   {20, "0"},   {40, "5"},    {1, "abcd"},
                  {72, h72},   {73, v73},   {11, x11},   {21, y11}};
  };
  struct Case {
    const char* name;
    Groups entities;
    double firstMinusMarker, lastMinusMarker;  // expected signs (or 0: near)
  };
  const Case cases[] = {
      {"centre middle", text("1", "2", "100", "0"), -1, 1},
      {"right top", text("2", "3", "100", "0"), -1, -1},
      {"middle", text("4", "0", "100", "0"), -1, 1},
      {"fit", text("5", "0", "100", "0"), 0, -1},
  };
  for (const Case& c : cases) {
    const Drawn d = ImportAndRead(Drawing(c.entities));
    ASSERT_EQ(d.figures.size(), 1u) << c.name;
    ASSERT_EQ(d.texts.size(), 4u) << c.name;
    const double marker = d.figures[0][0].x;
    auto check = [&](double x, double sign, const char* which) {
      if (sign == 0) EXPECT_LT(x, marker - 50) << c.name << " " << which;  // starts at the first point
      else if (sign < 0) EXPECT_LT(x, marker) << c.name << " " << which;
      else EXPECT_GT(x, marker) << c.name << " " << which;
    };
    check(d.texts.front().m_point.x, c.firstMinusMarker, "first");
    check(d.texts.back().m_point.x, c.lastMinusMarker, "last");
  }
  // ALIGNED to a second point straight above the first turns the text up
  // and grows it to fill the length; FIT keeps the height.
  const Drawn aligned = ImportAndRead(Drawing(text("3", "0", "0", "100")));
  const Drawn fit = ImportAndRead(Drawing(text("5", "0", "0", "100")));
  ASSERT_FALSE(aligned.fontAngles.empty());
  ASSERT_FALSE(fit.fontSizes.empty());
  EXPECT_NEAR(std::fabs(aligned.fontAngles.back()), 3.14159265358979 / 2, 1e-6);
  EXPECT_GT(aligned.fontSizes.back(), 3 * fit.fontSizes.back());
}

// Plain text keeps its characters' own spacing; only FIT (and ALIGNED)
// spread them over the baseline to the second point.
TEST(DxfImport, TextSpacing) {
  auto text = [](const char* h72) {
    return Drawing({{0, "LINE"}, {10, "0"}, {20, "-10"}, {11, "18"}, {21, "-10"},
                    {0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {1, "iiii"}, {72, h72}, {11, "18"}, {21, "0"}});
  };
  struct Case {
    const char* h72;
    double minSpan, maxSpan;  // first to last character, in baseline lengths of 18
  };
  for (const Case& c : {Case{"0", 0, 0.5}, Case{"5", 0.6, 1}}) {
    const Drawn d = ImportAndRead(text(c.h72));
    ASSERT_EQ(d.figures.size(), 1u);
    ASSERT_EQ(d.texts.size(), 4u);
    const double unit = std::fabs(d.figures[0][1].x - d.figures[0][0].x);
    const double span = std::fabs(d.texts.back().m_point.x - d.texts.front().m_point.x) / unit;
    EXPECT_GT(span, c.minSpan) << c.h72;
    EXPECT_LT(span, c.maxSpan) << c.h72;
  }
}

// A 3DFACE's flags 1, 2, 4 and 8 hide the edges from corners 1 to 4.
TEST(DxfImport, FaceEdgesHide) {
  struct Case {
    const char* flags;
    std::size_t lines;
  };
  for (const Case& c : {Case{"0", 4}, Case{"1", 3}, Case{"5", 2}, Case{"15", 0}}) {
    const Drawn d = ImportAndRead(Drawing({{0, "3DFACE"}, {70, c.flags}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
                                           {12, "10"}, {22, "10"}, {13, "0"}, {23, "10"}}));
    std::size_t lines = 0;
    for (const auto& f : d.figures) lines += f.size() - 1;
    EXPECT_EQ(lines, c.lines) << c.flags;
  }
}

// An INSERT with columns and rows places a copy per cell.
TEST(DxfImport, InsertArraysRepeatTheBlock) {
  const Groups blocks = {{0, "BLOCK"}, {2, "b"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "0"},
                         {0, "ENDBLK"}};
  const Drawn d = ImportAndRead(Drawing(
      {{0, "INSERT"}, {2, "b"}, {10, "0"}, {20, "0"}, {70, "3"}, {71, "2"}, {44, "20"}, {45, "30"}}, {}, blocks));
  ASSERT_EQ(d.figures.size(), 6u);
  double minX = 1e9, maxX = -1e9;
  for (const auto& f : d.figures) minX = std::min(minX, f[0].x), maxX = std::max(maxX, f[0].x);
  // Two column steps of 20 between the outer copies.
  const double span = maxX - minX, lineLength = std::fabs(d.figures[0][1].x - d.figures[0][0].x);
  EXPECT_NEAR(span / lineLength, 40.0 / 5, 1e-6);
  // A block placed in itself: each cell copies the one line it held, not
  // what the earlier cells added.
  const Groups selfBlocks = {{0, "BLOCK"}, {2, "b"}, {0, "LINE"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "0"},
                             {0, "INSERT"}, {2, "b"}, {70, "3"}, {44, "10"}, {0, "ENDBLK"}};
  EXPECT_EQ(ImportAndRead(Drawing({{0, "INSERT"}, {2, "b"}}, {}, selfBlocks)).figures.size(), 4u);
}

// An insert puts the block's base point at its insertion point, whatever
// the turn and scale: each placed line lies on a line drawn where it should.
TEST(DxfImport, InsertsPlaceTheBlocksBasePoint) {
  const Groups blocks = {{0, "BLOCK"}, {2, "b"}, {10, "10"}, {20, "5"}, {30, "0"},
                         {0, "LINE"}, {10, "10"}, {20, "5"}, {11, "20"}, {21, "5"}, {0, "ENDBLK"}};
  struct Case {
    const char* name;
    Groups insert;
    const char* x1;
    const char* y1;
  };
  const Case cases[] = {
      {"plain", {{0, "INSERT"}, {2, "b"}, {10, "100"}, {20, "100"}}, "110", "100"},
      {"turned and scaled", {{0, "INSERT"}, {2, "b"}, {10, "100"}, {20, "100"}, {50, "90"}, {41, "2"}, {42, "2"}},
       "100", "120"},
  };
  for (const Case& c : cases) {
    Groups entities = c.insert;
    entities.insert(entities.end(), {{0, "LINE"}, {10, "100"}, {20, "100"}, {11, c.x1}, {21, c.y1}});
    const Drawn d = ImportAndRead(Drawing(entities, {}, blocks));
    ASSERT_EQ(d.figures.size(), 2u) << c.name;
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(d.figures[0][k].x, d.figures[1][k].x, 1e-6) << c.name;
      EXPECT_NEAR(d.figures[0][k].y, d.figures[1][k].y, 1e-6) << c.name;
    }
  }
}

// MTEXT's direction: the entity's own 11 (the embedded object newer writers
// append repeats 10 and 11 with other meanings), else its rotation.
TEST(DxfImport, MTextDirection) {
  struct Case {
    const char* name;
    Groups entities;
    double angle;  // magnitude, radians
  };
  const Case cases[] = {
      {"embedded object", {{0, "MTEXT"}, {10, "100"}, {20, "100"}, {40, "5"}, {41, "50"}, {71, "1"}, {1, "abc"},
                           {101, "Embedded Object"}, {70, "1"}, {10, "1"}, {20, "0"}, {11, "100"}, {21, "100"},
                           {40, "50"}},
       0},
      {"rotation", {{0, "MTEXT"}, {10, "100"}, {20, "100"}, {40, "5"}, {41, "50"}, {71, "1"}, {50, "90"}, {1, "abc"}},
       3.14159265358979 / 2},
      // Without a width (no wrapping) the direction still turns the text.
      {"direction without width",
       {{0, "MTEXT"}, {10, "100"}, {20, "100"}, {40, "5"}, {41, "0"}, {71, "1"}, {11, "0"}, {21, "1"}, {1, "abc"}},
       3.14159265358979 / 2},
  };
  for (const Case& c : cases) {
    const Drawn d = ImportAndRead(Drawing(c.entities));
    ASSERT_FALSE(d.fontAngles.empty()) << c.name;
    for (double a : d.fontAngles) EXPECT_NEAR(std::fabs(a), c.angle, 1e-9) << c.name;
  }
}

// Turned text: the letters face the way the line runs on the page. The
// picture's text angle is the baseline's angle in its own coordinates (y
// down), the way the line of characters is laid out; a turn of the other
// sign drew every letter of a text turned by 90 degrees upside down along an
// upward line.
TEST(DxfImport, TurnedTextFacesAlongItsLine) {
  constexpr double kPi = 3.14159265358979;
  const Groups labelBlock = {{0, "BLOCK"}, {2, "labels"}, {0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "5"},
                             {1, "abcd"}, {0, "ENDBLK"}};
  struct Case {
    const char* name;
    Groups entities;
    double pageAngle;  // radians, y down: an upward line is -pi/2
  };
  const Case cases[] = {
      {"text at 90", {{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "90"}, {1, "abcd"}}, -kPi / 2},
      {"text at 30", {{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "30"}, {1, "abcd"}}, -kPi / 6},
      {"text in a block turned by 90", {{0, "INSERT"}, {2, "labels"}, {10, "50"}, {20, "50"}, {50, "90"}}, -kPi / 2},
      {"text at 0", {{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {1, "abcd"}}, 0},
  };
  for (const Case& c : cases) {
    const Drawn d = ImportAndRead(Drawing(c.entities, {}, labelBlock));
    ASSERT_EQ(d.texts.size(), 4u) << c.name;
    ASSERT_FALSE(d.fontAngles.empty()) << c.name;
    const MVDPoint first = d.texts.front().m_point, last = d.texts.back().m_point;
    const double run = std::atan2(last.y - first.y, last.x - first.x);
    EXPECT_NEAR(run, c.pageAngle, 1e-6) << c.name;
    for (double a : d.fontAngles) EXPECT_NEAR(std::remainder(a - run, 2 * kPi), 0, 1e-6) << c.name;
  }
  // MTEXT turned by 90: one run, written at the same angle as plain text.
  const Drawn m = ImportAndRead(
      Drawing({{0, "MTEXT"}, {10, "100"}, {20, "100"}, {40, "5"}, {41, "50"}, {71, "1"}, {50, "90"}, {1, "abc"}}));
  ASSERT_FALSE(m.fontAngles.empty());
  for (double a : m.fontAngles) EXPECT_NEAR(a, -kPi / 2, 1e-6);
}

// Words that pass the reference width go on to the next line.
TEST(DxfImport, MTextWrapsAtItsWidth) {
  auto mtext = [](const char* width) {
    return Drawing({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {41, width}, {71, "1"}, {1, "aaaa bbbb cccc"}});
  };
  const Drawn narrow = ImportAndRead(mtext("15")), wide = ImportAndRead(mtext("500"));
  auto rows = [](const Drawn& d) {
    std::vector<double> ys;
    for (const VF_TEXT& t : d.texts)
      if (std::none_of(ys.begin(), ys.end(), [&](double y) { return std::fabs(y - t.m_point.y) < 1e-6; }))
        ys.push_back(t.m_point.y);
    return ys.size();
  };
  EXPECT_EQ(rows(narrow), 3u);
  EXPECT_EQ(rows(wide), 1u);

  // Lines wrap by the widths of their letters, not by their count: in a box
  // that holds two words of narrow letters, two of wide ones no longer fit.
  auto letters = [](const char* text) {
    return Drawing({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {41, "40"}, {71, "1"}, {1, text}});
  };
  EXPECT_EQ(rows(ImportAndRead(letters("iiiiii iiiiii"))), 1u);
  EXPECT_EQ(rows(ImportAndRead(letters("WWWWWW WWWWWW"))), 2u);

  // A line feed written as a caret escape breaks the line as \P does; a
  // caret before a blank is the caret itself.
  const Drawn escaped = ImportAndRead(
      Drawing({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {41, "500"}, {71, "1"}, {1, "ab^Jcd^Jx^ y"}}));
  EXPECT_EQ(rows(escaped), 3u);
  std::u16string all;
  for (const VF_TEXT& t : escaped.texts) all += t.m_text;
  EXPECT_EQ(all, u"abcdx^y");
}

// Blanks at the end of a wrapped line hang past the box: they neither push
// a word to the next line nor move a right-aligned line to the left (a long
// run of blanks after a word placed it far outside its box).
TEST(DxfImport, MTextTrailingBlanksHangOutsideTheBox) {
  // A marker line along the box's top edge, from x = -36 to 0: the box of a
  // top-right attached MTEXT at the origin, 36 wide. Its letters are drawn
  // at 1.5 times their height: 11.
  const Groups marker = {{0, "LINE"}, {10, "-36"}, {20, "0"}, {11, "0"}, {21, "0"}};
  auto mtext = [&](const char* attachment, const char* text) {
    Groups entities = marker;
    entities.insert(entities.end(), {{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "7.33333333"}, {41, "36"}, {71, attachment},
                                     {1, text}});
    return ImportAndRead(Drawing(entities));
  };
  const Drawn right = mtext("3", "abc      def                       b");
  ASSERT_EQ(right.figures.size(), 1u);
  ASSERT_FALSE(right.texts.empty());
  const double left = std::min(right.figures[0][0].x, right.figures[0][1].x);
  const double edge = std::max(right.figures[0][0].x, right.figures[0][1].x);
  for (const VF_TEXT& t : right.texts) {
    EXPECT_GE(t.m_point.x, left - 1e-6) << std::string(t.m_text.begin(), t.m_text.end());
    EXPECT_LT(t.m_point.x, edge) << std::string(t.m_text.begin(), t.m_text.end());
  }
  // Six letters fit a line: "abc de" stays together although the blank
  // after "de" would not fit.
  const Drawn fitted = mtext("1", "abc de f");
  std::vector<std::u16string> rows;
  for (const VF_TEXT& t : fitted.texts) rows.push_back(t.m_text);
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"abc de ", u"f"}));
}

// A format set inside braces ends at the closing brace; one set outside
// them holds on. Each run is written in its own font.
TEST(DxfImport, MTextFormatGroupsEndAtTheirBrace) {
  const Drawn drawn = ImportAndRead(
      Drawing({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {41, "1000"}, {71, "1"},
               {1, "{\\C1;red}black {\\fArial|b1;{\\H2x;big}bold}plain \\C3;green{\\C5;blue}green"}}));
  std::map<std::u16string, VF_FONT> by;
  for (std::size_t i = 0; i < drawn.texts.size(); ++i) by[drawn.texts[i].m_text] = drawn.textFonts[i];
  ASSERT_EQ(by.size(), 7u);
  auto colour = [&](const char16_t* run) { return by[run].m_color.GetCode() & 0xFFFFFF; };
  EXPECT_EQ(colour(u"red"), 0x0000FFu);
  EXPECT_EQ(colour(u"black "), 0u);
  EXPECT_EQ(colour(u"plain "), 0u);
  EXPECT_EQ(colour(u"green"), 0x00FF00u);
  EXPECT_EQ(colour(u"blue"), 0xFF0000u);
  EXPECT_EQ(by[u"bold"].m_style & 1, 1);
  EXPECT_EQ(by[u"big"].m_style & 1, 1);
  EXPECT_EQ(by[u"plain "].m_style & 1, 0);
  EXPECT_NEAR(by[u"big"].m_size, 2 * by[u"bold"].m_size, 1e-9);
  EXPECT_NEAR(by[u"plain "].m_size, by[u"bold"].m_size, 1e-9);
  // Braces left open, closed too often, or nested past any need draw the
  // text all the same.
  std::string deep(200, '{');
  const Drawn odd = ImportAndRead(Drawing({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {41, "1000"}, {71, "1"},
                                           {1, "}}a{\\C1;b" + deep + "c"}}));
  std::u16string all;
  for (const VF_TEXT& t : odd.texts) all += t.m_text;
  EXPECT_EQ(all, u"abc");
}

// Codes that carry a value keep it out of the text: paragraph alignment,
// slant, width and tracking are not shown, a stacked fraction is written on
// the line, a true colour and an absolute height apply to what follows.
TEST(DxfImport, MTextCodesWithValues) {
  auto mtext = [](const std::string& text) {
    return ImportAndRead(Drawing({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "5"}, {41, "1000"}, {71, "1"}, {1, text}}));
  };
  auto shown = [](const Drawn& d) {
    std::u16string all;
    for (const VF_TEXT& t : d.texts) all += t.m_text;
    return all;
  };
  const std::pair<const char*, const char16_t*> cases[] = {
      {"\\A1;abc", u"abc"},
      {"\\Q15;\\W0.8;\\T1.1;\\pxqc;abc", u"abc"},
      {"x\\S1/2;y", u"x1/2y"},
      {"\\S3#4;", u"3/4"},
      {"\\S+0.1^-0.2;", u"+0.1 -0.2"},
      {"a\\~b", u"a b"},
      {"\\{x\\}", u"{x}"},
      {"\\c255;\\Kab\\k\\H10;cd", u"abcd"},
  };
  for (const auto& [text, want] : cases) EXPECT_TRUE(shown(mtext(text)) == want) << text;

  const Drawn d = mtext("pl\\c16711680;\\Kst\\kru\\H10;abs\\H0.5x;rel");
  std::map<std::u16string, VF_FONT> by;
  for (std::size_t i = 0; i < d.texts.size(); ++i) by[d.texts[i].m_text] = d.textFonts[i];
  ASSERT_EQ(by.size(), 5u);
  EXPECT_EQ(by[u"st"].m_color.GetCode() & 0xFFFFFF, 0xFF0000u);  // blue: red in the low byte
  EXPECT_EQ(by[u"st"].m_style & 8, 8);
  EXPECT_EQ(by[u"ru"].m_style & 8, 0);
  EXPECT_NEAR(by[u"abs"].m_size, 2 * by[u"pl"].m_size, 1e-9);  // 10 units at a height of 5
  EXPECT_NEAR(by[u"rel"].m_size, by[u"pl"].m_size, 1e-9);
  // A run twice the size stands on the same baseline: its point, the top of
  // its face's ascent (0.905 of the size), lies higher by the difference.
  const Drawn sizes = mtext("ab{\\H2x;cd}ef");
  ASSERT_EQ(sizes.texts.size(), 3u);
  const double grown = (sizes.textFonts[1].m_size - sizes.textFonts[0].m_size) * 254 / 72;
  EXPECT_GT(grown, 1);
  EXPECT_NEAR(sizes.texts[0].m_point.y - sizes.texts[1].m_point.y, 0.905 * grown, 1e-6);
  EXPECT_NEAR(sizes.texts[2].m_point.y, sizes.texts[0].m_point.y, 1e-9);
  // Paragraph alignment: centred, then right for this paragraph and the
  // next, then left again, in a box attached at its top left.
  const Drawn paragraphs = mtext("ab\\P\\pxqc;ab\\P\\pxi2,qr;ab\\Pab\\P\\pxql;ab");
  ASSERT_EQ(paragraphs.texts.size(), 5u);
  std::vector<double> xs;
  for (const VF_TEXT& t : paragraphs.texts) xs.push_back(t.m_point.x);
  EXPECT_GT(xs[2] - xs[0], 100);
  EXPECT_NEAR(xs[1] - xs[0], (xs[2] - xs[0]) / 2, 1e-6);
  EXPECT_NEAR(xs[3], xs[2], 1e-9);
  EXPECT_NEAR(xs[4], xs[0], 1e-9);
  // A column break starts the next column's text on a line of its own.
  const Drawn columns = mtext("a\\Nb");
  ASSERT_EQ(columns.texts.size(), 2u);
  EXPECT_GT(std::fabs(columns.texts[1].m_point.y - columns.texts[0].m_point.y), 1);
}

// MTEXT and TEXT of one height are drawn at one size (the height is that of
// the capitals in both), and MTEXT lines lie 5/3 of the height apart times
// their spacing factor.
TEST(DxfImport, MTextSizeAndLineSpacing) {
  const Drawn plain = ImportAndRead(Drawing({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "10"}, {1, "ab"}}));
  auto mtext = [](const char* spacing) {
    Groups g = {{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "10"}, {41, "1000"}, {71, "1"}, {1, "ab\\Pcd\\Pef"}};
    if (spacing != nullptr) g.push_back({44, spacing});
    return ImportAndRead(Drawing(g));
  };
  const Drawn standard = mtext(nullptr), doubled = mtext("2");
  ASSERT_FALSE(plain.fontSizes.empty());
  ASSERT_FALSE(standard.fontSizes.empty());
  ASSERT_EQ(standard.texts.size(), 3u);
  ASSERT_EQ(doubled.texts.size(), 3u);
  EXPECT_NEAR(standard.fontSizes.front(), plain.fontSizes.front(), 1e-9);
  // The face is 1.5 heights: lines 5/3 heights apart are 10/9 of it.
  const double size = standard.fontSizes.front() * 254.0 / 72.0;
  const double pitch = standard.texts[1].m_point.y - standard.texts[0].m_point.y;
  EXPECT_NEAR(pitch / size, 10.0 / 9.0, 1e-3);
  EXPECT_NEAR(standard.texts[2].m_point.y - standard.texts[1].m_point.y, pitch, 1e-6);
  EXPECT_NEAR(doubled.texts[1].m_point.y - doubled.texts[0].m_point.y, 2 * pitch, 1e-6);
}

// Backward text and text placed by a mirroring insert lie where their mirror
// image lies: to the left of the insertion point when mirrored left to
// right, below the baseline when mirrored top to bottom. The letters are
// drawn upright beside the point, or turned over below it.
TEST(DxfImport, MirroredTextLiesOnItsMirrorSide) {
  constexpr double kPi = 3.14159265358979;
  // Marker lines through the insertion point (100, 0).
  const Groups markers = {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "200"}, {21, "0"},
                          {0, "LINE"}, {10, "100"}, {20, "-50"}, {11, "100"}, {21, "50"}};
  const Groups block = {{0, "BLOCK"}, {2, "label"}, {0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "10"},
                        {1, "abcd"}, {0, "ENDBLK"}};
  auto insert = [](const char* x, const char* y) {
    return Groups{{0, "INSERT"}, {2, "label"}, {10, "100"}, {20, "0"}, {41, x}, {42, y}};
  };
  const Groups backward = {{0, "TEXT"}, {10, "100"}, {20, "0"}, {40, "10"}, {71, "2"}, {1, "abcd"}};
  struct Case {
    const char* name;
    Groups entities;
    bool left, below;        // of the insertion point
    double angle;            // of the letters, magnitude
    const char16_t* across;  // the letters from left to right on the page
  };
  const Case cases[] = {
      {"plain", insert("1", "1"), false, false, 0, u"abcd"},
      {"backward", backward, true, false, 0, u"dcba"},
      {"mirrored left to right", insert("-1", "1"), true, false, 0, u"dcba"},
      {"mirrored top to bottom", insert("1", "-1"), false, true, kPi, u"abcd"},
      {"turned half round", insert("-1", "-1"), true, true, kPi, u"dcba"},
  };
  for (const Case& c : cases) {
    Groups entities = markers;
    entities.insert(entities.end(), c.entities.begin(), c.entities.end());
    const Drawn d = ImportAndRead(Drawing(entities, {}, block));
    ASSERT_EQ(d.figures.size(), 2u) << c.name;
    ASSERT_EQ(d.texts.size(), 4u) << c.name;
    const double baseline = d.figures[0][0].y, anchor = d.figures[1][0].x;
    // The record's point is the top of the letters as drawn (for letters
    // turned over, their lowest point on the page): Arial's ascent, 0.905
    // of the face, from the baseline, which runs through the insertion point.
    ASSERT_FALSE(d.fontSizes.empty()) << c.name;
    const double ascent = 0.905 * d.fontSizes.front() * 254.0 / 72.0;
    for (const VF_TEXT& t : d.texts) {
      EXPECT_NEAR(std::fabs(t.m_point.y - baseline), ascent, 1e-6 * ascent) << c.name;
      const std::string which = std::string(c.name) + " " + std::string(t.m_text.begin(), t.m_text.end());
      if (c.left) EXPECT_LT(t.m_point.x, anchor + 1e-6) << which;
      else EXPECT_GT(t.m_point.x, anchor - 1e-6) << which;
      if (c.below) EXPECT_GT(t.m_point.y, baseline) << which;
      else EXPECT_LT(t.m_point.y, baseline) << which;
    }
    for (double a : d.fontAngles) EXPECT_NEAR(std::fabs(std::remainder(a, 2 * kPi)), c.angle, 1e-6) << c.name;
    std::vector<VF_TEXT> across = d.texts;
    std::sort(across.begin(), across.end(),
              [](const VF_TEXT& a, const VF_TEXT& b) { return a.m_point.x < b.m_point.x; });
    std::u16string shown;
    for (const VF_TEXT& t : across) shown += t.m_text;
    EXPECT_EQ(shown, c.across) << c.name;
  }
}

}  // namespace

namespace {

bool NearPoint(const mv::dxf::Vec3& p, double x, double y, double tolerance = 1e-6) {
  return std::fabs(p.x - x) < tolerance && std::fabs(p.y - y) < tolerance;
}

}  // namespace

// B-splines are evaluated from their control points, knots and weights.
TEST(DxfImport, SplineCurves) {
  using mv::dxf::SplinePoints;
  const std::vector<mv::dxf::Vec3> arch = {{0, 0, 0}, {50, 100, 0}, {100, 0, 0}};
  const std::vector<double> clamped = {0, 0, 0, 1, 1, 1};
  struct Case {
    const char* name;
    std::int32_t degree;
    std::vector<double> knots, weights;
    double middleY;  // where the curve crosses x = 50
  };
  const Case cases[] = {
      {"clamped", 2, clamped, {}, 50},
      // A knot vector of the wrong length is replaced by the clamped one.
      {"bad knots", 2, {0, 1}, {}, 50},
      {"descending knots", 2, {0, 0, 1, 0, 1, 1}, {}, 50},
      // Weight 2 on the top point pulls the curve up: 2 * 100 * 0.5 / 1.5.
      {"rational", 2, clamped, {1, 2, 1}, 200.0 / 3},
      // Degree 1 is the control polygon itself.
      {"linear", 1, {0, 0, 1, 2, 2}, {}, 100},
  };
  for (const Case& c : cases) {
    const std::vector<mv::dxf::Vec3> pts = SplinePoints(c.degree, c.knots, arch, c.weights);
    ASSERT_GE(pts.size(), 3u) << c.name;
    EXPECT_TRUE(NearPoint(pts.front(), 0, 0)) << c.name;
    EXPECT_TRUE(NearPoint(pts.back(), 100, 0)) << c.name;
    bool crossed = false;
    for (const mv::dxf::Vec3& p : pts) crossed |= NearPoint(p, 50, c.middleY, 1e-6);
    EXPECT_TRUE(crossed) << c.name;
  }
  // Degrees outside the bound, and a single point, make no curve.
  EXPECT_TRUE(SplinePoints(0, clamped, arch, {}).empty());
  EXPECT_TRUE(SplinePoints(mv::dxf::kMaxSplineDegree + 1, {}, arch, {}).empty());
  EXPECT_TRUE(SplinePoints(2, {}, {{1, 1, 0}}, {}).empty());
  // A curve of very many spans is sampled more coarsely, to its end.
  std::vector<mv::dxf::Vec3> many;
  for (int i = 0; i < 20000; ++i) many.push_back({static_cast<double>(i), static_cast<double>(i % 2), 0});
  const std::vector<mv::dxf::Vec3> coarse = SplinePoints(3, {}, many, {});
  EXPECT_LE(coarse.size(), 65537u);
  EXPECT_GT(coarse.size(), 20000u);
  EXPECT_TRUE(NearPoint(coarse.back(), 19999, 1));

  // A SPLINE entity is drawn as one open curve through its end points; one
  // with fit points only runs smoothly through them.
  const Drawn drawn = ImportAndRead(Drawing({{0, "SPLINE"}, {70, "8"}, {71, "3"}, {72, "8"}, {73, "4"},
                                             {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"},
                                             {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"},
                                             {10, "0"}, {20, "0"}, {10, "30"}, {20, "60"},
                                             {10, "70"}, {20, "60"}, {10, "100"}, {20, "0"},
                                             {0, "SPLINE"}, {71, "3"}, {74, "3"},
                                             {11, "0"}, {21, "100"}, {11, "50"}, {21, "120"}, {11, "100"}, {21, "100"}}));
  ASSERT_EQ(drawn.figures.size(), 2u);
  EXPECT_GT(drawn.figures[0].size(), 10u);
  EXPECT_FALSE(drawn.filled[0]);
  EXPECT_GT(drawn.figures[1].size(), 3u);
}

// A spline given by fit points only is the smooth cubic through them, not
// the polygon: points every 30 degrees on a half circle give a curve that
// keeps to the circle, where the chords fall 3.4 % inside it.
TEST(DxfImport, FitPointSplinesAreSmooth) {
  const double kPi = 3.14159265358979323846;
  std::vector<mv::dxf::Vec3> half;
  for (int k = 0; k <= 6; ++k) half.push_back({100 * std::cos(k * kPi / 6), 100 * std::sin(k * kPi / 6), 0});
  auto worst = [](const std::vector<mv::dxf::Vec3>& pts) {
    double off = 0;
    for (const mv::dxf::Vec3& p : pts) off = std::max(off, std::fabs(std::hypot(p.x, p.y) - 100));
    return off;
  };
  auto passes = [](const std::vector<mv::dxf::Vec3>& pts, const mv::dxf::Vec3& q) {
    for (const mv::dxf::Vec3& p : pts)
      if (NearPoint(p, q.x, q.y, 1e-9)) return true;
    return false;
  };
  const std::vector<mv::dxf::Vec3> curve = mv::dxf::FitSplinePoints(half);
  EXPECT_GT(curve.size(), 6 * 8u);
  for (const mv::dxf::Vec3& q : half) EXPECT_TRUE(passes(curve, q)) << q.x << "," << q.y;
  EXPECT_LT(worst(curve), 0.6);
  // The circle's own end tangents, given, bring it closer still; a repeated
  // point changes nothing.
  const mv::dxf::Vec3 up{0, 1, 0}, down{0, -1, 0};
  std::vector<mv::dxf::Vec3> repeated = half;
  repeated.insert(repeated.begin() + 3, half[3]);
  const std::vector<mv::dxf::Vec3> tangent = mv::dxf::FitSplinePoints(repeated, &up, &down);
  EXPECT_LT(worst(tangent), 0.1);
  EXPECT_EQ(tangent.size(), curve.size());
  // Two points are the line between them; one, or a broken value, no curve.
  EXPECT_EQ(mv::dxf::FitSplinePoints({{0, 0, 0}, {5, 5, 0}}).size(), 2u);
  EXPECT_TRUE(mv::dxf::FitSplinePoints({{1, 1, 0}, {1, 1, 0}}).empty());
  EXPECT_TRUE(mv::dxf::FitSplinePoints({{0, 0, 0}, {std::nan(""), 1, 0}, {2, 0, 0}}).empty());

  // In a drawing: the SPLINE entity with its tangents (12, 13), and a hatch
  // boundary's spline edge that has fit points only.
  Groups spline = {{0, "SPLINE"}, {71, "3"}, {74, "7"}, {12, "0"}, {22, "1"}, {13, "0"}, {23, "-1"}};
  Groups hatch = {{0, "HATCH"}, {10, "0"}, {20, "0"}, {30, "0"}, {2, "SOLID"}, {70, "1"}, {91, "1"},
                  {92, "1"}, {93, "1"}, {72, "4"}, {94, "3"}, {73, "0"}, {74, "0"}, {95, "0"}, {96, "0"}, {97, "7"}};
  for (const mv::dxf::Vec3& q : half)
    for (Groups* g : {&spline, &hatch}) g->insert(g->end(), {{11, std::to_string(q.x)}, {21, std::to_string(q.y)}});
  spline.insert(spline.end(), hatch.begin(), hatch.end());
  const Drawn drawn = ImportAndRead(Drawing(spline));
  ASSERT_EQ(drawn.figures.size(), 2u);
  EXPECT_EQ(drawn.figures[0].size(), tangent.size());
  // The edge's last point is left to the next edge; the outline closes.
  EXPECT_EQ(drawn.figures[1].size(), curve.size());
  // A closed spline of fit points returns to its first point.
  const Drawn closed = ImportAndRead(Drawing({{0, "SPLINE"}, {70, "1"}, {71, "3"}, {74, "3"}, {11, "0"}, {21, "0"},
                                              {11, "100"}, {21, "0"}, {11, "50"}, {21, "80"}}));
  ASSERT_EQ(closed.figures.size(), 1u);
  EXPECT_NEAR(closed.figures[0].back().x, closed.figures[0].front().x, 1e-9);
  EXPECT_NEAR(closed.figures[0].back().y, closed.figures[0].front().y, 1e-9);
  EXPECT_EQ(closed.figures[0].size(), 3 * 12 + 1u);
}

// Hatch boundaries are read field by field: line, arc, elliptic-arc and
// spline edges, clockwise edges in their own sense, polyline bulges.
TEST(DxfImport, HatchBoundaryEdges) {
  const Groups hatch = {{0, "HATCH"}, {10, "0"}, {20, "0"}, {30, "0"}, {2, "SOLID"}, {70, "1"}, {91, "3"},
                        // A line, a half circle bulging right, a line back and a
                        // quadratic spline bulging left.
                        {92, "1"}, {93, "4"},
                        {72, "1"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "0"},
                        {72, "2"}, {10, "100"}, {20, "50"}, {40, "50"}, {50, "270"}, {51, "90"}, {73, "1"},
                        {72, "1"}, {10, "100"}, {20, "100"}, {11, "0"}, {21, "100"},
                        {72, "4"}, {94, "2"}, {73, "0"}, {74, "0"}, {95, "6"}, {96, "3"},
                        {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"},
                        {10, "0"}, {20, "100"}, {10, "-50"}, {20, "50"}, {10, "0"}, {20, "0"},
                        {97, "0"}, {97, "0"},
                        // A clockwise quarter from the top (90) to the right (0),
                        // stored as the complements of its end and start angles.
                        {92, "1"}, {93, "1"},
                        {72, "2"}, {10, "0"}, {20, "0"}, {40, "10"}, {50, "270"}, {51, "360"}, {73, "0"},
                        {97, "0"},
                        // A polyline path whose first side bulges into a half circle.
                        {92, "2"}, {72, "1"}, {73, "1"}, {93, "3"},
                        {10, "0"}, {20, "0"}, {42, "1"}, {10, "10"}, {20, "0"}, {10, "10"}, {20, "10"},
                        {97, "0"}, {75, "1"}, {76, "1"}, {98, "0"}};
  // The boundaries of a record as the reader delivers it.
  auto boundaries = [](const Groups& groups) {
    std::vector<DxfGroupValue> values;
    for (const auto& [code, value] : groups) {
      if (code == 0) continue;
      DxfGroupValue v{};
      v.code = code;
      const bool integer = (code >= 60 && code <= 99);
      v.kind = code == 2 ? kDxfText : integer ? kDxfInt : kDxfDouble;
      v.i = integer ? std::stoi(value) : 0;
      v.d = v.kind == kDxfDouble ? std::stod(value) : 0;
      v.text = "";
      values.push_back(v);
    }
    const GroupCodeRecord record{"HATCH", values.data(), static_cast<std::uint32_t>(values.size())};
    return mv::dxf::HatchBoundaries(record);
  };
  const std::vector<mv::dxf::HatchPath> paths = boundaries(hatch);
  ASSERT_EQ(paths.size(), 3u);

  const std::vector<mv::dxf::Vec3>& outline = paths[0].points;
  EXPECT_FALSE(paths[0].polyline);
  double left = 0, right = 0;
  for (const mv::dxf::Vec3& p : outline) left = std::min(left, p.x), right = std::max(right, p.x);
  EXPECT_NEAR(right, 150, 0.5);  // the arc
  EXPECT_NEAR(left, -25, 0.5);   // the spline's middle
  EXPECT_TRUE(NearPoint(outline.front(), 0, 0));

  const std::vector<mv::dxf::Vec3>& quarter = paths[1].points;
  ASSERT_GE(quarter.size(), 3u);
  EXPECT_TRUE(NearPoint(quarter.front(), 0, 10, 1e-6));
  EXPECT_TRUE(NearPoint(quarter.back(), 10, 0, 1e-6));
  for (const mv::dxf::Vec3& p : quarter) EXPECT_GT(p.x + p.y, 9.9);  // on the quarter, not round the other side

  EXPECT_TRUE(paths[2].polyline);
  double lowest = 0;
  for (const mv::dxf::Vec3& p : paths[2].points) lowest = std::min(lowest, p.y);
  EXPECT_NEAR(lowest, -5, 0.1);

  // An elliptic edge's angles are the true angles of its ends: this one
  // (axes 20 and 10) ends on the 45 degree ray, at (8.944, 8.944).
  const std::vector<mv::dxf::HatchPath> ellipse =
      boundaries({{91, "1"}, {92, "1"}, {93, "1"}, {72, "3"}, {10, "0"}, {20, "0"}, {11, "20"}, {21, "0"},
                  {40, "0.5"}, {50, "0"}, {51, "45"}, {73, "1"}, {97, "0"}});
  ASSERT_EQ(ellipse.size(), 1u);
  ASSERT_FALSE(ellipse[0].points.empty());
  EXPECT_TRUE(NearPoint(ellipse[0].points.front(), 20, 0, 1e-6));
  EXPECT_TRUE(NearPoint(ellipse[0].points.back(), 8.944, 8.944, 1e-3));

  // The whole hatch draws: the edge paths as one filled outline, the polyline
  // path as another.
  const Drawn drawn = ImportAndRead(Drawing(hatch));
  ASSERT_EQ(drawn.figures.size(), 2u);
  EXPECT_TRUE(drawn.filled[0]);
}

// An entity drawn "by block" takes the colour of the insert that places it;
// a black one stays black.
TEST(DxfImport, ByBlockIsNotBlack) {
  const Groups blocks = {{0, "BLOCK"}, {2, "b"},
                         {0, "LINE"}, {62, "7"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
                         {0, "LINE"}, {62, "0"}, {10, "0"}, {20, "5"}, {11, "10"}, {21, "5"},
                         {0, "SOLID"}, {62, "0"}, {10, "0"}, {20, "10"}, {11, "10"}, {21, "10"}, {12, "0"}, {22, "20"},
                         {13, "10"}, {23, "20"},
                         {0, "ENDBLK"}};
  CMVDocument doc;
  ASSERT_EQ(Import(Drawing({{0, "INSERT"}, {2, "b"}, {62, "1"}, {0, "LINE"}, {62, "0"}, {10, "0"}, {20, "-5"},
                            {11, "10"}, {21, "-5"}},
                           {}, blocks),
                   doc),
            "");
  const CMVVectorFormat& vf = *Picture(doc);
  std::vector<std::uint32_t> pens, brushes;
  for (std::size_t i = 0; i < vf.RecordCount(); ++i) {
    if (vf.Record(i).GetType() == kVFPen) pens.push_back(static_cast<const VF_PEN&>(vf.Record(i)).m_color.GetCode());
    if (vf.Record(i).GetType() == kVFBrush)
      brushes.push_back(static_cast<const VF_BRUSH&>(vf.Record(i)).m_backColor.GetCode());
  }
  const std::uint32_t black = kColorRgb | 0x000000, red = kColorRgb | 0x0000FF;
  ASSERT_EQ(pens.size(), 4u);
  EXPECT_EQ(pens[0], black);  // colour 7 in the block
  EXPECT_EQ(pens[1], red);    // by block
  EXPECT_EQ(brushes[2], red); // the solid by block
  EXPECT_EQ(pens[3], black);  // by block outside any block
}
