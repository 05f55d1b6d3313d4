#include "panels/tests/page_window_fixture.h"

#include <span>
#include <string_view>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "panels/panel_resources.h"
#include "panels/ruler_link.h"
#include "panels/scroller_bar.h"
#include "panels/wheel_window.h"
#include "panels/zoom_combo_box.h"
#include "platform/afx/afx_resource.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/commands/zoom_commands.h"
#include "view/core/edit_group_view.h"
#include "view/input/mouse_dispatch.h"
#include "view/input/text_editor_view.h"
#include "view/tools/scroll_view.h"
#include "view/tools/view_snap_adapter.h"

namespace mv::paneltests {
namespace {

constexpr std::string_view kRulerResources = R"(
strings
  128 "Page Window Test"
  394 "\nMavel\nMavelin\nMavel Files (*.mvd)\n.mvd\nMavelin.Document\nMavelin Document"
  403 "\nMavel\nMavelin"
  589 "Grid && Rulers..."
  590 "Document Properties..."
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

menu 403
  popup "&File"
    item "&New" 0xE100
  end
end
)";

}  // namespace

void PageWindowFixture::SetUpTestSuite() {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
  mv::RegisterGuideClasses();
  // The program's order.
  RegisterScrollerBars();
  RegisterRulers();
  RegisterViewScrolling();
  RegisterWheelAutoScroll();
  RegisterZoomComboBox();
  RegisterTextEditorView();
  RegisterViewSnapping();
  RegisterMouseInput();
  RegisterZoomCommands();
}

void PageWindowFixture::TearDownTestSuite() {
  UnregisterAllViewExtensions();
  CPageFrame::SetRulerMaker(nullptr);
  CPageFrame::SetScrollerMaker(nullptr);
  CPageFrame::SetPageComboFiller(nullptr);
}

void PageWindowFixture::StartWindowSystem() { mv::SetScreenSize(1024, 768); }

void PageWindowFixture::SetUp() {
  mv::ResetWindowSystem();
  StartWindowSystem();
  if (IsSkipped() || HasFatalFailure()) return;
  mv::ClearResources();
  const mv::ResourceBundle bundle{
      "ruler_test",
      std::span(reinterpret_cast<const std::uint8_t*>(kRulerResources.data()), kRulerResources.size()),
      {}};
  ASSERT_TRUE(mv::RegisterResources(bundle).ok());
  ASSERT_TRUE(mv::RegisterPanelResources().ok());
  // As the program does: the menus are loaded by id.
  mv::RegisterResourcesWithUser(nullptr);
  m_app.m_pDocManager = std::make_unique<CMavelDocManager>(u"/tmp/");
  auto* frame = new CMDIFrameWnd;
  frame->m_bAutoDelete = TRUE;
  ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  frame->MoveWindow(0, 0, 900, 700);
  frame->ShowWindow(SW_SHOW);
  m_app.m_pMainWnd = frame;
  m_frame = frame;
  m_app.AddDocTemplate(
      new CMavelDocumentTemplate(394, RUNTIME_CLASS(CMavelDoc), RUNTIME_CLASS(CPageFrame), RUNTIME_CLASS(CMavelView)));
  m_app.AddDocTemplate(new CEditGroupTemplate(CMavelDoc::kEditGroupTemplate, RUNTIME_CLASS(CMavelDoc),
                                              RUNTIME_CLASS(CEditGroupFrame), RUNTIME_CLASS(CEditGroupView)));
  m_doc = NewDocument();
  ASSERT_NE(m_doc, nullptr);
  POSITION at = m_doc->GetFirstViewPosition();
  m_view = dynamic_cast<CMavelView*>(m_doc->GetNextView(at));
  ASSERT_NE(m_view, nullptr);
  m_pageFrame = dynamic_cast<CPageFrame*>(m_view->GetParentFrame());
  ASSERT_NE(m_pageFrame, nullptr);
  m_pageFrame->MDIMaximize();
  Model().SetMeasurementUnit(8);
  Model().SetSnapFlags(0);
  Settle();
}

