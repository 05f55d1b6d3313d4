#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/user/tests/user_test_support.h"

namespace mv::testing {
namespace {

using Painting = UserTest;

TEST_F(Painting, InvalidRegionsBecomeOnePaint) {
  HWND top = Top(0, 0, 200, 200);
  PumpMessages();
  Log().clear();
  std::vector<RECT> painted;
  std::vector<BOOL> erase;
  OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      painted.push_back(ps.rcPaint);
      erase.push_back(ps.fErase);
      EndPaint(h, &ps);
      return 0;
    }
    return std::nullopt;
  };
  const RECT a{10, 10, 20, 20}, b{50, 40, 60, 45};
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(top, &b, TRUE);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(top, &pending, FALSE));
  EXPECT_EQ(pending.left, 10);
  EXPECT_EQ(pending.bottom, 45);
  PumpMessages();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].right, 60);
  EXPECT_EQ(Count(WM_ERASEBKGND, top), 1);  // erased by the default handling
  EXPECT_FALSE(erase[0]);
  EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));

  // Validated before the loop gets there: nothing to paint.
  InvalidateRect(top, nullptr, TRUE);
  ValidateRect(top, nullptr);
  PumpMessages();
  EXPECT_EQ(painted.size(), 1u);

  // Redraw switched off: invalidation is ignored until it is back on.
  SendMessageW(top, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(top, nullptr, TRUE);
  PumpMessages();
  EXPECT_EQ(painted.size(), 1u);
  SendMessageW(top, WM_SETREDRAW, TRUE, 0);

  // UpdateWindow paints at once, without the queue.
  InvalidateRect(top, &a, FALSE);
  UpdateWindow(top);
  EXPECT_EQ(painted.size(), 2u);
  RedrawWindow(top, &b, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(painted.size(), 3u);
}

TEST_F(Painting, MovingOrRaisingATopLevelWindowRepaintsNothing) {
  HWND a = Top(0, 0, 100, 100);
  HWND b = Top(50, 50, 100, 100);
  HWND child = Child(a, 10, 10, 20, 20);
  PumpMessages();
  Log().clear();
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(b, nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
  EXPECT_EQ(Count(WM_PAINT), 0);
  // A child repaints where it lands, its parent where it was.
  SetWindowPos(child, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PumpMessages();
  EXPECT_EQ(Count(WM_PAINT, child), 1);
  EXPECT_EQ(Count(WM_PAINT, a), 1);
  // Resizing a top-level window repaints it.
  SetWindowPos(b, nullptr, 0, 0, 120, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
  EXPECT_EQ(Count(WM_PAINT, b), 1);
}

TEST_F(Painting, AWindowShownOrMovedRepaintsEveryWindowInsideIt) {
  // A dock holding a bar that clips its children, the bar holding a list:
  // the list must paint whenever the dock comes into view or moves, and
  // when the frame is redrawn with all its children.
  HWND frame = Top(0, 0, 300, 300);
  HWND dock = Child(frame, 0, 200, 300, 100, 1, u"Plain", WS_CHILD);
  HWND bar = Child(dock, 0, 0, 300, 100, 2, u"Plain", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND list = Child(bar, 10, 10, 280, 80, 3);
  PumpMessages();
  struct Step {
    const char* name;
    void (*act)(HWND frame, HWND dock);
  };
  const Step kSteps[] = {
      {"shown", [](HWND, HWND d) { ShowWindow(d, SW_SHOW); }},
      {"moved", [](HWND, HWND d) { SetWindowPos(d, nullptr, 0, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
      {"redrawn with all children",
       [](HWND f, HWND) { RedrawWindow(f, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); }},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    Log().clear();
    step.act(frame, dock);
    PumpMessages();
    EXPECT_EQ(Count(WM_PAINT, list), 1);
  }
  // An ordinary invalidation of a clipping window leaves its children be.
  Log().clear();
  InvalidateRect(bar, nullptr, TRUE);
  PumpMessages();
  EXPECT_EQ(Count(WM_PAINT, list), 0);
}

TEST_F(Painting, ChildrenShareTheParentsInvalidationUnlessClipped) {
  HWND open = Top(0, 0, 200, 200);
  HWND openChild = Child(open, 10, 10, 50, 50);
  HWND clipping = Top(300, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND clippedChild = Child(clipping, 10, 10, 50, 50);
  PumpMessages();
  Log().clear();
  InvalidateRect(open, nullptr, TRUE);
  InvalidateRect(clipping, nullptr, TRUE);
  PumpMessages();
  EXPECT_EQ(Count(WM_PAINT, openChild), 1);
  EXPECT_EQ(Count(WM_PAINT, clippedChild), 0);
  EXPECT_EQ(Count(WM_PAINT, open), 1);
  // The parent paints before its children.
  std::vector<HWND> order;
  for (const Recorded& r : Messages(WM_PAINT)) order.push_back(r.hwnd);
  EXPECT_LT(std::find(order.begin(), order.end(), open), std::find(order.begin(), order.end(), openChild));

  // A handler that never calls BeginPaint is asked once, not for ever.
  OnMessage() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) return 0;
    return std::nullopt;
  };
  Log().clear();
  InvalidateRect(open, nullptr, FALSE);
  PumpMessages();
  EXPECT_EQ(Count(WM_PAINT, open), 1);
}

// A window's context reaches only the window's own visible pixels: the
// clip regions its owner selects, widens, removes or restores narrow that
// and never reach past it, onto a sibling above or another window's frame.
TEST_F(Painting, AWindowContextNeverPaintsOutsideItsVisiblePart) {
  HWND top = Top(0, 0, 300, 200);
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  HWND above = Child(top, 150, 0, 150, 200, 1, u"Plain", style);
  HWND below = Child(top, 0, 0, 200, 200, 2, u"Plain", style);
  PumpMessages();
  const COLORREF aboveColour = ScreenPixel(175, 100);
  ASSERT_NE(aboveColour, RGB(255, 0, 0));
  const RECT everything{-1000, -1000, 1000, 1000};
  struct Case {
    const char* what;
    std::function<void(HDC, HRGN)> clip;
  };
  const Case cases[] = {
      {"copy", [](HDC dc, HRGN big) { SelectClipRgn(dc, big); }},
      {"or", [](HDC dc, HRGN big) { ExtSelectClipRgn(dc, big, RGN_OR); }},
      {"removed", [](HDC dc, HRGN) { SelectClipRgn(dc, nullptr); }},
      {"restored", [](HDC dc, HRGN big) {
         const int saved = SaveDC(dc);
         SelectClipRgn(dc, big);
         RestoreDC(dc, saved);
         ExtSelectClipRgn(dc, nullptr, RGN_COPY);
       }},
  };
  for (const Case& c : cases) {
    HDC dc = GetDC(below);
    HRGN big = CreateRectRgnIndirect(&everything);
    c.clip(dc, big);
    DeleteObject(big);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &everything, red);
    DeleteObject(red);
    ReleaseDC(below, dc);
    EXPECT_EQ(ScreenPixel(100, 100), RGB(255, 0, 0)) << c.what << ": its own part";
    EXPECT_EQ(ScreenPixel(175, 100), aboveColour) << c.what << ": the sibling above";
    InvalidateRect(below, nullptr, TRUE);
    PumpMessages();
  }
  (void)above;
}

COLORREF PixelOf(cairo_surface_t* s, int x, int y) {
  const unsigned char* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
  return RGB(p[2], p[1], p[0]);
}

// Largest difference of any channel between two images of the same size.
int MaxDifference(cairo_surface_t* a, cairo_surface_t* b) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 256;
  int worst = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF p = PixelOf(a, x, y), q = PixelOf(b, x, y);
      for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
  return worst;
}

TEST_F(Painting, CompositedScreenOfOverlappingWindows) {
  SetScreenSize(320, 240);
  // Each window fills its client area with its class brush and draws a disc.
  OnMessage() = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      HBRUSH red = CreateSolidBrush(RGB(200, 30, 30));
      HGDIOBJ old = SelectObject(dc, red);
      SelectObject(dc, GetStockObject(NULL_PEN));
      Ellipse(dc, 10, 10, 50, 50);
      SelectObject(dc, old);
      DeleteObject(red);
      EndPaint(h, &ps);
      return 0;
    }
    return std::nullopt;
  };
  HWND back = Top(20, 20, 180, 140, WS_OVERLAPPEDWINDOW | WS_VISIBLE, u"Plain");
  HWND front = Top(120, 80, 160, 120, WS_POPUP | WS_BORDER | WS_VISIBLE, u"Dbl");
  HWND panel = Child(back, 70, 60, 60, 40, 5, u"Dbl", WS_CHILD | WS_VISIBLE);
  SetWindowLongPtrW(panel, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
  SetWindowPos(panel, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 20, 0};
  SetScrollInfo(back, SB_VERT, &si, TRUE);
  PumpMessages();

  EXPECT_EQ(ScreenPixel(5, 5), GetSysColor(COLOR_BACKGROUND));
  EXPECT_EQ(ScreenPixel(60, 150), GetSysColor(COLOR_WINDOW));          // back window's client
  EXPECT_EQ(ScreenPixel(200, 150), GetSysColor(COLOR_BTNFACE));        // front window covers it
  EXPECT_EQ(ScreenPixel(120 + 1 + 30, 80 + 1 + 30), RGB(200, 30, 30));  // the disc of the front window
  EXPECT_EQ(ScreenPixel(120, 100), GetSysColor(COLOR_WINDOWFRAME));     // its border
  EXPECT_EQ(ScreenPixel(100, 30), GetSysColor(COLOR_INACTIVECAPTION));  // the front window is active
  EXPECT_TRUE(IsWindow(front));

  const std::string out = std::string(MV_TEST_BINARY_DIR) + "/overlap.png";
  ASSERT_TRUE(SaveScreenPng(out).ok());
  cairo_surface_t* saved = cairo_image_surface_create_from_png(out.c_str());
  cairo_surface_t* want = cairo_image_surface_create_from_png(MV_TEST_DATA_DIR "/overlap.png");
  ASSERT_EQ(cairo_surface_status(saved), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference image missing";
  EXPECT_LE(MaxDifference(saved, want), 2);
  cairo_surface_destroy(saved);
  cairo_surface_destroy(want);

  EXPECT_FALSE(SaveScreenPng("/nonexistent-dir/x.png").ok());
}

TEST_F(Painting, ANewWindowHoldsWhatLayBeneathUntilItPaints) {
  SetScreenSize(320, 240);
  OnMessage() = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      HBRUSH red = CreateSolidBrush(RGB(200, 30, 30));
      FillRect(dc, &r, red);
      DeleteObject(red);
      EndPaint(h, &ps);
      return 0;
    }
    return std::nullopt;
  };
  (void)Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE, u"Plain");
  PumpMessages();
  // A menu reads what its window holds before it paints, for its shadow:
  // the red window beneath, and the desktop beyond it.
  HWND menu = Top(150, 50, 100, 60, WS_POPUP | WS_VISIBLE, u"Plain");
  HDC dc = GetWindowDC(menu);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(200, 30, 30));
  EXPECT_EQ(GetPixel(dc, 90, 10), GetSysColor(COLOR_BACKGROUND));
  ReleaseDC(menu, dc);
}

TEST_F(Painting, ScrollMovesPixelsAndInvalidatesTheUncoveredStrip) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, u"Plain");
  PumpMessages();
  HDC dc = GetDC(top);
  RECT band{0, 20, 100, 30};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &band, blue);
  DeleteObject(blue);
  ReleaseDC(top, dc);
  EXPECT_EQ(ScreenPixel(50, 25), RGB(0, 0, 255));

  RECT uncovered{};
  const int kind = ScrollWindowEx(top, 0, -10, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE);
  EXPECT_EQ(kind, SIMPLEREGION);
  EXPECT_EQ(uncovered.top, 90);
  EXPECT_EQ(uncovered.bottom, 100);
  EXPECT_EQ(ScreenPixel(50, 15), RGB(0, 0, 255));  // moved up
  EXPECT_EQ(ScreenPixel(50, 25), GetSysColor(COLOR_WINDOW));
  RECT pending;
  ASSERT_TRUE(GetUpdateRect(top, &pending, FALSE));
  EXPECT_EQ(pending.top, 90);

  // The desktop context reads back the composited screen.
  HDC desk = GetDC(nullptr);
  EXPECT_EQ(GetPixel(desk, 50, 15), RGB(0, 0, 255));
  ReleaseDC(nullptr, desk);
}

