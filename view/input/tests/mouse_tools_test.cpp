// The tools that edit rather than draw, through the view's window
// messages: the zoom tool's click and band, the eyedropper, the
// connection-point tool adding and moving points, and the vertex tool
// putting a vertex on an edge or cutting the path there, and the stamp
// drawing copies of the selection or of the library's master.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dialogs/dialog_resources.h"
#include "model/shapes/custom_property.h"
#include "platform/user/headless.h"

#include "model/connectors/mv_group.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "view/input/hit_test_cursor.h"
#include "view/input/tests/mouse_fixture.h"
#include "view/tools/mouse_operation.h"

namespace mv::mousetests {
namespace {

using ToolGestures = MouseFixture;

POINT ClientCentre(CMavelView& view) {
  const RECT client = view.GetClientArea();
  return POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
}

TEST_F(ToolGestures, TheZoomToolStepsAboutTheClickAndFitsABand) {
  m_view->SetToolMode(kToolZoomBox);
  const MVDPoint target{1500, 600};
  Click(target);
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), 0.5) << "one step in from 25 %";
  POINT at = Device(target);
  EXPECT_NEAR(at.x, ClientCentre(*m_view).x, 1);
  EXPECT_NEAR(at.y, ClientCentre(*m_view).y, 1);

  KeyDown(VK_MENU);
  Click(target);
  KeyUp(VK_MENU);
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), 0.25) << "Alt zooms out";

  // A band from its lower right corner to its upper left: it fills the
  // window along its longer side and is centred.
  Drag(MVDPoint{900, 1100}, MVDPoint{500, 900}, 3);
  // The band's corners as the pointer gave them, whole pixels at 25 %.
  const POINT da = Device(m_view->m_pressPoint[0]), db = Device(m_view->m_currentPoint[0]);
  const RECT client = m_view->GetClientArea();
  const double width = std::abs(da.x - db.x), height = std::abs(da.y - db.y);
  EXPECT_GT(m_view->GetZoom(), 1.0);
  EXPECT_TRUE(std::fabs(width - (client.right - client.left)) <= 2 ||
              std::fabs(height - (client.bottom - client.top)) <= 2)
      << width << " x " << height;
  EXPECT_LE(width, client.right - client.left + 2);
  EXPECT_LE(height, client.bottom - client.top + 2);
  EXPECT_NEAR((da.x + db.x) / 2.0, ClientCentre(*m_view).x, 2);
  EXPECT_NEAR((da.y + db.y) / 2.0, ClientCentre(*m_view).y, 2);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "zooming changes nothing in the document";
}

