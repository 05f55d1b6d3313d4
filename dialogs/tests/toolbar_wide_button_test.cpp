// The wide toolbar button: its width and picture kept through the toolbar
// state, its size in horizontal and vertical bars, its own picture drawn
// in place of a strip image, and its place in a toolbar's layout.
#include "dialogs/toolbar_wide_button.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_file.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/common_controls.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_toolbar.h"

namespace {

constexpr UINT kPictureId = 7101;
constexpr UINT kCommand = 33333;
constexpr COLORREF kPictureColor = RGB(200, 40, 40);

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A 40 x 12 picture of one colour, as a PNG file's bytes.
std::vector<std::uint8_t> PicturePng() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 12);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, GetRValue(kPictureColor) / 255.0, GetGValue(kPictureColor) / 255.0,
                       GetBValue(kPictureColor) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<std::uint8_t> png;
  cairo_surface_write_to_png_stream(surface, AppendPng, &png);
  cairo_surface_destroy(surface);
  return png;
}

class WideButton : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::ClearResources();
    InitCommonControls();
    m_png = PicturePng();
    m_files[0] = mv::EmbeddedResourceFile{"wide.png", m_png.data(), m_png.size()};
    const mv::ResourceBundle bundle{
        "wide-button-test", {reinterpret_cast<const std::uint8_t*>(kText.data()), kText.size()}, m_files};
    ASSERT_TRUE(mv::RegisterResources(bundle).ok());
  }
  void TearDown() override {
    mv::ResetWindowSystem();
    mv::ClearResources();
  }

  // The button drawn on a grey 120 x 24 picture; the colour at (x, y).
  COLORREF DrawnAt(CToolBarWideButton& button, int x, int y) {
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP target = ::CreateCompatibleBitmap(screen, 120, 24);
    const HGDIOBJ old = ::SelectObject(memory, target);
    RECT all{0, 0, 120, 24};
    HBRUSH grey = ::CreateSolidBrush(RGB(192, 192, 192));
    ::FillRect(memory, &all, grey);
    ::DeleteObject(grey);
    CDC dc;
    dc.Attach(memory);
    button.DrawButton(&dc, CRect(0, 0, 100, 24), nullptr, TRUE, FALSE, FALSE, FALSE, TRUE);
    dc.Detach();
    const COLORREF color = ::GetPixel(memory, x, y);
    ::SelectObject(memory, old);
    ::DeleteObject(target);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return color;
  }

  static constexpr std::string_view kText = "bitmap 7101 \"wide.png\"\n";
  std::vector<std::uint8_t> m_png;
  mv::EmbeddedResourceFile m_files[1];
};

TEST_F(WideButton, WidthAndPictureSurviveTheToolbarState) {
  CToolBarWideButton button(kCommand, 140, kPictureId);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&button);
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CMVSToolbarButton)));
  auto* loaded = dynamic_cast<CToolBarWideButton*>(read.get());
  ASSERT_NE(loaded, nullptr) << "made back by its run-time class";
  EXPECT_EQ(loaded->command, kCommand);
  EXPECT_EQ(loaded->GetWidth(), 140);
  EXPECT_EQ(loaded->GetBitmapId(), kPictureId);
  EXPECT_EQ(DrawnAt(*loaded, 50, 12), kPictureColor);

  CToolBarWideButton copy;
  copy.AssignFrom(button);
  EXPECT_EQ(copy.GetWidth(), 140);
  EXPECT_EQ(copy.GetBitmapId(), kPictureId);
}

TEST_F(WideButton, WideOnlyInAHorizontalBar) {
  CToolBarWideButton button(kCommand, 120, kPictureId);
  const SIZE horizontal = button.ComputeSize(nullptr, SIZE{23, 22}, TRUE);
  const SIZE vertical = button.ComputeSize(nullptr, SIZE{23, 22}, FALSE);
  EXPECT_EQ(horizontal.cx, 120);
  EXPECT_EQ(horizontal.cy, 22);
  EXPECT_EQ(vertical.cx, 23);
  EXPECT_EQ(vertical.cy, 22);
}

TEST_F(WideButton, OwnPictureCentredUnlessTheUserGaveAnImage) {
  CToolBarWideButton button(kCommand, 100, kPictureId);
  // 40 x 12 centred in 100 x 24: from (29, 6) to (69, 18).
  EXPECT_EQ(DrawnAt(button, 30, 7), kPictureColor);
  EXPECT_EQ(DrawnAt(button, 68, 17), kPictureColor);
  EXPECT_NE(DrawnAt(button, 20, 12), kPictureColor);
  EXPECT_NE(DrawnAt(button, 50, 3), kPictureColor);
  button.userImage = TRUE;
  button.userImageIndex = 0;
  EXPECT_NE(DrawnAt(button, 50, 12), kPictureColor) << "the user's image (none in this bar) instead";
  CToolBarWideButton missing(kCommand, 100, 9999);
  EXPECT_NE(DrawnAt(missing, 50, 12), kPictureColor) << "no such bitmap: nothing of its own";
}

TEST_F(WideButton, TakesItsWidthInAToolbar) {
  mv::SetScreenSize(640, 200);
  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 150, nullptr, nullptr));
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
  bar.InsertButton(std::make_unique<CMVSToolbarButton>(kCommand + 1, -1), -1);
  bar.InsertButton(std::make_unique<CToolBarWideButton>(kCommand, 130, kPictureId), -1);
  frame.RecalcLayout();
  mv::PumpMessages();
  CRect plain, wide;
  bar.GetItemRect(0, &plain);
  bar.GetItemRect(1, &wide);
  EXPECT_EQ(wide.Width(), 130);
  EXPECT_EQ(wide.Height(), plain.Height());
  EXPECT_GE(wide.left, plain.right);
  frame.DestroyWindow();
}

}  // namespace
