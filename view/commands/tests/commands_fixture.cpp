#include "commands_fixture.h"

#include "command_view_window.h"

#include "fileformat/binary/object_fragment.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/commands/editing_commands.h"

namespace cmdtests {
namespace {

class RecordingCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    state.enabled = on != FALSE;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int check) override { state.checked = check; }
  void SetText(LPCTSTR text) override { state.text = text; }
  ItemState state;
};

}  // namespace

void CommandsFixture::SetUpTestSuite() {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
  mv::InstallObjectFragments();
  RegisterEditingCommands();
}

void CommandsFixture::SetUp() {
  StartWindowSystem();
  if (IsSkipped()) return;
  mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
    m_messages.push_back(request.text);
    return IDOK;
  });
  m_doc = new CMavelDoc;
  ASSERT_TRUE(m_doc->OnNewDocument());
  m_view = commandtests::OpenCommandView(*m_doc, m_host, kClientWidth, kClientHeight);
  ASSERT_NE(m_view, nullptr);
}

void CommandsFixture::TearDown() {
  if (IsSkipped()) return;
  if (m_host.GetSafeHwnd()) m_host.DestroyWindow();
  delete m_doc;
  CWnd::DeleteTempMap();
  mv::ResetWindowSystem();
  mv::SetMessageBoxAnswerer(nullptr);
}

CMVShape& CommandsFixture::Box(double x0, double y0, double x1, double y1, std::u16string_view label) {
  CMVDocument& doc = Model();
  auto shape = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
  shape->AddRectangleGeometry(x0, y0, x1, y1);
  shape->SetShadowPattern(nullptr, 0);
  auto& box = static_cast<CMVShape&>(doc.AddObject(std::move(shape), Page(), -1, nullptr));
  box.SetFillPattern(nullptr, 1);
  box.SetFillRGB(nullptr, RGB(250, 200, 40));
  box.SetLineRGB(nullptr, RGB(20, 40, 200));
  box.SetLineWeight(nullptr, 12);
  if (!label.empty()) {
    auto text = CMVText::CreateForPaint(box);
    text->SetTextString(label.data(), static_cast<std::int32_t>(label.size()));
    text->NormaliseFormatCounts(nullptr);
    CharFormatSet* run = text->GetCharacter(0);
    run->SetFont(doc.GetIndexDecoder().AddFont(u"DejaVu Sans"));
    run->SetSize(36);
    run->SetColor(MV_COLOR(kColorRgb));
    box.SetTextBlock(std::move(text));
  }
  return box;
}

CMVShape& CommandsFixture::Line(MVDPoint from, MVDPoint to) {
  CMVDocument& doc = Model();
  auto made = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(doc.NewObjectId()), from.x, from.y);
  made->MakeLine(from, to);
  return static_cast<CMVShape&>(doc.AddObject(std::move(made), Page(), -1, nullptr));
}

bool CommandsFixture::Run(UINT command) { return m_view->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr) != FALSE; }

ItemState CommandsFixture::Update(UINT command) {
  RecordingCmdUI ui;
  ui.m_nID = command;
  EXPECT_TRUE(m_view->OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << "no update handler for " << command;
  return ui.state;
}

void CommandsFixture::Select(std::initializer_list<CMVCommonObj*> objects) {
  (void)m_view->DeselectAll();
  for (CMVCommonObj* object : objects) m_view->AddEntry(object);
}

std::vector<CMVPaint*> CommandsFixture::Members(CMVMasterGroup& container) { return container.GetMembers(); }

}  // namespace cmdtests
