// CLibListWindow: the upper window of a library bar, one 20-pixel row per
// library of the bar: the current library's row highlighted, the active
// library's title in blue. A press makes a library current and active;
// while shapes are dragged over it, resting on a row for 0.8 seconds
// switches to that library, and a drop on a row adds them to it.
#pragma once

#include "library/sys_lib_window.h"

class CMVLibrary;

class CLibListWindow : public CSysLibWindow {
 public:
  static constexpr DWORD kHoverSwitchMs = 800;

  CLibListWindow();
  ~CLibListWindow() override;

  // Shows the scroll bar when the rows do not fit and keeps the current
  // library's row in sight.
  void UpdateScroll();
  // The library of the row at a client y; null below the last.
  CMVLibrary* LibraryAtPoint(int y) const;

  void DrawContent(HDC dc, const RECT& area) override;
  bool OnLButtonDown(POINT point) override;
  bool OnLButtonUp(POINT point) override;
  bool OnRButtonDown(POINT point) override;
  bool CanAcceptDrop(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> icon) override;
  void MoveDragImage(POINT point) override;
  void OnDataDropped(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> objects,
                     std::span<const std::uint8_t> icon) override;
  bool OnScroll(int code, int position) override;

 private:
  HFONT m_font = nullptr;  // owned: the caption font
  POINT m_hover{0, 0};
  DWORD m_hoverStart = 0;
  bool m_hoverRestart = false;
};
