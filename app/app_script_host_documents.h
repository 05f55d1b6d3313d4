// What the script object model asks of the program: its open drawings,
// opening, saving and closing them, their windows and pages. It also owns
// the application's script level, the outermost program every document
// script sees (thisApp and the application constants).
#pragma once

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
  std::u16string FolderPath(Folder which) const override;
  std::vector<CMVWindow*> DocumentViews(CMVDocument& document) const override;
  bool ShowPage(CMVDocument& document, CMVPage& page) override;
  CMVPage* AddPage(CMVDocument& document) override;
  bool DeletePage(CMVDocument& document, int index) override;

  CMVScriptLevel& Level() { return m_level; }

 private:
  CMavelDoc* DrawingOf(CMVDocument& document) const;

  CMavelinApp& m_app;
  ApplicationScriptLevel m_level{*this};
};

}  // namespace mv
