// The movie and its object tree written out and read back: conversions,
// styles, placements, links, pictures, dashes, arrowheads, glyphs and the
// page frames' scripts.
#include "exchange/swf/flash_movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "exchange/swf/flash_export.h"
#include "exchange/swf/flash_picture.h"
#include "exchange/swf/tests/swf_test_reader.h"

namespace {

// A movie of 1000 by 500 document units: 8000 by 4000 twips, fit scale 1.
struct Scene {
  CFlashMovie movie{1000, 500, 0, 20, 1.0, 1.0, 1.0};
  CFlashFrame* frame = nullptr;

  Scene() {
    auto owned = std::make_unique<CFlashFrame>();
    frame = owned.get();
    movie.AddFrame(std::move(owned), 0);
    frame->SetRoot(std::make_unique<CFlashGroup>());
  }
  template <typename T = CFlashObject>
  T& Add() {
    auto owned = std::make_unique<T>();
    T& object = *owned;
    frame->AddClip(std::move(owned), frame->GetRoot());
    return object;
  }
  swftest::Movie Read() { return swftest::Read(movie.Serialize()); }
};

void Square(CFlashObject& object, double x0, double y0, double side) {
  auto item = std::make_unique<CFlashPathItem>();
  CFlashPath& path = item->GetPath();
  const DoublePoint c[4] = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
  path.Add(std::make_unique<CFlashPoint>(x0, y0));
  for (int i = 0; i < 4; ++i) path.Add(std::make_unique<CFlashLine>(c[i], c[(i + 1) % 4]));
  object.AddPathItem(std::move(item));
  object.SetBounds(x0, y0, x0 + side, y0 + side);
}

const swftest::Place* FindPlace(const std::vector<swftest::Tag>& tags, std::uint16_t character) {
  for (const swftest::Tag& t : tags)
    if (t.place && t.place->character == character) return &*t.place;
  return nullptr;
}

TEST(FlashMovie, FitScaleKeepsTheLargerSideInRange) {
  struct Case {
    const char* name;
    double width, height, fit;
  };
  // Lengths in document units: 8 twips each before the fit scale.
  const Case cases[] = {
      {"30000 twips", 3750, 100, 0.5},
      // Sizes are whole document units: 187.5 becomes 187, 1496 twips.
      {"1000 by 1496 twips", 125, 187.5, 2000.0 / 1496},
      {"1000 by 2500 twips", 125, 312.5, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CFlashMovie movie(c.width, c.height, 0, 20, 1.0, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(movie.FitScale(), c.fit);
  }
  const CFlashMovie plain(1000, 500, 0, 20, 1.0, 1.0, 1.0);
  EXPECT_EQ(plain.ToTwipsX(10.0), 80);
  EXPECT_EQ(plain.ToTwips(1.25), 10);
  EXPECT_EQ(CFlashMovie(1000, 500, 7, 20, 1, 1, 1).ToTwipsX(10.0), -1);
}

TEST(FlashMovie, ShapeWithShadowAlphaAndStyles) {
  Scene scene;
  CFlashObject& object = scene.Add();
  Square(object, 100, 100, 100);
  object.m_fill.color1 = 0x80FF0000;  // half-transparent red
  object.m_line.width = 2;
  object.m_shadowFill.type = FlashFill::kSolid;
  object.m_shadowFill.color1 = 0xFF404040;
  object.m_shadowDx = object.m_shadowDy = 20;
  object.SetAlpha(128);
  const swftest::Movie movie = scene.Read();
  ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);

  const swftest::Shape& main = movie.shapes.at(object.m_shapeId);
  EXPECT_EQ(main.fillTypes, (std::vector<std::uint8_t>{0x00}));
  EXPECT_EQ(main.lineWidths, (std::vector<std::uint16_t>{16}));
  ASSERT_EQ(main.paths.size(), 1u);
  EXPECT_EQ(main.paths[0].start.x, 800);
  EXPECT_EQ(main.paths[0].fill1, 1u);  // a closed filled path fills on one side only
  EXPECT_EQ(main.paths[0].fill0, 0u);
  // The shadow: the closed path moved by the offset, filled, no outline.
  const swftest::Shape& shadow = movie.shapes.at(object.m_shadowShapeId);
  EXPECT_TRUE(shadow.lineWidths.empty());
  EXPECT_EQ(shadow.paths[0].start.x, 800 + 160);
  EXPECT_EQ(shadow.paths[0].start.y, 800 + 160);
  // Placed within the object's depths with the alpha transform, without a matrix.
  const swftest::Place* place = FindPlace(movie.tags, object.m_shapeId);
  ASSERT_NE(place, nullptr);
  EXPECT_GT(place->depth, 1000);
  EXPECT_LE(place->depth, object.TopDepth());
  EXPECT_TRUE(place->hasColorTransform);
  EXPECT_FALSE(place->hasMatrix);
}

TEST(FlashMovie, GradientPatternAndDashedLineStyles) {
  Scene scene;
  CFlashObject& gradient = scene.Add();
  Square(gradient, 0, 0, 250);  // 0..2000 twips
  gradient.m_fill.type = FlashFill::kGradient;
  gradient.m_fill.gradientKind = 15;
  CFlashObject& pattern = scene.Add();
  Square(pattern, 300, 0, 100);
  const std::uint8_t rows[8] = {0x80, 0, 0, 0, 0, 0, 0, 0x01};
  pattern.m_fill.SetPattern(rows);
  CFlashObject& dashed = scene.Add();
  auto item = std::make_unique<CFlashPathItem>();
  item->SetClosed(false);
  item->GetPath().Add(std::make_unique<CFlashPoint>(0, 400));
  item->GetPath().Add(std::make_unique<CFlashLine>(DoublePoint{0, 400}, DoublePoint{300, 400}));
  item->m_points = {{0, 400}, {300, 400}};
  dashed.AddPathItem(std::move(item));
  dashed.SetBounds(0, 400, 300, 400);
  dashed.m_fill.type = FlashFill::kNone;
  dashed.m_line.kind = 2;
  dashed.m_dashStore = {80, 30, 80, 30, 80, 30, 80, 30, 80, 30, 80, 30};
  dashed.m_dashPattern = dashed.m_dashStore.data();
  const swftest::Movie movie = scene.Read();
  ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);

  EXPECT_EQ(movie.shapes.at(gradient.m_shapeId).fillTypes, (std::vector<std::uint8_t>{0x12}));
  EXPECT_EQ(pattern.m_fill.pattern[0], 1);
  EXPECT_EQ(pattern.m_fill.pattern[63], 1);
  EXPECT_EQ(movie.shapes.at(pattern.m_shapeId).fillTypes, (std::vector<std::uint8_t>{0x40}));
  // The dashed line: no line style of its own, a dash shape instead, whose
  // pieces are 800 twips of dash, 308 of gap, 808 of dash...
  const swftest::Shape& line = movie.shapes.at(dashed.m_shapeId);
  EXPECT_TRUE(line.lineWidths.empty());
  const std::uint16_t dashId = dashed.m_pathItems[0]->m_dashShapeId;
  ASSERT_NE(dashId, 0);
  const swftest::Shape& dashes = movie.shapes.at(dashId);
  ASSERT_GE(dashes.paths.size(), 2u);
  EXPECT_EQ(dashes.paths[0].start.x, 0);
  EXPECT_EQ(dashes.paths[0].edges.back().anchor.x, 800);
  EXPECT_EQ(dashes.paths[1].start.x, 800 + 308);
  EXPECT_EQ(dashes.paths[1].edges.back().anchor.x, 800 + 308 + 808);
  EXPECT_NE(FindPlace(movie.tags, dashId), nullptr);
}

TEST(FlashMovie, FilledRegionOfAnOpenOutlineIsNotStroked) {
  Scene scene;
  CFlashObject& object = scene.Add();
  Square(object, 0, 0, 100);
  object.m_pathItems[0]->m_noLine = true;  // the fill-only copy
  Square(object, 0, 0, 100);
  object.m_pathItems[1]->SetClosed(false);  // the stroke
  const swftest::Movie movie = scene.Read();
  const swftest::Shape& shape = movie.shapes.at(object.m_shapeId);
  ASSERT_EQ(shape.paths.size(), 2u);
  EXPECT_EQ(shape.paths[0].line, 0u);
  EXPECT_EQ(shape.paths[0].fill1, 1u);
  EXPECT_EQ(shape.paths[1].line, 1u);
  EXPECT_EQ(shape.paths[1].fill0, shape.paths[1].fill1);  // an open path fills nothing
}

TEST(FlashMovie, LinksNormaliseAddressesAndBuildButtons) {
  struct Case {
    const char* name;
    const char* address;
    std::int32_t type;
    const char* want;
  };
  const Case cases[] = {
      {"no scheme", "WWW.Example.COM/Page", CFlashHyperLink::kUrl, "http://www.example.com/page"},
      {"mailto anywhere", "Write mailto:Me@X.org", CFlashHyperLink::kUrl, "write mailto:me@x.org"},
      {"other address only lower-cased", "C:/Docs/A.TXT", CFlashHyperLink::kOther, "c:/docs/a.txt"},
      {"page link keeps no address", "x", CFlashHyperLink::kPage, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CFlashHyperLink(c.address, c.type).GetAddress(), c.want);
  }

  Scene scene;
  CFlashObject& object = scene.Add();
  Square(object, 0, 0, 100);
  object.SetHyperLink(CFlashHyperLink(4, CFlashHyperLink::kPage));
  const swftest::Movie movie = scene.Read();
  ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);
  ASSERT_NE(object.m_link.GetButton(), nullptr);
  const swftest::Button& button = movie.buttons.at(object.m_link.GetButton()->Id());
  ASSERT_EQ(button.records.size(), 1u);
  EXPECT_EQ(button.records[0].states, 0x0F);  // shows the shape in every state
  EXPECT_EQ(button.records[0].character, object.m_shapeId);
  ASSERT_EQ(button.conditions.size(), 3u);
  const auto& release = button.conditions[0].second;
  ASSERT_EQ(release.size(), 6u);
  EXPECT_EQ(release[0].strings, std::vector<std::string>{"/"});
  EXPECT_EQ(release[2].strings, std::vector<std::string>{"NF"});
  EXPECT_EQ(release[3].strings, std::vector<std::string>{"Frame4"});
  EXPECT_EQ(release[5].code, 0x06);
  // The button is placed, and removed, instead of the shape.
  EXPECT_EQ(FindPlace(movie.tags, object.m_shapeId), nullptr);
  EXPECT_NE(FindPlace(movie.tags, button.id), nullptr);
}

