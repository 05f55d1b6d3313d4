// Input-method composition written into the edited text: start on a
// selected shape, updates replacing the composed characters, results that
// stay, cancelling, the candidate window and the input language.
#include <gtest/gtest.h>

#include "view/input/tests/text_edit_fixture.h"

namespace mv::testing {
namespace {

using TextCompositionTest = TextEditTest;

TEST_F(TextCompositionTest, CompositionOnASelectedShapeReplacesItsText) {
  host.EndTextEdit();
  input::Compose(u"ka", 2);
  mv::PumpMessages();
  ASSERT_TRUE(tracker().IsEditing()) << "the composition starts editing the selected shape's text";
  EXPECT_EQ(Text(), u"ka");
  EXPECT_TRUE(host.composition.IsActive());
  input::Compose(u"kan", 3);
  mv::PumpMessages();
  EXPECT_EQ(Text(), u"kan");
  input::CommitComposition(u"\u6f22");
  mv::PumpMessages();
  EXPECT_EQ(Text(), u"\u6f22") << "the shorter result leaves none of the composed characters";
  EXPECT_FALSE(host.composition.IsActive());
  EXPECT_EQ(Start(), 1);
}

TEST_F(TextCompositionTest, ResultsStayAndTheNextCompositionFollowsThem) {
  Caret(5);
  input::Compose(u"a", 1);
  input::CommitComposition(u"A");
  input::Compose(u"bc", 2);
  mv::PumpMessages();
  EXPECT_EQ(Text(), u"HelloAbc world\nsecond line");
  input::CommitComposition(u"BC");
  mv::PumpMessages();
  EXPECT_EQ(Text(), u"HelloABC world\nsecond line");
  EXPECT_EQ(Start(), 8);
  // Typing goes on after the committed characters.
  Type(u"!");
  EXPECT_EQ(Text(), u"HelloABC! world\nsecond line");
}

TEST_F(TextCompositionTest, CancellingTakesTheComposedCharactersOutAgain) {
  Caret(5);
  input::Compose(u"xyz", 3);
  mv::PumpMessages();
  EXPECT_EQ(Text(), u"Helloxyz world\nsecond line");
  input::CancelComposition();
  mv::PumpMessages();
  EXPECT_EQ(Text(), kText);
  EXPECT_FALSE(host.composition.IsActive());

  // Ending the edit in the middle of a composition cancels it too.
  input::Compose(u"q", 1);
  mv::PumpMessages();
  host.EndTextEdit();
  EXPECT_FALSE(host.composition.IsActive());
  EXPECT_EQ(Text(), kText);
}

TEST_F(TextCompositionTest, WithoutASelectedShapeTheCompositionIsCancelled) {
  host.EndTextEdit();
  host.shapeSelected = false;
  input::Compose(u"ka", 2);
  mv::PumpMessages();
  EXPECT_FALSE(tracker().IsEditing());
  EXPECT_FALSE(host.composition.IsActive());
  EXPECT_EQ(Text(), kText);
  EXPECT_EQ(undo().GetGroupCount(), 0);
}

TEST_F(TextCompositionTest, JapaneseCandidateWindowSitsUnderTheCompositionCursor) {
  input::SetKeyboardLayout(0x04110411);
  Caret(6);
  input::Compose(u"abcd", 2);
  mv::PumpMessages();
  EXPECT_EQ(host.composition.GetKind(), TextComposition::kJapanese);
  SendMessageW(host.GetEditWindow(), WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1);

  const CMVTextLineList& lines = host.text->Lines();
  MVDPoint below = host.PointOf(8, lines.At(0).height);
  host.GetCoordinateMapper().DocToDevicePrecise(below, true);
  CANDIDATEFORM form{};
  HIMC context = ImmGetContext(host.GetEditWindow());
  ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &form));
  ImmReleaseContext(host.GetEditWindow(), context);
  EXPECT_EQ(form.dwStyle, CFS_FORCE_POSITION);
  EXPECT_EQ(form.ptCurrentPos.x, static_cast<LONG>(below.x));
  EXPECT_EQ(form.ptCurrentPos.y, static_cast<LONG>(below.y));
  input::CancelComposition();
  mv::PumpMessages();
}

TEST_F(TextCompositionTest, InputLanguageChangeReachesTypedCharacters) {
  SendMessageW(host.GetEditWindow(), WM_INPUTLANGCHANGE, SHIFTJIS_CHARSET, 0x04110411);
  EXPECT_EQ(mv::GetCurrentInputLanguage(), SHIFTJIS_CHARSET);
  HIMC context = ImmGetContext(host.GetEditWindow());
  DWORD conversion = 0, sentence = 0;
  EXPECT_TRUE(ImmGetOpenStatus(context));
  ASSERT_TRUE(ImmGetConversionStatus(context, &conversion, &sentence));
  ImmReleaseContext(host.GetEditWindow(), context);
  EXPECT_NE(conversion & IME_CMODE_NATIVE, 0u);

  Caret(5);
  Type(u"x");
  EXPECT_EQ(host.text->GetCharacter(host.text->GetCharacterIndex(5))->GetLanguage(), SHIFTJIS_CHARSET);
  EXPECT_EQ(host.text->GetCharacter(host.text->GetCharacterIndex(0))->GetLanguage(), 0);
}

}  // namespace
}  // namespace mv::testing
