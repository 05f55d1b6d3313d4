// CTextEditorView: the in-place text editor joined to a drawing view. It
// owns the view's TextEditTracker and TextComposition and answers
// ITextEditView for them from the view: the view's mapper and window, the
// composition buffer as the editor's back buffer (the scene buffer keeps the
// page without the edited text), the view's document changes. It starts and
// ends editing, draws the edited text and its caret over every repaint of
// the view, and takes the double click, the presses and moves on the edited
// text, the caret timer and the input-method messages. Keys and characters
// reach the editor through the keyboard handling (key_input.h).
#pragma once

#include "view/core/view_extension.h"
#include "view/input/text_composition.h"
#include "view/input/text_edit_tracker.h"
#include "view/input/text_edit_view.h"

class CCmdUI;
class CMVCommonObj;
class CMVText;

class CTextEditorView : public CMVViewExtension, public ITextEditView {
 public:
  static constexpr UINT_PTR kCaretTimer = 100;
  static constexpr UINT kEditTextCommand = 35128;  // F2

  explicit CTextEditorView(CMavelView& view);
  ~CTextEditorView() override;

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnViewPainted(CMVPortDC& window, const RECT& area) override;

  // --- Start and end ----------------------------------------------------------
  // False for no text or one whose owner forbids editing; true at once when
  // `text` is edited already. With `autoZoom`, a text too small to read at
  // the view's zoom (the preference of SetTextAutoZoom) is edited at 100 %.
  bool BeginTextEdit(CMVText* text, bool selectAll, bool draw, bool autoZoom) override;
  bool BeginTextEditAutoZoom(CMVText* text, bool selectAll, bool autoZoom) {
    return BeginTextEdit(text, selectAll, true, autoZoom);
  }
  // Ends editing of `text`: composition cancelled, caret timer killed, the
  // text's area repainted, with `restoreZoom` the zoom taken for the text
  // given back; false when `text` is not the edited one.
  bool EndTextEditOf(CMVText* text, bool restoreZoom);
  // Ends editing of the edited text, if any; with `refreshAll` every view of
  // the document repaints.
  void EndTextEdit(bool refreshAll, bool restoreZoom);
  // Without refresh (page change, view closing).
  void EndTextEditQuiet();
  // The view ends editing of a shape's text: the shape leaves the selection
  // or the document, the page or the tool changes.
  void EndTextEditIn(CMVCommonObj* shape, TextEditEnd how) override;
  // The edited text is `shape`, its text, or lies inside it (a group).
  bool EditsTextIn(CMVCommonObj& shape) const;
  bool IsEditing() const { return m_tracker.IsEditing(); }
  CMVText* GetEditedText() const { return m_tracker.GetText(); }
  TextComposition& GetComposition() { return m_composition; }

  // Edit Text: starts editing the first selected shape's text (made when
  // it has none) with the caret at its end, or ends the editing.
  void OnEditText();
  // Enabled while a text is edited or a shape is selected.
  void OnUpdateEditText(CCmdUI* ui);

  // A double click at a client point: a word (or a link) of the edited
  // text, else the double-click behaviour of the shape under the pointer:
  // its text edited with the caret at its end (1); the group opened (2),
  // its table shown (3), the link under the pointer followed (4) or its
  // action run (9) through the view's IShapeDoubleClickActions.
  void LeftButtonDoubleClick(POINT client);
  // A press at a client point inside the edited text: the caret goes there
  // and the mouse selects from it until the release. False outside it.
  bool BeginMouseSelectionAt(POINT client);
  // The document point of a client point.
  MVDPoint ClientToDocument(POINT client);

  // --- ITextEditView --------------------------------------------------------------
  HWND GetEditWindow() override;
  CMVTool& GetCoordinateMapper() override;
  CMVPortDC& GetBackBufferDC() override;
  CMVDocument& GetEditDocument() override;
  void DrawPage(CMVTool& mapper) override;
  void CopyBackBufferToWindow(const RECT& device) override;
  void EndDocumentChange(bool refresh) override;
  void RefreshObject(CMVText& text) override;
  void ScrollRectIntoView(const RECT& device, int mode) override;
  void TrackAutoScroll(POINT device) override;
  void SetEditCursor(int cursor, double angle) override;
  void FollowHyperlink(std::int32_t id) override;
  void GlueFittedShapeToGuides(CMVPlaceObject& shape, int horizontalAlign, int verticalAlign, int handleY,
                               int handleX, double oldHeight, double oldWidth) override;
  TextEditTracker& GetTextEditTracker() override { return m_tracker; }
  CMVText* GetFirstSelectedText() override;

 private:
  // The device box of the edited text, one pixel wider on every side.
  RECT EditedTextBox();
  // Ends editing of `text` when it is the edited one: composition and caret
  // timer; with `redraw` the text's area is recorded for the view's next
  // flush. Each edit stays an undo step of its own.
  bool StopEditing(CMVText* text, bool redraw);
  // Zooms to 100 % when `text` is too small to read at the view's zoom and
  // the preference asks for it; remembers that it did.
  void ZoomInOnSmallText(CMVText& text);

  TextEditTracker m_tracker;
  TextComposition m_composition;
  bool m_timerRunning = false;
  bool m_zoomedForText = false;  // editing began by zooming to 100 %

  DECLARE_MESSAGE_MAP()
};

// Adds the text editor to every drawing view made from now on.
void RegisterTextEditorView();

namespace mv {
// The application's preference for zooming in on small text while it is
// edited: on or off, and the size in points below which a text counts as
// small at the view's zoom.
void SetTextAutoZoom(bool on, int points);
}  // namespace mv