TEST(FlashMovie, PictureMatrixMapsTheImageOntoItsFrame) {
  for (const auto& [flip, scaleX] : {std::pair{1, 1310720}, std::pair{-1, -1310720}}) {
    Scene scene;
    CFlashPicture& picture = scene.Add<CFlashPicture>();
    picture.m_pixels.assign(100 * 50, 0xFF0000FF);
    picture.m_pixelWidth = 100;
    picture.m_pixelHeight = 50;
    picture.m_width = 250;  // 2000 twips
    picture.m_height = 125;
    picture.m_flipX = static_cast<std::int8_t>(flip);
    const DoublePoint corners[4] = {{0, 0}, {250, 0}, {250, 125}, {0, 125}};
    std::copy(corners, corners + 4, picture.m_corners);
    picture.m_line.kind = 0;
    picture.SetBounds(0, 0, 250, 125);
    picture.Define();
    const auto& shape = dynamic_cast<swf::DefineShape3&>(*[&]() -> swf::Tag* {
      for (const auto& t : scene.movie.Stream().Tags())
        if (auto* s = dynamic_cast<swf::DefineShape3*>(t.get()); s && s->Id() == picture.m_shapeId) return s;
      return nullptr;
    }());
    ASSERT_EQ(shape.FillStyles().size(), 1u);
    EXPECT_EQ(shape.FillStyles()[0].matrix.scaleX, scaleX);
    EXPECT_EQ(shape.FillStyles()[0].matrix.scaleY, -1310720);  // bottom-up rows
    EXPECT_TRUE(picture.m_pixels.empty());                    // consumed
  }
}

