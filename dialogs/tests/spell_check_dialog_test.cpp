// The spelling dialog over a small drawing with the system's English
// dictionary: the order of the walk, Ignore, Ignore all, Add, Change with
// its undo step, the end message; and the user-dictionary dialog's edits.
#include "dialogs/spell_check_dialog.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/tests/spell_test_support.h"
#include "dialogs/user_dictionary_dialog.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/controls/rich_edit.h"

namespace {

std::u16string SpellItemText(HWND dialog, int id) {
  char16_t text[512] = {};
  GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

bool SpellEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

void SpellClick(CDialog& dialog, int id) {
  ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog.GetSafeHwnd(), id)));
}

void SpellNotify(CDialog& dialog, int id, WORD code) {
  ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog.GetSafeHwnd(), id)));
}

std::vector<std::u16string> SpellListItems(HWND dialog, int id) {
  std::vector<std::u16string> items;
  const auto count = static_cast<int>(SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char16_t text[256] = {};
    SendDlgItemMessageW(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

class SpellDialogs : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
  }

  static CMVShape& AddLabel(CMVDocument& doc, CMVPage& page, std::u16string_view characters) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 0, 0);
    shape->AddRectangleGeometry(0, 0, 100, 50);
    if (!characters.empty()) {
      auto text = CMVText::CreateForPaint(*shape);
      text->SetTextString(characters.data(), static_cast<std::int32_t>(characters.size()));
      text->NormaliseFormatCounts(nullptr);
      shape->SetTextBlock(std::move(text));
    }
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  // Opens the dialog modeless; its first stop is made by then.
  std::unique_ptr<CSpellCheckDialog> Open(CMVDocument& doc, CMVPage* start = nullptr) {
    auto dialog = std::make_unique<CSpellCheckDialog>(nullptr, doc, m_spelling.languages, start);
    EXPECT_TRUE(dialog->Create(kSpellCheckTemplateId));
    return dialog;
  }

  // The words the dialog stops at, pressing `button` at each, until the end.
  std::vector<std::u16string> Walk(CSpellCheckDialog& dialog, int button) {
    std::vector<std::u16string> words;
    for (int guard = 0; guard < 20 && !dialog.GetCurrentWord().empty(); ++guard) {
      words.push_back(dialog.GetCurrentWord());
      SpellClick(dialog, button);
    }
    return words;
  }

  mvtest::SpellingHostForTests m_spelling;
};

#define REQUIRE_ENGLISH()                                                          \
  if (!mvtest::SpellingHostForTests::HasEnglish()) {                               \
    GTEST_SKIP() << "no English dictionary in " << mvtest::kSystemDictionaries;     \
  }

TEST_F(SpellDialogs, ShowsEachWordInItsTextWithSuggestionsAndEndsWithTheMessage) {
  REQUIRE_ENGLISH();
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"One");
  AddLabel(doc, page, u"The quick brown fox");  // nothing to stop at
  AddLabel(doc, page, u"Thsi is a\ntesst");
  AddLabel(doc, page, u"");
  AddLabel(doc, page, u"It's done, 42 tme");  // digits and apostrophes end words

  auto dialog = Open(doc);
  HWND hwnd = dialog->GetSafeHwnd();
  EXPECT_EQ(dialog->GetCurrentWord(), u"Thsi");
  EXPECT_EQ(SpellItemText(hwnd, spell_ids::kContext), u"Thsi is a\r\ntesst");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, spell_ids::kChangeAll)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, spell_ids::kAutoCorrect)));
  // The word red and underlined, its neighbour plain.
  HWND box = GetDlgItem(hwnd, spell_ids::kContext);
  auto formatAt = [box](LONG start, LONG end) {
    CHARRANGE range{start, end};
    SendMessageW(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMATW format{};
    format.cbSize = sizeof(format);
    SendMessageW(box, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format;
  };
  CHARFORMATW word = formatAt(0, 4);
  EXPECT_TRUE(word.dwEffects & CFE_UNDERLINE);
  EXPECT_EQ(word.crTextColor, COLORREF(255));
  EXPECT_FALSE(formatAt(5, 7).dwEffects & CFE_UNDERLINE);
  const std::vector<std::u16string> suggestions = SpellListItems(hwnd, spell_ids::kSuggestions);
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"This"), suggestions.end());
  EXPECT_TRUE(SpellEnabled(hwnd, spell_ids::kAdd));

  SpellClick(*dialog, spell_ids::kIgnore);
  EXPECT_EQ(dialog->GetCurrentWord(), u"tesst");
  // Moving on clears the previous word's marks.
  EXPECT_FALSE(formatAt(0, 4).dwEffects & CFE_UNDERLINE);
  SpellClick(*dialog, spell_ids::kIgnore);
  EXPECT_EQ(dialog->GetCurrentWord(), u"tme");
  EXPECT_EQ(dialog->GetCurrentText(), u"It's done, 42 tme");
  EXPECT_TRUE(m_boxes.empty());

  SpellClick(*dialog, spell_ids::kIgnore);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, u"End spell checking...");
  EXPECT_EQ(SpellItemText(hwnd, spell_ids::kContext), u"");
  EXPECT_FALSE(SpellEnabled(hwnd, spell_ids::kIgnore));
  EXPECT_FALSE(SpellEnabled(hwnd, spell_ids::kIgnoreAll));
  EXPECT_FALSE(SpellEnabled(hwnd, spell_ids::kAdd));
  dialog->DestroyWindow();
}

