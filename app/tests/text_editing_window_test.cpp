// Editing a shape's text in place inside the running program: keys and
// mouse go through the program's message loop, the view's pre-translation
// and the drawing window's accelerator table, as a user's would. While a
// text is edited the shortcut keys act on the text, not on the shape; the
// undo, a page change, another window deleting the shape and a command
// that moves the selection all end the editing instead of leaving the
// editor on a text that changed hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "core/util/clipboard_writer.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_page.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/user/headless.h"
#include "view/core/mavel_view.h"
#include "view/input/text_editor_view.h"

namespace {

using mv::apptest::Chord;

constexpr UINT kEditSelectNext = 33169;  // Edit > Select Next
constexpr UINT kWindowNew = 0xE130;      // Window > New Window
constexpr UINT kWindowTile = 0xE133;     // Window > Tile
constexpr UINT kTextTool = 35193;        // the text tool's button

// The box the tests edit: its text and where it lies on the first page.
constexpr double kBoxLeft = 1000, kBoxTop = 800, kBoxRight = 2600, kBoxBottom = 1600;

class TextEditingWindow : public mv::apptest::ProgramWindow {
 protected:
  // A drawing of `pages` pages; on the first, a plain box at the back and,
  // in front of it, the box the tests edit with `text` (none when empty).
  std::string WriteDrawing(std::u16string_view text, int pages = 1) {
    CMVDocument doc;
    CMVPage& page = doc.AddPage(u"First");
    for (int i = 1; i < pages; ++i) (void)doc.AddPage(u"Page " + mv::Utf8ToUtf16(std::to_string(i + 1)));
    doc.BeginChange(false);
    (void)apptest::Box(doc, page, 400, 400, 900, 900, RGB(120, 200, 120));
    CMVShape& box = apptest::Box(doc, page, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, RGB(250, 220, 150));
    if (!text.empty()) {
      auto block = CMVText::CreateForPaint(box);
      block->SetTextString(text.data(), static_cast<std::int32_t>(text.size()));
      block->NormaliseFormatCounts(nullptr);
      block->GetCharacter(0)->SetSize(40);
      box.SetTextBlock(std::move(block));
    }
    (void)doc.EndChange(false);
    const std::string path = (m_dir / "drawing.mvd").string();
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }

  // The program on the drawing, its page window filling the frame.
  void Start(const std::string& path) {
    StartProgram({path});
    if (HasFatalFailure()) return;
    TakeDrawingWindow();
    if (HasFatalFailure()) return;
    m_editor = m_view->FindExtension<CTextEditorView>();
    ASSERT_NE(m_editor, nullptr);
  }

  POINT BoxCentre(CMavelView& view) { return ScreenAt(view, (kBoxLeft + kBoxRight) / 2, (kBoxTop + kBoxBottom) / 2); }

  CMVPage& FirstPage() { return *m_doc->GetModel().GetPageAt(0); }
  // The box the tests edit: the front shape of the first page.
  CMVPaint* Box() {
    const std::vector<CMVPaint*> members = FirstPage().GetMembers();
    return members.size() >= 2 ? members[1] : nullptr;
  }
  std::u16string TextOf(CMVPaint* shape) {
    CMVText* text = shape ? shape->GetTextBlockIfAny() : nullptr;
    return text ? text->GetString() : u"";
  }
  std::u16string ClipboardText() {
    ClipboardWriter clipboard;
    std::u16string text;
    if (clipboard.Open(nullptr)) (void)clipboard.GetUnicodeText(text);
    return text;
  }
  void PutOnClipboard(std::u16string_view text) {
    ClipboardWriter clipboard;
    ASSERT_TRUE(clipboard.Open(nullptr) && clipboard.Empty() && clipboard.SetUnicodeText(text));
  }