TEST(FlashMovie, ArrowheadsShortenTheLineAndTakeTheLineColour) {
  Scene scene;
  CFlashObject& object = scene.Add();
  auto item = std::make_unique<CFlashPathItem>();
  item->SetClosed(false);
  item->GetPath().Add(std::make_unique<CFlashPoint>(100, 100));
  item->GetPath().Add(std::make_unique<CFlashLine>(DoublePoint{100, 100}, DoublePoint{400, 100}));
  CFlashPathItem& line = *item;
  object.AddPathItem(std::move(item));
  object.SetBounds(100, 100, 400, 100);
  line.m_begin.m_index = 2;  // closed triangle of length 20
  line.m_begin.m_sizeClass = 2;
  line.m_begin.SetPosition(100, 100, 0);
  line.m_end.m_index = 12;  // filled circle
  line.m_end.m_sizeClass = 2;
  line.m_end.SetPosition(400, 100, 3.14159265358979);
  object.SetLineColor(255, 0, 0, 255);
  const swftest::Movie movie = scene.Read();
  ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);
  const swftest::Shape& shape = movie.shapes.at(object.m_shapeId);
  ASSERT_EQ(shape.paths.size(), 1u);
  EXPECT_NEAR(shape.paths[0].start.x, (100 + 20) * 8, 8);           // cut by the triangle's length
  EXPECT_NEAR(shape.paths[0].edges.back().anchor.x, (400 - 15) * 8, 8);  // and by the circle's
  // The circle: radius 15 x 8 around its centre, drawn as 16 edges.
  const swftest::Shape& circle = movie.shapes.at(line.m_end.m_id);
  ASSERT_FALSE(circle.paths.empty());
  EXPECT_EQ(circle.paths[0].edges.size(), 16u);
  EXPECT_NEAR(circle.paths[0].start.x, 400 * 8 + 120, 2);  // centred on the line end
  const swftest::Place* place = FindPlace(movie.tags, line.m_end.m_id);
  ASSERT_NE(place, nullptr);
  EXPECT_TRUE(place->hasColorTransform);
}