// Starting on the second of three pages visits pages 2, 3 and 1; locked
// texts and pages without text are passed over.
TEST_F(SpellDialogs, WalksFromTheStartPageRoundToIt) {
  REQUIRE_ENGLISH();
  CMVDocument doc;
  CMVPage& one = doc.AddPage(u"One");
  CMVPage& two = doc.AddPage(u"Two");
  CMVPage& three = doc.AddPage(u"Three");
  doc.AddPage(u"Empty");
  AddLabel(doc, one, u"alphq");
  AddLabel(doc, two, u"betq");
  CMVShape& locked = AddLabel(doc, two, u"lokked");
  CMVText* text = locked.GetTextBlockIfAny();
  ASSERT_TRUE(text->SetFormula(nullptr, &text->TextCell(), CMVText::kTheText, u"Width", true, false));
  ASSERT_TRUE(text->TextCell().HasFormula());
  text->TextCell().GetFormula()->SetFlag(CMVFormula::kLocked);
  text->SetTextString(u"lokked", -1);
  AddLabel(doc, three, u"gammq");

  auto dialog = Open(doc, &two);
  EXPECT_EQ(Walk(*dialog, spell_ids::kIgnore), (std::vector<std::u16string>{u"betq", u"gammq", u"alphq"}));
  EXPECT_EQ(m_boxes.size(), 1u);
  dialog->DestroyWindow();
}

TEST_F(SpellDialogs, IgnoreAllLastsForTheOpeningAndAddForTheApplication) {
  REQUIRE_ENGLISH();
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"One");
  AddLabel(doc, page, u"Zorbl met Quxter");
  AddLabel(doc, page, u"Quxter and Zorbl again");

  auto first = Open(doc);
  EXPECT_EQ(first->GetCurrentWord(), u"Zorbl");
  SpellClick(*first, spell_ids::kIgnoreAll);
  EXPECT_EQ(first->GetCurrentWord(), u"Quxter");
  SpellClick(*first, spell_ids::kAdd);
  EXPECT_EQ(m_spelling.host.userDictionary, std::vector<std::u16string>{u"Quxter"});
  // Both words are known in the second text now: the walk ends.
  EXPECT_EQ(first->GetCurrentWord(), u"");
  EXPECT_EQ(m_boxes.size(), 1u);
  first->DestroyWindow();
  first.reset();

  // A new opening forgets what was ignored, not what was added.
  auto second = Open(doc);
  EXPECT_EQ(Walk(*second, spell_ids::kIgnore), (std::vector<std::u16string>{u"Zorbl", u"Zorbl"}));
  second->DestroyWindow();
}

