// A document with every kind of object the export draws, two pages (one
// over a background page) and the navigation bar, exported and read back:
// by the oracle parser, by the test reader, and as shape paths compared
// with the pages' own outlines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <sstream>

#include "core/hyperlink_book.h"
#include "exchange/swf/flash_export.h"
#include "exchange/swf/tests/swf_test_reader.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/document_drawing.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/raster_picture.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"

namespace {

std::string RunAndRead(const std::string& command, int* status) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe)) out += buffer;
    *status = ::pclose(pipe);
  }
  return out;
}

bool HaveOracle() { return std::system("/usr/bin/python3 -c 'import yaswfp' >/dev/null 2>&1") == 0; }

double SegmentDistance(const swftest::Point& p, const swftest::Point& a, const swftest::Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double PolylineDistance(const swftest::Point& p, const std::vector<swftest::Point>& line) {
  double best = std::numeric_limits<double>::infinity();
  if (line.size() == 1) return std::hypot(p.x - line[0].x, p.y - line[0].y);
  for (std::size_t i = 1; i < line.size(); ++i) best = std::min(best, SegmentDistance(p, line[i - 1], line[i]));
  return best;
}

using Outline = std::vector<std::vector<swftest::Point>>;

// How far the points of one outline lie from the other at most.
double OneSidedDistance(const Outline& from, const Outline& to) {
  double worst = 0;
  for (const auto& line : from)
    for (const swftest::Point& p : line) {
      double best = std::numeric_limits<double>::infinity();
      for (const auto& other : to) best = std::min(best, PolylineDistance(p, other));
      worst = std::max(worst, best);
    }
  return worst;
}

class SwfDocument : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
  }

  template <typename T>
  T& Add(std::unique_ptr<T> object, CMVMasterGroup& container) {
    return static_cast<T&>(doc.AddObject(std::move(object), container, -1, nullptr));
  }

  CMVShape& Box(CMVMasterGroup& container, CMVPaintOwner* owner, double x0, double y0, double x1, double y1) {
    auto shape = CMVShape::CreateAtPoint(owner, doc.NewObjectId(), x0, y0);
    shape->AddRectangleGeometry(x0, y0, x1, y1);
    shape->SetShadowPattern(nullptr, 0);
    shape->SetFillPattern(nullptr, 1);
    shape->SetFillRGB(nullptr, RGB(200, 220, 255));
    return Add(std::move(shape), container);
  }

  std::int32_t Link(const CMVHyperLink& link) { return doc.GetHyperlinkBook()->AddLink(link); }

  void Text(CMVShape& shape, std::u16string_view characters, std::int32_t runLink) {
    auto text = CMVText::CreateForPaint(shape);
    text->SetTextString(characters.data(), static_cast<std::int32_t>(characters.size()));
    text->NormaliseFormatCounts(nullptr);
    CharFormatSet* run = text->GetCharacter(0);
    run->SetSize(12);
    run->SetColor(MV_COLOR(kColorRgb | RGB(0, 0, 128)));
    run->SetHyperlink(runLink);
    shape.SetTextBlock(std::move(text));
  }

  // Pages One and Two, Two drawn over the background page Back.
  void BuildFixture() {
    CMVPage& one = doc.AddPage(u"One");
    CMVPage& two = doc.AddPage(u"Two");
    CMVPage& back = doc.AddPage(u"Back");
    two.SetBackgroundPageId(back.GetId());
    doc.BeginChange(false);

    drawn.push_back(&Box(one, &one, 100, 100, 600, 400));
    auto ellipse = CMVShape::CreateAtPoint(&one, doc.NewObjectId(), 700, 100);
    ellipse->AddEllipseGeometry(700, 100, 1100, 400);
    ellipse->SetShadowPattern(nullptr, 0);
    drawn.push_back(&Add(std::move(ellipse), one));

    auto arc = CMVShape::CreateAtPoint(&one, doc.NewObjectId(), 100, 600);
    arc->MakeArc({100, 600}, {600, 900});
    arc->SetShadowPattern(nullptr, 0);
    arc->SetLineEnd(nullptr, 2);
    arc->SetLineBegin(nullptr, 12);
    drawn.push_back(&Add(std::move(arc), one));

    auto line = CMVShape::CreateAtPoint(&one, doc.NewObjectId(), 700, 600);
    line->MakeLine({700, 600}, {1200, 900});
    line->SetShadowPattern(nullptr, 0);
    line->SetLinePattern(nullptr, 3);
    drawn.push_back(&Add(std::move(line), one));

    auto connector = CMVConnector::Create(&one, doc.NewObjectId());
    CMVConnector& joined = Add(std::move(connector), one);
    joined.SetLine(1300, 100, 1800, 400);
    joined.SetLineEnd(nullptr, 4);
    joined.SetShadowPattern(nullptr, 0);

    auto group = CMVGroup::CreateNew(&one, doc.NewObjectId(), {1550, 750}, 500, 300);
    CMVGroup& grouped = Add(std::move(group), one);
    drawn.push_back(&Box(grouped, &grouped, 1300, 600, 1500, 900));
    drawn.push_back(&Box(grouped, &grouped, 1600, 600, 1800, 900));

    CMVHyperLink toTwo;
    toTwo.SetPageTarget(two.GetId(), 0);
    CMVHyperLink web;
    web.SetUrlTarget(u"Example.ORG/Pic");
    const std::int32_t pageLink = Link(toTwo), webLink = Link(web);
    CMVShape& label = Box(one, &one, 100, 1100, 900, 1400);
    Text(label, u"Go to two", webLink);
    label.SetHyperlink(pageLink, nullptr);
    drawn.push_back(&label);

    auto picture = std::make_unique<CMVRasterPicture>(&one, doc.NewObjectId());
    std::vector<std::uint8_t> pixels(4 * 4 * 2, 0x80);
    ASSERT_TRUE(picture->InitFromPixels(pixels, {1500, 1250}, {400, 200}, 4, 2, 16, 0));
    CMVRasterPicture& placed = Add(std::move(picture), one);
    placed.SetHyperlink(webLink, nullptr);

    CMVHyperLink docs;
    docs.SetUrlTarget(u"Example.COM/Docs");
    CMVShape& second = Box(two, &two, 300, 300, 900, 800);
    second.SetHyperlink(Link(docs), nullptr);
    drawn.push_back(&second);
    drawn.push_back(&Box(back, &back, 1200, 1200, 1600, 1600));
    (void)doc.EndChange(false);
  }

  // Outlines of a drawn shape on its page, in twips of the movie.
  std::vector<std::vector<swftest::Point>> PageOutline(CMVShape& shape, double fit) {
    std::vector<std::vector<swftest::Point>> lines;
    for (int i = 0; i < shape.GetSectionCount(); ++i) {
      CMVGeometrySection* section = shape.GetSection(i);
      if (!section->IsVisible()) continue;
      std::vector<MVDPoint> points;
      section->AppendPagePoints(points, shape);
      std::vector<swftest::Point> line;
      for (const MVDPoint& p : points) line.push_back({p.x * 8 * fit, p.y * 8 * fit});
      lines.push_back(line);
    }
    return lines;
  }

  CMVDocument doc;
  std::vector<CMVShape*> drawn;
};

