#include "exchange/export/pdf_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "test_support.h"

namespace {

using mv::test::Image;
using mv::test::ReadFile;
using mv::test::RunCommand;
using mv::test::StreamOf;
using mv::test::TempDir;

// A one-page document with no resources; answers the page's content.
std::string PageContent(const std::function<void(CPDFWriter&)>& draw) {
  const std::string path = TempDir("content") + "/page.pdf";
  {
    CPDFWriter writer(path);
    EXPECT_TRUE(writer.IsOpen());
    EXPECT_TRUE(writer.AssignObjectNumbers(1, 0, 0, 0, 0, 0, 0, 0, 0));
    writer.WriteHeader();
    writer.WriteInfo(u"", u"", u"", u"", u"");
    writer.WriteCatalog();
    std::vector<CPDFFontDesc> fonts;
    writer.WriteFonts(fonts);
    const std::vector<PdfPageEntry> pages(1, PdfPageEntry{u"P", 100, 100, {}, {}, {}, {}, {}, {}, {}});
    writer.WriteOutlines(pages);
    writer.WritePages(pages, {}, {}, {}, fonts, {}, {}, {}, {});
    writer.BeginPage(0);
    draw(writer);
    writer.EndPage(0);
    writer.WriteXref();
    writer.WriteTrailer();
    EXPECT_TRUE(writer.Close());
  }
  return StreamOf(ReadFile(path), 7, true);
}

TEST(PdfWriterTest, DrawingOperatorsWriteFixedText) {
  struct Case {
    const char* name;
    std::function<void(CPDFWriter&)> draw;
    const char* want;
  };
  const Case kCases[] = {
      {"path", [](CPDFWriter& w) { w.MoveTo(1, 2.5); w.LineTo(-3, 0); w.CurveTo(1, 2, 3, 4, 5, 6); w.ClosePath(); w.FillEvenOdd(); },
       "1.0000 2.5000 m\r\n-3.0000 0.0000 l\r\n1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 c\r\nh\r\nf*\r\n"},
      {"line width zero", [](CPDFWriter& w) { w.SetLineWidth(0); w.SetLineWidth(-2); }, "0 w\r\n0 w\r\n"},
      {"line width", [](CPDFWriter& w) { w.SetLineWidth(0.5f); }, "0.500 w\r\n"},
      {"dash", [](CPDFWriter& w) { w.SetDash({3, 1.5f}); w.SetDash({}); }, "[3.000 1.500 ] 0 d\r\n[] 0 d\r\n"},
      {"caps and joins", [](CPDFWriter& w) { w.SetLineCap(1); w.SetLineJoin(2); }, "1 J\r\n2 j\r\n"},
      {"colours", [](CPDFWriter& w) { w.SetColor(1, 0.5f, 0, 0, 0, true); w.SetColor(0, 0, 0, 1, 1, false); },
       "1.000 0.500 0.000 rg\r\n0.000 0.000 0.000 1.000 K\r\n"},
      // A colour repeated, then one that differs only in its model or its
      // fourth component.
      {"colour changes",
       [](CPDFWriter& w) {
         w.SetColor(0.2f, 0, 0, 7, 0, true);
         w.SetColor(0.2f, 0, 0, 8, 0, false);
         w.SetColor(0.2f, 0, 0, 0, 1, true);
         w.SetColor(0.2f, 0, 0, 1, 1, true);
         w.SetColor(0.2f, 0, 0, 1, 0, false);
         w.SetColor(0.2f, 0, 0.1f, 1, 0, false);
       },
       "0.200 0.000 0.000 rg\r\n0.200 0.000 0.000 RG\r\n0.200 0.000 0.000 0.000 k\r\n"
       "0.200 0.000 0.000 1.000 k\r\n0.200 0.000 0.000 RG\r\n0.200 0.000 0.100 RG\r\n"},
      {"hatch outside 2..38", [](CPDFWriter& w) { w.SetHatchPattern(1, 0, 0, 0, 0, 1); w.SetHatchPattern(1, 0, 0, 0, 0, 39); }, ""},
      {"hatch", [](CPDFWriter& w) { w.SetHatchPattern(1, 0, 0, 0, 0, 3); },
       "/MVCl cs\r\n1.000 0.000 0.000 /MVPD3 scn\r\n"},
      {"opacity", [](CPDFWriter& w) { w.SetOpacity(101, true); w.SetOpacity(30, true); w.SetOpacity(30, false); },
       "/GS30 gs\r\n/GS030 gs\r\n"},
      {"fonts", [](CPDFWriter& w) { w.SetFont(-1, 10); w.SetFont(3, 10); }, "/F 10.000 Tf\r\n/F3 10.000 Tf\r\n"},
      {"text", [](CPDFWriter& w) { w.ShowText(10, 20, u"A\U0001F600", 0); },
       "10.000 20.000 Td\r\n<0041D83DDE00> Tj\r\n"},
      {"simulated bold", [](CPDFWriter& w) { w.FindFontEntry(7).style = kFontStyleBold; w.SetFont(7, 12); w.ShowChar(1, 2, u'A', 0); },
       "/F7 12.000 Tf\r\n2 Tr 0.8000 w\r\n1.000 0.000 0.000 1.000 1.000 2.000 Tm\r\n<0041> Tj\r\n"},
      {"rotated characters",
       [](CPDFWriter& w) {
         w.ShowChar(1, 2, u'A', 0);
         w.ShowChar(1, 2, u'A', 1.5707964f);
         w.ShowChar(1, 2, u'A', 0);
       },
       "2 Tr 0 w\r\n1.000 0.000 0.000 1.000 1.000 2.000 Tm\r\n<0041> Tj\r\n"
       "2 Tr 0 w\r\n0.000 1.000 -1.000 0.000 1.000 2.000 Tm\r\n<0041> Tj\r\n"
       "2 Tr 0 w\r\n1.000 0.000 0.000 1.000 1.000 2.000 Tm\r\n<0041> Tj\r\n"},
      {"image", [](CPDFWriter& w) { PdfImageEntry image; image.id = 4; w.DrawImage(image, 1, 2, 30, 40, 0); },
       "q\r\n1 0 0 1 1.000 2.000 cm\r\n30.000 0 0 40.000 0 0 cm\r\n/MVI4 Do\r\nQ\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PageContent(c.draw), c.want);
  }
}

TEST(PdfWriterTest, OutputEscapesStrings) {
  BufStream* memory = BufStreamOpenMemory(nullptr, 0);
  ASSERT_NE(memory, nullptr);
  {
    PdfOutput out(memory);
    out.WritePdfString("a(b)\\c").Text(" ").XrefLine(17, 0, true).WriteHex16(u"\u00e9");
  }
  ASSERT_EQ(BufStreamFlush(memory), 0);
  const std::string text(reinterpret_cast<const char*>(BufStreamGetMemory(memory)),
                         static_cast<std::size_t>(BufStreamGetLength(memory)));
  EXPECT_EQ(text, "a\\(b\\)\\\\c 0000000017 00000 n\r\n00E9");
  (void)BufStreamClose(memory);
}

// Checks the cross-reference table against the file: every in-use offset at
// its object's header, S entries after the subsection line.
void CheckXref(const std::string& pdf, unsigned size) {
  const auto line = pdf.rfind("\r\nxref\r\n");
  ASSERT_NE(line, std::string::npos);
  const auto xref = line + 2;
  const auto startxref = pdf.rfind("startxref\r\n");
  EXPECT_EQ(std::stoul(pdf.substr(startxref + 11)), xref);
  const std::string sub = "0 " + std::to_string(size) + "\r\n";
  ASSERT_EQ(pdf.compare(xref + 6, sub.size(), sub), 0);
  std::size_t at = xref + 6 + sub.size();
  for (unsigned n = 0; n < size; ++n, at += 20) {
    const std::string line = pdf.substr(at, 20);
    ASSERT_EQ(line.size(), 20u);
    if (line[17] == 'n') {
      const std::size_t offset = std::stoul(line.substr(0, 10));
      EXPECT_EQ(pdf.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
    }
  }
  EXPECT_EQ(pdf.compare(at, 7, "trailer"), 0);
}

std::string WritePlain(int pageCount, const std::string& name) {
  const std::string path = TempDir(name) + "/doc.pdf";
  CPDFWriter writer(path);
  EXPECT_TRUE(writer.AssignObjectNumbers(pageCount, 0, 0, 0, 0, 0, 0, 0, 0));
  writer.WriteHeader();
  writer.WriteInfo(u"T", u"S", u"A", u"C", u"K");
  writer.WriteCatalog();
  std::vector<CPDFFontDesc> fonts;
  writer.WriteFonts(fonts);
  std::vector<PdfPageEntry> pages;
  for (int i = 0; i < pageCount; ++i) pages.push_back(PdfPageEntry{u"Page", 595.5f, 842.4f, {}, {}, {}, {}, {}, {}, {}});
  writer.WriteOutlines(pages);
  writer.WritePages(pages, {}, {}, {}, fonts, {}, {}, {}, {});
  for (int i = 0; i < pageCount; ++i) {
    writer.BeginPage(i);
    writer.EndPage(i);
  }
  writer.WriteXref();
  writer.WriteTrailer();
  return path;
}

TEST(PdfWriterTest, OnePageNumbering) {
  const std::string pdf = ReadFile(WritePlain(1, "one"));
  EXPECT_EQ(pdf.substr(0, 10), "%PDF-1.3\r\n");
  EXPECT_NE(pdf.find("3 0 obj\r\n<<\r\n/Type /Outlines\r\n/Count 1\r\n/First 4 0 R\r\n/Last 4 0 R\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("5 0 obj\r\n<<\r\n/Type /Pages\r\n/Count 1\r\n/Kids [6 0 R]"), std::string::npos);
  EXPECT_NE(pdf.find("/MediaBox [0 0 596 842]"), std::string::npos);  // halves round up
  EXPECT_NE(pdf.find("/Contents 7 0 R"), std::string::npos);
  EXPECT_NE(pdf.find("/Size 9\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/Producer <FEFF"), std::string::npos);
  EXPECT_NE(pdf.find("/CreationDate (D:20030404185459)"), std::string::npos);
  // An empty page content is still a deflate stream.
  EXPECT_EQ(StreamOf(pdf, 7, true), "");
  EXPECT_FALSE(StreamOf(pdf, 7, false).empty());
  CheckXref(pdf, 9);
  std::string output;
  EXPECT_EQ(RunCommand("qpdf --check '" + std::string(MV_TEST_BINARY_DIR) + "/tmp_one/doc.pdf'", &output), 0) << output;
}

TEST(PdfWriterTest, TwoPagesLinkTheirOutlineItems) {
  const std::string pdf = ReadFile(WritePlain(2, "two"));
  EXPECT_NE(pdf.find("4 0 obj\r\n<<\r\n/Title <FEFF0050006100670065>\r\n/Parent 3 0 R\r\n/Dest [7 0 R /XYZ null null null]\r\n/Next 5 0 R\r\n>>"),
            std::string::npos);
  EXPECT_NE(pdf.find("/Dest [8 0 R /XYZ null null null]\r\n/Prev 4 0 R\r\n>>"), std::string::npos);
  EXPECT_NE(pdf.find("/Kids [7 0 R 8 0 R]"), std::string::npos);
  EXPECT_NE(pdf.find("/Contents 11 0 R"), std::string::npos);
  CheckXref(pdf, 13);
}

TEST(PdfWriterTest, RefusesDocumentsWithoutPagesAndUnwritableFiles) {
  CPDFWriter none(TempDir("none") + "/doc.pdf");
  EXPECT_FALSE(none.AssignObjectNumbers(0, 0, 0, 0, 0, 0, 0, 0, 0));
  CPDFWriter missing(TempDir("missing") + "/no/such/folder/doc.pdf");
  EXPECT_FALSE(missing.IsOpen());
}

TEST(PdfWriterTest, UnfinishedFileNeverReplacesTheTarget) {
  const std::string dir = TempDir("unfinished");
  const std::string path = dir + "/doc.pdf";
  {
    std::ofstream(path) << "old";
  }
  {
    CPDFWriter writer(path);
    ASSERT_TRUE(writer.AssignObjectNumbers(1, 0, 0, 0, 0, 0, 0, 0, 0));
    writer.WriteHeader();
    writer.WriteInfo(u"", u"", u"", u"", u"");
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

}  // namespace
