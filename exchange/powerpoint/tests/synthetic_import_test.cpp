// Shows built record by record: placement of groups, turned and flipped
// shapes, backgrounds, connectors, text runs, slide jumps, and damaged
// files of every kind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <tuple>

#include "core/progress_interface.h"
#include "exchange/powerpoint/memory_stream.h"
#include "exchange/powerpoint/zcodec.h"
#include "import_support.h"
#include "model/geometry/mv_shape.h"
#include "platform/com/com_storage.h"
#include "ppt_builder.h"

namespace {

using namespace ppttest;

constexpr double k = 0.4409722223064357;
// Lines of one-point characters, in 0.1 mm: as per-cent spaces count it,
// and a single line.
constexpr double kLine = 1.25 * 254.0 / 72.0;
constexpr double kSingle = 1.2 * 254.0 / 72.0;

Bytes Box(std::uint32_t spid, std::int16_t top, std::int16_t left, std::int16_t right, std::int16_t bottom,
          std::uint32_t flags = 0, std::uint16_t type = 1, const std::vector<Property>& properties = {},
          const Bytes& extra = {}) {
  return Shape(type, spid, kAnchor | kHaveSpt | flags, ClientAnchor(top, left, right, bottom), properties, extra);
}

TEST(SyntheticImport, GroupsScaleTheirMembersIntoTheirFrame) {
  // A group of 1000 x 500 master units whose own coordinates span 2000 x
  // 1000, holding two squares of 1000 and a nested group of one square.
  const Bytes inner = Container(0xF003, {Shape(0, 20, kGroup | kChild | kAnchor, Cat({Spgr(0, 0, 100, 100), ChildAnchor(0, 1000, 1000, 2000)})),
                                         Shape(1, 21, kChild | kAnchor | kHaveSpt, ChildAnchor(0, 0, 50, 50))});
  const Bytes group = Container(0xF003, {Shape(0, 10, kGroup | kAnchor, Cat({Spgr(0, 0, 2000, 1000), ClientAnchor(0, 0, 1000, 500)})),
                                         Shape(1, 11, kChild | kAnchor | kHaveSpt, ChildAnchor(0, 0, 1000, 1000)),
                                         Shape(1, 12, kChild | kAnchor | kHaveSpt, ChildAnchor(1000, 0, 2000, 1000)),
                                         inner});
  Slide slide;
  slide.shapes = group;
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  auto* outer = dynamic_cast<CMVGroup*>(doc.GetPageAt(0)->GetPaintAt(0));
  ASSERT_NE(outer, nullptr);
  EXPECT_NEAR(outer->GetWidth(), 1000 * k, 1e-6);
  ASSERT_EQ(outer->GetPaintCount(), 3);
  CMVPaint* second = outer->GetPaintAt(1);
  // The group's own coordinates are kept in whole tenths of a millimetre,
  // which costs the members a fraction of one.
  EXPECT_NEAR(second->GetWidth(), 500 * k, 0.5);  // half size
  EXPECT_NEAR(second->GetPinX(), 750 * k, 0.5);   // in the group's frame
  auto* nested = dynamic_cast<CMVGroup*>(outer->GetPaintAt(2));
  ASSERT_NE(nested, nullptr);
  EXPECT_NEAR(nested->GetWidth(), 500 * k, 0.5);
  ASSERT_EQ(nested->GetPaintCount(), 1);
  // 50 of the nested group's 100 units: half of its 500 * k.
  EXPECT_NEAR(nested->GetPaintAt(0)->GetWidth(), 250 * k, 0.5);
}

TEST(SyntheticImport, TurnedFlippedAndBackgroundShapes) {
  Slide slide;
  slide.flags = 0x3;  // own background
  slide.shapes = Cat({
      Box(10, 0, 0, 100, 50, 0, 1, {{0x0004, 90u << 16}}),               // turned by 90 degrees
      Box(11, 100, 0, 1000, 600, 0x40, 20),                              // a line flipped horizontally
      Box(12, 100, 100, 200, 200, 0x400, 1),                             // background
      Box(13, 300, 300, 500, 400, 0x80, 5),                              // a flipped triangle
  });
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  CMVPage& page = *doc.GetPageAt(0);
  ASSERT_EQ(page.GetPaintCount(), 4);
  CMVPaint* turned = page.GetPaintAt(0);
  EXPECT_NEAR(turned->GetWidth(), 50 * k, 1e-6);  // width and height swap about the centre
  EXPECT_NEAR(turned->GetHeight(), 100 * k, 1e-6);
  EXPECT_NEAR(turned->GetPinX(), 50 * k, 1e-6);
  EXPECT_NEAR(std::fmod(turned->GetAngle() + 4 * M_PI, 2 * M_PI), M_PI / 2, 1e-6);
  auto* line = dynamic_cast<CMVPlaceObject*>(page.GetPaintAt(1));
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(line->IsOneDimensional());
  EXPECT_NEAR(line->GetBeginPoint().x, 1000 * k, 1e-6);  // the ends swap their x
  EXPECT_NEAR(line->GetEndPoint().x, 0, 1e-6);
  EXPECT_NEAR(line->GetBeginPoint().y, 100 * k, 1e-6);
  CMVPaint* background = page.GetPaintAt(2);
  EXPECT_NEAR(background->GetWidth(), doc.GetPageWidth(), 1e-6);
  EXPECT_NEAR(background->GetPinY(), doc.GetPageHeight() / 2, 1e-6);
  EXPECT_EQ(background->GetLayer(), doc.GetLayerCount() - 1);
}

Bytes Rule(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  return Record(0xF012, U32s({1, a, b, c, 0, 0}), 0, 1);
}

TEST(SyntheticImport, ConnectorsGlueToTheShapesUnderTheirEnds) {
  Slide slide;
  slide.shapes = Cat({Box(10, 0, 0, 400, 400), Box(11, 0, 1000, 1400, 400),
                      Box(12, 200, 200, 1200, 200, 0x100, 32),   // from inside 10 to inside 11
                      Box(13, 2000, 2000, 2500, 2000, 0x100, 32)});  // between nothing
  slide.solver = Container(0xF005, {Rule(10, 11, 12), Rule(10, 11, 13), Rule(10, 99, 12)});
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  auto* glued = dynamic_cast<CMVPlaceObject*>(doc.GetPageAt(0)->GetPaintAt(2));
  auto* loose = dynamic_cast<CMVPlaceObject*>(doc.GetPageAt(0)->GetPaintAt(3));
  ASSERT_TRUE(glued && loose);
  EXPECT_NE(glued->GetBeginGlueKind(), CMVPlaceObject::kGlueNone);
  EXPECT_NE(glued->GetEndGlueKind(), CMVPlaceObject::kGlueNone);
  EXPECT_EQ(loose->GetBeginGlueKind(), CMVPlaceObject::kGlueNone);
  EXPECT_EQ(loose->GetEndGlueKind(), CMVPlaceObject::kGlueNone);
}

Bytes Jump(std::uint8_t action, std::uint8_t jump) {
  Bytes atom = U32s({0, 0});
  for (std::uint8_t b : {action, std::uint8_t{0}, jump, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0},
                         std::uint8_t{0}, std::uint8_t{0}})
    atom.push_back(b);
  return Container(0xF011, {Container(4082, {Record(4083, atom)})});
}