// The content frame of each page: the tags between its label and the first
// ShowFrame after it.
std::map<std::string, std::vector<const swftest::Tag*>> ContentFrames(const swftest::Movie& movie) {
  std::map<std::string, std::vector<const swftest::Tag*>> frames;
  std::string current;
  bool open = false;
  for (const swftest::Tag& tag : movie.tags) {
    if (tag.code == 43) {
      current = tag.label;
      open = true;
    } else if (tag.code == 1) {
      open = false;
    } else if (open) {
      frames[current].push_back(&tag);
    }
  }
  return frames;
}

TEST_F(SwfDocument, ExportedMovieReadsBackWithEveryPageShapeLinkAndButton) {
  BuildFixture();
  // Its own name per run: two runs of the suite at once must not read each other's half-written movie.
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/fixture-" + std::to_string(::getpid()) + ".swf";
  struct RemovedAfter {
    const std::string& path;
    ~RemovedAfter() { std::remove(path.c_str()); }
  } removedAfter{path};
  FlashExportParams settings;
  settings.UseNavigationButtons = true;
  settings.SlideShow = 1;
  CFlashExport exporter;
  ASSERT_TRUE(exporter.Export(path, doc, settings));

  const swftest::Movie movie = swftest::ReadFile(path);
  EXPECT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);
  EXPECT_EQ(movie.signature, "FWS");
  EXPECT_EQ(movie.version, 5);
  EXPECT_EQ(movie.frameRate, 20.0);

  // Two page frames, the background page none of its own.
  const auto frames = ContentFrames(movie);
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_TRUE(frames.count("Frame0") && frames.count("Frame1"));

  // The fit scale keeps the larger side within 15000 twips.
  const double pageWidth = doc.GetPageWidth();
  const double fit = movie.frameWidth / std::trunc(pageWidth * 8);
  EXPECT_LE(std::max(movie.frameWidth, movie.frameHeight), 15000);

  // Every drawn shape's outline is one of the shapes placed in its page's frame.
  const auto placedShapes = [&](const std::vector<const swftest::Tag*>& tags) {
    std::vector<const swftest::Shape*> shapes;
    for (const swftest::Tag* tag : tags) {
      if (!tag->place || !tag->place->character || tag->place->depth < 1000) continue;
      std::uint16_t id = *tag->place->character;
      if (auto button = movie.buttons.find(id); button != movie.buttons.end() && !button->second.records.empty())
        id = button->second.records.front().character;
      if (auto shape = movie.shapes.find(id); shape != movie.shapes.end()) shapes.push_back(&shape->second);
    }
    return shapes;
  };
  const double tolerance = 2 * 8 * fit;  // two document units
  for (CMVShape* shape : drawn) {
    const auto* page = dynamic_cast<CMVPage*>(shape->GetPage());
    ASSERT_NE(page, nullptr);
    const std::string label = page->GetName() == u"One" ? "Frame0" : "Frame1";
    const Outline expected = PageOutline(*shape, fit);
    // A line under an arrowhead is shortened: its drawn outline lies on the
    // page's, the page's reaches beyond it at the ends.
    const bool trimmed = shape->GetLineBegin() > 0 || shape->GetLineEnd() > 0;
    double best = std::numeric_limits<double>::infinity();
    for (const swftest::Shape* decoded : placedShapes(frames.at(label))) {
      Outline lines;
      for (const swftest::SubPath& p : decoded->paths) lines.push_back(swftest::Sample(p));
      if (lines.empty()) continue;
      const double there = OneSidedDistance(lines, expected);
      best = std::min(best, trimmed ? there : std::max(there, OneSidedDistance(expected, lines)));
    }
    EXPECT_LT(best, tolerance) << "shape " << shape->GetId() << " on " << label;
  }

  // Links: the page link, the web addresses (lower-cased, with a scheme)
  // and the navigation buttons' pages.
  std::multiset<std::string> urls, gotos;
  for (const auto& [id, button] : movie.buttons)
    for (const auto& [conditions, actions] : button.conditions)
      for (const swftest::Action& a : actions) {
        if (a.code == 0x83) urls.insert(a.strings[0]);
        if (a.code == 0x96 && !a.strings.empty() && a.strings[0].rfind("Frame", 0) == 0) gotos.insert(a.strings[0]);
      }
  EXPECT_EQ(urls, (std::multiset<std::string>{"http://example.org/pic", "http://example.org/pic",
                                               "http://example.com/docs"}));
  // The label's page link, next and last on page One; first and previous on Two.
  EXPECT_EQ(gotos, (std::multiset<std::string>{"Frame1", "Frame1", "Frame1", "Frame0", "Frame0"}));

  if (!HaveOracle()) GTEST_SKIP() << "python3-yaswfp is not installed";
  int status = 0;
  const std::string oracle = RunAndRead("/usr/bin/python3 " + std::string(MV_TEST_DATA_DIR) +
                                            "/yaswfp_read.py " + path + " 2>&1",
                                        &status);
  EXPECT_EQ(status, 0) << oracle;
  EXPECT_EQ(oracle.find("FAILED"), std::string::npos) << oracle;
  std::istringstream lines(oracle);
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first, "header FWS 5 frames=" + std::to_string(movie.frameCount));
  std::size_t topLevel = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != ' ') ++topLevel;
    // Tags the oracle has no reader for are only the font and bitmap tags,
    // which the test reader checks.
    const std::size_t at = line.find("UNPARSED ");
    if (at != std::string::npos) {
      const std::string name = line.substr(at + 9);
      EXPECT_TRUE(name == "DefineFont" || name == "DefineFontInfo" || name == "DefineBitsLossless" ||
                  name == "DefineBitsLossless2")
          << line;
    }
  }
  EXPECT_EQ(topLevel, movie.tags.size());
  EXPECT_NE(oracle.find("url=http://example.com/docs"), std::string::npos);
  EXPECT_NE(oracle.find("goto=Frame1"), std::string::npos);
  EXPECT_NE(oracle.find("clipactions"), std::string::npos);  // the click-to-continue sprite
}

}  // namespace

