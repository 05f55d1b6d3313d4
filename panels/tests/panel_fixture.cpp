#include "panels/tests/panel_fixture.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <span>
#include <string>
#include <string_view>

#include "docwindows/doc_manager.h"
#include "docwindows/frames.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "panels/dock_form_factory.h"
#include "panels/info_form_commands.h"
#include "panels/panel_resources.h"
#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace mv::paneltests {
namespace {

// The forms' application texts come from the program's text table; here
// they are string resources.
constexpr std::string_view kFixtureResources = R"(
strings
  128 "Panel Test"
  394 "\nMavel\nMavelin\nMavel Files (*.mvd)\n.mvd\nMavelin.Document\nMavelin Document"
  464 "Show"
  465 "Hide"
  167 "GPin:"
  168 "LocPin:"
  307 "Tiny"
  308 "Small"
  309 "Medium"
  310 "Large"
  311 "Huge"
  325 " Can't delete active layer."
  412 "Action Loop"
  457 "Dimensions"
  458 "Position"
  459 "End points"
  460 "Width:"
  461 "Height:"
  462 "Begin:"
  463 "End:"
end

menu 128
  popup "&File"
    item "&New" 0xE100
  end
end

menu 394
  popup "&File"
    item "&New" 0xE100
  end
end
)";

}  // namespace

void PanelFixture::SetUpTestSuite() {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  RegisterInfoFormCommands();
}

void PanelFixture::TearDownTestSuite() {
  UnregisterAllViewExtensions();
}

void PanelFixture::StartWindowSystem() { mv::SetScreenSize(1024, 768); }

void PanelFixture::SetUp() {
  mv::ResetWindowSystem();
  StartWindowSystem();
  if (IsSkipped() || HasFatalFailure()) return;
  mv::ClearResources();
  const mv::ResourceBundle bundle{
      "panel_test",
      std::span(reinterpret_cast<const std::uint8_t*>(kFixtureResources.data()), kFixtureResources.size()),
      {}};
  ASSERT_TRUE(mv::RegisterResources(bundle).ok());
  ASSERT_TRUE(mv::RegisterPanelResources().ok());
  m_dir = std::filesystem::temp_directory_path() /
          ("mvpanels-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(m_dir);
  std::filesystem::create_directories(m_dir);
  m_store = std::make_unique<mv::RegistryStore>((m_dir / "registry.txt").string());
  m_scope = std::make_unique<mv::ScopedRegistry>(*m_store);
  m_app.SetRegistryKey(u"Halvard");
  m_app.m_pszProfileName = u"Test";

  m_app.m_pDocManager = std::make_unique<CMavelDocManager>((m_dir / "Backup").u16string() + u"/");
  auto* frame = new CMVSMDIFrameWnd;
  frame->m_bAutoDelete = TRUE;
  ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  frame->EnableDocking(CBRS_ALIGN_ANY);
  frame->MoveWindow(0, 0, 1000, 720);
  frame->ShowWindow(SW_SHOW);
  m_app.m_pMainWnd = frame;
  m_frame = frame;
  m_app.AddDocTemplate(
      new CMavelDocumentTemplate(394, RUNTIME_CLASS(CMavelDoc), RUNTIME_CLASS(CPageFrame), RUNTIME_CLASS(CMavelView)));
  m_doc = dynamic_cast<CMavelDoc*>(static_cast<CMavelDocManager*>(m_app.m_pDocManager.get())->OnFileNew());
  ASSERT_NE(m_doc, nullptr);
  POSITION at = m_doc->GetFirstViewPosition();
  m_view = dynamic_cast<CMavelView*>(m_doc->GetNextView(at));
  ASSERT_NE(m_view, nullptr);
  Settle();
}

void PanelFixture::TearDown() {
  mv::panels::DeleteAllDialogBars();
  if (m_app.m_pDocManager) m_app.m_pDocManager->CloseAllDocuments(TRUE);
  if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
  m_app.m_pMainWnd = nullptr;
  m_app.m_pDocManager.reset();
  CWnd::DeleteTempMap();
  mv::ResetWindowSystem();
  mv::ClearResources();
  m_scope.reset();
  m_store.reset();
  std::error_code ignored;
  std::filesystem::remove_all(m_dir, ignored);
}

CMVShape& PanelFixture::Box(double x0, double y0, double x1, double y1) {
  CMVPage& page = *Model().GetPageAt(0);
  auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(Model().NewObjectId()), x0, y0);
  shape->AddRectangleGeometry(x0, y0, x1, y1);
  return static_cast<CMVShape&>(Model().AddObject(std::move(shape), page, -1, nullptr));
}