TEST(SyntheticImport, SlideJumpsBecomePageLinks) {
  std::vector<Slide> slides(3);
  slides[0].shapes = Box(10, 0, 0, 100, 100, 0, 1, {}, Jump(3, 1));  // next
  slides[1].shapes = Box(10, 0, 0, 100, 100, 0, 1, {}, Jump(3, 3));  // first
  slides[2].shapes = Box(10, 0, 0, 100, 100, 0, 1, {}, Jump(3, 1));  // next, from the last
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, slides), doc), "");
  auto target = [&doc](int page) {
    const CMVHyperLink* link = doc.GetHyperlinkBook()->FindLink(doc.GetPageAt(page)->GetPaintAt(0)->GetHyperlink());
    return link ? link->GetTargetPageId() : 0;
  };
  EXPECT_EQ(target(0), doc.GetPageAt(1)->GetId());
  EXPECT_EQ(target(1), doc.GetPageAt(0)->GetId());
  EXPECT_EQ(target(2), 0);
}

Bytes StyleRuns(std::uint32_t count, std::uint16_t level, std::int16_t lineSpacing, std::int16_t before,
                std::uint16_t size) {
  Bytes b = U32s({count});
  Put16(b, level);
  Put32(b, 0x3000);
  Put16(b, static_cast<std::uint16_t>(lineSpacing));
  Put16(b, static_cast<std::uint16_t>(before));
  b = Cat({b, U32s({count, 0x20000})});
  Put16(b, size);
  return Record(4001, b);
}

