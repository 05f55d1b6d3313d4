// A library bar docked in a frame beside a drawing view: a library read from
// its file shows its masters; a click chooses the master that the view's
// stamp tool places; a master dragged into the view lands there as one undo
// step; a double-click places one in the middle of the page; masters
// dropped on the bar reorder or join the library; Add to library and
// Replace library object work on the bar's active library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "dialogs/dialog_resources.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/object_fragment.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "library/library_bar.h"
#include "library/library_menus.h"
#include "library/library_panel.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/draw_paint.h"
#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_win_app.h"
#include "platform/gdi/gdi.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_workspace.h"
#include "view/commands/editing_commands.h"
#include "view/commands/library_commands.h"
#include "view/core/mavel_view.h"
#include "view/core/view_types.h"
#include "view/input/drop_insert.h"
#include "view/input/mouse_dispatch.h"
#include "view/tools/view_snap_adapter.h"

namespace {

namespace fs = std::filesystem;

class LibraryApp : public CWinApp {
 public:
  LibraryApp() : CWinApp(u"Library Test") {}
};

constexpr COLORREF kIconColours[] = {RGB(200, 30, 30), RGB(30, 160, 40), RGB(40, 60, 210)};

// A master holding a box of `width` x `height` named `name`, with a 32 x 32
// icon of one colour.
std::unique_ptr<CMVMasterObject> BoxMaster(CMVLibrary& library, const char16_t* name, double width, double height,
                                           COLORREF colour) {
  auto master = std::make_unique<CMVMasterObject>(&library);
  auto box = CMVShape::CreateAtPoint(master.get(), master->NewObjectId(), 0, 0);
  box->AddRectangleGeometry(0, 0, width, height);
  box->RecalcBounds();
  master->SetShape(std::move(box));
  master->SetName(name);
  master->SetPrompt(std::u16string(u"Place a ") + name);
  std::vector<std::uint8_t> pixels(32 * 32 * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = GetBValue(colour);
    pixels[i + 1] = GetGValue(colour);
    pixels[i + 2] = GetRValue(colour);
    pixels[i + 3] = 255;
  }
  EXPECT_TRUE(master->SetIconBits(pixels.data(), 32, 32, 128));
  return master;
}

MVDRect Frame(const CMVPlaceObject& object) {
  MVDRect box = object.GetBoundsIn(nullptr);
  box.Normalize();
  return box;
}

bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 8 && std::abs(GetGValue(a) - GetGValue(b)) < 8 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 8;
}

class LibraryBarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::InstallObjectFragments();
    RegisterViewSnapping();
    RegisterMouseInput();
    RegisterViewDropTarget();
    RegisterEditingCommands();
    mv::library::InstallLibraryPanel();
  }
  static void TearDownTestSuite() { UnregisterAllViewExtensions(); }

  virtual void StartWindowSystem() { mv::SetScreenSize(1024, 768); }

  void SetUp() override {
    StartWindowSystem();
    if (IsSkipped()) return;
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("library_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    m_workspace = std::make_unique<CMVSWorkspace>();
    m_frame = new CMVSFrameWnd;
    ASSERT_TRUE(m_frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    m_app.m_pMainWnd = m_frame;
    m_frame->EnableDocking(CBRS_ALIGN_ANY);

    m_doc = new CMavelDoc;
    ASSERT_TRUE(m_doc->OnNewDocument());
    Model().SetMeasurementUnit(8);
    Model().SetSnapFlags(0);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CMavelView);
    context.m_pCurrentDoc = m_doc;
    m_view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
    m_view->m_bAutoDelete = TRUE;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 500}, m_frame,
                               AFX_IDW_PANE_FIRST, &context));
    m_view->SendMessage(WM_INITIALUPDATE, 0, 0);
    m_frame->SetActiveView(m_view);

    m_bar = std::make_unique<CLibraryBar>();
    ASSERT_TRUE(m_bar->CreateBar(u"Libraries", m_frame, CSize(200, 400), CLibraryBar::kBarId, 0x40001400));
    m_bar->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBar(m_bar.get(), AFX_IDW_DOCKBAR_LEFT);
    m_frame->MoveWindow(0, 0, 900, 600);
    m_frame->ShowWindow(SW_SHOWNORMAL);
    m_frame->ShowControlBar(m_bar.get(), TRUE, FALSE);
    m_frame->RecalcLayout();
    ASSERT_TRUE(m_view->SetZoom(0.25));
    mv::PumpMessages();
  }

  void TearDown() override {
    if (IsSkipped()) return;
    mv::PumpMessages();
    m_bar.reset();
    if (m_frame != nullptr && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    delete m_frame;
    m_app.m_pMainWnd = nullptr;
    m_workspace.reset();
    m_libraries.clear();
    delete m_doc;
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
    fs::remove_all(m_dir);
  }

  CMVDocument& Model() { return m_doc->GetModel(); }
  CMVPage& Page() { return *Model().GetPageAt(0); }

  // A library of three box masters written to a file and read back, shown
  // in the bar as its current and active library.
  CMVLibrary& OpenShapesLibrary(const char* file = "Shapes.mvl") {
    CMVLibrary written(true);
    (void)written.SetTitle(u"");
    written.AddMaster(BoxMaster(written, u"Square", 200, 200, kIconColours[0]));
    written.AddMaster(BoxMaster(written, u"Wide", 400, 100, kIconColours[1]));
    written.AddMaster(BoxMaster(written, u"Tall", 100, 300, kIconColours[2]));
    const std::string path = (m_dir / file).string();
    EXPECT_TRUE(mv::SaveLibraryFile(written, path).ok());
    auto read = std::make_unique<CMVLibrary>();
    EXPECT_TRUE(mv::LoadLibraryFile(*read, path).ok());
    CMVLibrary& library = *m_libraries.emplace_back(std::move(read));
    m_bar->AddLibrary(&library);
    m_bar->SetCurrentLibrary(&library, true);
    mv::PumpMessages();
    return library;
  }

  // The screen point at the middle of master `index`'s cell.
  POINT CellCentre(int index) {
    CLibContentWindow& content = m_bar->ContentWindow();
    RECT client;
    content.GetClientRect(&client);
    const auto& grid = content.Grid();
    const RECT cell = grid.CellRect(client.right, index % grid.columns, index / grid.columns);
    POINT p{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    content.ClientToScreen(&p);
    return p;
  }
  POINT ScreenOf(MVDPoint p) {
    POINT d = m_view->GetTool().DocToDevice(p, true);
    ::ClientToScreen(m_view->GetSafeHwnd(), &d);
    return d;
  }
  // Presses at `from`, moves off by a few pixels, then to `to` in steps,
  // and releases; queued whole, since the drag loop reads the pointer from
  // the queue.
  void DragTo(POINT from, POINT to, bool ctrl = false) {
    if (ctrl) mv::input::KeyDown(VK_CONTROL);
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    mv::input::MoveTo(from.x + 4, from.y + 3);
    for (int i = 1; i <= 4; ++i)
      mv::input::MoveTo(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
    mv::input::MoveTo(to.x, to.y);
    mv::input::Release();
    if (ctrl) mv::input::KeyUp(VK_CONTROL);
    mv::PumpMessages();
  }
  void Click(POINT at) {
    mv::input::Click(at.x, at.y);
    mv::PumpMessages();
  }
  std::vector<std::u16string> Names(const CMVLibrary& library) {
    std::vector<std::u16string> names;
    for (int i = 0; i < library.GetMasterCount(); ++i) names.push_back(library.GetMasterAt(i)->GetName());
    return names;
  }

  LibraryApp m_app;
  fs::path m_dir;
  std::unique_ptr<CMVSWorkspace> m_workspace;
  CMVSFrameWnd* m_frame = nullptr;
  CMavelDoc* m_doc = nullptr;
  CMavelView* m_view = nullptr;  // owned by its window
  std::unique_ptr<CLibraryBar> m_bar;
  std::vector<std::unique_ptr<CMVLibrary>> m_libraries;
};

TEST_F(LibraryBarTest, ALibraryReadFromItsFileShowsItsMasters) {
  CMVLibrary& library = OpenShapesLibrary();
  EXPECT_EQ(library.GetTitle(), u"Shapes") << "named after its file";
  EXPECT_TRUE(m_bar->IsBarVisible());
  EXPECT_EQ(CLibraryBar::GetActiveLibrary(), &library);
  EXPECT_EQ(CLibraryBar::FindBarOfLibrary(&library), m_bar.get());
  EXPECT_EQ(CLibraryBar::FindBarOfLibrary(nullptr), nullptr);
  EXPECT_GE(CMVLibList::GetOpenLibraries().IndexOf(&library), 0);

  // Each master's icon is drawn in its cell, in the library's order.
  mv::ScreenSnapshot screen;
  for (int i = 0; i < 3; ++i) {
    const POINT at = CellCentre(i);
    EXPECT_TRUE(Near(screen.Pixel(at.x, at.y), kIconColours[i])) << "cell " << i;
    POINT client = at;
    m_bar->ContentWindow().ScreenToClient(&client);
    EXPECT_EQ(m_bar->ContentWindow().HitTest(client, nullptr, true), library.GetMasterAt(i));
  }
  // The list row shows the library's title (dark text on the row).
  RECT row;
  m_bar->ListWindow().GetWindowRect(&row);
  EXPECT_EQ(row.bottom - row.top, 20) << "one row for one library";
}

TEST_F(LibraryBarTest, AClickChoosesTheMasterTheStampToolPlaces) {
  CMVLibrary& library = OpenShapesLibrary();
  Click(CellCentre(1));
  CMVMasterObject* wide = library.GetMasterAt(1);
  EXPECT_EQ(m_bar->GetSelectedMaster(), wide);
  EXPECT_EQ(CLibraryBar::GetActiveSelectedMaster(), wide);
  EXPECT_EQ(mv::GetLibrarySource(), wide) << "the stamp tool's source";
  EXPECT_EQ(m_view->GetToolMode(), kToolStamp);
  EXPECT_TRUE(m_view->m_stampOnce) << "one stamp, then back to the previous tool";
  // Red frame around the chosen cell.
  const POINT centre = CellCentre(1);
  mv::ScreenSnapshot screen;
  const int half = m_bar->ContentWindow().Grid().cellWidth / 2;
  bool framed = false;
  for (int dx = half - 4; dx <= half; ++dx) framed |= screen.Pixel(centre.x - dx, centre.y) == RGB(255, 0, 0);
  EXPECT_TRUE(framed);

  // A press on empty space of the content clears the choice.
  POINT below = CellCentre(0);
  below.y += 200;
  Click(below);
  EXPECT_EQ(m_bar->GetSelectedMaster(), nullptr);
  EXPECT_EQ(mv::GetLibrarySource(), nullptr);
}

TEST_F(LibraryBarTest, AMasterDraggedIntoTheViewLandsThereAsOneUndoStep) {
  CMVLibrary& library = OpenShapesLibrary();
  const MVDPoint drop{1500, 1200};
  DragTo(CellCentre(1), ScreenOf(drop));

  ASSERT_EQ(Page().GetPaintCount(), 1);
  CMVPaint& copy = *Page().GetPaintAt(0);
  const MVDRect landed = Frame(copy);
  EXPECT_NEAR(landed.right - landed.left, 400, 1e-6);
  EXPECT_NEAR(landed.bottom - landed.top, 100, 1e-6);
  const double slack = 2 * m_view->GetTool().DeviceToDocX(1);
  EXPECT_NEAR((landed.left + landed.right) / 2, drop.x, slack) << "centred on the drop";
  EXPECT_NEAR((landed.top + landed.bottom) / 2, drop.y, slack);
  EXPECT_EQ(library.GetMasterCount(), 3) << "the library keeps its master";
  EXPECT_NE(copy.GetOwner(), library.GetMasterAt(1)) << "a copy, not the master's drawing";

  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(Page().GetPaintCount(), 0) << "one undo takes the drop back";
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(LibraryBarTest, ADoubleClickPlacesTheMasterInTheMiddleOfTheView) {
  OpenShapesLibrary();
  const POINT at = CellCentre(0);
  POINT client = at;
  m_bar->ContentWindow().ScreenToClient(&client);
  Click(at);
  ASSERT_EQ(m_view->GetToolMode(), kToolStamp);
  m_bar->ContentWindow().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.x, client.y));
  mv::PumpMessages();

  EXPECT_NE(m_view->GetToolMode(), kToolStamp) << "the pending stamp is given up";
  ASSERT_EQ(Page().GetPaintCount(), 1);
  CMVPaint& placed = *Page().GetPaintAt(0);
  EXPECT_TRUE(m_view->IsObjectSelected(&placed));
  const RECT area = m_view->GetClientArea();
  MVDPoint middle{(area.left + area.right) / 2.0, (area.top + area.bottom) / 2.0};
  m_view->GetTool().DeviceToDocPrecise(middle, true);
  const MVDRect box = Frame(placed);
  EXPECT_NEAR((box.left + box.right) / 2, middle.x, 1e-6);
  EXPECT_NEAR((box.top + box.bottom) / 2, middle.y, 1e-6);
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(Page().GetPaintCount(), 0);
}

TEST_F(LibraryBarTest, MastersDroppedOnTheBarReorderOrJoinTheLibrary) {
  CMVLibrary& library = OpenShapesLibrary();
  DragTo(CellCentre(0), CellCentre(2));
  EXPECT_EQ(Names(library), (std::vector<std::u16string>{u"Wide", u"Tall", u"Square"})) << "moved down: after the target";
  EXPECT_TRUE(library.IsModified());
  DragTo(CellCentre(2), CellCentre(0));
  EXPECT_EQ(Names(library), (std::vector<std::u16string>{u"Square", u"Wide", u"Tall"})) << "moved up: before it";
  DragTo(CellCentre(1), CellCentre(1));
  EXPECT_EQ(Names(library), (std::vector<std::u16string>{u"Square", u"Wide", u"Tall"})) << "onto itself: nothing";

  DragTo(CellCentre(0), CellCentre(1), true);
  ASSERT_EQ(library.GetMasterCount(), 4) << "Ctrl adds a copy";
  EXPECT_EQ(Names(library), (std::vector<std::u16string>{u"Square", u"Square", u"Wide", u"Tall"}));
  CMVMasterObject* copy = library.GetMasterAt(1);
  EXPECT_EQ(m_bar->GetSelectedMaster(), copy);
  EXPECT_NE(copy->GetId(), library.GetMasterAt(0)->GetId());
  EXPECT_EQ(copy->GetPrompt(), u"Place a Square");
  EXPECT_TRUE(copy->HasIcon());
  ASSERT_NE(copy->GetShape(), nullptr);
  EXPECT_NEAR(copy->GetShape()->GetWidth(), 200, 1e-6);

  // Shapes dragged out of the drawing become a master of their own.
  auto made = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), 400, 400);
  made->AddRectangleGeometry(400, 400, 800, 600);
  CMVPaint& box = Model().AddObject(std::move(made), Page(), -1, nullptr);
  ASSERT_TRUE(box.SetName(nullptr, u"Pump"));
  m_view->AddEntry(&box);
  POINT below = CellCentre(3);
  below.y += 100;
  DragTo(ScreenOf(MVDPoint{600, 500}), below);
  ASSERT_EQ(library.GetMasterCount(), 5);
  CMVMasterObject* added = library.GetMasterAt(4);
  EXPECT_EQ(added->GetName(), u"Pump");
  ASSERT_NE(added->GetShape(), nullptr);
  EXPECT_NEAR(added->GetShape()->GetWidth(), 400, 1e-6);
  EXPECT_EQ(Page().GetPaintCount(), 1) << "the drawing keeps its shape";
}

