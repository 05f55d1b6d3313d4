#include "exchange/dxf/dxf_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/dxf/dxf_import.h"
#include "exchange/dxf/dxf_library.h"
#include "exchange/dxf/tests/dxf_test_util.h"
#include "exchange/export/pdf_save.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/document_drawing.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_resource.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"

namespace {

std::string RunAndRead(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe)) out += buffer;
    if (::pclose(pipe) != 0) out.clear();
  }
  return out;
}

bool HaveEzdxf() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }

class DxfExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
  }

  CMVShape& Rectangle(CMVPage& page, double x0, double y0, double x1, double y1) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
    shape->AddRectangleGeometry(x0, y0, x1, y1);
    shape->SetShadowPattern(nullptr, 0);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  void AddText(CMVShape& shape, std::u16string_view characters, int size, COLORREF colour) {
    auto text = CMVText::CreateForPaint(shape);
    text->SetTextString(characters.data(), static_cast<std::int32_t>(characters.size()));
    text->NormaliseFormatCounts(nullptr);
    CharFormatSet* run = text->GetCharacter(0);
    run->SetSize(static_cast<std::int16_t>(size));
    run->SetColor(MV_COLOR(kColorRgb | colour));
    shape.SetTextBlock(std::move(text));
  }

  std::string Path(const char* name) { return std::string(MV_TEST_BINARY_DIR) + "/" + name; }

  CMVDocument doc;
};

// A vector picture is written as the shapes of its records, made for the
// export only: afterwards the document recalculates and exports again with
// only its own cells in the formula graph.
TEST_F(DxfExport, VectorPicturesLeaveTheDocumentWhole) {
  CMVPage& page = doc.AddPage(u"Pictures");
  doc.BeginChange(false);
  CMVShape& box = Rectangle(page, 100, 100, 600, 400);
  (void)doc.EndChange(false);
  mv::DocumentDrawing drawing(page, doc);
  ASSERT_NE(drawing.ConvertToVectorPicture(static_cast<std::int32_t>(box.GetObjectIdValue())), nullptr);
  const std::string path = Path("vector.dxf");
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(mv::dxf::ExportDxfFile(doc, path, &page).ok());
    doc.RecalculateAll();
  }
  std::ostringstream written;
  written << std::ifstream(path).rdbuf();
  const std::string& text = written.str();
  const std::size_t entities = text.find("ENTITIES");
  ASSERT_NE(entities, std::string::npos);
  EXPECT_NE(text.find("LINE", entities), std::string::npos) << "the picture's shapes were not written";
}

// A red-outlined, blue-filled box with a text, a hatched box and a box
// that does not print, read back by ezdxf.
TEST_F(DxfExport, EzdxfReadsTheEntitiesColoursAndTexts) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  CMVPage& page = doc.AddPage(u"Plan");
  doc.BeginChange(false);
  CMVShape& box = Rectangle(page, 100, 100, 600, 400);
  box.SetLineRGB(nullptr, RGB(255, 0, 0));
  box.SetFillRGB(nullptr, RGB(0, 0, 255));
  AddText(box, u"Hello DXF", 12, RGB(0, 255, 0));
  CMVShape& hatched = Rectangle(page, 700, 100, 1000, 400);
  hatched.SetFillPattern(nullptr, 5);
  hatched.SetFillRGB(nullptr, RGB(255, 0, 0));
  CMVShape& hidden = Rectangle(page, 100, 500, 300, 700);
  hidden.EditMisc().nonPrinting.SetBool(true);
  (void)doc.EndChange(false);

  const std::string path = Path("export.dxf");
  const mv::Status status = mv::dxf::ExportDxfFile(doc, path, &page);
  ASSERT_TRUE(status.ok()) << status.error().message;
  const std::string seen = RunAndRead("/usr/bin/python3 " + dxftest::ScriptPath("read_back.py") + " " + path);
  ASSERT_FALSE(seen.empty()) << "ezdxf could not read " << path;
  std::istringstream lines(seen);
  std::string line;
  int redLines = 0, solidBlue = 0, solidRed = 0, hatchBlack = 0, texts = 0, others = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("layers ", 0) == 0) {
      // ezdxf adds its own layers to those written.
      EXPECT_EQ(line.rfind("layers 0", 0), 0u) << line;
    } else if (line.rfind("layer ", 0) == 0) {
      continue;
    } else if (line.rfind("LINE 0 1 ", 0) == 0) {
      ++redLines;
    } else if (line == "HATCH 0 5 SOLID") {
      ++solidBlue;
    } else if (line == "HATCH 0 1 SOLID") {
      ++solidRed;
    } else if (line == "HATCH 0 250 ANSI31") {
      ++hatchBlack;
    } else if (line.rfind("TEXT 0 3 Hello DXF @ ", 0) == 0) {
      ++texts;
    } else if (line.rfind("LINE ", 0) == 0) {
      ++redLines, ++others;  // the hatched box's black outline
    } else {
      ADD_FAILURE() << "unexpected: " << line;
    }
  }
  // Four sides of each printed box; the non-printing box writes nothing.
  EXPECT_EQ(redLines, 8);
  EXPECT_EQ(others, 4);
  EXPECT_EQ(solidBlue, 1);
  // The hatched box: its red fill under the pattern in the pattern colour.
  EXPECT_EQ(solidRed, 1);
  EXPECT_EQ(hatchBlack, 1);
  EXPECT_EQ(texts, 1);
}

