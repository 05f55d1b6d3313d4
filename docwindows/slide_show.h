// CMVFullScrWnd: the full-screen slide show of a drawing document. A
// borderless window over the whole screen shows one page at a time on black;
// a translucent panel at the bottom with the page caption and thumbnails of
// the previous, current and next page fades in while the mouse moves. Keys,
// the wheel and clicks step through the pages; stepping past the last page,
// or Esc, ends the show. One show runs at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/afx/afx_wnd.h"
#include "platform/gdiplus/gdiplus_classes.h"

class CMavelDoc;

namespace mv {

// Pixel size of the strip's thumbnails for a page: 100 wide and tall in
// proportion, scaled down to 140 tall when taller.
SIZE SlideThumbnailSize(double pageWidth, double pageHeight);
// The caption under the current thumbnail: the page name cut to 15
// characters and "..." when longer, then "(n of count)".
std::u16string SlideCaption(const std::u16string& pageName, int index, int count);

}  // namespace mv

class CMVFullScrWnd : public CWnd {
 public:
  // Fade states.
  enum FadeState : std::int32_t { kShown = 0, kHidden = 1, kFadingIn = 2, kFadingOut = 3 };

  // Command 37582: shows the document's pages from the first; a document
  // without pages opens the window and closes it at once. Null when no
  // window could be made. The window deletes itself when it is destroyed.
  static CMVFullScrWnd* Start(CMavelDoc& document);
  // The show running now; null when none.
  static CMVFullScrWnd* Running();
  // The main frame offers no accelerators while this is set.
  static bool IsSlideShowRunning();

  // Steps (Algorithms of the show): past the last page ends the show;
  // before the first stays on it without rendering again.
  void NextPage();
  void PreviousPage();
  void FirstPage();
  void LastPage();
  // The strip arrows: move the strip's centre without changing the page.
  void StripBack();
  void StripForward();
  // Asks the window to close; the object is gone once the close ran.
  void EndShow();
  // One step of the fade (every 50 ms).
  void FadeTick();

  std::int32_t GetCurrentPageIndex() const { return m_currentPage; }
  std::int32_t GetStripIndex() const { return m_stripIndex; }
  FadeState GetFadeState() const { return m_fadeState; }
  double GetOpacity() const { return m_opacity; }
  // The current page's picture at screen size; replaced for each page shown.
  HBITMAP GetPageBitmap() const { return m_pageBitmap; }
  // Hit areas of the last layout (client coordinates).
  RECT GetPanelRect() const { return m_panelRect; }
  RECT GetPreviousArrowRect() const { return m_previousArrowRect; }
  RECT GetNextArrowRect() const { return m_nextArrowRect; }
  RECT GetThumbnailRect(int which) const { return m_thumbRects[which + 1]; }  // -1, 0, +1
  std::size_t GetCachedThumbnailCount() const { return m_thumbnailCache.size(); }

  static constexpr UINT kCommand = 37582;
  static constexpr UINT kPanelImage = 170;
  static constexpr UINT kPreviousDisabledImage = 183;
  static constexpr UINT kNextDisabledImage = 184;
  static constexpr UINT kPreviousHighlightImage = 185;
  static constexpr UINT kNextHighlightImage = 182;
  static constexpr UINT kFadeTimerMs = 50;

 protected:
  explicit CMVFullScrWnd(CMavelDoc& document);
  ~CMVFullScrWnd() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 private:
  bool CreateShowWindow();
  void ShowCurrentPage();
  void RebuildStrip(int index);
  HBITMAP Thumbnail(int index);
  void LayoutPanel();
  void OnKeyDown(UINT key);
  void OnLeftButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void Paint();
  void DrawOverlay(HDC target);
  int PageCount() const;

  CMavelDoc& m_document;  // not owned
  std::int32_t m_currentPage = -1;
  std::int32_t m_stripIndex = -1;
  HBITMAP m_pageBitmap = nullptr;  // owned
  SIZE m_pageBitmapSize{0, 0};
  std::unique_ptr<Gdiplus::Image> m_panel;
  std::unique_ptr<Gdiplus::Image> m_previousDisabled;
  std::unique_ptr<Gdiplus::Image> m_nextDisabled;
  std::unique_ptr<Gdiplus::Image> m_previousHighlight;
  std::unique_ptr<Gdiplus::Image> m_nextHighlight;
  POINT m_mousePoint{-1, -1};  // last accepted mouse position
  RECT m_previousArrowRect{};
  RECT m_nextArrowRect{};
  RECT m_panelRect{};
  RECT m_thumbRects[3]{};  // previous, current, next; empty when absent
  UINT_PTR m_timer = 0;
  bool m_keysFiltered = false;  // the key filter is on for the show
  FadeState m_fadeState = kHidden;
  double m_opacity = 0.0;
  DWORD m_lastMoveTime = 0;
  DWORD m_creationTime = 0;
  POINT m_lastMovePosition{0, 0};
  std::map<int, HBITMAP> m_thumbnailCache;  // owned bitmaps by page index
  HBITMAP m_thumbs[3] = {};                 // borrowed from the cache
  SIZE m_thumbSize{0, 0};
  bool m_overPreviousArrow = false;
  bool m_overNextArrow = false;
};