// A master whose shape is a plain drawn object (a look without geometry
// of its own, as scripts and other programs' libraries make) is stored,
// copied and placed like any other: every reader knows its kind.
TEST_F(LibraryBarTest, AMasterOfAPlainDrawnObjectIsStoredCopiedAndPlaced) {
  CMVLibrary written(true);
  (void)written.SetTitle(u"");
  auto master = std::make_unique<CMVMasterObject>(&written);
  auto drawn = std::make_unique<CMVDrawPaint>(master.get(), master->NewObjectId(), MVDPoint{150, 100}, 300, 200);
  drawn->SetLineWeight(nullptr, 7);
  master->SetShape(std::move(drawn));
  master->SetName(u"Plain");
  written.AddMaster(std::move(master));
  const std::string path = (m_dir / "Plain.mvl").string();
  ASSERT_TRUE(mv::SaveLibraryFile(written, path).ok());
  auto read = std::make_unique<CMVLibrary>();
  const mv::Status loaded = mv::LoadLibraryFile(*read, path);
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  CMVLibrary& library = *m_libraries.emplace_back(std::move(read));
  ASSERT_EQ(library.GetMasterCount(), 1);
  ASSERT_NE(library.GetMasterAt(0)->GetShape(), nullptr);
  EXPECT_EQ(library.GetMasterAt(0)->GetShape()->GetTypeCode(), CMVDrawPaint::kTypeCode);
  m_bar->AddLibrary(&library);
  m_bar->SetCurrentLibrary(&library, true);
  mv::PumpMessages();

  CLibContentWindow& content = m_bar->ContentWindow();
  Click(CellCentre(0));
  ASSERT_TRUE(content.RunCommand(mv::library::kCmdCopyMaster));
  ASSERT_TRUE(content.RunCommand(mv::library::kCmdPasteMaster));
  ASSERT_EQ(library.GetMasterCount(), 2) << "the copy is pasted";
  ASSERT_NE(library.GetMasterAt(1)->GetShape(), nullptr);
  EXPECT_EQ(library.GetMasterAt(1)->GetShape()->GetLineWeight(), 7);

  DragTo(CellCentre(0), ScreenOf(MVDPoint{1500, 1200}));
  ASSERT_EQ(Page().GetPaintCount(), 1) << "the drawn object is placed";
  EXPECT_EQ(Page().GetPaintAt(0)->GetTypeCode(), CMVDrawPaint::kTypeCode);
  EXPECT_EQ(Page().GetPaintAt(0)->GetLineWeight(), 7);
  EXPECT_NEAR(Frame(*Page().GetPaintAt(0)).right - Frame(*Page().GetPaintAt(0)).left, 300, 1e-6);
}