// Shapes go to the DXF layers of their document layers (a hidden,
// non-printing layer stays so), the background page's shapes come first,
// and a text is one TEXT per run, each where the layout put it, over the
// block's background.
TEST_F(DxfExport, LayersTextRunsAndTheBackgroundPage) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::int32_t walls = doc.AddLayer(nullptr);
  const std::int32_t notes = doc.AddLayer(nullptr);
  doc.FindLayer(walls)->SetName(u"Walls");
  doc.FindLayer(walls)->SetColor(MV_COLOR(kColorRgb | RGB(255, 0, 0)));
  doc.FindLayer(notes)->SetName(u"Notes: 1/2");
  doc.FindLayer(notes)->SetFlags(0);
  CMVPage& frame = doc.AddPage(u"Frame");
  CMVPage& page = doc.AddPage(u"Plan");
  page.SetBackgroundPageId(frame.GetId());
  doc.BeginChange(false);
  CMVShape& label = Rectangle(page, 200, 200, 1800, 600);
  label.SetFillPattern(nullptr, 0);
  label.SetLinePattern(nullptr, 0);
  (void)label.MoveToLayer(notes);
  AddText(label, u"Red green", 24, RGB(255, 0, 0));
  CMVText& text = *label.GetTextBlockIfAny();
  std::int32_t last = 0;
  text.GetCharacter(text.SplitRunsAt(4, 9, &last, nullptr))->SetColor(MV_COLOR(kColorRgb | RGB(0, 255, 0)));
  text.EditTextBlock().background.SetColor(MV_COLOR(kColorRgb | RGB(255, 255, 0)));
  CMVShape& border = Rectangle(frame, 0, 0, 2000, 1000);
  border.SetFillPattern(nullptr, 0);
  (void)border.MoveToLayer(walls);
  (void)doc.EndChange(false);

  const std::string path = Path("layers.dxf");
  const mv::Status status = mv::dxf::ExportDxfFile(doc, path, &page);
  // The program's own rendering beside it, for looking at.
  CPDFSave pdf;
  EXPECT_TRUE(pdf.SavePdf(&doc, path + ".pdf", false));
  ASSERT_TRUE(status.ok()) << status.error().message;
  const std::string seen = RunAndRead("/usr/bin/python3 " + dxftest::ScriptPath("read_back.py") + " " + path);
  ASSERT_FALSE(seen.empty()) << "ezdxf could not read " << path;
  std::istringstream lines(seen);
  std::string line;
  std::vector<std::string> layers, entities;
  while (std::getline(lines, line)) {
    if (line.rfind("layer ", 0) == 0) layers.push_back(line);
    else if (line.rfind("layers ", 0) != 0) entities.push_back(line);
  }
  // Names keep what DXF allows of them.
  EXPECT_NE(std::find(layers.begin(), layers.end(), "layer Walls 1 on plot"), layers.end()) << seen;
  EXPECT_TRUE(std::any_of(layers.begin(), layers.end(), [](const std::string& l) {
    return l.rfind("layer Notes_ 1_2 ", 0) == 0 && l.size() > 11 && l.substr(l.size() - 11) == " off noplot";
  })) << seen;

  ASSERT_EQ(entities.size(), 7u) << seen;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entities[i].rfind("LINE Walls 250 ", 0), 0u) << entities[i];
  EXPECT_EQ(entities[4], "HATCH Notes_ 1_2 2 SOLID");
  const std::string red = "TEXT Notes_ 1_2 1 Red @ ", green = "TEXT Notes_ 1_2 3 green @ ";
  ASSERT_EQ(entities[5].rfind(red, 0), 0u) << entities[5];
  ASSERT_EQ(entities[6].rfind(green, 0), 0u) << entities[6];
  double x1 = 0, y1 = 0, h1 = 0, r1 = 0, x2 = 0, y2 = 0, h2 = 0, r2 = 0;
  std::istringstream(entities[5].substr(red.size())) >> x1 >> y1 >> h1 >> r1;
  std::istringstream(entities[6].substr(green.size())) >> x2 >> y2 >> h2 >> r2;
  // One baseline, the second run after the first and its space; 24 points
  // of type have capitals about 6 mm high. The box lies 20 to 60 mm from
  // the top of the page.
  EXPECT_NEAR(y1, y2, 1e-6);
  EXPECT_GT(x2, x1 + 4 * 0.5 * h1);
  EXPECT_NEAR(h1, 6, 0.5);
  EXPECT_EQ(h1, h2);
  EXPECT_EQ(r1, 0);
  EXPECT_GT(y1, doc.GetPageHeight() * 0.1 - 60);
  EXPECT_LT(y1, doc.GetPageHeight() * 0.1 - 20);
}

