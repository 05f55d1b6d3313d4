// The preview picture of a drawing: read alone (as the file dialogs do) and
// in a full import from a hand-written drawing, written by the export and
// read back, and the base64 lines that carry it.
#include "exchange/visio/visio_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "exchange/visio/tests/visio_drawing_test.h"
#include "exchange/visio/visio_base64.h"
#include "exchange/visio/visio_export.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/xml/new_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/shapes/guide.h"
#include "platform/gdi/gdi.h"

namespace {

// Pixels as COLORREFs, rows top first.
struct PreviewPixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> colours;
  COLORREF At(int x, int y) const { return colours[static_cast<std::size_t>(y * width + x)]; }
};

PreviewPixels PixelsOfBitmap(HBITMAP bitmap) {
  PreviewPixels out;
  DIBSECTION section{};
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof section, &section) != sizeof section) return out;
  out.width = section.dsBm.bmWidth;
  out.height = section.dsBm.bmHeight;
  const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const std::uint8_t* p = bits + y * section.dsBm.bmWidthBytes + 4 * x;
      out.colours.push_back(RGB(p[2], p[1], p[0]));
    }
  ::DeleteObject(bitmap);
  return out;
}

PreviewPixels PixelsOfPicture(const MVPreviewBitmap* picture) {
  PreviewPixels out;
  if (!picture) return out;
  out.width = picture->width;
  out.height = picture->height;
  for (std::size_t i = 0; i + 3 < picture->pixels.size(); i += 4)
    out.colours.push_back(RGB(picture->pixels[i + 2], picture->pixels[i + 1], picture->pixels[i]));
  return out;
}

std::string FixturePath() { return std::string(MV_TEST_DATA_DIR) + "/preview.vdx"; }

