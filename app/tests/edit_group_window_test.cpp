// Edit-group windows in the program: a group of a drawing opened in a
// window of its own fills it in its own orientation, is titled and numbered
// among the windows of the same group, takes edits that reach the document
// and its undo, and closes when the group is deleted or the last page
// window closes. On an X display (display_shot.sh) the window is
// photographed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/document_services.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "app/tests/display_settle.h"
#include "docwindows/frames.h"
#include "fileformat/binary/document_file.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "test_shapes.h"
#include "panels/grid_view.h"
#include "view/core/edit_group_view.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

class EditGroupWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  virtual void StartWindowSystem() {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
  }

  void SetUp() override {
    StartWindowSystem();
    if (IsSkipped()) return;
    mv::ClearResources();
    m_dir = fs::temp_directory_path() / ("mvgroup-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return m_boxAnswer;
    });
  }

  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    std::error_code ignored;
    if (!m_dir.empty()) fs::remove_all(m_dir, ignored);
  }

  // A plan whose first page holds a group of two boxes, 800 x 400 units
  // (twice as wide as tall), and a loose box beside it.
  std::string MakePlan() {
    CMVDocument doc;
    CMVPage& page = doc.AddPage(u"Ground");
    doc.BeginChange(false);
    CMVShape& left = apptest::Box(doc, page, 1000, 1000, 1400, 1200, RGB(240, 180, 60));
    CMVShape& right = apptest::Box(doc, page, 1500, 1200, 1800, 1400, RGB(60, 140, 230));
    (void)apptest::Box(doc, page, 200, 200, 500, 500, RGB(120, 200, 120));
    EXPECT_NE(doc.GroupObjects({&left, &right}, nullptr), nullptr);
    (void)doc.EndChange(false);
    const std::string path = (m_dir / "plan.mvd").string();
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }

  bool Start(std::vector<std::string> args) {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments(std::move(args));
    mv::apptest::TurnOffStartGallery();
    const bool started = m_app->InitInstance() != FALSE;
    mv::PumpMessages();
    return started;
  }

  // The opened plan and its group.
  CMavelDoc& Plan() { return *m_app->Documents().at(0); }
  CMVGroup* Group() {
    for (CMVPaint* member : Plan().GetModel().GetPageAt(0)->GetMembers())
      if (CMVGroup* group = member->AsGroup()) return group;
    return nullptr;
  }
  static std::u16string TitleOf(CView* view) {
    char16_t buffer[256] = {};
    ::GetWindowTextW(view->GetParentFrame()->GetSafeHwnd(), buffer, 256);
    return buffer;
  }
  static CEditGroupView* AsGroupView(CBaseView* view) { return dynamic_cast<CEditGroupView*>(view); }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::vector<std::u16string> m_boxes;
  int m_boxAnswer = IDNO;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(EditGroupWindow, TheGroupFillsItsTitledWindowInTheTighterDirection) {
  ASSERT_TRUE(Start({MakePlan()}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMVGroup* group = Group();
  ASSERT_NE(group, nullptr);
  CEditGroupView* view = AsGroupView(Plan().OpenEditGroupWindow(*group));
  ASSERT_NE(view, nullptr);
  mv::PumpMessages();
  auto* frame = dynamic_cast<CEditGroupFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFrameKind(), kFrameEditGroup);
  EXPECT_FALSE(frame->HasPageCombo());
  const std::u16string title = u"plan - Ground - Edit Group (ObjID " + mv::Utf8ToUtf16(std::to_string(group->GetId())) + u")";
  EXPECT_EQ(TitleOf(view), title);
  EXPECT_EQ(view->GetShownGroup(), group);
  EXPECT_EQ(view->GetWindowPage(), Plan().GetModel().GetPageAt(0));

  // A square client: the 2:1 group's width fills it, centred vertically.
  frame->ShowWindow(SW_RESTORE);
  frame->MoveWindow(0, 0, 500, 500);
  RECT client{};
  view->GetClientRect(&client);
  const int outer = std::min(client.right, client.bottom);
  view->MoveWindow(0, 0, outer, outer);
  // The view's scroll bars take their share of the window.
  view->GetClientRect(&client);
  ASSERT_EQ(client.right, client.bottom);
  const int side = client.right;
  view->FitToGroup();
  // What fills the width is the boxes as they paint, outlines included:
  // their extents on the page (the group is neither turned nor mirrored).
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (CMVPaint* member : group->GetMembers()) {
    const MVDRect& extent = member->GetExtentRect();
    const MVDPoint a = member->LocalToWorld(MVDPoint{extent.left, extent.top});
    const MVDPoint b = member->LocalToWorld(MVDPoint{extent.right, extent.bottom});
    left = std::min(left, a.x);
    right = std::max(right, b.x);
    top = std::min(top, a.y);
    bottom = std::max(bottom, b.y);
  }
  EXPECT_NEAR(view->GetTool().DocToDevice(MVDPoint{left, 1200}, true).x, 0, 1);
  EXPECT_NEAR(view->GetTool().DocToDevice(MVDPoint{right, 1200}, true).x, side, 1);
  // The sheet is the group's rectangle, twice as wide as tall.
  const RECT sheet = view->GetPageClientRect();
  EXPECT_NEAR(sheet.right - sheet.left, side * 800 / (right - left), 1);
  EXPECT_NEAR(sheet.bottom - sheet.top, (sheet.right - sheet.left) / 2.0, 1);
  // Vertically the contents are centred.
  EXPECT_NEAR(view->GetTool().DocToDevice(MVDPoint{left, top}, true).y +
                  view->GetTool().DocToDevice(MVDPoint{left, bottom}, true).y,
              side, 2);
  const POINT corner = view->GetTool().DocToDevice(MVDPoint{1000, 1000}, true);
  EXPECT_NEAR(corner.x, sheet.left, 1);
  EXPECT_NEAR(corner.y, sheet.top, 1);

  // The group's boxes are drawn; the loose box beside it is not.
  view->RedrawAll();
  const ViewBuffer& scene = view->SceneBuffer();
  const POINT orange = view->GetTool().DocToDevice(MVDPoint{1200, 1100}, true);
  const POINT blue = view->GetTool().DocToDevice(MVDPoint{1650, 1300}, true);
  EXPECT_EQ(scene.Pixel(orange.x, orange.y), RGB(240, 180, 60));
  EXPECT_EQ(scene.Pixel(blue.x, blue.y), RGB(60, 140, 230));

  // A second window on the same group is numbered.
  CBaseView* second = Plan().OpenEditGroupWindow(*group);
  ASSERT_NE(second, nullptr);
  mv::PumpMessages();
  EXPECT_EQ(TitleOf(second), title + u":1");
  EXPECT_EQ(Plan().GetEditGroupViews(group).size(), 2u);
}

TEST_F(EditGroupWindow, EditsReachTheDocumentWithUndoAndRefitTheWindow) {
  ASSERT_TRUE(Start({MakePlan()}));
  CMVGroup* group = Group();
  ASSERT_NE(group, nullptr);
  CEditGroupView* view = AsGroupView(Plan().OpenEditGroupWindow(*group));
  ASSERT_NE(view, nullptr);
  mv::PumpMessages();
  CMVDocument& model = Plan().GetModel();
  auto* blue = dynamic_cast<CMVShape*>(group->GetMembers().at(1));
  ASSERT_NE(blue, nullptr);
  EXPECT_FALSE(Plan().IsModified());

  // An edit bracket of the group's window, as its tools run one: the blue
  // box grows to the right, beyond where the window reached.
  RECT client{};
  view->GetClientRect(&client);
  const MVDPoint farEdge = blue->LocalToWorld(MVDPoint{blue->GetWidth() + 400, 100});
  EXPECT_GT(view->GetTool().DocToDevice(farEdge, true).x, client.right);
  view->BeginDocumentChange(true);
  ASSERT_TRUE(blue->SetWidth(model.GetRecordingUndo(), blue->GetWidth() + 400));
  ASSERT_TRUE(view->EndDocumentChange(true));
  EXPECT_TRUE(Plan().IsModified());
  view->RedrawAll();
  EXPECT_FALSE(view->NeedsRefit());
  EXPECT_LE(view->GetTool().DocToDevice(farEdge, true).x, client.right) << "fitted again around the grown box";

  ASSERT_TRUE(Plan().Undo());
  EXPECT_DOUBLE_EQ(blue->GetWidth(), 300);
  ASSERT_TRUE(Plan().Redo());
  EXPECT_DOUBLE_EQ(blue->GetWidth(), 700);
}

TEST_F(EditGroupWindow, DeletingTheGroupOrClosingTheLastPageWindowClosesItsWindows) {
  ASSERT_TRUE(Start({MakePlan()}));
  CMVGroup* group = Group();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(Plan().OpenEditGroupWindow(*group), nullptr);
  ASSERT_NE(Plan().OpenEditGroupWindow(*group), nullptr);
  mv::PumpMessages();
  ASSERT_EQ(Plan().GetEditGroupViews(group).size(), 2u);

  CMVDocument& model = Plan().GetModel();
  model.BeginChange(true);
  ASSERT_TRUE(model.RemoveObjectFrom(*group, *model.GetPageAt(0), model.GetRecordingUndo()));
  (void)model.EndChange(true);
  mv::PumpMessages();
  EXPECT_TRUE(Plan().GetEditGroupViews(nullptr).empty());
  ASSERT_EQ(m_app->Documents().size(), 1u) << "the page window stays";

  // Undone, the group is back; its windows, closed, stay closed. One opened
  // again goes with the last page window.
  ASSERT_TRUE(Plan().Undo());
  group = Group();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(Plan().OpenEditGroupWindow(*group), nullptr);
  mv::PumpMessages();
  CFrameWnd* pageFrame = nullptr;
  for (CView* view : Plan().Views())
    if (!dynamic_cast<CBaseView*>(view)->IsEditGroupView()) pageFrame = view->GetParentFrame();
  ASSERT_NE(pageFrame, nullptr);
  m_boxAnswer = IDNO;  // do not save the changed plan
  pageFrame->SendMessage(WM_CLOSE);
  mv::PumpMessages();
  EXPECT_TRUE(m_app->Documents().empty());
}

TEST_F(EditGroupWindow, TheMapperTakesTheGroupsTurnAndMirroringAndZoomIsLimitedByItsExtent) {
  ASSERT_TRUE(Start({MakePlan()}));
  CMVGroup* group = Group();
  ASSERT_NE(group, nullptr);
  CMVDocument& model = Plan().GetModel();
  model.BeginChange(true);
  ASSERT_TRUE(group->RotateTo(model.GetRecordingUndo(), 0.5));
  (void)model.EndChange(true);
  group->FlipXCell().SetBool(true);
  CEditGroupView* view = AsGroupView(Plan().OpenEditGroupWindow(*group));
  ASSERT_NE(view, nullptr);
  mv::PumpMessages();
  EXPECT_NEAR(view->GetTool().m_rotation, 0.5, 1e-9);
  EXPECT_TRUE(view->GetTool().m_flipX);
  // The group's own corners map to the sheet's corners, whatever its turn.
  const RECT sheet = view->GetPageClientRect();
  const POINT origin = view->GetTool().DocToDevice(group->LocalToWorld(MVDPoint{0, 0}), true);
  const POINT far = view->GetTool().DocToDevice(group->LocalToWorld(MVDPoint{group->GetWidth(), group->GetHeight()}), true);
  EXPECT_NEAR(origin.x, sheet.left, 1);
  EXPECT_NEAR(origin.y, sheet.top, 1);
  EXPECT_NEAR(far.x, sheet.right, 1);
  EXPECT_NEAR(far.y, sheet.bottom, 1);

  // 32767 / (p x (w + 200)) for the 800-unit side, to a whole percent.
  const double p = view->GetTool().m_pixelsPerUnit.x;
  const double scale = model.GetDrawingScale() > 0 ? model.GetDrawingScale() : 1.0;
  const double want = std::min(25.0, std::floor(32767 / (p * (800 / scale) + p * 200) * 100) * 0.01);
  EXPECT_NEAR(view->GetMaxZoom(), want, 1e-9);
  EXPECT_FALSE(view->SetZoom(want + 0.02));
  EXPECT_TRUE(view->SetZoom(want));
}

// The shape table window is one more window of one object: Show table (F3)
// opens it from the drawing view on the first selected shape.
TEST_F(EditGroupWindow, ShowTableOpensTheShapesTableWindow) {
  ASSERT_TRUE(Start({MakePlan()}));
  CMavelView* page = nullptr;
  for (CView* view : Plan().Views())
    if (auto* drawing = dynamic_cast<CMavelView*>(view); drawing && !drawing->IsEditGroupView()) page = drawing;
  ASSERT_NE(page, nullptr);
  CMVPaint* loose = nullptr;
  for (CMVPaint* member : Plan().GetModel().GetPageAt(0)->GetMembers())
    if (!member->AsGroup()) loose = member;
  ASSERT_NE(loose, nullptr);
  page->ClickSelect(loose, false);
  page->SendMessage(WM_COMMAND, 35129);
  mv::PumpMessages();
  const std::vector<CBaseView*> tables = Plan().GetTableViews(loose);
  ASSERT_EQ(tables.size(), 1u);
  auto* table = dynamic_cast<CGridView*>(tables[0]);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(TitleOf(table), u"plan - Ground - Shape Table (ObjID " + mv::Utf8ToUtf16(std::to_string(loose->GetId())) + u")");
  EXPECT_FALSE(table->GetSections().empty());

  // The double-click behaviour that shows the table opens another one.
  loose->DblClickCell().SetByte(3);
  const POINT at = page->GetTool().DocToDevice(MVDPoint{350, 350}, true);
  page->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  mv::PumpMessages();
  EXPECT_EQ(Plan().GetTableViews(loose).size(), 2u);

  // Deleting the shape closes its table; the page window stays.
  CMVDocument& model = Plan().GetModel();
  model.BeginChange(true);
  ASSERT_TRUE(model.RemoveObjectFrom(*loose, *model.GetPageAt(0), model.GetRecordingUndo()));
  (void)model.EndChange(true);
  mv::PumpMessages();
  EXPECT_TRUE(Plan().GetTableViews(nullptr).empty());
  EXPECT_EQ(m_app->Documents().size(), 1u);
}

// The group's window edits as a page window does: it has the drawing's
// Edit, Format and Shape menus, and the drawing's shortcut keys reach its
// view through the program's loop and accelerators.
TEST_F(EditGroupWindow, TheDrawingsEditingMenusAndKeysWorkInTheGroupsWindow) {
  ASSERT_TRUE(Start({MakePlan()}));
  CMVGroup* group = Group();
  ASSERT_NE(group, nullptr);
  CEditGroupView* view = AsGroupView(Plan().OpenEditGroupWindow(*group));
  ASSERT_NE(view, nullptr);
  const auto runLoop = [this] {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) m_app->PumpMessage();
    (void)m_app->OnIdle(0);
    mv::PumpMessages();
  };
  runLoop();
  auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  std::vector<std::u16string> titles;
  for (int i = 0; i < ::GetMenuItemCount(frame->m_hMenuShared); ++i) {
    char16_t text[64] = {};
    (void)::GetMenuStringW(frame->m_hMenuShared, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    titles.emplace_back(text);
  }
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"&File", u"&Edit", u"F&ormat", u"&Shape", u"&Window", u"&Help"}));

  // A press on the window's empty corner gives the view the keyboard.
  POINT corner{4, 4};
  view->ClientToScreen(&corner);
  mv::input::Click(corner.x, corner.y);
  runLoop();
  const auto press = [&](std::initializer_list<UINT> chord) {
    for (UINT key : chord) mv::input::KeyDown(key);
    for (auto key = std::rbegin(chord); key != std::rend(chord); ++key) mv::input::KeyUp(*key);
    runLoop();
  };
  press({VK_CONTROL, 'A'});
  EXPECT_EQ(view->GetSelection().size(), 2u) << "Ctrl+A selects the group's boxes";
  press({VK_ESCAPE});
  EXPECT_TRUE(view->GetSelection().empty()) << "Esc clears the selection";
}