TEST_F(SpellDialogs, ChangeReplacesTheWordAsOneUndoStep) {
  REQUIRE_ENGLISH();
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"One");
  CMVShape& shape = AddLabel(doc, page, u"Thsi is a tesst");
  CMVText* text = shape.GetTextBlockIfAny();

  auto dialog = Open(doc);
  HWND hwnd = dialog->GetSafeHwnd();
  ASSERT_EQ(dialog->GetCurrentWord(), u"Thsi");
  // Choosing a suggestion fills the change-to box and allows Change, not Add.
  const LRESULT at = SendDlgItemMessageW(hwnd, spell_ids::kSuggestions, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(u"This"));
  ASSERT_GE(at, 0);
  SpellNotify(*dialog, spell_ids::kSuggestions, LBN_SELCHANGE);
  EXPECT_EQ(SpellItemText(hwnd, spell_ids::kChangeTo), u"This");
  EXPECT_TRUE(SpellEnabled(hwnd, spell_ids::kChange));
  EXPECT_FALSE(SpellEnabled(hwnd, spell_ids::kAdd));
  SpellClick(*dialog, spell_ids::kChange);
  EXPECT_EQ(text->GetString(), u"This is a tesst");
  EXPECT_EQ(SpellItemText(hwnd, spell_ids::kContext), u"This is a tesst");
  // Checking goes on after the chosen suggestion.
  EXPECT_EQ(dialog->GetCurrentWord(), u"tesst");

  // A typed replacement that is itself misspelt is shown again at once.
  SetDlgItemTextW(hwnd, spell_ids::kChangeTo, u"tesxt");
  SpellNotify(*dialog, spell_ids::kChangeTo, EN_CHANGE);
  EXPECT_TRUE(SpellEnabled(hwnd, spell_ids::kChange));
  SpellClick(*dialog, spell_ids::kChange);
  EXPECT_EQ(text->GetString(), u"This is a tesxt");
  EXPECT_EQ(dialog->GetCurrentWord(), u"tesxt");
  // An emptied change-to box allows no Change.
  SetDlgItemTextW(hwnd, spell_ids::kChangeTo, u"");
  SpellNotify(*dialog, spell_ids::kChangeTo, EN_CHANGE);
  EXPECT_FALSE(SpellEnabled(hwnd, spell_ids::kChange));
  dialog->DestroyWindow();

  // Each Change is one undo step.
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(text->GetString(), u"This is a tesst");
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(text->GetString(), u"Thsi is a tesst");
}

TEST_F(SpellDialogs, DocumentWithoutTextEndsAtOnce) {
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"One");
  AddLabel(doc, page, u"");
  CSpellCheckDialog dialog(nullptr, doc, m_spelling.languages, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, u"End spell checking...");
}

// Without any dictionary every word outside the two lists is shown, with
// no suggestion and Change unavailable.
TEST_F(SpellDialogs, WithoutDictionariesEveryWordIsShown) {
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"One");
  AddLabel(doc, page, u"the cat");
  m_spelling.host.userDictionary = {u"cat"};
  CSpellCheckDialog dialog(nullptr, doc, {}, nullptr);
  ASSERT_TRUE(dialog.Create(kSpellCheckTemplateId));
  EXPECT_EQ(dialog.GetEngine().GetCheckerCount(), 0u);
  EXPECT_EQ(dialog.GetCurrentWord(), u"the");
  EXPECT_TRUE(SpellListItems(dialog.GetSafeHwnd(), spell_ids::kSuggestions).empty());
  EXPECT_FALSE(SpellEnabled(dialog.GetSafeHwnd(), spell_ids::kChange));
  SpellClick(dialog, spell_ids::kIgnore);
  EXPECT_EQ(m_boxes.size(), 1u);
  dialog.DestroyWindow();
}

