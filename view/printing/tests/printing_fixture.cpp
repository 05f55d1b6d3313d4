#include "printing_fixture.h"

#include <unistd.h>

#include <span>
#include <string_view>

#include "docwindows/doc_classes.h"
#include "docwindows/frames.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_shape.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "view/commands/scroll_history.h"
#include "view/commands/scroll_placement.h"
#include "view/core/view_extension.h"
#include "view/printing/print_drawing_view.h"
#include "view/printing/printer_handles.h"

namespace printtest {
namespace {

constexpr std::string_view kResources = R"(
strings
  300 "Printing Test"
  394 "\nMavel\nMavelin\nMavel Files (*.mvd)\n.mvd\nMavelin.Document\nMavelin Document"
end

menu 300
  popup "&File"
    item "&New" 0xE100
  end
end

menu 394
  popup "&File"
    item "&New" 0xE100
    item "&Print..." 0xE107
    item "Print Pre&view" 0xE109
  end
end
)";

mv::PaperInfo Paper(short code, const char16_t* name, int width, int length, int margin) {
  mv::PaperInfo p;
  p.code = code;
  p.name = name;
  p.widthTenthsMm = width;
  p.lengthTenthsMm = length;
  p.left = p.top = p.right = p.bottom = margin;
  return p;
}

}  // namespace

std::vector<mv::PrinterInfo> TestPrinters::Printers() {
  auto make = [](const char16_t* name, int dpi, int margin, bool isDefault) {
    mv::PrinterInfo p;
    p.name = name;
    p.dpi = dpi;
    p.isDefault = isDefault;
    p.papers = {Paper(DMPAPER_A3, u"A3", 2970, 4200, margin), Paper(DMPAPER_A4, u"A4", 2100, 2970, margin),
                Paper(DMPAPER_A5, u"A5", 1480, 2100, margin), Paper(DMPAPER_LETTER, u"Letter", 2159, 2794, margin)};
    p.defaultPaper = DMPAPER_A4;
    return p;
  };
  return {make(u"Plotter", 100, 0, true), make(u"Office", 300, 50, false)};
}

mv::Status TestPrinters::Submit(const std::u16string& name, const std::string& path, const std::u16string& title,
                                int copies) {
  if (name != u"Plotter" && name != u"Office") return mv::Error{"no such printer"};
  SubmittedJob job{name, title, copies, (m_keep / ("job" + std::to_string(m_jobs->size()) + ".pdf")).string()};
  std::error_code ec;
  std::filesystem::copy_file(path, job.keptPath, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return mv::Error{"the job file is missing"};
  m_jobs->push_back(job);
  return mv::Status::Ok();
}

void PrinterTest::SetUpTestSuite() {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  // The preview saves the drawing view's place on its scroll history.
  RegisterScrollPlacement();
  RegisterScrollHistory();
}

void PrinterTest::TearDownTestSuite() { UnregisterAllViewExtensions(); }

void PrinterTest::SetUp() {
  m_dir = std::filesystem::temp_directory_path() /
          ("mvprint-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(m_dir);
  mv::SetPrintProvider(std::make_unique<TestPrinters>(&m_jobs, m_dir));
  mv::ResetCurrentPrinterHandles();
}

void PrinterTest::TearDown() {
  mv::ResetCurrentPrinterHandles();
  mv::SetPrintProvider(nullptr);
  std::error_code ignored;
  if (!HasFailure()) std::filesystem::remove_all(m_dir, ignored);
}

void PrinterTest::SetPageSizeMm(CMVDocument& doc, double width, double height) {
  CMVDocProps& props = doc.GetDocProps();
  props.SetMeasureUnit(CMVDocProps::kUnitCentimetres);
  props.SetPaperKind(CMVDocProps::kPaperCustom);
  props.SetCustomSizeTexts(mv::Utf8ToUtf16(std::to_string(width / 10)), mv::Utf8ToUtf16(std::to_string(height / 10)));
}

void PrinterTest::AddBox(CMVDocument& doc, CMVPage& page, double x0, double y0, double x1, double y1,
                         COLORREF fill) {
  doc.BeginChange(false);
  auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
  shape->AddRectangleGeometry(x0, y0, x1, y1);
  shape->SetShadowPattern(nullptr, 0);
  auto& added = static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  added.SetFillPattern(nullptr, 1);
  added.SetFillRGB(nullptr, fill);
  added.SetLinePattern(nullptr, 0);
  (void)doc.EndChange(false);
}

void PrintingWindows::StartWindowSystem() {
  mv::ResetWindowSystem();
  mv::SetScreenSize(1024, 768);
}

void PrintingWindows::SetUp() {
  PrinterTest::SetUp();
  StartWindowSystem();
  if (IsSkipped() || HasFatalFailure()) return;
  mv::ClearResources();
  const mv::ResourceBundle bundle{
      "printing_test", std::span(reinterpret_cast<const std::uint8_t*>(kResources.data()), kResources.size()), {}};
  ASSERT_TRUE(mv::RegisterResources(bundle).ok());
  mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
    m_boxes.push_back(request.text);
    return IDOK;
  });
  m_app.m_pDocManager = std::make_unique<CMavelDocManager>((m_dir / "Backup").u16string() + u"/");
  auto* frame = new CMDIFrameWnd;
  frame->m_bAutoDelete = TRUE;
  ASSERT_TRUE(frame->LoadFrame(300, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  frame->MoveWindow(0, 0, 800, 600);
  frame->ShowWindow(SW_SHOW);
  m_app.m_pMainWnd = frame;
  m_frame = frame;
  m_app.AddDocTemplate(new CMavelDocumentTemplate(394, RUNTIME_CLASS(CMavelDoc), RUNTIME_CLASS(CPageFrame),
                                                  RUNTIME_CLASS(CPrintingMavelView)));
}

void PrintingWindows::TearDown() {
  if (m_app.m_pDocManager) m_app.m_pDocManager->CloseAllDocuments(TRUE);
  if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
  m_app.m_pDocManager.reset();
  CWnd::DeleteTempMap();
  mv::SetMessageBoxAnswerer(nullptr);
  mv::ResetWindowSystem();
  mv::ClearResources();
  PrinterTest::TearDown();
}

CMavelDoc* PrintingWindows::NewDocument() {
  return dynamic_cast<CMavelDoc*>(static_cast<CMavelDocManager*>(m_app.m_pDocManager.get())->OnFileNew());
}

CMavelDoc& PrintingWindows::TwoWidePages() {
  CMavelDoc* doc = NewDocument();
  EXPECT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  (void)model.AddPage(u"Page-2");
  SetPageSizeMm(model, 300, 200);
  AddBox(model, *model.GetPageAt(0), 200, 200, 1800, 1500, RGB(220, 30, 30));
  AddBox(model, *model.GetPageAt(0), 2300, 400, 2800, 1600, RGB(30, 40, 210));
  AddBox(model, *model.GetPageAt(1), 1000, 300, 2600, 1700, RGB(20, 160, 60));
  return *doc;
}

CPrintingMavelView* PrintingWindows::ViewOf(CMavelDoc& doc) const {
  return doc.Views().empty() ? nullptr : dynamic_cast<CPrintingMavelView*>(doc.Views().front());
}

}  // namespace printtest
