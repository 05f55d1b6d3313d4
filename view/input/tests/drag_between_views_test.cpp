// Shapes dragged out of one drawing window with the mouse and dropped into
// another: copies into another document (whose source is asked to delete
// them), a move into another page of the same document, nothing at all
// on the empty desktop; each drop is one undo in the target. The drag loop
// runs on the scripted pointer, queued whole before it starts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialogs/dialog_resources.h"
#include "model/shapes/custom_property.h"
#include "platform/user/headless.h"
#include "view/input/drop_insert.h"
#include "view/input/tests/mouse_fixture.h"
#include "view/tools/drag_info_record.h"
#include "view/tools/drag_out.h"
#include "view/tools/mouse_operation.h"

namespace mv::mousetests {
namespace {

// Counts the Delete commands a view is sent (the command itself lives in
// the command library above this one).
int g_deletes = 0;
class DeleteRecorder : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;
  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT*) override {
    if (message == WM_COMMAND && LOWORD(wParam) == mv::drag_out::kDeleteCommand) ++g_deletes;
    return false;
  }
};
std::unique_ptr<CMVViewExtension> MakeDeleteRecorder(CMavelView& view) {
  return std::make_unique<DeleteRecorder>(view);
}

class DragBetweenViews : public MouseFixture {
 protected:
  static void SetUpTestSuite() {
    MouseFixture::SetUpTestSuite();
    RegisterViewDropTarget();
    RegisterViewExtension(MakeDeleteRecorder);
  }
  void SetUp() override {
    MouseFixture::SetUp();
    g_deletes = 0;
  }

  // Presses on `from` in the first window, moves it a little there, then
  // across to `to` (screen), and releases; everything is queued before the
  // messages run, since the drag loop takes the pointer from the queue.
  // `afterRelease` queues what the user does once the shapes are dropped.
  void DragOut(MVDPoint from, POINT to, bool ctrl = false, const std::function<void()>& afterRelease = {}) {
    const POINT start = ScreenOf(*m_view, from);
    if (ctrl) mv::input::KeyDown(VK_CONTROL);
    mv::input::MoveTo(start.x, start.y);
    mv::input::Press();
    mv::input::MoveTo(start.x + 10, start.y + 5);
    mv::input::MoveTo(start.x + 20, start.y + 10);
    for (int i = 1; i <= 4; ++i)
      mv::input::MoveTo(start.x + 20 + (to.x - start.x - 20) * i / 4, start.y + 10 + (to.y - start.y - 10) * i / 4);
    mv::input::MoveTo(to.x + 1, to.y);
    mv::input::MoveTo(to.x, to.y);
    mv::input::Release();
    if (ctrl) mv::input::KeyUp(VK_CONTROL);
    if (afterRelease) afterRelease();
    mv::PumpMessages();
  }
};

// A shape that leaves the model, by a delete in one window or by undoing
// its creation, leaves the selection of every window on the document.
TEST_F(DragBetweenViews, EveryWindowLetsGoOfAShapeThatLeaves) {
  CMavelView* other = OpenSecondView(m_doc);
  ASSERT_NE(other, nullptr);
  Model().BeginChange(true);
  auto made = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), 400, 400);
  made->AddRectangleGeometry(400, 400, 800, 700);
  CMVPaint& box = Model().AddObject(std::move(made), Page(), -1, Model().GetRecordingUndo());
  (void)Model().EndChange(false);
  CMVShape& kept = Box(1000, 400, 1400, 700);
  for (CMavelView* view : {m_view, other}) {
    view->AddEntry(&box);
    view->AddEntry(&kept);
  }
  ASSERT_TRUE(IsSelected(*other, box));

  ASSERT_TRUE(Model().Undo());  // the box's creation
  EXPECT_EQ(Page().GetPaintCount(), 1);
  for (CMavelView* view : {m_view, other}) {
    EXPECT_EQ(view->GetSelection().size(), 1u);
    EXPECT_TRUE(IsSelected(*view, kept));
  }
  ASSERT_TRUE(Model().Redo());
  EXPECT_EQ(other->GetSelection().size(), 1u) << "coming back does not select it again";
}

