// The looks: the draw manager's effects checked pixel by pixel on a memory
// bitmap, the flat palette from the classic system colours, the current
// manager's life, the themed look's fallbacks, and each look painting docked
// toolbars, a dock bar, a popup menu and spin buttons (reference pictures).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>

#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/gdi/dib32.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_draw_manager.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_spin_button_ctrl.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_visual_manager_winxp.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

// A white 32-bit memory bitmap whose pixels the test reads directly.
class LookCanvas {
 public:
  LookCanvas(int width, int height) : m_width(width) {
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = mv::CreateTopDownDib32(width, height, &m_bits);
    m_old = SelectObject(m_dc, m_bitmap);
    const RECT all{0, 0, width, height};
    FillSolidRect(m_dc, &all, RGB(255, 255, 255));
  }
  ~LookCanvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }
  COLORREF At(int x, int y) const {
    GdiFlush();
    const std::uint8_t* p = m_bits + 4 * (y * m_width + x);
    return RGB(p[2], p[1], p[0]);
  }

 private:
  int m_width;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
  std::uint8_t* m_bits = nullptr;
};

TEST(DrawManager, ColourArithmetic) {
  struct ChannelCase {
    int channel;
    double factor;
    int expected;
  };
  // Black is lifted by a brightening factor; results are capped at 255.
  for (const ChannelCase& c : {ChannelCase{0, 1.03, 8}, ChannelCase{200, 1.03, 206}, ChannelCase{250, 1.05, 255},
                               ChannelCase{0, 0.5, 0}, ChannelCase{101, 0.5, 51}}) {
    EXPECT_EQ(MVSDrawManager::ScaleChannel(c.channel, c.factor), c.expected) << c.channel << " x " << c.factor;
  }
  EXPECT_EQ(MVSDrawManager::ScalePercent(RGB(200, 100, 250), 110), RGB(220, 110, 255));
  EXPECT_EQ(MVSDrawManager::ScaleColorRgb(RGB(255, 255, 255), 0.976, 0.973, 0.969), RGB(249, 248, 247));
  // A shadow pixel (blue low) at 75 percent, then a quarter of a red tint.
  EXPECT_EQ(MVSDrawManager::ShadePixel(0x00C86440, 75, static_cast<COLORREF>(-1)), 0x00964B30u);
  EXPECT_EQ(MVSDrawManager::ShadePixel(0x00C86440, 100, RGB(255, 0, 0)), 0x00D54B30u);
}

TEST(DrawManager, BandedGradientEndsAndClip) {
  LookCanvas canvas(80, 70);
  MVSDrawManager draw(canvas.dc());
  // Horizontal stripes: the start colour at the bottom, the top band one
  // sixty-fourth short of the finish colour.
  draw.FillBandedGradient(CRect(0, 0, 10, 64), RGB(224, 224, 224), RGB(255, 255, 255), TRUE);
  EXPECT_EQ(canvas.At(5, 63), RGB(224, 224, 224));
  EXPECT_EQ(canvas.At(5, 0), RGB(254, 254, 254));
  // A low rectangle skips its empty bands: its bottom row is band 6.
  draw.FillBandedGradient(CRect(10, 0, 20, 10), RGB(224, 224, 224), RGB(255, 255, 255), TRUE);
  EXPECT_EQ(canvas.At(15, 9), RGB(226, 226, 226));
  // Vertical stripes run from the left.
  draw.FillBandedGradient(CRect(20, 0, 84, 5), RGB(0, 0, 0), RGB(128, 0, 64), FALSE);
  EXPECT_EQ(canvas.At(20, 2), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(79, 2), RGB(118, 0, 59));
  // Only bands meeting the clip are painted, but those whole.
  const CRect clip(0, 66, 3, 67);
  draw.FillBandedGradient(CRect(0, 64, 80, 70), RGB(0, 0, 0), RGB(0, 0, 255), FALSE, &clip);
  EXPECT_EQ(canvas.At(0, 69), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(40, 66), RGB(255, 255, 255));
  // Equal colours fill the whole rectangle, the clip notwithstanding.
  draw.FillBandedGradient(CRect(0, 64, 80, 70), RGB(9, 9, 9), RGB(9, 9, 9), FALSE, &clip);
  EXPECT_EQ(canvas.At(79, 69), RGB(9, 9, 9));
}

