// The application's side of the script editor: the script editor windows
// (template 402) of the application's and the documents' scripts, the
// output bar they write to, the scripts' printed text and run-time errors
// in that bar, and the commands that open, show and clear them.
#pragma once

#include <memory>
#include <string>

#include "platform/afx/afx_cmd_target.h"
#include "script/editor/script_editor_services.h"

class CBasicOutBar;
class CBasicView;
class CMavelinApp;
class CMavelDoc;
class CMVDocument;
class CMVPage;
class CMVPaint;
class CMVScriptLevel;

namespace mv {

class AppScriptApplication;
class AppScriptHost;

class AppScriptEditor final : public CCmdTarget, public ScriptEditorServices {
 public:
  AppScriptEditor(CMavelinApp& app, AppScriptApplication& scripts, AppScriptHost& host);
  ~AppScriptEditor() override;

  // Commands.
  static constexpr UINT kEditApplicationScript = 33274, kEditDocumentScript = 33275, kRemoveDocumentScript = 33272,
                        kStopScripts = 35236;
  static constexpr UINT kEditPageScript = 36598, kRemovePageScript = 36599, kEditShapeScript = 33276,
                        kRemoveShapeScript = 33273;
  static constexpr UINT kOutputBarId = 0xE840 + 22;

  // A script window bound to the level, for `document`; null when none
  // can be made.
  CBasicView* OpenScriptEditor(CMVScriptLevel& level, CDocument* document);
  // The open window bound to the level, or showing the file (no level).
  CBasicView* FindScriptEditor(const CMVScriptLevel* level, const std::u16string& path) const;
  // Opens (or finds) the level's editor at the place and activates it.
  void NavigateToError(const ScriptErrorPlace& place);
  // The document's model goes: its script level, its windows' bindings and
  // the output lines leading into it are dropped.
  void ForgetDocument(CMavelDoc& document);
  // A level goes (a page or shape deleted, a document closed): the windows
  // bound to it close and the output lines leading into it are dropped.
  void ForgetLevel(CMVScriptLevel& level);
  CBasicOutBar* OutputBar() const { return m_bar.get(); }
  CBasicView* ApplicationEditor() const { return m_appEditor; }
  bool IsOutputVisible() const;
  // Makes the output bar, hidden, while the main frame is created: the
  // frame's stored bar layout, applied next, names it, and a layout naming
  // a bar that is missing is not applied at all.
  void CreateOutputBar() { (void)EnsureBar(); }
  // Shows or hides the output window; the preference BasicOutWnd follows.
  void SetOutputVisible(bool show);

  // ScriptEditorServices
  void ClearOutput() override;
  void AddOutputLine(const std::u16string& text, const ScriptErrorPlace* place) override;
  void ShowOutput() override;
  CDocument* DocumentOfLevel(CMVScriptLevel& level) override;
  bool IsApplicationLevel(const CMVScriptLevel& level) const override;
  CMVScriptLevel* ApplicationLevel() override;
  void SaveApplicationScript() override;
  std::u16string AppText(int number) const override;
  bool MayRun(CMVScriptLevel& level, std::u16string& reason) override;
  std::u16string EditorFontName() const override;
  int EditorFontSize() const override;
  bool HasScriptReference() const override;
  CBasicView* OpenScriptFile(const std::u16string& path, CDocument* document) override;
  void BeginRun(CMVScriptLevel& level) override;
  void EndRun() override;
  void ScriptViewClosing(CBasicView& view) override;
  void CopyPrinter(HGLOBAL& devMode, HGLOBAL& devNames) override;
  void AdoptPrinter(HGLOBAL devMode, HGLOBAL devNames) override;
  void RunApplicationPageSetup() override;

 protected:
  void OnEditApplicationScript();
  void OnEditDocumentScript();
  void OnRemoveDocumentScript();
  void OnUpdateRemoveDocumentScript(CCmdUI* ui);
  void OnEditPageScript();
  void OnRemovePageScript();
  void OnEditShapeScript();
  void OnRemoveShapeScript();
  void OnUpdateEditPageScript(CCmdUI* ui);
  void OnUpdateRemovePageScript(CCmdUI* ui);
  void OnUpdateEditShapeScript(CCmdUI* ui);
  void OnUpdateRemoveShapeScript(CCmdUI* ui);
  void OnToggleOutput();
  void OnCopyOutput();
  void OnClearOutput();
  void OnStopScripts();
  void OnUpdateEditApplicationScript(CCmdUI* ui);
  void OnUpdateEditDocumentScript(CCmdUI* ui);
  void OnUpdateToggleOutput(CCmdUI* ui);
  void OnUpdateCopyOutput(CCmdUI* ui);
  void OnUpdateClearOutput(CCmdUI* ui);
  void OnUpdateStopScripts(CCmdUI* ui);

 private:
  bool EnsureBar();
  void ShowBar(bool show);
  void Activate(CBasicView& view);
  // The current page of the active drawing and the painted object selected
  // first in its active view; null without them.
  CMVPage* CurrentPage() const;
  CMVPaint* FirstSelectedPaint() const;
  // Opens (or finds) the editor of the level for the active drawing.
  void EditLevel(CMVScriptLevel& level);
  // Closes the level's editors and empties its script.
  void RemoveScript(CMVScriptLevel& level);
  void FlushPrinted();

  CMavelinApp& m_app;
  AppScriptApplication& m_scripts;
  AppScriptHost& m_host;
  std::unique_ptr<CBasicOutBar> m_bar;
  CBasicView* m_appEditor = nullptr;     // the application script's editor, while open
  CMVScriptLevel* m_running = nullptr;   // the level the editor runs now
  std::u16string m_printed;              // printed text not yet ended by a line break
  bool m_outputVisible = false;

  DECLARE_MESSAGE_MAP()
};

}  // namespace mv