// Words are found whole whatever the process locale: in the C locale "é"
// is a letter all the same, a letter outside the basic plane is not cut
// in two, and Change replaces the whole word.
TEST_F(SpellDialogs, WordsAreWholeInTheCLocaleAndChangeReplacesAllOfOne) {
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  CMVDocument doc;
  CMVPage& page = doc.AddPage(u"One");
  CMVShape& shape = AddLabel(doc, page, u"café \U00010437\U00010449x naïve");
  CSpellCheckDialog walk(nullptr, doc, {}, nullptr);
  ASSERT_TRUE(walk.Create(kSpellCheckTemplateId));
  EXPECT_EQ(Walk(walk, spell_ids::kIgnore),
            (std::vector<std::u16string>{u"café", u"\U00010437\U00010449x", u"naïve"}));
  walk.DestroyWindow();

  CSpellCheckDialog dialog(nullptr, doc, {}, nullptr);
  ASSERT_TRUE(dialog.Create(kSpellCheckTemplateId));
  ASSERT_EQ(dialog.GetCurrentWord(), u"café");
  SetDlgItemTextW(dialog.GetSafeHwnd(), spell_ids::kChangeTo, u"coffee");
  SpellNotify(dialog, spell_ids::kChangeTo, EN_CHANGE);
  SpellClick(dialog, spell_ids::kChange);
  EXPECT_EQ(shape.GetTextBlockIfAny()->GetString(), u"coffee \U00010437\U00010449x naïve");
  dialog.DestroyWindow();
  std::setlocale(LC_ALL, locale.c_str());
}

TEST_F(SpellDialogs, UserDictionaryWordsAreCorrectedAndDeleted) {
  m_spelling.host.userDictionary = {u"zeta", u"alpha", u"mid"};
  CEditUserDictionaryDialog dialog(nullptr);
  ASSERT_TRUE(dialog.Create(kUserDictionaryTemplateId));
  HWND hwnd = dialog.GetSafeHwnd();
  using namespace user_dictionary_ids;
  EXPECT_EQ(SpellListItems(hwnd, kWords), (std::vector<std::u16string>{u"alpha", u"mid", u"zeta"}));
  EXPECT_EQ(SpellItemText(hwnd, kWord), u"alpha");
  EXPECT_FALSE(SpellEnabled(hwnd, kChange));
  EXPECT_TRUE(SpellEnabled(hwnd, kDelete));

  // Change is offered only for a different, non-empty word.
  SetDlgItemTextW(hwnd, kWord, u"");
  SpellNotify(dialog, kWord, EN_CHANGE);
  EXPECT_FALSE(SpellEnabled(hwnd, kChange));
  SetDlgItemTextW(hwnd, kWord, u"alpho");
  SpellNotify(dialog, kWord, EN_CHANGE);
  ASSERT_TRUE(SpellEnabled(hwnd, kChange));
  SpellClick(dialog, kChange);
  EXPECT_EQ(m_spelling.host.userDictionary, (std::vector<std::u16string>{u"zeta", u"alpho", u"mid"}));
  EXPECT_EQ(SpellListItems(hwnd, kWords), (std::vector<std::u16string>{u"alpho", u"mid", u"zeta"}));
  EXPECT_EQ(SendDlgItemMessageW(hwnd, kWords, LB_GETCURSEL, 0, 0), 0);

  // Deleting the last word selects the new last one.
  SendDlgItemMessageW(hwnd, kWords, LB_SETCURSEL, 2, 0);
  SpellNotify(dialog, kWords, LBN_SELCHANGE);
  SpellClick(dialog, kDelete);
  EXPECT_EQ(m_spelling.host.userDictionary, (std::vector<std::u16string>{u"alpho", u"mid"}));
  EXPECT_EQ(SendDlgItemMessageW(hwnd, kWords, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SpellItemText(hwnd, kWord), u"mid");

  // Deleting every word leaves nothing to edit.
  SpellClick(dialog, kDelete);
  SpellClick(dialog, kDelete);
  EXPECT_TRUE(m_spelling.host.userDictionary.empty());
  EXPECT_TRUE(SpellListItems(hwnd, kWords).empty());
  EXPECT_EQ(SpellItemText(hwnd, kWord), u"");
  EXPECT_FALSE(SpellEnabled(hwnd, kWord));
  EXPECT_FALSE(SpellEnabled(hwnd, kChange));
  EXPECT_FALSE(SpellEnabled(hwnd, kDelete));
  EXPECT_TRUE(dialog.IsChanged());
  dialog.DestroyWindow();
}

}  // namespace