TEST(DrawManager, SmoothGradientRunsAlongItsLine) {
  LookCanvas canvas(100, 20);
  MVSDrawManager draw(canvas.dc());
  // Along the rectangle's diagonal by default; a flat line makes it horizontal.
  const CRect line(0, 0, 100, 0);
  draw.FillSmoothGradient(CRect(0, 0, 100, 10), RGB(0, 0, 0), RGB(255, 255, 255), &line);
  EXPECT_LE(GetRValue(canvas.At(0, 5)), 4);
  EXPECT_GE(GetRValue(canvas.At(99, 5)), 250);
  EXPECT_NEAR(GetRValue(canvas.At(50, 5)), 128, 6);
  EXPECT_EQ(canvas.At(50, 2), canvas.At(50, 8)) << "no change across the line";
  draw.FillSmoothGradient(CRect(0, 10, 100, 20), RGB(255, 0, 0), RGB(0, 0, 255));
  EXPECT_GT(GetRValue(canvas.At(0, 10)), 240);
  EXPECT_GT(GetBValue(canvas.At(99, 19)), 240);
}

TEST(DrawManager, ShadeRectScalesOrLightensAndKeepsTheTransparentColour) {
  LookCanvas canvas(4, 1);
  const COLORREF colours[4] = {RGB(0, 0, 0), RGB(200, 100, 50), RGB(1, 2, 3), RGB(255, 255, 255)};
  for (int x = 0; x < 4; ++x) SetPixelV(canvas.dc(), x, 0, colours[x]);
  MVSDrawManager draw(canvas.dc());
  EXPECT_TRUE(draw.ShadeRect(CRect(0, 0, 4, 1), 100));
  EXPECT_EQ(canvas.At(1, 0), RGB(200, 100, 50));
  EXPECT_TRUE(draw.ShadeRect(CRect(1, 0, 3, 1), 50, RGB(1, 2, 3)));
  EXPECT_EQ(canvas.At(1, 0), RGB(100, 50, 25));
  EXPECT_EQ(canvas.At(2, 0), RGB(1, 2, 3));
  // -1: half-way to the button highlight (white): black becomes 127.
  EXPECT_TRUE(draw.ShadeRect(CRect(0, 0, 1, 1), -1));
  EXPECT_EQ(canvas.At(0, 0), RGB(127, 127, 127));
  EXPECT_TRUE(draw.ShadeRect(CRect(3, 0, 2, 1), 50));  // inverted: nothing
  EXPECT_EQ(canvas.At(3, 0), RGB(255, 255, 255));
}

TEST(DrawManager, CastShadowShadesTheLShapeOnceWithFadingEnds) {
  // A 10 x 8 rectangle at (0, 0), depth 4, 100 to 75 percent on white.
  LookCanvas canvas(20, 16);
  EXPECT_TRUE(MVSDrawManager(canvas.dc()).CastShadow(CRect(0, 0, 10, 8), 4, 100, 75));
  const std::set<int> once = {255 * 75 / 100, 255 * 81 / 100, 255 * 87 / 100, 255 * 93 / 100, 255 * 99 / 100};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 20; ++x) {
      const int value = GetRValue(canvas.At(x, y));
      const bool shaded = x >= 4 && y >= 4 && x < 14 && y < 12 && (x >= 10 || y >= 8);
      if (shaded) {
        EXPECT_TRUE(once.count(value)) << "(" << x << "," << y << ") = " << value;
      } else {
        EXPECT_EQ(value, 255) << "(" << x << "," << y << ")";
      }
    }
  }
  // The band next to the rectangle is darkest; the fading corners are light.
  EXPECT_EQ(GetRValue(canvas.At(10, 8)), 191);
  EXPECT_EQ(GetRValue(canvas.At(13, 8)), 237);
  EXPECT_EQ(GetRValue(canvas.At(10, 4)), 252);
  EXPECT_EQ(GetRValue(canvas.At(4, 8)), 252);
  EXPECT_EQ(GetRValue(canvas.At(7, 8)), 206);
}