std::string FixtureText() {
  std::string text;
  if (FILE* f = std::fopen(FixturePath().c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// The fixture's metafile is red on its left half and blue on its right,
// twice as wide as high: in the thumbnail it spans the width between rows
// 32 and 96 on the button face.
void ExpectFixtureThumbnail(const PreviewPixels& p) {
  ASSERT_EQ(p.width, 128);
  ASSERT_EQ(p.height, 128);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(p.At(64, 10), face);
  EXPECT_EQ(p.At(64, 120), face);
  EXPECT_EQ(p.At(10, 64), RGB(255, 0, 0));
  EXPECT_EQ(p.At(118, 64), RGB(0, 0, 255));
  EXPECT_EQ(p.At(2, 34), RGB(255, 0, 0)) << "the picture reaches the left edge and row 32";
}

// The exported test picture: green on the left, red on the right, twice
// as wide as high.
void ExpectThumbnailOf(const PreviewPixels& p) {
  ASSERT_EQ(p.width, 128);
  ASSERT_EQ(p.height, 128);
  EXPECT_EQ(p.At(64, 10), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(p.At(10, 64), RGB(0, 200, 0));
  EXPECT_EQ(p.At(118, 64), RGB(220, 0, 0));
}

class VisioPreviewTest : public VisioDrawingTest {
 protected:
};

TEST(VisioPreviewRect, CentresThePictureAndKeepsItsAspect) {
  struct Case {
    double width, height;
    RECT want;
  };
  const Case kCases[] = {
      {2, 1, {0, 32, 128, 96}},    // twice as wide: full width, centred vertically
      {1, 1, {0, 0, 128, 128}},    // square: everything
      {10, 20, {32, 0, 96, 128}},  // twice as high
      {128, 127, {0, 1, 128, 128}},  // 64 x 1/128 = 0.5: halves go away from zero
      {0, 5, {0, 0, 0, 0}},
      {-1, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : kCases) {
    const RECT r = mv::visio::PreviewTargetRect(c.width, c.height);
    EXPECT_EQ(r.left, c.want.left) << c.width << " x " << c.height;
    EXPECT_EQ(r.top, c.want.top) << c.width << " x " << c.height;
    EXPECT_EQ(r.right, c.want.right) << c.width << " x " << c.height;
    EXPECT_EQ(r.bottom, c.want.bottom) << c.width << " x " << c.height;
  }
}

TEST(VisioBase64, LinesOfEightyCharactersReadBackWhateverTheBreaks) {
  std::vector<std::uint8_t> bytes(61);  // 84 characters: one full line and four
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 5);
  CNewXmlArch archive;
  ASSERT_TRUE(archive.OpenMemoryOutput());
  mv::visio::WriteBase64Lines(archive, bytes);
  mv::visio::WriteBase64Lines(archive, std::span<const std::uint8_t>(bytes.data(), 0));
  mv::visio::WriteBase64Lines(archive, {});
  ASSERT_TRUE(archive.Close());
  // What follows the archive's declaration line.
  const std::string& output = archive.GetMemoryOutput();
  const std::string text = output.substr(output.find('\n') + 1);
  ASSERT_EQ(text.size(), 2 + 80 + 2 + 4 + 2) << text;
  EXPECT_EQ(text.substr(0, 2), "\r\n");
  EXPECT_EQ(text.substr(82, 2), "\r\n");
  EXPECT_EQ(text.substr(88), "\r\n");

  std::u16string wide(text.begin(), text.end());
  wide.insert(wide.begin() + 30, u'\u00C1');  // cut to 8 bits it would be 'A'
  wide.insert(wide.begin() + 10, u' ');
  EXPECT_EQ(mv::visio::DecodeBase64Text(wide), bytes);
  EXPECT_TRUE(mv::visio::DecodeBase64Text(u"").empty());
}

TEST_F(VisioPreviewTest, FileDialogReadGivesTheThumbnailAndStopsAfterTheProperties) {
  ExpectFixtureThumbnail(PixelsOfBitmap(mv::visio::ReadVisioPreviewBitmap(FixturePath())));

  // Damage after the properties is never reached.
  std::string text = FixtureText();
  const std::size_t end = text.find("</DocumentProperties>") + 21;
  const std::string cut = text.substr(0, end) + "<Pages><Page ID='0'><Shapes><<<";
  ExpectFixtureThumbnail(PixelsOfBitmap(mv::visio::ReadVisioPreviewMemory(cut.data(), cut.size())));

  // No picture, data that is no metafile, no properties at all.
  const std::size_t from = text.find("<PreviewPicture");
  const std::size_t to = text.find("</PreviewPicture>") + 17;
  const std::string none = text.substr(0, from) + text.substr(to);
  const std::string notMetafile = text.substr(0, from) + "<PreviewPicture>QUJDREVGR0g=</PreviewPicture>" + text.substr(to);
  const std::string empty = text.substr(0, from) + "<PreviewPicture/>" + text.substr(to);
  for (const std::string* xml : {&none, &notMetafile, &empty})
    EXPECT_EQ(mv::visio::ReadVisioPreviewMemory(xml->data(), xml->size()), nullptr);
  EXPECT_EQ(mv::visio::ReadVisioPreviewMemory("<VisioDocument/>", 16), nullptr);
  EXPECT_EQ(mv::visio::ReadVisioPreviewBitmap(FixturePath() + ".missing"), nullptr);
}

TEST_F(VisioPreviewTest, ImportMakesItTheDocumentsPreviewLockedOnlyWhenTheSheetCameFirst) {
  const std::string text = FixtureText();
  {
    // The document sheet with LockPreview comes after the properties: not
    // read yet when the picture is taken.
    CMVDocument doc;
    ASSERT_TRUE(mv::ImportVisioMemory(text.data(), text.size(), doc).ok());
    EXPECT_EQ(doc.GetDocProps().GetPreviewMode(), CMVDocProps::kPreviewCustom);
    ExpectFixtureThumbnail(PixelsOfPicture(doc.GetDocProps().GetPreviewPicture()));
  }
  {
    const std::size_t sheet = text.find("<DocumentSheet");
    const std::size_t sheetEnd = text.find("</DocumentSheet>") + 16;
    const std::size_t properties = text.find("<DocumentProperties>");
    std::string moved = text.substr(0, properties) + text.substr(sheet, sheetEnd - sheet) +
                        text.substr(properties, sheet - properties) + text.substr(sheetEnd);
    CMVDocument doc;
    ASSERT_TRUE(mv::ImportVisioMemory(moved.data(), moved.size(), doc).ok());
    EXPECT_EQ(doc.GetDocProps().GetPreviewMode(), CMVDocProps::kPreviewNone);
    EXPECT_NE(doc.GetDocProps().GetPreviewPicture(), nullptr);
  }
}

TEST_F(VisioPreviewTest, ExportedPreviewReadsBack) {
  CMVDocument doc;
  static_cast<void>(doc.AddPage(u"Page-1"));
  auto picture = std::make_unique<MVPreviewBitmap>();
  picture->width = 64;
  picture->height = 32;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      // Blue, green, red, fourth: green on the left, red on the right.
      const bool left = x < 32;
      picture->pixels.insert(picture->pixels.end(), {0, std::uint8_t(left ? 200 : 0), std::uint8_t(left ? 0 : 220), 0});
    }
  static_cast<void>(doc.SetPreviewPicture(std::move(picture), nullptr));
  const auto written = mv::ExportVisioMemory(doc);
  ASSERT_TRUE(written.ok());
  const std::string& xml = written.value();
  const std::size_t at = xml.find("<PreviewPicture Size='");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(xml.find("<Desc"), at);
  EXPECT_GT(xml.find("<Subject"), at);
  // Lines of at most 80 characters.
  const std::size_t end = xml.find("</PreviewPicture>", at);
  std::size_t longest = 0;
  for (std::size_t line = xml.find('\n', at) + 1; line < end;) {
    const std::size_t next = xml.find('\n', line);
    longest = std::max(longest, xml.find_last_not_of("\r\n", next) + 1 - line);
    line = next + 1;
  }
  EXPECT_EQ(longest, 80u);

  ExpectThumbnailOf(PixelsOfBitmap(mv::visio::ReadVisioPreviewMemory(xml.data(), xml.size())));
  CMVDocument again;
  ASSERT_TRUE(mv::ImportVisioMemory(xml.data(), xml.size(), again).ok());
  ExpectThumbnailOf(PixelsOfPicture(again.GetDocProps().GetPreviewPicture()));

  CMVDocument bare;
  static_cast<void>(bare.AddPage(u"Page-1"));
  const auto none = mv::ExportVisioMemory(bare);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value().find("PreviewPicture"), std::string::npos);
}

}  // namespace
