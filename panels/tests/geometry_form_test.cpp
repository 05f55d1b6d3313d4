// The geometry form end to end: the idle pass shows the first selected
// object's size, position or end points and angle, and a committed field
// changes every selected object in one undo step.
#include <gtest/gtest.h>

#include <cmath>

#include "core/util/units.h"
#include "model/document/mv_document.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_shape.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_geometry_dlg.h"
#include "panels/geometry_form_commands.h"
#include "panels/tests/panel_fixture.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace mv::paneltests {
namespace {

using Geometry = CDockGeometryDlg;

class GeometryForm : public PanelFixture {
 protected:
  static void SetUpTestSuite() {
    PanelFixture::SetUpTestSuite();
    RegisterGeometryFormCommands();
  }
  void SetUp() override {
    PanelFixture::SetUp();
    if (HasFatalFailure()) return;
    m_first = &Box(100, 100, 300, 200);
    m_second = &Box(400, 100, 600, 200);
    MakeBar({{mv::forms::kGeometry}});
    m_form = dynamic_cast<Geometry*>(FindFormInDialogBars(mv::forms::kGeometry));
    ASSERT_NE(m_form, nullptr);
    ASSERT_NE(m_form->GetSafeHwnd(), nullptr);
  }
  HWND Item(int id) const { return ::GetDlgItem(m_form->GetSafeHwnd(), id); }
  CString Text(int id) const { return CWnd::FromHandle(Item(id))->GetWindowText(); }
  // Types into a field and presses Enter, as the user does.
  void Enter(int id, std::u16string_view text) {
    ::SetFocus(Item(id));
    ::SendMessageW(Item(id), EM_SETSEL, 0, -1);
    mv::input::Text(text);
    mv::input::Key(VK_RETURN);
    AppPump();
  }
  void SelectBoth() {
    ASSERT_TRUE(m_view->SelectObject(m_first));
    ASSERT_TRUE(m_view->SelectObject(m_second));
  }
  void ChooseMode(int entry) {
    ::SendMessageW(Item(Geometry::kModeList), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    ::SendMessageW(m_form->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(Geometry::kModeList, CBN_SELENDOK),
                   reinterpret_cast<LPARAM>(Item(Geometry::kModeList)));
    Idle();
  }
  int ModeEntries() const { return static_cast<int>(::SendMessageW(Item(Geometry::kModeList), CB_GETCOUNT, 0, 0)); }
  void UndoOnlyStep() {
    ASSERT_TRUE(Model().Undo());
    EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one undo step";
  }
  CString Length(double value) {
    return CString(FormatMeasure(value, Model().GetMeasurementUnit(), true).c_str());
  }

  CMVShape* m_first = nullptr;
  CMVShape* m_second = nullptr;
  Geometry* m_form = nullptr;
};

TEST_F(GeometryForm, ShowsTheFirstObjectAndGreysWithoutSelection) {
  Idle();
  EXPECT_FALSE(::IsWindowEnabled(m_form->GetSafeHwnd())) << "nothing selected";
  SelectBoth();
  Idle();
  EXPECT_TRUE(::IsWindowEnabled(Item(Geometry::kRow1First)));
  EXPECT_EQ(m_form->GetMode(), Geometry::kDimensions);
  EXPECT_EQ(Text(Geometry::kRow1First), Length(m_first->GetWidth()));
  EXPECT_EQ(Text(Geometry::kRow2First), Length(m_first->GetHeight()));
  EXPECT_EQ(Text(Geometry::kRow1Second), CString(u"100"));
  EXPECT_EQ(Text(Geometry::kAngle), CString(u"0.0 deg"));
  EXPECT_EQ(Text(Geometry::kRow1Label), CString(u"Width:"));
  ExpectFormAsBefore(*m_form, "geometry_form.png");

  ChooseMode(1);
  EXPECT_EQ(m_form->GetMode(), Geometry::kPosition);
  EXPECT_EQ(Text(Geometry::kRow1First), Length(m_first->GetPinX()));
  EXPECT_EQ(Text(Geometry::kRow1Second), Length(m_first->GetPinY()));
  EXPECT_EQ(Text(Geometry::kColumn1Header), CString(u"X"));
}

TEST_F(GeometryForm, ACommittedFieldChangesEverySelectedObjectInOneUndoStep) {
  SelectBoth();
  Idle();
  const double width = m_first->GetWidth();
  // 150 per cent of the width.
  Enter(Geometry::kRow1Second, u"150%");
  EXPECT_NEAR(m_first->GetWidth(), width * 1.5, 1e-6);
  EXPECT_NEAR(m_second->GetWidth(), width * 1.5, 1e-6);
  EXPECT_NE(::GetFocus(), Item(Geometry::kRow1Second)) << "Enter returns to the view";
  UndoOnlyStep();
  EXPECT_NEAR(m_first->GetWidth(), width, 1e-6);
  EXPECT_NEAR(m_second->GetWidth(), width, 1e-6);

  // A bare number in the angle is degrees.
  Idle();
  Enter(Geometry::kAngle, u"90");
  EXPECT_NEAR(m_first->GetAngle(), 1.5707963267, 1e-6);
  EXPECT_NEAR(m_second->GetAngle(), 1.5707963267, 1e-6);
  EXPECT_EQ(Text(Geometry::kAngle), CString(u"90.0 deg"));
  UndoOnlyStep();
  EXPECT_NEAR(m_second->GetAngle(), 0.0, 1e-9);

  // A word is thrown away; the same value again sends nothing.
  Idle();
  Enter(Geometry::kRow1First, u"wide");
  EXPECT_EQ(Text(Geometry::kRow1First), Length(width));
  Enter(Geometry::kRow1First, FormatMeasure(width, Model().GetMeasurementUnit(), true));
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(GeometryForm, AnAngleStepPastHalfATurnWrapsAround) {
  SelectBoth();
  Idle();
  Enter(Geometry::kAngle, u"180");
  Idle();
  NMUPDOWN spin{};
  spin.hdr.hwndFrom = Item(Geometry::kAngleSpin);
  spin.hdr.idFrom = Geometry::kAngleSpin;
  spin.hdr.code = UDN_DELTAPOS;
  spin.iDelta = -1;
  ::SendMessageW(m_form->GetSafeHwnd(), WM_NOTIFY, Geometry::kAngleSpin, reinterpret_cast<LPARAM>(&spin));
  EXPECT_NEAR(m_first->GetAngle() / 3.1415926535 * 180, -179.0, 1e-6);
  EXPECT_NEAR(m_second->GetAngle() / 3.1415926535 * 180, -179.0, 1e-6);
}

TEST_F(GeometryForm, EndPointsAreOfferedForLinesOnly) {
  m_first->MakeOneDimensional(nullptr);
  ASSERT_TRUE(m_first->IsOneDimensional());
  ASSERT_TRUE(m_view->SelectObject(m_first));
  Idle();
  ASSERT_EQ(ModeEntries(), 3);
  ChooseMode(2);
  EXPECT_EQ(m_form->GetMode(), Geometry::kEndPoints);
  EXPECT_EQ(Text(Geometry::kRow1First), Length(m_first->GetBeginPoint().x));
  EXPECT_EQ(Text(Geometry::kRow2Second), Length(m_first->GetEndPoint().y));

  ASSERT_TRUE(m_view->DeselectAll());
  ASSERT_TRUE(m_view->SelectObject(m_second));
  Idle();
  EXPECT_EQ(ModeEntries(), 2) << "a box has no end points";
  EXPECT_EQ(m_form->GetMode(), Geometry::kDimensions);
}

}  // namespace
}  // namespace mv::paneltests

namespace mv::paneltests {
namespace {

// The smoothness slider: enabled with its value for a curve, 100 % and
// greyed for a shape without one; one drag is one undo step back to the
// value before it.
TEST_F(GeometryForm, TheSmoothnessSliderSetsTheCurveInOneStepPerDrag) {
  CMVPage& page = *Model().GetPageAt(0);
  auto made = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(Model().NewObjectId()), 100, 400);
  (void)made->AppendSplineStart(200, 500, 0, 0);
  (void)made->AppendSplineTo(300, 420, 0, 0);
  (void)made->AppendSplineTo(400, 480, 0, 0);
  auto& curve = static_cast<CMVShape&>(Model().AddObject(std::move(made), page, -1, nullptr));
  ASSERT_TRUE(HasSmoothableCurves(curve));
  ASSERT_FALSE(HasSmoothableCurves(*m_first));

