// The mouse of the drawing view: its window messages go to six operations
// that turn a press, the moves that follow and the release into one mouse
// operation (MouseOperation on the view): a click that selects, a drag that
// moves, resizes or rotates the selection, a drawing stroke of the current
// tool, a rubber band, a pan. A press-drag-release is one document change,
// so one undo takes it back; Esc or the loss of the mouse capture cancels
// the gesture and leaves the document as it was.
#pragma once

#include <functional>

#include <vector>

#include "core/geometry.h"
#include "view/core/view_extension.h"
#include "view/core/view_types.h"

class CMavelView;
class CMVCommonObj;
class CMVDocument;
class CMVMasterObject;
class CMVPaint;
class CMVPlaceObject;

class CMVMouseInput : public CMVViewExtension {
 public:
  explicit CMVMouseInput(CMavelView& view) : CMVViewExtension(view) {}

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // The press, moves and release, each with the client point, and the
  // cancel of the running gesture.
  virtual void LeftButtonDown(int x, int y);
  virtual void PointerMove(int x, int y);
  virtual void LeftButtonUp(int x, int y);
  virtual void CancelMouseAction();

  // One step while the button is held.
  void DragStep(int x, int y);
  // The press's choice of operation; each answers whether it chose one.
  bool StartGuideAction();
  bool StartConnectionPointEdit();
  bool StartHandleAction();
  bool StartBodyAction();
  bool StartShapeAction();
  void StartToolAction();
  // The text tool pressed on a painted shape: the shape alone selected, the
  // press completed, its text edited with the caret where the pointer is.
  void EditTextAtPress(CMVPaint& shape);

  // A guide pulled out of a ruler at the client point: made level or
  // upright at the snapped point, selected and moving with the pointer
  // until the release. False when the document hides its guides.
  bool CreateGuideFromRuler(int x, int y, bool horizontal);

  // The hit test at the document point, and the cursor set when it changed.
  void UpdateCursorAt(const MVDPoint& point);
  void SetCursorId(int id);
  // The status bar's prompt for a cursor change: the link's address over a link.
  void ShowCursorPrompt(int previous, int id);

  // The modifier word read at the last mouse event.
  int GetModifierWord() const { return m_modifiers; }

 private:
  MVDPoint DocumentPoint(int x, int y);
  int ConnectionPointToolAction();
  // The stamp tool (stamp_tool.cpp): the copy of the selected shape made at
  // the press, its drag and its end.
  bool CreateDrawObject();
  bool CreateMasterCopy(CMVMasterObject& master);
  // Copies of several selected shapes, grouped into one copy.
  bool CreateGroupCopy();
  void StampStep();
  void EndStamp();
  int VertexToolAction();
  int GeometryHandleOperation(int tool, int flags);
  void EndPathStroke();
  // The release's completion of the operation; false when the single-handle
  // check is not to follow.
  bool CompleteOperation(int operation);
  // The end of a move: guides and shapes end their drags, and Ctrl at the
  // release turns the move into a copy.
  void CompleteMove();
  // The connection-point tool's release on a shape: a point there.
  void AddConnectionPoint();
  // A click on a handle: it alone becomes selected, or with Shift it toggles.
  void ClickHandle();
  // The press released on a selected shape without a drag.
  void SelectOnRelease();
  // Every selected shape ends its drag; `glue` glues it to nearby guides.
  void EndSelectionDrags(bool glue);
  // The rubber band between the press and the pointer, drawn in XOR on the
  // window (drawn twice it is gone).
  void DrawBand(bool erase);
  // After copies were put (a copy at the release, a move of a duplicate
  // series, a stamp drawn out): the selected shapes still in the document
  // run their scripts, inside the gesture's change.
  void RunSelectionScripts();
  // What a cancel returns to: the selection and the undo position.
  void NoteStateAtPress();

  int m_modifiers = 0;
  MVDPoint m_cursorPoint;         // where the last hit test for the cursor looked
  bool m_releasing = false;       // our own ReleaseCapture is no capture loss
  SubItemRecord m_singleHandle;   // the handle a click selected last
  CMVCommonObj* m_singleHandleObject = nullptr;  // not owned
  // The selection by identifier: a shape may go while the gesture runs, so
  // a cancel selects again only what is still there.
  std::vector<std::int32_t> m_selectionAtPress;
  std::vector<MVDPoint> m_pinsAtPress;    // the selection's pins after the press chose its operation
  CMVPlaceObject* m_drawObject = nullptr;  // the stamped copy being drawn; not owned
  int m_undoPositionAtPress = -1;  // a cancel takes back the group kept after it
  bool m_modifiedAtPress = false;
  bool m_runScriptsAtRelease = false;  // the release made copies whose scripts run
};

// Every view made afterwards gets mouse input (the program calls it once at
// start, tests in their fixture).
void RegisterMouseInput();

namespace mv {
// The master selected in the active library window: the stamp tool draws
// copies of its drawing before the view's own selection. The library panel
// installs the provider; without one, or when it answers null, the stamp
// copies the selection.
using LibrarySourceProvider = std::function<CMVMasterObject*()>;
void SetLibrarySourceProvider(LibrarySourceProvider provider);
CMVMasterObject* GetLibrarySource();
// Runs a painted object's script as the program allows (its document
// trusted, scripts on); the program installs it. Without one the copies a
// gesture makes run no script.
using ShapeScriptRunner = std::function<void(CMVPaint&)>;
void SetShapeScriptRunner(ShapeScriptRunner runner);
// Runs the scripts of these objects in turn. A script may delete or replace
// other objects of the list: each is looked up again by its identifier
// before it runs.
void RunShapeScripts(CMVDocument& model, const std::vector<CMVPaint*>& objects);
// The application's preference of smart tool switching: when on, a shape
// drawn with a drawing tool hands the view back to the pointer tool.
void SetSmartToolSwitching(bool on);
// The corner a box-like stamp is drawn towards from the press: 0 top left,
// 2 top right, 4 bottom right, 6 bottom left (the corner handles' numbers).
int DrawQuadrantOf(const MVDPoint& press, const MVDPoint& pointer);
}  // namespace mv
