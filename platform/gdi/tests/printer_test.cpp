// Printer contexts write PDF pages of the right size whose rendering matches
// the screen rendering of the same scene. Needs pdfinfo and pdftoppm; skips
// without them.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gdi/tests/scene_util.h"

namespace {

using mv::gdi_test::Canvas;

std::string RunCommand(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

bool HaveTool(const char* name) { return !RunCommand(std::string("command -v ") + name + " 2>/dev/null").empty(); }

// The scene in 0.1 mm units, drawn the same on any device.
void PrinterScene(HDC dc) {
  SetMapMode(dc, MM_LOMETRIC);  // y grows upwards: draw at negative y
  HBRUSH blue = CreateSolidBrush(RGB(30, 60, 200));
  HBRUSH orange = CreateSolidBrush(RGB(250, 150, 20));
  HPEN thick = CreatePen(PS_SOLID, 15, RGB(0, 120, 0));
  HGDIOBJ ob = SelectObject(dc, blue);
  HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 100, -100, 600, -400);
  SelectObject(dc, orange);
  Ellipse(dc, 400, -300, 950, -800);
  SelectObject(dc, thick);
  MoveToEx(dc, 100, -1000, nullptr);
  LineTo(dc, 950, -1300);
  const POINT tri[] = {{150, -900}, {500, -1400}, {100, -1400}};
  Polygon(dc, tri, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(blue);
  DeleteObject(orange);
  DeleteObject(thick);
}

TEST(Printer, PdfPageSizeAndRenderingMatchTheScreen) {
  if (!HaveTool("pdfinfo") || !HaveTool("pdftoppm")) GTEST_SKIP() << "pdfinfo/pdftoppm not installed";
  const std::string pdf = std::string(MV_TEST_BINARY_DIR) + "/printer_scene.pdf";
  std::remove(pdf.c_str());
  mv::PrinterSettings s;
  s.outputPath = pdf;
  s.dpi = 300;
  s.pageWidthMm = 105;
  s.pageHeightMm = 148;
  HDC dc = mv::CreatePrinterDC(s);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1240);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  DOCINFOW di{sizeof(DOCINFOW), u"scene", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  EXPECT_EQ(StartPage(dc), 1);
  PrinterScene(dc);
  EXPECT_EQ(EndPage(dc), 1);
  EXPECT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);

  const std::string info = RunCommand("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  EXPECT_NE(info.find("297.638 x 419.528 pts"), std::string::npos) << info;

  const std::string prefix = std::string(MV_TEST_BINARY_DIR) + "/printer_scene";
  RunCommand("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + prefix + "'");
  Canvas screen(397, 560);
  PrinterScene(screen.dc());
  SetMapMode(screen.dc(), MM_TEXT);
  const long bad = mv::gdi_test::CountDifferent(screen, prefix + ".png", 100);
  ASSERT_GE(bad, 0) << "pdftoppm output missing or of another size";
  // Only anti-aliased edge pixels may differ.
  EXPECT_LT(bad, 397 * 560 / 100);
}

TEST(Printer, PostScriptOutput) {
  const std::string ps = std::string(MV_TEST_BINARY_DIR) + "/printer_scene.ps";
  std::remove(ps.c_str());
  mv::PrinterSettings s;
  s.outputPath = ps;
  s.format = mv::PrinterFormat::kPostScript;
  s.dpi = 300;
  HDC dc = mv::CreatePrinterDC(s);
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(StartDocW(dc, nullptr), 0);
  for (int page = 0; page < 2; ++page) {
    StartPage(dc);
    PrinterScene(dc);
    EndPage(dc);
  }
  EXPECT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);
  std::ifstream in(ps);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("%!PS", 0), 0u);
  EXPECT_NE(text.find("%%Pages: 2"), std::string::npos);
}

TEST(Printer, AbortLeavesNoFileAndBadSettingsAreRefused) {
  const std::string out = std::string(MV_TEST_BINARY_DIR) + "/aborted.pdf";
  std::remove(out.c_str());
  mv::PrinterSettings s;
  s.outputPath = out;
  HDC dc = mv::CreatePrinterDC(s);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document yet";
  ASSERT_GT(StartDocW(dc, nullptr), 0);
  StartPage(dc);
  Rectangle(dc, 0, 0, 100, 100);
  EXPECT_EQ(AbortDoc(dc), 1);
  EXPECT_FALSE(std::ifstream(out).good());
  DeleteDC(dc);

  mv::PrinterSettings bad = s;
  bad.dpi = 0;
  EXPECT_EQ(mv::CreatePrinterDC(bad), nullptr);
  bad = s;
  bad.pageWidthMm = -5;
  EXPECT_EQ(mv::CreatePrinterDC(bad), nullptr);
  bad = s;
  bad.outputPath = "/nonexistent-dir/x.pdf";
  HDC nowhere = mv::CreatePrinterDC(bad);
  ASSERT_NE(nowhere, nullptr);
  EXPECT_EQ(StartDocW(nowhere, nullptr), SP_ERROR);
  DeleteDC(nowhere);
}

}  // namespace