TEST(SyntheticImport, TextRunsSpacingAndLevels) {
  Slide slide;
  slide.shapes = Cat({
      Box(10, 0, 0, 1000, 200, 0, 1, {}, TextBox(0, u"Two\rwords", StyleRuns(10, 0x0300, -576, 20, 24))),
      Box(11, 300, 0, 1000, 500, 0, 1, {}, TextBox(4, u"Body", StyleRuns(5, 0x0900, 80, -40, 18))),
  });
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  CMVPaint* title = FindText(doc, 0, u"Two\nwords");
  ASSERT_NE(title, nullptr);
  CMVParaProps* p = title->GetTextBlockIfAny()->GetParagraph(0);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->lineSpacing.GetFloat(), 576 * k, 1e-3) << "one inch";
  EXPECT_NEAR(p->spaceBefore.GetFloat(), 0.2 * kLine * 24, 1e-3) << "a fifth of a 24-point line";
  EXPECT_EQ(RunAt(title, 0)->GetSize(), 24);
  CMVPaint* body = FindText(doc, 0, u"Body");
  ASSERT_NE(body, nullptr);
  CMVParaProps* q = body->GetTextBlockIfAny()->GetParagraph(0);
  EXPECT_NEAR(q->lineSpacing.GetFloat(), 0.8 * kSingle * 18, 1e-3) << "80 % of a single 18-point line";
  EXPECT_NEAR(q->spaceBefore.GetFloat(), 40 * k, 1e-3);
}

// One paragraph run may cover several paragraphs: each takes the run's
// alignment, and a per-cent line spacing of its own characters' size.
TEST(SyntheticImport, ARunOverSeveralParagraphsGivesEachItsProperties) {
  Bytes b = U32s({10});
  Put16(b, 0);
  Put32(b, 0x1800);
  Put16(b, 2);    // right
  Put16(b, 100);  // single lines
  for (const auto& [count, size] : {std::pair<std::uint32_t, std::uint16_t>{4, 40}, {6, 10}}) {
    b = Cat({b, U32s({count, 0x20000})});
    Put16(b, size);
  }
  Slide slide;
  slide.shapes = Box(10, 0, 0, 3000, 2000, 0, 1, {}, TextBox(4, u"Big\rsmall", Record(4001, b)));
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  CMVPaint* shape = FindText(doc, 0, u"Big");
  ASSERT_NE(shape, nullptr);
  CMVText& text = *shape->GetTextBlockIfAny();
  ASSERT_EQ(text.GetParagraphCount(), 2);
  for (const auto& [index, size] : {std::pair<int, double>{0, 40}, {1, 10}}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(text.GetParagraph(index)->horizontalAlign.GetByte(), 2);
    EXPECT_NEAR(text.GetParagraph(index)->lineSpacing.GetFloat(), kSingle * size, 1e-3);
  }
}

// One body level of a master text style: line spacing, space before and
// after, character size.
Bytes BodyStyle(std::int16_t line, std::int16_t before, std::int16_t after, std::uint16_t size) {
  Bytes b;
  Put16(b, 1);
  Put32(b, 0x7000);
  for (std::int16_t v : {line, before, after}) Put16(b, static_cast<std::uint16_t>(v));
  Put32(b, 0x20000);
  Put16(b, size);
  return Record(4003, b, 1);
}

// Paragraph runs of the given levels, each with only the space-before field
// when `before` is given.
Bytes ParagraphRuns(const std::vector<std::tuple<std::uint32_t, std::uint16_t, std::optional<std::int16_t>>>& runs) {
  Bytes b;
  for (const auto& [count, level, before] : runs) {
    Put32(b, count);
    Put16(b, level);
    Put32(b, before ? 0x2000 : 0);
    if (before) Put16(b, static_cast<std::uint16_t>(*before));
  }
  return Record(4001, b);
}