// Plays a timeline's placements and removals as a player keeps its display
// list: a placement without the move flag on an occupied depth is ignored
// there, so it is reported, and so is a page part left on the main timeline.
// Returns the characters placed on the main timeline, by depth.
std::map<std::uint16_t, std::vector<std::uint16_t>> PlayDepths(const std::vector<swftest::Tag>& tags,
                                                              std::vector<std::string>& faults, bool main = true) {
  std::map<std::uint16_t, std::uint16_t> shown;
  std::map<std::uint16_t, std::vector<std::uint16_t>> placed;
  for (const swftest::Tag& t : tags) {
    if (!t.children.empty()) PlayDepths(t.children, faults, false);
    if (t.code == 5 || t.code == 28) shown.erase(t.removeDepth);
    if (!t.place || t.place->move || !t.place->character) continue;
    const std::uint16_t depth = t.place->depth, character = *t.place->character;
    if (shown.count(depth) != 0)
      faults.push_back("character " + std::to_string(character) + " placed on depth " + std::to_string(depth) +
                       " held by " + std::to_string(shown[depth]));
    shown[depth] = character;
    placed[depth].push_back(character);
  }
  for (const auto& [depth, character] : shown)
    if (main && depth >= 1000) faults.push_back("depth " + std::to_string(depth) + " left after the page");
  return placed;
}

