// Shared pieces of the document, MDI and preview tests.
#include "doc_test_support.h"

#include <unistd.h>

#include <fstream>
#include <span>

#include "platform/afx/afx_preview.h"
#include "platform/controls/message_box.h"

namespace doctest {

IMPLEMENT_DYNCREATE(TextDoc, CDocument)
IMPLEMENT_DYNCREATE(TextView, CView)

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, OnNew)
END_MESSAGE_MAP()

void TextView::OnPrint(CDC* dc, CPrintInfo* info) {
  m_printedPages.push_back(info->m_nCurPage);
  CView::OnPrint(dc, info);
}

BOOL TextView::OnPreparePrinting(CPrintInfo* info) {
  info->SetMaxPage(m_pageCount);
  return DoPreparePrinting(info);
}

std::vector<mv::PrinterInfo> TestPrinters::Printers() {
  std::vector<mv::PrinterInfo> printers(2);
  printers[0].name = u"Office";
  printers[1].name = u"PDF";
  printers[1].isDefault = true;
  for (mv::PrinterInfo& p : printers) {
    p.dpi = 300;
    p.papers = {mv::PaperInfo{DMPAPER_A4, u"A4", 2100, 2970}};
    p.defaultPaper = DMPAPER_A4;
  }
  return printers;
}

mv::Status TestPrinters::Submit(const std::u16string& name, const std::string& path, const std::u16string& title,
                                int copies) {
  if (name != u"Office" && name != u"PDF") return mv::Error{"no such printer"};
  PrintJob job{name, title, copies, std::string(4, '\0')};
  std::ifstream(path, std::ios::binary).read(job.head.data(), 4);
  m_jobs->push_back(job);
  return mv::Status::Ok();
}

void DocFixture::SetUp() {
  mv::ResetWindowSystem();
  mv::SetScreenSize(1024, 768);
  mv::ClearResources();
  const mv::ResourceBundle bundle{"doc_test",
                                  std::span(reinterpret_cast<const std::uint8_t*>(kResources.data()), kResources.size()),
                                  {}};
  ASSERT_TRUE(mv::RegisterResources(bundle).ok());
  m_dir = std::filesystem::temp_directory_path() / ("afxdoc-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(m_dir);
  mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
    m_boxes.push_back(request.text);
    return m_boxAnswer;
  });
  mv::SetPrintProvider(std::make_unique<TestPrinters>(&m_jobs));
  mv::SetFilePrompt([this](mv::FilePromptRequest& request) {
    ++m_prompts;
    if (m_promptAnswer.empty()) return false;
    request.fileName = m_promptAnswer;
    return true;
  });
}

void DocFixture::TearDown() {
  if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
  m_app.m_pDocManager.reset();
  CWnd::DeleteTempMap();
  mv::SetMessageBoxAnswerer(nullptr);
  mv::SetFilePrompt(nullptr);
  mv::SetPrintProvider(nullptr);
  mv::ResetWindowSystem();
  mv::ClearResources();
  std::error_code ignored;
  std::filesystem::remove_all(m_dir, ignored);
}

CMDIFrameWnd& DocFixture::MakeMainFrame() {
  auto* frame = new CMDIFrameWnd;
  frame->m_bAutoDelete = TRUE;
  EXPECT_TRUE(frame->LoadFrame(kMainFrame, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
  frame->MoveWindow(0, 0, 800, 600);
  frame->ShowWindow(SW_SHOW);
  m_app.m_pMainWnd = frame;
  m_frame = frame;
  m_app.AddDocTemplate(new CMultiDocTemplate(kDrawing, RUNTIME_CLASS(TextDoc), RUNTIME_CLASS(CMDIChildWnd),
                                             RUNTIME_CLASS(TextView)));
  return *frame;
}

CMultiDocTemplate& DocFixture::DrawingTemplate() const {
  POSITION pos = m_app.GetFirstDocTemplatePosition();
  return *static_cast<CMultiDocTemplate*>(m_app.GetNextDocTemplate(pos));
}

std::u16string DocFixture::TitleOf(HWND hwnd) {
  char16_t buffer[256] = {};
  ::GetWindowTextW(hwnd, buffer, 256);
  return buffer;
}

std::vector<std::u16string> DocFixture::MenuTexts(HMENU menu) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    if (::GetMenuItemID(menu, i) < AFX_IDM_FIRST_MDICHILD) continue;
    char16_t buffer[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), buffer, 256, MF_BYPOSITION);
    std::u16string text = buffer;
    if (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) text += u" *";
    texts.push_back(text);
  }
  return texts;
}

}  // namespace doctest
