// CLibListWindow: the upper window of a library bar, one 20-pixel row per
// library of the bar: the current library's row highlighted, the active
// library's title in blue. A press makes a library current and active;
// dragging a row moves the library to another place in this or another
// bar's list, or, let go anywhere else, into a new floating bar; while
// shapes are dragged over it, resting on a row for 0.8 seconds
// switches to that library, and a drop on a row adds them to it.
#pragma once

#include "library/sys_lib_window.h"

class CMVLibrary;

class CLibListWindow : public CSysLibWindow {
 public:
  static constexpr DWORD kHoverSwitchMs = 800;
  static constexpr int kRowDragDistance = 3;  // pixels the pointer moves before a row drag starts

  CLibListWindow();
  ~CLibListWindow() override;

  // Shows the scroll bar when the rows do not fit and keeps the current
  // library's row in sight.
  void UpdateScroll();
  // The library of the row at a client y; null below the last.
  CMVLibrary* LibraryAtPoint(int y) const;
  // Moves `library` out of its bar into this one, behind the row at the
  // client y (at the end for its own row or below the last), and makes it
  // current and active. Nothing when it is this bar's only library.
  void MoveLibraryTo(int y, CMVLibrary* library);

  void DrawContent(HDC dc, const RECT& area) override;
  bool OnLButtonDown(POINT point) override;
  bool OnLButtonUp(POINT point) override;
  bool OnRButtonDown(POINT point) override;
  // The library menu at a screen point, owned by the main frame.
  void ShowContextMenu(POINT screen) override;
  bool OnMouseMove(POINT point) override;
  bool CanAcceptDrop(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> icon) override;
  void MoveDragImage(POINT point) override;
  void OnDataDropped(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> objects,
                     std::span<const std::uint8_t> icon) override;
  bool OnScroll(int code, int position) override;

 private:
  HFONT m_font = nullptr;  // owned: the caption font
  POINT m_press{0, 0};
  POINT m_hover{0, 0};
  DWORD m_hoverStart = 0;
  bool m_hoverRestart = false;
};
