// The view's selection: order and primary entry, refusals, the marks each
// change invalidates and draws, sub-items and stacking order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/gdi/gdi.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/core/view_region.h"
#include "view_fixture.h"

namespace viewtests {
namespace {

class ViewSelection : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    a = &Box(200, 200, 600, 500, RGB(230, 40, 40));
    b = &Box(800, 200, 1200, 500, RGB(250, 200, 30));
    c = &Box(200, 900, 600, 1200, RGB(30, 170, 60));
    m_view->RedrawAll();
  }
  // Whether the pending region reaches the middle of the shape.
  bool Pending(CMVShape& shape) {
    const MVDRect box = shape.GetBoundsIn(nullptr);
    MVDRect middle{box.left + box.Width() / 2 - 1, box.top + box.Height() / 2 - 1, box.left + box.Width() / 2 + 1,
                   box.top + box.Height() / 2 + 1};
    return m_view->GetTool().m_invalid.Intersects(MVQuad(middle), false);
  }
  std::vector<CMVCommonObj*> Order() {
    std::vector<CMVCommonObj*> order;
    for (const SelectionEntry& e : m_view->GetSelection()) order.push_back(e.shape);
    return order;
  }
  int FramePixels(COLORREF colour, CMVShape& shape) {
    const MVDRect box = shape.GetBoundsIn(nullptr);
    const POINT tl = Device({box.left, box.top}), br = Device({box.right, box.bottom});
    int count = 0;
    for (int x = tl.x - 2; x <= br.x + 2; ++x)
      for (int y : {tl.y - 1, tl.y, tl.y + 1})
        if (m_view->SceneBuffer().Pixel(x, y) == colour) ++count;
    return count;
  }

  CMVShape* a = nullptr;
  CMVShape* b = nullptr;
  CMVShape* c = nullptr;
};

TEST_F(ViewSelection, KeepsOrderRefusesRepeatsAndPromotesTheNextPrimary) {
  EXPECT_TRUE(m_view->SelectObject(a));
  EXPECT_TRUE(m_view->SelectObject(b));
  EXPECT_TRUE(m_view->SelectObject(c));
  EXPECT_FALSE(m_view->SelectObject(a)) << "a shape is selected once";
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{a, b, c}));
  EXPECT_EQ(m_view->GetFirstSelected(), a);
  EXPECT_EQ(m_view->GetSelectedCount(), 3);
  EXPECT_EQ(m_view->GetSelectedShape(3), nullptr);
  m_view->FlushInvalidRegions();

  // The primary goes: its mark and the new primary's are invalidated.
  EXPECT_TRUE(m_view->Deselect(a));
  EXPECT_TRUE(Pending(*a));
  EXPECT_TRUE(Pending(*b));
  EXPECT_FALSE(Pending(*c));
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{b, c}));
  EXPECT_FALSE(m_view->Deselect(a));
  m_view->FlushInvalidRegions();

  m_view->MakePrimary(c);
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{c, b}));
  EXPECT_TRUE(Pending(*c));
  EXPECT_TRUE(Pending(*b));
}

TEST_F(ViewSelection, MarksShowThePrimaryInGreenAndTheOthersInBlue) {
  ASSERT_TRUE(m_view->SelectObject(a));
  m_view->FlushInvalidRegions();
  EXPECT_GT(FramePixels(RGB(0, 200, 0), *a), 10);
  EXPECT_EQ(FramePixels(RGB(0, 0, 200), *a), 0);
  ASSERT_TRUE(m_view->SelectObject(b));
  m_view->FlushInvalidRegions();
  EXPECT_GT(FramePixels(RGB(0, 200, 0), *a), 10);
  EXPECT_GT(FramePixels(RGB(0, 0, 200), *b), 10);
  (void)m_view->DeselectAll();
  m_view->FlushInvalidRegions();
  EXPECT_EQ(FramePixels(RGB(0, 200, 0), *a), 0) << "the marks are erased with the selection";
  EXPECT_EQ(FramePixels(RGB(0, 0, 200), *b), 0);
}