TEST(DrawManager, CastShadowSavesItsStripsAndDrawsThemBack) {
  LookCanvas canvas(20, 16);
  HBITMAP bottom = nullptr, right = nullptr;
  MVSDrawManager draw(canvas.dc());
  EXPECT_TRUE(draw.CastShadow(CRect(0, 0, 10, 8), 4, 100, 75, &bottom, &right));
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(right, nullptr);
  const COLORREF shaded = canvas.At(10, 8);
  // The window behind is repainted; the saved strips put the shadow back
  // without computing it again.
  FillSolidRect(canvas.dc(), 0, 0, 20, 16, RGB(255, 255, 255));
  EXPECT_TRUE(draw.CastShadow(CRect(0, 0, 10, 8), 4, 100, 75, &bottom, &right));
  EXPECT_EQ(canvas.At(10, 8), shaded);
  EXPECT_EQ(canvas.At(3, 9), RGB(255, 255, 255));
  DeleteObject(bottom);
  DeleteObject(right);
}

TEST(UiData, BarColoursBrushesAndCheckedMidpoint) {
  MVSUiData& ui = MVSUiData::Instance();
  ui.RefreshSystemColors();
  HBRUSH face = ui.buttonFaceBrush;
  ui.RefreshSystemColors();
  // The wrapped system brushes survive a refresh untouched.
  EXPECT_EQ(ui.buttonFaceBrush, face);
  EXPECT_NE(GetObjectType(face), 0u);
  EXPECT_EQ(ui.barFaceColor, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ui.menuTextColor, GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(ui.inactiveBorderColor, GetSysColor(COLOR_INACTIVEBORDER));
  ASSERT_GT(ui.bitsPerPixel, 8);
  // More than 256 colours: checked buttons get the face/highlight midpoint.
  LookCanvas canvas(2, 2);
  ui.FillCheckedRect(canvas.dc(), CRect(0, 0, 2, 2));
  EXPECT_EQ(canvas.At(0, 0), RGB(233, 231, 227));
  EXPECT_EQ(canvas.At(1, 0), RGB(233, 231, 227));

  // The exit clean-up frees the fonts and the checked brush, never the
  // system brushes; a refresh builds them again.
  ui.ReleaseResources();
  EXPECT_EQ(ui.menuFont, nullptr);
  EXPECT_EQ(ui.checkedBrush, nullptr);
  EXPECT_NE(GetObjectType(face), 0u);
  ui.RefreshSystemColors();
  ui.RefreshFonts();
  EXPECT_NE(ui.menuFont, nullptr);
  EXPECT_GT(ui.textHeight, 2);
}

TEST(Looks, FlatPaletteFromTheClassicColours) {
  CMVSPVisualManagerXP flat(TRUE);
  EXPECT_EQ(flat.menuBackColor, RGB(249, 248, 247));
  EXPECT_EQ(flat.highlightColor, RGB(177, 185, 210));
  EXPECT_EQ(flat.highlightPressedColor, RGB(154, 161, 183));
  EXPECT_EQ(flat.checkedColor, RGB(209, 212, 223));
  EXPECT_EQ(flat.menuBorderColor, RGB(116, 114, 110));
  EXPECT_EQ(flat.gripperColor, RGB(140, 140, 140));
  EXPECT_EQ(flat.highlightBorderColor, RGB(10, 36, 106));
  LOGPEN pen{};
  ASSERT_NE(GetObjectW(flat.separatorPen, sizeof(pen), &pen), 0);
  EXPECT_EQ(pen.lopnColor, RGB(182, 179, 172));
  LOGBRUSH brush{};
  ASSERT_NE(GetObjectW(flat.dragFrameBrush, sizeof(brush), &brush), 0);
  EXPECT_EQ(brush.lbColor, RGB(109, 109, 109));
  // The face (lightness about 0.81) is lightened to 1.03 times that.
  EXPECT_GT(GetRValue(flat.barBackColor), 212);
  EXPECT_GT(GetBValue(flat.barBackColor), 200);
}

TEST(Looks, CurrentManagerIsTheThemedLookAndTemporaryOnesLeaveItAlone) {
  CMVSPVisualManager::DestroyInstance();
  CMVSPVisualManager* current = CMVSPVisualManager::GetInstance();
  EXPECT_NE(dynamic_cast<CMVSPWinXPVisualManager*>(current), nullptr);
  EXPECT_TRUE(current->autoDelete);
  EXPECT_EQ(CMVSPVisualManager::GetInstance(), current);
  delete new CMVSPVisualManagerXP(TRUE);
  EXPECT_EQ(CMVSPVisualManager::GetInstance(), current);
  // A chosen class replaces the manager GetInstance made; null goes back.
  CMVSPVisualManager::SetManagerClass(RUNTIME_CLASS(CMVSPVisualManagerXP));
  CMVSPVisualManager* flat = CMVSPVisualManager::GetInstance();
  EXPECT_EQ(flat->GetRuntimeClass(), RUNTIME_CLASS(CMVSPVisualManagerXP));
  EXPECT_FALSE(flat->HasToolbarTheme());
  CMVSPVisualManager::SetManagerClass(nullptr);
  EXPECT_NE(dynamic_cast<CMVSPWinXPVisualManager*>(CMVSPVisualManager::GetInstance()), nullptr);
  // Deleting the current manager clears it: the next call makes a new one.
  delete CMVSPVisualManager::GetInstance();
  CMVSPVisualManager* fresh = CMVSPVisualManager::GetInstance();
  EXPECT_NE(dynamic_cast<CMVSPWinXPVisualManager*>(fresh), nullptr);
  EXPECT_TRUE(fresh->autoDelete);
}

TEST(Looks, ThemedLookFallsBackWithVisualStylesOff) {
  {
    CMVSPWinXPVisualManager themed(TRUE);
    EXPECT_TRUE(themed.HasToolbarTheme());
    EXPECT_TRUE(themed.HasSpinTheme());
    CSize padding;
    themed.GetButtonPadding(&padding);
    EXPECT_EQ(padding, CSize(2, 2));
  }
  MVSSetVisualStyles(false);
  CMVSPWinXPVisualManager plain(TRUE);
  MVSSetVisualStyles(true);
  EXPECT_FALSE(plain.HasToolbarTheme());
  EXPECT_FALSE(plain.HasSpinTheme());
  EXPECT_FALSE(plain.IsWindowThemed());
  CSize padding;
  plain.GetButtonPadding(&padding);
  EXPECT_EQ(padding, CSize(0, 0));
  // Without a spin theme the spin painting does nothing.
  LookCanvas canvas(16, 20);
  CDC dc;
  dc.Attach(canvas.dc());
  plain.PaintSpinButtons(&dc, CRect(0, 0, 16, 20), 0, 0, FALSE, nullptr);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
  dc.Detach();
}

TEST(Looks, DocumentButtonsAndSpinStatesPerLook) {
  struct MdiCase {
    const CRuntimeClass* look;
    bool stylesOn;
    UINT state;
    BOOL highlighted;
    bool cornerPainted;  // the button's fill reaches (2, 2)
  };
  // Flat: a disabled highlighted button is only its glyph; a highlighted one
  // gets the highlight fill. Themed: hot buttons get the theme's hot fill.
  CMVSPVisualManager::GetInstance();  // the looks made below stay out of the current place
  for (const MdiCase& c : {MdiCase{RUNTIME_CLASS(CMVSPVisualManagerXP), true, TBBS_DISABLED, TRUE, false},
                           MdiCase{RUNTIME_CLASS(CMVSPVisualManagerXP), true, 0, TRUE, true},
                           MdiCase{RUNTIME_CLASS(CMVSPVisualManagerXP), true, 0, FALSE, false},
                           MdiCase{RUNTIME_CLASS(CMVSPWinXPVisualManager), true, 0, TRUE, true},
                           MdiCase{RUNTIME_CLASS(CMVSPWinXPVisualManager), false, TBBS_DISABLED, TRUE, false}}) {
    MVSSetVisualStyles(c.stylesOn);
    std::unique_ptr<CMVSPVisualManager> look(static_cast<CMVSPVisualManager*>(c.look->CreateObject()));
    look->isTemporary = TRUE;
    look->RefreshColors();
    MVSSetVisualStyles(true);
    LookCanvas canvas(18, 18);
    CDC dc;
    dc.Attach(canvas.dc());
    look->PaintMdiButton(&dc, CRect(0, 0, 18, 18), SC_MINIMIZE, c.state, c.highlighted);
    EXPECT_EQ(canvas.At(2, 2) != RGB(255, 255, 255), c.cornerPainted) << c.look->m_lpszClassName << " " << c.state;
    // Other commands draw nothing.
    FillSolidRect(canvas.dc(), 0, 0, 18, 18, RGB(255, 255, 255));
    look->PaintMdiButton(&dc, CRect(0, 0, 18, 18), SC_MAXIMIZE, 0, TRUE);
    EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 255));
    dc.Detach();
  }

  // A spin at the lower end of its range draws its first half disabled.
  CMVSPWinXPVisualManager themed(TRUE);
  LookCanvas canvas(16, 20);
  CDC dc;
  dc.Attach(canvas.dc());
  themed.PaintSpinButtons(&dc, CRect(0, 0, 16, 20), 16, 0, FALSE, nullptr);
  const COLORREF disabledBorder = canvas.At(8, 0), enabledBorder = canvas.At(8, 19);
  EXPECT_NE(disabledBorder, enabledBorder);
  themed.PaintSpinButtons(&dc, CRect(0, 0, 16, 20), 0, 16, FALSE, nullptr);
  EXPECT_EQ(canvas.At(8, 0), enabledBorder);
  EXPECT_EQ(canvas.At(8, 19), disabledBorder);
  dc.Detach();
}