// Readers draw a hatch from its pattern lines: each fill pattern's hatch
// carries those of its pattern, as ezdxf's own table has them.
TEST_F(DxfExport, HatchesCarryTheirPatternLines) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  CMVPage& page = doc.AddPage(u"Patterns");
  doc.BeginChange(false);
  constexpr int kFirst = 2, kLast = 45;
  for (int fill = kFirst; fill <= kLast; ++fill) {
    const double x = 50 + ((fill - kFirst) % 8) * 250.0, y = 50 + ((fill - kFirst) / 8) * 250.0;
    CMVShape& box = Rectangle(page, x, y, x + 220, y + 220);
    box.SetFillPattern(nullptr, fill);
    box.SetFillRGB(nullptr, RGB(0, 0, 255));
  }
  (void)doc.EndChange(false);
  const std::string path = Path("patterns.dxf");
  ASSERT_TRUE(mv::dxf::ExportDxfFile(doc, path, &page).ok());
  // The drawing ezdxf makes of it is left beside it, for looking at.
  const std::string seen =
      RunAndRead("/usr/bin/python3 " + dxftest::ScriptPath("read_patterns.py") + " " + path + " " + path + ".png");
  ASSERT_FALSE(seen.empty()) << "ezdxf could not read " << path;
  std::istringstream lines(seen);
  for (int fill = kFirst; fill <= kLast; ++fill) {
    const mv::dxf::HatchName hatch = mv::dxf::ExportHatchFor(fill);
    std::string name, same;
    double angle = -1, scale = 0;
    int count = 0;
    ASSERT_TRUE(lines >> name >> angle >> scale >> count >> same) << "fill " << fill << " missing in\n" << seen;
    EXPECT_EQ(name, hatch.name) << "fill " << fill;
    EXPECT_EQ(angle, hatch.angle) << "fill " << fill;
    EXPECT_EQ(scale, 1) << "fill " << fill;
    EXPECT_GT(count, 0) << "fill " << fill;
    EXPECT_EQ(same, "same") << "fill " << fill << " (" << name << ")";
  }
}

// The module turns and sizes the pattern lines as the record asks, at any
// angle; a name it does not know still gives a hatch a reader takes.
TEST_F(DxfExport, PatternLinesFollowTheHatchAngleAndScale) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  mv::dxf::CDxfInterface library;
  library.SetQuiet(true);
  ASSERT_TRUE(library.Load(mv::dxf::DxfLibraryPath()));
  const std::string path = Path("pattern_angle.dxf");
  void* context = library.createDC(path.c_str(), 0);
  ASSERT_TRUE(library.isValid(context));
  const DxfExportHeader header{0, 0, 1000, 1000, 1, 1000, 1000};
  library.writeHeader(context, &header);
  library.setWH(context, 100, 100);
  library.writeTablesDump(context);
  library.writeBlocksDump(context);
  library.beginEntitiesSection(context);
  const double square[] = {100, 100, 900, 100, 900, 900, 100, 900, 100, 100};
  struct Case {
    const char* name;
    float angle;
    double scale;
  };
  const Case cases[] = {{"ANSI31", 30, 2}, {"ar-sand", 200, 0.5}, {"HONEY", -45, 3}, {"NO-SUCH", 0, 1}};
  for (const Case& c : cases) {
    DxfHatchRecord record{c.name, c.angle, 1, square, 5, c.scale, nullptr};
    library.drawHatch(context, &record);
  }
  library.endEntitiesSection(context);
  library.writeObjectsDump(context);
  ASSERT_TRUE(library.releaseDC(context));
  const std::string seen = RunAndRead("/usr/bin/python3 " + dxftest::ScriptPath("read_patterns.py") + " " + path);
  EXPECT_EQ(seen,
            "ANSI31 30 2 1 same\n"
            "ar-sand 200 0.5 4 same\n"
            "HONEY -45 3 3 same\n"
            "NO-SUCH 0 1 0 same\n");
}