void PanelFixture::Idle() {
  m_app.OnIdle(0);
  mv::PumpMessages();
}

void PanelFixture::AppPump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) m_app.PumpMessage();
}

void PanelFixture::ExpectFormAsBefore(const CDlgForm& form, const std::string& name) {
  mv::PumpMessages();
  RECT r{};
  ASSERT_TRUE(::GetWindowRect(form.GetSafeHwnd(), &r));
  cairo_surface_t* screen = mv::ComposeScreen();
  cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.right - r.left, r.bottom - r.top);
  cairo_t* cr = cairo_create(shown);
  cairo_set_source_surface(cr, screen, -r.left, -r.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(screen);
  cairo_surface_flush(shown);
  const std::string reference = std::string(MV_TEST_DATA_DIR) + "/" + name;
  if (std::getenv("MV_WRITE_REFERENCE_IMAGES") != nullptr) {
    EXPECT_EQ(cairo_surface_write_to_png(shown, reference.c_str()), CAIRO_STATUS_SUCCESS);
  }
  const std::string out = std::string(MV_TEST_BINARY_DIR) + "/" + name;
  EXPECT_EQ(cairo_surface_write_to_png(shown, out.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_t* want = cairo_image_surface_create_from_png(reference.c_str());
  EXPECT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference image missing: " << reference;
  if (cairo_surface_status(want) == CAIRO_STATUS_SUCCESS) {
    const int w = cairo_image_surface_get_width(shown), h = cairo_image_surface_get_height(shown);
    EXPECT_EQ(w, cairo_image_surface_get_width(want));
    EXPECT_EQ(h, cairo_image_surface_get_height(want));
    int worst = 0;
    for (int y = 0; y < std::min(h, cairo_image_surface_get_height(want)); ++y) {
      const unsigned char* a = cairo_image_surface_get_data(shown) + y * cairo_image_surface_get_stride(shown);
      const unsigned char* b = cairo_image_surface_get_data(want) + y * cairo_image_surface_get_stride(want);
      // The unused fourth byte of each pixel is left out.
      for (int x = 0; x < std::min(w, cairo_image_surface_get_width(want)); ++x)
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[4 * x + c]) - int(b[4 * x + c])));
    }
    EXPECT_LE(worst, 2) << "compare " << out << " with " << reference;
  }
  cairo_surface_destroy(want);
  cairo_surface_destroy(shown);
}

CDragDlg& PanelFixture::MakeBar(const BarForms& forms, int width) {
  const RECT size{0, 0, width, PanelHeightUnit()};
  CDragDlg* bar = CreateDialogBar(width > 0 ? &size : nullptr, m_frame);
  EXPECT_NE(bar, nullptr);
  for (std::size_t p = 0; p < forms.size(); ++p) {
    CPanelDpHolder* panel = p == 0 ? bar->GetPanel(0) : bar->AddPanel();
    for (UINT id : forms[p]) bar->AddFormToPanel(nullptr, id, -1, panel);
  }
  m_frame->DockControlBar(bar, AFX_IDW_DOCKBAR_RIGHT);
  bar->ShowBar();
  m_frame->RecalcLayout();
  Settle();
  return *bar;
}

BarForms PanelFixture::FormsOf(const CDragDlg& bar) {
  BarForms result;
  for (int p = 0; p < bar.GetPanelCount(); ++p) {
    CPanelDpHolder* panel = bar.GetPanel(p);
    std::vector<UINT> ids;
    for (int k = 0; k < panel->GetFormCount(); ++k) ids.push_back(panel->GetForm(k)->GetFormId());
    result.push_back(ids);
  }
  return result;
}

void PanelFixture::Drag(std::initializer_list<POINT> path) {
  m_clock.Advance(1000);  // never the second click of a double click
  const POINT* point = path.begin();
  mv::input::MoveTo(point->x, point->y);
  mv::input::Press();
  for (++point; point != path.end(); ++point) mv::input::MoveTo(point->x, point->y);
  mv::input::Release();
  Settle();
}

POINT PanelFixture::TabCentre(CPanelDpHolder& panel, int tab) {
  RECT item{};
  const HWND tabs = panel.Sheet().GetTabHwnd();
  ::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
  ::MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&item), 2);
  return POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
}

void PanelFixture::Settle() {
  mv::PumpMessages();
  ::UpdateWindow(m_frame->GetSafeHwnd());
  mv::PumpMessages();
}

}  // namespace mv::paneltests