TEST_F(ToolGestures, TheEyedropperGivesTheSelectionThePickedColour) {
  CMVShape& source = Box(300, 300, 700, 700);
  source.SetFillRGB(nullptr, RGB(30, 170, 60));
  struct Case {
    const char* name;
    UINT key;  // 0 for none
    COLORREF (*read)(const CMVShape&);
  };
  const Case cases[] = {
      {"fill", 0, [](const CMVShape& s) { return s.GetFillRGB(nullptr); }},
      {"Ctrl: fill pattern", VK_CONTROL, [](const CMVShape& s) { return s.GetFillPatRGB(nullptr); }},
      {"Alt: line", VK_MENU, [](const CMVShape& s) { return s.GetLineRGB(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVShape& target = Box(1200, 300, 1600, 700);
    (void)m_view->DeselectAll();
    m_view->AddEntry(&target);
    m_view->RedrawAll();
    mv::PumpMessages();
    const COLORREF before = c.read(target);
    m_view->SetToolMode(kToolEyedropper);
    if (c.key != 0) KeyDown(c.key);
    Click(Centre(source));
    if (c.key != 0) KeyUp(c.key);
    EXPECT_NE(before, RGB(30, 170, 60));
    EXPECT_EQ(c.read(target), RGB(30, 170, 60));
    EXPECT_EQ(source.GetFillRGB(nullptr), RGB(30, 170, 60)) << "the source keeps its colour";
    ASSERT_TRUE(Model().Undo());
    EXPECT_EQ(c.read(target), before) << "one undo puts the colour back";
    m_view->SetToolMode(kToolSelect);
  }
}

TEST_F(ToolGestures, TheConnectionPointToolAddsAndMovesPoints) {
  CMVShape& box = Box(400, 400, 1000, 1000);
  (void)m_view->DeselectAll();
  m_view->SetToolMode(kToolConnectionPoint);
  // Without a selection the first press selects the shape.
  Click(MVDPoint{700, 700});
  ASSERT_TRUE(IsSelected(*m_view, box));
  EXPECT_EQ(box.GetConnectionPointCount(), 0);

  Click(MVDPoint{600, 500});
  ASSERT_EQ(box.GetConnectionPointCount(), 1);
  MVDPoint point;
  ASSERT_TRUE(box.GetConnectionPoint(0, point));
  EXPECT_NEAR(point.x, 600, PixelSlack());
  EXPECT_NEAR(point.y, 500, PixelSlack());
  const auto& items = m_view->GetSelection().front().subItems;
  ASSERT_EQ(items.size(), 1u) << "the new point is selected";
  EXPECT_EQ(items.front().flags, CMVPaint::kPartConnection);
  EXPECT_EQ(items.front().a, 0);

  // A press on the point drags it.
  Hover(point);
  EXPECT_EQ(m_view->m_currentCursor, cursors::kConnectionPoint);
  Drag(point, MVDPoint{point.x + 200, point.y + 300}, 3);
  MVDPoint moved;
  ASSERT_TRUE(box.GetConnectionPoint(0, moved));
  EXPECT_NEAR(moved.x - point.x, 200, PixelSlack());
  EXPECT_NEAR(moved.y - point.y, 300, PixelSlack());
  EXPECT_EQ(box.GetConnectionPointCount(), 1) << "dragging adds nothing";
  EXPECT_EQ(box.GetDragKind(), -1);

  ASSERT_TRUE(Model().Undo());
  ASSERT_TRUE(box.GetConnectionPoint(0, moved));
  EXPECT_NEAR(moved.x, point.x, 1e-6);
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(box.GetConnectionPointCount(), 0);
}

TEST_F(ToolGestures, TheVertexToolPutsAVertexOnAnEdgeOrCutsThePath) {
  struct Case {
    const char* name;
    bool ctrl;
  };
  for (const Case& c : {Case{"vertex", false}, Case{"Ctrl: cut", true}}) {
    SCOPED_TRACE(c.name);
    CMVShape& box = Box(400, 400, 1000, 1000);
    ASSERT_EQ(box.GetSectionCount(), 1);
    const int rows = box.GetSection(0)->GetSegmentCount();
    (void)m_view->DeselectAll();
    m_view->AddEntry(&box);
    m_view->SetToolMode(kToolVertex);
    if (c.ctrl) KeyDown(VK_CONTROL);
    Hover(MVDPoint{700, 400});
    EXPECT_EQ(m_view->m_currentCursor, c.ctrl ? cursors::kScissors : cursors::kVertexTool);
    Click(MVDPoint{700, 400});
    if (c.ctrl) KeyUp(VK_CONTROL);
    ASSERT_EQ(box.GetSectionCount(), 1);
    EXPECT_EQ(box.GetSection(0)->GetSegmentCount(), rows + 1) << "one vertex more";
    // A cut path starts at the cut; an inserted vertex leaves the start.
    const MVDPoint start = box.LocalToWorld(box.GetSection(0)->GetSegment(0)->GetEndPoint());
    EXPECT_EQ(std::fabs(start.x - 700) < PixelSlack() && std::fabs(start.y - 400) < PixelSlack(), c.ctrl)
        << start.x << ", " << start.y;
    EXPECT_NEAR(Frame(box).left, 400, 1e-6) << "the outline keeps its place";
    EXPECT_NEAR(Frame(box).right, 1000, 1e-6);
    ASSERT_TRUE(Model().Undo());
    ASSERT_EQ(box.GetSectionCount(), 1);
    EXPECT_EQ(box.GetSection(0)->GetSegmentCount(), rows);
    EXPECT_TRUE(box.GetSection(0)->IsClosed(false));
    m_view->SetToolMode(kToolSelect);
  }
}

TEST_F(ToolGestures, TheStampCopiesTheSelectedShapeWhereItIsPressedOrDrawn) {
  CMVShape& box = Box(400, 400, 800, 700);
  const MVDRect source = Frame(box);
  (void)m_view->SelectObject(&box);
  m_view->SetToolMode(kToolStamp);

  // A click: a copy of the same size, centred on the press.
  Click(MVDPoint{1500, 1500});
  ASSERT_EQ(ShapeCount(), 2);
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  CMVPlaceObject& stamped = *m_view->GetSelection().front().shape->AsPlaceObject();
  ASSERT_NE(&stamped, &box);
  EXPECT_TRUE(IsSelected(*m_view, stamped));
  EXPECT_NEAR(Centre(stamped).x, 1500, PixelSlack());
  EXPECT_NEAR(Centre(stamped).y, 1500, PixelSlack());
  EXPECT_NEAR(Frame(stamped).right - Frame(stamped).left, source.right - source.left, 1e-6);
  EXPECT_NEAR(Frame(box).left, source.left, 1e-6) << "the source stays";

  // A drag draws the copy over the frame from the press to the pointer,
  // also up and to the left.
  Drag(MVDPoint{1600, 2400}, MVDPoint{1100, 2000}, 4);
  ASSERT_EQ(ShapeCount(), 3);
  const MVDRect drawn = Frame(*m_view->GetSelection().front().shape->AsPlaceObject());
  EXPECT_NEAR(drawn.left, 1100, PixelSlack());
  EXPECT_NEAR(drawn.top, 2000, PixelSlack());
  EXPECT_NEAR(drawn.right, 1600, PixelSlack());
  EXPECT_NEAR(drawn.bottom, 2400, PixelSlack());

  ASSERT_TRUE(Model().Undo());
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 1) << "each stamp is one undo";

  // A line is stamped from the press to the pointer.
  m_view->SetToolMode(kToolLine);
  Drag(MVDPoint{300, 1200}, MVDPoint{700, 1200}, 3);
  ASSERT_EQ(ShapeCount(), 2);
  m_view->SetToolMode(kToolStamp);
  Drag(MVDPoint{1000, 1800}, MVDPoint{1400, 2100}, 4);
  ASSERT_EQ(ShapeCount(), 3);
  const CMVPlaceObject& line = *m_view->GetSelection().front().shape->AsPlaceObject();
  ASSERT_TRUE(line.IsOneDimensional());
  EXPECT_NEAR(line.GetBeginPoint().x, 1000, PixelSlack());
  EXPECT_NEAR(line.GetBeginPoint().y, 1800, PixelSlack());
  EXPECT_NEAR(line.GetEndPoint().x, 1400, PixelSlack());
  EXPECT_NEAR(line.GetEndPoint().y, 2100, PixelSlack());
}

// A stamped copy asks for its custom properties marked Verify once it is
// placed, and Cancel keeps the copy without an answer; the answer is part
// of the stamp's undo step.
TEST_F(ToolGestures, TheStampedCopyAsksForItsPropertiesMarkedVerify) {
  const mv::Status registered = mv::RegisterDialogResources();
  ASSERT_TRUE(registered.ok() || registered.error().message.find("already registered") != std::string::npos);
  CMVShape& box = Box(400, 400, 800, 700);
  auto owner = std::make_unique<CMVCustomProp>();
  owner->SetLabel(u"Owner");
  owner->SetVerify(1);
  (void)box.InsertCustomProp(nullptr, std::move(owner), 0);
  (void)m_view->SelectObject(&box);
  m_view->SetToolMode(kToolStamp);

  mv::input::Key(VK_ESCAPE);
  Click(MVDPoint{1500, 1500});
  ASSERT_EQ(ShapeCount(), 2);
  ASSERT_NE(TopShape()->GetCustomPropAt(0), nullptr);
  EXPECT_EQ(TopShape()->GetCustomPropAt(0)->GetValue(), u"");

  (void)m_view->DeselectAll();
  (void)m_view->SelectObject(&box);
  mv::input::Text(u"Di");
  mv::input::Key(VK_TAB);  // on to "?", Define... and OK
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_SPACE);
  mv::input::Key(VK_ESCAPE);  // a safety net should the keys not reach OK
  Click(MVDPoint{2500, 1500});
  ASSERT_EQ(ShapeCount(), 3);
  ASSERT_NE(TopShape()->GetCustomPropAt(0), nullptr);
  EXPECT_EQ(TopShape()->GetCustomPropAt(0)->GetValue(), u"Di");
  EXPECT_EQ(box.GetCustomPropAt(0)->GetValue(), u"");
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 2) << "the copy and its answer are one undo step";
  m_view->SetToolMode(kToolSelect);
}