// A text turns with its shape: on a turned box, flipped or not, the text
// runs along two of the box's sides and starts inside the box, at the angle
// the box shows in the drawing (whose y runs up, the page's down).
TEST_F(DxfExport, TextTurnsWithItsShape) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  struct Case {
    const char* text;
    COLORREF outline;
    const char* aci;
    double degrees;
    bool flipX, flipY;
    double rotation;  // of the TEXT read back
  };
  const Case cases[] = {{"Turned", RGB(255, 0, 0), "1", 30, false, false, 330},
                        {"FlipX", RGB(0, 255, 0), "3", 30, true, false, 30},
                        {"FlipY", RGB(0, 0, 255), "5", 30, false, true, 30}};
  CMVPage& page = doc.AddPage(u"Turned");
  doc.BeginChange(false);
  double x = 100;
  for (const Case& c : cases) {
    CMVShape& box = Rectangle(page, x, 800, x + 500, 1000);
    box.SetLineRGB(nullptr, c.outline);
    box.SetFillPattern(nullptr, 0);
    const std::string narrow = c.text;
    AddText(box, std::u16string(narrow.begin(), narrow.end()), 12, RGB(0, 0, 0));
    ASSERT_TRUE(box.RotateBy(nullptr, c.degrees * std::numbers::pi / 180));
    if (c.flipX) box.FlipHorizontal(nullptr, true);
    if (c.flipY) box.FlipVertical(nullptr, true);
    x += 700;
  }
  (void)doc.EndChange(false);
  const std::string path = Path("turned_text.dxf");
  ASSERT_TRUE(mv::dxf::ExportDxfFile(doc, path, &page).ok());
  CPDFSave pdf;
  EXPECT_TRUE(pdf.SavePdf(&doc, path + ".pdf", false));
  const std::string seen = RunAndRead("/usr/bin/python3 " + dxftest::ScriptPath("read_back.py") + " " + path);
  ASSERT_FALSE(seen.empty()) << "ezdxf could not read " << path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream lines(seen);
    std::string line;
    double tx = 0, ty = 0, height = 0, rotation = -1;
    std::vector<double> sides;  // the outline's directions, degrees mod 180
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    const std::string text = std::string("TEXT 0 250 ") + c.text + " @ ", outline = std::string("LINE 0 ") + c.aci + " ";
    while (std::getline(lines, line)) {
      if (line.rfind(text, 0) == 0) {
        std::istringstream(line.substr(text.size())) >> tx >> ty >> height >> rotation;
      } else if (line.rfind(outline, 0) == 0) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        char comma = 0, dash = 0;
        std::istringstream(line.substr(outline.size())) >> x1 >> comma >> y1 >> dash >> x2 >> comma >> y2;
        sides.push_back(std::fmod(std::atan2(y2 - y1, x2 - x1) * 180 / std::numbers::pi + 360, 180.0));
        left = std::min({left, x1, x2}), right = std::max({right, x1, x2});
        bottom = std::min({bottom, y1, y2}), top = std::max({top, y1, y2});
      }
    }
    ASSERT_EQ(sides.size(), 4u) << seen;
    EXPECT_NEAR(rotation, c.rotation, 0.05) << seen;
    EXPECT_EQ(std::count_if(sides.begin(), sides.end(),
                            [&](double side) {
                              const double d = std::fabs(side - std::fmod(rotation, 180.0));
                              return std::min(d, 180 - d) < 0.5;  // ends read to 0.1 mm
                            }),
              2)
        << seen;
    EXPECT_TRUE(tx > left && tx < right && ty > bottom && ty < top) << seen;
  }
}

