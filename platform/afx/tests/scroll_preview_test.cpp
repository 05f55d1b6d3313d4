// Scroll views, printing and print preview, and help mode.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "doc_test_support.h"
#include "platform/afx/afx_preview.h"
#include "platform/afx/afx_dde.h"
#include "platform/afx/afx_scroll_view.h"
#include "platform/afx/afx_status_bar.h"
#include "platform/controls/print_provider.h"

namespace doctest {
namespace {

class AreaView : public CScrollView {
 public:
  AreaView() = default;
};

class ScrollView : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(800, 600);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(view.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 200, 150), &frame, 1));
  }
  void TearDown() override {
    frame.DestroyWindow();
    mv::ResetWindowSystem();
  }
  CFrameWnd frame;
  AreaView view;
};

TEST_F(ScrollView, BarsPositionsAndLimits) {
  view.SetScrollSizes(MM_TEXT, CSize(1000, 800));
  EXPECT_TRUE(view.GetStyle() & WS_HSCROLL);
  EXPECT_TRUE(view.GetStyle() & WS_VSCROLL);
  CRect client;
  view.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 200 - ::GetSystemMetrics(SM_CXVSCROLL));

  view.ScrollToPosition(CPoint(500, 300));
  EXPECT_EQ(view.GetScrollPosition(), CPoint(500, 300));
  EXPECT_EQ(::GetScrollPos(view.m_hWnd, SB_VERT), 300);
  view.ScrollToPosition(CPoint(5000, -20));
  EXPECT_EQ(view.GetScrollPosition(), CPoint(1000 - client.Width(), 0)) << "kept inside the area";

  // Page and line steps: a tenth of the area, a tenth of that.
  view.ScrollToPosition(CPoint(0, 0));
  view.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(view.GetScrollPosition().y, 80);
  view.SendMessage(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(view.GetScrollPosition().y, 88);
  view.SendMessage(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(view.GetScrollPosition().y, 800 - client.Height());
  EXPECT_FALSE(view.OnScrollBy(CSize(0, 10))) << "nothing further to scroll";

  // An area that fits: no bars, back at the origin.
  view.SetScrollSizes(MM_TEXT, CSize(100, 100));
  EXPECT_FALSE(view.GetStyle() & (WS_HSCROLL | WS_VSCROLL));
  EXPECT_EQ(view.GetScrollPosition(), CPoint(0, 0));
}

TEST_F(ScrollView, LogicalUnitsOfTheMappingMode) {
  // Ten inches by ten inches in hundredths of an inch: 960 pixels.
  view.SetScrollSizes(MM_LOENGLISH, CSize(1000, 1000));
  int mode = 0;
  SIZE total{}, page{}, line{};
  view.GetDeviceScrollSizes(mode, total, page, line);
  EXPECT_EQ(mode, MM_LOENGLISH);
  EXPECT_EQ(total.cx, 960);
  EXPECT_EQ(total.cy, 960);
  // Down is negative in this mode.
  view.ScrollToPosition(CPoint(100, -200));
  EXPECT_EQ(view.GetDeviceScrollPosition(), CPoint(96, 192));
  EXPECT_EQ(view.GetScrollPosition(), CPoint(100, -200));

  // The prepared context maps the logical point at the position to the
  // window's top-left.
  CClientDC dc(&view);
  view.OnPrepareDC(&dc);
  POINT p{100, -200};
  dc.LPtoDP(&p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

TEST(PreviewDC, PrinterPointsLandScaledAtThePage) {
  mv::PrinterSettings settings;
  settings.outputPath = "unused.pdf";
  settings.dpi = 600;
  HDC printer = mv::CreatePrinterDC(settings);
  ASSERT_TRUE(printer);
  HDC screen = ::CreateCompatibleDC(nullptr);
  {
    CPreviewDC dc;
    dc.SetAttribDC(printer);
    dc.SetOutputDC(screen);
    dc.SetScaleRatio(96, 600);
    dc.SetTopLeftOffset(CPoint(10, 20));
    EXPECT_EQ(dc.PrinterToScreen(POINT{600, 1200}), CPoint(10 + 96, 20 + 192));

    // A view printing in hundredths of an inch: one inch in and down is
    // 96 screen pixels from the page's corner at this scale.
    dc.SetMapMode(MM_LOENGLISH);
    POINT p{100, -100};
    ::LPtoDP(screen, &p, 1);
    EXPECT_EQ(p.x, 10 + 96);
    EXPECT_EQ(p.y, 20 + 96);
    // The printer context keeps the printer's own units.
    POINT q{100, -100};
    ::LPtoDP(printer, &q, 1);
    EXPECT_EQ(q.x, 600);
    EXPECT_EQ(q.y, 600);
    dc.SetOutputDC(nullptr);
    dc.SetAttribDC(nullptr);
  }
  ::DeleteDC(screen);
  ::DeleteDC(printer);
}

// A frame that keeps the status messages it is sent.
class MessageFrame : public CMDIFrameWnd {
 public:
  LRESULT OnSetMessageString(WPARAM id, LPARAM text) {
    m_messages.push_back(text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string());
    (void)id;
    return 0;
  }
  std::vector<std::u16string> m_messages;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MessageFrame, CMDIFrameWnd)
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

class Preview : public DocFixture {
 protected:
  void SetUp() override {
    DocFixture::SetUp();
    auto* frame = new MessageFrame;
    frame->m_bAutoDelete = TRUE;
    ASSERT_TRUE(frame->LoadFrame(kMainFrame));
    frame->MoveWindow(0, 0, 800, 600);
    frame->ShowWindow(SW_SHOW);
    m_frame = messages = frame;
    m_app.m_pMainWnd = frame;
    m_app.AddDocTemplate(new CMultiDocTemplate(kDrawing, RUNTIME_CLASS(TextDoc), RUNTIME_CLASS(CMDIChildWnd),
                                               RUNTIME_CLASS(TextView)));
    doc = m_app.m_pDocManager->OnFileNew();
    view = static_cast<TextView*>(doc->Views()[0]);
    mv::PrinterSettings printer;
    printer.outputPath = mv::Utf16ToUtf8(TempPath("print.pdf"));
    m_app.SetPrinterDeviceDefaults(printer, u"PDF");
  }
  CPreviewView* ActivePreview() const { return DYNAMIC_DOWNCAST(CPreviewView, messages->GetActiveView()); }

  MessageFrame* messages = nullptr;
  CDocument* doc = nullptr;
  TextView* view = nullptr;
};

TEST_F(Preview, OpensZoomsPagesAndCloses) {
  const HWND client = m_frame->m_hWndMDIClient;
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  CPreviewView* preview = ActivePreview();
  ASSERT_TRUE(preview);
  EXPECT_FALSE(::IsWindowVisible(client)) << "the preview takes the frame's pane";
  EXPECT_EQ(::GetDlgCtrlID(preview->m_hWnd), static_cast<int>(AFX_IDW_PANE_FIRST));
  ASSERT_TRUE(preview->m_pToolBar);
  EXPECT_TRUE(::GetDlgItem(preview->m_pToolBar->m_hWnd, ID_PREVIEW_ZOOMIN));
  ASSERT_FALSE(messages->m_messages.empty());
  EXPECT_EQ(messages->m_messages.back(), u"Page 1");

  // Zoomed out the page fits the view, drawn from the print view.
  preview->UpdateWindow();
  preview->Invalidate();
  ::UpdateWindow(preview->m_hWnd);
  EXPECT_FALSE(view->m_printedPages.empty());
  CRect area;
  preview->GetClientRect(&area);
  CRect page = preview->PageRect(0);
  EXPECT_LE(page.bottom, area.bottom);
  EXPECT_NEAR(double(page.Width()) / page.Height(), 210.0 / 297.0, 0.01);

  // Two pages, then the next ones; the last page cannot be passed.
  preview->SendMessage(WM_COMMAND, ID_PREVIEW_NUMPAGE);
  EXPECT_EQ(preview->GetPagesShown(), 2u);
  EXPECT_EQ(messages->m_messages.back(), u"Pages 1-2");
  EXPECT_LT(preview->PageRect(0).right, preview->PageRect(1).left);
  preview->SendMessage(WM_COMMAND, ID_PREVIEW_NEXT);
  EXPECT_EQ(messages->m_messages.back(), u"Pages 2-3");
  EXPECT_FALSE(mv::IsCommandEnabled(preview, ID_PREVIEW_NEXT));
  EXPECT_TRUE(mv::IsCommandEnabled(preview, ID_PREVIEW_PREV));

  // Zoom: one page, at screen size of a printer inch at the closest.
  preview->SendMessage(WM_COMMAND, ID_PREVIEW_ZOOMIN);
  EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_MIDDLE);
  EXPECT_EQ(preview->GetPagesShown(), 1u);
  EXPECT_FALSE(mv::IsCommandEnabled(preview, ID_PREVIEW_NUMPAGE)) << "no page count change while zoomed";
  preview->SendMessage(WM_COMMAND, ID_PREVIEW_ZOOMIN);
  EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_IN);
  EXPECT_EQ(preview->ScaleRatio(), CSize(4, 25)) << "96 screen pixels per 600 printer dots";
  EXPECT_TRUE(preview->GetStyle() & WS_VSCROLL) << "a full-size page scrolls";
  preview->SendMessage(WM_COMMAND, ID_PREVIEW_ZOOMOUT);
  preview->SendMessage(WM_COMMAND, ID_PREVIEW_ZOOMOUT);
  EXPECT_EQ(preview->GetPagesShown(), 2u) << "zoomed out shows the page count chosen before";

  // Closing the frame during the preview closes the preview only.
  m_frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(ActivePreview(), nullptr);
  EXPECT_TRUE(::IsWindow(m_frame->m_hWnd));
  EXPECT_TRUE(::IsWindowVisible(client));
  EXPECT_EQ(::GetDlgCtrlID(client), static_cast<int>(AFX_IDW_PANE_FIRST));
  EXPECT_EQ(messages->m_lpfnCloseProc, nullptr);
}

// The preview shows its page numbers in the status bar, so that bar stays;
// the frame's other bars make room and come back afterwards.
TEST_F(Preview, KeepsTheStatusBarAndHidesTheOtherBars) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(m_frame));
  const UINT panes[] = {0};
  ASSERT_TRUE(status.SetIndicators(panes, 1));
  CWnd other;
  ASSERT_TRUE(other.Create(nullptr, u"other bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), m_frame, 0xE81B));
  m_frame->RecalcLayout();
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  ASSERT_TRUE(ActivePreview());
  EXPECT_TRUE(::IsWindowVisible(status.m_hWnd)) << "the status bar stays for the page numbers";
  EXPECT_FALSE(::IsWindowVisible(other.m_hWnd));
  ActivePreview()->SendMessage(WM_COMMAND, ID_PREVIEW_CLOSE);
  EXPECT_EQ(ActivePreview(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(status.m_hWnd));
  EXPECT_TRUE(::IsWindowVisible(other.m_hWnd)) << "the hidden bar comes back";
  other.DestroyWindow();
  status.DestroyWindow();
}

TEST_F(Preview, PrintDirectWritesEveryPage) {
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(view->m_printedPages, (std::vector<UINT>{1, 2, 3}));
  const std::string path = mv::Utf16ToUtf8(TempPath("print.pdf"));
  std::ifstream in(path, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");

  ASSERT_EQ(m_jobs.size(), 1u) << "the pages reach the app's printer";
  EXPECT_EQ(m_jobs[0].printer, u"PDF");
  EXPECT_EQ(m_jobs[0].head, "%PDF");

  // Print with a dialog that cancels: nothing printed; with one that picks
  // pages 2 to 3, those.
  view->m_printedPages.clear();
  mv::SetPrintDialog([](CPrintInfo&) { return false; });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_TRUE(view->m_printedPages.empty());
  mv::SetPrintDialog([](CPrintInfo& info) {
    info.m_nFromPage = 2;
    return true;
  });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  mv::SetPrintDialog(nullptr);
  EXPECT_EQ(view->m_printedPages, (std::vector<UINT>{2, 3}));

  // Print to file: the pages stay in the file chosen and reach no printer;
  // cancelling the file's dialog prints nothing.
  const std::size_t sent = m_jobs.size();
  const std::string kept = mv::Utf16ToUtf8(TempPath("kept.pdf"));
  mv::SetPrintDialog([](CPrintInfo& info) {
    info.m_bPrintToFile = TRUE;
    return true;
  });
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    request.fileName = mv::Utf8ToUtf16(kept).c_str();
    return true;
  });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_EQ(m_jobs.size(), sent);
  view->m_printedPages.clear();
  mv::SetFilePrompt([](mv::FilePromptRequest&) { return false; });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_TRUE(view->m_printedPages.empty());
  mv::SetFilePrompt(nullptr);
  mv::SetPrintDialog(nullptr);

  // A printer that cannot be opened is reported, and so is a job the
  // printer refuses.
  mv::PrinterSettings impossible;
  impossible.dpi = 0;
  m_app.SetPrinterDeviceDefaults(impossible);
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(m_boxes.back(), u"Failed to start print job.");
  const std::size_t jobs = m_jobs.size();
  m_app.SetPrinterDeviceDefaults(mv::PrinterSettings{}, u"Gone");
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(m_jobs.size(), jobs);
  EXPECT_EQ(m_boxes.back(), u"The document could not be sent to the printer \"Gone\".\nno such printer");
}

// Without a print queue the jobs go to the file printer: each asks for the
// PDF's name and replaces that file only once written.
TEST_F(Preview, TheFilePrinterWritesTheJobWhereTheUserSays) {
  m_app.SetPrinterDeviceDefaults(mv::PrinterSettings{}, std::u16string(mv::kFilePrinterName).c_str());
  const std::filesystem::path target = mv::Utf16ToUtf8(TempPath("job.pdf"));
  std::ofstream(target) << "the user's own file";

  m_promptAnswer.clear();  // cancelled: the old file stays, nothing said
  std::u16string offered;
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    offered = request.fileName.GetString();
    if (m_promptAnswer.empty()) return false;
    request.fileName = m_promptAnswer.c_str();
    return true;
  });
  doc->SetTitle(u"plan.mvd");
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  EXPECT_EQ(offered, u"plan.pdf") << "the document's name with the PDF's extension";
  std::string head(4, '\0');
  std::ifstream(target, std::ios::binary).read(head.data(), 4);
  EXPECT_EQ(head, "the ");

  m_promptAnswer = TempPath("job.pdf");
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  std::ifstream(target, std::ios::binary).read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
  EXPECT_TRUE(m_jobs.empty()) << "no printer is involved";
  EXPECT_TRUE(m_boxes.empty());

  // A folder that cannot be written: said, and nothing is left behind.
  m_promptAnswer = TempPath("missing/job.pdf");
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(u"The pages could not be written to"), std::u16string::npos);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
}