TEST_F(ToolGestures, TheStampCopiesTheLibraryMasterBeforeTheSelection) {
  CMVLibrary library;
  auto master = std::make_unique<CMVMasterObject>(&library);
  master->SetName(u"Valve");
  auto drawing = CMVShape::CreateAtPoint(master.get(), 1, 0, 0);
  drawing->AddRectangleGeometry(0, 0, 300, 200);
  master->SetShape(std::move(drawing));
  CMVMasterObject* chosen = &library.AddMaster(std::move(master));
  CMVPaint* source = chosen->GetShape();
  mv::SetLibrarySourceProvider([chosen] { return chosen; });

  CMVShape& box = Box(400, 400, 800, 1000);
  (void)m_view->SelectObject(&box);
  m_view->SetToolMode(kToolStamp);
  Click(MVDPoint{1500, 1500});
  ASSERT_EQ(ShapeCount(), 2);
  CMVPaint* copy = TopShape();
  ASSERT_NE(copy, &box);
  EXPECT_TRUE(IsSelected(*m_view, *copy));
  EXPECT_NEAR(Frame(*copy).right - Frame(*copy).left, 300, 1e-6) << "the master's size, not the box's";
  EXPECT_NEAR(Frame(*copy).bottom - Frame(*copy).top, 200, 1e-6);
  EXPECT_NEAR(Centre(*copy).x, 1500, PixelSlack());
  EXPECT_NEAR(Centre(*copy).y, 1500, PixelSlack());
  EXPECT_EQ(source->GetOwner(), library.GetMasterAt(0)) << "the master keeps its drawing";

  // Dragged out, the copy fills the frame from the press to the pointer.
  Drag(MVDPoint{2000, 600}, MVDPoint{2600, 1000}, 4);
  ASSERT_EQ(ShapeCount(), 3);
  const MVDRect drawn = Frame(*TopShape());
  EXPECT_NEAR(drawn.left, 2000, PixelSlack());
  EXPECT_NEAR(drawn.right, 2600, PixelSlack());
  EXPECT_NEAR(drawn.bottom, 1000, PixelSlack());

  ASSERT_TRUE(Model().Undo());
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 1) << "each stamp is one undo step";
  mv::SetLibrarySourceProvider(nullptr);
}

