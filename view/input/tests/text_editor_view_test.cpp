// The in-place editor joined to a real drawing view: a double click opens
// it on the shape's text, the text and caret survive the view's repaints,
// the caret blinks on the view's timer, a press outside closes it and the
// whole edit is one undo step.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/connectors/mv_group.h"

#include "view/input/key_input.h"
#include "view/input/text_editor_view.h"
#include "view/tools/tests/scroll_fixture.h"

namespace mv::testing {
namespace {

class TextEditorViewTest : public DrawingViewFixture {
 protected:
  static void SetUpTestSuite() {
    RegisterTextEditorView();
    RegisterKeyInput();
    DrawingViewFixture::SetUpTestSuite();
  }

  void SetUp() override {
    DrawingViewFixture::SetUp();
    m_editor = m_view->FindExtension<CTextEditorView>();
    ASSERT_NE(m_editor, nullptr);
    ASSERT_TRUE(m_view->SetZoom(1.0));
  }

  void DoubleClick(POINT client) {
    ::SendMessage(Window(), WM_LBUTTONDOWN, MK_LBUTTON, At(client));
    ::SendMessage(Window(), WM_LBUTTONUP, 0, At(client));
    ::SendMessage(Window(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(client));
    ::SendMessage(Window(), WM_LBUTTONUP, 0, At(client));
  }

  // Dark pixels (text) of the window inside a client rectangle.
  int DarkPixels(const RECT& r) {
    HDC dc = ::GetDC(Window());
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF c = ::GetPixel(dc, x, y);
        if (GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90) ++dark;
      }
    ::ReleaseDC(Window(), dc);
    return dark;
  }

  RECT BoxRect(const CMVShape& box) {
    const MVDRect b = const_cast<CMVShape&>(box).GetBoundsIn(nullptr);
    const POINT a = Device({b.left, b.top}), c = Device({b.right, b.bottom});
    return RECT{std::min(a.x, c.x) + 3, std::min(a.y, c.y) + 3, std::max(a.x, c.x) - 3, std::max(a.y, c.y) - 3};
  }