// A frame of the program's kind: a menu bar, a toolbar with a gripper docked
// at the top, another at the left.
class LooksTestFrame : public CMVSMDIFrameWnd {
 public:
  CMVSMenuBar menuBar;
  CMVSToolBar top, left;
  HMENU menu = nullptr;  // File (Open, -, Save greyed), Help

 protected:
  int OnCreate(CREATESTRUCT* cs) {
    if (CMVSMDIFrameWnd::OnCreate(cs) == -1) return -1;
    ::SetMenu(m_hWnd, menu);
    if (!menuBar.Create(this)) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    for (auto [bar, align] : {std::pair{&top, CBRS_TOP}, std::pair{&left, CBRS_LEFT}}) {
      if (!bar->Create(this, WS_CHILD | WS_VISIBLE | align | CBRS_GRIPPER, align == CBRS_TOP ? 0xE810 : 0xE811))
        return -1;
      bar->LoadToolBar(mvtest::kToolbarId);
      bar->EnableDocking(CBRS_ALIGN_ANY);
    }
    DockControlBar(&top, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&left, AFX_IDW_DOCKBAR_LEFT);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LooksTestFrame, CMVSMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class LooksOnScreen : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    InitCommonControls();
    mv::SetScreenSize(420, 260);
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::menuShadows = FALSE;
    MVSMenuOptions::recentlyUsedMenus = FALSE;
  }
  LooksTestFrame* NewFrame() {
    auto* frame = new LooksTestFrame;
    frame->menu = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, mvtest::kCmdOpen, u"&Open");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING | MF_GRAYED, mvtest::kCmdSave, u"&Save");
    AppendMenuW(frame->menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    AppendMenuW(frame->menu, MF_STRING, 0xE140, u"&Help");
    frame->m_bAutoMenuEnable = FALSE;
    EXPECT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 420, 260);
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->RecalcLayout();
    mv::PumpMessages();
    return frame;
  }
  void CloseFrame(LooksTestFrame* frame) {
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    mv::PumpMessages();
    DestroyMenu(frame->menu);
    delete frame;
  }
  void TearDown() override {
    CMVSPVisualManager::SetManagerClass(nullptr);
    MVSMenuOptions::menuShadows = TRUE;
    MVSMenuOptions::recentlyUsedMenus = TRUE;
    mvtest::ResetAll();
  }
  CWinApp app{u"Looks"};
};

