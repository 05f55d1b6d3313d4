// The about box: the product picture, the version line, a link to the
// maker's support site, credits that scroll by themselves, and the icons of
// the installed plug-ins along the picture's foot.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/afx_dialog.h"

class PluginList;

namespace mv {
// One credit line: its text and style (0 plain, 1 heading, 2 copyright).
struct CreditLine {
  std::u16string text;
  int style = 0;
};
// The credits, one entry per line: every text split at its line breaks
// (a final break gives an empty last line).
std::vector<CreditLine> AboutCredits();
}  // namespace mv

// A static control that leaves its background to the picture behind it.
class CTransparentStatic : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A static control that is a web link: the hand cursor over it, and a
// click opens its address in the browser.
class CStaticHLink : public CTransparentStatic {
 public:
  void SetAddress(std::u16string address) { m_address = std::move(address); }
  const std::u16string& GetAddress() const { return m_address; }
  // `point` in the client coordinates of the dialog holding the link.
  bool Contains(POINT point) const;
  void OnMouseMove(POINT point);
  // True when the point was on the link and its address was handed on.
  bool HandleClick(POINT point);

 private:
  std::u16string m_address;
};

// The scrolling credits: a tall bitmap of every line drawn once, shown a
// strip at a time.
class CMVControlScroll : public CWnd {
 public:
  static constexpr short kLineHeight = 13;
  static constexpr UINT_PTR kTimerId = 111;
  static constexpr COLORREF kBackground = 0x0059B7F0;

  ~CMVControlScroll() override;
  // Draws the credits bitmap for the control's client size and starts the
  // timer.
  void BuildCredits();
  // One scroll step.
  void Step();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int GetOffset() const { return m_offset; }
  int GetLineCount() const { return m_lines; }
  bool IsPaused() const { return m_paused; }
  SIZE GetCreditsSize() const { return m_creditsSize; }

 private:
  void ShowStrip(int offset);
  void FreeBitmaps();

  int m_offset = 0;
  int m_pauseTicks = 0;
  HDC m_creditsDC = nullptr;
  HBITMAP m_credits = nullptr;
  HGDIOBJ m_creditsOld = nullptr;
  SIZE m_creditsSize{0, 0};
  HDC m_displayDC = nullptr;
  HBITMAP m_display = nullptr;
  HGDIOBJ m_displayOld = nullptr;
  int m_lines = 0;
  bool m_paused = true;
  UINT_PTR m_timer = 0;
};

class CAboutDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 391;
  static constexpr int kPictureId = 8048, kVersionId = 1377, kCaptionId = 1380, kLinkId = 1378, kLink2Id = 1379,
                       kCreditsId = 1381;

  explicit CAboutDialog(CWnd* parent = nullptr, const PluginList* plugins = nullptr);
  ~CAboutDialog() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CStaticHLink& Link() { return m_link; }
  CMVControlScroll& Credits() { return m_credits; }
  const std::vector<HWND>& IconControls() const { return m_icons; }
  bool UsesPluginPicture() const { return m_pluginPicture; }

 private:
  const PluginList* m_plugins;
  CTransparentStatic m_version;
  CTransparentStatic m_caption;
  CStaticHLink m_link;
  CStaticHLink m_link2;
  CMVControlScroll m_credits;
  std::vector<HWND> m_icons;
  std::vector<HBITMAP> m_iconPictures;  // the plug-ins' own, drawn in m_icons
  HBRUSH m_white = nullptr;
  HFONT m_font = nullptr;
  HBITMAP m_picture = nullptr;
  bool m_pluginPicture = false;
};