  CTextEditorView* m_editor = nullptr;
};

TEST_F(TextEditorViewTest, DoubleClickEditsTheTextOfTheShapeUnderThePointer) {
  CMVShape& box = Box(500, 500, 1500, 900, u"Hello");
  CMVText* text = box.GetTextBlockIfAny();
  DoubleClick(Device({1000, 700}));
  ASSERT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(m_editor->GetEditedText(), text);
  EXPECT_EQ(m_view->GetFirstSelected(), &box);
  EXPECT_EQ(m_editor->GetTextEditTracker().GetSelectionStart().position, 5) << "the caret at the end";
  EXPECT_FALSE(m_editor->GetTextEditTracker().HasSelection());

  // A double click in the edited text selects the word there.
  DoubleClick(Device(text->LocalToWorld(MVDPoint{10, 10}, &m_view->GetTool())));
  EXPECT_TRUE(m_editor->GetTextEditTracker().HasSelection());

  // On the empty page nothing opens; with the stamp tool nothing either.
  m_editor->EndTextEdit(true, true);
  DoubleClick(Device({3000, 3000}));
  EXPECT_FALSE(m_editor->IsEditing());
  m_view->SetToolMode(kToolStamp);
  DoubleClick(Device({1000, 700}));
  EXPECT_FALSE(m_editor->IsEditing());
}

TEST_F(TextEditorViewTest, TextAndCaretSurviveTheViewsRepaints) {
  CMVShape& box = Box(500, 500, 1500, 900, u"Hello");
  const RECT inside = BoxRect(box);
  m_view->RedrawAll();
  const int before = DarkPixels(inside);
  ASSERT_GT(before, 20) << "the label is drawn";
  DoubleClick(Device({1000, 700}));
  ASSERT_TRUE(m_editor->IsEditing());
  TextEditTracker& tracker = m_editor->GetTextEditTracker();
  EXPECT_TRUE(tracker.IsHighlightShown());

  // The view repaints everything (the edited text is not part of the scene)
  // and the editor puts the text and the caret back on top.
  ::InvalidateRect(Window(), nullptr, FALSE);
  PumpMessages();
  m_view->RedrawAll();
  EXPECT_NEAR(DarkPixels(inside), before, before / 5 + 4) << "the text once, not twice and not missing";
  EXPECT_TRUE(tracker.IsHighlightShown());
  POINT top, bottom;
  tracker.GetCaretLine(top, bottom);
  ASSERT_GT(bottom.y - top.y, 2);
  HDC dc = ::GetDC(Window());
  const COLORREF caret = ::GetPixel(dc, top.x, (top.y + bottom.y) / 2);
  ::ReleaseDC(Window(), dc);
  EXPECT_LT(GetRValue(caret) + GetGValue(caret) + GetBValue(caret), 3 * 128) << "the caret inverts the light box";

  // The caret blinks on the view's timer 100.
  const bool shown = !tracker.IsBlinkOff();
  m_clock.Advance(::GetCaretBlinkTime());
  PumpMessages();
  EXPECT_NE(!tracker.IsBlinkOff(), shown);
}

TEST_F(TextEditorViewTest, PressOutsideClosesAndTheEditIsOneUndoStep) {
  CMVShape& box = Box(500, 500, 1500, 900, u"Hello");
  CMVText* text = box.GetTextBlockIfAny();
  DoubleClick(Device({1000, 700}));
  ASSERT_TRUE(m_editor->IsEditing());
  for (char16_t c : std::u16string_view(u", world")) ::SendMessage(Window(), WM_CHAR, c, 0);
  Key(VK_BACK);
  EXPECT_EQ(text->GetString(), u"Hello, worl");
  EXPECT_TRUE(text->IsBeingEdited());

  // A press inside the text moves the caret; outside it ends editing.
  ::SendMessage(Window(), WM_LBUTTONDOWN, MK_LBUTTON, At(Device(text->LocalToWorld(MVDPoint{2, 10}, &m_view->GetTool()))));
  ::SendMessage(Window(), WM_LBUTTONUP, 0, At(Device({1000, 700})));
  EXPECT_TRUE(m_editor->IsEditing());
  EXPECT_EQ(m_editor->GetTextEditTracker().GetSelectionStart().position, 0);
  ::SendMessage(Window(), WM_LBUTTONDOWN, MK_LBUTTON, At(Device({3000, 3000})));
  EXPECT_FALSE(m_editor->IsEditing());
  EXPECT_FALSE(text->IsBeingEdited());
  EXPECT_EQ(text->GetString(), u"Hello, worl");

  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(text->GetString(), u"Hello");
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  ASSERT_TRUE(Model().Redo());
  EXPECT_EQ(text->GetString(), u"Hello, worl");
}

TEST_F(TextEditorViewTest, EditTextCommandTogglesEditingOfTheSelectedShape) {
  const auto enabled = [&] {
    struct Probe : CCmdUI {
      BOOL on = FALSE;
      void Enable(BOOL bOn) override { on = bOn; m_bEnableChanged = TRUE; }
    } probe;
    probe.m_nID = CTextEditorView::kEditTextCommand;
    EXPECT_TRUE(m_view->OnCmdMsg(probe.m_nID, CN_UPDATE_COMMAND_UI, &probe, nullptr));
    return probe.on != FALSE;
  };
  EXPECT_FALSE(enabled()) << "nothing selected";

  // A shape without text gets an empty one, edited with the caret at its end.
  CMVShape& box = Box(500, 500, 1500, 900);
  m_view->ClickSelect(&box, true);
  EXPECT_TRUE(enabled());
  m_view->SendMessage(WM_COMMAND, CTextEditorView::kEditTextCommand, 0);
  ASSERT_TRUE(m_editor->IsEditing());
  ASSERT_NE(box.GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(m_editor->GetEditedText(), box.GetTextBlockIfAny());
  for (char16_t c : std::u16string_view(u"New")) ::SendMessage(Window(), WM_CHAR, c, 0);
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"New");
  m_view->SendMessage(WM_COMMAND, CTextEditorView::kEditTextCommand, 0);
  EXPECT_FALSE(m_editor->IsEditing());
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"New");
}

TEST_F(TextEditorViewTest, TypingAfterAScrollRestoresThePageAsItIsNow) {
  CMVShape& box = Box(500, 500, 1500, 900, u"Hello");
  DoubleClick(Device({1000, 700}));
  ASSERT_TRUE(m_editor->IsEditing());
  ::SendMessage(Window(), WM_CHAR, u'!', 0);  // the editor's picture of the page is taken
  (void)m_view->ScrollBy(0, 37);
  ::SendMessage(Window(), WM_CHAR, u'?', 0);
  EXPECT_EQ(box.GetTextBlockIfAny()->GetString(), u"Hello!?");
  const RECT around = [&] {
    RECT r = BoxRect(box);
    ::InflateRect(&r, 20, 20);
    return r;
  }();
  auto pixels = [&] {
    std::vector<COLORREF> out;
    HDC dc = ::GetDC(Window());
    for (int y = around.top; y < around.bottom; y += 2)
      for (int x = around.left; x < around.right; x += 2) out.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(Window(), dc);
    return out;
  };
  const std::vector<COLORREF> typed = pixels();
  m_view->RedrawAll();  // the page and the text drawn afresh
  const std::vector<COLORREF> fresh = pixels();
  ASSERT_EQ(typed.size(), fresh.size());
  int differing = 0;
  for (std::size_t i = 0; i < typed.size(); ++i) differing += typed[i] != fresh[i];
  EXPECT_LT(differing, static_cast<int>(typed.size()) / 50) << "no piece of the page from before the scroll";
}

TEST_F(TextEditorViewTest, ClosingTheViewWhileEditingLeavesTheTextUnmarked) {
  CMVShape& box = Box(500, 500, 1500, 900, u"Hello");
  DoubleClick(Device({1000, 700}));
  ASSERT_TRUE(m_editor->IsEditing());
  m_host.DestroyWindow();
  EXPECT_FALSE(box.GetTextBlockIfAny()->IsBeingEdited());
}

TEST_F(TextEditorViewTest, TheViewEndsEditingWhenTheTextsShapeLeavesOrThePageChanges) {
  struct Case {
    const char* name;
    // What the view does to the edited box, the other box and their group.
    std::function<void(CMavelView& view, CMVShape& edited, CMVShape& other, CMVGroup& group)> act;
    bool endsEditing;
  };
  const std::vector<Case> cases = {
      {"deselecting the edited box", [](CMavelView& v, CMVShape& e, CMVShape&, CMVGroup&) { (void)v.Deselect(&e); },
       true},
      {"deselecting another box", [](CMavelView& v, CMVShape&, CMVShape& o, CMVGroup&) { (void)v.Deselect(&o); },
       false},
      {"deselecting all", [](CMavelView& v, CMVShape&, CMVShape&, CMVGroup&) { (void)v.DeselectAll(); }, true},
      {"the group holding the box leaving the selection",
       [](CMavelView& v, CMVShape&, CMVShape&, CMVGroup& g) { v.RemoveFromSelection(&g); }, true},
      {"another box leaving the selection",
       [](CMavelView& v, CMVShape&, CMVShape& o, CMVGroup&) { v.RemoveFromSelection(&o); }, false},
      {"a page change", [](CMavelView& v, CMVShape&, CMVShape&, CMVGroup&) { v.EndTextEditing(); }, true},
      {"a tool change", [](CMavelView& v, CMVShape&, CMVShape&, CMVGroup&) { v.SetToolMode(kToolRectangle); }, true},
      {"the selection marks refreshed", [](CMavelView& v, CMVShape&, CMVShape&, CMVGroup&) { v.RefreshSelectionMarks(); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVShape& edited = Box(500, 500, 1500, 900, u"Hello");
    CMVShape& other = Box(2000, 500, 2600, 900, u"Other");
    CMVShape& outside = Box(500, 1500, 900, 1900);
    CMVGroup* group = Model().GroupObjects({&edited, &outside}, nullptr);
    ASSERT_NE(group, nullptr);
    m_view->AddEntry(&edited);
    m_view->AddEntry(&other);
    ASSERT_TRUE(m_editor->BeginTextEdit(edited.GetTextBlockIfAny(), false, true, false));
    c.act(*m_view, edited, other, *group);
    EXPECT_EQ(m_editor->IsEditing(), !c.endsEditing);
    EXPECT_EQ(edited.GetTextBlockIfAny()->IsBeingEdited(), !c.endsEditing) << "the page draws the text again";
    // The caret timer and a repaint find the editor in a sound state.
    ::SendMessage(Window(), WM_TIMER, CTextEditorView::kCaretTimer, 0);
    m_view->RedrawAll();
    m_editor->EndTextEditQuiet();
    (void)m_view->DeselectAll();
    m_view->SetToolMode(kToolSelect);
    for (CMVPaint* member : Page().GetMembers()) (void)Model().RemoveObjectFrom(*member, Page(), nullptr);
  }
}

TEST_F(TextEditorViewTest, RemovingTheShapeEndsEditingInEveryView) {
  CMVShape& box = Box(500, 500, 1500, 900, u"Hello");
  ASSERT_TRUE(m_editor->BeginTextEdit(box.GetTextBlockIfAny(), false, true, false));
  // Nothing selected: the editor still lets go of a text that leaves.
  ASSERT_TRUE(m_view->GetSelection().empty());
  Model().BeginChange(true);
  ASSERT_TRUE(Model().RemoveObjectFrom(box, Page(), Model().GetRecordingUndo()));
  (void)Model().EndChange(true);
  EXPECT_FALSE(m_editor->IsEditing());
  ::SendMessage(Window(), WM_TIMER, CTextEditorView::kCaretTimer, 0);
  m_view->RedrawAll();
}

}  // namespace
}  // namespace mv::testing