namespace {

class FakeProfile : public IFlashProfile {
 public:
  int GetInt(std::u16string_view section, std::u16string_view entry, int defaultValue) override {
    const auto found = values.find(std::u16string(section) + u"/" + std::u16string(entry));
    return found == values.end() ? defaultValue : found->second;
  }
  void WriteInt(std::u16string_view section, std::u16string_view entry, int value) override {
    values[std::u16string(section) + u"/" + std::u16string(entry)] = value;
  }
  std::map<std::u16string, int> values;
};

TEST(FlashExportParamsTest, ReadWhenMadeAndWrittenBackWhenDestroyed) {
  FakeProfile profile;
  {
    FlashExportParams defaults(&profile);
    EXPECT_FALSE(defaults.UseNavigationButtons);
    EXPECT_EQ(defaults.SlideShow, 0);
    EXPECT_EQ(defaults.TimeDelay, 5);
    defaults.UseNavigationButtons = true;
    defaults.SlideShow = 2;
    defaults.TimeDelay = 3;
  }
  EXPECT_EQ(profile.values.at(u"Flash Export Params/UseNavigationButtons"), 1);
  EXPECT_EQ(profile.values.at(u"Flash Export Params/SlideShow"), 2);
  EXPECT_EQ(profile.values.at(u"Flash Export Params/TimeDelay"), 3);
  const FlashExportParams again(&profile);
  EXPECT_TRUE(again.UseNavigationButtons);
  EXPECT_EQ(again.TimeDelay, 3);
}

// Links and navigation over pages some of which are background pages.
TEST_F(SwfDocument, BackgroundPagesHaveNoFrameAndAreSkippedByNavigation) {
  CMVPage& a = doc.AddPage(u"A");
  CMVPage& b = doc.AddPage(u"B");
  CMVPage& c = doc.AddPage(u"C");
  CMVPage& d = doc.AddPage(u"D");
  b.SetBackgroundPageId(a.GetId());
  d.SetBackgroundPageId(c.GetId());
  doc.BeginChange(false);
  CMVHyperLink toD;
  toD.SetPageTarget(d.GetId(), 0);
  CMVShape& shown = Box(b, &b, 100, 100, 300, 300);
  shown.SetHyperlink(Link(toD), nullptr);
  CMVShape& hidden = Box(b, &b, 400, 100, 600, 300);
  const std::int32_t visible = doc.AddLayer(nullptr);
  (void)shown.SetLayer(nullptr, visible);
  const std::int32_t layer = doc.AddLayer(nullptr);
  ASSERT_NE(layer, visible);
  (void)hidden.SetLayer(nullptr, layer);
  ASSERT_EQ(hidden.GetLayer(), layer);
  ASSERT_TRUE(doc.SetLayerVisible(nullptr, layer, false));
  (void)doc.EndChange(false);

  CFlashExport exporter;
  exporter.m_document = &doc;
  int first = 0, last = 0, previous = 0, next = 0;
  exporter.GetFirstLastPages(first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
  exporter.GetNeighbourPages(4, previous, next);
  EXPECT_EQ(previous, 2);
  EXPECT_EQ(next, -1);

  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/background.swf";
  FlashExportParams settings;
  settings.UseNavigationButtons = true;
  settings.SlideShow = 2;
  settings.TimeDelay = 3;
  ASSERT_TRUE(exporter.Export(path, doc, settings));
  const swftest::Movie movie = swftest::ReadFile(path);
  ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);
  const auto frames = ContentFrames(movie);
  EXPECT_EQ(frames.size(), 2u);
  ASSERT_TRUE(frames.count("Frame1") && frames.count("Frame3"));
  // The link to page D names its index among all pages; the navigation of
  // page B goes to D (next, last), that of D to B (first, previous).
  std::multiset<std::string> gotos;
  for (const auto& [id, button] : movie.buttons)
    for (const auto& [conditions, actions] : button.conditions)
      for (const swftest::Action& a : actions)
        if (a.code == 0x96 && !a.strings.empty() && a.strings[0].rfind("Frame", 0) == 0) gotos.insert(a.strings[0]);
  EXPECT_EQ(gotos, (std::multiset<std::string>{"Frame3", "Frame3", "Frame3", "Frame1", "Frame1"}));
  // On a timer nothing waits for a click.
  for (const swftest::Tag& t : movie.tags) EXPECT_FALSE(t.place && !t.place->clipActions.empty());
  // Page B's frame: the visible box and four navigation buttons; the box on
  // the hidden layer is left out.
  std::size_t placed = 0;
  for (const swftest::Tag* t : frames.at("Frame1"))
    if (t->place && t->place->depth >= 1000) ++placed;
  EXPECT_EQ(placed, 5u);
}

TEST_F(SwfDocument, SinglePageHasOnlyInactiveNavigationButtons) {
  CMVPage& only = doc.AddPage(u"Only");
  CMVPage& under = doc.AddPage(u"Under");
  only.SetBackgroundPageId(under.GetId());
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/single.swf";
  FlashExportParams settings;
  settings.UseNavigationButtons = true;
  CFlashExport exporter;
  ASSERT_TRUE(exporter.Export(path, doc, settings));
  const swftest::Movie movie = swftest::ReadFile(path);
  ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);
  EXPECT_TRUE(movie.buttons.empty());
  // Four grey squares at the right end of the bar: 150 units high at scale 1.
  const auto frames = ContentFrames(movie);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(movie.shapes.size(), 4u);
  const double fit = movie.frameWidth / std::trunc(doc.GetPageWidth() * 8);
  const double barTop = doc.GetPageHeight() * 8 * fit;
  for (const auto& [id, shape] : movie.shapes) {
    EXPECT_NEAR(shape.ymin, barTop + 150.0 / 8 * 8 * fit, 2);  // inset by an eighth of the bar
    EXPECT_NEAR(shape.xmax - shape.xmin, 112.5 * 8 * fit, 2);
  }
}

}  // namespace

