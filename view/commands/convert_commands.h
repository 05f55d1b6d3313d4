// Convert picture to group and Convert to vector picture: selected
// pictures become groups of shapes built from their records (a metafile or
// PICT picture becomes a vector picture on the way), and selected groups,
// shapes, connectors and metafile or PICT pictures become vector pictures
// of their drawing, each in its old place; one undo step takes a command
// back, and the new objects are selected.
#pragma once

#include "view/core/view_extension.h"

class CCmdUI;
class CMVPaint;

namespace mv::cmd {
constexpr UINT kConvertPictureToGroup = 35143;
constexpr UINT kConvertToVectorPicture = 35144;
}  // namespace mv::cmd

class CConvertCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  void OnConvertPictureToGroup();
  void OnConvertToVectorPicture();
  // Looks at the first selected object: a metafile, PICT or vector picture
  // (one holding records) enables it and names what it becomes.
  void OnUpdateConvertPictureToGroup(CCmdUI* ui);
  // The first selected object is a drawn shape or connector, a group, or a
  // metafile or PICT picture.
  void OnUpdateConvertToVectorPicture(CCmdUI* ui);

 private:
  // Runs `convert` on each selected object that `takes`, inside one change,
  // and selects what came out.
  template <class Takes, class Convert>
  void ConvertSelection(UINT command, Takes takes, Convert convert);

  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeConvertCommands(CMavelView& view);
