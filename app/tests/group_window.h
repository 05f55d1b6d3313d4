// A group in its own window, as a user opens it: a drawing whose page holds
// a group of an orange and a blue box and, beside it, a loose green box;
// Ctrl+E on the group opens its window, maximised, in front. The pointer,
// keys and pixels are the headless screen's, or the X display's through
// OnXDisplayScreen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "app/tests/x_display_input.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "view/core/edit_group_view.h"

namespace mv::apptest {

class GroupWindow : public ProgramWindow, protected ScreenHooks {
 public:
  static constexpr COLORREF kOrange = RGB(240, 180, 60);
  static constexpr COLORREF kBlue = RGB(60, 140, 230);

  // How the group stands on its page before the drawing is saved (turned,
  // mirrored); nothing leaves it as grouped.
  using Placement = std::function<void(CMVGroup&)>;

  virtual void Settle() { RunLoop(); }

  void Keys(const Chord& chord) {
    PressChord(chord);
    Settle();
  }

  void StartWithGroup(const Placement& place = {}) {
    std::vector<std::string> arguments{SaveDrawing("plan.mvd", [&place](CMVDocument& doc, CMVPage& page) {
      CMVShape& orange = ::apptest::Box(doc, page, 1000, 1000, 1400, 1200, kOrange);
      CMVShape& blue = ::apptest::Box(doc, page, 1500, 1200, 1800, 1400, kBlue);
      (void)::apptest::Box(doc, page, 200, 200, 500, 500, RGB(120, 200, 120));
      CMVGroup* group = doc.GroupObjects({&orange, &blue}, nullptr);
      ASSERT_NE(group, nullptr);
      if (place) place(*group);
    })};
    arguments.insert(arguments.end(), m_alsoOpen.begin(), m_alsoOpen.end());
    StartProgram(arguments);
    if (HasFatalFailure()) return;
    TakeDrawingWindow();
    if (HasFatalFailure()) return;
    for (CMVPaint* member : Page().GetMembers())
      if (CMVGroup* group = member->AsGroup()) m_group = group;
    ASSERT_NE(m_group, nullptr);
  }

  // The group in its own window, maximised, in front.
  void OpenGroupWindow(const Placement& place = {}) {
    StartWithGroup(place);
    if (HasFatalFailure()) return;
    // Ctrl+E on the group selected in the page's window opens its window.
    ClickAt(ScreenAt(*m_view, 600, 1500));  // an empty place of the page: the window takes the keys
    Settle();
    m_view->ClickSelect(m_group, true);
    Keys({VK_CONTROL, 'E'});
    const std::vector<CBaseView*> windows = m_doc->GetEditGroupViews(m_group);
    ASSERT_EQ(windows.size(), 1u);
    m_groupView = dynamic_cast<CEditGroupView*>(windows[0]);
    ASSERT_NE(m_groupView, nullptr);
    m_groupView->GetParentFrame()->ShowWindow(SW_MAXIMIZE);
    Settle();
    m_groupView->FitToGroup();
    Settle();
  }

  CMVPage& Page() { return *m_doc->GetModel().GetPageAt(0); }
  CMVPaint* Member(std::size_t index) {
    const std::vector<CMVPaint*> members = m_group->GetMembers();
    return index < members.size() ? members[index] : nullptr;
  }
  // A point of the group's own coordinates on the screen, as its window shows it.
  POINT GroupPointOnScreen(const MVDPoint& local) {
    const MVDPoint page = m_group->LocalToWorld(local);
    return ScreenAt(*m_groupView, page.x, page.y);
  }
  // A member picked with a click on a page point in the group's window.
  void PickAt(double x, double y) {
    ClickAt(ScreenAt(*m_groupView, x, y));
    Settle();
  }
  // A press at `from`, `steps` moves to `to`, the release there.
  void DragOnScreen(POINT from, POINT to, int steps = 4) {
    MoveTo(from);
    Button(true);
    for (int step = 1; step <= steps; ++step)
      MoveTo(POINT{from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
    Button(false);
    Settle();
  }

  // The one selected shape of the group's window; null for none or more.
  CMVPaint* SelectedInGroup() {
    const auto& selection = m_groupView->GetSelection();
    return selection.size() == 1 && selection.front().shape ? selection.front().shape->AsPaint() : nullptr;
  }

  std::vector<std::string> m_alsoOpen;  // files the program opens besides the drawing
  CMVGroup* m_group = nullptr;
  CEditGroupView* m_groupView = nullptr;
};

}  // namespace mv::apptest