TEST_F(DxfExport, ColoursMapToTheNearestPaletteEntry) {
  std::uint8_t palette[768] = {};
  auto set = [&](int i, int r, int g, int b) {
    palette[3 * i] = static_cast<std::uint8_t>(r), palette[3 * i + 1] = static_cast<std::uint8_t>(g),
    palette[3 * i + 2] = static_cast<std::uint8_t>(b);
  };
  for (int i = 0; i < 256; ++i) set(i, 128, 128, 128);
  set(0, 0, 0, 0);
  set(1, 255, 0, 0);
  set(7, 255, 255, 255);
  set(30, 250, 10, 10);
  mv::dxf::CMVExportDxf exporter;
  exporter.SetPalette(palette);
  exporter.SetDocument(&doc);
  struct Case {
    COLORREF rgb;
    std::int32_t aci;
  };
  for (const Case& c : {Case{RGB(255, 255, 255), 255}, Case{RGB(0, 0, 0), 250}, Case{RGB(255, 0, 0), 1},
                        Case{RGB(248, 12, 12), 30}, Case{RGB(128, 128, 128), 2}})
    EXPECT_EQ(exporter.ColourToAci(MV_COLOR(kColorRgb | c.rgb)), c.aci) << std::hex << c.rgb;
  EXPECT_EQ(exporter.ColourToAci(MV_COLOR(kColorNone)), -1);
  // A palette colour is looked up once: a later change of the document's
  // entry does not change its number.
  doc.GetIndexDecoder().Palette()[9].SetCode(kColorRgb | RGB(255, 0, 0));
  EXPECT_EQ(exporter.ColourToAci(MV_COLOR(9)), 1);
  doc.GetIndexDecoder().Palette()[9].SetCode(kColorRgb | RGB(255, 255, 255));
  EXPECT_EQ(exporter.ColourToAci(MV_COLOR(9)), 1);
}

TEST(DxfExportTable, FillPatternsNameTheirHatch) {
  EXPECT_STREQ(mv::dxf::ExportHatchFor(5).name, "ANSI31");
  EXPECT_STREQ(mv::dxf::ExportHatchFor(3).name, "LINE");
  EXPECT_EQ(mv::dxf::ExportHatchFor(3).angle, 90.0f);
  EXPECT_STREQ(mv::dxf::ExportHatchFor(46).name, "SOLID");
  EXPECT_STREQ(mv::dxf::ExportHatchFor(47).name, "SOLID");
}

// What the writer puts out, the reader takes back in.
TEST_F(DxfExport, AWrittenPageReadsBack) {
  CMVPage& page = doc.AddPage(u"Plan");
  doc.BeginChange(false);
  Rectangle(page, 100, 100, 600, 400).SetLineRGB(nullptr, RGB(255, 0, 0));
  (void)doc.EndChange(false);
  const std::string path = Path("round_trip.dxf");
  ASSERT_TRUE(mv::dxf::ExportDxfFile(doc, path, &page).ok());
  CMVDocument back;
  const mv::Status status = mv::ImportDxfFile(path, back);
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(back.GetPageCount(), 1);
}

// Read back, the page keeps its way up: the box high on the page comes
// back above the one low on it.
TEST_F(DxfExport, ReadBackKeepsTheWayUp) {
  CMVPage& page = doc.AddPage(u"Plan");
  doc.BeginChange(false);
  Rectangle(page, 100, 100, 600, 200);
  Rectangle(page, 100, 800, 300, 900);
  (void)doc.EndChange(false);
  const std::string path = Path("read_back_way_up.dxf");
  ASSERT_TRUE(mv::dxf::ExportDxfFile(doc, path, &page).ok());
  CMVDocument back;
  ASSERT_TRUE(mv::ImportDxfFile(path, back).ok());
  auto* picture = dynamic_cast<CMVVFPicture*>(back.GetPageAt(0)->GetPaintAt(0));
  auto* data = picture ? dynamic_cast<CMVResDataVF*>(picture->GetResourceData()) : nullptr;
  ASSERT_NE(data, nullptr);
  const CMVVectorFormat& vf = *data->GetVectorFormat();
  // The shapes are written in stacking order, so the first figure belongs
  // to the high box and the last to the low one.
  std::vector<MVDPoint> starts;
  for (std::size_t i = 0; i < vf.RecordCount(); ++i)
    if (vf.Record(i).GetType() == kVFFigureStart) starts.push_back(static_cast<const VF_GSTART&>(vf.Record(i)).m_point);
  ASSERT_GE(starts.size(), 2u);
  EXPECT_LT(starts.front().y, starts.back().y);
}

