// Shared pieces of the document, MDI and preview tests: a document type
// that stores one line of text, its view, resources for a main frame and a
// drawing template, and a fixture with answerers for every question the
// library may ask.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/controls/print_provider.h"
#include "platform/user/headless.h"

namespace doctest {

constexpr UINT kMainFrame = 300;
constexpr UINT kDrawing = 200;

// Menus use the library's command ids: File New/Open/Save, the window
// commands and the help popup last.
constexpr std::string_view kResources = R"(
strings
  200 "\nDrawing\nDrawing\nDrawing Files (*.drw)\n.drw\nTest.Drawing\nTest Drawing"
  300 "Test App"
end

menu 300
  popup "&File"
    item "&New" 0xE100
    item "&Open..." 0xE101
  end
  popup "&Help"
    item "&About" 0xE140
  end
end

menu 200
  popup "&File"
    item "&New" 0xE100
    item "&Save" 0xE103
    item "&Close" 0xE102
  end
  popup "&Window"
    item "&New Window" 0xE130
    item "&Cascade" 0xE132
    item "&Tile" 0xE133
  end
  popup "&Help"
    item "&About" 0xE140
  end
end

accelerators 200
  Ctrl+S 0xE103
end
)";

class TextDoc : public CDocument {
  DECLARE_DYNCREATE(TextDoc)

 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << m_text;
    else ar >> m_text;
  }
  void DeleteContents() override { m_text.Empty(); }
  CString m_text;
};

class TextView : public CView {
  DECLARE_DYNCREATE(TextView)

 public:
  TextDoc* GetDoc() const { return static_cast<TextDoc*>(GetDocument()); }
  void OnDraw(CDC*) override { ++m_draws; }
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  int m_draws = 0;
  std::vector<UINT> m_printedPages;
  UINT m_pageCount = 3;
};

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp(u"Test App") {}
  void OnNew() { OnFileNew(); }
  DECLARE_MESSAGE_MAP()
};

// A job a test printer received, with the start of its file.
struct PrintJob {
  std::u16string printer;
  std::u16string title;
  int copies = 0;
  std::string head;
};

// Printers "Office" and "PDF" (the default); jobs for any other name fail.
class TestPrinters : public mv::PrintProvider {
 public:
  explicit TestPrinters(std::vector<PrintJob>* jobs) : m_jobs(jobs) {}
  std::vector<mv::PrinterInfo> Printers() override;
  mv::Status Submit(const std::u16string& name, const std::string& path, const std::u16string& title,
                    int copies) override;

 private:
  std::vector<PrintJob>* m_jobs;
};

class DocFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The main MDI frame with the drawing template registered.
  CMDIFrameWnd& MakeMainFrame();
  CMultiDocTemplate& DrawingTemplate() const;
  std::u16string TempPath(const char* name) const {
    return mv::Utf8ToUtf16((m_dir / name).string());
  }
  static std::u16string TitleOf(HWND hwnd);
  // The window menu's item texts from the first list item on.
  static std::vector<std::u16string> MenuTexts(HMENU menu);

  TestApp m_app;
  CMDIFrameWnd* m_frame = nullptr;
  std::filesystem::path m_dir;
  std::vector<std::u16string> m_boxes;  // every message box text shown
  int m_boxAnswer = IDOK;
  std::u16string m_promptAnswer;        // the file dialog's choice; empty: cancel
  int m_prompts = 0;
  std::vector<PrintJob> m_jobs;         // what reached the test printers
};

}  // namespace doctest
