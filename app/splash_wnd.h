// CSplashWnd: the start picture standing centred over the main frame while
// the program starts. It goes after 750 ms of running message loop, or at
// the user's first key or mouse press, which it swallows.
#pragma once

#include "platform/afx/afx_wnd.h"

class CSplashWnd : public CWnd {
 public:
  static constexpr UINT kPictureId = 51;  // the start picture, 418 x 500 pixels
  static constexpr UINT kTimerMs = 750;

  // Whether a splash may show at all (not when started embedded or for
  // automation).
  static void EnableSplashScreen(BOOL enable);
  // Shows the splash over `parent` when allowed and none shows yet.
  static void ShowSplashScreen(CWnd* parent);
  // True when `msg` was a key or mouse press that hid the splash; the caller
  // drops the message then.
  static BOOL PreTranslateAppMessage(const MSG* msg);
  // The splash showing now; null when none.
  static CSplashWnd* Current();

  // Stops the timer and destroys the window (the object deletes itself).
  void HideSplashScreen();

 protected:
  CSplashWnd() = default;
  ~CSplashWnd() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 private:
  BOOL CreateSplash(CWnd* parent);
  void Paint();

  HBITMAP m_picture = nullptr;  // owned
  UINT_PTR m_timer = 0;
  SIZE m_size{0, 0};
};
