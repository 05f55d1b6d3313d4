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
#include "model/document/mv_library.h"
#include "model/shapes/paint.h"
#include "script/objmodel/script_object_model.h"
#include "script/tests/basic_test_support.h"
#include "platform/user/user_types.h"  // the window interface names HWND
#include "view/core/view_window.h"

namespace mv::test {

// A library window: its libraries in order, one of them shown, and the
// selected master. Its id is the number it was made with.
class LibraryWindow final : public CMVWindow {
 public:
  explicit LibraryWindow(std::intptr_t id) : m_id(id) {}
  std::vector<CMVLibrary*> libraries;  // not owned
  CMVLibrary* shown = nullptr;
  CMVMasterObject* selected = nullptr;
  int state = 0;

  CMVDocument* GetWindowDocument() override { return nullptr; }
  HWND GetWindowId() override { return reinterpret_cast<HWND>(m_id); }
  int GetWindowType() override { return 3; }
  int GetWindowState() override { return state; }
  int GetWindowLeft() override { return 10; }
  int GetWindowTop() override { return 20; }
  int GetWindowWidth() override { return 200; }
  int GetWindowHeight() override { return 400; }
  double GetViewZoom() override { return 1; }
  bool SetViewZoom(double) override { return false; }
  double GetViewCenterX() override { return 0; }
  double GetViewCenterY() override { return 0; }
  CMVPage* GetWindowPage() override { return nullptr; }
  CMVPaint* GetEditedGroup() override;
  CMVLibrary* GetWindowLibrary() override { return shown; }
  int GetLibraryCount() override { return static_cast<int>(libraries.size()); }
  CMVLibrary* GetLibrary(int index) override;
  CMVLibrary* GetLibraryByName(const std::u16string& name) override;
  CMVLibrary* FindLibrary(const std::u16string& path) override;
  CMVPaint* GetSelectedShape(int) override { return nullptr; }
  CMVSIOwner* GetSelectedServiceObject(int) override { return nullptr; }
  bool SelectById(std::int32_t id) override;
  bool DeselectById(std::int32_t id) override;
  void SelectAllShapes() override {}
  void DeselectAllShapes() override { selected = nullptr; }
  int GetSelectedCount() override { return selected != nullptr ? 1 : 0; }
  void SetWindowRect(int, int, int, int) override {}
  void Minimize() override { state = 2; }
  void Maximize() override { state = 1; }
  void Restore() override { state = 0; }
  void ScrollViewTo(double, double) override {}

 private:
  std::intptr_t m_id;
};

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
  // Libraries the application made or opened, each in a window of its own.
  CMVLibrary* ActiveLibrary() const override { return activeLibrary; }
  CMVWindow* ActiveLibraryWindow() const override { return WindowOf(activeLibrary); }
  CMVLibrary* CreateNewLibrary() override;
  CMVLibrary* OpenLibrary(const std::u16string& path) override;
  bool SetActiveLibrary(CMVLibrary& library) override;
  // Closes the library and a window it leaves empty.
  bool CloseLibrary(CMVLibrary& library) override;
  std::vector<CMVWindow*> LibraryWindows() const override;
  LibraryWindow* WindowOf(const CMVLibrary* library) const;
  LibraryWindow& AddLibraryWindow(CMVLibrary& library);

  std::vector<std::unique_ptr<CMVLibrary>> libraries;
  std::vector<std::unique_ptr<LibraryWindow>> libraryWindows;
  CMVLibrary* activeLibrary = nullptr;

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
  CMVLibrary* GetWindowLibrary() override { return nullptr; }
  int GetLibraryCount() override { return 0; }
  CMVLibrary* GetLibrary(int) override { return nullptr; }
  CMVLibrary* GetLibraryByName(const std::u16string&) override { return nullptr; }
  CMVLibrary* FindLibrary(const std::u16string&) override { return nullptr; }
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