TEST_F(ToolGestures, TheStampCopiesSeveralSelectedShapesAsOneGroup) {
  CMVShape& left = Box(400, 400, 800, 700);
  CMVShape& right = Box(1000, 500, 1300, 900);
  (void)m_view->SelectObject(&left);
  m_view->AddEntry(&right);
  m_view->SetToolMode(kToolStamp);

  Click(MVDPoint{2500, 2000});
  ASSERT_EQ(ShapeCount(), 3) << "the two shapes and one group of their copies";
  CMVPaint* stamped = TopShape();
  ASSERT_NE(stamped->AsGroup(), nullptr);
  const std::vector<CMVPaint*> members = stamped->AsGroup()->GetMembers();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_NE(members[0], &left);
  EXPECT_NE(members[1], &right);
  // The copies keep their sizes and their places within the pair.
  EXPECT_NEAR(Frame(*members[0]).right - Frame(*members[0]).left, 400, 1e-2);
  EXPECT_NEAR(Frame(*members[1]).left - Frame(*members[0]).left, 600, 1e-2);
  EXPECT_NEAR(Frame(*members[1]).top - Frame(*members[0]).top, 100, 1e-2);
  EXPECT_NEAR(Centre(*stamped).x, 2500, PixelSlack());
  EXPECT_NEAR(Centre(*stamped).y, 2000, PixelSlack());
  EXPECT_NEAR(Frame(left).left, 400, 1e-6) << "the sources stay";
  EXPECT_NEAR(Frame(right).left, 1000, 1e-6);
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  EXPECT_EQ(m_view->GetSelection().front().shape, stamped);

  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 2) << "one undo takes the group and its copies out";

  // Dragged out, the group of copies fills the frame from the press to the
  // pointer.
  (void)m_view->DeselectAll();
  (void)m_view->SelectObject(&left);
  m_view->AddEntry(&right);
  Drag(MVDPoint{2000, 2000}, MVDPoint{2900, 2400}, 4);
  ASSERT_EQ(ShapeCount(), 3);
  const MVDRect drawn = Frame(*TopShape());
  EXPECT_NEAR(drawn.left, 2000, PixelSlack());
  EXPECT_NEAR(drawn.top, 2000, PixelSlack());
  EXPECT_NEAR(drawn.right, 2900, PixelSlack());
  EXPECT_NEAR(drawn.bottom, 2400, PixelSlack());
  const std::vector<CMVPaint*> drawnMembers = TopShape()->AsGroup()->GetMembers();
  ASSERT_EQ(drawnMembers.size(), 2u);
  EXPECT_NEAR(Frame(*drawnMembers[1]).right, 2900, PixelSlack()) << "the members are drawn out with the group";
}