TEST(FlashMovie, EveryPartOfAnObjectHasADepthOfItsOwn) {
  Scene scene;
  // An unfilled dashed line with text, arrowheads at both ends and a shadow:
  // every kind of part, the shadow repeating the text and arrowheads.
  CFlashObject& line = scene.Add();
  auto item = std::make_unique<CFlashPathItem>();
  item->SetClosed(false);
  item->GetPath().Add(std::make_unique<CFlashPoint>(100, 100));
  item->GetPath().Add(std::make_unique<CFlashLine>(DoublePoint{100, 100}, DoublePoint{400, 100}));
  item->m_points = {{100, 100}, {400, 100}};
  CFlashPathItem& path = *item;
  line.AddPathItem(std::move(item));
  line.SetBounds(100, 100, 400, 100);
  path.m_begin.m_index = 2;
  path.m_begin.m_sizeClass = 2;
  path.m_begin.SetPosition(100, 100, 0);
  path.m_end.m_index = 12;
  path.m_end.m_sizeClass = 2;
  path.m_end.SetPosition(400, 100, 3.14159265358979);
  line.m_fill.type = FlashFill::kNone;
  line.m_line.kind = 2;
  line.m_dashStore = {80, 30, 80, 30, 80, 30, 80, 30, 80, 30, 80, 30};
  line.m_dashPattern = line.m_dashStore.data();
  line.m_shadowFill.type = FlashFill::kSolid;
  line.m_shadowFill.color1 = 0xFF404040;
  line.m_shadowDx = line.m_shadowDy = 5;
  FlashTextRun run;
  run.face = u"Liberation Sans";
  run.end = 2;
  line.SetText(u"AB", {run}, {{150, 90, 0, 2, 0}});
  // A linked square after it: its button takes the place of its shape.
  CFlashObject& linked = scene.Add();
  Square(linked, 500, 100, 100);
  linked.SetHyperLink(CFlashHyperLink(0, CFlashHyperLink::kPage));

  const swftest::Movie movie = scene.Read();
  ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);
  std::vector<std::string> faults;
  const auto placed = PlayDepths(movie.tags, faults);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);

  const auto depthsOf = [&](std::uint16_t character) {
    std::vector<std::uint16_t> depths;
    for (const auto& [depth, characters] : placed)
      for (std::uint16_t c : characters)
        if (c == character) depths.push_back(depth);
    return depths;
  };
  const std::uint16_t text = line.m_textSpriteId, dash = path.m_dashShapeId, begin = path.m_begin.m_id,
                      end = path.m_end.m_id, shape = line.m_shapeId, shadow = line.m_shadowShapeId;
  for (std::uint16_t id : {text, dash, begin, end, shape, shadow}) ASSERT_NE(id, 0);
  // The text and the arrowheads twice, in the normal and the shadow pass.
  ASSERT_EQ(depthsOf(text).size(), 2u);
  ASSERT_EQ(depthsOf(begin).size(), 2u);
  ASSERT_EQ(depthsOf(end).size(), 2u);
  ASSERT_EQ(depthsOf(dash).size(), 1u);
  ASSERT_EQ(depthsOf(shape).size(), 1u);
  ASSERT_EQ(depthsOf(shadow).size(), 1u);
  // Stacked from the top: text, dashes, arrowheads, shape, then the shadow's
  // text, arrowheads and shape; all within the line's own block.
  const std::uint16_t top = depthsOf(text).back(), shadowText = depthsOf(text).front();
  EXPECT_GT(top, depthsOf(dash)[0]);
  EXPECT_GT(depthsOf(dash)[0], depthsOf(begin).back());
  EXPECT_GT(depthsOf(end).back(), depthsOf(shape)[0]);
  EXPECT_GT(depthsOf(shape)[0], shadowText);
  EXPECT_GT(shadowText, depthsOf(begin).front());
  EXPECT_GT(depthsOf(end).front(), depthsOf(shadow)[0]);
  EXPECT_GT(depthsOf(shadow)[0], line.m_depth);
  EXPECT_EQ(top, line.TopDepth());
  // The linked square shows its button, above everything of the line.
  const std::vector<std::uint16_t> button = depthsOf(linked.m_link.GetButton()->Id());
  ASSERT_EQ(button.size(), 1u);
  EXPECT_GT(button[0], top);
  EXPECT_TRUE(depthsOf(linked.m_shapeId).empty());
}

