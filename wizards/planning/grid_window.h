// The child window that shows a grid model inside a dialog: it turns window
// messages into requests on the model's listener interfaces, implements the
// drawing and scroll-bar services the model calls, and paints through an
// off-screen buffer.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_wnd.h"
#include "wizards/planning/grid_cross.h"

namespace mv::wizards {

inline constexpr UINT kGridWindowId = 2222;

// An off-screen copy of the target's clip box: drawing goes to the copy,
// which is put in place when the buffer goes. A printer context is drawn on
// directly.
class CMemDC : public CDC {
 public:
  explicit CMemDC(CDC& target);
  ~CMemDC() override;

 private:
  CDC& m_target;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_replaced = nullptr;
  RECT m_rect{};
  bool m_buffered = false;
};

class CPPGridCrossWindow : public CWnd,
                           public IDraw,
                           public IScrollBroadcaster,
                           public IMouseBroadcaster,
                           public IKeyBroadcaster {
 public:
  CPPGridCrossWindow();
  ~CPPGridCrossWindow() override;

  // Creates the window in `parent` at `rect` (its client coordinates).
  bool CreateIn(CWnd& parent, const RECT& rect);
  HFONT WindowFont() const { return m_font; }

  // IDraw
  bool GetClientRect(RECT& rect) override;
  COLORREF GetSysColor(int index) override;
  const GridFontRecord& GetFont() override { return m_fontRecord; }
  void InvalidateRect(const RECT& rect) override;
  void Invalidate() override;
  void SetCursorKind(int kind) override;
  void SetFocus() override;
  void InvertBar(const RECT& rect) override;
  // IScrollBroadcaster
  int GetVertPos() override;
  int GetHorzPos() override;
  void SetHorzPos(int position) override;
  void SetVertPos(int position) override;
  void SetHorzPage(int page) override;
  void SetVertPage(int page) override;
  void SetHorzMin(int minimum) override;
  void SetVertMin(int minimum) override;
  void SetHorzMax(int maximum) override;
  void SetVertMax(int maximum) override;
  void ScrollWindow(int dx, int dy, const RECT& rect) override;
  void AddScrollListener(IScrollListener* listener) override;
  void AddMouseListener(IMouseListener* listener) override;
  void AddKeyListener(IKeyListener* listener) override;

  // Request numbers: scroll 0-9 (LineLeft ... ThumbVert), mouse 0-3 (up,
  // down, move, double click).
  void ScrollRequest(int request, int argument);
  int MouseRequest(int request, int flags, int x, int y);
  int KeyRequest(int key, int flags);

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  void SetRange(int bar, int minimum, int maximum);

  HFONT m_font = nullptr;
  GridFontRecord m_fontRecord;
  HDC m_portDC = nullptr;  // the window's context, kept for its lifetime
  std::vector<IScrollListener*> m_scrollListeners;
  std::vector<IMouseListener*> m_mouseListeners;
  std::vector<IKeyListener*> m_keyListeners;
};

// Makes a grid window and its model together in a dialog.
class CPPGridCrossBuilder {
 public:
  virtual ~CPPGridCrossBuilder();
  bool Create(const RECT& rect, CWnd& dialog);
  // At the place of the dialog's control `id` (a hidden placeholder).
  bool CreateAtControl(int id, CWnd& dialog);
  CPPGridCross* Grid() const { return m_grid.get(); }
  CPPGridCrossWindow* Window() const { return m_window.get(); }

 private:
  std::unique_ptr<CPPGridCrossWindow> m_window;
  std::unique_ptr<CPPGridCross> m_grid;
};

// Shift 1, Ctrl 2, Alt 4 from the current key states.
int GridModifierFlags();

}  // namespace mv::wizards