TEST_F(ToolGestures, ShiftMirrorsAStampDrawnIntoAnotherCorner) {
  CMVShape& box = Box(400, 400, 800, 700);
  (void)m_view->SelectObject(&box);
  m_view->SetToolMode(kToolStamp);
  const MVDPoint press{2000, 2000};

  // Without Shift the copy is drawn over the frame unmirrored, whatever the corner.
  Drag(press, MVDPoint{1600, 1500}, 3);
  CMVPlaceObject& plain = *TopShape();
  EXPECT_FALSE(plain.GetFlipX());
  EXPECT_FALSE(plain.GetFlipY());
  EXPECT_EQ(DrawQuadrantOf(press, MVDPoint{1600, 1500}), 0);
  (void)m_view->DeselectAll();
  (void)m_view->SelectObject(&box);
  const MVDPoint clear{3400, 2000};  // away from the first copy

  struct Step {
    MVDPoint to;
    bool flipX, flipY;
  };
  const Step steps[] = {
      {{3000, 1500}, true, true},    // up and to the left: mirrored both ways
      {{2900, 1400}, true, true},    // same corner: no further mirror
      {{3800, 2300}, false, false},  // back to the lower right
      {{3800, 1700}, false, true},   // upper right: mirrored top to bottom only
      {{3100, 2300}, true, false},   // lower left
  };
  Press(clear);
  KeyDown(VK_SHIFT);
  for (const Step& step : steps) {
    MoveTo(step.to);
    CMVPlaceObject& copy = *TopShape();
    EXPECT_EQ(copy.GetFlipX(), step.flipX) << step.to.x << ", " << step.to.y;
    EXPECT_EQ(copy.GetFlipY(), step.flipY) << step.to.x << ", " << step.to.y;
    // The frame still spans the press and the pointer.
    EXPECT_NEAR(Frame(copy).left, std::min(clear.x, step.to.x), PixelSlack());
    EXPECT_NEAR(Frame(copy).right, std::max(clear.x, step.to.x), PixelSlack());
    EXPECT_NEAR(Frame(copy).top, std::min(clear.y, step.to.y), PixelSlack());
    EXPECT_NEAR(Frame(copy).bottom, std::max(clear.y, step.to.y), PixelSlack());
  }
  Release(steps[4].to);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(ShapeCount(), 3);
}

}  // namespace
}  // namespace mv::mousetests