namespace {

// A vector picture is written as the shapes of its records, made for the
// walk only: afterwards the document recalculates and exports again with
// only its own cells in the formula graph.
TEST_F(SwfDocument, VectorPicturesLeaveTheDocumentWhole) {
  CMVPage& page = doc.AddPage(u"Pictures");
  doc.BeginChange(false);
  CMVShape& box = Box(page, &page, 100, 100, 600, 400);
  (void)doc.EndChange(false);
  mv::DocumentDrawing drawing(page, doc);
  ASSERT_NE(drawing.ConvertToVectorPicture(static_cast<std::int32_t>(box.GetObjectIdValue())), nullptr);
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/vector.swf";
  for (int pass = 0; pass < 2; ++pass) {
    CFlashExport exporter;
    ASSERT_TRUE(exporter.Export(path, doc, FlashExportParams()));
    doc.RecalculateAll();
  }
  EXPECT_TRUE(swftest::ReadFile(path).errors.empty());
}

// Every master of a library as a movie of its own, sized to the master,
// without shadows or a background frame; the settings end up 0, 0 and 5.
TEST_F(SwfDocument, LibraryBatchWritesOneMoviePerMaster) {
  CMVPage& page = doc.AddPage(u"Work");
  CMVLibrary library;
  library.SetPathName(u"/libraries/Shapes.mvl");
  for (const char16_t* name : {u"Box", u"Circle"}) {
    auto master = std::make_unique<CMVMasterObject>(&library);
    master->SetName(name);
    auto shape = CMVShape::CreateAtPoint(master.get(), 1, 0, 0);
    shape->AddRectangleGeometry(0, 0, 400, 200);
    shape->SetShadowPattern(nullptr, 1);
    master->SetShape(std::move(shape));
    library.AddMaster(std::move(master));
  }
  FakeProfile profile;
  profile.values[u"Flash Export Params/SlideShow"] = 1;
  const std::string folder = std::string(MV_TEST_BINARY_DIR);
  CFlashExport exporter;
  EXPECT_TRUE(exporter.ExportLibrary(library, doc, folder, &profile));
  EXPECT_FALSE(CFlashExport::IsLibraryBatch());
  EXPECT_EQ(page.GetPaintCount(), 0);  // each instance is taken off the page again
  for (const char* name : {"Box", "Circle"}) {
    SCOPED_TRACE(name);
    const swftest::Movie movie = swftest::ReadFile(folder + "/swf_Shapes.mvl/" + name + ".swf");
    ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);
    EXPECT_EQ(movie.shapes.size(), 1u);  // no shadow shape
    // The movie is the master's size: 400 by 200 units, fitted.
    EXPECT_NEAR(double(movie.frameWidth) / movie.frameHeight, 2.0, 0.01);
  }
  EXPECT_EQ(profile.values.at(u"Flash Export Params/UseNavigationButtons"), 0);
  EXPECT_EQ(profile.values.at(u"Flash Export Params/SlideShow"), 0);
  EXPECT_EQ(profile.values.at(u"Flash Export Params/TimeDelay"), 5);
}

}  // namespace

