// Selection walking and extending (Select all, next, previous, connected),
// Undo and Redo, and inserting a picture file or a file as an embedded
// object into the drawing view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/geometry.h"

#include "view/core/view_extension.h"

class CCmdUI;

class CSelectionCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void OnSelectAll();
  void OnSelectNext();
  void OnSelectPrevious();
  void OnSelectConnected();
  void OnInsertPicture();
  // A raster or metafile picture of the file centred on the page point,
  // added on top, selected (with the current selection when Shift is held)
  // and joined to the previously selected object by the connection mode.
  // False, with nothing changed, when the file is no picture.
  bool InsertPictureFile(const std::u16string& path, const MVDPoint& point);
  void OnInsertObject();
  // The file embedded as a stored object with its picture, centred on the
  // page point, added on top and selected; the error says why not, with
  // nothing changed.
  std::optional<std::string> InsertObjectFile(const std::u16string& path, const MVDPoint& point);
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

namespace mv {
// Asks the user for a picture file to insert; none when cancelled. The
// program installs its import dialog; without one Insert picture does nothing.
using PictureFileChooser = std::function<std::optional<std::u16string>()>;
void SetPictureFileChooser(PictureFileChooser chooser);
// Asks for any file to embed as an object (Insert Object); none when cancelled.
void SetObjectFileChooser(PictureFileChooser chooser);
}  // namespace mv