  CTextEditorView* m_editor = nullptr;
};

// A shortcut key pressed while "world" of "Hello world" is selected in the
// editor, and what it must leave behind.
struct ShortcutCase {
  const char* name;
  std::u16string clipboard;           // put on the clipboard first; empty: left alone
  std::vector<Chord> chords;
  std::u16string typed;               // typed after the chords
  std::u16string text;                // the box's text afterwards
  std::optional<std::u16string> clipboardAfter;
  std::function<void(CMVText&)> check;  // further checks of the text, or none
};

std::uint8_t StyleAt(CMVText& text, std::int32_t position) {
  return text.GetCharacter(text.GetCharacterIndex(position))->GetStyle();
}
std::uint8_t Alignment(CMVText& text) { return text.GetParagraph(0)->horizontalAlign.GetByte(); }

TEST_F(TextEditingWindow, ShortcutKeysActOnTheEditedTextNotOnTheShape) {
  const std::vector<ShortcutCase> cases = {
      {"Ctrl+C copies the selected word", u"", {{VK_CONTROL, 'C'}}, u"", u"Hello world", u"world", nullptr},
      {"Ctrl+Insert copies the selected word", u"", {{VK_CONTROL, VK_INSERT}}, u"", u"Hello world", u"world", nullptr},
      {"Ctrl+X cuts the selected word", u"", {{VK_CONTROL, 'X'}}, u"", u"Hello ", u"world", nullptr},
      {"Shift+Delete cuts the selected word", u"", {{VK_SHIFT, VK_DELETE}}, u"", u"Hello ", u"world", nullptr},
      {"Ctrl+V pastes over the selected word", u"there", {{VK_CONTROL, 'V'}}, u"", u"Hello there", u"there", nullptr},
      {"Shift+Insert pastes over the selected word", u"there", {{VK_SHIFT, VK_INSERT}}, u"", u"Hello there", u"there",
       nullptr},
      {"Delete removes the selected word", u"", {{VK_DELETE}}, u"", u"Hello ", std::nullopt, nullptr},
      {"Ctrl+A selects the whole text, which typing replaces", u"", {{VK_CONTROL, 'A'}}, u"new", u"new", std::nullopt,
       nullptr},
      {"Ctrl+Home puts the caret before the text", u"", {{VK_CONTROL, VK_HOME}}, u"X", u"XHello world", std::nullopt,
       nullptr},
      {"Ctrl+B makes the word bold", u"", {{VK_CONTROL, 'B'}}, u"", u"Hello world", std::nullopt,
       [](CMVText& text) {
         EXPECT_EQ(StyleAt(text, 8) & 1, 1);
         EXPECT_EQ(StyleAt(text, 1) & 1, 0);
       }},
      {"Ctrl+U underlines the word", u"", {{VK_CONTROL, 'U'}}, u"", u"Hello world", std::nullopt,
       [](CMVText& text) { EXPECT_EQ(StyleAt(text, 8) & 4, 4); }},
      {"Ctrl+R aligns the paragraph right", u"", {{VK_CONTROL, 'R'}}, u"", u"Hello world", std::nullopt,
       [](CMVText& text) { EXPECT_EQ(Alignment(text), CMVParaProps::kRight); }},
      {"Ctrl+L aligns the paragraph left", u"", {{VK_CONTROL, 'R'}, {VK_CONTROL, 'L'}}, u"", u"Hello world",
       std::nullopt, [](CMVText& text) { EXPECT_EQ(Alignment(text), CMVParaProps::kLeft); }},
      {"Ctrl+E centres the paragraph", u"", {{VK_CONTROL, 'R'}, {VK_CONTROL, 'E'}}, u"", u"Hello world",
       std::nullopt, [](CMVText& text) { EXPECT_EQ(Alignment(text), CMVParaProps::kCentre); }},
      {"Ctrl+D duplicates nothing", u"", {{VK_CONTROL, 'D'}}, u"", u"Hello world", std::nullopt, nullptr},
  };
  for (const ShortcutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(WriteDrawing(u"Hello world"));
    if (HasFatalFailure()) return;
    m_messages.clear();
    CMVPaint* box = Box();
    ASSERT_NE(box, nullptr);
    const double angle = box->GetAngle();
    DoubleClick(BoxCentre(*m_view));
    ASSERT_TRUE(m_editor->IsEditing());
    // The caret stands at the end: the last word selected backwards.
    Press({VK_CONTROL, VK_SHIFT, VK_LEFT});
    ASSERT_EQ(m_editor->GetTextEditTracker().GetSelectionStart().position, 6);
    ASSERT_EQ(m_editor->GetTextEditTracker().GetSelectionEnd().position, 11);
    if (!c.clipboard.empty()) PutOnClipboard(c.clipboard);
    for (const Chord& chord : c.chords) Press(chord);
    Type(c.typed);

    EXPECT_TRUE(m_editor->IsEditing()) << "the keys leave the editor open";
    EXPECT_EQ(TextOf(box), c.text);
    if (c.clipboardAfter) {
      EXPECT_EQ(ClipboardText(), *c.clipboardAfter);
    }
    if (c.check && box->GetTextBlockIfAny() != nullptr) c.check(*box->GetTextBlockIfAny());
    // The shape itself is as it was: in front, unturned, alone in the selection.
    EXPECT_EQ(FirstPage().GetMembers().size(), 2u);
    EXPECT_EQ(Box(), box) << "the box stays in front";
    EXPECT_EQ(box->GetAngle(), angle);
    EXPECT_EQ(m_view->GetSelection().size(), 1u);
    EXPECT_TRUE(m_messages.empty()) << "no message: " << (m_messages.empty() ? "" : mv::Utf16ToUtf8(m_messages[0]));
    TearDown();
    SetUp();
  }
}

TEST_F(TextEditingWindow, TheTextEditMenuActsOnTheEditedText) {
  Start(WriteDrawing(u"Hello world"));
  CMVPaint* box = Box();
  DoubleClick(BoxCentre(*m_view));
  ASSERT_TRUE(m_editor->IsEditing());
  Press({VK_CONTROL, VK_SHIFT, VK_LEFT});
  // Right click on the text: its menu; the second item is Copy.
  const POINT at = BoxCentre(*m_view);
  mv::input::Click(at.x, at.y, 1);
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_RETURN);
  RunLoop();
  EXPECT_EQ(ClipboardText(), u"world");
  EXPECT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(TextOf(box), u"Hello world");
}

