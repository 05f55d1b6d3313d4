// The document-wide settings of Visio drawings: snap and glue, the print
// setup, page backgrounds, line jumps, grid and rulers arrive in the model
// where the page sheets of pages (not of masters or shapes) give them, are
// written back, and survive a write and a second read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "exchange/visio/tests/visio_drawing_test.h"
#include "exchange/visio/visio_import.h"
#include "exchange/visio/visio_serializer.h"
#include "exchange/visio/visio_tags.h"
#include "fileformat/binary/object_fragment.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/object_fragments.h"

namespace {

class VisioSettingsTest : public VisioDrawingTest {
 protected:
  // The text of the first element `name` of `xml`, or "(none)".
  static std::string ElementText(const std::string& xml, const std::string& name) {
    const std::size_t open = xml.find("<" + name);
    if (open == std::string::npos) return "(none)";
    const std::size_t start = xml.find('>', open) + 1;
    return xml.substr(start, xml.find("</" + name + ">", start) - start);
  }
  // The settings file of the test data, read.
  static void ReadSettings(CMVDocument& doc) {
    static_cast<void>(doc.AddPage(u"Page-1"));
    const auto result = mv::ImportVisioFile(std::string(MV_TEST_DATA_DIR) + "/settings.vdx", doc);
    ASSERT_TRUE(result.ok()) << result.error().message;
    // The window's snap and glue cells are neither misplaced nor read.
    EXPECT_EQ(result.value().messages, "");
  }
};

std::string WithSettings(const std::string& documentLevel, const std::string& pageSheet = "") {
  return "<VisioDocument>" + documentLevel + "<Pages><Page ID='0'><PageSheet>" + pageSheet +
         "</PageSheet></Page></Pages></VisioDocument>";
}

// Everything the settings file sets, checked on `doc`.
void ExpectFileSettings(CMVDocument& doc) {
  EXPECT_EQ(doc.GetSnapFlags(), CMVDocument::kSnapOn | CMVDocument::kSnapRulerSubdivisions | CMVDocument::kSnapGrid |
                                    CMVDocument::kSnapGuides | CMVDocument::kSnapConnectionPoints |
                                    CMVDocument::kSnapGeometry | CMVDocument::kGlueToGuides);
  const CMVDocProps& props = doc.GetDocProps();
  // PaperSize 9 with its width given in inches.
  EXPECT_EQ(props.PaperWidth, 2159);
  EXPECT_EQ(props.PaperHeight, 2970);
  EXPECT_EQ(props.PaperOrientation, 0);
  // Three sheets across, one down: the next count the program prints on.
  EXPECT_EQ(props.Type, 2);
  EXPECT_EQ(props.FitToPages, 4);
  // Centred both ways: the middle of the sheet.
  EXPECT_EQ(props.Justification, 4);
  // The page sheet's line jumps; the master's and the shape's are not.
  EXPECT_EQ(doc.GetLineJumpDirection(), 2);
  EXPECT_EQ(doc.GetLineJumpStyle(), 1);
  const CMVDocument::GridSettings& grid = doc.GetGridSettings();
  EXPECT_DOUBLE_EQ(grid.origin.x, 127);
  EXPECT_DOUBLE_EQ(grid.origin.y, 63.5);
  EXPECT_DOUBLE_EQ(grid.fixedSpacing.x, 25.4);
  EXPECT_DOUBLE_EQ(grid.fixedSpacing.y, CMVDocument::GridSettings{}.fixedSpacing.y);  // 0 is no spacing
  EXPECT_EQ(grid.kindX, 3);
  EXPECT_EQ(grid.kindY, 1);
  EXPECT_DOUBLE_EQ(doc.GetRulerOrigin().x, 254);
  EXPECT_DOUBLE_EQ(doc.GetRulerOrigin().y, 508);
  // The first page is the second's background.
  ASSERT_EQ(doc.GetPageCount(), 2);
  CMVPage* back = doc.GetPageAt(0);
  CMVPage* plan = doc.GetPageAt(1);
  EXPECT_EQ(back->GetBackgroundPageId(), 0);
  EXPECT_EQ(plan->FindBackgroundPage(), back);
  EXPECT_NEAR(doc.GetPageWidth(), 2794, 1e-6);
  EXPECT_NEAR(doc.GetPageHeight(), 2159, 1e-6);
}

TEST_F(VisioSettingsTest, PageSheetsOfPagesSetTheDocumentsSettings) {
  CMVDocument doc;
  ReadSettings(doc);
  ExpectFileSettings(doc);
}

TEST_F(VisioSettingsTest, SettingsSurviveAWriteAndASecondRead) {
  CMVDocument first;
  ReadSettings(first);
  const std::string xml = Write(first);
  CMVDocument second;
  Read(xml, second);
  ExpectFileSettings(second);
  // Written where the file keeps them.
  EXPECT_NE(xml.find("Background='1'"), std::string::npos);
  EXPECT_EQ(ElementText(xml, "GlueSettings"), "47");
  EXPECT_EQ(ElementText(xml, "PaperSize"), "256");
  EXPECT_EQ(ElementText(xml, "PrintPagesAcross"), "2");
  EXPECT_EQ(ElementText(xml, "PrintPagesDown"), "2");
  EXPECT_EQ(ElementText(xml, "XGridDensity"), "0");
  EXPECT_EQ(ElementText(xml, "YGridDensity"), "8");
}

TEST_F(VisioSettingsTest, TheHyperlinkBaseIsKeptForTheHyperlinks) {
  CNewXmlArch archive;
  ASSERT_TRUE(archive.Open(std::string(MV_TEST_DATA_DIR) + "/settings.vdx", true));
  if (!mv::GetObjectFragments()) mv::InstallObjectFragments();
  CVisioTags tags;
  ASSERT_TRUE(tags.RegisterTags());
  CMVDocument doc;
  static_cast<void>(doc.AddPage(u"Page-1"));
  CVisioXmlSerializer reader;
  ASSERT_TRUE(reader.Import(archive, &doc, &tags, nullptr, nullptr));
  EXPECT_EQ(reader.GetHyperlinkBase(), u"http://example.org/plans/");
}

TEST_F(VisioSettingsTest, SnapAndGlueSettingsBecomeTheSnapWord) {
  struct Case {
    const char* cells;
    std::uint32_t word;
  };
  const Case kCases[] = {
      // Nothing given: snapping on, nothing to snap to.
      {"", CMVDocument::kSnapOn},
      {"<SnapSettings>32768</SnapSettings>", 0},
      {"<SnapSettings>32769</SnapSettings>", CMVDocument::kSnapRulerSubdivisions},
      {"<SnapSettings>2</SnapSettings><GlueSettings>1</GlueSettings>",
       CMVDocument::kSnapOn | CMVDocument::kSnapGrid | CMVDocument::kGlueToGuides},
      {"<SnapSettings>56</SnapSettings><GlueSettings>32769</GlueSettings>",
       CMVDocument::kSnapOn | CMVDocument::kSnapHandles | CMVDocument::kSnapVertices |
           CMVDocument::kSnapConnectionPoints},
  };
  for (const Case& c : kCases) {
    CMVDocument doc;
    Read(WithSettings(std::string("<DocumentSettings>") + c.cells + "</DocumentSettings>"), doc);
    EXPECT_EQ(doc.GetSnapFlags(), c.word) << c.cells;
  }
}

TEST_F(VisioSettingsTest, PrintSetupCellsSetPaperScaleSheetsAndPlacement) {
  struct Case {
    const char* cells;
    std::int32_t width, height, type, fit, justification;
    double zoom;
  };
  const CMVDocProps fresh;
  const Case kCases[] = {
      {"<PaperSize>1</PaperSize><PrintFitOnPages>0</PrintFitOnPages><PrintScale>0.75</PrintScale>", 2159, 2794, 1,
       fresh.FitToPages, 0, 75},
      // Without PrintFitOnPages neither sheets nor scale are read.
      {"<PaperSize>77</PaperSize><PrintScale>2</PrintScale><PrintPagesAcross>4</PrintPagesAcross>",
       fresh.PaperWidth, fresh.PaperHeight, fresh.Type, fresh.FitToPages, 0, fresh.Zoom},
      {"<PrintFitOnPages>1</PrintFitOnPages><PrintPagesAcross>3</PrintPagesAcross><PrintPagesDown>3</PrintPagesDown>"
       "<PrintCenteredV>1</PrintCenteredV>",
       fresh.PaperWidth, fresh.PaperHeight, 2, 16, 3, fresh.Zoom},
      // A scale that prints nothing is no scale.
      {"<PrintFitOnPages>0</PrintFitOnPages><PrintScale>0</PrintScale><PrintCenteredH>1</PrintCenteredH>",
       fresh.PaperWidth, fresh.PaperHeight, fresh.Type, fresh.FitToPages, 1, fresh.Zoom},
      // Inches that are a whole number of tenths of a millimetre stay so.
      {"<PaperSize>256</PaperSize><PaperWidth>3.937007874015748</PaperWidth><PaperHeight>-2</PaperHeight>", 1000,
       fresh.PaperHeight, fresh.Type, fresh.FitToPages, 0, fresh.Zoom},
  };
  for (const Case& c : kCases) {
    CMVDocument doc;
    Read(WithSettings(std::string("<PrintSetup>") + c.cells + "</PrintSetup>"), doc);
    const CMVDocProps& props = doc.GetDocProps();
    SCOPED_TRACE(c.cells);
    EXPECT_EQ(props.PaperWidth, c.width);
    EXPECT_EQ(props.PaperHeight, c.height);
    EXPECT_EQ(props.Type, c.type);
    EXPECT_EQ(props.FitToPages, c.fit);
    EXPECT_EQ(props.Justification, c.justification);
    EXPECT_DOUBLE_EQ(props.Zoom, c.zoom);
  }
}

TEST_F(VisioSettingsTest, LineJumpAndGridCodesOutsideTheTablesChangeNothing) {
  CMVDocument fresh;
  CMVDocument doc;
  Read(WithSettings("", "<PageLayout><LineJumpCode>7</LineJumpCode><LineJumpStyle>0</LineJumpStyle></PageLayout>"
                        "<RulerGrid><XGridDensity>4</XGridDensity><YGridDensity>x</YGridDensity>"
                        "<XGridSpacing>-1</XGridSpacing><XGridOrigin>nan</XGridOrigin></RulerGrid>"),
       doc);
  EXPECT_EQ(doc.GetLineJumpDirection(), fresh.GetLineJumpDirection());
  EXPECT_EQ(doc.GetLineJumpStyle(), fresh.GetLineJumpStyle());
  EXPECT_EQ(doc.GetGridSettings().kindX, 0);
  EXPECT_EQ(doc.GetGridSettings().kindY, 0);
  EXPECT_DOUBLE_EQ(doc.GetGridSettings().fixedSpacing.x, fresh.GetGridSettings().fixedSpacing.x);
  EXPECT_DOUBLE_EQ(doc.GetGridSettings().origin.x, fresh.GetGridSettings().origin.x);
}

TEST_F(VisioSettingsTest, PrintSetupIsWrittenFromThePrintRecord) {
  struct Case {
    std::int32_t width, height, justification, type, fit, orientation;
    double zoom;
    const char* expected;  // the PrintSetup element's children, in order
  };
  const Case kCases[] = {
      {2100, 2970, 0, 1, 1, 1, 100, "9|0|0|0|0|(none)|(none)|1.0000000000000000"},
      {2540, 3810, 4, 2, 8, 0, 50,
       "256|10.0000000000000000|15.0000000000000000|1|1|1|1|4|2|0.5000000000000000"},
      {2159, 2794, 7, 0, 4, 1, 100, "1|1|0|0|0|(none)|(none)|1.0000000000000000"},
  };
  for (const Case& c : kCases) {
    CMVDocument doc;
    static_cast<void>(doc.AddPage(u"Page-1"));
    CMVDocProps& props = doc.GetDocProps();
    props.PaperWidth = c.width;
    props.PaperHeight = c.height;
    props.Justification = c.justification;
    props.Type = c.type;
    props.FitToPages = c.fit;
    props.PaperOrientation = c.orientation;
    props.Zoom = c.zoom;
    const std::string xml = Write(doc);
    std::string got;
    const bool custom = c.width == 2540;
    for (const char* name : {"PaperSize", "PaperWidth", "PaperHeight", "PrintCenteredH", "PrintCenteredV",
                             "PrintFitOnPages", "PrintLandscape", "PrintPagesAcross", "PrintPagesDown",
                             "PrintScale"}) {
      const std::string text = ElementText(xml, name);
      if (!custom && (std::string(name) == "PaperWidth" || std::string(name) == "PaperHeight")) {
        EXPECT_EQ(text, "(none)");
        continue;
      }
      got += (got.empty() ? "" : "|") + text;
    }
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
