// The library commands of the drawing view: Add to library makes a new
// master of the selected shapes (one copy, or a group of copies framing
// them) in the library of the active library window, with an icon drawn
// from them; Replace library object puts such a copy in place of the
// drawing of the master selected there. The drawing's undo history is not
// touched: libraries keep no undo.
#pragma once

#include <memory>
#include <vector>

#include "view/core/view_extension.h"

class CCmdUI;
class CMVMasterObject;
class CMVPaint;

namespace mv::cmd {
constexpr UINT kAddToLibrary = 35320;
constexpr UINT kReplaceLibraryObject = 35321;
}  // namespace mv::cmd

class CLibraryCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void OnAddToLibrary();
  void OnReplaceLibraryObject();
  void OnUpdateAddToLibrary(CCmdUI* ui);
  void OnUpdateReplaceLibraryObject(CCmdUI* ui);

  // The drawing a master gets of `objects`: a copy of the only one, or a
  // group as large as their box, centred on it, holding copies of all of
  // them in place. Null for none or when nothing could be copied.
  static std::unique_ptr<CMVPaint> CopyForMaster(CMVMasterObject& master, const std::vector<CMVPaint*>& objects);

 private:
  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeLibraryCommands(CMavelView& view);