TEST_F(TextEditingWindow, UndoWhileEditingEndsTheEditing) {
  Start(WriteDrawing(u""));
  // A new rectangle drawn with the rectangle tool, then the pointer tool.
  Press({VK_CONTROL, '7'});
  Drag(ScreenAt(*m_view, 3000, 400), ScreenAt(*m_view, 3800, 900));
  Press({VK_CONTROL, '1'});
  const std::vector<CMVPaint*> members = FirstPage().GetMembers();
  ASSERT_EQ(members.size(), 3u) << "the rectangle was drawn";
  CMVPaint* drawn = members.back();
  DoubleClick(ScreenAt(*m_view, 3400, 650));
  ASSERT_TRUE(m_editor->IsEditing());
  Type(u"First");
  EXPECT_EQ(TextOf(drawn), u"First");

  Press({VK_CONTROL, 'Z'});
  EXPECT_FALSE(m_editor->IsEditing());
  EXPECT_EQ(TextOf(drawn), u"") << "the undo takes back the typing";
  // Neither a caret blink nor a repaint finds the editor on the old text.
  ::SendMessageW(m_view->GetSafeHwnd(), WM_TIMER, CTextEditorView::kCaretTimer, 0);
  m_view->RedrawAll();
  RunLoop();
  // The second undo takes the rectangle away; typing then opens a change,
  // which drops the redo steps and the rectangle with them.
  Press({VK_CONTROL, 'Z'});
  ASSERT_EQ(FirstPage().GetMembers().size(), 2u);
  Type(u"third");
  EXPECT_FALSE(m_editor->IsEditing()) << "nothing is selected: typing starts no editing";
  Press({VK_CONTROL, 'Y'});
  Press({VK_CONTROL, 'Y'});
  ASSERT_EQ(FirstPage().GetMembers().size(), 3u) << "the redo brings the rectangle back";
  EXPECT_EQ(TextOf(FirstPage().GetMembers().back()), u"First") << "and the typing";
}

TEST_F(TextEditingWindow, ChangingThePageEndsTheEditing) {
  Start(WriteDrawing(u"Hello", 2));
  CMVPaint* box = Box();
  DoubleClick(BoxCentre(*m_view));
  ASSERT_TRUE(m_editor->IsEditing());
  Press({VK_CONTROL, VK_NEXT});
  EXPECT_EQ(m_view->GetActivePage(), m_doc->GetModel().GetPageAt(1)) << "Ctrl+PageDown shows the next page";
  EXPECT_FALSE(m_editor->IsEditing());
  Type(u"more");
  EXPECT_EQ(TextOf(box), u"Hello") << "typing on the other page leaves the first page's text alone";
}

TEST_F(TextEditingWindow, SelectingAnotherShapeEndsTheEditing) {
  Start(WriteDrawing(u"Hello"));
  CMVPaint* box = Box();
  DoubleClick(BoxCentre(*m_view));
  ASSERT_TRUE(m_editor->IsEditing());
  ChooseMenuCommand(kEditSelectNext);
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  EXPECT_NE(m_view->GetSelection()[0].shape, box);
  EXPECT_FALSE(m_editor->IsEditing());
  Type(u"Back");
  EXPECT_EQ(TextOf(box), u"Hello");
  EXPECT_EQ(TextOf(FirstPage().GetMembers()[0]), u"Back") << "typing went to the selected shape";
}

