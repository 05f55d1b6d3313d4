// Document templates and the document manager: new, save, close and open
// of a test document type, titles and frame numbers, the template choice,
// the "already open" test and the questions asked on the way.
#include <fstream>

#include "doc_test_support.h"

namespace doctest {
namespace {

using DocTemplate = DocFixture;

std::vector<CDocument*> OpenDocs(CDocTemplate& t) {
  std::vector<CDocument*> docs;
  for (POSITION pos = t.GetFirstDocPosition(); pos;) docs.push_back(t.GetNextDoc(pos));
  return docs;
}

HWND FrameOf(CDocument* doc, std::size_t view = 0) {
  return doc->Views().at(view)->GetParentFrame()->GetSafeHwnd();
}

TEST_F(DocTemplate, NewDocumentsAreNumberedAndTitledWithTheirFrames) {
  CMDIFrameWnd& frame = MakeMainFrame();
  CMultiDocTemplate& drawing = DrawingTemplate();
  CString name;
  ASSERT_TRUE(drawing.GetDocString(name, CDocTemplate::docName));
  EXPECT_EQ(name, CString(u"Drawing"));
  ASSERT_TRUE(drawing.m_hMenuShared && drawing.m_hAccelTable) << "shared menu and accelerators loaded";

  frame.SendMessage(WM_COMMAND, ID_FILE_NEW);
  frame.SendMessage(WM_COMMAND, ID_FILE_NEW);
  const std::vector<CDocument*> docs = OpenDocs(drawing);
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0]->GetTitle(), CString(u"Drawing1"));
  EXPECT_EQ(docs[1]->GetTitle(), CString(u"Drawing2"));
  EXPECT_EQ(drawing.m_nUntitledCount, 2u);
  EXPECT_EQ(TitleOf(FrameOf(docs[1])), u"Drawing2");
  EXPECT_EQ(TitleOf(frame.GetSafeHwnd()), u"Test App - Drawing2") << "the active document joins the main title";
  EXPECT_EQ(::GetMenu(frame.GetSafeHwnd()), drawing.m_hMenuShared) << "the template's menu while it is active";

  // A second window on the first document: both get their numbers.
  frame.MDIActivate(docs[0]->Views()[0]->GetParentFrame());
  frame.SendMessage(WM_COMMAND, ID_WINDOW_NEW);
  ASSERT_EQ(docs[0]->Views().size(), 2u);
  EXPECT_EQ(TitleOf(FrameOf(docs[0], 0)), u"Drawing1:1");
  EXPECT_EQ(TitleOf(FrameOf(docs[0], 1)), u"Drawing1:2");
  EXPECT_EQ(TitleOf(frame.GetSafeHwnd()), u"Test App - Drawing1");

  // Closing one of them asks nothing, even when modified, and renumbers.
  docs[0]->SetModifiedFlag();
  ::SendMessageW(FrameOf(docs[0], 1), WM_CLOSE, 0, 0);
  EXPECT_TRUE(m_boxes.empty());
  ASSERT_EQ(docs[0]->Views().size(), 1u);
  EXPECT_EQ(TitleOf(FrameOf(docs[0])), u"Drawing1");
}

TEST_F(DocTemplate, SaveCloseAndOpenAgain) {
  CMDIFrameWnd& frame = MakeMainFrame();
  auto* doc = static_cast<TextDoc*>(m_app.m_pDocManager->OnFileNew());
  ASSERT_TRUE(doc);
  doc->m_text = u"Hello, drawing";
  doc->SetModifiedFlag();

  // Save asks for a name: the title with the template's extension.
  const std::u16string path = TempPath("plan.drw");
  m_promptAnswer = path;
  std::u16string proposed;
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    proposed = request.fileName;
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.filter, CString(u"Drawing Files (*.drw)|*.drw|"));
    request.fileName = path;
    return true;
  });
  frame.SendMessage(WM_COMMAND, ID_FILE_SAVE);
  EXPECT_EQ(proposed, u"Drawing1.drw");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), CString(path));
  EXPECT_EQ(doc->GetTitle(), CString(u"plan.drw"));
  EXPECT_EQ(TitleOf(FrameOf(doc)), u"plan.drw");

  // The file holds the archive form of the text: 0xFF 0xFFFE, length, UTF-16LE.
  std::ifstream in(std::filesystem::path(mv::Utf16ToUtf8(path)), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 14);
  EXPECT_EQ(bytes.size(), 4u + 2 * 14);

  // Close with the File Close command: not modified, no question; the
  // frame and the document go.
  frame.SendMessage(WM_COMMAND, ID_FILE_CLOSE);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
  EXPECT_EQ(frame.MDIGetActive(), nullptr);
  EXPECT_EQ(::GetMenu(frame.GetSafeHwnd()), frame.m_hMenuDefault) << "the frame's own menu returns";
  EXPECT_EQ(TitleOf(frame.GetSafeHwnd()), u"Test App");

  auto* reopened = static_cast<TextDoc*>(m_app.OpenDocumentFile(path.c_str()));
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->m_text, CString(u"Hello, drawing"));
  EXPECT_EQ(reopened->GetTitle(), CString(u"plan.drw"));
  // Opening it again shows the open document instead.
  EXPECT_EQ(m_app.OpenDocumentFile(path.c_str()), reopened);
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
}