// A selection too large for handles shows frames only, and a repaint of a
// part of the window draws those that reach it as a whole repaint does.
TEST_F(ViewSelection, LargeSelectionsDrawTheFramesThatReachTheRepaintedArea) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  for (CMVShape* shape : {a, b, c}) ASSERT_TRUE(m_view->SelectObject(shape));
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(m_view->SelectObject(&Box(1400 + (i % 6) * 100, 200 + (i / 6) * 150,
                                                                     1460 + (i % 6) * 100, 300 + (i / 6) * 150,
                                                                     RGB(200, 220, 250))));
  m_view->RedrawAll();
  EXPECT_GT(FramePixels(RGB(0, 0, 200), *b), 10);
  const std::vector<std::uint8_t> whole = SceneSnapshot();
  // Only a strip across b's top edge, over a wiped scene.
  const ViewBuffer& scene = m_view->SceneBuffer();
  const RECT all{0, 0, scene.size.cx, scene.size.cy};
  ::FillSolidRect(scene.dc, &all, RGB(255, 0, 255));
  const POINT corner = Device({800, 200});
  const RECT strip{corner.x + 4, corner.y - 6, corner.x + 40, corner.y + 6};
  m_view->GetTool().InvalidateDeviceRect(strip, true);
  m_view->FlushInvalidRegions();
  EXPECT_GT(FramePixels(RGB(0, 0, 200), *b), 10) << "b's frame runs through the strip";
  const std::vector<std::uint8_t> part = SceneSnapshot();
  int differing = 0;
  for (int y = strip.top + 3; y < strip.bottom - 3; ++y)
    for (int x = strip.left + 3; x < strip.right - 3; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(scene.size.cx) + x) * 4;
      differing += whole[i] != part[i] || whole[i + 1] != part[i + 1] || whole[i + 2] != part[i + 2];
    }
  EXPECT_EQ(differing, 0);
}

// The frames of a selection too large for handles, found near the window
// through the page's index: a frame across the window's edge shows its
// inside part, a member of a group shows its own, and a selection changed at
// the same size shows the new shape's frame and no longer the old one's.
TEST_F(ViewSelection, LargeSelectionFramesShowAcrossTheWindowEdgeAndFollowChanges) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  const RECT client = m_view->GetClientArea();
  const CMVTool& tool = m_view->GetTool();
  const MVDPoint edge = tool.DeviceToDoc(POINT{client.right, (client.top + client.bottom) / 2}, true);
  const double unit = std::abs(tool.DeviceToDocX(40));
  // A row of boxes from inside the window to well past its right edge, one
  // of them across it.
  std::vector<CMVShape*> row;
  for (int i = -6; i < 6; ++i)
    row.push_back(&Box(edge.x + (i + 0.5) * unit, edge.y, edge.x + (i + 1.25) * unit, edge.y + unit, RGB(200, 220, 250)));
  CMVShape& across = *row[5];
  CMVShape& grouped = Box(edge.x - 5.5 * unit, edge.y + 2 * unit, edge.x - 4.5 * unit, edge.y + 3 * unit, RGB(90, 90, 90));
  CMVShape& partner = Box(edge.x - 4 * unit, edge.y + 1.5 * unit, edge.x - 3 * unit, edge.y + 3 * unit, RGB(90, 90, 90));
  ASSERT_NE(Model().GroupObjects({&grouped, &partner}, nullptr), nullptr);
  ASSERT_TRUE(m_view->SelectObject(a));
  for (CMVShape* shape : row) ASSERT_TRUE(m_view->SelectObject(shape));
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(m_view->SelectObject(&Box(edge.x + (i + 20) * unit, edge.y, edge.x + (i + 20.5) * unit, edge.y + unit,
                                          RGB(200, 220, 250))));
  ASSERT_TRUE(m_view->SelectObject(&grouped));
  // Blue frame pixels along the top edge of `shape`, inside the window.
  const auto framePixels = [&](CMVShape& shape) {
    const MVDRect box = shape.GetBoundsIn(nullptr);
    const POINT tl = Device({box.left, box.top}), br = Device({box.right, box.bottom});
    int count = 0;
    for (int x = std::max<int>(tl.x - 2, 0); x <= std::min<int>(br.x + 2, client.right - 1); ++x)
      for (int y : {tl.y - 1, tl.y, tl.y + 1})
        if (m_view->SceneBuffer().Pixel(x, y) == RGB(0, 0, 200)) ++count;
    return count;
  };
  m_view->RedrawAll();
  ASSERT_LT(Device({across.GetBoundsIn(nullptr).left, 0}).x, client.right);
  ASSERT_GT(Device({across.GetBoundsIn(nullptr).right, 0}).x, client.right);
  for (int i = 0; i < 6; ++i) EXPECT_GT(framePixels(*row[static_cast<std::size_t>(i)]), 3) << "box " << i;
  EXPECT_GT(framePixels(grouped), 10) << "the group's member";
  EXPECT_EQ(framePixels(partner), 0);

  ASSERT_TRUE(m_view->Deselect(row[2]));
  ASSERT_TRUE(m_view->SelectObject(b));
  m_view->RedrawAll();
  EXPECT_EQ(framePixels(*row[2]), 0) << "deselected";
  EXPECT_GT(framePixels(*b), 10) << "selected in its place";
  EXPECT_GT(framePixels(across), 3);
}