TEST_F(TextEditingWindow, DeletingTheShapeInAnotherWindowEndsTheEditing) {
  Start(WriteDrawing(u"Hello"));
  DoubleClick(BoxCentre(*m_view));
  ASSERT_TRUE(m_editor->IsEditing());
  // A second window onto the page, side by side with the first.
  ChooseMenuCommand(kWindowNew);
  ChooseMenuCommand(kWindowTile);
  std::vector<CBaseView*> views = m_doc->GetDrawingViews();
  ASSERT_EQ(views.size(), 2u);
  auto* other = dynamic_cast<CMavelView*>(views[0] == m_view ? views[1] : views[0]);
  ASSERT_NE(other, nullptr);
  mv::input::Click(BoxCentre(*other).x, BoxCentre(*other).y);
  RunLoop();
  ASSERT_EQ(other->GetSelection().size(), 1u);
  Press({VK_DELETE});
  EXPECT_EQ(FirstPage().GetMembers().size(), 1u) << "the box was deleted in the second window";
  EXPECT_FALSE(m_editor->IsEditing()) << "the first window let go of its text";
  ::SendMessageW(m_view->GetSafeHwnd(), WM_TIMER, CTextEditorView::kCaretTimer, 0);
  m_view->RedrawAll();
  RunLoop();
}

TEST_F(TextEditingWindow, TypingRightAfterDrawingARectangleWritesItsText) {
  Start(WriteDrawing(u""));
  Press({VK_CONTROL, '7'});
  Drag(ScreenAt(*m_view, 3000, 400), ScreenAt(*m_view, 3800, 900));
  ASSERT_EQ(FirstPage().GetMembers().size(), 3u);
  CMVPaint* drawn = FirstPage().GetMembers().back();
  ASSERT_EQ(m_view->GetFirstSelected(), drawn) << "the new rectangle is selected";
  Type(u"Hi there");
  EXPECT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(TextOf(drawn), u"Hi there");
}

TEST_F(TextEditingWindow, UndoAfterTypingKeepsWhatIsTypedNext) {
  Start(WriteDrawing(u"Hello"));
  CMVPaint* box = Box();
  DoubleClick(BoxCentre(*m_view));
  Type(u" First");
  Press({VK_CONTROL, 'Z'});
  EXPECT_EQ(TextOf(box), u"Hello");
  // The box is selected again and typed into: all of its text is replaced.
  mv::input::Click(BoxCentre(*m_view).x, BoxCentre(*m_view).y);
  RunLoop();
  Type(u"third");
  EXPECT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(TextOf(box), u"third");
}

// Typing and then cutting a word are two edits: the first Ctrl+Z brings
// the word back, the second takes the typing out. The editing starts with
// a double click on a box or with the first key typed into a rectangle
// just drawn; the word goes with Ctrl+X, Shift+Delete or Edit > Cut.
TEST_F(TextEditingWindow, TypingAndCuttingAWordAreUndoneOneAtATime) {
  constexpr UINT kEditCut = 0xE123;
  struct Case {
    const char* name;
    bool drawn;
    Chord cut;  // empty: the Edit menu's Cut
  };
  for (const Case& c : {Case{"double click, Ctrl+X", false, {VK_CONTROL, 'X'}},
                        Case{"double click, Shift+Delete", false, {VK_SHIFT, VK_DELETE}},
                        Case{"double click, Edit > Cut", false, {}},
                        Case{"typed into a drawn rectangle, Ctrl+X", true, {VK_CONTROL, 'X'}}}) {
    SCOPED_TRACE(c.name);
    Start(WriteDrawing(c.drawn ? u"" : u"Hello"));
    if (HasFatalFailure()) return;
    CMVUndoManager& undo = m_doc->GetModel().GetUndoManager();
    CMVPaint* box = Box();
    if (c.drawn) {
      Press({VK_CONTROL, '7'});
      Drag(ScreenAt(*m_view, 3000, 400), ScreenAt(*m_view, 3800, 900));
      ASSERT_EQ(FirstPage().GetMembers().size(), 3u);
      box = FirstPage().GetMembers().back();
    } else {
      DoubleClick(BoxCentre(*m_view));
      ASSERT_TRUE(m_editor->IsEditing());
    }
    const std::u16string start = TextOf(box);
    const std::int32_t before = undo.GetPosition();
    Type(u"one two");
    EXPECT_EQ(undo.GetPosition(), before + 1) << "the typed characters are one step";
    Press({VK_CONTROL, VK_SHIFT, VK_LEFT});
    if (c.cut.empty()) ChooseMenuCommand(kEditCut);
    else Press(c.cut);
    ASSERT_EQ(TextOf(box), start + u"one ");
    EXPECT_EQ(undo.GetPosition(), before + 2) << "the cut is a step of its own";
    Press({VK_CONTROL, 'Z'});
    EXPECT_EQ(TextOf(box), start + u"one two");
    Press({VK_CONTROL, 'Z'});
    EXPECT_EQ(TextOf(box), start);
    TearDown();
    SetUp();
  }
}