TEST_F(LibraryBarTest, TheItemMenuCutsCopiesPastesAndDeletesMasters) {
  CMVLibrary& library = OpenShapesLibrary();
  CLibContentWindow& content = m_bar->ContentWindow();
  Click(CellCentre(1));
  ASSERT_TRUE(content.RunCommand(mv::library::kCmdCopyMaster));
  ASSERT_TRUE(content.RunCommand(mv::library::kCmdPasteMaster));
  EXPECT_EQ(Names(library), (std::vector<std::u16string>{u"Square", u"Wide", u"Tall", u"Wide"}));
  CMVMasterObject* pasted = library.GetMasterAt(3);
  EXPECT_EQ(m_bar->GetSelectedMaster(), pasted);
  EXPECT_EQ(pasted->GetPrompt(), u"Place a Wide");
  EXPECT_TRUE(pasted->HasIcon());

  ASSERT_TRUE(content.RunCommand(mv::library::kCmdDeleteMaster));
  EXPECT_EQ(Names(library), (std::vector<std::u16string>{u"Square", u"Wide", u"Tall"}));
  EXPECT_EQ(m_bar->GetSelectedMaster(), nullptr);
  EXPECT_EQ(mv::GetLibrarySource(), nullptr) << "the stamp tool lets go of it";

  Click(CellCentre(0));
  ASSERT_TRUE(content.RunCommand(mv::library::kCmdCutMaster));
  ASSERT_TRUE(content.RunCommand(mv::library::kCmdPasteMaster));
  EXPECT_EQ(Names(library), (std::vector<std::u16string>{u"Wide", u"Tall", u"Square"}));

  ASSERT_TRUE(content.RunCommand(mv::library::kCmdShowNames));
  EXPECT_EQ(content.GetViewMode(), mv::library::kNames);
  EXPECT_EQ(content.Grid().cellHeight, 18);
  EXPECT_FALSE(content.RunCommand(mv::cmd::kAddToLibrary)) << "not an item command";
  HMENU menu = mv::library::LoadLibraryMenu(mv::library::kItemMenu);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 12)
      << "four item commands, the application's icon, properties and source library, three view modes, two "
         "separators";
  DestroyMenu(menu);
}

