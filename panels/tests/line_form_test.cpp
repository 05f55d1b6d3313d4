// The line form end to end: the idle pass shows the first selected shape's
// line, and every change made in the form reaches every selected shape as
// one undo step.
#include <gtest/gtest.h>

#include "core/util/units.h"
#include "dialogs/win_color_button.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_line_style.h"
#include "panels/look_form_commands.h"
#include "panels/tests/panel_fixture.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/commands/object_prop_commands.h"

namespace mv::paneltests {
namespace {

using namespace mv::lookform;

class LineForm : public PanelFixture {
 protected:
  static void SetUpTestSuite() {
    PanelFixture::SetUpTestSuite();
    RegisterObjectPropCommands();
    RegisterLookFormCommands();
  }
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    m_first = &Box(100, 100, 300, 200);
    m_second = &Box(400, 100, 600, 200);
    MakeBar({{mv::forms::kLine}});
    m_form = dynamic_cast<CDockLineStyle*>(FindFormInDialogBars(mv::forms::kLine));
    ASSERT_NE(m_form, nullptr);
    ASSERT_NE(m_form->GetSafeHwnd(), nullptr);
    ASSERT_EQ(mv::ActiveDrawingView(), m_view);
    ASSERT_NE(m_view->FindExtension<CObjectPropCommands>(), nullptr);
    ASSERT_NE(m_view->FindExtension<CLookFormCommands>(), nullptr);
  }
  HWND Item(int id) const { return ::GetDlgItem(m_form->GetSafeHwnd(), id); }
  int Selected(int id) const { return static_cast<int>(::SendMessageW(Item(id), CB_GETCURSEL, 0, 0)); }
  int TrackPos(int id) const { return static_cast<int>(::SendMessageW(Item(id), TBM_GETPOS, 0, 0)); }
  // The user picks entry `item` of a list.
  void Choose(int id, int item) {
    ::SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    ::SendMessageW(m_form->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Item(id)));
  }
  // The user drags a track bar to `position` and lets go.
  void Slide(int id, int position) {
    ::SendMessageW(Item(id), TBM_SETPOS, TRUE, position);
    ::SendMessageW(m_form->GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(Item(id)));
  }
  void SelectBoth() {
    ASSERT_TRUE(m_view->SelectObject(m_first));
    ASSERT_TRUE(m_view->SelectObject(m_second));
  }
  // Undoes one step and checks it was the only one.
  void UndoOnlyStep() {
    ASSERT_TRUE(Model().Undo());
    EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one undo step";
  }

  CMVShape* m_first = nullptr;
  CMVShape* m_second = nullptr;
  CDockLineStyle* m_form = nullptr;
};

TEST_F(LineForm, ShowsTheFirstSelectedShapeAndGreysWithoutSelection) {
  Idle();
  EXPECT_FALSE(::IsWindowEnabled(m_form->GetSafeHwnd())) << "nothing selected";
  EXPECT_FALSE(::IsWindowEnabled(Item(kLinePattern)));

  m_first->SetLinePattern(nullptr, 3);
  m_first->SetLineWeight(nullptr, 6);
  m_first->SetLineColor(nullptr, MV_COLOR(0x10000000u | RGB(200, 10, 20)));
  m_first->SetLineEnd(nullptr, 5);
  m_first->SetLineEndsSize(nullptr, 4);
  m_first->SetCornersRounding(nullptr, 25.0);
  SelectBoth();
  Idle();
  EXPECT_TRUE(::IsWindowEnabled(m_form->GetSafeHwnd()));
  EXPECT_TRUE(::IsWindowEnabled(Item(kLinePattern)));
  EXPECT_EQ(Selected(kLinePattern), 3);
  EXPECT_EQ(TrackPos(CDockLineStyle::kWeightTrack), 2) << "a weight of 6 sits at position 2";
  EXPECT_EQ(Selected(kLineEnd), 5);
  EXPECT_EQ(TrackPos(CDockLineStyle::kSizeTrack), 4);
  auto* button = dynamic_cast<CWinColorButton*>(CWnd::FromHandlePermanent(Item(CDockLineStyle::kColorButton)));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetColor(), RGB(200, 10, 20));
  EXPECT_EQ(CWnd::FromHandle(Item(kRounding))->GetWindowText(),
            CString(FormatMeasure(25.0, Model().GetMeasurementUnit(), true).c_str()));
  ExpectFormAsBefore(*m_form, "line_form.png");

  // Selection gone: greyed again.
  ASSERT_TRUE(m_view->DeselectAll());
  Idle();
  EXPECT_FALSE(::IsWindowEnabled(m_form->GetSafeHwnd()));
}