// The drawing read back shows what the page shows: a see-through fill in
// the colour it has on white, a pattern over its solid fill in both their
// colours (the fill showing between the pattern's lines), and nothing of a
// layer that is off.
TEST_F(DxfExport, ReadBackKeepsTheColoursAndLeavesHiddenLayersOut) {
  CMVPage& frame = doc.AddPage(u"Frame");
  CMVPage& page = doc.AddPage(u"Plan");
  page.SetBackgroundPageId(frame.GetId());
  const std::int32_t shapes = doc.AddLayer(nullptr);
  const std::int32_t prompts = doc.AddLayer(nullptr);
  doc.FindLayer(prompts)->SetName(u"Prompts");
  doc.FindLayer(prompts)->SetFlags(0);
  doc.BeginChange(false);
  CMVShape& seeThrough = Rectangle(page, 100, 100, 900, 900);
  seeThrough.SetFillRGB(nullptr, RGB(0, 0, 255));
  seeThrough.SetFillAlpha(nullptr, 60);
  CMVShape& hatched = Rectangle(page, 1100, 100, 1900, 900);
  hatched.SetFillPattern(nullptr, 26);
  hatched.SetFillRGB(nullptr, RGB(255, 0, 0));
  hatched.SetFillPatRGB(nullptr, RGB(0, 160, 0));
  (void)seeThrough.MoveToLayer(shapes);
  (void)hatched.MoveToLayer(shapes);
  CMVShape& prompt = Rectangle(frame, 100, 1000, 1900, 1400);
  prompt.SetFillRGB(nullptr, RGB(255, 255, 0));
  (void)prompt.MoveToLayer(prompts);
  (void)doc.EndChange(false);
  const std::string path = Path("read_back_colours.dxf");
  ASSERT_TRUE(mv::dxf::ExportDxfFile(doc, path, &page).ok());
  CMVDocument back;
  ASSERT_TRUE(mv::ImportDxfFile(path, back).ok());
  ASSERT_EQ(back.GetPageCount(), 1);

  auto* picture = dynamic_cast<CMVVFPicture*>(back.GetPageAt(0)->GetPaintAt(0));
  auto* data = picture ? dynamic_cast<CMVResDataVF*>(picture->GetResourceData()) : nullptr;
  ASSERT_NE(data, nullptr);
  const CMVVectorFormat& vf = *data->GetVectorFormat();
  // Colour codes hold red in their low byte.
  const std::uint32_t pale = kColorRgb | 0xFF9999, red = kColorRgb | 0x0000FF, green = kColorRgb | 0x00A000,
                      yellow = kColorRgb | 0x00FFFF;
  int paleFills = 0, redFills = 0, greenPatterns = 0, patternsOnRed = 0, yellows = 0;
  for (std::size_t i = 0; i < vf.RecordCount(); ++i) {
    if (vf.Record(i).GetType() != kVFBrush) continue;
    const auto& brush = static_cast<const VF_BRUSH&>(vf.Record(i));
    const std::uint32_t back_ = brush.m_backColor.GetCode(), fore = brush.m_foreColor.GetCode();
    if (brush.m_pattern == 1) {
      paleFills += back_ == pale;
      redFills += back_ == red;
    } else {
      greenPatterns += fore == green;
      patternsOnRed += fore == green && back_ == red;
    }
    yellows += back_ == yellow || fore == yellow;
  }
  EXPECT_EQ(paleFills, 1) << "the see-through blue is not the pale blue it looks";
  EXPECT_EQ(redFills, 1) << "the solid fill under the pattern is lost";
  EXPECT_EQ(greenPatterns, 1) << "the pattern lost its colour";
  EXPECT_EQ(patternsOnRed, 1) << "the pattern hides the solid fill under it";
  EXPECT_EQ(yellows, 0) << "the shape of the hidden layer is drawn";
}

// The entities of a written DXF file, each as its group codes and values.
std::vector<dxftest::Groups> Entities(const std::string& path, const char* type) {
  std::ifstream in(path);
  std::string code, value;
  std::vector<dxftest::Groups> found;
  bool inside = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    if (!value.empty() && value.back() == '\r') value.pop_back();
    if (code.find_first_not_of(" \r") == std::string::npos) continue;
    const int c = std::stoi(code);
    if (c == 0) {
      inside = value == type;
      if (inside) found.emplace_back();
    } else if (inside) {
      found.back().emplace_back(c, value);
    }
  }
  return found;
}

