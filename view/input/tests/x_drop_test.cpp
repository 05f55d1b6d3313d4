// Text and a metafile dragged by another client of a private Xvfb server
// onto the drawing view: the view shows them under the pointer at once and
// the drop makes a text shape or a picture of them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "model/pictures/mf_picture.h"
#include "model/text/text_object.h"
#include "platform/user/display.h"
#include "view/input/drop_insert.h"
#include "view/input/tests/mouse_fixture.h"
// Xlib's macros last.
#include "platform/user/tests/x11_test_support.h"

namespace mv::mousetests {
namespace {

using mv::testing::Peer;
using mv::testing::XdndDrag;

mv::testing::Xvfb* g_server = nullptr;
std::string g_why;

class XDrop : public MouseFixture {
 protected:
  static void SetUpTestSuite() {
    XInitThreads();  // the peer's connection lives on its own thread
    MouseFixture::SetUpTestSuite();
    RegisterViewDropTarget();
    static mv::testing::Xvfb server;
    if (server.Start(&g_why)) g_server = &server;
  }
  static void TearDownTestSuite() {
    if (g_server) g_server->Stop();
    g_server = nullptr;
    MouseFixture::TearDownTestSuite();
  }
  void SetUp() override {
    if (!g_server) GTEST_SKIP() << g_why;
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(g_server->Name().c_str()));
    MouseFixture::SetUp();
    m_dpy = XOpenDisplay(g_server->Name().c_str());
    ASSERT_NE(m_dpy, nullptr);
  }
  void TearDown() override {
    if (!g_server) return;
    if (m_dpy) XCloseDisplay(m_dpy);
    MouseFixture::TearDown();
    mv::StopDisplay();
  }

  // Runs the message loop until `done` holds or a few seconds pass.
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      mv::PumpMessages();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  Display* m_dpy = nullptr;
};

// A placeable Windows metafile of one rectangle, an inch by half an inch.
std::string PlaceableWmf() {
  std::string b;
  for (std::uint16_t v : {0xCDD7, 0x9AC6, 0, 0, 0, 1440, 720, 1440, 0, 0, 0,  // placeable header
                          1, 9, 0x0300, 9 + 7 + 3, 0, 0, 7, 0, 0,             // metafile header
                          7, 0, 0x041B, 700, 1400, 20, 20,                    // rectangle
                          3, 0, 0})                                            // end
    b += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  return b;
}

TEST_F(XDrop, TextAndMetafilesDraggedByAnotherClientArePreviewedAndDropped) {
  mv::testing::XWindow top = 0;
  ASSERT_TRUE(PumpUntil([&] { return (top = mv::testing::XWindowTitled(m_dpy, "View")) != 0; }));
  struct Case {
    const char* name;
    std::vector<std::string> types;
    std::string type, bytes;
    MVDPoint at;
  };
  const Case kCases[] = {
      {"UTF-8 text", {"text/plain;charset=utf-8", "text/plain"}, "text/plain;charset=utf-8", "Dragged from X",
       MVDPoint{1500, 1200}},
      {"a placeable Windows metafile", {"image/x-wmf"}, "image/x-wmf", PlaceableWmf(), MVDPoint{800, 800}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int before = ShapeCount();
    m_view->RedrawAll();
    mv::PumpMessages();
    const ScreenSnapshot clean;
    Peer peer(g_server->Name(), {{"XdndSelection", {{c.type, c.bytes}}}});
    XdndDrag drag(m_dpy, peer, top);
    drag.Enter(c.types);
    POINT screen = Device(c.at);
    ::ClientToScreen(m_view->GetSafeHwnd(), &screen);
    drag.Position(screen.x, screen.y);
    drag.Position(screen.x, screen.y);
    ASSERT_TRUE(PumpUntil([&] { return drag.Received("XdndStatus").size() == 2; }));
    EXPECT_EQ(drag.Received("XdndStatus")[0].data.l[1] & 1, 1) << "accepted";
    EXPECT_EQ(drag.Received("XdndStatus")[1].data.l[4], static_cast<long>(drag.Intern("XdndActionCopy")));
    EXPECT_EQ(ShapeCount(), before) << "a preview is not in the page";
    mv::PumpMessages();
    const ScreenSnapshot shown;
    int changed = 0;
    for (int y = screen.y - 15; y <= screen.y + 15; ++y)
      for (int x = screen.x - 40; x <= screen.x + 40; ++x) changed += clean.Pixel(x, y) != shown.Pixel(x, y);
    EXPECT_GT(changed, 10) << "the preview is drawn under the pointer";
    (void)mv::SaveScreenPng(std::string(MV_TEST_BINARY_DIR) + "/x_drop_preview_" + std::to_string(before) + ".png");

    drag.Drop();
    ASSERT_TRUE(PumpUntil([&] { return drag.Received("XdndFinished").size() == 1; }));
    EXPECT_EQ(drag.Received("XdndFinished")[0].data.l[1] & 1, 1);
    EXPECT_EQ(drag.Received("XdndFinished")[0].data.l[2], static_cast<long>(drag.Intern("XdndActionCopy")));
    ASSERT_EQ(ShapeCount(), before + 1);
    CMVPaint* made = TopShape();
    EXPECT_NEAR(Centre(*made).x, c.at.x, PixelSlack());
    EXPECT_NEAR(Centre(*made).y, c.at.y, PixelSlack());
    if (c.type == "image/x-wmf") {
      EXPECT_EQ(made->GetTypeCode(), CMVMFPicture::kTypeCode);
      EXPECT_NEAR(Frame(*made).right - Frame(*made).left, 254, 0.5) << "the size of the placeable header";
      EXPECT_NEAR(Frame(*made).bottom - Frame(*made).top, 127, 0.5);
    } else {
      ASSERT_NE(made->GetTextBlockIfAny(), nullptr);
      EXPECT_EQ(made->GetTextBlockIfAny()->GetString().substr(0, 14), u"Dragged from X");
    }
  }
  m_view->RedrawAll();
  mv::PumpMessages();
  (void)mv::SaveScreenPng(std::string(MV_TEST_BINARY_DIR) + "/x_drop_done.png");
}

}  // namespace
}  // namespace mv::mousetests