// What a paragraph's own run leaves out comes from its master level: the
// spacing of body text follows the master's text style, per level, with or
// without runs of its own.
TEST(SyntheticImport, ParagraphSpacingInheritsTheMastersLevel) {
  Master master;
  master.textStyles = BodyStyle(90, 50, -144, 20);
  Slide slide;
  slide.shapes = Cat({
      Box(10, 0, 0, 3000, 2000, 0, 1, {}, TextBox(1, u"One\rTwo\rThree", ParagraphRuns({{4, 0, {}}, {4, 0, -288}, {6, 1, {}}}))),
      Box(11, 2000, 0, 3000, 3000, 0, 1, {}, TextBox(1, u"Alone")),
      Box(12, 3000, 0, 3000, 4000, 0, 1, {}, TextBox(4, u"Other", ParagraphRuns({{6, 0, {}}}))),
  });
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}, {}, master), doc), "");
  struct Case {
    const char* name;
    const char16_t* text;
    int paragraph;
    double line, before, after;
  };
  const double percent = 0.5 * kLine * 20, after = 144 * k;
  const Case cases[] = {
      {"inherits every field", u"One", 0, 0.9 * kSingle * 20, percent, after},
      {"its own space before, in master units", u"One", 1, 0.9 * kSingle * 20, 288 * k, after},
      {"a level the master leaves out keeps the type's default", u"One", 2, kSingle * 32, 0.2 * kLine * 32, 0},
      {"no runs: level 0", u"Alone", 0, 0.9 * kSingle * 20, percent, after},
      {"another text type keeps its own default", u"Other", 0, kSingle * 24, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVPaint* shape = FindText(doc, 0, c.text);
    ASSERT_NE(shape, nullptr);
    CMVParaProps* p = shape->GetTextBlockIfAny()->GetParagraph(c.paragraph);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->lineSpacing.GetFloat(), c.line, 1e-3);
    EXPECT_NEAR(p->spaceBefore.GetFloat(), c.before, 1e-3);
    EXPECT_NEAR(p->spaceAfter.GetFloat(), c.after, 1e-3);
  }
}

// A slide's placeholders are copies of the master's, fitted to the slide's
// own frames: shape and text must lie in those frames, not offset by half
// the master placeholder's size.
TEST(SyntheticImport, PlaceholdersCopiedFromTheMasterLieInTheirFrames) {
  auto placeholder = [](std::uint8_t placementId) {
    Bytes atom = U32s({0xFFFFFFFFu});
    atom.push_back(placementId);
    atom.push_back(0);
    Put16(atom, 0);
    return Container(0xF011, {Record(0x0BC3, atom)});
  };
  const Bytes master = Cat({
      Box(0x402, 100, 200, 5500, 900, 0, 1, {{0x0087, 1}}, Cat({placeholder(1), TextBox(0, u"Master title")})),
      Box(0x403, 1000, 200, 5500, 3800, 0, 1, {}, Cat({placeholder(2), TextBox(1, u"Master body")})),
  });
  Slide slide;
  slide.shapes = Cat({
      Box(10, 1300, 400, 5300, 2200, 0, 1, {{0x0301, 0x402}}, Cat({placeholder(15), TextBox(6, u"Title")})),
      Box(11, 2400, 900, 4900, 3500, 0, 1, {{0x0301, 0x403}}, Cat({placeholder(16), TextBox(5, u"Subtitle")})),
  });
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation(master, {slide}), doc), "");
  struct Case {
    const char16_t* text;
    double left, top, right, bottom;
  };
  for (const Case& c : {Case{u"Title", 400, 1300, 5300, 2200}, Case{u"Subtitle", 900, 2400, 4900, 3500}}) {
    CMVPaint* shape = FindText(doc, 0, c.text);
    ASSERT_NE(shape, nullptr) << mv::Utf16ToUtf8(c.text);
    CMVText* text = shape->GetTextBlockIfAny();
    for (const MVDPoint corner : {shape->LocalToWorld({0, 0}), text->LocalToWorld({0, 0})}) {
      EXPECT_NEAR(corner.x, c.left * k, 0.5) << mv::Utf16ToUtf8(c.text);
      EXPECT_NEAR(corner.y, c.top * k, 0.5) << mv::Utf16ToUtf8(c.text);
    }
    const MVDPoint far = shape->LocalToWorld({shape->GetWidth(), shape->GetHeight()});
    EXPECT_NEAR(far.x, c.right * k, 0.5) << mv::Utf16ToUtf8(c.text);
    EXPECT_NEAR(far.y, c.bottom * k, 0.5) << mv::Utf16ToUtf8(c.text);
  }
}