// On the X display of display_shot.sh.
class EditGroupOnDisplay : public EditGroupWindow {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    EditGroupWindow::TearDown();
    mv::StopDisplay();
  }
  static void Settle() {
    mv::apptest::SettleOnDisplay(40);
  }
};

TEST_F(EditGroupOnDisplay, AGroupBesideItsPage) {
  ASSERT_TRUE(Start({MakePlan()}));
  Settle();
  CMVGroup* group = Group();
  ASSERT_NE(group, nullptr);
  CBaseView* view = Plan().OpenEditGroupWindow(*group);
  ASSERT_NE(view, nullptr);
  m_app->GetMainFrame()->MDITile();
  Settle();
  AsGroupView(view)->FitToGroup();
  view->Invalidate();
  Settle();
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/edit_group.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of the edit-group window in %s\n", shot.c_str());
}

TEST_F(EditGroupOnDisplay, AShapeTableBesideItsPage) {
  ASSERT_TRUE(Start({MakePlan()}));
  Settle();
  CMVGroup* group = Group();
  ASSERT_NE(group, nullptr);
  auto* table = dynamic_cast<CGridView*>(Plan().OpenTableWindow(*group->GetMembers().at(0)));
  ASSERT_NE(table, nullptr);
  m_app->GetMainFrame()->MDITile();
  Settle();
  // The width cell current, as after a click.
  const auto& sections = table->GetSections();
  int row = -1, column = -1;
  ASSERT_TRUE(sections.at(0)->FirstCell(false, row, column));
  table->SelectCell(0, row, column);
  Settle();
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/shape_table.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of the shape table window in %s\n", shot.c_str());
}

}  // namespace