TEST(FlashMovie, GlyphsAreSharedAndAdvanceByTheRunSize) {
  Scene scene;
  FlashTextRun run;
  run.face = u"Liberation Sans";
  run.end = 2;
  CFlashGlyphTable& glyphs = scene.movie.Glyphs();
  EXPECT_EQ(glyphs.Add(u'A', run), 0);
  FlashTextRun other = run;
  other.size = 30;
  other.color.r = 255;
  EXPECT_EQ(glyphs.Add(u'A', other), 0);  // colour and size are not part of the key
  other.style = kFlashBold;
  EXPECT_EQ(glyphs.Add(u'A', other), 1);
  EXPECT_EQ(glyphs.Count(), 2u);
  EXPECT_GT(glyphs.Advance(u'A', run.face, 0), 0);
  EXPECT_EQ(glyphs.FontId(), 1);

  CFlashObject& object = scene.Add();
  object.SetText(u"AB", {run}, {{10, 10, 0, 2, 0}});
  object.SetHyperLink(CFlashHyperLink("x.org", CFlashHyperLink::kUrl));
  const swftest::Movie movie = scene.Read();
  ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);
  ASSERT_GE(movie.tags.size(), 2u);
  EXPECT_EQ(movie.tags[0].code, 10);  // the font first, then its information
  EXPECT_EQ(movie.tags[1].code, 13);
  // The link's button reacts over the text fragment: one hidden rectangle.
  const swftest::Button& button = movie.buttons.at(object.m_link.GetButton()->Id());
  ASSERT_EQ(button.records.size(), 2u);
  EXPECT_EQ(button.records[1].states, 0x08);
  EXPECT_EQ(movie.spriteFrames.at(object.m_textSpriteId), 0);
}