TEST_F(Painting, ShownCaretInvertsItsRectangle) {
  HWND top = Top(10, 10, 100, 100, WS_POPUP | WS_VISIBLE, u"Plain");  // white client
  PumpMessages();
  ASSERT_TRUE(CreateCaret(top, nullptr, 2, 16));
  SetCaretPos(20, 30);
  EXPECT_EQ(ScreenPixel(31, 41), RGB(255, 255, 255));  // created hidden
  ShowCaret(top);
  EXPECT_EQ(ScreenPixel(31, 41), RGB(0, 0, 0));
  EXPECT_EQ(ScreenPixel(32, 41), RGB(255, 255, 255));  // two pixels wide
  HideCaret(top);
  EXPECT_EQ(ScreenPixel(31, 41), RGB(255, 255, 255));
  POINT p;
  EXPECT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.y, 30);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(ShowCaret(top));
}

TEST_F(Painting, LayeredWindowsBlendIntoTheScreen) {
  HWND back = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, u"Plain");  // white
  HWND pane = Top(0, 0, 50, 50, WS_POPUP | WS_VISIBLE, u"Dbl", WS_EX_LAYERED | WS_EX_TOPMOST, back);
  EXPECT_FALSE(SetLayeredWindowAttributes(back, 0, 128, LWA_ALPHA));  // not layered
  EXPECT_FALSE(SetLayeredWindowAttributes(pane, RGB(1, 2, 3), 0, LWA_COLORKEY));
  ASSERT_TRUE(SetLayeredWindowAttributes(pane, 0, 229, LWA_ALPHA));
  PumpMessages();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF seen = ScreenPixel(25, 25);
  const auto blend = [](int front, int under) { return (front * 229 + under * 26) / 255; };
  EXPECT_NEAR(GetRValue(seen), blend(GetRValue(face), 255), 1);
  EXPECT_NEAR(GetBValue(seen), blend(GetBValue(face), 255), 1);
  BYTE alpha = 0;
  EXPECT_TRUE(GetLayeredWindowAttributes(pane, nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 229);
}

