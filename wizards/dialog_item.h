// One control of a wizard dialog template, as the wizards lay out their
// pages in code.
#pragma once

#include "platform/controls/dialog_box.h"

namespace mv::wizards {

inline DLGITEMTEMPLATEW DialogItem(const char16_t* cls, const char16_t* text, DWORD id, DWORD style, short x, short y,
                                   short cx, short cy) {
  DLGITEMTEMPLATEW item;
  item.windowClass = cls;
  item.title = text;
  item.id = id;
  item.style = style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

}  // namespace mv::wizards