// Text that must not wrap widens its frame to its one line; wrapping text,
// and text that already fits, keep the frame of their shape.
TEST(SyntheticImport, UnwrappedTextWidensItsFrame) {
  const std::u16string line = u"A line far too long for a frame this narrow";
  Slide slide;
  slide.shapes = Cat({
      Box(10, 0, 0, 200, 100, 0, 1, {{0x0085, 2}}, TextBox(4, line)),
      Box(11, 200, 0, 200, 300, 0, 1, {}, TextBox(4, line + u" ")),
      Box(12, 400, 0, 4000, 500, 0, 1, {{0x0085, 2}}, TextBox(4, u"Short")),
  });
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  CMVText* unwrapped = FindText(doc, 0, line)->GetTextBlockIfAny();
  double naturalWidth = 0, naturalHeight = 0;
  unwrapped->GetTextSize(naturalWidth, naturalHeight);
  EXPECT_GT(naturalWidth, 200 * k);
  EXPECT_NEAR(unwrapped->GetWidth(), naturalWidth, 0.5);
  unwrapped->UpdateLayout();
  EXPECT_EQ(unwrapped->Lines().GetCount(), 1);
  // The text stays centred on its shape.
  EXPECT_NEAR(unwrapped->GetPinX() - unwrapped->GetLocPinX() + unwrapped->GetWidth() / 2, 100 * k, 0.5);
  EXPECT_NEAR(FindText(doc, 0, line + u" ")->GetTextBlockIfAny()->GetWidth(), 200 * k, 1e-6);
  EXPECT_NEAR(FindText(doc, 0, u"Short")->GetTextBlockIfAny()->GetWidth(), 4000 * k, 1e-6);
  // Unwrapped text keeps the file's insets (0.1 and 0.05 inch by default):
  // left-aligned, it starts at the inset, not at the frame's edge.
  for (const char16_t* which : {u"Short", u"A line far"}) {
    const CMVTextBlockProps& block = FindText(doc, 0, which)->GetTextBlockIfAny()->TextBlock();
    EXPECT_EQ(block.leftMargin.GetFloat(), 25) << mv::Utf16ToUtf8(which);
    EXPECT_EQ(block.rightMargin.GetFloat(), 25);
    EXPECT_EQ(block.topMargin.GetFloat(), 12);
  }
  EXPECT_GE(unwrapped->GetWidth(), naturalWidth - 0.5) << "the insets are part of the frame's width";
}

// Fit-shape-to-text (with its use bit) gives the shape the height its text
// needs, keeping the edge the text is anchored to; without the property, or
// with the bit but not its use bit, the shape keeps its frame.
TEST(SyntheticImport, ShapesFitTheirTextWhenAsked) {
  const std::u16string text = u" One\rTwo\rThree\rFour";
  struct Case {
    std::int16_t left, top, bottom;
    std::vector<Property> properties;
    bool fits;
    double keptY;  // master units: the edge that stays
  } cases[] = {
      {0, 100, 200, {{0x00BF, 0x00020002}}, true, 100},                   // too low: grows from its top
      {1200, 100, 2400, {{0x0087, 2}, {0x00BF, 0x00020002}}, true, 2400},  // too high: shrinks to its bottom
      {2400, 100, 2400, {{0x0087, 1}, {0x00BF, 0x00020002}}, true, 1250},  // centred text keeps the middle
      {3600, 100, 200, {}, false, 0},
      {4800, 100, 200, {{0x00BF, 0x00000002}}, false, 0},
  };
  Slide slide;
  std::uint32_t spid = 10;
  for (const Case& c : cases)
    slide.shapes = Cat({slide.shapes, Box(spid++, c.top, c.left, static_cast<std::int16_t>(c.left + 1000), c.bottom, 0, 1,
                                          c.properties, TextBox(4, std::u16string(1, u'A' + c.left / 1200) + text))});
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  // Every cell must already hold what its formula gives: a document saved
  // and opened again, or drawn, recalculates them and must not move a shape.
  doc.RecalculateAll();
  for (const Case& c : cases) {
    CMVPaint* shape = FindText(doc, 0, std::u16string(1, u'A' + c.left / 1200) + u" One");
    ASSERT_NE(shape, nullptr) << c.left;
    CMVText* block = shape->GetTextBlockIfAny();
    const double needed = block->GetTextHeight(block->GetString(), block->GetWidth());
    const double top = shape->GetPinY() - shape->GetLocPinY(), bottom = top + shape->GetHeight();
    if (!c.fits) {
      EXPECT_NEAR(shape->GetHeight(), (c.bottom - c.top) * k, 1e-6) << c.left;
      continue;
    }
    EXPECT_NEAR(shape->GetHeight(), needed, 0.5) << c.left;
    EXPECT_NEAR(block->GetHeight(), needed, 0.5) << c.left;
    // The lines the text is drawn from were laid out in the fitted frame,
    // not in the frame before (a centred text would hang out of it).
    block->UpdateLayout();
    const CMVTextLineList& lines = block->Lines();
    ASSERT_GT(lines.GetCount(), 0) << c.left;
    EXPECT_GE(lines.At(0).y, -0.5) << c.left;
    EXPECT_LE(lines.At(lines.GetCount() - 1).y + lines.At(lines.GetCount() - 1).height, block->GetHeight() + 0.5)
        << c.left;
    const double kept = c.keptY == c.top ? top : c.keptY == c.bottom ? bottom : (top + bottom) / 2;
    EXPECT_NEAR(kept, c.keptY * k, 0.5) << c.left;
  }
}