TEST_F(ViewSelection, TheFrameFollowsTheAlignBoxCellAndTheHandlesStay) {
  ASSERT_TRUE(m_view->SelectObject(a));
  m_view->FlushInvalidRegions();
  // A stretch of the top edge between the corner and the middle handle.
  auto edgePixels = [&] {
    const MVDRect box = a->GetBoundsIn(nullptr);
    const POINT tl = Device({box.left, box.top}), br = Device({box.right, box.bottom});
    const int w = br.x - tl.x;
    int count = 0;
    for (int x = tl.x + w / 8; x <= tl.x + 3 * w / 8; ++x)
      for (int y : {tl.y - 1, tl.y, tl.y + 1})
        if (m_view->SceneBuffer().Pixel(x, y) == RGB(0, 200, 0)) ++count;
    return count;
  };
  EXPECT_GT(edgePixels(), 2);
  a->EditMisc().showAlignBox.SetBool(false);
  m_view->RedrawAll();
  EXPECT_EQ(edgePixels(), 0) << "no align box";
  const MVDRect box = a->GetBoundsIn(nullptr);
  const POINT corner = Device({box.left, box.top});
  EXPECT_EQ(m_view->SceneBuffer().Pixel(corner.x, corner.y), RGB(0, 200, 0)) << "the corner handle still shows";
}

// A box of text alone is hit on its words, not only on its frame's edge.
TEST_F(ViewSelection, TextIsHitOnItsCharacters) {
  CMVShape& label = Box(700, 700, 1500, 1300, RGB(255, 255, 255), u"North");
  label.SetFillPattern(nullptr, 0);
  label.SetLinePattern(nullptr, 0);
  m_view->RedrawAll();
  const CMVTool& tool = m_view->GetTool();
  CMVText* text = label.GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  const MVDRect lines = text->GetTextBounds();
  ASSERT_GT(lines.right, lines.left);
  const MVDPoint word = text->LocalToWorld(MVDPoint{(lines.left + lines.right) / 2, (lines.top + lines.bottom) / 2});
  const MVDRect frame = label.GetBoundsIn(nullptr);
  // The frame's corner farthest from the words.
  const MVDPoint away{word.x < (frame.left + frame.right) / 2 ? frame.right - 60 : frame.left + 60,
                      word.y < (frame.top + frame.bottom) / 2 ? frame.bottom - 60 : frame.top + 60};
  EXPECT_EQ(Page().HitTest(tool, word), &label) << "the middle of the word";
  EXPECT_EQ(Page().HitTest(tool, away), nullptr) << "inside the frame, away from the text";
  ASSERT_TRUE(Model().SetLayerLocked(nullptr, label.GetLayer(), true));
  EXPECT_EQ(Page().HitTest(tool, word), nullptr) << "a locked layer's text is not hit";
}

TEST_F(ViewSelection, HiddenAndLockedLayersAreNotSelectable) {
  CMVDocument& doc = Model();
  const std::int32_t hidden = doc.AddLayer(nullptr);
  const std::int32_t locked = doc.AddLayer(nullptr);
  ASSERT_TRUE(doc.SetLayerVisible(nullptr, hidden, false));
  ASSERT_TRUE(doc.SetLayerLocked(nullptr, locked, true));
  ASSERT_TRUE(b->SetLayer(nullptr, hidden));
  ASSERT_TRUE(c->SetLayer(nullptr, locked));
  EXPECT_FALSE(m_view->SelectObject(b));
  EXPECT_FALSE(m_view->SelectObject(c));
  m_view->SelectAll();
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{a}));
  EXPECT_FALSE(m_view->SelectById(987654)) << "no shape has that identifier";
}

