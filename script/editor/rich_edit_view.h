// CMVRichEditView: the plain-text source view the script editor builds on.
// A rich-edit control fills the view; the view keeps its own modified flag,
// indents and unindents blocks of lines with Tab and Shift+Tab, carries the
// indentation of the line above to a new line, moves by lines and lets
// undo take back one word at a time.
#pragma once

#include <string>
#include <vector>

#include "dialogs/find_replace_state.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/controls/global_memory.h"

class CMVFindReplaceDlg;

class CMVRichEditView : public CView {
  DECLARE_DYNAMIC(CMVRichEditView)

 public:
  CMVRichEditView() = default;
  ~CMVRichEditView() override;

  // The control; null before the view's window exists.
  HWND GetEditWindow() const { return m_edit.GetSafeHwnd(); }

  bool IsTextModified() const { return m_modified; }
  void SetTextModified(bool modified) { m_modified = modified; }

  // The whole text, lines ended by CR LF.
  std::u16string GetText() const;
  // Replaces the whole text (not undoable), caret at the start.
  void SetText(const std::u16string& text);
  int GetTextLength() const;
  void GetSelection(int& start, int& end) const;
  void SetSelection(int start, int end);
  int LineCount() const;
  int LineOfChar(int position) const;  // 0-based
  int LineStart(int line) const;
  // The text of a 0-based line, without its end.
  std::u16string LineText(int line) const;
  // The 0-based line of the selection end (the caret).
  int CaretLine() const;

  // Editing operations; each sets modified. Virtual so that the script
  // editor can refuse them while its script runs.
  virtual void ReplaceSelection(const std::u16string& text);
  virtual void CutSelection();
  virtual void ClearSelection();
  virtual void PasteText();
  virtual void ResetTextFormat() {}
  virtual bool UndoEdit();
  virtual bool RedoEdit();

  // Goes to the 1-based line n: 1..count selects it, a negative number the
  // first line, a number past the end one past the last line, 0 the caret's
  // line; that line becomes the top line of the view.
  void GoToLine(int n);
  // Tab before (Shift+Tab: one tab less at) the start of every line of the
  // selection, when it spans lines; the selection then covers the lines.
  bool IndentSelection();
  bool UnindentSelection();
  // Repeats the tabs that start the line above the caret's at the caret.
  void AutoIndent();
  bool SelectionSpansLines() const;

  // ---- find and replace, driven by the application's find dialog ----
  // A request of the find dialog, forwarded by the application: takes the
  // dialog's settings and runs its action. Answers 1.
  LRESULT OnFindReplaceRequest(CMVFindReplaceDlg& dialog);
  // The settings the find dialog opens with: the selected text up to its
  // first line end, when there is one, becomes the find text.
  const FindReplaceState& PrepareFindSettings();
  const FindReplaceState& GetFindSettings() const { return m_find; }
  // Each selects the match it finds and warns when there is none.
  virtual bool FindNextMatch();
  virtual bool ReplaceMatch();
  virtual bool ReplaceAllMatches();
  // The next search starts from the selection, and warns "not found"
  // rather than "end of the text" when it finds nothing.
  void StartSearchAfresh() {
    m_nothingFound = true;
    m_restart = false;
  }
  // Go to line: asks for a line, the caret's shown, and goes there on OK.
  void OnGoToLineCommand();

  // Keys and characters typed into the control, before it sees them; true
  // when the view took the key.
  virtual bool OnEditKeyDown(UINT key);
  virtual bool OnEditChar(UINT ch);

  // ---- printing (rich_edit_print.cpp) ----
  // The text printed in the editor font within fixed margins, long lines
  // broken at the right margin; the pages are counted as printing starts.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  // Page setup: the margins and the printer in the page-setup dialog. On
  // OK the margins are taken and the blocks (which the dialog may replace)
  // name the chosen printer; kFailed when the dialog could not run.
  enum class PageSetupResult { kChosen, kCancelled, kFailed };
  PageSetupResult RunPageSetup(HGLOBAL& devMode, HGLOBAL& devNames);
  // The print margins in twips (left, top, right, bottom).
  const RECT& GetPrintMargins() const { return m_margins; }
  void SetPrintMargins(const RECT& margins) { m_margins = margins; }
  // The printed font: face and size in points.
  virtual std::u16string PrintFontFace() const { return u"Monospace"; }
  virtual int PrintFontPoints() const { return 10; }
  // The lines of a printed page (from 1); empty past the last page.
  std::vector<std::u16string> PrintedPage(UINT page) const;
  UINT PrintedPageCount() const;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The program's command identifiers the view answers.
  static constexpr UINT kGoToLine = 33240, kFirstLine = 37529, kLastLine = 37530, kLineStart = 37531,
                        kLineEnd = 37532, kPageUp = 35252, kPageDown = 35253, kUnindent = 33204,
                        kResetFormat = 32772, kEditCut = 57635, kEditClear = 57632, kEditPaste = 57637,
                        kEditCopy = 57634, kSelectAll = 57642, kUndo = 57643, kRedo = 57644;

 protected:
  // Forwards the control's messages to the view's hooks.
  class EditWindow : public CWnd {
   public:
    CMVRichEditView* view = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  };

  void OnFirstLine();
  void OnLastLine();
  void OnLineStart();
  void OnLineEnd();
  void OnPageUp();
  void OnPageDown();
  void OnUnindentCommand();
  void OnResetFormatCommand();
  void OnEditCut() { CutSelection(); }
  void OnEditClear() { ClearSelection(); }
  void OnEditPaste() { PasteText(); }
  void OnEditCopy();
  void OnEditSelectAll();
  void OnEditUndo() { UndoEdit(); }
  void OnEditRedo() { RedoEdit(); }
  void OnUpdateEditPaste(CCmdUI* ui);
  void OnUpdateEditUndo(CCmdUI* ui);
  void OnUpdateEditRedo(CCmdUI* ui);
  void OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

  LRESULT SendToEdit(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // Lines a..b touched by the selection (b not counted when the selection
  // ends at its start); false when the selection lies in one line.
  bool SelectedLines(int& first, int& last) const;
  void SelectLines(int first, int last);
  // Searches from the selection with the find settings and selects the
  // match; `advance` steps past a selection that is a match already.
  bool FindInText(bool advance);
  bool SelectionMatchesFindText() const;
  void OnTextNotFound();
  // Keeps the find dialog off the match just selected.
  void MoveFindDialogOffCaret(CWnd& dialog);

  EditWindow m_edit;
  bool m_modified = false;
  FindReplaceState m_find;
  bool m_nothingFound = true;  // no match since the search started afresh
  bool m_restart = false;      // the last search ran off the end: start over
  CWnd* m_findDialog = nullptr;  // the dialog of the request being handled
  RECT m_margins{1250, 1000, 1250, 1000};  // twips
  std::vector<std::u16string> m_printLines;  // the text broken at the print width
  int m_linesPerPage = 1;

  DECLARE_MESSAGE_MAP()
};
