// Test printers, a drawing document of shapes, and a headless application
// whose drawing windows are printing page views.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "docwindows/doc_manager.h"
#include "docwindows/mavel_doc.h"
#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/print_provider.h"

class CMVDocument;
class CMVPage;
class CPrintingMavelView;

namespace printtest {

// A job as it reached a printer: its file is kept for the test.
struct SubmittedJob {
  std::u16string printer;
  std::u16string title;
  int copies = 0;
  std::string keptPath;
};

// "Plotter" (default, 100 dpi, no margins) and "Office" (300 dpi, 5 mm
// margins), each with A3, A4, A5 and Letter.
class TestPrinters : public mv::PrintProvider {
 public:
  TestPrinters(std::vector<SubmittedJob>* jobs, std::filesystem::path keep) : m_jobs(jobs), m_keep(std::move(keep)) {}
  std::vector<mv::PrinterInfo> Printers() override;
  mv::Status Submit(const std::u16string& name, const std::string& path, const std::u16string& title,
                    int copies) override;

 private:
  std::vector<SubmittedJob>* m_jobs;
  std::filesystem::path m_keep;
};

// Installs the formula machinery and the test printers; the current printer
// selection is chosen again for every test.
class PrinterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Page of the document settings' custom size, in millimetres.
  static void SetPageSizeMm(CMVDocument& doc, double width, double height);
  // A filled rectangle, document units.
  static void AddBox(CMVDocument& doc, CMVPage& page, double x0, double y0, double x1, double y1, COLORREF fill);

  std::filesystem::path m_dir;
  std::vector<SubmittedJob> m_jobs;
};

class PrintingApp : public CWinApp {
 public:
  PrintingApp() : CWinApp(u"Printing Test") {}
};

// A main MDI frame with the drawing template over CPrintingMavelView.
class PrintingWindows : public PrinterTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The window system the windows appear on: the headless screen.
  virtual void StartWindowSystem();
  CMavelDoc* NewDocument();
  CPrintingMavelView* ViewOf(CMavelDoc& doc) const;
  // Two pages of 300 x 200 mm, wider than A4 portrait: each prints on two
  // sheets side by side. Boxes of their own colours lie on both sides of
  // the break (210 mm) and across it.
  CMavelDoc& TwoWidePages();

  PrintingApp m_app;
  CMDIFrameWnd* m_frame = nullptr;
  std::vector<std::u16string> m_boxes;
};

}  // namespace printtest