TEST_F(DragBetweenViews, DropIntoAnotherDocumentCopiesAndAsksTheSourceToDelete) {
  CMavelView* other = OpenSecondView(nullptr);
  ASSERT_NE(other, nullptr);
  CMVShape& box = Box(400, 400, 800, 700);
  box.NameCell().SetText(u"Pump");
  const MVDRect before = Frame(box);
  const MVDPoint drop{1200, 1500};
  DragOut(Centre(box), ScreenOf(*other, drop));

  CMVPage& target = *m_otherDoc->GetModel().GetPageAt(0);
  ASSERT_EQ(target.GetPaintCount(), 1) << "a copy landed in the other document";
  CMVPaint& copy = *target.GetPaintAt(0);
  EXPECT_EQ(copy.NameCell().GetText(), u"Pump");
  const MVDRect landed = Frame(copy);
  EXPECT_NEAR(landed.right - landed.left, before.right - before.left, 1e-6);
  // Grabbed at its centre, it lands centred on the drop point.
  EXPECT_NEAR((landed.left + landed.right) / 2, drop.x, 10);
  EXPECT_NEAR((landed.top + landed.bottom) / 2, drop.y, 10);
  EXPECT_TRUE(other->IsObjectSelected(&copy));
  EXPECT_EQ(g_deletes, 1) << "moved into another document: the source deletes its shapes";

  EXPECT_EQ(ShapeCount(), 1);
  EXPECT_NEAR(Frame(box).left, before.left, 1e-6) << "the move in the source was taken back";
  EXPECT_NEAR(Frame(box).top, before.top, 1e-6);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "and left no undo step";
  EXPECT_EQ(m_view->GetMouseOperation(), mouse_op::kIdle);

  (void)other->DeselectAll();
  ASSERT_TRUE(m_otherDoc->GetModel().Undo());
  EXPECT_EQ(target.GetPaintCount(), 0) << "one undo takes the drop back";
}

TEST_F(DragBetweenViews, CtrlDragCopiesAndDeletesNothing) {
  CMavelView* other = OpenSecondView(nullptr);
  ASSERT_NE(other, nullptr);
  CMVShape& box = Box(400, 400, 800, 700);
  const MVDRect before = Frame(box);
  DragOut(Centre(box), ScreenOf(*other, MVDPoint{1200, 1500}), true);

  EXPECT_EQ(m_otherDoc->GetModel().GetPageAt(0)->GetPaintCount(), 1);
  EXPECT_EQ(g_deletes, 0);
  ASSERT_EQ(ShapeCount(), 1) << "the copy the move made is gone again";
  EXPECT_EQ(TopShape(), &box);
  EXPECT_NEAR(Frame(box).left, before.left, 1e-6);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  EXPECT_TRUE(m_view->IsObjectSelected(&box));
}

// A dropped copy asks for its custom properties marked Verify; the answer
// is part of the drop's undo step.
TEST_F(DragBetweenViews, ADroppedCopyAsksForItsPropertiesMarkedVerify) {
  const mv::Status registered = mv::RegisterDialogResources();
  ASSERT_TRUE(registered.ok() || registered.error().message.find("already registered") != std::string::npos);
  CMavelView* other = OpenSecondView(nullptr);
  ASSERT_NE(other, nullptr);
  CMVShape& box = Box(400, 400, 800, 700);
  auto owner = std::make_unique<CMVCustomProp>();
  owner->SetLabel(u"Owner");
  owner->SetVerify(1);
  (void)box.InsertCustomProp(nullptr, std::move(owner), 0);
  DragOut(Centre(box), ScreenOf(*other, MVDPoint{1200, 1500}), true, [] {
    mv::input::Text(u"Cy");
    mv::input::Key(VK_TAB);  // on to "?", Define... and OK
    mv::input::Key(VK_TAB);
    mv::input::Key(VK_TAB);
    mv::input::Key(VK_SPACE);
  });

  CMVPage& target = *m_otherDoc->GetModel().GetPageAt(0);
  ASSERT_EQ(target.GetPaintCount(), 1);
  EXPECT_EQ(target.GetPaintAt(0)->GetCustomPropAt(0)->GetValue(), u"Cy");
  EXPECT_EQ(box.GetCustomPropAt(0)->GetValue(), u"") << "the source is not asked";
  (void)other->DeselectAll();
  ASSERT_TRUE(m_otherDoc->GetModel().Undo());
  EXPECT_EQ(target.GetPaintCount(), 0) << "one undo takes the drop and its answer back";
  EXPECT_FALSE(m_otherDoc->GetModel().GetUndoManager().CanUndo());
}