// Parent and children each fill their client area with their own colour.
struct Filled {
  HWND hwnd;
  COLORREF color;
};

std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> FillOnPaint(
    std::vector<Filled> windows, std::function<void(HWND)> onPaint = nullptr) {
  return [windows, onPaint](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    for (const Filled& f : windows) {
      if (f.hwnd != h) continue;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      HBRUSH b = CreateSolidBrush(f.color);
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      if (onPaint) onPaint(h);
      return 0;
    }
    return std::nullopt;
  };
}

TEST_F(Painting, AChildPaintedFirstStaysAboveItsParent) {
  const COLORREF kParent = RGB(0, 0, 200), kChild = RGB(200, 0, 0), kGrand = RGB(0, 200, 0);
  struct Case {
    const char* label;
    DWORD parentStyle;
    UINT redraw;      // how the parent is invalidated; 0: InvalidateRect
    bool updateChild; // the child paints at once, before the parent
  };
  const Case cases[] = {
      {"children share the invalidation", WS_POPUP | WS_VISIBLE, 0, true},
      {"clipping parent, all children invalidated", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, true},
      {"child not invalidated", WS_POPUP | WS_VISIBLE, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN, false},
      {"parent erased at once", WS_POPUP | WS_VISIBLE,
       RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_NOCHILDREN, false},
      {"ordinary order", WS_POPUP | WS_VISIBLE, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetWindowSystem();
    Register(u"Plain", 0, COLOR_WINDOW + 1);
    HWND parent = Top(0, 0, 100, 100, c.parentStyle);
    HWND child = Child(parent, 20, 20, 40, 40);
    HWND grand = Child(child, 10, 10, 10, 10);
    OnMessage() = FillOnPaint({{parent, kParent}, {child, kChild}, {grand, kGrand}});
    PumpMessages();
    ASSERT_EQ(ScreenPixel(25, 25), kChild);
    if (c.redraw) RedrawWindow(parent, nullptr, nullptr, c.redraw);
    else InvalidateRect(parent, nullptr, TRUE);
    if (c.updateChild) UpdateWindow(child);
    PumpMessages();
    EXPECT_EQ(ScreenPixel(5, 5), kParent);
    EXPECT_EQ(ScreenPixel(25, 25), kChild);
    EXPECT_EQ(ScreenPixel(35, 35), kGrand);
  }

  // Only the grandchild paints first; the child and the parent after it.
  HWND parent = Top(200, 0, 100, 100);
  HWND child = Child(parent, 20, 20, 40, 40);
  HWND grand = Child(child, 10, 10, 10, 10);
  OnMessage() = FillOnPaint({{parent, kParent}, {child, kChild}, {grand, kGrand}});
  PumpMessages();
  InvalidateRect(parent, nullptr, TRUE);
  UpdateWindow(grand);
  PumpMessages();
  EXPECT_EQ(ScreenPixel(225, 25), kChild);
  EXPECT_EQ(ScreenPixel(235, 35), kGrand);

  // A child's part still pending is painted by the parent, then the child.
  std::vector<HWND> order;
  OnMessage() = FillOnPaint({{parent, kParent}, {child, kChild}, {grand, kGrand}}, [&](HWND h) { order.push_back(h); });
  const RECT corner{0, 0, 30, 30};  // parent client: covers part of the child
  InvalidateRect(parent, &corner, TRUE);
  PumpMessages();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], parent);
  EXPECT_EQ(order[1], child);
  EXPECT_EQ(ScreenPixel(225, 25), kChild);
}

