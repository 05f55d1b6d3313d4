// CBasicView: the MVBasic editor window. It edits the script of one script
// level (the application's, a document's or a shape's) or a script file
// that belongs to no level, hands the text to the level's program, compiles
// and runs it with the messages in the output bar, saves script files as
// UTF-8 and manages #INCLUDE lines. Its frame, CScriptEditorFrame, takes
// its title from the view.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "docwindows/frames.h"
#include "script/editor/rich_edit_view.h"
#include "view/core/view_window.h"

class CMVScriptLevel;
namespace mv {
class ScriptFileDrop;
}

// Scripts reach the editor as a window of kind 4: its frame's placement and
// nothing of a drawing (no document, page, selection or zoom of its own).
class CBasicView : public CMVRichEditView, public CMVWindow {
  DECLARE_DYNCREATE(CBasicView)

 public:
  CBasicView() = default;
  ~CBasicView() override;

  // Binds the view to a level once; null is ignored.
  virtual void SetScriptLevel(CMVScriptLevel* level);
  CMVScriptLevel* GetScriptLevel() const { return m_level; }
  // The level goes away under the view: the view lets go of it without
  // handing its text over.
  void DropLevel() {
    m_level = nullptr;
    SetTextModified(false);
  }
  // Shows the level program's source; empty without a program.
  void LoadLevelSource();
  void SetPath(const std::u16string& path) { m_path = path; }
  const std::u16string& GetPath() const { return m_path; }
  // Loads a script file (UTF-8); false, with error box 292, when unreadable.
  bool LoadFromPath(const std::u16string& path);
  // Writes the text as UTF-8 without a signature; false, with error box
  // 293, when the file cannot be written.
  bool SaveToPath(const std::u16string& path);
  // Hands the text to the level's program; a document's level marks its
  // document modified, the application's writes its script file.
  void CommitToLevel();
  void CommitIfBound() {
    if (m_level) CommitToLevel();
  }
  bool SaveIfModified(bool ask);
  std::u16string BuildTitle() const;

  // Compiles the level with the messages in the output bar; true when the
  // script may run (compiled, or nothing to compile).
  bool CompileScript();
  // Runs the level's main code between the notices "Running..." and "Done.".
  void RunScript();
  // Commit, compile and, when that succeeded, run.
  void CompileAndRunScript();
  // The level's program runs now.
  bool IsScriptRunning() const;
  // While the script runs: asks whether to stop it (Yes stops it). True
  // when the text may change.
  bool ConfirmStopIfRunning();

  // The quoted name of an #INCLUDE directive on the caret's line; empty
  // without one.
  std::u16string GetIncludeNameAtCaret() const;
  bool LineHasInclude() const;
  // Deletes the caret line's directive up to its closing quote.
  bool RemoveIncludeAtCaret();
  // Inserts a directive for `path` at the caret (replacing the line's
  // directive when `replace`).
  void InsertInclude(const std::u16string& path, bool replace);

  // Editing refused while the script runs (unless the user stops it).
  void ReplaceSelection(const std::u16string& text) override;
  void CutSelection() override;
  void ClearSelection() override;
  void PasteText() override;
  bool UndoEdit() override;
  bool RedoEdit() override;
  void ResetTextFormat() override;
  bool OnEditKeyDown(UINT key) override;
  bool OnEditChar(UINT ch) override;

  // CMVWindow (basic_view_window.cpp).
  static constexpr int kWindowType = 4;
  CMVDocument* GetWindowDocument() override { return nullptr; }
  HWND GetWindowId() override { return GetSafeHwnd(); }
  int GetWindowType() override { return kWindowType; }
  int GetWindowState() override;
  int GetWindowLeft() override;
  int GetWindowTop() override;
  int GetWindowWidth() override;
  int GetWindowHeight() override;
  double GetViewZoom() override { return 1.0; }
  bool SetViewZoom(double) override { return false; }
  double GetViewCenterX() override { return 0.0; }
  double GetViewCenterY() override { return 0.0; }
  CMVPage* GetWindowPage() override { return nullptr; }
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
  int GetSelectedCount() override { return 0; }
  void SetWindowRect(int left, int top, int width, int height) override;
  void Minimize() override { SetFrameState(2); }
  void Maximize() override { SetFrameState(1); }
  void Restore() override { SetFrameState(0); }
  void ScrollViewTo(double, double) override {}

