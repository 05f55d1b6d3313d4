// What the script editor asks of the application: the output bar it writes
// compile and run messages to, the document a script level belongs to, the
// application script's file, the editor font, and the opening of further
// script windows. The application installs one at start-up.
#pragma once

#include <string>

#include "platform/controls/global_memory.h"

class CBasicView;
class CDocument;
class CMVScriptLevel;

namespace mv {

// Where a message of the output bar leads: a line of a level's own text.
struct ScriptErrorPlace {
  CMVScriptLevel* level = nullptr;  // the level whose compile found the error
  int line = 0;                     // 1-based
  std::u16string file;              // the included file that holds the line; empty for the level's own text
};

class ScriptEditorServices {
 public:
  virtual ~ScriptEditorServices() = default;

  // The output bar.
  virtual void ClearOutput() = 0;
  virtual void AddOutputLine(const std::u16string& text, const ScriptErrorPlace* place) = 0;
  virtual void ShowOutput() = 0;

  // The drawing document whose script, page script or shape script the
  // level holds; null for the application's level.
  virtual CDocument* DocumentOfLevel(CMVScriptLevel& level) = 0;
  virtual bool IsApplicationLevel(const CMVScriptLevel& level) const = 0;
  // The application's level; null before the application made it.
  virtual CMVScriptLevel* ApplicationLevel() { return nullptr; }
  // Writes the application's script to its file in the data folder.
  virtual void SaveApplicationScript() = 0;

  // A numbered application text.
  virtual std::u16string AppText(int number) const = 0;
  // Whether the level's scripts may run now: a document from elsewhere
  // runs none until the user trusts it (asked here). `reason` gets the text
  // to show when not.
  virtual bool MayRun(CMVScriptLevel& level, std::u16string& reason) = 0;

  // The preferences BasicFont and BasicFontSize (points).
  virtual std::u16string EditorFontName() const { return u"Courier New"; }
  virtual int EditorFontSize() const { return 10; }
  // Whether the program found the MVBasic reference manual at start.
  virtual bool HasScriptReference() const { return false; }

  // Opens a new script window for a file, for `document`; null when the
  // file cannot be read.
  virtual CBasicView* OpenScriptFile(const std::u16string& path, CDocument* document) = 0;
  // A run of a level's main code starts and ends: run-time errors until
  // the end belong to it.
  virtual void BeginRun(CMVScriptLevel& level) { static_cast<void>(level); }
  virtual void EndRun() {}
  // The application's printer as copies of its settings blocks (DEVMODE,
  // DEVNAMES; null without a printer), which the caller frees or hands back.
  virtual void CopyPrinter(HGLOBAL& devMode, HGLOBAL& devNames) { devMode = devNames = nullptr; }
  // Makes the blocks, which it takes over, the application's printer.
  virtual void AdoptPrinter(HGLOBAL devMode, HGLOBAL devNames) {
    for (HGLOBAL block : {devMode, devNames})
      if (block) GlobalFree(block);
  }
  // The application's own page setup, when the editor's dialog cannot run.
  virtual void RunApplicationPageSetup() {}
  // The view goes; the application forgets it where it remembers it.
  virtual void ScriptViewClosing(CBasicView& view) { static_cast<void>(view); }
};

void SetScriptEditorServices(ScriptEditorServices* services);
ScriptEditorServices* GetScriptEditorServices();

}  // namespace mv
