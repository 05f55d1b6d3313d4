// The interfaces that join the grid model to the window showing it, so that
// either side can be replaced: the model receives scroll, paint, mouse and
// key requests and calls back for drawing services and scroll bars.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"

namespace mv::wizards {

// The font of the grid's cells: face name and character height in pixels,
// upright and regular.
struct GridFontRecord {
  std::u16string face;
  int height = 12;
};

class IDrawListener {
 public:
  virtual ~IDrawListener() = default;
  virtual void Draw() = 0;
};

class IDraw {
 public:
  virtual ~IDraw() = default;
  virtual bool GetClientRect(RECT& rect) = 0;
  virtual COLORREF GetSysColor(int index) = 0;
  virtual const GridFontRecord& GetFont() = 0;
  virtual void InvalidateRect(const RECT& rect) = 0;
  virtual void Invalidate() = 0;
  // 1 arrow, 2 west-east sizing, 3 north-south sizing.
  virtual void SetCursorKind(int kind) = 0;
  virtual void SetFocus() = 0;
  virtual void InvertBar(const RECT& rect) = 0;

  // Where drawing goes: the window's context for measuring, the off-screen
  // buffer while painting; null when there is no window.
  HDC port = nullptr;
  IDrawListener* drawListener = nullptr;
};

class IScrollListener {
 public:
  virtual ~IScrollListener() = default;
  virtual int LineLeft(int) = 0;
  virtual int LineRight(int) = 0;
  virtual int PageLeft(int) = 0;
  virtual int PageRight(int) = 0;
  virtual int ThumbHorz(int position) = 0;
  virtual int LineUp(int) = 0;
  virtual int LineDown(int) = 0;
  virtual int PageUp(int) = 0;
  virtual int PageDown(int) = 0;
  virtual int ThumbVert(int position) = 0;
};

class IScrollBroadcaster {
 public:
  virtual ~IScrollBroadcaster() = default;
  virtual int GetVertPos() = 0;
  virtual int GetHorzPos() = 0;
  virtual void SetHorzPos(int position) = 0;
  virtual void SetVertPos(int position) = 0;
  virtual void SetHorzPage(int page) = 0;
  virtual void SetVertPage(int page) = 0;
  virtual void SetHorzMin(int minimum) = 0;
  virtual void SetVertMin(int minimum) = 0;
  virtual void SetHorzMax(int maximum) = 0;
  virtual void SetVertMax(int maximum) = 0;
  virtual void ScrollWindow(int dx, int dy, const RECT& rect) = 0;
  // Appends the listener unless it is registered already.
  virtual void AddScrollListener(IScrollListener* listener) = 0;
};

// Modifier flags of mouse and key requests.
inline constexpr int kGridShift = 1, kGridCtrl = 2, kGridAlt = 4;

class IMouseListener {
 public:
  virtual ~IMouseListener() = default;
  virtual int OnLButtonUp(int flags, int x, int y) = 0;
  virtual int OnLButtonDown(int flags, int x, int y) = 0;
  virtual int OnMouseMove(int flags, int x, int y) = 0;
  virtual int OnLButtonDblClk(int flags, int x, int y) = 0;
};

class IMouseBroadcaster {
 public:
  virtual ~IMouseBroadcaster() = default;
  virtual void AddMouseListener(IMouseListener* listener) = 0;
};

class IKeyListener {
 public:
  virtual ~IKeyListener() = default;
  virtual bool OnKey(int key, int flags) = 0;
};

class IKeyBroadcaster {
 public:
  virtual ~IKeyBroadcaster() = default;
  virtual void AddKeyListener(IKeyListener* listener) = 0;
};

}  // namespace mv::wizards
