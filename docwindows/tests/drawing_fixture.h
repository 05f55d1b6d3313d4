// A headless application with the drawing document's templates, a main MDI
// frame, and a document host whose dialogs, importers and exporters the
// tests script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "docwindows/doc_classes.h"
#include "docwindows/doc_manager.h"
#include "docwindows/document_host.h"
#include "docwindows/frames.h"
#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/message_box.h"

namespace doctests {

// Answers every question of the drawing documents; records what they did.
class ScriptedHost : public mv::DocumentHost {
 public:
  mv::DocumentImporter FindImporter(std::int32_t kind) const override;
  mv::DocumentExporter FindExporter(std::int32_t kind) const override;
  std::optional<mv::FileChoice> ChooseFile(const mv::FileChoiceRequest& request) override;
  std::int32_t KindOfExtension(std::u16string_view extension) const override;
  std::u16string AppString(int number) const override;
  std::int32_t ProgramVersion() const override { return 801000; }

  std::vector<mv::FileChoice> choices;           // answered in order; none left: cancel
  std::vector<mv::FileChoiceRequest> requests;   // what the dialogs were asked
  std::vector<std::pair<std::int32_t, mv::ExportRequest>> exports;
  bool failExports = false;
};

class DrawingApp : public CWinApp {
 public:
  DrawingApp() : CWinApp(u"Drawing Test") {}
};

class DrawingFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CMavelDoc* NewDocument();
  CMavelDoc* Open(const std::u16string& path);
  std::u16string TempPath(const char* name) const { return (m_dir / name).u16string(); }
  std::string TempFile(const char* name) const { return (m_dir / name).string(); }
  static std::u16string TitleOf(CView* view);
  std::vector<CMavelDoc*> OpenDocuments();
  CMavelDocManager& Manager() { return *static_cast<CMavelDocManager*>(m_app.m_pDocManager.get()); }

  DrawingApp m_app;
  CMDIFrameWnd* m_frame = nullptr;
  ScriptedHost m_host;
  std::filesystem::path m_dir;
  std::vector<std::u16string> m_boxes;
  int m_boxAnswer = IDOK;
};

}  // namespace doctests
