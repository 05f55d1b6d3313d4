#include "panels/tests/panel_fixture.h"

#include <unistd.h>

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

constexpr std::string_view kFixtureResources = R"(
strings
  128 "Panel Test"
  394 "\nMavel\nMavelin\nMavel Files (*.mvd)\n.mvd\nMavelin.Document\nMavelin Document"
  2626 "Fill"
  2633 "Line"
  2581 " Behaviour"
  464 "Show"
  465 "Hide"
  325 " Can't delete active layer."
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

dialog 2626 0 0 100 60
  style WS_CHILD | DS_CONTROL
  ltext "fill" IDC_STATIC 4 4 60 8
end

dialog 2633 0 0 100 60
  style WS_CHILD | DS_CONTROL
  ltext "line" IDC_STATIC 4 4 60 8
end

dialog 2581 0 0 100 60
  style WS_CHILD | DS_CONTROL
  ltext "behaviour" IDC_STATIC 4 4 60 8
end
)";

// A form that only shows its label.
class LabelForm : public CDlgForm {
 public:
  using CDlgForm::CDlgForm;
  CDlgForm* CloneInto(CWnd* parent) override {
    auto* form = new LabelForm(m_formId, parent);
    if (!form->CreateForm(parent, m_formId)) {
      delete form;
      return nullptr;
    }
    return form;
  }
  static std::unique_ptr<CDlgForm> Make(UINT id, CWnd* parent) { return std::make_unique<LabelForm>(id, parent); }
};

constexpr UINT kLabelForms[] = {mv::forms::kFill, mv::forms::kLine, mv::forms::kBehaviour};

}  // namespace

void PanelFixture::SetUpTestSuite() {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  RegisterInfoFormCommands();
  for (UINT id : kLabelForms) RegisterDockForm(id, LabelForm::Make);
}

void PanelFixture::TearDownTestSuite() {
  for (UINT id : kLabelForms) UnregisterDockForm(id);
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

CDragDlg& PanelFixture::MakeBar(const BarForms& forms) {
  CDragDlg* bar = CreateDialogBar(nullptr, m_frame);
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
