// Delete and Duplicate of the drawing view. Delete removes whole objects,
// or, in the connection-point tool with connection points picked, those
// points; Duplicate copies the selection next to itself.
#pragma once

#include <memory>

#include "view/core/view_extension.h"

class CCmdUI;
class CMVPaint;
namespace mv::editing {
class OnceWarning;
}

class CEditCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // The delete worker shared with Cut: one undoable change; locked objects
  // stay and are reported once. Guides go only with `includeGuides` (they
  // survive Cut).
  void DeleteSelection(bool includeGuides);

  void OnDelete();
  void OnDuplicate();
  void OnUpdateDelete(CCmdUI* ui);
  void OnUpdateDuplicate(CCmdUI* ui);

 private:
  void DeleteObjects(bool includeGuides);
  void DeleteConnectionPoints();
  void DeleteVertices();
  // Takes one object out of its container with undo; a locked one, or the
  // only member of a group, stays with its warning. Whether it went.
  bool RemoveObject(CMVPaint& paint, mv::editing::OnceWarning& locked, mv::editing::OnceWarning& onlyMember);

  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeEditCommands(CMavelView& view);
