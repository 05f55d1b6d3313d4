// What slides take from their master: the background, the placeholders'
// alignment, colours and borders, and the bullets of symbol fonts.
#include <gtest/gtest.h>

#include "import_support.h"
#include "model/shapes/draw_paint.h"
#include "ppt_builder.h"

namespace {

using namespace ppttest;

TEST(MasterInheritance, BackgroundShapeOfTheMasterIsFilledWithItsSchemeColour) {
  Master master;
  master.scheme[0] = 0x332211;
  // As written by the presentation program: no anchor, filled with scheme
  // colour 0 (the background), the fill booleans 0x120012.
  master.background = Shape(1, 1025, kBackgroundShape | kHaveSpt, {},
                            {{0x0181, 0x08000000}, {0x0183, 0x08000005}, {0x01BF, 0x120012}, {0x01FF, 0x80000}});
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {Slide{}}, {}, master), doc), "");
  CMVPage* masterPage = doc.GetPageAt(1);
  ASSERT_NE(masterPage, nullptr);
  CMVPaint* background = nullptr;
  for (int i = 0; i < masterPage->GetPaintCount(); ++i)
    if (masterPage->GetPaintAt(i)->GetLayer() == doc.GetLayerCount() - 1) background = masterPage->GetPaintAt(i);
  ASSERT_NE(background, nullptr);
  auto* paint = dynamic_cast<CMVDrawPaint*>(background);
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->GetFillPattern(), 1);
  EXPECT_EQ(paint->GetFillRGB(nullptr), 0x332211u);
  EXPECT_NEAR(background->GetWidth(), doc.GetPageWidth(), 1e-6);
  // Its outline, not only its frame, covers the page: a shape without an
  // anchor must not keep a point-sized outline.
  MVDPoint minimum, maximum;
  background->GetExtentCornersIn(nullptr, minimum, maximum);
  EXPECT_NEAR(maximum.x - minimum.x, doc.GetPageWidth(), 1.0);
  EXPECT_NEAR(maximum.y - minimum.y, doc.GetPageHeight(), 1.0);
}

// A font entity of the document's font list: the face and its character set.
Bytes FontEntity(std::uint16_t index, const std::u16string& face, std::uint8_t charset) {
  Bytes body = Utf16(face);
  body.resize(64, 0);
  for (std::uint8_t b : {charset, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}}) body.push_back(b);
  return Record(4023, body, index);
}

// One paragraph with its own bullet: on, this character, this font.
Bytes BulletRun(std::uint32_t count, std::uint16_t character, std::uint16_t font) {
  Bytes b = U32s({count});
  Put16(b, 0);
  Put32(b, 0x1 | 0x2 | 0x10 | 0x80);
  Put16(b, 0x1 | 0x2);  // has a bullet, in its own font
  Put16(b, character);
  Put16(b, font);
  return Record(4001, Cat({b, U32s({count, 0})}));
}

// A symbol font pictures its bullets at letter codes: the bullet must be
// the pictured character in the text's font, not the letter.
TEST(MasterInheritance, BulletsOfSymbolFontsBecomeThePicturedCharacters) {
  const Bytes fonts = Container(1010, {Container(2005, {FontEntity(0, u"Times New Roman", 0), FontEntity(1, u"Wingdings", 2),
                                                         FontEntity(2, u"Monotype Sorts", 2), FontEntity(3, u"Odd Symbols", 2)})});
  struct Case {
    const char16_t* text;
    std::uint16_t code, font;
    char16_t shown;
    bool textFont;  // drawn in the text's font
  } cases[] = {
      {u"Wingdings circle", u'l', 1, u'\u25CF', true},
      {u"Sorts square", u'n', 2, u'\u25A0', true},
      {u"Private-use form", 0xF0A7, 1, u'\u25AA', true},
      {u"Unknown picture", u'q', 3, u'\u2022', true},
      {u"Plain font", u'\u2013', 0, u'\u2013', false},
  };
  Slide slide;
  std::uint32_t spid = 10;
  for (const Case& c : cases) {
    const std::u16string text = c.text;
    slide.shapes = Cat({slide.shapes, Shape(1, spid++, kAnchor | kHaveSpt, ClientAnchor(0, 0, 1000, 500), {},
                                            TextBox(4, text, BulletRun(static_cast<std::uint32_t>(text.size() + 1), c.code, c.font)))});
  }
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}, fonts), doc), "");
  for (const Case& c : cases) {
    CMVPaint* shape = FindText(doc, 0, c.text);
    ASSERT_NE(shape, nullptr) << mv::Utf16ToUtf8(c.text);
    CMVParaProps* paragraph = shape->GetTextBlockIfAny()->GetParagraph(0);
    EXPECT_EQ(paragraph->bullet.GetByte(), CMVParaProps::kCharBullet) << mv::Utf16ToUtf8(c.text);
    EXPECT_EQ(paragraph->bulletChar.GetInt(), c.shown) << mv::Utf16ToUtf8(c.text);
    EXPECT_EQ(paragraph->bulletFont.GetInt() == CMVParaProps::kTextFont, c.textFont) << mv::Utf16ToUtf8(c.text);
  }
}

}  // namespace
