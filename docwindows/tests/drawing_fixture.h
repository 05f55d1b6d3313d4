// A headless application with the drawing document's templates, a main MDI
// frame, and a document host whose dialogs, importers and exporters the
// tests script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

  std::optional<int> ChoosePage(CMVDocument& model, int captionText, int preselected) override;
  bool EditPageSettings(mv::PageSettings& settings, bool adding) override;
  bool ReorderPages(CMavelDoc& document, int preselected) override;
  bool EditDocumentProperties(CMVDocument& model, int firstPage) override;
  bool ComposeMail(const std::vector<std::u16string>& attachments) override;
  bool SaveModifiedLibraries() override { return librariesSaved; }

  std::vector<mv::FileChoice> choices;           // answered in order; none left: cancel
  std::vector<mv::FileChoiceRequest> requests;   // what the dialogs were asked
  std::vector<std::pair<std::int32_t, mv::ExportRequest>> exports;
  bool failExports = false;

  // The page dialogs: the page chosen (none: cancel), the settings the
  // page dialog ends with (none: cancel), what it was shown.
  std::optional<int> pageChoice;
  std::vector<std::pair<int, int>> pageQuestions;  // caption text, preselected index
  std::optional<std::u16string> pageName;
  std::vector<mv::PageSettings> pageDialogs;
  // Reorder Pages: run on the document; false cancels.
  std::function<bool(CMavelDoc&, int)> reorder;
  // Document properties: the texts the sheet ends with (none: cancel).
  // What the properties sheet writes on OK; none: it is cancelled.
  std::function<void(CMVDocument&)> properties;
  std::vector<int> propertyPages;
  // The mail program: what it was given, and a look at it while it held it.
  std::vector<std::vector<std::u16string>> mails;
  std::function<void(const std::vector<std::u16string>&)> onMail;
  bool mailWorks = true;
  bool librariesSaved = true;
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

  // The class of the drawing views the templates make.
  const CRuntimeClass* m_viewClass = RUNTIME_CLASS(CPageView);
  DrawingApp m_app;
  CMDIFrameWnd* m_frame = nullptr;
  ScriptedHost m_host;
  std::filesystem::path m_dir;
  std::vector<std::u16string> m_boxes;
  int m_boxAnswer = IDOK;
};

}  // namespace doctests
