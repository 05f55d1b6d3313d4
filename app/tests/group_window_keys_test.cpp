// The drawing's shortcut keys in a group's own window, pressed as a user
// presses them: they act on the group's members, never on the page around
// the group, and each is one undo step. On the headless screen, and on the
// X display of display_shot.sh with the display's own key and pointer
// events.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/group_window.h"
#include "core/util/clipboard_writer.h"
#include "model/text/text_object.h"
#include "platform/user/headless.h"

namespace {

using mv::apptest::Chord;

// Where the group's members stand and how they are turned, in stacking
// order, and what else lies on the page.
struct Arrangement {
  std::size_t pageObjects = 0;
  std::vector<std::uint32_t> ids;
  std::vector<double> values;  // pin x, pin y, angle, flips of each member
  bool operator==(const Arrangement&) const = default;
};

class GroupWindowKeys : public mv::apptest::GroupWindow {
 public:
  Arrangement Now() {
    Arrangement now;
    now.pageObjects = Page().GetMembers().size();
    for (CMVPaint* member : m_group->GetMembers()) {
      now.ids.push_back(member->GetId());
      for (double value : {member->GetPinX(), member->GetPinY(), member->GetAngle(),
                           member->FlipXCell().GetBool() ? 1.0 : 0.0, member->FlipYCell().GetBool() ? 1.0 : 0.0})
        now.values.push_back(value);
    }
    return now;
  }