// Text running top to bottom turns with its frame: the frame of a wide
// shape becomes a tall one over the same centre, and a line that must not
// wrap lengthens that frame downwards.
TEST(SyntheticImport, TextFlowingDownTurnsItsFrame) {
  const std::u16string line = u"Running down a line too long to fit";
  Slide slide;
  slide.shapes = Cat({Box(10, 0, 0, 1000, 200, 0, 1, {{0x0088, 1}}, TextBox(4, u"Down")),
                      Box(11, 0, 2000, 2200, 400, 0, 1, {{0x0085, 2}, {0x0088, 1}}, TextBox(4, line))});
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  CMVPaint* shape = FindText(doc, 0, u"Down");
  ASSERT_NE(shape, nullptr);
  CMVText* text = shape->GetTextBlockIfAny();
  EXPECT_NEAR(text->GetAngle(), 1.57079632675, 1e-6);
  EXPECT_NEAR(text->GetWidth(), 200 * k, 0.5);
  EXPECT_NEAR(text->GetHeight(), 1000 * k, 0.5);
  const MVDPoint centre = text->LocalToWorld(MVDPoint{text->GetWidth() / 2, text->GetHeight() / 2});
  EXPECT_NEAR(centre.x, 500 * k, 0.5);
  EXPECT_NEAR(centre.y, 100 * k, 0.5);

  CMVText* down = FindText(doc, 0, line)->GetTextBlockIfAny();
  double naturalWidth = 0, naturalHeight = 0;
  down->GetTextSize(naturalWidth, naturalHeight);
  EXPECT_GT(naturalWidth, 400 * k);
  EXPECT_NEAR(down->GetHeight(), naturalWidth, 0.5);
  EXPECT_NEAR(down->GetWidth(), 400 * k, 0.5);
}

// Ruler of the level-0 margin 576 with indent 0, and one that names only the
// margin of level 2 (as an office suite writes it for a plain text box).
TEST(SyntheticImport, RulerIndentsFollowTheirLevelBits) {
  Bytes levelZero = U32s({0x108});
  Put16(levelZero, 576);
  Put16(levelZero, 0);
  Bytes levelTwo = U32s({0x10});
  Put16(levelTwo, 468);
  Slide slide;
  slide.shapes = Cat({Box(10, 0, 0, 1000, 200, 0, 1, {},
                          TextBox(4, u"Hanging", Cat({StyleRuns(7, 0, 100, 0, 18), Record(4006, levelZero)}))),
                      Box(11, 300, 0, 1000, 500, 0, 1, {},
                          TextBox(4, u"Plain", Cat({StyleRuns(5, 0, 100, 0, 18), Record(4006, levelTwo)})))});
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  CMVParaProps* hanging = FindText(doc, 0, u"Hanging")->GetTextBlockIfAny()->GetParagraph(0);
  EXPECT_NEAR(hanging->leftIndent.GetFloat(), 576 * k, 1e-3);
  EXPECT_NEAR(hanging->firstIndent.GetFloat(), -576 * k, 1e-3);
  CMVParaProps* plain = FindText(doc, 0, u"Plain")->GetTextBlockIfAny()->GetParagraph(0);
  EXPECT_EQ(plain->leftIndent.GetFloat(), 0.0f);
}

// Tabs advance to default stops: the ruler's when it gives one, else the
// master level's (576 master units, one inch, unless the master says other).
TEST(SyntheticImport, TabsAdvanceToTheDefaultStops) {
  Bytes ruler = U32s({0x1});
  Put16(ruler, 288);
  Slide slide;
  slide.shapes = Cat({Box(10, 0, 0, 3000, 200, 0, 1, {}, TextBox(4, u"Master\ttab")),
                      Box(11, 300, 0, 3000, 500, 0, 1, {}, TextBox(4, u"Ruler\ttab", Record(4006, ruler)))});
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  EXPECT_NEAR(FindText(doc, 0, u"Master")->GetTextBlockIfAny()->TextBlock().defaultTabStop.GetFloat(), 576 * k, 1e-3);
  CMVText& text = *FindText(doc, 0, u"Ruler")->GetTextBlockIfAny();
  EXPECT_NEAR(text.TextBlock().defaultTabStop.GetFloat(), 288 * k, 1e-3);
  text.UpdateLayout();
  EXPECT_GT(text.Widths().At(5), 0) << "the tab advances to the next stop";
  EXPECT_LE(text.Widths().At(5), 288 * k);
}