TEST_F(DocTemplate, ClosingAModifiedDocumentAsks) {
  CMDIFrameWnd& frame = MakeMainFrame();
  CDocument* doc = m_app.m_pDocManager->OnFileNew();
  ASSERT_TRUE(doc);
  doc->SetModifiedFlag();
  const HWND child = FrameOf(doc);

  m_boxAnswer = IDCANCEL;
  ::SendMessageW(child, WM_CLOSE, 0, 0);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], u"Save changes to Drawing1?");
  EXPECT_TRUE(::IsWindow(child)) << "Cancel keeps the window";

  // Yes with a cancelled file dialog saves nothing and keeps it open too.
  m_boxAnswer = IDYES;
  ::SendMessageW(child, WM_CLOSE, 0, 0);
  EXPECT_EQ(m_prompts, 1);
  EXPECT_TRUE(::IsWindow(child));

  m_boxAnswer = IDNO;
  ::SendMessageW(child, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(child));
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);

  // Closing the main frame asks about every modified document; a cancel
  // keeps everything.
  CDocument* a = m_app.m_pDocManager->OnFileNew();
  m_app.m_pDocManager->OnFileNew();
  a->SetModifiedFlag();
  m_boxes.clear();
  m_boxAnswer = IDCANCEL;
  frame.SendMessage(WM_CLOSE);
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 2);
  m_boxAnswer = IDNO;
  frame.SendMessage(WM_CLOSE);
  EXPECT_EQ(m_app.m_pMainWnd, nullptr) << "the main frame is gone";
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
  m_frame = nullptr;
}

TEST_F(DocTemplate, MatchingPicksTheBestTemplateAndReportsFailures) {
  MakeMainFrame();
  CMultiDocTemplate& drawing = DrawingTemplate();
  CDocument* match = nullptr;
  EXPECT_EQ(drawing.MatchDocType(u"/tmp/x.drw", match), CDocTemplate::yesAttemptNative);
  EXPECT_EQ(drawing.MatchDocType(u"/tmp/x.DRW", match), CDocTemplate::yesAttemptNative);
  EXPECT_EQ(drawing.MatchDocType(u"/tmp/x.txt", match), CDocTemplate::yesAttemptForeign);
  EXPECT_EQ(drawing.MatchDocType(u"/tmp/drw", match), CDocTemplate::yesAttemptForeign);

  // A corrupt file: the message, and no document or frame left behind.
  const std::u16string bad = TempPath("bad.drw");
  std::ofstream(std::filesystem::path(mv::Utf16ToUtf8(bad)), std::ios::binary) << "\xFF\xFE\xFF\x40";
  EXPECT_EQ(m_app.OpenDocumentFile(bad.c_str()), nullptr);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(u"bad.drw"), std::u16string::npos);
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
  EXPECT_TRUE(mv::MdiChildren(m_frame->m_hWndMDIClient).empty());

  // A missing file and an empty name.
  m_boxes.clear();
  EXPECT_EQ(m_app.OpenDocumentFile(TempPath("missing.drw").c_str()), nullptr);
  EXPECT_EQ(m_app.OpenDocumentFile(u"  "), nullptr);
  EXPECT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[1], u"Invalid filename.");

  // With no template at all nothing opens.
  m_app.m_pDocManager.reset();
  EXPECT_EQ(m_app.OpenDocumentFile(TempPath("x.drw").c_str()), nullptr);
}