TEST_F(ViewSelection, ClearingRemembersOnlyMultipleSelections) {
  m_view->SelectAll();
  ASSERT_TRUE(m_view->DeselectAll());
  EXPECT_EQ(m_view->GetPreviousSelection(), (std::vector<CMVCommonObj*>{a, b, c}));
  ASSERT_TRUE(m_view->SelectObject(b));
  ASSERT_TRUE(m_view->DeselectAll());
  EXPECT_EQ(m_view->GetPreviousSelection(), (std::vector<CMVCommonObj*>{a, b, c}));
  EXPECT_FALSE(m_view->DeselectAll()) << "nothing was selected";
}

TEST_F(ViewSelection, SubItemsArePrunedByTheHandleKindAndRenumbered) {
  ASSERT_TRUE(m_view->SelectObject(a));
  auto sub = [](std::int32_t flags, std::int32_t index) { return SubItemRecord{flags, index, 0, 0, 1}; };
  auto indexes = [&] {
    std::vector<std::int32_t> out;
    for (const SubItemRecord& s : m_view->GetSelection()[0].subItems) out.push_back(s.a);
    return out;
  };
  for (int i : {1, 3, 4}) m_view->RefreshEntryHandles(a, sub(0x4000, i));
  EXPECT_EQ(indexes(), (std::vector<std::int32_t>{1, 3, 4}));
  m_view->ShiftSubItemIndices(a, 0x4000, 2);
  EXPECT_EQ(indexes(), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(m_view->IsSubItemSelected(a, sub(0x4000, 2)));
  EXPECT_TRUE(m_view->RemoveSubItem(a, sub(0x4000, 2)));
  EXPECT_FALSE(m_view->RemoveSubItem(a, sub(0x4000, 2)));
  // A plain handle replaces every sub-item.
  m_view->RefreshEntryHandles(a, sub(2, 5));
  EXPECT_EQ(indexes(), (std::vector<std::int32_t>{5}));
  m_view->ClearSubItems(false);
  EXPECT_TRUE(indexes().empty());
}

TEST_F(ViewSelection, SortsEntriesBackToFrontKeepingEqualKeys) {
  ASSERT_TRUE(m_view->SelectObject(c));
  ASSERT_TRUE(m_view->SelectObject(a));
  ASSERT_TRUE(m_view->SelectObject(b));
  SortSelectionByStackingOrder(*m_view);
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{a, b, c}));
  std::vector<CMVPaint*> drawing;
  EXPECT_EQ(m_view->GetSelectedObjects(drawing), 3);
  EXPECT_EQ(drawing, (std::vector<CMVPaint*>{a, b, c}));
}

TEST_F(ViewSelection, ToolModeChangesRedrawTheMarksAndCanBeToggledBack) {
  static int topics = 0;
  topics = 0;
  CMavelView::SetHelpTopicSink([](int) { ++topics; });
  m_view->SetToolMode(kToolSelect);
  EXPECT_EQ(topics, 0) << "the current mode changes nothing";
  ASSERT_TRUE(m_view->SelectObject(a));
  m_view->FlushInvalidRegions();
  m_view->SetToolMode(kToolRectangle);
  EXPECT_EQ(topics, 1);
  EXPECT_TRUE(m_view->GetTool().m_invalid.IsEmpty()) << "the change is flushed";
  m_view->ToggleToolMode();
  EXPECT_EQ(m_view->GetToolMode(), kToolSelect);
  m_view->ToggleToolMode();
  EXPECT_EQ(m_view->GetToolMode(), kToolRectangle);
  CMavelView::SetHelpTopicSink(nullptr);
}

TEST_F(ViewSelection, SwitchingPagesClearsTheSelection) {
  ASSERT_TRUE(m_view->SelectObject(a));
  m_view->SetActivePage(&Page());
  EXPECT_EQ(m_view->GetSelectedCount(), 1) << "the same page keeps it";
  CMVPage& second = Model().AddPage(u"Second");
  m_view->SetActivePage(&second);
  EXPECT_EQ(m_view->GetSelectedCount(), 0);
  EXPECT_EQ(m_view->GetActivePage(), &second);
}

TEST_F(ViewSelection, EndingAChangeThatWasNeverBegunDoesNothing) {
  EXPECT_FALSE(m_view->EndDocumentChange(true));
  m_view->BeginDocumentChange(true);
  EXPECT_EQ(Model().GetDependencyGraph()->GetDepth(), 1);
  (void)m_view->EndDocumentChange(false);
  EXPECT_EQ(Model().GetDependencyGraph()->GetDepth(), 0) << "an open change is closed";
}

}  // namespace
}  // namespace viewtests