namespace {

// Paragraph bullets go into the movie's font and stand where the page
// drawing puts them: each bullet's fragment at the hanging indent's left
// edge, one a paragraph, in the text's sprite after the text's own.
TEST_F(SwfDocument, BulletsAreGlyphsAtTheHangingIndent) {
  constexpr double kHanging = 80;
  CMVPage& page = doc.AddPage(u"List");
  doc.BeginChange(false);
  CMVShape& box = Box(page, &page, 200, 200, 1400, 700);
  Text(box, u"One\nTwo", 0);
  CMVParaProps& para = *box.GetTextBlockIfAny()->GetParagraph(0);
  para.horizontalAlign.SetByte(CMVParaProps::kLeft);
  para.leftIndent.SetDouble(kHanging);
  para.firstIndent.SetDouble(-kHanging);
  para.bullet.SetByte(CMVParaProps::kCharBullet);
  para.bulletColor.SetColor(MV_COLOR(kColorRgb | RGB(255, 0, 0)));
  (void)doc.EndChange(false);
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/bullets.swf";
  FlashExportParams settings;
  CFlashExport exporter;
  ASSERT_TRUE(exporter.Export(path, doc, settings));

  const swftest::Movie movie = swftest::ReadFile(path);
  ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);
  std::vector<std::uint16_t> codes;
  std::vector<const swftest::Place*> places;
  for (const swftest::Tag& tag : movie.tags) {
    codes.insert(codes.end(), tag.fontCodes.begin(), tag.fontCodes.end());
    // The text's sprite places its fragments at depths 1, 2, ...
    if (tag.code != 39 || tag.children.empty() || !tag.children.front().place ||
        tag.children.front().place->depth != 1)
      continue;
    for (const swftest::Tag& t : tag.children)
      if (t.place) places.push_back(&*t.place);
  }
  EXPECT_NE(std::find(codes.begin(), codes.end(), 0x2022), codes.end()) << "the bullet is a glyph of the font";
  // "One", "Two", then the two bullets.
  ASSERT_EQ(places.size(), 4u);
  const double fit = movie.frameWidth / std::trunc(doc.GetPageWidth() * 8);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(places[i]->tx - places[2 + i]->tx, kHanging * 8 * fit, 2);
  }
  EXPECT_NEAR(places[3]->ty - places[2]->ty, places[1]->ty - places[0]->ty, 2) << "one bullet a paragraph";
}

}  // namespace