TEST_F(DocTemplate, SavingOverAnExistingFileReplacesItWhole) {
  MakeMainFrame();
  const std::u16string path = TempPath("keep.drw");
  {
    std::ofstream out(std::filesystem::path(mv::Utf16ToUtf8(path)), std::ios::binary);
    out << std::string(200, 'x');
  }
  auto* doc = static_cast<TextDoc*>(m_app.m_pDocManager->OnFileNew());
  doc->m_text = u"ab";
  ASSERT_TRUE(doc->DoSave(path.c_str()));
  EXPECT_EQ(std::filesystem::file_size(mv::Utf16ToUtf8(path)), 4u + 4u) << "no tail of the old file";
  // A save that cannot write leaves the document modified and says so.
  doc->SetModifiedFlag();
  EXPECT_FALSE(doc->DoSave(TempPath("no-such-dir/x.drw").c_str()));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(DocTemplate, ShellCommandsOpenAndPrint) {
  CMDIFrameWnd& frame = MakeMainFrame();
  const std::u16string path = TempPath("shell.drw");
  auto* doc = static_cast<TextDoc*>(m_app.m_pDocManager->OnFileNew());
  ASSERT_TRUE(doc->DoSave(path.c_str()));
  doc->OnCloseDocument();
  frame.ShowWindow(SW_MINIMIZE);

  EXPECT_TRUE(m_app.OnDDECommand((u"[open(\"" + path + u"\")]").c_str()));
  EXPECT_FALSE(::IsIconic(frame.GetSafeHwnd())) << "the main window comes back";
  ASSERT_EQ(m_app.GetOpenDocumentCount(), 1);
  EXPECT_FALSE(m_app.OnDDECommand(u"[open(\"a\",\"b\")]"));
  EXPECT_FALSE(m_app.OnDDECommand(u"[run(\"x\")]"));

  // Print: the open document stays open; a document opened for printing
  // is closed again. The pages go to the default printer's file.
  mv::PrinterSettings printer;
  printer.outputPath = mv::Utf16ToUtf8(TempPath("out.pdf"));
  m_app.SetPrinterDeviceDefaults(printer, u"PDF");
  EXPECT_TRUE(m_app.OnDDECommand((u"[print(\"" + path + u"\")]").c_str()));
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
  EXPECT_TRUE(std::filesystem::exists(printer.outputPath));

  CDocument* open = OpenDocs(DrawingTemplate()).front();
  open->OnCloseDocument();
  std::filesystem::remove(printer.outputPath);
  EXPECT_TRUE(m_app.OnDDECommand((u"[printto(\"" + path + u"\",\"Office\",\"drv\",\"port\")]").c_str()));
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
  EXPECT_TRUE(std::filesystem::exists(printer.outputPath));
  // Each job went to its printer: the default, then the named one.
  ASSERT_EQ(m_jobs.size(), 2u);
  EXPECT_EQ(m_jobs[0].printer, u"PDF");
  EXPECT_EQ(m_jobs[1].printer, u"Office");
  EXPECT_EQ(m_jobs[1].head, "%PDF");
}

}  // namespace
}  // namespace doctest

#include <thread>

#include "platform/shell/dde_command.h"

#include "platform/afx/afx_dde.h"
#include "platform/shell/single_instance.h"

namespace doctest {
namespace {

TEST_F(DocTemplate, ASecondStartOpensItsFileInTheRunningInstance) {
  MakeMainFrame();
  const std::u16string path = TempPath("second.drw");
  auto* doc = static_cast<TextDoc*>(m_app.m_pDocManager->OnFileNew());
  doc->m_text = u"from disk";
  ASSERT_TRUE(doc->DoSave(path.c_str()));
  doc->OnCloseDocument();

  // The channel's folder must be ours alone.
  std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  auto server = mv::SingleInstanceServer::Listen("afxdoc", m_dir.string());
  ASSERT_TRUE(server.ok());
  std::thread second([&] {
    EXPECT_TRUE(mv::SendToRunningInstance("afxdoc", mv::FormatDdeCommand(mv::OpenCommand(path)), m_dir.string()));
  });
  const std::vector<std::u16string> commands = server.value()->WaitForCommands(10000);
  second.join();
  EXPECT_EQ(mv::RunShellCommands(m_app, commands), 1);
  ASSERT_EQ(m_app.GetOpenDocumentCount(), 1);
  auto* opened = static_cast<TextDoc*>(m_frame->MDIGetActive()->GetActiveDocument());
  EXPECT_EQ(opened->m_text, CString(u"from disk"));
}

}  // namespace
}  // namespace doctest

namespace doctest {
namespace {

TEST_F(DocTemplate, ASingleDocumentTemplateReusesItsDocumentAndFrame) {
  auto* single = new CSingleDocTemplate(kDrawing, RUNTIME_CLASS(TextDoc), RUNTIME_CLASS(CFrameWnd),
                                        RUNTIME_CLASS(TextView));
  m_app.AddDocTemplate(single);
  auto* doc = static_cast<TextDoc*>(m_app.m_pDocManager->OnFileNew());
  ASSERT_TRUE(doc);
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, m_app.m_pMainWnd);
  ASSERT_TRUE(frame) << "the first frame becomes the main window";
  m_frame = nullptr;
  EXPECT_EQ(doc->GetTitle(), CString(u"Untitled"));
  // The template's string has an empty window title: the document's alone.
  EXPECT_EQ(TitleOf(frame->GetSafeHwnd()), u"Untitled");

  const std::u16string path = TempPath("single.drw");
  doc->m_text = u"kept";
  ASSERT_TRUE(doc->DoSave(path.c_str()));
  doc->m_text = u"changed";
  doc->SetModifiedFlag();
  // A new document asks about the changes first, then empties the same one.
  m_boxAnswer = IDNO;
  EXPECT_EQ(m_app.m_pDocManager->OnFileNew(), doc);
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_TRUE(doc->m_text.IsEmpty());
  EXPECT_EQ(m_app.m_pMainWnd, frame);
  EXPECT_EQ(m_app.OpenDocumentFile(path.c_str()), doc);
  EXPECT_EQ(doc->m_text, CString(u"kept"));
  EXPECT_EQ(TitleOf(frame->GetSafeHwnd()), u"single.drw");
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_app.m_pMainWnd, nullptr);
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
}

}  // namespace
}  // namespace doctest