TEST(SyntheticImport, OutlineTextFollowsTheSlideListAndStopsAtLoops) {
  Slide slide;
  // The slide's text lies in the slide list; its second text refers back to
  // itself (key 101).
  slide.slideListText = Cat({Record(3999, U32s({0})), Record(4000, Utf16(u"Listed title")),
                             Record(3999, U32s({1})), Record(3998, U32s({1}))});
  slide.shapes = Cat({Box(10, 0, 0, 1000, 200, 0, 1, {}, Container(0xF00D, {Record(3998, U32s({0}))})),
                      Box(11, 300, 0, 1000, 500, 0, 1, {}, Container(0xF00D, {Record(3998, U32s({1}))}))});
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  EXPECT_NE(FindText(doc, 0, u"Listed title"), nullptr);
  EXPECT_EQ(doc.GetPageAt(0)->GetPaintCount(), 2);
}

// --- Damaged and hostile input ----------------------------------------------

TEST(HostileImport, DamagedStreamsAreRefusedOrReadWithoutCrashing) {
  Slide slide;
  slide.shapes = Cat({Box(10, 0, 0, 400, 400, 0, 1, {}, TextBox(1, u"text")), Box(11, 0, 1000, 1400, 400)});
  slide.solver = Container(0xF005, {Rule(10, 11, 10)});
  const Bytes good = Presentation(Box(5, 0, 0, 100, 100), {slide, slide});
  // Every length cut short, every header length made huge: each import
  // returns, with an error or with what it could read.
  for (std::size_t cut = 0; cut < good.size(); cut += 7) {
    CMVDocument doc;
    (void)ImportStreams(std::span(good.data(), cut), doc);
  }
  for (std::size_t at = 4; at + 4 <= good.size(); at += 8) {
    Bytes bad = good;
    bad[at] = 0xF0, bad[at + 1] = 0xFF, bad[at + 2] = 0xFF, bad[at + 3] = 0xFF;
    CMVDocument doc;
    (void)ImportStreams(bad, doc);
  }
  CMVDocument empty;
  EXPECT_NE(ImportStreams({}, empty).find("no user edit"), std::string::npos);
}

TEST(HostileImport, PersistDirectoryPointingOutOfTheStream) {
  Bytes stream = Presentation({}, {Slide{}});
  const std::size_t master = stream.size() - 36 - 24 + 8 + 4 + 4;
  stream[master + 3] = 0x40;
  CMVDocument doc;
  const std::string error = ImportStreams(stream, doc);
  EXPECT_NE(error.find("outside the stream"), std::string::npos) << error;
}

TEST(HostileImport, DeepNestingAndSharedSlideRecordsAreBounded) {
  Bytes nested = Box(99, 0, 0, 10, 10);
  for (int i = 0; i < 200; ++i)
    nested = Container(0xF003, {Shape(0, static_cast<std::uint32_t>(100 + i), kGroup | kAnchor,
                                      Cat({Spgr(0, 0, 10, 10), ClientAnchor(0, 0, 10, 10)})),
                                nested});
  Slide slide;
  slide.shapes = nested;
  Bytes stream = Presentation({}, {slide, slide});
  // Both slides' directory entries name the first slide's record.
  const std::size_t entries = stream.size() - 36 - 28 + 8 + 4;
  for (int i = 0; i < 4; ++i) stream[entries + 12 + i] = stream[entries + 8 + i];
  CMVDocument doc;
  EXPECT_EQ(ImportStreams(stream, doc), "");
  EXPECT_EQ(doc.GetPageCount(), 3);
}

// A metafile blip whose header claims `claimed` bytes and whose stored data
// inflate to `real` zero bytes.
Bytes MetafileBlip(std::uint32_t claimed, std::uint32_t real) {
  std::vector<std::uint8_t> zeros(real, 0);
  SvMemoryStream out(512, 64);
  ZCodec codec(32768, 32768, 8);
  codec.BeginCompression(6);
  (void)codec.Compress(out, zeros.data(), real);
  (void)codec.EndCompression();
  const std::uint32_t packed = out.Seek(CGStream::kEnd);
  out.Flush();
  Bytes body(16, 0);
  body = Cat({body, U32s({claimed, 0, 0, 100, 100, 0, 0, packed}), Bytes{0, 0xFE}});
  body.insert(body.end(), out.GetData(), out.GetData() + packed);
  return Record(0xF01A, body, 0x3D4, 0);
}

