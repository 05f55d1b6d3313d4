// The script object model: the classes through which MVBasic scripts reach
// the application, its documents, windows, pages, layers, hyperlinks, guides
// and shapes. RegisterScriptObjectModel fills the engine's class table once
// at start-up; the application answers the questions only it can answer
// (open documents, files, windows) through mv::ScriptApplication.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/script_context.h"
#include "script/objmodel/user_menu.h"

class CMVDocument;
class CMVLibrary;
class CMVMasterObject;
class CMVPage;
class CMVPaint;
class CMVWindow;

namespace mv {

// What the APPLICATION and DOCUMENT classes ask of the program. Documents
// are counted from 0 here; scripts count them from 1.
class ScriptApplication {
 public:
  virtual ~ScriptApplication() = default;

  virtual int DocumentCount() const = 0;
  virtual CMVDocument* DocumentAt(int index) const = 0;
  // The document of the active window; null when none is active.
  virtual CMVDocument* ActiveDocument() const { return nullptr; }
  // A new document from the default template, as File New makes it; null on failure.
  virtual CMVDocument* CreateNewDocument() = 0;
  // Opens a document file (an absolute path); null when it cannot be read.
  virtual CMVDocument* OpenDocument(const std::u16string& path) = 0;
  // Closes the document and its windows without asking to save.
  virtual void CloseDocument(CMVDocument& document) = 0;
  // The script level of the document's own script; null when it has none.
  virtual CMVScriptLevel* DocumentScriptLevelOf(CMVDocument&) const { return nullptr; }
  // Saves the document as `path` (never empty here): flags 1 with the window
  // state, 2 as template, 4 in the XML format; a version below 200 writes
  // the older format. The model-only default writes the binary format.
  virtual bool SaveDocument(CMVDocument& document, const std::u16string& path, std::int32_t flags,
                            std::int32_t version);
  // Exports the document through its window's export dispatcher: the
  // format of registered extension `extensionId`, else the one the path's
  // extension names; `ask` shows the export dialog first, `showOptions` the
  // format's options dialog. The model-only default has no exporters.
  virtual bool ExportDocument(CMVDocument&, const std::u16string&, std::int32_t, bool, bool) { return false; }

  // Appends a new page with default settings; removes page `index`
  // (0-based) unless it is the last one. The window side keeps its views
  // on pages that exist; the model-only defaults change the model alone.
  virtual CMVPage* AddPage(CMVDocument& document);
  virtual bool DeletePage(CMVDocument& document, int index);

  // The preference folders, or the program's defaults for empty ones.
  enum class Folder { kDocuments, kTemplates, kLibraries, kHelp };
  virtual std::u16string FolderPath(Folder) const { return {}; }

  // The windows that show the document, the active one first when it has one.
  virtual std::vector<CMVWindow*> DocumentViews(CMVDocument&) const { return {}; }
  // Shows the page in the document's active view; false without a view.
  virtual bool ShowPage(CMVDocument&, CMVPage&) { return false; }
  // Activates the view; false when it shows no page of the document.
  virtual bool ActivateView(CMVWindow&) { return false; }
  // The master selected in the active library window; null without one.
  virtual CMVMasterObject* SelectedMaster() const { return nullptr; }

  // Shape libraries and their windows. A model-only application keeps no
  // library windows: it has no active library and opens none.
  // The active library, and the library window that shows it; null without.
  virtual CMVLibrary* ActiveLibrary() const { return nullptr; }
  virtual CMVWindow* ActiveLibraryWindow() const { return nullptr; }
  // A new empty library kept open with a window; null when it cannot be added.
  virtual CMVLibrary* CreateNewLibrary() { return nullptr; }
  // Opens a library file (an absolute path); null when it cannot be read.
  virtual CMVLibrary* OpenLibrary(const std::u16string&) { return nullptr; }
  // Makes an open library the active one; false when it is in no window.
  virtual bool SetActiveLibrary(CMVLibrary&) { return false; }
  // Closes an open library without asking to save; false when refused.
  virtual bool CloseLibrary(CMVLibrary&) { return false; }
  // The library windows, in the order the program keeps them.
  virtual std::vector<CMVWindow*> LibraryWindows() const { return {}; }
  // Opens a workspace file (documents, libraries, window layout); saves one,
  // a version below 200 in the earlier format. False on failure.
  virtual bool OpenWorkspace(const std::u16string&) { return false; }
  virtual bool SaveWorkspace(const std::u16string&, std::int32_t) { return false; }
  // Loads a picture file as the master's icon; false when it does not load.
  virtual bool LoadMasterIcon(CMVMasterObject&, const std::u16string&) { return false; }
  // Finds a file the application's script names in the program's standard
  // folders (`folder` first when given); false when it is in none. The
  // model-only default knows no standard folders.
  virtual bool FindScriptFile(std::u16string_view, std::u16string&, const std::u16string*, bool) const {
    return false;
  }

