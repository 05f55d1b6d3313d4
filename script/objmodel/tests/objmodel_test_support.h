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
#include "script/objmodel/script_object_model.h"
#include "script/tests/basic_test_support.h"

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