// A section the page fills is written filled, closed or not: the page
// closes it to fill it. One it does not fill writes no hatch.
TEST_F(DxfExport, SectionsThePageFillsAreFilled) {
  CMVPage& page = doc.AddPage(u"Plan");
  doc.BeginChange(false);
  for (const bool filled : {true, false}) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 100, 100);
    (void)shape->SetSectionStart(0, 100, 100);
    (void)shape->AppendLineTo(600, 100);
    (void)shape->AppendLineTo(600, 400);
    shape->GetSection(0)->SetFilledValue(filled ? 1 : 0);
    shape->SetShadowPattern(nullptr, 0);
    shape->FitToGeometryNoUndo();
    CMVShape& added = static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
    added.SetFillRGB(nullptr, filled ? RGB(0, 0, 255) : RGB(255, 0, 0));
  }
  (void)doc.EndChange(false);
  ASSERT_FALSE(page.GetPaintAt(0)->AsShape()->GetSection(0)->IsClosed(false));
  const std::string path = Path("open_filled.dxf");
  ASSERT_TRUE(mv::dxf::ExportDxfFile(doc, path, &page).ok());
  EXPECT_EQ(Entities(path, "HATCH").size(), 1u);
}

// An outline whose only row draws the whole figure (an ellipse) is written
// all round, not taken for the start of a figure that never comes.
TEST_F(DxfExport, AnEllipseWritesItsWholeOutline) {
  CMVPage& page = doc.AddPage(u"Plan");
  doc.BeginChange(false);
  auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 100, 100);
  shape->AddEllipseGeometry(100, 100, 600, 400);
  shape->SetShadowPattern(nullptr, 0);
  doc.AddObject(std::move(shape), page, -1, nullptr);
  (void)doc.EndChange(false);
  const std::string path = Path("ellipse_outline.dxf");
  ASSERT_TRUE(mv::dxf::ExportDxfFile(doc, path, &page).ok());
  double left = 1e9, right = -1e9;
  const auto lines = Entities(path, "LINE");
  for (const auto& line : lines)
    for (const auto& [code, value] : line)
      if (code == 10 || code == 11) left = std::min(left, std::stod(value)), right = std::max(right, std::stod(value));
  ASSERT_GE(lines.size(), 16u) << "the ellipse is drawn round in straight pieces";
  // The drawing is in millimetres.
  EXPECT_NEAR(left, 10, 0.2);
  EXPECT_NEAR(right, 60, 0.2);
}

// A text background is written as it looks on the page: a see-through one
// in its colour over white, a wholly see-through one not at all.
TEST_F(DxfExport, TextBackgroundsShowAsOnThePage) {
  struct Case {
    int alpha;
    int hatches;       // solid hatches written
    const char* rgb;   // the true colour of the one written
  };
  for (const Case& c : {Case{0, 1, "255"}, Case{60, 1, "10066431"}, Case{100, 0, ""}}) {
    SCOPED_TRACE(c.alpha);
    CMVDocument fresh;
    CMVPage& page = fresh.AddPage(u"Plan");
    fresh.BeginChange(false);
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(fresh.NewObjectId()), 100, 100);
    shape->AddRectangleGeometry(100, 100, 900, 400);
    shape->SetShadowPattern(nullptr, 0);
    shape->SetFillPattern(nullptr, 0);
    CMVShape& box = static_cast<CMVShape&>(fresh.AddObject(std::move(shape), page, -1, nullptr));
    auto text = CMVText::CreateForPaint(box);
    text->SetTextString(u"Label", 5);
    text->NormaliseFormatCounts(nullptr);
    text->EditTextBlock().background.SetColor(MV_COLOR(kColorRgb | RGB(0, 0, 255)));
    text->EditTextBlock().backgroundAlpha.SetByte(static_cast<std::uint8_t>(c.alpha));
    box.SetTextBlock(std::move(text));
    (void)fresh.EndChange(false);
    const std::string path = Path("text_background.dxf");
    ASSERT_TRUE(mv::dxf::ExportDxfFile(fresh, path, &page).ok());
    const auto hatches = Entities(path, "HATCH");
    ASSERT_EQ(static_cast<int>(hatches.size()), c.hatches);
    for (const auto& hatch : hatches)
      for (const auto& [code, value] : hatch) {
        if (code != 420) continue;
        EXPECT_EQ(value, c.rgb) << "the true colour seen on white";
      }
  }
}