TEST_F(LibraryBarTest, AddToLibraryAndReplaceWorkOnTheActiveLibrary) {
  CMVLibrary& library = OpenShapesLibrary();
  auto made = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), 0, 0);
  made->AddRectangleGeometry(0, 0, 300, 150);
  CMVPaint& box = Model().AddObject(std::move(made), Page(), -1, nullptr);
  ASSERT_TRUE(box.SetName(nullptr, u"Valve"));
  m_view->AddEntry(&box);
  ASSERT_TRUE(m_view->OnCmdMsg(mv::cmd::kAddToLibrary, CN_COMMAND, nullptr, nullptr));
  ASSERT_EQ(library.GetMasterCount(), 4);
  CMVMasterObject* added = library.GetMasterAt(3);
  EXPECT_EQ(added->GetName(), u"Valve");
  EXPECT_EQ(m_bar->GetSelectedMaster(), added) << "selected in the bar";

  Click(CellCentre(0));
  ASSERT_TRUE(m_view->OnCmdMsg(mv::cmd::kReplaceLibraryObject, CN_COMMAND, nullptr, nullptr));
  ASSERT_NE(library.GetMasterAt(0)->GetShape(), nullptr);
  EXPECT_NEAR(library.GetMasterAt(0)->GetShape()->GetWidth(), 300, 1e-6) << "the square took the valve's drawing";
}

