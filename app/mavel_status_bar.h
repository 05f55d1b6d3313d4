// CMavelStatusBar: the status bar of the main window. Every pane is drawn
// by the bar itself in a small Arial; a colour sample sits inside one pane;
// the lock-key panes are grey while their key is off, and a double click on
// them toggles the key.
#pragma once

#include <functional>
#include <vector>

#include "dialogs/status_bar_color_label.h"
#include "platform/afx/afx_status_bar.h"
#include "platform/controls/controls.h"

class CMavelStatusBar : public CStatusBar {
  DECLARE_DYNCREATE(CMavelStatusBar)

 public:
  static constexpr UINT kOverwriteId = 59140, kNumLockId = 59138, kCapsLockId = 59137;
  static constexpr int kMaxSampleWidth = 80;

  explicit CMavelStatusBar(int samplePane = 1) : m_samplePane(samplePane) {}

  // The main window's bar along the bottom of `frame`, with its eight
  // panes: message, colour sample, data, mouse position, object, and the
  // overwrite, Num Lock and Caps Lock indicators.
  bool CreateMainPanes(CFrameWnd* frame);

  // Texts of panes 0, 2, 3 and 4 (null leaves a pane as it is); a colour
  // shows the sample, none hides it. Nothing without a window.
  int SetPanes(LPCTSTR message, LPCTSTR data, LPCTSTR mouse, LPCTSTR object, const COLORREF* color);
  // Shows `color` in pane `pane`, the sample window made on first use.
  void ShowSample(int pane, COLORREF color);
  void HideSample();
  // Inside the sample pane, at most 80 pixels wide.
  CRect SampleRect() const;
  CExtStatusBarColorLabel& GetSample() { return m_sample; }

  // Whether typing replaces text now; null when no window is active (the
  // pane is grey then). The application decides by its active frame.
  using OverwriteQuery = std::function<bool(bool& known)>;
  static void SetOverwriteQuery(OverwriteQuery query);

  // Draws one pane: its text after a blank, grey for a lock key that is off.
  virtual void DrawItem(DRAWITEMSTRUCT* item);
  void DoPaint(CDC* dc) override;
  // At idle: the indicator panes repaint when their key changed.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDblClk(UINT flags, CPoint point);
  // Whether the pane's key (or overwrite mode) is off, so drawn grey.
  bool IsIndicatorOff(UINT id) const;

  int m_samplePane;
  unsigned m_indicatorsOff = ~0u;  // bit per pane drawn grey; all set until the first update
  CExtStatusBarColorLabel m_sample;

  DECLARE_MESSAGE_MAP()
};