// The bar counts the shapes written, the background page's included.
TEST_F(DxfExport, ProgressCountsTheShapes) {
  CMVPage& frame = doc.AddPage(u"Frame");
  CMVPage& page = doc.AddPage(u"Plan");
  page.SetBackgroundPageId(frame.GetId());
  doc.BeginChange(false);
  Rectangle(frame, 0, 0, 100, 100);
  Rectangle(page, 100, 100, 200, 200);
  Rectangle(page, 300, 100, 400, 200);
  (void)doc.EndChange(false);
  dxftest::RecordingProgress progress;
  ASSERT_TRUE(mv::dxf::ExportDxfFile(doc, Path("progress.dxf"), &page, &progress).ok());
  EXPECT_EQ(progress.positions, (std::vector<std::int32_t>{333, 666, 1000}));
}

TEST_F(DxfExport, AnUnwritableTargetIsAnError) {
  CMVPage& page = doc.AddPage(u"Plan");
  const mv::Status status = mv::dxf::ExportDxfFile(doc, "/nonexistent-folder/out.dxf", &page);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().message.find("could not be written"), std::string::npos);
}

}  // namespace

namespace {

// A paragraph's bullet is a TEXT of its own where the page drawing puts it:
// on its line's baseline, the hanging indent before the paragraph's text,
// at the bullet's size and colour, turned with the text. Past the 8-bit
// code page it is written as the \U+ escape readers of this version decode.
TEST_F(DxfExport, BulletsStandBeforeTheirParagraphs) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr double kHanging = 60;  // 6 mm
  const double turns[] = {0, 30};
  CMVPage& page = doc.AddPage(u"Lists");
  doc.BeginChange(false);
  double y = 200;
  for (const double degrees : turns) {
    CMVShape& box = Rectangle(page, 200, y, 1400, y + 500);
    box.SetFillPattern(nullptr, 0);
    AddText(box, u"One\nTwo", 24, RGB(0, 0, 0));
    CMVParaProps& para = *box.GetTextBlockIfAny()->GetParagraph(0);
    para.horizontalAlign.SetByte(CMVParaProps::kLeft);
    para.leftIndent.SetDouble(kHanging);
    para.firstIndent.SetDouble(-kHanging);
    para.bullet.SetByte(CMVParaProps::kCharBullet);
    para.bulletSize.SetShort(50);
    para.bulletColor.SetColor(MV_COLOR(kColorRgb | RGB(255, 0, 0)));
    ASSERT_TRUE(box.RotateBy(nullptr, degrees * std::numbers::pi / 180));
    y += 1000;
  }
  (void)doc.EndChange(false);
  const std::string path = Path("bullets.dxf");
  ASSERT_TRUE(mv::dxf::ExportDxfFile(doc, path, &page).ok());
  const std::string seen = RunAndRead("/usr/bin/python3 " + dxftest::ScriptPath("read_back.py") + " " + path);
  ASSERT_FALSE(seen.empty()) << "ezdxf could not read " << path;

  struct Placed {
    double x, y, height, rotation;
  };
  std::vector<Placed> words, bullets;
  std::istringstream lines(seen);
  for (std::string line; std::getline(lines, line);) {
    const auto read = [&](const std::string& head, std::vector<Placed>& into) {
      if (line.rfind(head, 0) != 0) return;
      Placed p{};
      std::istringstream(line.substr(head.size())) >> p.x >> p.y >> p.height >> p.rotation;
      into.push_back(p);
    };
    read("TEXT 0 250 One @ ", words);
    read("TEXT 0 250 Two @ ", words);
    read("TEXT 0 1 \\U+2022 @ ", bullets);
  }
  // Per box: "One", "Two", then its two bullets.
  ASSERT_EQ(words.size(), 4u) << seen;
  ASSERT_EQ(bullets.size(), 4u) << seen;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Placed& word = words[i];
    const Placed& bullet = bullets[i];
    const double turn = turns[i / 2];
    EXPECT_NEAR(bullet.rotation, word.rotation, 0.05);
    // The drawing's y runs up: a box turned by +30 degrees on the page reads as -30.
    const double along = std::fmod(360 - turn, 360) * std::numbers::pi / 180;
    const double dx = word.x - bullet.x, dy = word.y - bullet.y;
    EXPECT_NEAR(dx * std::cos(along) + dy * std::sin(along), kHanging / 10, 0.15) << seen;
    EXPECT_NEAR(-dx * std::sin(along) + dy * std::cos(along), 0, 0.15) << "on the word's baseline\n" << seen;
    EXPECT_NEAR(bullet.height * 2, word.height, 0.2);
  }
}

}  // namespace
