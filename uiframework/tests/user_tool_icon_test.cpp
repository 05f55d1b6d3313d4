// User tools' icons: the program's icon found through its desktop entry
// and the icon theme (in folders of the test's own), the default picture
// for programs the desktop does not know, and the icon drawn in place of
// the strip image on toolbars and in menus, where the tools replace their
// placeholder item.
#include "uiframework/mvs_user_tool_icon.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_user_tools.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

namespace fs = std::filesystem;
constexpr UINT kIconPlaceholder = 1100, kIconFirstTool = 1101, kIconLastTool = 1105;
constexpr COLORREF kPainterRed = RGB(220, 20, 20);

// Sets an environment variable for the scope of a test.
class ScopedIconEnv {
 public:
  ScopedIconEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedIconEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  ScopedIconEnv(const ScopedIconEnv&) = delete;
  ScopedIconEnv& operator=(const ScopedIconEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// A square PNG of `side` pixels: transparent, with an opaque square of
// `colour` in its middle half.
void WriteIconPng(const fs::path& file, int side, COLORREF colour) {
  fs::create_directories(file.parent_path());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
  cairo_rectangle(cr, side / 4.0, side / 4.0, side / 2.0, side / 2.0);
  cairo_fill(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(surface, file.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

void WriteIconTestFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A white canvas the icons are drawn on.
class IconCanvas {
 public:
  IconCanvas() : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(mv::CreateTopDownDib32(48, 32)) {
    m_old = SelectObject(m_dc, m_bitmap);
    PatBlt(m_dc, 0, 0, 48, 32, WHITENESS);
  }
  ~IconCanvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y) & 0xFFFFFF; }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

class UserToolIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("tool_icons_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    // The user's folder names the painter's icon; the system folder holds
    // the theme's picture and one icon named after its program.
    WriteIconTestFile(m_dir / "home/applications/painter.desktop",
              "[Desktop Entry]\nType=Application\nName=Painter\nExec=\"/opt/paint/painter\" %f\nIcon=painter-logo\n"
              "[Desktop Action New]\nExec=other\nIcon=wrong\n");
    WriteIconPng(m_dir / "system/icons/hicolor/32x32/apps/painter-logo.png", 32, kPainterRed);
    WriteIconPng(m_dir / "system/pixmaps/sketcher.png", 16, RGB(20, 20, 220));
    // An executable on the test's search path.
    WriteIconTestFile(m_dir / "bin/painter", "#!/bin/sh\n");
    chmod((m_dir / "bin/painter").c_str(), 0755);
    m_home.emplace("XDG_DATA_HOME", (m_dir / "home").string());
    m_dirs.emplace("XDG_DATA_DIRS", (m_dir / "system").string());
    m_path.emplace("PATH", (m_dir / "bin").string());
  }
  void TearDown() override {
    m_path.reset();
    m_dirs.reset();
    m_home.reset();
    fs::remove_all(m_dir);
    mvtest::ResetAll();
  }
  static COLORREF Middle(HICON icon) {
    IconCanvas canvas;
    DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return canvas.At(8, 8);
  }
  static COLORREF Corner(HICON icon) {
    IconCanvas canvas;
    DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return canvas.At(1, 1);
  }

  fs::path m_dir;
  std::optional<ScopedIconEnv> m_home, m_dirs, m_path;
};

TEST(DesktopEntry, ReadsTheMainGroupOnly) {
  struct Case {
    const char* text;
    const char* exec;
    const char* tryExec;
    const char* icon;
  } const cases[] = {
      {"[Desktop Entry]\nExec=gimp-2.10 %U\nIcon=gimp\n", "gimp-2.10", "", "gimp"},
      {"[Desktop Entry]\r\nExec = \"/opt/My App/run\" --x\r\nTryExec=/opt/My App/run\r\n", "/opt/My App/run",
       "/opt/My App/run", ""},
      {"# comment\n[Desktop Entry]\nIcon[de]=falsch\nIcon=right\n[Other]\nIcon=wrong\nExec=no\n", "", "", "right"},
      {"Exec=before-any-group\n[Desktop Entry]\n", "", "", ""},
      {"[Desktop Entry]\nExec=\"unterminated \\\"quote\n", "unterminated \"quote", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const mv::DesktopEntryIcon entry = mv::ParseDesktopEntry(c.text);
    EXPECT_EQ(entry.exec, c.exec);
    EXPECT_EQ(entry.tryExec, c.tryExec);
    EXPECT_EQ(entry.icon, c.icon);
  }
}

TEST_F(UserToolIcons, ProgramIconComesFromItsDesktopEntryOrItsName) {
  HICON painter = mv::LoadProgramIcon("/usr/local/bin/painter", 16);
  ASSERT_NE(painter, nullptr) << "the entry's program has the same name";
  EXPECT_EQ(Middle(painter), kPainterRed) << "scaled down from the 32-pixel picture";
  EXPECT_EQ(Corner(painter), RGB(255, 255, 255)) << "transparent outside the square";
  DestroyIcon(painter);

  HICON sketcher = mv::LoadProgramIcon("sketcher", 16);
  ASSERT_NE(sketcher, nullptr) << "no entry: the icon named after the program";
  EXPECT_EQ(Middle(sketcher), RGB(20, 20, 220));
  DestroyIcon(sketcher);

  EXPECT_EQ(mv::LoadProgramIcon("/bin/unknown-program", 16), nullptr);
  // Stored tools can name anything: a name too long for a path finds none.
  EXPECT_EQ(mv::LoadProgramIcon(std::string(5000, 'x'), 16), nullptr);
  EXPECT_EQ(mv::LoadProgramIcon("/" + std::string(5000, 'x'), 16), nullptr);
  EXPECT_EQ(mv::FindProgramOnSearchPath("painter"), (m_dir / "bin/painter").string());
  EXPECT_EQ(mv::FindProgramOnSearchPath("absent"), "");
  EXPECT_EQ(mv::FindProgramOnSearchPath("./local/painter"), "./local/painter") << "a folder part: taken as it is";
}

TEST_F(UserToolIcons, ToolTakesItsProgramsIconOrTheSharedDefault) {
  CMVSUserTool tool;
  tool.SetCommand(u"painter");  // a bare name found on the search path
  ASSERT_NE(tool.GetIcon(), nullptr);
  EXPECT_EQ(Middle(tool.GetIcon()), kPainterRed);

  tool.SetCommand(u"absent-program");
  const HICON fallback = tool.GetIcon();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback, MVSUiData::Instance().userToolIcon) << "the shared default";
  CMVSUserTool other;
  other.SetCommand(u"/nowhere/at/all");
  EXPECT_EQ(other.GetIcon(), fallback);
  other.SetCommand(u"");
  tool.FreeIcon();
  IconCanvas canvas;
  EXPECT_TRUE(DrawIconEx(canvas.dc(), 0, 0, fallback, 0, 0, 0, nullptr, DI_NORMAL)) << "freeing keeps the default";
  EXPECT_EQ(canvas.At(8, 10), RGB(255, 255, 255)) << "the default picture: a window's white body";
  EXPECT_EQ(canvas.At(1, 8), RGB(64, 64, 64)) << "in a dark frame";
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(8, 3), RGB(10, 36, 106)) << "under a caption band";
}

TEST_F(UserToolIcons, ToolIconReplacesTheStripImageOnBarsAndInMenus) {
  MVSUserToolsManager tools(kIconPlaceholder, kIconFirstTool, kIconLastTool);
  CMVSUserTool* painter = tools.CreateTool();
  painter->label = u"&Painter";
  painter->SetCommand(u"painter");
  CMVSUserTool* sketcher = tools.CreateTool();
  sketcher->label = u"Sketcher";
  sketcher->SetCommand(u"/usr/bin/sketcher");

  // In a menu the tools replace their placeholder, set off by separators,
  // each with its program's icon.
  const SIZE before = mv::GetScreenSize();
  mv::SetScreenSize(640, 480);
  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Tools", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
  struct Case {
    std::vector<UINT> items;  // 0: separator
    std::vector<UINT> want;
  } const cases[] = {
      {{mvtest::kCmdOpen, kIconPlaceholder, mvtest::kCmdSave},
       {mvtest::kCmdOpen, 0, painter->commandId, sketcher->commandId, 0, mvtest::kCmdSave}},
      {{mvtest::kCmdOpen, 0, kIconPlaceholder, 0, mvtest::kCmdSave, kIconPlaceholder},
       {mvtest::kCmdOpen, 0, painter->commandId, sketcher->commandId, 0, mvtest::kCmdSave}},
      {{kIconPlaceholder, mvtest::kCmdSave}, {painter->commandId, sketcher->commandId, 0, mvtest::kCmdSave}},
  };
  for (const Case& c : cases) {
    HMENU menu = CreatePopupMenu();
    for (UINT id : c.items) AppendMenuW(menu, id ? MF_STRING : MF_SEPARATOR, id, id ? u"Item" : nullptr);
    auto popup = std::make_unique<CMVSPopupMenu>(&frame, u"Tools");
    ASSERT_TRUE(popup->Create(&frame, 50, 50, menu));
    CMVSPopupMenu* shown = popup.release();
    std::vector<UINT> got;
    for (int i = 0; i < shown->GetMenuItemCount(); ++i) got.push_back(shown->GetMenuBar()->GetButton(i)->command);
    EXPECT_EQ(got, c.want);
    const int at = shown->GetMenuBar()->CommandToIndex(painter->commandId);
    ASSERT_GE(at, 0);
    EXPECT_EQ(shown->GetMenuBar()->GetButton(at)->text, CString(u"&Painter"));
    mv::PumpMessages();
    CRect item = shown->GetMenuBar()->GetButton(at)->rect;
    shown->GetMenuBar()->ClientToScreen(&item);
    HDC screen = ::GetDC(nullptr);
    bool red = false;
    for (int x = item.left; x < item.left + 30 && !red; ++x)
      red = (GetPixel(screen, x, (item.top + item.bottom) / 2) & 0xFFFFFF) == kPainterRed;
    ::ReleaseDC(nullptr, screen);
    EXPECT_TRUE(red) << "the menu item shows the program's icon";
    shown->SendMessage(WM_CLOSE);
    mv::PumpMessages();
  }
  frame.DestroyWindow();
  mv::SetScreenSize(before.cx, before.cy);

  // On a toolbar the icon stands in for the strip image.
  CMVSImageStrip strip;
  ASSERT_TRUE(strip.Load(mvtest::kToolbarId));
  MVSImageDrawState state;
  ASSERT_TRUE(strip.PrepareDraw(state));
  IconCanvas canvas;
  CDC dc;
  dc.Attach(canvas.dc());
  CMVSToolbarButton button(painter->commandId, 0);
  button.DrawButton(&dc, CRect(0, 0, 24, 22), &strip, TRUE, FALSE, FALSE, TRUE, TRUE);
  CMVSToolbarButton plain(mvtest::kCmdOpen, 0);
  plain.DrawButton(&dc, CRect(24, 0, 48, 22), &strip, TRUE, FALSE, FALSE, TRUE, TRUE);
  strip.EndDraw(state);
  dc.Detach();
  EXPECT_EQ(canvas.At(12, 11), kPainterRed) << "the tool's icon in place of image 0";
  EXPECT_EQ(canvas.At(36, 11), mvtest::ImageColor(0)) << "other commands keep their strip image";
}

}  // namespace