  // The application's root user menu: its script level's, while it exists.
  CMVCustomMenu* applicationMenu = nullptr;
};

// The application the classes use; null until the program installs one.
void SetScriptApplication(ScriptApplication* application);
ScriptApplication* GetScriptApplication();

// Fills the engine's class table with every class of the object model.
// Runs once; later calls do nothing.
void RegisterScriptObjectModel();

// Publishes the application's script names in a level's program: the
// variable thisApp and the constants of the object model (MVPT_ property
// numbers, window kinds, save flags, hyperlink kinds ...).
void RegisterApplicationNames(CMVScriptLevel& level, ScriptApplication* application);

// The application's script level: the outermost program, whose names every
// document, page and shape script sees.
class ApplicationScriptLevel : public CMVScriptLevel {
 public:
  // The level the other levels' notifications reach while it exists.
  explicit ApplicationScriptLevel(ScriptApplication& application)
      : CMVScriptLevel(kApplication), m_application(application) {
    application.applicationMenu = &m_menu;
    SetApplicationLevel(this);
  }
  ~ApplicationScriptLevel() override {
    if (m_application.applicationMenu == &m_menu) m_application.applicationMenu = nullptr;
    if (GetApplicationLevel() == this) SetApplicationLevel(nullptr);
  }
  void RegisterNames() override;
  std::u16string GetCaption() const override { return u"Application"; }
  // The program's standard folders, then as any level.
  bool ResolvePath(std::u16string_view fileName, std::u16string& path, const std::u16string* folder,
                   bool acceptFolders) const override;
  // The menu scripts build in the program's menu bar; it goes with the level.
  CMVCustomMenu& CustomMenu() { return m_menu; }

 private:
  ScriptApplication& m_application;
  CMVCustomMenu m_menu{CMVCustomMenu::kApplicationId, nullptr, this};
};

// A document's script level: its program sees thisDoc and, outside it, the
// application's names. Its scripts run only while the document may run
// scripts (trusted, autorun on).
class DocumentScriptLevel : public CMVScriptLevel {
 public:
  explicit DocumentScriptLevel(CMVDocument& document) : CMVScriptLevel(kDocument), m_document(document) {}
  // Gives the document back the script's text; the document must outlive
  // its level.
  ~DocumentScriptLevel() override;
  // Creates the program inside `outer` and makes it the document's script:
  // it takes the text the document keeps (read from its file), and what it
  // holds is what the document saves. False when no program can be made.
  bool Create(mv::IScriptProgram* outer);
  void RegisterNames() override;
  std::u16string GetCaption() const override;
  // The document's folder (after `folder` when given), then the working
  // directory; names that climb out of them are refused.
  bool ResolvePath(std::u16string_view fileName, std::u16string& path, const std::u16string* folder,
                   bool acceptFolders) const override;
  // The document's user menu; it goes with the level, that is with the document.
  CMVCustomMenu& CustomMenu() { return m_menu; }

 protected:
  bool ScriptsAllowed() const override;

 private:
  CMVDocument& m_document;
  CMVCustomMenu m_menu{CMVCustomMenu::kDocumentId, &m_document, this};
};

// Compiles and runs the painted object's script when it has one and its
// document may run scripts, making its program (and those of the levels
// around it) first. True when it ran. The drawing view runs the scripts of
// the copies a gesture made through it.
bool RunObjectScript(ScriptApplication* application, CMVPaint& paint);

// The document start's last step: compiles and runs the document's own
// script, then its pages' scripts in page order, then the scripts of the
// objects on them (each object before its members). The answer is the
// document script's: false for a document without one or one that may not
// run scripts (nothing is made then), false too when it does not compile.
bool RunDocumentScriptAtStart(ScriptApplication& application, CMVDocument& document);

// Make the program of a page's or a painted object's script when it has
// none: inside the program of the level around it, whose programs are made
// first (the document's through `application` when given). The program
// takes the text the object keeps. False when no program can be made.
bool PreparePageScript(ScriptApplication* application, CMVPage& page);
bool PrepareShapeScript(ScriptApplication* application, CMVPaint& paint);

}  // namespace mv
