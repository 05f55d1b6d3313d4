// Undo, Redo and Cut met while a shape's text is edited, and Undo of an
// arrow-key move, in the running program: the editor ends or works on the
// text as it should, nothing typed afterwards is lost, and the window shows
// what a repaint of the whole window shows: no half-erased handles, no
// connector left where it was. On the headless screen, and on the X display
// of display_shot.sh with the display's own keys, pointer and pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "app/tests/x_display_input.h"
#include "core/util/clipboard_writer.h"
#include "model/connectors/connector.h"
#include "model/document/mv_page.h"
#include "model/text/text_object.h"
#include "platform/user/headless.h"
#include "view/input/text_editor_view.h"

namespace {

using mv::apptest::Chord;
using mv::apptest::PixelReader;

class EditingRepaintWindow : public mv::apptest::ProgramWindow, protected mv::apptest::ScreenHooks {
 protected:
  virtual void Settle() { RunLoop(); }

  void Keys(const Chord& chord) {
    PressChord(chord);
    Settle();
  }
  // Small letters typed on the keyboard.
  void TypeKeys(std::string_view text) {
    for (char c : text) {
      const UINT key = static_cast<UINT>(std::toupper(static_cast<unsigned char>(c)));
      Key(key, true);
      Key(key, false);
    }
    Settle();
  }
  void Click(POINT at) {
    ClickAt(at);
    Settle();
  }
  void DoubleClickAt(POINT at) {
    MoveTo(at);
    for (int i = 0; i < 2; ++i) {
      Button(true);
      Button(false);
    }
    Settle();
  }
  void DragFrom(POINT from, POINT to) {
    MoveTo(from);
    Button(true);
    Settle();
    for (int step = 1; step <= 4; ++step) {
      MoveTo(POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
      Settle();
    }
    Button(false);
    Settle();
  }

  // The program on a drawing of a box with the text "Hello" and, with
  // `joined`, a second box and a connector glued to both.
  void Start(bool joined) {
    StartProgram({SaveDrawing("boxes.mvd", [joined](CMVDocument& doc, CMVPage& page) {
      CMVShape& box = apptest::Box(doc, page, 300, 800, 900, 1300, RGB(250, 220, 150));
      box.EnsureTextBlock()->AsText()->SetTextString(u"Hello", 5);
      if (!joined) return;
      CMVShape& other = apptest::Box(doc, page, 1400, 800, 2000, 1300, RGB(120, 200, 120));
      auto link = CMVConnector::CreateBetween(&page, static_cast<std::uint32_t>(doc.NewObjectId()), &box, &other);
      ASSERT_NE(link, nullptr);
      (void)doc.AddObject(std::move(link), page, -1, nullptr);
    })});
    if (HasFatalFailure()) return;
    TakeDrawingWindow();
    if (HasFatalFailure()) return;
    m_editor = m_view->FindExtension<CTextEditorView>();
    ASSERT_NE(m_editor, nullptr);
    Settle();
  }

  CMVPaint* Box() { return m_doc->GetModel().GetPageAt(0)->GetMembers().at(0); }
  std::u16string TextOf(CMVPaint* shape) {
    CMVText* text = shape ? shape->GetTextBlockIfAny() : nullptr;
    return text ? text->GetString() : u"";
  }
  POINT BoxMiddle() { return ScreenAt(600, 1050); }

  // The view's client area on the screen.
  RECT ViewOnScreen() {
    RECT client{};
    ::GetClientRect(m_view->GetSafeHwnd(), &client);
    POINT a{client.left, client.top}, b{client.right, client.bottom};
    ::ClientToScreen(m_view->GetSafeHwnd(), &a);
    ::ClientToScreen(m_view->GetSafeHwnd(), &b);
    return RECT{a.x, a.y, b.x, b.y};
  }

  // The window as it shows now against the window painted whole: the
  // number of differing pixels in `area` (screen coordinates), the first
  // few reported.
  int DifferencesFromARepaint(const RECT& area) {
    const PixelReader shown = Screen();
    m_view->Invalidate();
    Settle();
    const PixelReader repainted = Screen();
    int differences = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (shown(x, y) != repainted(x, y) && ++differences <= 5)
          ADD_FAILURE() << "at (" << x << ", " << y << ") the window shows " << std::hex << shown(x, y)
                        << " where a repaint shows " << repainted(x, y);
    return differences;
  }

  // The program on the box, " world" typed at the end of its text after a
  // double click on it; the box.
  CMVPaint* TypeIntoTheBox() {
    Start(false);
    if (HasFatalFailure()) return nullptr;
    CMVPaint* box = Box();
    DoubleClickAt(BoxMiddle());
    if (!m_editor->IsEditing()) {
      ADD_FAILURE() << "a double click on the box edits its text";
      return nullptr;
    }
    TypeKeys(" world");
    EXPECT_EQ(TextOf(box), u"Hello world");
    return box;
  }

  void RedoWhileEditing();
  void CutWhileEditing();
  void UndoWhileEditingLeavesWholeHandles();
  void UndoOfANudgeTakesTheConnectorAlong();

  CTextEditorView* m_editor = nullptr;
};

// Redo of the typing that Undo took back, pressed while the text is edited
// again: the editor lets go of the text the step replaces, and the step's
// text shows.
void EditingRepaintWindow::RedoWhileEditing() {
  CMVPaint* box = TypeIntoTheBox();
  if (box == nullptr) return;
  Keys({VK_CONTROL, 'Z'});
  ASSERT_FALSE(m_editor->IsEditing());
  ASSERT_EQ(TextOf(box), u"Hello");
  DoubleClickAt(ScreenAt(500, 1000));
  ASSERT_TRUE(m_editor->IsEditing());
  Keys({VK_CONTROL, 'Y'});
  EXPECT_FALSE(m_editor->IsEditing()) << "Redo ends the editing";
  EXPECT_EQ(TextOf(box), u"Hello world") << "and brings the typing back";
  // Neither a caret blink nor a repaint finds the editor on the old text.
  ::SendMessageW(m_view->GetSafeHwnd(), WM_TIMER, CTextEditorView::kCaretTimer, 0);
  m_view->RedrawAll();
  Settle();
  EXPECT_EQ(m_view->GetFirstSelected(), static_cast<CMVCommonObj*>(box)) << "the box stays selected";
}

// Ctrl+X and Shift+Delete while a word of the text is selected cut the
// word, not the shape; with nothing of the text selected they cut nothing.
void EditingRepaintWindow::CutWhileEditing() {
  CMVPaint* box = TypeIntoTheBox();
  if (box == nullptr) return;
  Keys({VK_CONTROL, VK_SHIFT, VK_LEFT});
  Keys({VK_CONTROL, 'X'});
  EXPECT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(TextOf(box), u"Hello ");
  {
    ClipboardWriter clipboard;
    std::u16string cut;
    ASSERT_TRUE(clipboard.Open(nullptr));
    (void)clipboard.GetUnicodeText(cut);
    EXPECT_EQ(cut, u"world");
  }
  // The caret alone: nothing to cut, the shape stays.
  Keys({VK_SHIFT, VK_DELETE});
  Keys({VK_CONTROL, 'X'});
  EXPECT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(TextOf(box), u"Hello ");
  ASSERT_EQ(m_doc->GetModel().GetPageAt(0)->GetMembers().size(), 1u) << "the box is not cut";
  // Undo takes the cut back and ends the editing.
  Keys({VK_CONTROL, 'Z'});
  EXPECT_FALSE(m_editor->IsEditing());
  EXPECT_NE(TextOf(box), u"Hello ");
  ::SendMessageW(m_view->GetSafeHwnd(), WM_TIMER, CTextEditorView::kCaretTimer, 0);
  Settle();
}

// A rectangle drawn, typed into, the typing undone: the handles show whole,
// as a repaint shows them, and the next typing keeps its first letter.
void EditingRepaintWindow::UndoWhileEditingLeavesWholeHandles() {
  Start(false);
  if (HasFatalFailure()) return;
  Keys({VK_CONTROL, '7'});
  DragFrom(ScreenAt(300, 1600), ScreenAt(1100, 2200));
  const std::vector<CMVPaint*> members = m_doc->GetModel().GetPageAt(0)->GetMembers();
  ASSERT_EQ(members.size(), 2u) << "the rectangle was drawn";
  CMVPaint* drawn = members.back();
  Keys({VK_CONTROL, '1'});
  TypeKeys("first");
  ASSERT_TRUE(m_editor->IsEditing());
  ASSERT_EQ(TextOf(drawn), u"first");
  Keys({VK_CONTROL, 'Z'});
  ASSERT_FALSE(m_editor->IsEditing());
  ASSERT_EQ(TextOf(drawn), u"");
  ASSERT_EQ(m_view->GetFirstSelected(), static_cast<CMVCommonObj*>(drawn)) << "the rectangle stays selected";
  // The rectangle with its handles and a margin around them.
  const POINT a = ScreenAt(300, 1600), b = ScreenAt(1100, 2200);
  const RECT view = ViewOnScreen();
  const RECT around{std::max(view.left, std::min(a.x, b.x) - 15), std::max(view.top, std::min(a.y, b.y) - 15),
                    std::min(view.right, std::max(a.x, b.x) + 15), std::min(view.bottom, std::max(a.y, b.y) + 15)};
  EXPECT_EQ(DifferencesFromARepaint(around), 0) << "the handles after Undo are as a repaint draws them";
  TypeKeys("third");
  EXPECT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(TextOf(drawn), u"third") << "no letter lost, none of the undone ones back";
}

// A box joined to another by a connector moved with an arrow key, the move
// undone: the connector goes back with the box, and nothing of it stays
// where the move had taken it.
void EditingRepaintWindow::UndoOfANudgeTakesTheConnectorAlong() {
  Start(true);
  if (HasFatalFailure()) return;
  CMVPaint* box = Box();
  Click(BoxMiddle());
  ASSERT_EQ(m_view->GetFirstSelected(), static_cast<CMVCommonObj*>(box));
  const double pinX = box->GetPinX(), pinY = box->GetPinY();
  // Grid steps, well away from where it was.
  for (int i = 0; i < 6; ++i) Keys({VK_SHIFT, VK_DOWN});
  ASSERT_GT(box->GetPinY(), pinY + 100) << "the box moved down";
  EXPECT_EQ(DifferencesFromARepaint(ViewOnScreen()), 0) << "the window after the moves is as a repaint draws it";
  for (int i = 0; i < 6; ++i) Keys({VK_CONTROL, 'Z'});  // one step a press
  ASSERT_DOUBLE_EQ(box->GetPinY(), pinY);
  ASSERT_DOUBLE_EQ(box->GetPinX(), pinX);
  EXPECT_EQ(DifferencesFromARepaint(ViewOnScreen()), 0) << "the window after Undo is as a repaint draws it";
}

TEST_F(EditingRepaintWindow, RedoWhileEditingEndsTheEditing) { RedoWhileEditing(); }
TEST_F(EditingRepaintWindow, CutWhileEditingCutsTheSelectedText) { CutWhileEditing(); }
TEST_F(EditingRepaintWindow, UndoWhileEditingLeavesWholeHandlesAndKeepsWhatIsTyped) {
  UndoWhileEditingLeavesWholeHandles();
}
TEST_F(EditingRepaintWindow, UndoOfANudgeLeavesNothingOfTheConnectorBehind) { UndoOfANudgeTakesTheConnectorAlong(); }

// The same from the X display's own keyboard and pointer, its pixels read back.
using EditingRepaintOnDisplay = mv::apptest::OnXDisplayScreen<EditingRepaintWindow>;

TEST_F(EditingRepaintOnDisplay, RedoWhileEditingEndsTheEditing) { RedoWhileEditing(); }
TEST_F(EditingRepaintOnDisplay, CutWhileEditingCutsTheSelectedText) { CutWhileEditing(); }
TEST_F(EditingRepaintOnDisplay, UndoWhileEditingLeavesWholeHandlesAndKeepsWhatIsTyped) {
  UndoWhileEditingLeavesWholeHandles();
}
TEST_F(EditingRepaintOnDisplay, UndoOfANudgeLeavesNothingOfTheConnectorBehind) {
  UndoOfANudgeTakesTheConnectorAlong();
}

}  // namespace
