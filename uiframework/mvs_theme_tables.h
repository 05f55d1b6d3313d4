// The framework's own visual-styles data. The window system has no theme
// engine, so the themed look opens its window classes here: each class with a
// table draws its parts and states (numbered as the published visual-styles
// parts are) in one soft blue style; a class without a table, or every class
// while visual styles are switched off, opens as null and the look falls back
// to the flat look for it.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/user_types.h"

struct MVSThemeClass;
using MVSThemeHandle = const MVSThemeClass*;

// The entry points the themed look binds, as a visual-styles library offers them.
struct MVSThemeApi {
  MVSThemeHandle (*OpenThemeData)(HWND window, const char16_t* className);
  int (*CloseThemeData)(MVSThemeHandle theme);  // 0: success
  // 0 when the part was drawn; non-zero for a part or state the class lacks.
  int (*DrawThemeBackground)(MVSThemeHandle theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
};

// The built-in theme engine; never null.
const MVSThemeApi* MVSThemeTablesApi();
// Visual styles on the desktop (on at start). Off, every class opens as null.
void MVSSetVisualStyles(bool on);
bool MVSVisualStylesOn();