TEST(FlashMovie, FontCodeTableKeepsCharactersBeyondLatin1) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<std::uint16_t> codes;
  };
  const Case cases[] = {
      {"Latin-1 only", u"A\u00e9", {0x41, 0xE9}},
      // A code beyond 0xFF makes the whole table wide instead of cutting it to its low byte.
      {"beyond Latin-1", u"A\u0100\u4e2d", {0x41, 0x100, 0x4E2D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    FlashTextRun run;
    run.face = u"Liberation Sans";
    run.end = static_cast<std::int32_t>(c.text.size());
    scene.Add().SetText(c.text, {run}, {{10, 10, 0, run.end, 0}});
    const swftest::Movie movie = scene.Read();
    ASSERT_TRUE(movie.errors.empty()) << ::testing::PrintToString(movie.errors);
    ASSERT_GE(movie.tags.size(), 2u);
    ASSERT_EQ(movie.tags[1].code, 13);
    EXPECT_EQ(movie.tags[1].fontCodes, c.codes);
  }
}

TEST(FlashMovie, FontCorrectionsPerFace) {
  struct Case {
    const char* name;
    std::u16string face;
    std::int32_t weight;
    FlashLogicalFont want;
  };
  const Case cases[] = {
      {"Verdana bold", u"Verdana", 700, {1481, 724, 700}},  // 533 x 1.21 = 644, x 1.125 = 724
      {"Impact bold has no bold factor", u"Impact", 700, {1435, 531, 700}},
      {"unknown face", u"Liberation Sans", 400, {1333, 533, 400}},
      {"names compare case-sensitively", u"arial", 400, {1333, 533, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlashLogicalFont font{1333, 533, c.weight};
    AdjustFontForFlash(c.face, font);
    EXPECT_EQ(font.height, c.want.height);
    EXPECT_EQ(font.width, c.want.width);
  }
}

// The page frames' scripts, read from the file.
std::vector<const swftest::Tag*> Scripts(const swftest::Movie& movie) {
  std::vector<const swftest::Tag*> out;
  for (const swftest::Tag& t : movie.tags)
    if (t.code == 12) out.push_back(&t);
  return out;
}

TEST(FlashMovie, FramesWaitForAClickOrADelayAndGoToTheNextPage) {
  CFlashMovie movie(1000, 500, 0, 20, 1.0, 1.0, 1.0);
  for (int i = 0; i < 2; ++i) {
    auto frame = std::make_unique<CFlashFrame>();
    CFlashFrame& f = *frame;
    movie.AddFrame(std::move(frame), i);
    f.SetRoot(std::make_unique<CFlashGroup>());
    if (i == 1) {
      f.m_advanceOnClick = false;
      f.m_delay = 3000;
    }
  }
  const swftest::Movie read = swftest::Read(movie.Serialize());
  ASSERT_TRUE(read.errors.empty()) << ::testing::PrintToString(read.errors);
  const auto scripts = Scripts(read);
  // Page 0 sets NF to the next page's label; the last page to the empty one.
  EXPECT_EQ(scripts[0]->actions[1].strings, std::vector<std::string>{"Frame1"});
  const auto last = std::find_if(scripts.begin() + 1, scripts.end(), [](const swftest::Tag* t) {
    return t->actions.size() > 1 && t->actions[0].strings == std::vector<std::string>{"NF"} &&
           t->actions[2].code == 0x1D;
  });
  ASSERT_NE(last, scripts.end());
  EXPECT_EQ((*last)->actions[1].strings, std::vector<std::string>{""});

  // The click-to-continue sprite of page 0: a placement with a mouse-up
  // handler, and a program whose first ActionIf skips only ActionPlay.
  const swftest::Place* control = nullptr;
  for (const swftest::Tag& t : read.tags)
    if (t.place && !t.place->clipActions.empty()) control = &*t.place;
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->clipActions[0].first, 0x0020);
  EXPECT_EQ(control->tx, 2000);
  const swftest::Tag* sprite = nullptr;
  for (const swftest::Tag& t : read.tags)
    if (t.code == 39 && t.id == *control->character) sprite = &t;
  ASSERT_NE(sprite, nullptr);
  const auto& program = sprite->children[2].actions;
  ASSERT_EQ(program.size(), 6u);
  EXPECT_EQ(program[4].code, 0x9D);
  EXPECT_EQ(program[4].offset, 1);
  EXPECT_EQ(program[5].code, 0x06);

  // Page 1 on a timer of 3 s at 20 frames a second: 60 frames of waiting
  // between its waiting frame and its still picture, and no click sprite.
  std::size_t label1 = 0;
  for (std::size_t i = 0; i < read.tags.size(); ++i)
    if (read.tags[i].code == 43 && read.tags[i].label == "Frame1") label1 = i;
  std::size_t run = 0, longest = 0;
  for (std::size_t i = label1; i < read.tags.size(); ++i) {
    run = read.tags[i].code == 1 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_EQ(longest, 61u);  // the delay's 60 and the waiting frame's own
}

TEST(FlashExportStyle, TransparencyAndGradientBitmap) {
  struct Case {
    std::uint8_t transparency, alpha;
  };
  for (const Case& c : {Case{0, 255}, Case{50, 127}, Case{96, 11}, Case{100, 0}, Case{101, 0}})
    EXPECT_EQ(AlphaOfTransparency(c.transparency), c.alpha) << int(c.transparency);
  std::vector<std::uint32_t> pixels(128 * 128);
  CFlashExport::MakeGradientBitmap(pixels.data(), 56, 0xFFFFFF, 0x000000);
  EXPECT_EQ(pixels[0], 0x00000000u);               // row 0, column 0: black
  EXPECT_EQ(pixels[127 * 128 + 127], 0xFFFFFF00u);  // row 127, column 127: white
}

}  // namespace