void PageWindowFixture::TearDown() {
  CRulerBar::SetMenuTracker(nullptr);
  CPageCombo::SetMenuTracker(nullptr);
  mv::SetZoomListDocument(nullptr);
  if (m_app.m_pDocManager) m_app.m_pDocManager->CloseAllDocuments(TRUE);
  if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
  m_app.m_pDocManager.reset();
  CWnd::DeleteTempMap();
  mv::ResetWindowSystem();
  mv::ClearResources();
}

CMavelDoc* PageWindowFixture::NewDocument() {
  return dynamic_cast<CMavelDoc*>(static_cast<CMavelDocManager*>(m_app.m_pDocManager.get())->OnFileNew());
}

RECT PageWindowFixture::InFrame(HWND window) const {
  RECT r{};
  ::GetWindowRect(window, &r);
  ::ScreenToClient(m_pageFrame->GetSafeHwnd(), reinterpret_cast<POINT*>(&r.left));
  ::ScreenToClient(m_pageFrame->GetSafeHwnd(), reinterpret_cast<POINT*>(&r.right));
  return r;
}

PixelLine PageWindowFixture::AlongRuler(bool horizontal, int depth) {
  CRulerBar* ruler = Ruler(horizontal);
  PixelLine line;
  if (ruler == nullptr) return line;
  RECT client{};
  ruler->GetClientRect(&client);
  POINT origin{0, 0};
  ::ClientToScreen(ruler->GetSafeHwnd(), &origin);
  mv::ScreenSnapshot screen;
  const int length = horizontal ? client.right : client.bottom;
  for (int i = 0; i < length; ++i)
    line.push_back(horizontal ? screen.Pixel(origin.x + i, origin.y + depth)
                              : screen.Pixel(origin.x + depth, origin.y + i));
  return line;
}

PixelLine PageWindowFixture::AcrossRuler(bool horizontal, int position) {
  CRulerBar* ruler = Ruler(horizontal);
  PixelLine line;
  if (ruler == nullptr) return line;
  POINT origin{0, 0};
  ::ClientToScreen(ruler->GetSafeHwnd(), &origin);
  mv::ScreenSnapshot screen;
  for (int i = 0; i < CRulerBar::kThickness; ++i)
    line.push_back(horizontal ? screen.Pixel(origin.x + position, origin.y + i)
                              : screen.Pixel(origin.x + i, origin.y + position));
  return line;
}

void PageWindowFixture::Settle() {
  mv::PumpMessages();
  ::UpdateWindow(m_frame->GetSafeHwnd());
  for (bool horizontal : {false, true})
    if (CRulerBar* ruler = Ruler(horizontal)) ::UpdateWindow(ruler->GetSafeHwnd());
  if (m_view) ::UpdateWindow(m_view->GetSafeHwnd());
  mv::PumpMessages();
}

CEditGroupFrame* PageWindowFixture::OpenEditGroupWindow() {
  CMVPage& page = *Model().GetPageAt(0);
  std::vector<CMVPaint*> members;
  for (const RECT& r : {RECT{200, 200, 600, 500}, RECT{800, 300, 1200, 700}}) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(Model().NewObjectId()), r.left, r.top);
    shape->AddRectangleGeometry(r.left, r.top, r.right, r.bottom);
    members.push_back(&Model().AddObject(std::move(shape), page, -1, nullptr));
  }
  CMVGroup* group = Model().GroupObjects(members, nullptr);
  if (group == nullptr) return nullptr;
  CBaseView* view = m_doc->OpenEditGroupWindow(*group);
  Settle();
  return view != nullptr ? dynamic_cast<CEditGroupFrame*>(view->GetParentFrame()) : nullptr;
}

}  // namespace mv::paneltests