TEST_F(LibraryBarTest, APressOnARowMakesItsLibraryCurrentAndActive) {
  CMVLibrary& first = OpenShapesLibrary("First.mvl");
  CMVLibrary& second = OpenShapesLibrary("Second.mvl");
  first.GetMasterAt(0)->SetName(u"Only in first");
  ASSERT_EQ(m_bar->GetCurrentLibrary(), &second);
  RECT list;
  m_bar->ListWindow().GetWindowRect(&list);
  EXPECT_EQ(list.bottom - list.top, 40) << "a row per library";
  Click(POINT{list.left + 30, list.top + 10});
  EXPECT_EQ(m_bar->GetCurrentLibrary(), &first);
  EXPECT_EQ(CLibraryBar::GetActiveLibrary(), &first);
  POINT client = CellCentre(0);
  m_bar->ContentWindow().ScreenToClient(&client);
  ASSERT_NE(m_bar->ContentWindow().HitTest(client, nullptr, true), nullptr);
  EXPECT_EQ(m_bar->ContentWindow().HitTest(client, nullptr, true)->GetName(), u"Only in first");
  // The active library's title is blue in its row.
  mv::ScreenSnapshot screen;
  bool blue = false;
  for (int x = list.left + 4; x < list.left + 60; ++x)
    for (int y = list.top + 4; y < list.top + 16; ++y) blue |= GetBValue(screen.Pixel(x, y)) > 150 && GetRValue(screen.Pixel(x, y)) < 80;
  EXPECT_TRUE(blue);
}

TEST_F(LibraryBarTest, DraggingARowMovesTheLibraryOrFloatsItInANewBar) {
  CMVLibrary& first = OpenShapesLibrary("First.mvl");
  CMVLibrary& second = OpenShapesLibrary("Second.mvl");
  CMVLibrary& third = OpenShapesLibrary("Third.mvl");
  auto order = [&] {
    std::vector<CMVLibrary*> libraries;
    for (int i = 0; i < m_bar->Libraries().GetCount(); ++i) libraries.push_back(m_bar->Libraries().GetLibraryAt(i));
    return libraries;
  };
  RECT list;
  m_bar->ListWindow().GetWindowRect(&list);
  auto row = [&](int index) { return POINT{list.left + 30, list.top + 20 * index + 10}; };

  // Three pixels are a press, not a drag.
  mv::input::MoveTo(row(1).x, row(1).y);
  mv::input::Press();
  mv::input::MoveTo(row(1).x + 3, row(1).y);
  mv::input::Release();
  mv::PumpMessages();
  EXPECT_EQ(order(), (std::vector<CMVLibrary*>{&first, &second, &third}));
  EXPECT_EQ(m_bar->GetCurrentLibrary(), &second);

  DragTo(row(0), row(2));
  EXPECT_EQ(order(), (std::vector<CMVLibrary*>{&second, &third, &first})) << "behind the row it was dropped on";
  EXPECT_EQ(CLibraryBar::GetActiveLibrary(), &first);

  std::vector<CMVLibrary*> floated;
  CLibraryBar::SetNewBarOpener([&](CMVLibrary* library, POINT) -> CLibraryBar* {
    floated.push_back(library);
    return nullptr;
  });
  DragTo(row(2), ScreenOf(MVDPoint{1500, 1500}));
  CLibraryBar::SetNewBarOpener(nullptr);
  EXPECT_EQ(floated, std::vector<CMVLibrary*>{&first}) << "let go outside the lists: a bar of its own";
  EXPECT_EQ(order(), (std::vector<CMVLibrary*>{&second, &third}));
}