TEST_F(DragBetweenViews, DropIntoAnotherWindowOfTheDocumentMovesTheShapesThere) {
  CMVPage& second = Model().AddPage(u"Second");
  CMavelView* other = OpenSecondView(m_doc, &second);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->GetActivePage(), &second);
  CMVShape& box = Box(400, 400, 800, 700);
  const MVDRect before = Frame(box);
  const MVDPoint drop{1500, 900};
  DragOut(Centre(box), ScreenOf(*other, drop));

  EXPECT_EQ(ShapeCount(), 0) << "the shape left the first page";
  ASSERT_EQ(second.GetPaintCount(), 1);
  EXPECT_EQ(second.GetPaintAt(0), &box) << "moved, not copied";
  EXPECT_NEAR((Frame(box).left + Frame(box).right) / 2, drop.x, 10);
  EXPECT_NEAR((Frame(box).top + Frame(box).bottom) / 2, drop.y, 10);
  EXPECT_EQ(g_deletes, 0);

  (void)other->DeselectAll();
  (void)m_view->DeselectAll();
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(ShapeCount(), 1) << "one undo brings it back";
  EXPECT_EQ(second.GetPaintCount(), 0);
  EXPECT_NEAR(Frame(box).left, before.left, 1e-6);
  EXPECT_NEAR(Frame(box).top, before.top, 1e-6);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "the drag itself left nothing to undo";
}

TEST_F(DragBetweenViews, DroppedOnTheDesktopTheShapesStayWhereTheMoveStarted) {
  CMVShape& a = Box(400, 400, 800, 700);
  CMVShape& b = Box(1000, 400, 1300, 700);
  const MVDRect beforeA = Frame(a), beforeB = Frame(b);
  m_view->AddEntry(&a);
  m_view->AddEntry(&b);
  DragOut(Centre(a), POINT{1000, 900});
  EXPECT_EQ(ShapeCount(), 2);
  EXPECT_NEAR(Frame(a).left, beforeA.left, 1e-6);
  EXPECT_NEAR(Frame(b).top, beforeB.top, 1e-6);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  EXPECT_FALSE(Model().IsModified());
  EXPECT_EQ(g_deletes, 0);
}

TEST(DragInfoRecords, FieldsRoundTripAndLongNamesAreCut) {
  DragInfoRecord record;
  record.instance = 77;
  record.document = 5;
  record.grabOffsetX = -12.5;
  record.grabOffsetY = 3.25;
  record.flags = DragInfoRecord::kFlagCopy | DragInfoRecord::kFlagOle;
  record.name = std::u16string(300, u'n');
  const mv::DragInfo bytes = record.ToBytes();
  EXPECT_EQ(bytes[36], 3);
  EXPECT_EQ(bytes[40 + 2 * 253], 0) << "terminated within its field";
  const auto back = DragInfoRecord::Parse(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->instance, 77u);
  EXPECT_EQ(back->sourceKind, DragInfoRecord::kSourceView);
  EXPECT_EQ(back->document, 5u);
  EXPECT_EQ(back->grabOffsetX, -12.5);
  EXPECT_EQ(back->grabOffsetY, 3.25);
  EXPECT_TRUE(back->IsCopy());
  EXPECT_EQ(back->name, std::u16string(253, u'n'));
  EXPECT_FALSE(DragInfoRecord::Parse(std::span<const std::uint8_t>(bytes.data(), 39)).has_value());
}

}  // namespace
}  // namespace mv::mousetests