TEST_F(LineForm, EachChangeReachesEverySelectedShapeInOneUndoStep) {
  for (CMVShape* shape : {m_first, m_second}) shape->SetLineWeight(nullptr, 8);
  SelectBoth();
  Idle();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<std::int32_t(CMVShape&)> read;
    std::int32_t want;
  };
  const std::vector<Case> cases = {
      {"pattern", [&] { Choose(kLinePattern, 4); }, [](CMVShape& s) { return s.GetLinePattern(); }, 4},
      {"begin", [&] { Choose(kLineBegin, 7); }, [](CMVShape& s) { return s.GetLineBegin(); }, 7},
      {"weight position 5", [&] { Slide(CDockLineStyle::kWeightTrack, 5); },
       [](CMVShape& s) { return s.GetLineWeight(); }, 16},
      {"weight position 1", [&] { Slide(CDockLineStyle::kWeightTrack, 1); },
       [](CMVShape& s) { return s.GetLineWeight(); }, 1},
      {"arrow size", [&] { Slide(CDockLineStyle::kSizeTrack, 0); }, [](CMVShape& s) { return s.GetLineEndsSize(); },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t before = c.read(*m_first);
    c.act();
    EXPECT_EQ(c.read(*m_first), c.want) << c.what;
    EXPECT_EQ(c.read(*m_second), c.want) << c.what;
    UndoOnlyStep();
    EXPECT_EQ(c.read(*m_first), before) << c.what;
    EXPECT_EQ(c.read(*m_second), before) << c.what;
    Idle();
  }
}

TEST_F(LineForm, ColourForAnUndrawnLineBringsTheLineBackFirst) {
  m_first->SetLinePattern(nullptr, 0);
  m_second->SetLinePattern(nullptr, 0);
  SelectBoth();
  Idle();
  ASSERT_EQ(Selected(kLinePattern), 0);
  // The popup reports the colour with its alpha to the button.
  ::SendMessageW(Item(CDockLineStyle::kColorButton), kColourSelEndOk, RGB(0, 128, 0), 40);
  for (CMVShape* shape : {m_first, m_second}) {
    EXPECT_EQ(shape->GetLinePattern(), 1);
    ASSERT_NE(shape->GetLineColor(), nullptr);
    EXPECT_EQ(shape->GetLineColor()->GetCode(), 0x10000000u | RGB(0, 128, 0));
    EXPECT_EQ(shape->GetLineAlpha(), 40);
  }
  // Two changes: the pattern, then the colour.
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(m_first->GetLinePattern(), 1);
  EXPECT_NE(m_first->GetLineColor()->GetCode(), 0x10000000u | RGB(0, 128, 0));
  UndoOnlyStep();
  EXPECT_EQ(m_second->GetLinePattern(), 0);

  // The no-colour entry hides the line.
  Idle();
  ::SendMessageW(Item(CDockLineStyle::kColorButton), kColourSelDefault, kAutomaticColour, 0);
  EXPECT_EQ(m_first->GetLinePattern(), 0);
  EXPECT_EQ(m_second->GetLinePattern(), 0);
}

TEST_F(LineForm, RoundingTypedOrSpunIsSentAndNeverNegative) {
  SelectBoth();
  m_first->SetCornersRounding(nullptr, 30.0);
  Idle();
  const HWND edit = Item(kRounding);
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  mv::input::Text(u"-4");
  AppPump();
  Idle();
  EXPECT_EQ(CWnd::FromHandle(edit)->GetWindowText(), CString(u"-4")) << "the pass leaves a field being typed in";
  mv::input::Key(VK_RETURN);
  AppPump();
  EXPECT_EQ(m_first->GetCornersRounding(), 0.0);
  EXPECT_EQ(m_second->GetCornersRounding(), 0.0);
  EXPECT_NE(::GetFocus(), edit) << "Enter returns to the view";
  UndoOnlyStep();
  EXPECT_EQ(m_first->GetCornersRounding(), 30.0);

  // One spin step down takes the view's step off the value.
  Idle();
  NMUPDOWN spin{};
  spin.hdr.hwndFrom = Item(kRoundingSpin);
  spin.hdr.idFrom = kRoundingSpin;
  spin.hdr.code = UDN_DELTAPOS;
  spin.iDelta = 1;
  ::SendMessageW(m_form->GetSafeHwnd(), WM_NOTIFY, kRoundingSpin, reinterpret_cast<LPARAM>(&spin));
  EXPECT_DOUBLE_EQ(m_first->GetCornersRounding(), std::max(0.0, 30.0 - m_view->GetLineWidthSpinStep()));
  EXPECT_DOUBLE_EQ(m_second->GetCornersRounding(), m_first->GetCornersRounding());
}

}  // namespace
}  // namespace mv::paneltests
