// Scripts run headless against documents of a model-only application: the
// program of each test sees thisApp and the application's constants through
// the application level's program, as document scripts do.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/script_context.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "script/objmodel/script_object_model.h"
#include "script/tests/basic_test_support.h"
#include "platform/user/user_types.h"  // the window interface names HWND
#include "view/core/view_window.h"

namespace mv::test {

// Documents in a list, read and written by the model's own file functions.
class ModelApplication : public ScriptApplication {
 public:
  int DocumentCount() const override { return static_cast<int>(documents.size()); }
  CMVDocument* DocumentAt(int index) const override { return documents[static_cast<std::size_t>(index)].get(); }
  CMVDocument* ActiveDocument() const override { return documents.empty() ? nullptr : documents.back().get(); }
  CMVDocument* CreateNewDocument() override;
  CMVDocument* OpenDocument(const std::u16string& path) override;
  void CloseDocument(CMVDocument& document) override;
  CMVScriptLevel* DocumentScriptLevelOf(CMVDocument& document) const override;
  std::u16string FolderPath(Folder which) const override;
  // The windows in `views` that show the document.
  std::vector<CMVWindow*> DocumentViews(CMVDocument& document) const override;
  CMVMasterObject* SelectedMaster() const override { return selectedMaster; }

  std::vector<std::unique_ptr<CMVDocument>> documents;
  std::vector<CMVWindow*> views;              // not owned
  // When set, a document without a level gets one inside this program, as
  // the program's application makes them.
  IScriptProgram* outerForNewLevels = nullptr;
  CMVMasterObject* selectedMaster = nullptr;  // not owned
  mutable std::map<const CMVDocument*, std::unique_ptr<DocumentScriptLevel>> levels;
};

// A drawing view that only shows a page and holds a selection.
class SelectionView final : public CMVView {
 public:
  explicit SelectionView(CMVDocument& document) : m_document(document) { m_activePage = document.GetPageAt(0); }
  void Select(CMVPaint& paint) { m_selection.push_back(SelectionEntry{&paint, {}, {}}); }

  CMVDocument* GetWindowDocument() override { return &m_document; }
  HWND GetWindowId() override { return nullptr; }
  int GetWindowType() override { return 1; }
  int GetWindowState() override { return 0; }
  int GetWindowLeft() override { return 0; }
  int GetWindowTop() override { return 0; }
  int GetWindowWidth() override { return 0; }
  int GetWindowHeight() override { return 0; }
  double GetViewZoom() override { return 1; }
  bool SetViewZoom(double) override { return false; }
  double GetViewCenterX() override { return 0; }
  double GetViewCenterY() override { return 0; }
  CMVPage* GetWindowPage() override { return m_activePage; }
  CMVPaint* GetEditedGroup() override { return nullptr; }
  CMVSIOwner* GetWindowLibrary() override { return nullptr; }
  int GetLibraryCount() override { return 0; }
  CMVSIOwner* GetLibrary(int) override { return nullptr; }
  CMVSIOwner* GetLibraryByName(const std::u16string&) override { return nullptr; }
  CMVSIOwner* FindLibrary(const std::u16string&) override { return nullptr; }
  CMVPaint* GetSelectedShape(int) override { return nullptr; }
  CMVSIOwner* GetSelectedServiceObject(int) override { return nullptr; }
  bool SelectById(std::int32_t) override { return false; }
  bool DeselectById(std::int32_t) override { return false; }
  void SelectAllShapes() override {}
  void DeselectAllShapes() override {}
  int GetSelectedCount() override { return static_cast<int>(m_selection.size()); }
  void SetWindowRect(int, int, int, int) override {}
  void Minimize() override {}
  void Maximize() override {}
  void Restore() override {}
  void ScrollViewTo(double, double) override {}
  CMVCommonObj* GetFirstSelected() override { return m_selection.empty() ? nullptr : m_selection.front().shape; }
  const std::vector<SelectionEntry>& GetSelection() const override { return m_selection; }
  void ClickSelect(CMVCommonObj*, bool) override {}
  bool SelectObject(CMVPaint*) override { return false; }
  void AddEntry(CMVCommonObj*) override {}
  void SelectAll() override {}
  bool Deselect(CMVCommonObj*) override { return false; }
  bool DeselectAll() override { return false; }
  void SetActivePage(CMVPage* page) override { m_activePage = page; }
  MVDPoint GetViewCenter() override { return {}; }

 private:
  CMVDocument& m_document;
  std::vector<SelectionEntry> m_selection;
};

// Registers the model's classes, the formula and script engines and the
// object model once per process.
void InstallObjectModelServices();

class ObjectModelFixture {
 public:
  ObjectModelFixture();
  ~ObjectModelFixture();
  // Compiles and runs `source` as a program inside the application level;
  // the transcript is the output, then compile errors or run-time errors.
  std::string Run(const std::string& source);

  ModelApplication app;
  ApplicationScriptLevel level{app};
  CaptureHost host;
  std::filesystem::path tempDir;

 private:
  class Owner : public CaptureOwner {
   public:
    CBProgram* OuterProgram() const override { return outer; }
    CBProgram* outer = nullptr;
  };
  Owner m_owner;
  std::unique_ptr<CBProgram> m_program;
};

}  // namespace mv::test
