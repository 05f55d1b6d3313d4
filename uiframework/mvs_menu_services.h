// Small process-wide services of the menu system: the menu sounds played on
// a worker thread, the strip of 9 x 9 menu glyphs, and mouse-leave tracking
// by polling.
#pragma once

#include <functional>
#include <string>

#include "platform/afx/afx_types.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user_types.h"

class CDC;
class CMVSImageStrip;

class MVSMenuSound {
 public:
  // Request word values.
  static constexpr int kNoWorker = -2, kStop = -1, kIdle = 0, kCommand = 1, kPopup = 2;

  // 1 ("MenuCommand") or 2 ("MenuPopup") asks for a sound; -1 stops the
  // worker for good. Never waits for the sound.
  static void Request(int request);
  // The request word as it stands (kNoWorker until a worker exists).
  static int CurrentRequest();
  static BOOL HasWorker();
};

namespace mv {
// Plays a system sound alias ("MenuCommand", "MenuPopup"); called on the
// sound worker. The window system has no sound service, so nothing plays,
// and no worker is started, until the program installs a player.
void SetMenuSoundPlayer(std::function<void(const char16_t* alias)> player);
// A player of the desktop's sound theme (the event sounds "menu-click" and
// "menu-popup") through the sound library `libraryName`, loaded at run time;
// empty when the library or its sound context is not there.
std::function<void(const char16_t* alias)> MakeDesktopMenuSoundPlayer(
    const std::string& libraryName = "libcanberra.so.0");
// The application's dynamic help notice of a command (its
// NoteCommandForDynamicHelp); menu buttons call it after every click that
// opened or closed their popup. Nothing happens until one is installed.
void SetDynamicHelpNotice(std::function<void(UINT command)> notice);
void NoteCommandForDynamicHelp(UINT command);
}  // namespace mv

// The menu glyph strip; indices as drawn by popups, menu buttons and bars.
class MVSMenuGlyphs {
 public:
  enum Glyph {
    kDown = 0, kRight = 2, kRightHighlighted = 4, kCheck = 6, kMinimize = 8, kRestore = 10, kClose = 12,
    kMaximize = 14, kUp = 16, kShowAll = 18, kSmallLeft = 19, kSmallCross = 20, kOverflow = 21, kRadio = 22,
    kDownBlue = 24, kRightBlue = 26,
  };
  static constexpr int kSize = 9;
  static constexpr UINT kResourceId = 16129;

  // Loads bitmap resource 16129 once; without it the built-in drawing of the
  // same glyphs is used.
  static BOOL Load();
  // Draws a glyph with its top-left at the point; size 0 x 0 means 9 x 9.
  static BOOL Draw(CDC* dc, int glyph, POINT topLeft, SIZE size = {0, 0});
  // Draws a glyph centred in a rectangle.
  static BOOL DrawCentered(CDC* dc, int glyph, const RECT& rect);
  static void Release();
  static SIZE GetSize() { return {kSize, kSize}; }
  static CMVSImageStrip* GetStrip();
};

// TrackMouseEvent for TME_LEAVE by polling: a window timer (id = the flags)
// checks every 100 ms and posts WM_MOUSELEAVE once the cursor has left.
BOOL TrackMouseLeave(TRACKMOUSEEVENT* request);