// Typed into a new rectangle, undone, typed again without touching the
// mouse: the rectangle stays selected and takes every character.
TEST_F(TextEditingWindow, TypingAfterUndoOnTheStillSelectedShapeKeepsTheFirstCharacter) {
  Start(WriteDrawing(u""));
  Press({VK_CONTROL, '7'});
  Drag(ScreenAt(*m_view, 3000, 400), ScreenAt(*m_view, 3800, 900));
  ASSERT_EQ(FirstPage().GetMembers().size(), 3u);
  CMVPaint* drawn = FirstPage().GetMembers().back();
  Type(u"First");
  ASSERT_EQ(TextOf(drawn), u"First");
  Press({VK_CONTROL, 'Z'});
  EXPECT_FALSE(m_editor->IsEditing());
  ASSERT_EQ(FirstPage().GetMembers().size(), 3u) << "the undo took the typing back, not the rectangle";
  EXPECT_EQ(TextOf(drawn), u"");
  ASSERT_EQ(m_view->GetFirstSelected(), drawn) << "the rectangle is still selected";
  Type(u"third");
  EXPECT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(TextOf(drawn), u"third");
}

TEST_F(TextEditingWindow, TheTextToolOnAShapeEditsItsText) {
  Start(WriteDrawing(u"Hello"));
  CMVPaint* box = Box();
  ChooseMenuCommand(kTextTool);
  // On the laid-out characters, at the left edge of the first one.
  CMVText& text = *box->GetTextBlockIfAny();
  text.UpdateLayout();
  const MVDRect& lines = text.GetTextBounds();
  const MVDPoint onText = text.LocalToWorld(MVDPoint{lines.left + 5, (lines.top + lines.bottom) / 2}, &m_view->GetTool());
  const POINT at = ScreenAt(*m_view, onText.x, onText.y);
  mv::input::Click(at.x, at.y);
  RunLoop();
  EXPECT_EQ(FirstPage().GetMembers().size(), 2u) << "no new text shape";
  ASSERT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(m_editor->GetEditedText(), box->GetTextBlockIfAny());
  Type(u"X");
  EXPECT_EQ(TextOf(box), u"XHello") << "the letter went in at the pointer, nothing replaced";
}

TEST_F(TextEditingWindow, ATextBlockDrawnWithTheTextToolIsWrittenInAtOnce) {
  Start(WriteDrawing(u""));
  ChooseMenuCommand(kTextTool);
  Drag(ScreenAt(*m_view, 3000, 400), ScreenAt(*m_view, 3800, 700));
  ASSERT_EQ(FirstPage().GetMembers().size(), 3u) << "a text block was drawn";
  CMVPaint* drawn = FirstPage().GetMembers().back();
  ASSERT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(m_editor->GetEditedText(), drawn->GetTextBlockIfAny());
  Type(u"Note");
  EXPECT_EQ(TextOf(drawn), u"Note");
}

TEST_F(TextEditingWindow, AcceleratorsWaitForTheEndOfADrag) {
  Start(WriteDrawing(u"Hello"));
  CMVPaint* box = Box();
  const double pinX = box->GetPinX();
  const POINT from = BoxCentre(*m_view);
  mv::input::MoveTo(from.x, from.y);
  mv::input::Press();
  mv::input::MoveTo(from.x + 20, from.y);
  mv::input::MoveTo(from.x + 40, from.y);
  RunLoop();
  ASSERT_NE(m_view->GetMouseOperation(), 0) << "the box is being moved";
  // Duplicate, Send to back and a right press in the middle of the move.
  Press({VK_CONTROL, 'D'});
  Press({VK_CONTROL, 'B'});
  mv::input::Press(1);
  mv::input::Release(1);
  mv::input::Release();
  RunLoop();
  EXPECT_EQ(FirstPage().GetMembers().size(), 2u) << "nothing was duplicated";
  EXPECT_EQ(Box(), box) << "the box stays in front";
  EXPECT_GT(box->GetPinX(), pinX) << "the move went on to the release";
  EXPECT_EQ(m_view->GetMouseOperation(), 0);
}

}  // namespace