namespace viewtests {
namespace {

class ViewClickSelect : public ViewSelection {
 protected:
  void Shift(bool down) {
    ::SetActiveWindow(m_host.GetSafeHwnd());
    m_view->SetFocus();
    if (down) mv::input::KeyDown(VK_SHIFT);
    else mv::input::KeyUp(VK_SHIFT);
    (void)mv::PumpMessages();
  }
};

TEST_F(ViewClickSelect, ClicksReplaceShiftClicksToggleAndReselectingPromotes) {
  m_view->ClickSelect(a, true);
  m_view->ClickSelect(b, true);
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{b})) << "a plain click clears the others";
  // The mouse code asks to keep the others while Shift is held.
  Shift(true);
  m_view->ClickSelect(c, false);
  m_view->ClickSelect(a, false);
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{b, c, a}));
  m_view->ClickSelect(c, false);
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{b, a})) << "Shift on a selected shape deselects it";
  Shift(false);
  m_view->ClickSelect(a, true);
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{a, b})) << "a click on a selected shape makes it primary";
}

TEST_F(ViewClickSelect, AClickSelectsTheGroupAndASecondOneTheMemberInside) {
  CMVGroup* group = Model().GroupObjects({a, b}, nullptr);
  ASSERT_NE(group, nullptr);
  m_view->ClickSelect(a, true);
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{group}));
  m_view->ClickSelect(a, true);
  EXPECT_EQ(Order(), (std::vector<CMVCommonObj*>{a})) << "the entry goes down into the group";
  EXPECT_FALSE(m_view->IsAncestorSelected(a));
  // The member's group is framed in grey around its selection frame.
  m_view->FlushInvalidRegions();
  m_view->RedrawAll();
  const MVDRect box = group->GetBoundsIn(nullptr);
  const POINT tl = Device({box.left, box.top}), br = Device({box.right, box.bottom});
  int grey = 0;
  for (int x = tl.x - 2; x <= br.x + 2; ++x)
    for (int y = br.y - 1; y <= br.y + 1; ++y)
      if (m_view->SceneBuffer().Pixel(x, y) == RGB(128, 128, 128)) ++grey;
  EXPECT_GT(grey, 10);
  EXPECT_FALSE(m_view->SelectObject(group)) << "a group holding a selected shape is refused";
}

TEST_F(ViewClickSelect, SelectConnectedFollowsTheArrows) {
  CMVDocument& doc = Model();
  auto join = [&](CMVShape* from, CMVShape* to) {
    auto made = CMVConnector::CreateBetween(&Page(), static_cast<std::uint32_t>(doc.NewObjectId()), from, to);
    made->SetLineEnd(nullptr, 1);
    (void)doc.AddObject(std::move(made), Page(), -1, nullptr);
  };
  doc.BeginChange(false);
  join(a, b);
  join(b, c);
  (void)doc.EndChange(false);
  auto selectConnected = [&](CMVShape* start) {
    (void)m_view->DeselectAll();
    m_view->SetSelectConnected(true);
    m_view->AddEntry(start);
    m_view->SetSelectConnected(false);
    return Order();
  };
  EXPECT_EQ(selectConnected(a), (std::vector<CMVCommonObj*>{a, b, c}));
  EXPECT_EQ(selectConnected(b), (std::vector<CMVCommonObj*>{b, c})) << "only downstream";
}

TEST(ViewRegion, RegionsAreBuiltFromOneTo2048Quads) {
  HRGN region = nullptr;
  EXPECT_FALSE(mv::MakeRegionFromQuads({}, region));
  EXPECT_FALSE(mv::MakeRegionFromQuads(std::vector<MVQuad>(2049, MVQuad(MVDRect{0, 0, 10, 10})), region));
  EXPECT_EQ(region, nullptr);
  ASSERT_TRUE(mv::MakeRegionFromQuads({MVQuad(MVDRect{0.4, 0.4, 10.5, 10.4}), MVQuad(MVDRect{20, 0, 30, 10})}, region));
  RECT box{};
  ::GetRgnBox(region, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 30);
  EXPECT_TRUE(::PtInRegion(region, 5, 5));
  EXPECT_FALSE(::PtInRegion(region, 15, 5)) << "the gap between the quads";
  ::DeleteObject(region);
}

}  // namespace
}  // namespace viewtests
