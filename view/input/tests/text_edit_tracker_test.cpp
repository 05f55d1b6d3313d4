// The in-place editor on a shape's text in a real document and window:
// caret movement by keys and the mouse, selections and their highlight,
// typing and deletion as undoable steps, typing attributes, the quick
// redraw that never repaints the page, and fitting the shape to its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "model/text/text_format_commands.h"
#include "view/input/tests/text_edit_fixture.h"

namespace mv::testing {
namespace {

using TextEditTrackerTest = TextEditTest;

TEST_F(TextEditTrackerTest, BeginPutsTheCaretAtTheEndAndSelectAllSelectsEverything) {
  EXPECT_EQ(Start(), 23);
  EXPECT_EQ(End(), 23);
  EXPECT_EQ(tracker().GetSelectionEnd().line, 1);
  EXPECT_TRUE(tracker().IsHighlightShown());
  Press(VK_HOME);
  POINT top, bottom;
  tracker().GetCaretLine(top, bottom);
  EXPECT_EQ(host.scrollMode, 2) << "the caret is brought into view";
  EXPECT_EQ(host.scrolledTo.left, top.x);
  EXPECT_EQ(host.scrolledTo.bottom, bottom.y);

  tracker().End();
  ASSERT_TRUE(tracker().Begin(host.text, true, true));
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(End(), 23);
  EXPECT_TRUE(tracker().Begin(host.text, false, true)) << "the same text again changes nothing";
  EXPECT_EQ(End(), 23);
  EXPECT_FALSE(tracker().Begin(nullptr, false, true));
}

TEST_F(TextEditTrackerTest, CaretMovesByKeys) {
  struct Case {
    const char* name;
    std::int32_t from;
    UINT key;
    bool ctrl;
    std::int32_t want;
    std::int32_t wantLine;
  };
  const Case kCases[] = {
      {"left", 5, VK_LEFT, false, 4, 0},
      {"right", 5, VK_RIGHT, false, 6, 0},
      {"left from a line's start goes to the line above", 12, VK_LEFT, false, 11, 0},
      {"right past the line feed starts the next line", 11, VK_RIGHT, false, 12, 1},
      {"left at the start does nothing", 0, VK_LEFT, false, 0, 0},
      {"right at the end does nothing", 23, VK_RIGHT, false, 23, 1},
      {"home", 16, VK_HOME, false, 12, 1},
      {"end stops before the line feed", 2, VK_END, false, 11, 0},
      {"up on the first line goes to the start", 4, VK_UP, false, 0, 0},
      {"down on the last line goes to the end", 14, VK_DOWN, false, 23, 1},
      {"text start", 16, VK_HOME, true, 0, 0},
      {"text end", 3, VK_END, true, 23, 1},
      {"word left from inside a word", 9, VK_LEFT, true, 6, 0},
      {"word left over the separator", 6, VK_LEFT, true, 0, 0},
      {"word left across the line feed", 12, VK_LEFT, true, 6, 0},
      {"word right", 2, VK_RIGHT, true, 5, 0},
      {"word right over the separator", 5, VK_RIGHT, true, 11, 0},
      {"word right across the line feed", 11, VK_RIGHT, true, 18, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Caret(c.from);
    Press(c.key, false, c.ctrl);
    EXPECT_EQ(Start(), c.want);
    EXPECT_EQ(End(), c.want);
    EXPECT_EQ(tracker().GetSelectionStart().line, c.wantLine);
  }
}

TEST_F(TextEditTrackerTest, UpAndDownKeepTheColumn) {
  Caret(15);  // "sec|ond"
  Press(VK_UP);
  EXPECT_EQ(tracker().GetSelectionStart().line, 0);
  const std::int32_t above = Start();
  EXPECT_GT(above, 0);
  EXPECT_LT(above, 11);
  const CMVTextLineList& lines = host.text->Lines();
  const double x15 = lines.GetCaretPoint(15, 1, host.text->Widths()).x;
  const double xAbove = lines.GetCaretPoint(above, 0, host.text->Widths()).x;
  // The nearest caret place: no other position on the line above is closer.
  for (std::int32_t p = 0; p <= 11; ++p) {
    EXPECT_LE(std::abs(xAbove - x15), std::abs(lines.GetCaretPoint(p, 0, host.text->Widths()).x - x15) + 1e-9) << p;
  }
  Press(VK_DOWN);
  EXPECT_EQ(Start(), 15);
  EXPECT_EQ(tracker().GetSelectionStart().line, 1);
}

TEST_F(TextEditTrackerTest, ShiftKeysExtendFromTheAnchor) {
  Caret(11);
  Press(VK_RIGHT, true);  // over the line break
  EXPECT_EQ(Start(), 11);
  EXPECT_EQ(End(), 12);
  EXPECT_EQ(tracker().GetSelectionEnd().line, 1);

  Caret(5);
  Press(VK_LEFT, true);
  Press(VK_LEFT, true);
  EXPECT_EQ(Start(), 3);
  EXPECT_EQ(End(), 5);
  for (int i = 0; i < 4; ++i) Press(VK_RIGHT, true);  // past the anchor: the other end moves
  EXPECT_EQ(Start(), 5);
  EXPECT_EQ(End(), 7);
  EXPECT_EQ(tracker().GetAnchor().position, 5);
  Press(VK_RIGHT, true, true);
  EXPECT_EQ(End(), 11);
  Press(VK_HOME, true, true);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(End(), 5);
  Press(VK_RIGHT);  // without Shift the caret goes to the selection's end
  EXPECT_EQ(Start(), 5);
  EXPECT_EQ(End(), 5);
  Press('A', false, true);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(End(), 23);
  Press(VK_LEFT);
  EXPECT_EQ(End(), 0);
}

TEST_F(TextEditTrackerTest, HighlightInvertsOnlyWhatChangedAndLeavesNoTrace) {
  const RECT box = host.TextBox();
  Caret(5);
  tracker().HideHighlight();
  const std::vector<COLORREF> clean = host.Pixels(box);
  tracker().ShowHighlight();
  EXPECT_NE(host.Pixels(box), clean) << "the caret shows";

  Press(VK_LEFT, true);
  Press(VK_LEFT, true);
  Press(VK_RIGHT, true);
  Press(VK_RIGHT, true);
  Press(VK_RIGHT, true);
  Press(VK_RIGHT, true);  // [5, 7) after crossing the anchor
  // The first two characters' cells went back to normal, the new ones are inverted.
  const MVDPoint inOld = host.PointOf(3, 5);
  const MVDPoint inNew = host.PointOf(6, 5);
  const POINT oldPx = host.GetCoordinateMapper().DocToDevice(inOld, true);
  const POINT newPx = host.GetCoordinateMapper().DocToDevice(inNew, true);
  const auto at = [&](POINT p) { return clean[static_cast<std::size_t>((p.y - box.top) * (box.right - box.left) +
                                                                        (p.x - box.left))]; };
  EXPECT_EQ(mv::ScreenPixel(oldPx.x + 1, oldPx.y), at(POINT{oldPx.x + 1, oldPx.y}));
  EXPECT_EQ(mv::ScreenPixel(newPx.x + 1, newPx.y), at(POINT{newPx.x + 1, newPx.y}) ^ 0xFFFFFF);

  Press(VK_LEFT, true);
  Press(VK_LEFT, true);  // empty again: the caret, no leftover inversion
  tracker().HideHighlight();
  EXPECT_EQ(host.Pixels(box), clean);
}

TEST_F(TextEditTrackerTest, TheHighlightTurnsWithTheText) {
  // The device box of the window pixels a selection of "Hello" inverts.
  auto highlightBox = [&] {
    const RECT all{0, 0, TextEditHost::kWidth, TextEditHost::kHeight};
    tracker().SetSelection(0, 0, true);
    tracker().HideHighlight();
    const std::vector<COLORREF> clean = host.Pixels(all);
    tracker().SetSelection(0, 5, true);
    const std::vector<COLORREF> selected = host.Pixels(all);
    RECT box{TextEditHost::kWidth, TextEditHost::kHeight, 0, 0};
    for (int y = 0; y < TextEditHost::kHeight; ++y) {
      for (int x = 0; x < TextEditHost::kWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * TextEditHost::kWidth + x);
        if (clean[i] == selected[i]) continue;
        box = RECT{std::min(box.left, static_cast<LONG>(x)), std::min(box.top, static_cast<LONG>(y)),
                   std::max(box.right, static_cast<LONG>(x + 1)), std::max(box.bottom, static_cast<LONG>(y + 1))};
      }
    }
    return box;
  };
  const RECT level = highlightBox();
  ASSERT_GT(level.right - level.left, level.bottom - level.top) << "a word on a level line is wider than high";

  host.EndTextEdit();
  host.document.BeginChange(false);
  ASSERT_TRUE(host.shape->RotateToNoUndo(std::numbers::pi / 2));
  (void)host.document.EndChange(false);
  host.Repaint();
  ASSERT_TRUE(host.BeginTextEdit(host.text, false, true, false));
  const RECT turned = highlightBox();
  EXPECT_EQ(turned.right - turned.left, level.bottom - level.top);
  EXPECT_EQ(turned.bottom - turned.top, level.right - level.left);
}

TEST_F(TextEditTrackerTest, CaretBlinksByInversionButNotDuringAChange) {
  POINT top, bottom;
  tracker().GetCaretLine(top, bottom);
  const POINT p{top.x, (top.y + bottom.y) / 2};
  const COLORREF shown = mv::ScreenPixel(p.x, p.y);
  host.clock.Advance(GetCaretBlinkTime() + 1);
  mv::PumpMessages();  // timer 100
  EXPECT_TRUE(tracker().IsBlinkOff());
  EXPECT_EQ(mv::ScreenPixel(p.x, p.y), shown ^ 0xFFFFFF);
  tracker().BlinkCaret();
  EXPECT_EQ(mv::ScreenPixel(p.x, p.y), shown);

  host.document.BeginChange(true);
  tracker().BlinkCaret();
  EXPECT_FALSE(tracker().IsBlinkOff());
  (void)host.document.EndChange(false);
}

TEST_F(TextEditTrackerTest, MouseSelectsByPressAndDrag) {
  EXPECT_TRUE(tracker().HitTest(host.PointOf(3)));
  EXPECT_FALSE(tracker().HitTest(MVDPoint{2, 2}));

  tracker().BeginMouseSelection(host.PointOf(2));
  EXPECT_TRUE(tracker().IsMouseSelecting());
  EXPECT_EQ(Start(), 2);
  EXPECT_EQ(End(), 2);
  tracker().TrackMouse(host.PointOf(16));  // down onto the second line
  EXPECT_EQ(Start(), 2);
  EXPECT_EQ(End(), 16);
  EXPECT_EQ(tracker().GetSelectionEnd().line, 1);
  EXPECT_EQ(host.cursor, 0) << "the I-beam";
  const POINT device = host.GetCoordinateMapper().DocToDevice(host.PointOf(16), true);
  EXPECT_EQ(host.autoScrollAt.x, device.x);
  tracker().TrackMouse(host.PointOf(1));  // back past the press point
  EXPECT_EQ(Start(), 1);
  EXPECT_EQ(End(), 2);
  tracker().EndMouseSelection();
  EXPECT_FALSE(tracker().IsMouseSelecting());
  tracker().TrackMouse(host.PointOf(8));  // released: only the cursor follows
  EXPECT_EQ(End(), 2);
}

TEST_F(TextEditTrackerTest, DoubleClickSelectsTheWord) {
  struct Case {
    const char* name;
    std::int32_t caret;
    std::int32_t start, end;
  };
  const Case kCases[] = {
      {"inside a word", 8, 6, 11},
      {"right after the separating space: both words", 6, 0, 11},
      {"at the start of the text", 0, 0, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Caret(c.caret);
    tracker().SelectWordAt(host.PointOf(c.caret));
    EXPECT_EQ(Start(), c.start);
    EXPECT_EQ(End(), c.end);
  }
}

TEST_F(TextEditTrackerTest, DoubleClickOnALinkFollowsIt) {
  CMVHyperLink link;
  link.SetUrlTarget(u"https://example.org");
  const std::int32_t id = host.document.GetHyperlinkBook()->AddLink(link);
  CMVCharCommand command;
  command.type = CMVCharCommand::kHyperlink;
  command.first = 0;
  command.end = 5;
  command.value = id;
  host.text->ApplyCharCommand(command);
  tracker().TrackMouse(host.PointOf(2, 5));
  EXPECT_EQ(host.cursor, 3030) << "the pointing hand over a link";
  Caret(2);
  tracker().SelectWordAt(host.PointOf(2, 5));
  EXPECT_EQ(host.followed, id);
  EXPECT_EQ(End(), 2) << "no word selected";
}

TEST_F(TextEditTrackerTest, TypingIsOneUndoStepAndTheCaretFollows) {
  Caret(5);
  Type(u"abc");
  EXPECT_EQ(Text(), u"Helloabc world\nsecond line");
  EXPECT_EQ(Start(), 8);
  EXPECT_EQ(undo().GetGroupCount(), 1) << "consecutive characters form one edit";
  Press(VK_RETURN);
  EXPECT_EQ(Text(), u"Helloabc\n world\nsecond line") << "Enter is a line feed";
  EXPECT_EQ(tracker().GetSelectionStart().line, 1);
  Caret(0);  // moving the caret ends the run of typing
  Type(u"x");
  EXPECT_EQ(undo().GetGroupCount(), 2);

  ASSERT_TRUE(host.document.Undo());
  EXPECT_EQ(Text(), u"Helloabc\n world\nsecond line");
  ASSERT_TRUE(host.document.Undo());
  tracker().OnTextChanged();
  EXPECT_EQ(Text(), kText);
  EXPECT_LE(End(), host.text->GetLength()) << "the selection stays inside the shorter text";
  ASSERT_TRUE(host.document.Redo());
  EXPECT_EQ(Text(), u"Helloabc\n world\nsecond line");
  EXPECT_EQ(host.text->GetCharacter(0)->GetCount(), host.text->GetLength()) << "runs follow the string";
}

TEST_F(TextEditTrackerTest, DeletionAsUndoableSteps) {
  Caret(11);
  Press(VK_BACK);
  Press(VK_BACK);
  EXPECT_EQ(Text(), u"Hello wor\nsecond line");
  EXPECT_EQ(undo().GetGroupCount(), 1) << "consecutive Backspaces form one edit";
  Press(VK_DELETE);
  EXPECT_EQ(Text(), u"Hello worsecond line");
  EXPECT_EQ(undo().GetGroupCount(), 2);

  tracker().SetSelection(0, 6, true);
  Press(VK_DELETE);
  EXPECT_EQ(Text(), u"worsecond line");
  ASSERT_TRUE(host.document.Undo());
  EXPECT_EQ(Text(), u"Hello worsecond line");
  ASSERT_TRUE(host.document.Undo());
  ASSERT_TRUE(host.document.Undo());
  EXPECT_EQ(Text(), kText);
  tracker().OnTextChanged();

  // Nothing to delete: no edit and no undo step.
  const std::int32_t groups = undo().GetGroupCount();
  Caret(0);
  Press(VK_BACK);
  Caret(23);
  Press(VK_DELETE);
  Press(VK_BACK, false, true);  // Ctrl+Backspace is swallowed
  EXPECT_EQ(Text(), kText);
  EXPECT_EQ(undo().GetGroupCount(), groups);
  EXPECT_TRUE(tracker().HandleKey(TextEditKey{VK_DELETE, 0, 0, 1}));
  EXPECT_FALSE(tracker().HandleKey(TextEditKey{VK_BACK, 1, 0, 1})) << "Ctrl+Shift+Backspace is passed on";
  EXPECT_FALSE(tracker().HandleKey(TextEditKey{VK_INSERT, 0, 0, 0}));
}

TEST_F(TextEditTrackerTest, OverwriteReplacesTheNextCharacterButNeverWithEnter) {
  mv::SetTextOverwrite(true);
  Caret(0);
  Type(u"J");
  EXPECT_EQ(Text(), u"Jello world\nsecond line");
  Caret(23);
  Type(u"s");
  EXPECT_EQ(Text(), u"Jello world\nsecond lines") << "at the end it inserts";
  Caret(1);
  Press(VK_RETURN);
  EXPECT_EQ(Text(), u"J\nello world\nsecond lines");
}

TEST_F(TextEditTrackerTest, TypingAttributesApplyToTheNextCharacter) {
  Caret(5);
  CMVCharCommand bold;
  bold.type = CMVCharCommand::kStyleBits;
  bold.value = (CharFormatSet::kBold << 16) | CharFormatSet::kBold;
  ASSERT_TRUE(tracker().ApplyCharRequest(bold));
  CMVCharCommand size;
  size.type = CMVCharCommand::kSize;
  size.value = 18;
  ASSERT_TRUE(tracker().ApplyCharRequest(size));
  EXPECT_EQ(host.text->GetCharacterCount(), 1) << "an empty selection leaves the text alone";
  EXPECT_EQ(tracker().GetTypingAttributes().GetStyle() & CharFormatSet::kBold, CharFormatSet::kBold);

  Type(u"X");
  ASSERT_EQ(Text(), u"HelloX world\nsecond line");
  const CharFormatSet* typed = host.text->GetCharacter(host.text->GetCharacterIndex(5));
  const CharFormatSet* before = host.text->GetCharacter(host.text->GetCharacterIndex(4));
  const CharFormatSet* after = host.text->GetCharacter(host.text->GetCharacterIndex(6));
  EXPECT_EQ(typed->GetStyle() & CharFormatSet::kBold, CharFormatSet::kBold);
  EXPECT_EQ(typed->GetSize(), 18);
  EXPECT_EQ(before->GetStyle() & CharFormatSet::kBold, 0);
  EXPECT_EQ(after->GetSize(), before->GetSize());
  Type(u"Y");
  EXPECT_EQ(host.text->GetCharacter(host.text->GetCharacterIndex(6))->GetSize(), 18) << "the next one continues it";

  // With a selection the request goes to the text.
  tracker().SetSelection(0, 2, true);
  host.document.BeginChange(true);
  size.value = 30;
  ASSERT_TRUE(tracker().ApplyCharRequest(size));
  (void)host.document.EndChange(false);
  EXPECT_EQ(host.text->GetCharacter(host.text->GetCharacterIndex(0))->GetSize(), 30);
  EXPECT_NE(host.text->GetCharacter(host.text->GetCharacterIndex(3))->GetSize(), 30);
}

TEST_F(TextEditTrackerTest, ParagraphRequestsReachTheCaretsParagraphOnly) {
  struct Case {
    const char* name;
    std::int32_t caret;
    std::int32_t changed, unchanged;
  };
  const Case kCases[] = {
      {"caret at the start of the text", 0, 3, 15},
      {"caret in the second paragraph", 15, 20, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (std::int32_t i = 0; i < host.text->GetParagraphCount(); ++i) {
      host.text->GetParagraph(i)->horizontalAlign.SetByte(0);
    }
    Caret(c.caret);
    host.document.BeginChange(true);
    CMVParaCommand centre;
    centre.type = CMVParaCommand::kAlign;
    centre.value = 1;
    ASSERT_TRUE(tracker().ApplyParaRequest(centre));
    (void)host.document.EndChange(false);
    EXPECT_EQ(host.text->GetParagraph(host.text->GetParagraphIndex(c.changed))->horizontalAlign.GetByte(), 1);
    EXPECT_NE(host.text->GetParagraph(host.text->GetParagraphIndex(c.unchanged))->horizontalAlign.GetByte(), 1);
  }
}

TEST_F(TextEditTrackerTest, TypingInASymbolFontGoesThroughTheSymbolCodePage) {
  auto latin = std::make_shared<MVInstalledFont>();
  latin->face = std::make_shared<MVFaceRecord>(MVFaceRecord{u"Latin Sans"});
  latin->charsets = {0};
  auto symbol = std::make_shared<MVInstalledFont>();
  symbol->face = std::make_shared<MVFaceRecord>(MVFaceRecord{u"Pictures"});
  symbol->charsets = {2};
  host.document.GetIndexDecoder().SetFontList({latin, symbol}, CIndexDecoder::DefaultFaceName());
  Caret(5);
  CMVCharCommand font;
  font.type = CMVCharCommand::kFont;
  font.value = 1;
  ASSERT_TRUE(tracker().ApplyCharRequest(font));  // typing attributes in the symbol font
  Type(u"a");
  EXPECT_EQ(Text()[5], u'\uF061');
  EXPECT_EQ(host.text->GetCharacter(host.text->GetCharacterIndex(5))->GetLanguage(), 2) << "SYMBOL_CHARSET";
  EXPECT_EQ(host.text->GetCharacter(host.text->GetCharacterIndex(0))->GetFont(), 0);

  Caret(1);  // a Latin run: the key's character as it is
  Type(u"a");
  EXPECT_EQ(Text().substr(0, 3), u"Hae");
}

TEST_F(TextEditTrackerTest, TypingRedrawsFromTheBufferWithoutRepaintingThePage) {
  POINT before, bottom;
  tracker().GetCaretLine(before, bottom);
  const int paints = host.pagePaints;
  Type(u"XYZ");
  Press(VK_BACK);
  EXPECT_EQ(host.pagePaints, paints) << "the page is never repainted while typing";
  EXPECT_EQ(host.refreshes, 0);
  POINT after;
  tracker().GetCaretLine(after, bottom);
  EXPECT_GT(after.x, before.x) << "the caret follows the text";
  EXPECT_TRUE(tracker().IsHighlightShown());

  // What the quick redraw left on the window is what a full repaint shows.
  const RECT box = host.TextBox();
  tracker().HideHighlight();
  const std::vector<COLORREF> quick = host.Pixels(box);
  host.EndTextEdit();
  host.Repaint();
  EXPECT_EQ(host.Pixels(box), quick);
}

TEST_F(TextEditTrackerTest, AutoExtendGrowsTheShapeButNeverBelowItsStartSize) {
  mv::SetTextAutoExtendMode(true);
  const double width = host.shape->GetWidth();
  const double height = host.shape->GetHeight();
  Caret(11);
  Type(u" and a much longer first line that cannot fit");
  EXPECT_GT(host.shape->GetWidth(), width);
  for (int i = 0; i < 45; ++i) Press(VK_BACK);
  ASSERT_EQ(Text(), kText);
  EXPECT_DOUBLE_EQ(host.shape->GetWidth(), width);
  EXPECT_DOUBLE_EQ(host.shape->GetHeight(), height);
  EXPECT_GT(host.glued, 0);

  // The shape changed under the text: the window shows the page as it is now.
  EXPECT_GT(host.refreshes, 0) << "a resized shape is redrawn, not patched from the old page";
  const RECT all{0, 0, TextEditHost::kWidth, TextEditHost::kHeight};
  tracker().HideHighlight();
  const std::vector<COLORREF> edited = host.Pixels(all);
  host.EndTextEdit();
  host.Repaint();
  EXPECT_EQ(host.Pixels(all), edited);
}

TEST_F(TextEditTrackerTest, LockedTextRefusesEditing) {
  ASSERT_TRUE(host.text->SetFormula(nullptr, &host.text->TextCell(), CMVText::kTheText, u"Width", true, false));
  host.text->TextCell().GetFormula()->SetFlag(CMVFormula::kLocked);
  const std::u16string before = Text();
  const std::int32_t groups = undo().GetGroupCount();
  Caret(3);
  Type(u"x");
  Press(VK_BACK);
  Press(VK_DELETE);
  EXPECT_FALSE(tracker().Paste());
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(undo().GetGroupCount(), groups);
  tracker().End();
  EXPECT_FALSE(tracker().Begin(host.text, false, true));
}

}  // namespace
}  // namespace mv::testing
