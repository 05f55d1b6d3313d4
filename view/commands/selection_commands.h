// Selection walking and extending (Select all, next, previous, connected)
// and Undo and Redo of the drawing view.
#pragma once

#include <memory>

#include "view/core/view_extension.h"

class CCmdUI;

class CSelectionCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void OnSelectAll();
  void OnSelectNext();
  void OnSelectPrevious();
  void OnSelectConnected();
  void OnUndo();
  void OnRedo();
  void OnUpdateSelectAll(CCmdUI* ui);
  void OnUpdateSelectWalk(CCmdUI* ui);
  void OnUpdateSelectConnected(CCmdUI* ui);
  void OnUpdateUndo(CCmdUI* ui);
  void OnUpdateRedo(CCmdUI* ui);

 private:
  // Selects the next (previous) selectable object of the walk container
  // after the most recently selected one, wrapping around.
  void WalkSelection(bool forward);

  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeSelectionCommands(CMavelView& view);
