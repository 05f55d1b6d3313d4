#include "view_commands_fixture.h"

#include "command_view_window.h"

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/user/headless.h"
#include "view/commands/align_commands.h"
#include "view/commands/custom_prop_commands.h"
#include "view/commands/scroll_history.h"
#include "view/commands/scroll_placement.h"
#include "view/commands/style_commands.h"
#include "view/commands/object_prop_commands.h"
#include "view/commands/text_format_commands.h"
#include "view/commands/hyperlink_commands.h"
#include "view/commands/pointer_info.h"
#include "view/commands/shape_actions.h"
#include "view/commands/zoom_commands.h"

namespace commandtests {

void CommandsFixture::SetUpTestSuite() {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
  CMVText::RegisterTextBlockMaker();
  RegisterAlignCommands();
  RegisterScrollPlacement();
  RegisterScrollHistory();
  RegisterZoomCommands();
  RegisterStyleCommands();
  RegisterTextFormatCommands();
  RegisterObjectPropCommands();
  RegisterHyperlinkCommands();
  RegisterCustomPropCommands();
  RegisterPointerInfo();
  RegisterShapeActions();
}

void CommandsFixture::SetUp() {
  m_doc = new CMavelDoc;
  ASSERT_TRUE(m_doc->OnNewDocument());
  Model().SetMeasurementUnit(8);
  m_view = OpenCommandView(*m_doc, m_host, kClientWidth, kClientHeight);
  ASSERT_NE(m_view, nullptr);
}

void CommandsFixture::TearDown() {
  if (m_host.GetSafeHwnd()) m_host.DestroyWindow();
  delete m_doc;
  CWnd::DeleteTempMap();
  mv::ResetWindowSystem();
}

CMVShape& CommandsFixture::Box(double x0, double y0, double x1, double y1, std::u16string_view label) {
  CMVDocument& doc = Model();
  auto shape = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
  shape->AddRectangleGeometry(x0, y0, x1, y1);
  shape->SetShadowPattern(nullptr, 0);
  auto& box = static_cast<CMVShape&>(doc.AddObject(std::move(shape), Page(), -1, nullptr));
  box.SetFillPattern(nullptr, 1);
  box.SetFillRGB(nullptr, RGB(250, 220, 120));
  box.SetLineRGB(nullptr, RGB(20, 40, 200));
  box.SetLineWeight(nullptr, 12);
  if (!label.empty()) {
    auto text = CMVText::CreateForPaint(box);
    text->SetTextString(label.data(), static_cast<std::int32_t>(label.size()));
    text->NormaliseFormatCounts(nullptr);
    CharFormatSet* run = text->GetCharacter(0);
    run->SetFont(doc.GetIndexDecoder().AddFont(u"DejaVu Sans"));
    run->SetSize(36);
    box.SetTextBlock(std::move(text));
  }
  return box;
}

CMVShape& CommandsFixture::Line(MVDPoint from, MVDPoint to) {
  CMVDocument& doc = Model();
  auto made = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(doc.NewObjectId()), from.x, from.y);
  made->MakeLine(from, to);
  made->SetShadowPattern(nullptr, 0);
  auto& line = static_cast<CMVShape&>(doc.AddObject(std::move(made), Page(), -1, nullptr));
  line.SetLineWeight(nullptr, 20);
  return line;
}

void CommandsFixture::Select(std::initializer_list<CMVShape*> shapes) {
  m_view->DeselectAll();
  for (CMVShape* shape : shapes) m_view->AddEntry(shape);
}

UpdateState CommandsFixture::Update(UINT id) {
  UpdateState state;
  state.m_nID = id;
  state.DoUpdate(m_view, FALSE);
  return state;
}

}  // namespace commandtests
