// The text block's sections of the shape table: transform, character and
// paragraph formats, text block, tabs and the text field. Their property
// cells point at the text's live cells.
#include <memory>

#include "core/property_numbers.h"
#include "core/si_table.h"
#include "model/shapes/property_table_builder.h"
#include "model/text/text_object.h"

namespace {

using Kind = CMVTablePropertyCell;
using SectionBuilder = mv::PropertyTableBuilder;

}  // namespace

std::unique_ptr<CMVSITable> CMVText::BuildTransformSection() {
  SectionBuilder b(*this, kTransformSection, u"Text Transform");
  b.Row().Pair(u"TextWidth", WidthCell(), 26, Kind::kLength).Pair(u"TextAngle", AngleCell(), 28, Kind::kAngle);
  b.Row().Pair(u"TextHeight", HeightCell(), 27, Kind::kLength).Pair(u"TextPinX", LocPinXCell(), 29, Kind::kLength);
  b.Row().Pair(u"TextGPinX", PinXCell(), 31, Kind::kLength).Pair(u"TextPinY", LocPinYCell(), 30, Kind::kLength);
  b.Row().Pair(u"TextGPinY", PinYCell(), 32, Kind::kLength);
  return b.Take();
}

std::unique_ptr<CMVSITable> CMVText::BuildCharacterSection() {
  SectionBuilder b(*this, kCharacterSection, u"Character Format");
  b.Row();
  for (const char16_t* caption :
       {u"CharCount", u"Font", u"Size", u"Color", u"Alpha", u"Style", u"Language", u"Pos", u"Spacing"}) {
    b.Caption(caption);
  }
  for (auto& run : m_runs) {
    b.Row().Caption(mv::DecimalText(run->GetCount()));
    b.Cell(run->font, 85).Cell(run->size, 86).Cell(run->color, 87, Kind::kColor).Cell(run->alpha, 165);
    b.Cell(run->style, 88).Cell(run->language, 91).Cell(run->pos, 90).Cell(run->spacing, 92);
  }
  return b.Take();
}

std::unique_ptr<CMVSITable> CMVText::BuildParagraphSection() {
  SectionBuilder b(*this, kParagraphSection, u"Paragraph Format");
  b.Row();
  for (const char16_t* caption : {u"CharCount", u"HAlign", u"LeftInd", u"RightInd", u"FirstInd", u"BeforeSpacing",
                                  u"AfterSpacing", u"LineSpacing", u"Bullet", u"BulletChar", u"BulletFont",
                                  u"BulletSize", u"BulletColor"}) {
    b.Caption(caption);
  }
  for (auto& p : m_paragraphs) {
    b.Row().Caption(mv::DecimalText(p->charCount.GetLong()));
    b.Cell(p->horizontalAlign, 97).Cell(p->leftIndent, 95).Cell(p->rightIndent, 96).Cell(p->firstIndent, 94);
    b.Cell(p->spaceBefore, 99).Cell(p->spaceAfter, 100).Cell(p->lineSpacing, 101);
    b.Cell(p->bullet, mv::kParaBullet).Cell(p->bulletChar, mv::kParaBulletChar).Cell(p->bulletFont, mv::kParaBulletFont);
    b.Cell(p->bulletSize, mv::kParaBulletSize).Cell(p->bulletColor, mv::kParaBulletColor, Kind::kColor);
  }
  return b.Take();
}

std::unique_ptr<CMVSITable> CMVText::BuildTextBlockSection() {
  // The table's edits set the cells it shows: the text makes its group.
  CMVTextBlockProps& t = EditTextBlock();
  SectionBuilder b(*this, kTextBlockSection, u"Text Block Format");
  b.Row().Pair(u"VAlign", t.verticalAlign, 33).Pair(u"TextBkgnd", t.background, 38, Kind::kColor);
  b.Row().Pair(u"TopMargin", t.topMargin, 34).Pair(u"LeftMargin", t.leftMargin, 36);
  b.Row().Pair(u"BottomMargin", t.bottomMargin, 35).Pair(u"RightMargin", t.rightMargin, 37);
  b.Row().Pair(u"TextBkgndAlpha", t.backgroundAlpha, 164);
  return b.Take();
}

std::unique_ptr<CMVSITable> CMVText::BuildTabsSection() {
  CMVTextBlockProps& block = EditTextBlock();
  SectionBuilder b(*this, kTabsSection, u"Text Tabs Table");
  b.Row().Pair(u"DefaultTabStop", block.defaultTabStop, 39);
  b.Row().Caption(u"").Caption(u"TabPos").Caption(u"TabAlign");
  for (std::int32_t i = 0; i < block.GetTabStopCount(); ++i) {
    CMVTabStop& tab = block.GetTabStop(i);
    b.Row().Caption(mv::DecimalText(i + 1)).Cell(tab.position, 41).Cell(tab.alignment, 40);
  }
  return b.Take();
}

std::unique_ptr<CMVSITable> CMVText::BuildTextFieldSection() {
  SectionBuilder b(*this, kTextFieldSection, u"Text Field");
  b.Row().Pair(u"TheText", m_text, kTheText, Kind::kQuoted);
  return b.Take();
}

std::unique_ptr<CMVSITable> CMVText::GetPropertyTable(std::uint32_t kind) {
  switch (kind) {
    case kCharacterSection: return BuildCharacterSection();
    case kParagraphSection: return BuildParagraphSection();
    case kTextBlockSection: return BuildTextBlockSection();
    case kTransformSection: return BuildTransformSection();
    case kTextFieldSection: return BuildTextFieldSection();
    case kTabsSection: return BuildTabsSection();
    default: return nullptr;
  }
}