  void OnInitialUpdate() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The editor's command identifiers.
  static constexpr UINT kOpenScript = 33243, kOpenScriptFile = 57601, kSave = 57603, kSaveScript = 33245,
                        kSaveScriptAs = 33246, kSaveDocument = 33247, kOpenSource = 33241,
                        kIncludeSource = 33239, kExcludeSource = 33242, kCompile = 33286, kRun = 35235,
                        kRunOrStop = 33284, kNewWindow = 57648, kScriptReference = 33268;
  // The text's context menu: cut, copy, paste, the include commands, find.
  static constexpr UINT kContextMenu = 2517;
  // The remembered folder of the script file dialogs.
  static std::u16string& ScriptFolder();

 protected:
  void OnCompile();
  void OnRun();
  void OnRunOrStop();
  void OnSave();
  void OnSaveScript();
  void OnSaveScriptAs();
  void OnSaveDocument();
  void OnOpenScript();
  void OnOpenSource();
  void OnIncludeSource();
  void OnExcludeSource();
  void OnUpdateCompile(CCmdUI* ui);
  void OnUpdateRun(CCmdUI* ui);
  void OnUpdateRunOrStop(CCmdUI* ui);
  void OnUpdateSave(CCmdUI* ui);
  void OnUpdateSaveScript(CCmdUI* ui);
  void OnUpdateSaveScriptAs(CCmdUI* ui);
  void OnUpdateSaveDocument(CCmdUI* ui);
  void OnUpdateOpenSource(CCmdUI* ui);
  void OnUpdateExcludeSource(CCmdUI* ui);
  void OnUpdateNewWindow(CCmdUI* ui) { ui->Enable(FALSE); }
  // The MVBasic reference at its first topic; only while the program found
  // that manual.
  void OnScriptReference();
  void OnUpdateScriptReference(CCmdUI* ui);
  // Printing in the editor font (the preferences' editor font).
  std::u16string PrintFontFace() const override;
  int PrintFontPoints() const override;
  void OnUpdateAlwaysOn(CCmdUI* ui) { ui->Enable(TRUE); }
  // Page setup over the application's printer: OK makes the chosen printer
  // the application's; a dialog that cannot run hands over to the
  // application's own page setup.
  void OnPageSetup();

  // The script file dialog; none when cancelled.
  std::optional<std::u16string> ChooseScriptFile(bool save, int titleText, const std::u16string& name);
  void RefreshTitle();
  CDocument* LevelDocument() const;
  // The frame's placement, and a change of its state keeping the rectangle.
  WindowPlacementRecord FramePlacement() const;
  void SetFrameState(int state);

 private:
  // Script files dropped from the file manager open in windows of their
  // own, while this view's level (else the application's) has a program.
  bool AcceptsDroppedFiles() const;

  CMVScriptLevel* m_level = nullptr;  // borrowed
  std::u16string m_path;
  std::unique_ptr<mv::ScriptFileDrop> m_fileDrop;  // while the window exists

  DECLARE_MESSAGE_MAP()
};

// The script editor's MDI child: a script frame whose title is its view's.
class CScriptEditorFrame : public CBasicFrame {
  DECLARE_DYNCREATE(CScriptEditorFrame)

 public:
  void UpdateTitle() override;
};

namespace mv {
// The line is longer than the keyword and holds #INCLUDE in any letter case.
bool HasIncludeWord(std::u16string_view line);
// The name between the quotes of an #INCLUDE directive in `line` (the
// keyword in any letter case); empty when the line holds none.
std::u16string IncludeNameOf(std::u16string_view line);
// The directive's span in `line` from the keyword to its closing quote;
// false when incomplete.
bool IncludeDirectiveSpan(std::u16string_view line, std::size_t& begin, std::size_t& end);
}  // namespace mv