  void PressEachKeyAndUndo();
  void ClickGroupThenMember();
};

// A key pressed with one member of the group selected in the group's
// window, and what it must have done.
// The blue box is the group's front member; kNone: nothing selected, and
// "Note" on the clipboard.
enum class Pick { kOrange, kBlue, kBoth, kNone };

struct GroupKeyCase {
  const char* name;
  Pick pick;  // by a click, both members by Ctrl+A, or none
  std::vector<Chord> chords;
  // The picked member, the other one and the arrangement before the keys.
  std::function<void(GroupWindowKeys&, CMVPaint& picked, CMVPaint& other, const Arrangement& before)> check;
};

const std::vector<GroupKeyCase>& GroupKeyCases() {
  static const std::vector<GroupKeyCase> cases = {
      {"Ctrl+D copies the member inside the group", Pick::kOrange, {{VK_CONTROL, 'D'}},
       [](GroupWindowKeys& t, CMVPaint& picked, CMVPaint&, const Arrangement& before) {
         EXPECT_EQ(t.Now().pageObjects, before.pageObjects) << "nothing new on the page";
         ASSERT_EQ(t.Now().ids.size(), 3u) << "the copy is the group's third member";
         EXPECT_EQ(t.SelectedInGroup(), t.Member(2)) << "and it is selected";
         EXPECT_GT(t.Member(2)->GetPinX(), picked.GetPinX());
       }},
      {"Right moves the member", Pick::kOrange, {{VK_RIGHT}},
       [](GroupWindowKeys& t, CMVPaint& picked, CMVPaint& other, const Arrangement& before) {
         EXPECT_GT(picked.GetPinX(), before.values[0]);
         EXPECT_DOUBLE_EQ(picked.GetPinY(), before.values[1]);
         EXPECT_DOUBLE_EQ(other.GetPinX(), before.values[5]);
         EXPECT_EQ(t.SelectedInGroup(), &picked);
       }},
      {"Down moves the member", Pick::kBlue, {{VK_DOWN}},
       [](GroupWindowKeys&, CMVPaint& picked, CMVPaint& other, const Arrangement& before) {
         EXPECT_NE(picked.GetPinY(), before.values[6]);
         EXPECT_DOUBLE_EQ(picked.GetPinX(), before.values[5]);
         EXPECT_DOUBLE_EQ(other.GetPinY(), before.values[1]);
       }},
      {"Ctrl+H flips the member", Pick::kOrange, {{VK_CONTROL, 'H'}},
       [](GroupWindowKeys& t, CMVPaint& picked, CMVPaint& other, const Arrangement&) {
         EXPECT_TRUE(picked.FlipXCell().GetBool());
         EXPECT_FALSE(other.FlipXCell().GetBool());
         EXPECT_FALSE(t.m_group->FlipXCell().GetBool()) << "not the group";
       }},
      {"Ctrl+J flips the member upside down", Pick::kBlue, {{VK_CONTROL, 'J'}},
       [](GroupWindowKeys& t, CMVPaint& picked, CMVPaint&, const Arrangement&) {
         EXPECT_TRUE(picked.FlipYCell().GetBool());
         EXPECT_FALSE(t.m_group->FlipYCell().GetBool());
       }},
      {"Ctrl+R turns the member", Pick::kOrange, {{VK_CONTROL, 'R'}},
       [](GroupWindowKeys& t, CMVPaint& picked, CMVPaint& other, const Arrangement&) {
         EXPECT_NE(picked.GetAngle(), 0.0);
         EXPECT_EQ(other.GetAngle(), 0.0);
         EXPECT_EQ(t.m_group->GetAngle(), 0.0);
       }},
      {"Ctrl+F brings the member to the group's front", Pick::kOrange, {{VK_CONTROL, 'F'}},
       [](GroupWindowKeys& t, CMVPaint& picked, CMVPaint&, const Arrangement& before) {
         EXPECT_EQ(t.Member(1), &picked);
         EXPECT_EQ(t.Now().pageObjects, before.pageObjects);
       }},
      {"Ctrl+B sends the member to the group's back", Pick::kBlue, {{VK_CONTROL, 'B'}},
       [](GroupWindowKeys& t, CMVPaint& picked, CMVPaint&, const Arrangement&) { EXPECT_EQ(t.Member(0), &picked); }},
      {"Delete removes the member", Pick::kOrange, {{VK_DELETE}},
       [](GroupWindowKeys& t, CMVPaint&, CMVPaint& other, const Arrangement& before) {
         EXPECT_EQ(t.Now().ids, std::vector<std::uint32_t>{other.GetId()});
         EXPECT_EQ(t.Now().pageObjects, before.pageObjects);
       }},
      {"Ctrl+C and Ctrl+V paste a copy into the group", Pick::kBlue, {{VK_CONTROL, 'C'}, {VK_CONTROL, 'V'}},
       [](GroupWindowKeys& t, CMVPaint&, CMVPaint&, const Arrangement& before) {
         EXPECT_EQ(t.Now().pageObjects, before.pageObjects) << "nothing new on the page";
         ASSERT_EQ(t.Now().ids.size(), 3u);
         EXPECT_EQ(t.SelectedInGroup(), t.Member(2));
       }},
      {"Ctrl+A and Ctrl+D copy both members inside the group", Pick::kBoth, {{VK_CONTROL, 'D'}},
       [](GroupWindowKeys& t, CMVPaint&, CMVPaint&, const Arrangement& before) {
         EXPECT_EQ(t.Now().pageObjects, before.pageObjects) << "nothing new on the page";
         ASSERT_EQ(t.Now().ids.size(), 4u);
         EXPECT_EQ(t.m_groupView->GetSelection().size(), 2u);
       }},
      {"Ctrl+A and Right move both members", Pick::kBoth, {{VK_RIGHT}},
       [](GroupWindowKeys& t, CMVPaint& picked, CMVPaint& other, const Arrangement& before) {
         EXPECT_GT(picked.GetPinX(), before.values[0]);
         EXPECT_GT(other.GetPinX(), before.values[5]);
         EXPECT_EQ(t.Now().pageObjects, before.pageObjects);
       }},
      {"Ctrl+V of a text makes a text shape in the group", Pick::kNone, {{VK_CONTROL, 'V'}},
       [](GroupWindowKeys& t, CMVPaint&, CMVPaint&, const Arrangement& before) {
         EXPECT_EQ(t.Now().pageObjects, before.pageObjects) << "nothing new on the page";
         ASSERT_EQ(t.Now().ids.size(), 3u);
         CMVPaint* note = t.Member(2);
         CMVText* text = note->GetTextBlockIfAny();
         EXPECT_EQ(text ? text->GetString() : u"", u"Note");
         // In the middle of the group's window, where the paste puts it.
         const POINT at = t.m_groupView->GetTool().DocToDevice(note->LocalToWorld(MVDPoint{0, 0}), true);
         const RECT client = t.m_groupView->GetClientArea();
         EXPECT_TRUE(::PtInRect(&client, at)) << at.x << ", " << at.y;
       }},
      {"Ctrl+X cuts the member", Pick::kOrange, {{VK_CONTROL, 'X'}},
       [](GroupWindowKeys& t, CMVPaint&, CMVPaint& other, const Arrangement& before) {
         EXPECT_EQ(t.Now().ids, std::vector<std::uint32_t>{other.GetId()});
         EXPECT_EQ(t.Now().pageObjects, before.pageObjects);
       }},
  };
  return cases;
}

// Each case from a fresh pick of its member; one Ctrl+Z puts everything back.
void GroupWindowKeys::PressEachKeyAndUndo() {
  OpenGroupWindow();
  if (HasFatalFailure()) return;
  for (const GroupKeyCase& c : GroupKeyCases()) {
    SCOPED_TRACE(c.name);
    if (!m_groupView->GetSelection().empty()) Keys({VK_ESCAPE});
    ASSERT_TRUE(m_groupView->GetSelection().empty());
    // Never twice at one place: two clicks there would be a double click.
    const double step = 40.0 * static_cast<double>(&c - GroupKeyCases().data());
    const bool blue = c.pick == Pick::kBlue;
    CMVPaint* picked = Member(blue ? 1 : 0);
    CMVPaint* other = Member(blue ? 0 : 1);
    ASSERT_TRUE(picked && other);
    if (c.pick == Pick::kNone) {
      ClipboardWriter clipboard;
      ASSERT_TRUE(clipboard.Open(nullptr) && clipboard.Empty() && clipboard.SetUnicodeText(u"Note"));
    } else {
      if (blue)
        PickAt(1540 + std::fmod(step, 240), 1300);
      else
        PickAt(1040 + std::fmod(step, 320), 1100);
      ASSERT_EQ(SelectedInGroup(), picked) << "the click picks the member";
    }
    if (c.pick == Pick::kBoth) {
      Keys({VK_CONTROL, 'A'});
      const auto& selection = m_groupView->GetSelection();
      ASSERT_EQ(selection.size(), 2u) << "Ctrl+A selects the group's members";
      EXPECT_EQ(selection[0].shape, static_cast<CMVCommonObj*>(picked));
      EXPECT_EQ(selection[1].shape, static_cast<CMVCommonObj*>(other));
    }
    const Arrangement before = Now();
    const std::int32_t steps = m_doc->GetModel().GetUndoManager().GetPosition();
    for (const Chord& chord : c.chords) Keys(chord);
    c.check(*this, *picked, *other, before);
    EXPECT_EQ(m_doc->GetModel().GetUndoManager().GetPosition(), steps + 1) << "one undo step";
    Keys({VK_CONTROL, 'Z'});
    ASSERT_EQ(Now(), before) << "Ctrl+Z puts it back";
  }
}

TEST_F(GroupWindowKeys, KeysActOnTheGroupsMembersWithOneUndoStep) { PressEachKeyAndUndo(); }

// In the page's window a click on a member picks its group, a further click
// in the selected group goes down to the member, and one more goes back up.
void GroupWindowKeys::ClickGroupThenMember() {
  StartWithGroup();
  if (HasFatalFailure()) return;
  CMVPaint* orange = Member(0);
  const auto selected = [this]() -> CMVCommonObj* {
    const auto& selection = m_view->GetSelection();
    return selection.size() == 1 ? selection.front().shape : nullptr;
  };
  const auto click = [this](double x, double y) {
    ClickAt(ScreenAt(*m_view, x, y));
    Settle();
  };
  // Never twice at one place: two clicks there would be a double click.
  click(1100, 1100);
  EXPECT_EQ(selected(), static_cast<CMVCommonObj*>(m_group)) << "the first click picks the group";
  click(1200, 1150);
  EXPECT_EQ(selected(), static_cast<CMVCommonObj*>(orange)) << "the next one the member under it";
  click(1300, 1100);
  EXPECT_EQ(selected(), static_cast<CMVCommonObj*>(m_group)) << "and one more the group again";
  click(600, 1500);
  EXPECT_TRUE(m_view->GetSelection().empty()) << "a click beside the shapes picks nothing";
  click(1600, 1300);
  ASSERT_EQ(selected(), static_cast<CMVCommonObj*>(m_group)) << "a click on the other member picks the group";
  Keys({VK_CONTROL, 'E'});
  EXPECT_EQ(m_doc->GetEditGroupViews(m_group).size(), 1u) << "Ctrl+E opens the group's window";
}

TEST_F(GroupWindowKeys, AClickPicksTheGroupAndTheNextOneItsMember) { ClickGroupThenMember(); }

// The same keys from the X display's own keyboard and pointer.
using GroupWindowKeysOnDisplay = mv::apptest::OnXDisplayScreen<GroupWindowKeys>;

TEST_F(GroupWindowKeysOnDisplay, KeysActOnTheGroupsMembersWithOneUndoStep) { PressEachKeyAndUndo(); }
TEST_F(GroupWindowKeysOnDisplay, AClickPicksTheGroupAndTheNextOneItsMember) { ClickGroupThenMember(); }

}  // namespace