// Help mode: a click asks the window under it for its context.
class HelpChild : public CWnd {
 public:
  LRESULT OnHitTest(WPARAM, LPARAM) { return 0x1234; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(HelpChild, CWnd)
  ON_MESSAGE(WM_HELPHITTEST, OnHitTest)
END_MESSAGE_MAP()

TEST(HelpMode, AClickAsksTheWindowUnderItAndEscapeLeaves) {
  mv::ResetWindowSystem();
  mv::SetScreenSize(800, 600);
  std::vector<DWORD_PTR> shown;
  mv::SetHelpEngine([&](HWND, const CString&, UINT cmd, DWORD_PTR data) {
    EXPECT_EQ(cmd, HELP_CONTEXT);
    shown.push_back(data);
    return true;
  });
  {
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    frame.m_nIDHelp = 7;
    HelpChild child;
    ASSERT_TRUE(child.Create(nullptr, u"", WS_VISIBLE, CRect(10, 10, 110, 110), &frame, 1));
    CRect rect;
    child.GetWindowRect(&rect);

    mv::input::Click(rect.left + 5, rect.top + 5);
    frame.SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    EXPECT_FALSE(frame.m_bHelpMode);
    EXPECT_EQ(::GetCapture(), nullptr);

    mv::input::Key(VK_ESCAPE);
    frame.SendMessage(WM_COMMAND, ID_CONTEXT_HELP);

    // Outside the child: the frame's own context.
    CRect frameRect;
    frame.GetClientRect(&frameRect);
    frame.ClientToScreen(&frameRect);
    mv::input::Click(frameRect.right - 5, frameRect.bottom - 5);
    frame.SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    frame.DestroyWindow();
  }
  mv::SetHelpEngine(nullptr);
  EXPECT_EQ(shown, (std::vector<DWORD_PTR>{0x1234, HID_BASE_RESOURCE + 7}));
  mv::ResetWindowSystem();
}

TEST(CommandLine, ParametersBecomeTheShellCommand) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::u16string, bool>> params;  // text, is a switch
    CCommandLineInfo::ShellCommand command;
    std::u16string file;
    std::u16string printer;
    bool splash;
  };
  const Case kCases[] = {
      {"nothing", {}, CCommandLineInfo::FileNew, u"", u"", true},
      {"one file", {{u"a.drw", false}}, CCommandLineInfo::FileOpen, u"a.drw", u"", true},
      {"second file ignored", {{u"a.drw", false}, {u"b.drw", false}}, CCommandLineInfo::FileOpen, u"a.drw", u"", true},
      {"print", {{u"p", true}, {u"a.drw", false}}, CCommandLineInfo::FilePrint, u"a.drw", u"", true},
      {"print to", {{u"pt", true}, {u"a.drw", false}, {u"Office", false}, {u"drv", false}, {u"port", false}},
       CCommandLineInfo::FilePrintTo, u"a.drw", u"Office", true},
      {"switch words ignore case", {{u"EMBEDDING", true}}, CCommandLineInfo::FileNew, u"", u"", false},
      {"print switch is exact", {{u"P", true}, {u"a.drw", false}}, CCommandLineInfo::FileOpen, u"a.drw", u"", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CCommandLineInfo info;
    for (std::size_t i = 0; i < c.params.size(); ++i)
      info.ParseParam(c.params[i].first.c_str(), c.params[i].second, i + 1 == c.params.size());
    if (c.params.empty()) info.ParseParam(u"", FALSE, TRUE);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, CString(c.file));
    EXPECT_EQ(info.m_strPrinterName, CString(c.printer));
    EXPECT_EQ(info.m_bShowSplash, c.splash ? TRUE : FALSE);
  }
}

TEST(CommandLine, AbsolutePathsAreFilesNotSwitches) {
  // "/" starts a switch only when what follows is no path.
  mv::SetCommandLineArguments({"/p", "/home/u/a.drw"});
  CCommandLineInfo info;
  mv::ParseCommandLine(info);
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrint);
  EXPECT_EQ(info.m_strFileName, CString(u"/home/u/a.drw"));
  EXPECT_TRUE(mv::IsCommandLineSwitch("-x"));
  EXPECT_FALSE(mv::IsCommandLineSwitch("/"));
  EXPECT_FALSE(mv::IsCommandLineSwitch("/tmp")) << "an existing file";
  mv::SetCommandLineArguments({});
}

}  // namespace
}  // namespace doctest
