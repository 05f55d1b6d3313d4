#include "exchange/dxf/dxf_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "exchange/dxf/dxf_import.h"
#include "exchange/dxf/tests/dxf_test_util.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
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
  hidden.Misc().nonPrinting.SetBool(true);
  (void)doc.EndChange(false);

  const std::string path = Path("export.dxf");
  const mv::Status status = mv::dxf::ExportDxfFile(doc, path, &page);
  ASSERT_TRUE(status.ok()) << status.error().message;
  const std::string seen = RunAndRead("/usr/bin/python3 " + dxftest::ScriptPath("read_back.py") + " " + path);
  ASSERT_FALSE(seen.empty()) << "ezdxf could not read " << path;
  std::istringstream lines(seen);
  std::string line;
  int redLines = 0, solidBlue = 0, hatchRed = 0, texts = 0, others = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("layers ", 0) == 0) {
      // ezdxf adds its own layers to those written.
      EXPECT_EQ(line.rfind("layers 0", 0), 0u) << line;
    } else if (line.rfind("LINE 0 1 ", 0) == 0) {
      ++redLines;
    } else if (line == "HATCH 0 5 SOLID") {
      ++solidBlue;
    } else if (line == "HATCH 0 1 ANSI31") {
      ++hatchRed;
    } else if (line == "TEXT 0 3 Hello DXF") {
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
  EXPECT_EQ(hatchRed, 1);
  EXPECT_EQ(texts, 1);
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

TEST_F(DxfExport, AnUnwritableTargetIsAnError) {
  CMVPage& page = doc.AddPage(u"Plan");
  const mv::Status status = mv::dxf::ExportDxfFile(doc, "/nonexistent-folder/out.dxf", &page);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().message.find("could not be written"), std::string::npos);
}

}  // namespace