TEST(HostileImport, PicturesThatInflateWithoutEndStayBounded) {
  // The blip store names two pictures at offsets 0 and the second blip's.
  const Bytes first = MetafileBlip(1000, 16u << 20);  // 16 MB of zeros into a 1000-byte picture
  const Bytes second = MetafileBlip(0xFFFFFFF0u, 1000);  // a claim beyond any picture
  const Bytes pictures = Cat({first, second});
  auto bse = [](std::uint32_t offset) {
    Bytes b(36, 0);
    b[0] = b[1] = 2;
    for (int i = 0; i < 4; ++i) b[28 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    return Record(0xF007, b, 2, 2);
  };
  const Bytes group = Container(1035, {Container(0xF000, {Container(0xF001, {bse(0), bse(static_cast<std::uint32_t>(first.size()))})})});
  Slide slide;
  slide.shapes = Cat({Box(10, 0, 0, 100, 100, 0, 75, {{0x4104, 1}}), Box(11, 0, 200, 300, 100, 0, 75, {{0x4104, 2}})});
  const auto started = std::chrono::steady_clock::now();
  CMVDocument doc;
  EXPECT_EQ(ImportStreams(Presentation({}, {slide}, group), doc, pictures), "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  // Neither picture loads: the first is 1000 zero bytes, the second is refused.
  EXPECT_EQ(doc.GetPageAt(0)->GetPaintCount(), 0);
}

TEST(HostileImport, FilesThatAreNoPresentation) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("mvppt-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string text = (folder / "text.ppt").string();
  {
    std::FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("not a compound file", f);
    std::fclose(f);
  }
  CMVDocument doc;
  EXPECT_NE(ImportFile(text, doc), "");
  EXPECT_NE(ImportFile((folder / "missing.ppt").string(), doc), "");

  // Compound files lacking one stream after the other.
  const Bytes stream = Presentation({}, {Slide{}});
  struct Case {
    std::vector<const char16_t*> streams;
    const char* reason;
  };
  const Case cases[] = {
      {{u"Current User", u"\x05" u"DocumentSummaryInformation"}, "PowerPoint Document"},
      {{u"PowerPoint Document", u"\x05" u"DocumentSummaryInformation"}, "Current User"},
      {{u"PowerPoint Document", u"Current User"}, "summary"},
      {{u"PowerPoint Document", u"Current User", u"\x05" u"DocumentSummaryInformation"}, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = (folder / ("case" + std::to_string(n++) + ".ppt")).string();
    {
      mv::ComPtr<IStorage> root;
      ASSERT_EQ(mv::CreateStorageFile(path, STGM_CREATE | STGM_READWRITE, root.Put()), NOERROR);
      for (const char16_t* name : c.streams) {
        mv::ComPtr<IStream> s;
        ASSERT_EQ(root->CreateStream(name, STGM_READWRITE, 0, 0, s.Put()), NOERROR);
        if (std::u16string_view(name) == u"PowerPoint Document") {
          ASSERT_EQ(s->Write(stream.data(), static_cast<ULONG>(stream.size()), nullptr), NOERROR);
        }
      }
      ASSERT_EQ(root->Commit(0), NOERROR);
    }
    CMVDocument each;
    const std::string error = ImportFile(path, each);
    if (*c.reason == 0) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
  std::filesystem::remove_all(folder);
}

// A bar of 0 .. 1000 that keeps every position it is moved to.
class RecordingProgress : public CMVProgressInterface {
 public:
  void StepIt() override { SetPos(m_position + 1); }
  std::int32_t GetPos() override { return m_position; }
  void SetPos(std::int32_t position) override {
    positions.push_back(position);
    m_position = position;
  }
  std::int32_t GetUpperLimit() override { return 1000; }

  std::vector<std::int32_t> positions;

 private:
  std::int32_t m_position = 0;
};

// The import shows how far it has come: a step for opening, one per slide,
// only forward, and the bar full at the end.
TEST(SyntheticImport, ProgressMovesForwardSlideBySlideToItsEnd) {
  CMVDocument doc;
  RecordingProgress progress;
  ASSERT_TRUE(mv::ImportPresentationStreams(Presentation({}, std::vector<Slide>(3)), {}, doc, nullptr, &progress).ok());
  ASSERT_GE(progress.positions.size(), 4u);
  EXPECT_EQ(progress.positions.front(), 250);  // opened: one of four steps
  EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
  EXPECT_EQ(std::adjacent_find(progress.positions.begin(), progress.positions.end()), progress.positions.end());
  EXPECT_EQ(progress.positions.back(), 1000);
}

}  // namespace
