// Hyperlink commands of the drawing view: open, edit and remove the link of
// the last selected shape, or of the in-place editor's text, and following
// a link to a file, an address or a page. Files and addresses go to the
// desktop only through the safe opener (no shell, no programs named by
// documents).
#pragma once

#include <cstdint>
#include <string>

#include "core/hyperlink_book.h"
#include "view/core/view_extension.h"

namespace mv {
constexpr UINT kCmdOpenHyperlink = 35280;    // Ctrl+Shift+H
constexpr UINT kCmdEditHyperlink = 35281;    // Ctrl+Shift+E
constexpr UINT kCmdRemoveHyperlink = 37437;

// What the hyperlink dialog answers on OK: the new target and whether to
// follow it at once.
struct HyperlinkChoice {
  CMVHyperLink link;
  bool followNow = false;
};
// Runs the hyperlink dialog prefilled with `current` (null: empty); false on
// Cancel. Installed by the program; without one, editing does nothing.
using HyperlinkEditor = bool (*)(CMavelView& view, const CMVHyperLink* current, HyperlinkChoice& choice);
void SetHyperlinkEditor(HyperlinkEditor editor);

// "Can't open linked file: %s .\nDo you want to fix the link?"
std::u16string CantOpenLinkedFileText(std::u16string_view path);
}  // namespace mv

class CHyperlinkCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  bool CanEditHyperlink();
  std::int32_t GetCurrentHyperlinkId();
  // 0 removes the link.
  void SetHyperlink(std::int32_t id);
  bool FollowHyperlink(const CMVHyperLink* link);
  bool FollowHyperlinkById(std::int32_t id);
  // Shows the page in this view and scrolls the shape (-1: none) into view;
  // a shape moved to another page takes that page.
  void GoToPageAndShape(std::int32_t pageId, std::int32_t shapeId);

  void OnOpenHyperlink();
  void OnEditHyperlink();
  void OnRemoveHyperlink();
  void OnUpdateHasHyperlink(CCmdUI* ui);
  void OnUpdateEditHyperlink(CCmdUI* ui);

 private:
  bool FollowFile(const CMVHyperLink& link);
  std::u16string DocumentFolder();

  DECLARE_MESSAGE_MAP()
};

void RegisterHyperlinkCommands();