// Pixels of a window's caption band that are not the caption's own colour.
int CaptionInk(HWND h, int* leftmost, int* rightmost) {
  RECT wr;
  GetWindowRect(h, &wr);
  POINT client{0, 0};
  ClientToScreen(h, &client);
  const int frame = client.x - wr.left;
  int ink = 0;
  *leftmost = 1 << 20;
  *rightmost = -1;
  const mv::ScreenSnapshot screen;
  for (int y = wr.top + frame + 1; y < wr.top + frame + GetSystemMetrics(SM_CYCAPTION) - 2; ++y)
    for (int x = wr.left + frame; x < wr.right - frame; ++x) {
      const COLORREF p = screen.Pixel(x, y);
      if (p == GetSysColor(COLOR_ACTIVECAPTION) || p == GetSysColor(COLOR_INACTIVECAPTION)) continue;
      ++ink;
      *leftmost = std::min(*leftmost, x - static_cast<int>(wr.left));
      *rightmost = std::max(*rightmost, x - static_cast<int>(wr.left));
    }
  return ink;
}

TEST_F(Painting, CaptionShowsTheTitle) {
  SetScreenSize(400, 300);
  struct Case {
    const char* label;
    DWORD style;
    int buttons;  // caption buttons on the right
  };
  const Case cases[] = {
      {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME | WS_VISIBLE, 1},
      {"frame window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 3},
      {"caption only", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HWND h = Top(20, 20, 300, 100, c.style);
    PumpMessages();
    int left = 0, right = 0;
    EXPECT_EQ(CaptionInk(h, &left, &right), 0);  // no title, nothing drawn
    SetWindowTextW(h, u"Settings for the drawing");
    PumpMessages();
    EXPECT_GT(CaptionInk(h, &left, &right), 40);
    EXPECT_LT(left, 40);  // left-aligned
    EXPECT_LT(right, 300 - c.buttons * GetSystemMetrics(SM_CXSIZE));
    // A title too long for the caption stops short of the buttons.
    SetWindowTextW(h, std::u16string(200, u'W').c_str());
    PumpMessages();
    CaptionInk(h, &left, &right);
    EXPECT_LT(right, 300 - c.buttons * GetSystemMetrics(SM_CXSIZE));
    SetWindowTextW(h, u"");
    PumpMessages();
    EXPECT_EQ(CaptionInk(h, &left, &right), 0);
    DestroyWindow(h);
  }
}

// Document windows inside a frame, cascaded as the window menu does: each
// caption band shows its title, and only the active one's in the active
// caption colour.
TEST_F(Painting, CascadedChildWindowsShowTheirTitles) {
  SetScreenSize(600, 400);
  HWND frame = Top(0, 0, 560, 380, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::vector<HWND> children;
  for (const char16_t* title : {u"Plan", u"Elevation", u"Section"}) {
    const int step = static_cast<int>(children.size()) * (GetSystemMetrics(SM_CYCAPTION) + 4);
    HWND child = CreateWindowExW(0, u"Plain", title, WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, step, step, 300,
                                 200, frame, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    children.push_back(child);
  }
  PumpMessages();
  for (HWND child : children) {
    SCOPED_TRACE(::testing::Message() << "child " << (&child - children.data()));
    int left = 0, right = 0;
    EXPECT_GT(CaptionInk(child, &left, &right), 20) << "the title shows";
  }
  // The last one is made the active document window.
  SendMessageW(children.back(), WM_NCACTIVATE, TRUE, 0);
  PumpMessages();
  {
    const ScreenSnapshot screen;
    for (std::size_t i = 0; i < children.size(); ++i) {
      RECT r;
      GetWindowRect(children[i], &r);
      const COLORREF band = screen.Pixel(r.right - 20, r.top + GetSystemMetrics(SM_CYCAPTION) / 2);
      EXPECT_EQ(band, GetSysColor(i + 1 == children.size() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)) << i;
    }
  }
  // Moved by the cascade after they were shown.
  for (std::size_t i = 0; i < children.size(); ++i) {
    const int step = static_cast<int>(i) * (GetSystemMetrics(SM_CYCAPTION) + 6) + 10;
    SetWindowPos(children[i], HWND_TOP, step, step, 320, 220, SWP_SHOWWINDOW);
  }
  PumpMessages();
  for (HWND child : children) {
    SCOPED_TRACE(::testing::Message() << "moved child " << (&child - children.data()));
    int left = 0, right = 0;
    EXPECT_GT(CaptionInk(child, &left, &right), 20) << "the title shows";
  }
}

}  // namespace
}  // namespace mv::testing