  ASSERT_TRUE(m_view->SelectObject(m_first));
  Idle();
  EXPECT_FALSE(::IsWindowEnabled(Item(Geometry::kSmoothness))) << "a box has no curve";
  EXPECT_EQ(Text(Geometry::kSmoothnessValue), CString(u"100%"));

  m_view->DeselectAll();
  ASSERT_TRUE(m_view->SelectObject(&curve));
  Idle();
  EXPECT_TRUE(::IsWindowEnabled(Item(Geometry::kSmoothness)));
  EXPECT_EQ(Text(Geometry::kSmoothnessValue), CString(u"50%"));
  const auto drag = [&](std::initializer_list<int> positions) {
    for (int position : positions) {
      ::SendMessageW(Item(Geometry::kSmoothness), TBM_SETPOS, TRUE, position);
      ::SendMessageW(m_form->GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                     reinterpret_cast<LPARAM>(Item(Geometry::kSmoothness)));
    }
    ::SendMessageW(m_form->GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                   reinterpret_cast<LPARAM>(Item(Geometry::kSmoothness)));
  };
  const int before = Model().GetUndoManager().GetGroupCount();
  drag({30, 60, 80});
  EXPECT_EQ(curve.GetSplineSmoothness(), 80);
  EXPECT_EQ(Text(Geometry::kSmoothnessValue), CString(u"80%"));
  drag({20});
  EXPECT_EQ(curve.GetSplineSmoothness(), 20);
  EXPECT_EQ(Model().GetUndoManager().GetGroupCount(), before + 2) << "a step per drag";
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(curve.GetSplineSmoothness(), 80);
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(curve.GetSplineSmoothness(), 50);

  // The form shows the first selected object, but the slider serves only a
  // lone curve: with a second object selected, or the curve inside a
  // selected group, it is greyed and a value sent anyway changes nothing.
  const auto refused = [&](const char* why) {
    SCOPED_TRACE(why);
    Idle();
    EXPECT_FALSE(::IsWindowEnabled(Item(Geometry::kSmoothness)));
    EXPECT_FALSE(::IsWindowEnabled(Item(Geometry::kSmoothnessValue)));
    const GeometryValueRecord record{GeometryValueRecord::kSmoothness, 1, 90.0};
    EXPECT_TRUE(mv::SendCommandWithData(mv::forms::kGeometry, &record));
    EXPECT_EQ(curve.GetSplineSmoothness(), 50);
  };
  m_view->DeselectAll();
  ASSERT_TRUE(m_view->SelectObject(&curve));
  ASSERT_TRUE(m_view->SelectObject(m_first));
  refused("two objects selected");
  EXPECT_EQ(Text(Geometry::kSmoothnessValue), CString(u"100%")) << "the first is a curve, yet not alone";
  m_view->DeselectAll();
  CMVGroup* group = Model().GroupObjects({&curve}, nullptr);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(m_view->SelectObject(group));
  refused("a group holding the curve");
}

}  // namespace
}  // namespace mv::paneltests
