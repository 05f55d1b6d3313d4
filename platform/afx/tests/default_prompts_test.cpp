// The library's own dialogs behind its prompts, driven by scripted input:
// File Open and Save As through the common file dialogs, Print through the
// print dialog to a test printer, the "More Windows..." list, and the
// rich-edit start-up call.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "doc_test_support.h"
#include "platform/afx/afx_default_prompts.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/rich_edit.h"

namespace doctest {
namespace {

namespace input = mv::input;

// A hidden window whose WM_APP runs a test's probe: posted before a modal
// dialog starts, it runs once the dialog's own loop does.
LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
std::function<void()>& Probe() {
  static std::function<void()> probe;
  return probe;
}
LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP && Probe()) {
    auto probe = std::move(Probe());
    Probe() = nullptr;
    probe();
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

class NoPrinters : public mv::PrintProvider {
 public:
  std::vector<mv::PrinterInfo> Printers() override { return {}; }
  mv::Status Submit(const std::u16string&, const std::string&, const std::u16string&, int) override {
    return mv::Error{"no printer"};
  }
};

class DefaultPrompts : public DocFixture {
 protected:
  void SetUp() override {
    DocFixture::SetUp();
    MakeMainFrame();
    mv::SetFilePrompt(nullptr);  // the common dialogs from here on
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = u"AfxTestProbe";
    ::RegisterClassExW(&wc);
    m_probe = ::CreateWindowExW(0, u"AfxTestProbe", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    Probe() = nullptr;
    mv::SetPrintDialog(nullptr);
    mv::SetMoreWindowsChooser(nullptr);
    DocFixture::TearDown();
  }
  void WhenShown(std::function<void()> probe) {
    Probe() = std::move(probe);
    ::PostMessageW(m_probe, WM_APP, 0, 0);
  }
  static void Alt(UINT vk) {
    input::KeyDown(VK_MENU);
    input::Key(vk);
    input::KeyUp(VK_MENU);
  }
  // Types `name` into the file dialog's name field and confirms.
  static void TypeFileName(const std::u16string& name) {
    Alt('N');
    input::Text(name);
    input::Key(VK_RETURN);
  }
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TextDoc* NewDoc(const char16_t* text) {
    auto* doc = static_cast<TextDoc*>(m_app.m_pDocManager->OnFileNew());
    doc->m_text = text;
    doc->SetModifiedFlag();
    return doc;
  }

  HWND m_probe = nullptr;
};

TEST_F(DefaultPrompts, FileOpenTakesATypedNameOfAnExistingFile) {
  const std::u16string path = TempPath("kept.drw");
  TextDoc* saved = NewDoc(u"kept text");
  ASSERT_TRUE(saved->OnSaveDocument(path.c_str()));
  saved->OnCloseDocument();
  ASSERT_EQ(m_app.GetOpenDocumentCount(), 0);

  // A name that is not there is refused inside the dialog; Escape leaves it.
  TypeFileName(TempPath("missing.drw"));
  input::Key(VK_ESCAPE);
  m_app.m_pDocManager->OnFileOpen();
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_NE(m_boxes.back().find(u"File not found."), std::u16string::npos) << mv::Utf16ToUtf8(m_boxes.back());

  // The drawing filter lists the file; typing its name opens it.
  std::vector<std::u16string> listed;
  WhenShown([&] {
    HWND dialog = ::FindWindowW(WC_DIALOG, nullptr);
    HWND list = ::GetDlgItem(dialog, kFileList);
    for (LRESULT i = 0; i < ::SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
      char16_t text[260] = {};
      ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
    }
    TypeFileName(u"kept.drw");
  });
  std::ofstream(m_dir / "other.txt") << "x";
  // The dialog starts in the folder of the name it is given.
  CString fileName(TempPath("x").c_str());
  ASSERT_TRUE(m_app.m_pDocManager->DoPromptFileName(fileName, AFX_IDS_OPENFILE, 0, TRUE, nullptr));
  EXPECT_EQ(fileName, CString(path.c_str()));
  EXPECT_NE(std::find(listed.begin(), listed.end(), u"kept.drw"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), u"other.txt"), listed.end()) << "the first filter is the drawings'";

  TypeFileName(path);
  m_app.m_pDocManager->OnFileOpen();
  ASSERT_EQ(m_app.GetOpenDocumentCount(), 1);
  POSITION pos = DrawingTemplate().GetFirstDocPosition();
  auto* opened = static_cast<TextDoc*>(DrawingTemplate().GetNextDoc(pos));
  EXPECT_EQ(opened->m_text, CString(u"kept text"));
  EXPECT_EQ(opened->GetPathName(), CString(path.c_str()));
}

TEST_F(DefaultPrompts, AnOpenPromptForSeveralFilesGivesEveryPathInOrder) {
  for (const char* name : {"a.drw", "b.drw"}) std::ofstream(m_dir / name) << "x";
  struct Case {
    std::u16string typed;
    std::vector<std::u16string> paths;
  };
  const Case cases[] = {
      {u"\"b.drw\" \"a.drw\"", {TempPath("b.drw"), TempPath("a.drw")}},
      {u"a.drw", {TempPath("a.drw")}},  // one file: its full path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(mv::Utf16ToUtf8(c.typed));
    mv::FilePromptRequest request;
    request.open = true;
    request.filter = u"Drawings (*.drw)|*.drw|";
    request.initialFolder = CString(mv::Utf8ToUtf16(m_dir.string()).c_str());
    request.flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    TypeFileName(c.typed);
    ASSERT_TRUE(mv::RunFilePrompt(request));
    std::vector<std::u16string> paths;
    for (const CString& path : request.fileNames) paths.push_back(path.GetString());
    EXPECT_EQ(paths, c.paths);
    EXPECT_EQ(std::u16string(request.fileName.GetString()), c.paths.front());
  }
}

TEST_F(DefaultPrompts, SaveAsAddsTheExtensionAndAsksBeforeReplacing) {
  const std::filesystem::path target = m_dir / "target.drw";
  std::ofstream(target) << "old";
  TextDoc* doc = NewDoc(u"new text");

  // "target" becomes target.drw, which exists: No keeps the dialog open
  // and the old file as it was.
  m_boxAnswer = IDNO;
  TypeFileName(TempPath("target"));
  input::Key(VK_ESCAPE);
  EXPECT_FALSE(doc->DoSave(nullptr));
  EXPECT_EQ(Contents(target), "old");
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_EQ(m_boxes.back(), u"target.drw already exists.\nDo you want to replace it?");
  EXPECT_TRUE(doc->GetPathName().IsEmpty());

  // Yes replaces it.
  m_boxAnswer = IDYES;
  TypeFileName(TempPath("target"));
  ASSERT_TRUE(doc->DoSave(nullptr));
  EXPECT_EQ(doc->GetPathName(), CString(mv::Utf8ToUtf16(target.string()).c_str()));
  EXPECT_NE(Contents(target), "old");
  EXPECT_FALSE(doc->IsModified());

  // A new name is written without a question.
  const std::size_t boxes = m_boxes.size();
  TypeFileName(TempPath("fresh"));
  ASSERT_TRUE(doc->DoSave(nullptr));
  EXPECT_EQ(m_boxes.size(), boxes);
  EXPECT_TRUE(std::filesystem::exists(m_dir / "fresh.drw"));
}

TEST_F(DefaultPrompts, PrintDialogSendsTheJobToTheChosenPrinter) {
  TextDoc* doc = NewDoc(u"text");
  auto* view = static_cast<TextView*>(doc->Views()[0]);
  m_app.SetPrinterDeviceDefaults(mv::PrinterSettings{}, u"PDF");

  // Cancelled: nothing printed, nothing sent.
  input::Key(VK_ESCAPE);
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_TRUE(view->m_printedPages.empty());
  EXPECT_TRUE(m_jobs.empty());

  // The app's printer comes up chosen; Up picks "Office", then pages 2 to
  // 3 and two copies.
  input::Key(VK_UP);
  Alt('F');
  input::Text(u"2");
  Alt('T');
  input::Text(u"3");
  Alt('C');
  input::Text(u"2");
  input::Key(VK_RETURN);
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(view->m_printedPages, (std::vector<UINT>{2, 3}));
  ASSERT_EQ(m_jobs.size(), 1u);
  EXPECT_EQ(m_jobs[0].printer, u"Office");
  EXPECT_EQ(m_jobs[0].copies, 2);
  EXPECT_EQ(m_jobs[0].head, "%PDF");
  EXPECT_EQ(m_jobs[0].title, std::u16string(doc->GetTitle().GetString()));
  EXPECT_FALSE(std::filesystem::exists(mv::LastPrintOutputPath())) << "the job's temporary file is removed";

  // Direct printing without an output file of the app's goes to the app's
  // printer through a temporary file too.
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  ASSERT_EQ(m_jobs.size(), 2u);
  EXPECT_EQ(m_jobs[1].printer, u"PDF");
  EXPECT_EQ(m_jobs[1].copies, 1);
  EXPECT_EQ(m_jobs[1].head, "%PDF");

  // Without any printer both ways say so and print nothing.
  mv::SetPrintProvider(std::make_unique<NoPrinters>());
  m_app.SetPrinterDeviceDefaults(mv::PrinterSettings{}, u"");
  view->m_printedPages.clear();
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_TRUE(view->m_printedPages.empty());
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_EQ(m_boxes.back(), u"No printers are installed.");
  m_boxes.clear();
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_EQ(m_boxes.back(), u"No printers are installed.");
  EXPECT_EQ(m_jobs.size(), 2u);
}

TEST_F(DefaultPrompts, MoreWindowsActivatesTheChosenChild) {
  for (int i = 0; i < 11; ++i) m_app.m_pDocManager->OnFileNew();
  HWND client = m_frame->m_hWndMDIClient;
  const std::vector<HWND> all = mv::MdiChildren(client);
  ASSERT_EQ(all.size(), 11u);
  std::vector<std::u16string> titles, listed;
  for (HWND child : all) titles.push_back(TitleOf(child));

  // The list holds every child by title, the active one selected; Escape
  // changes nothing.
  LRESULT selected = -1;
  WhenShown([&] {
    HWND dialog = ::FindWindowW(WC_DIALOG, nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(TitleOf(dialog), u"Select Window");
    HWND list = ::GetDlgItem(dialog, 100);
    for (LRESULT i = 0; i < ::SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
      char16_t text[260] = {};
      ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
    }
    selected = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
    input::Key(VK_ESCAPE);
  });
  m_frame->SendMessage(WM_COMMAND, AFX_IDM_MORE_WINDOWS);
  EXPECT_EQ(listed, titles);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(all[static_cast<std::size_t>(selected)], m_frame->MDIGetActive()->GetSafeHwnd());
  EXPECT_EQ(::FindWindowW(WC_DIALOG, nullptr), nullptr);

  // Home, two down and Enter activate the third child.
  input::Key(VK_HOME);
  input::Key(VK_DOWN);
  input::Key(VK_DOWN);
  input::Key(VK_RETURN);
  m_frame->SendMessage(WM_COMMAND, AFX_IDM_MORE_WINDOWS);
  EXPECT_EQ(m_frame->MDIGetActive()->GetSafeHwnd(), all[2]);
  EXPECT_EQ(::FindWindowW(WC_DIALOG, nullptr), nullptr);
}

TEST_F(DefaultPrompts, InitRichEditRegistersTheControl) {
  EXPECT_EQ(::CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_CHILD, 0, 0, 50, 20, m_frame->GetSafeHwnd(), nullptr,
                              nullptr, nullptr),
            nullptr);
  EXPECT_TRUE(AfxInitRichEdit2());
  EXPECT_NE(::CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_CHILD, 0, 0, 50, 20, m_frame->GetSafeHwnd(), nullptr,
                              nullptr, nullptr),
            nullptr);
}

}  // namespace
}  // namespace doctest