TEST_P(LooksOnScreen, ToolbarsDockBarMenuAndSpins) {
  const std::string name = GetParam();
  const CRuntimeClass* look = name == "classic" ? RUNTIME_CLASS(CMVSPVisualManager)
                              : name == "flat"  ? RUNTIME_CLASS(CMVSPVisualManagerXP)
                                                : nullptr;
  CMVSPVisualManager::SetManagerClass(look);

  auto* frame = NewFrame();
  // A maximised document window hands its buttons to the menu bar.
  auto* child = new CMDIChildWnd;
  child->m_bAutoDelete = TRUE;
  child->m_hMenuShared = frame->menu;
  ASSERT_TRUE(child->Create(nullptr, u"Drawing", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, RECT{10, 10, 200, 100},
                            frame));
  child->MDIActivate();
  child->MDIMaximize();
  mv::PumpMessages();
  ASSERT_EQ(frame->menuBar.GetMdiButtonCount(), 3);
  HWND spinWindow = CreateWindowExW(0, UPDOWN_CLASSW, u"", WS_CHILD | WS_VISIBLE, 330, 150, 16, 28,
                                    frame->GetSafeHwnd(), nullptr, nullptr, nullptr);
  CMVSPSpinButtonCtrl spin;
  ASSERT_TRUE(spin.SubclassWindow(spinWindow));
  spin.SendMessage(UDM_SETRANGE32, 0, 10);
  spin.SendMessage(UDM_SETPOS32, 0, 0);
  // The File menu open from its title.
  CMVSToolbarMenuButton* file = nullptr;
  for (int i = 0; i < frame->menuBar.GetButtonCount() && !file; ++i) {
    auto* button = dynamic_cast<CMVSToolbarMenuButton*>(frame->menuBar.GetButton(i));
    if (button && button->text.Compare(u"&File") == 0) file = button;
  }
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->HandleClick(&frame->menuBar, FALSE));
  mv::PumpMessages();

  mvtest::ExpectScreenAsBefore("look_" + name + ".png");

  spin.UnsubclassWindow();
  CloseFrame(frame);
}

INSTANTIATE_TEST_SUITE_P(EachLook, LooksOnScreen, ::testing::Values("classic", "flat", "themed"));

TEST_F(LooksOnScreen, SwitchingLooksRepaintsTheBars) {
  auto* frame = NewFrame();
  CRect side;
  frame->GetControlBar(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&side);
  const CPoint probe(side.right - 10, side.top + 1);  // the top side beside the toolbar
  const auto shown = [&] {
    mv::PumpMessages();
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, probe.x, probe.y);
    ReleaseDC(nullptr, screen);
    return colour;
  };
  CMVSPVisualManager::SetManagerClass(RUNTIME_CLASS(CMVSPVisualManager));
  EXPECT_EQ(shown(), GetSysColor(COLOR_BTNFACE));
  CMVSPVisualManager::SetManagerClass(nullptr);  // themed: the grey-to-white gradient, nearly white at the top
  EXPECT_GT(GetRValue(shown()), 245);
  CloseFrame(frame);
}

}  // namespace
