// What the script object model asks of the program: its open drawings,
// opening, saving and closing them, their windows and pages. It also owns
// the application's script level, the outermost program every document
// script sees (thisApp and the application constants).
#pragma once

#include <map>
#include <memory>

#include "script/objmodel/script_object_model.h"

class CMavelinApp;
class CMavelDoc;

namespace mv {

class AppScriptApplication final : public ScriptApplication {
 public:
  // Registers the object model's classes (once), installs itself as the
  // script application and creates the application level's program.
  explicit AppScriptApplication(CMavelinApp& app);
  ~AppScriptApplication() override;

  int DocumentCount() const override;
  CMVDocument* DocumentAt(int index) const override;
  CMVDocument* ActiveDocument() const override;
  CMVDocument* CreateNewDocument() override;
  CMVDocument* OpenDocument(const std::u16string& path) override;
  void CloseDocument(CMVDocument& document) override;
  bool SaveDocument(CMVDocument& document, const std::u16string& path, std::int32_t flags,
                    std::int32_t version) override;
  bool ExportDocument(CMVDocument& document, const std::u16string& path, std::int32_t extensionId, bool ask,
                      bool showOptions) override;
  std::u16string FolderPath(Folder which) const override;
  std::vector<CMVWindow*> DocumentViews(CMVDocument& document) const override;
  bool ShowPage(CMVDocument& document, CMVPage& page) override;
  CMVPage* AddPage(CMVDocument& document) override;
  bool DeletePage(CMVDocument& document, int index) override;
  CMVMasterObject* SelectedMaster() const override;
  bool ActivateView(CMVWindow& view) override;
  // The libraries in the library bars, the bars as library windows.
  CMVLibrary* ActiveLibrary() const override;
  CMVWindow* ActiveLibraryWindow() const override;
  CMVLibrary* CreateNewLibrary() override;
  CMVLibrary* OpenLibrary(const std::u16string& path) override;
  bool SetActiveLibrary(CMVLibrary& library) override;
  // Closes without asking or saving: the script decides about saving.
  bool CloseLibrary(CMVLibrary& library) override;
  std::vector<CMVWindow*> LibraryWindows() const override;
  bool OpenWorkspace(const std::u16string& path) override;
  bool SaveWorkspace(const std::u16string& path, std::int32_t version) override;
  // As the library's Change Icon command loads one, without its dialog.
  bool LoadMasterIcon(CMVMasterObject& master, const std::u16string& path) override;
  // The program's standard folders, as the application finds files.
  bool FindScriptFile(std::u16string_view fileName, std::u16string& path, const std::u16string* folder,
                      bool acceptFolders) const override;

  // The document's script level, made with its program (inside the
  // application's) when first asked for.
  CMVScriptLevel* DocumentScriptLevelOf(CMVDocument& document) const override;
  // The document's level when it has one; never makes one.
  CMVScriptLevel* FindDocumentLevel(const CMVDocument& document) const {
    auto found = m_documentLevels.find(&document);
    return found == m_documentLevels.end() ? nullptr : found->second.get();
  }
  // The document's model goes: its level with it.
  void ForgetDocument(const CMVDocument& document) { m_documentLevels.erase(&document); }
  // The document whose level this is; null for other levels.
  CMVDocument* DocumentOfLevel(const CMVScriptLevel& level) const;

  CMVScriptLevel& Level() { return m_level; }
  // Where the application's script is kept between runs of the program:
  // read at start, written when the editor hands it over.
  static std::u16string ApplicationScriptPath();
  void SaveApplicationScript();

 private:
  CMavelDoc* DrawingOf(CMVDocument& document) const;

  CMavelinApp& m_app;
  ApplicationScriptLevel m_level{*this};
  mutable std::map<const CMVDocument*, std::unique_ptr<DocumentScriptLevel>> m_documentLevels;
};

}  // namespace mv
