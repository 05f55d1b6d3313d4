// CBaloonTipWnd: the program's own hover tip, a small borderless popup with
// a one-pixel frame that shows a text 10 pixels right of and below a screen
// point once the pointer has rested within 4 pixels of that point for half
// a second. Owners call ShowTip as the pointer moves over something with a
// tip and HideTip when it leaves; asking again for the same text at the same
// point keeps the running wait.
#pragma once

#include <string>
#include <string_view>

#include "platform/afx/afx_wnd.h"

class CBaloonTipWnd : public CWnd {
 public:
  static constexpr UINT_PTR kTimerId = 1;
  static constexpr UINT kDelayMs = 500;
  static constexpr int kMaxLineWidth = 350;  // wider texts wrap at this width
  static constexpr int kOffset = 10;         // from the anchor to the tip's corner

  CBaloonTipWnd();
  ~CBaloonTipWnd() override;

  // The popup window, owned by `owner` (may be null); non-zero on success.
  BOOL CreateTipWindow(CWnd* owner);
  // Schedules the tip; x and y are screen coordinates.
  void ShowTip(std::u16string_view text, int x, int y);
  void HideTip();

  const std::u16string& GetText() const { return m_text; }
  // Where the text goes: (0, 0, width, height) of the window.
  const RECT& GetTipRect() const { return m_window; }
  POINT GetAnchor() const { return m_anchor; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnTimer();
  void Paint();

  std::u16string m_text;
  COLORREF m_background;
  HFONT m_font = nullptr;  // owned
  RECT m_textRect{0, 0, 0, 0};
  RECT m_window{0, 0, 0, 0};
  POINT m_anchor{0, 0};
  CWnd* m_owner = nullptr;  // not owned
  int m_timer = -1;
};