TEST_F(LibraryBarTest, RemovingLibrariesMovesTheCurrentOneAndHidesAnEmptyBar) {
  CMVLibrary& first = OpenShapesLibrary("First.mvl");
  CMVLibrary& second = OpenShapesLibrary("Second.mvl");
  CMVLibrary& third = OpenShapesLibrary("Third.mvl");
  m_bar->SetCurrentLibrary(&second, true);
  ASSERT_TRUE(m_bar->RemoveLibrary(&second));
  EXPECT_EQ(m_bar->GetCurrentLibrary(), &third) << "the next one";
  EXPECT_EQ(CLibraryBar::GetActiveLibrary(), nullptr);
  ASSERT_TRUE(m_bar->RemoveLibrary(&third));
  EXPECT_EQ(m_bar->GetCurrentLibrary(), &first) << "the previous one, when it was last";
  EXPECT_FALSE(m_bar->RemoveLibrary(&third));
  ASSERT_TRUE(m_bar->RemoveLibrary(&first));
  EXPECT_EQ(m_bar->GetCurrentLibrary(), nullptr);
  mv::PumpMessages();
  m_frame->RecalcLayout();
  EXPECT_FALSE(m_bar->IsBarVisible());
}

// On an X display (tools/display_shot.sh): the bar docked beside the
// drawing with two libraries, in each view mode, saved for a look.
class LibraryBarOnDisplay : public LibraryBarTest {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    LibraryBarTest::TearDown();
    mv::StopDisplay();
  }
  static void Settle() {
    for (int i = 0; i < 40; ++i) {
      mv::PumpMessages();
      ::usleep(25000);
    }
  }
};

TEST_F(LibraryBarOnDisplay, LibrariesInEachViewMode) {
  OpenShapesLibrary("Basic shapes.mvl");
  CMVLibrary& flow = OpenShapesLibrary("Flowchart.mvl");
  m_frame->SetWindowText(u"Library bar");
  m_bar->SetSelectedMaster(flow.GetMasterAt(1));
  for (int mode : {mv::library::kIcons, mv::library::kIconsAndNames, mv::library::kNames}) {
    m_bar->SetViewMode(mode);
    Settle();
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/library_bar_mode" + std::to_string(mode) + ".png";
    const std::string command = "import -window root '" + shot + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::printf("screenshot of the library bar in %s\n", shot.c_str());
  }
}

}  // namespace

namespace {

TEST_F(LibraryBarTest, PlacingAMasterAsksForPropertiesMarkedVerify) {
  const mv::Status registered = mv::RegisterDialogResources();
  ASSERT_TRUE(registered.ok() || registered.error().message.find("already registered") != std::string::npos);
  CMVLibrary& library = OpenShapesLibrary();
  CMVPaint* master = library.GetMasterAt(0)->GetShape();
  ASSERT_NE(master, nullptr);
  auto owner = std::make_unique<CMVCustomProp>();
  owner->SetLabel(u"Owner");
  owner->SetVerify(1);
  (void)master->InsertCustomProp(nullptr, std::move(owner), 0);
  const POINT at = CellCentre(0);
  POINT client = at;
  m_bar->ContentWindow().ScreenToClient(&client);
  Click(at);
  mv::input::Text(u"Ann");    // the asked row's edit has the focus
  mv::input::Key(VK_TAB);     // on to "?", Define...
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_TAB);     // ... and OK
  mv::input::Key(VK_SPACE);
  mv::input::Key(VK_ESCAPE);  // a safety net should the keys not reach OK
  m_bar->ContentWindow().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.x, client.y));
  mv::PumpMessages();
  ASSERT_EQ(Page().GetPaintCount(), 1);
  CMVPaint& placed = *Page().GetPaintAt(0);
  ASSERT_EQ(placed.GetCustomPropCount(), 1);
  EXPECT_EQ(placed.GetCustomPropAt(0)->GetValue(), u"Ann");
  EXPECT_EQ(master->GetCustomPropAt(0)->GetValue(), u"") << "the master keeps its own value";
  ASSERT_TRUE(Model().Undo());
  EXPECT_EQ(Page().GetPaintCount(), 0) << "placing and the answer are one undo step";
}

}  // namespace
