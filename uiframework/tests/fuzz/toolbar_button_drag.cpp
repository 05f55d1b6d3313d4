// A toolbar button as drag data: the bytes of the button format made back
// into a button, which must then draw its list row and store itself again.
#include <memory>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/user/drag_drop.h"
#include "tools/fuzz/fuzz_target.h"
#include "uiframework/mvs_toolbar_button.h"

MV_FUZZ_TARGET(toolbar_button_drag) {
  mv::DragData drag;
  drag.formats[mv::ToolbarButtonFormat()].assign(data, data + size);
  std::unique_ptr<CMVSToolbarButton> button(CMVSToolbarButton::CreateButtonFromData(drag));
  if (!button) return;
  mv::DragData again;
  button->PrepareDrag(again);
  std::unique_ptr<CMVSToolbarButton> copy(CMVSToolbarButton::CreateButtonFromData(again));
  if (!copy || copy->command != button->command || copy->text != button->text) std::abort();
}
