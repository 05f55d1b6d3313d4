#include "uiframework/tests/ui_test_support.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "platform/gdiplus/image_codecs.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_color_menu_button.h"
#include "uiframework/mvs_menu_layout_store.h"
#include "uiframework/mvs_toolbar.h"

namespace mvtest {

HMENU MakeFileMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kCmdOpen, u"&Open");
  AppendMenuW(menu, MF_STRING, kCmdSave, u"&Save");
  HMENU more = CreatePopupMenu();
  AppendMenuW(more, MF_STRING, kCmdCut, u"Cu&t");
  AppendMenuW(more, MF_STRING, kCmdCopy, u"&Copy");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), u"&More");
  return menu;
}

COLORREF ImageColor(int index) {
  static const COLORREF kColors[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(120, 60, 10),
                                     RGB(10, 90, 140)};
  return kColors[index % 5];
}

std::vector<std::uint8_t> MakeStripPng(int count) {
  const int width = 16 * count, height = 15;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int cellX = x % 16;
      COLORREF c = RGB(0xC0, 0xC0, 0xC0);
      if (cellX >= 4 && cellX < 12 && y >= 4 && y < 11) c = ImageColor(x / 16);
      pixels[static_cast<std::size_t>(y * width + x)] =
          0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  }
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, width * 4, Gdiplus::PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels.data()), &bitmap),
            Gdiplus::Ok);
  CLSID png{};
  EXPECT_TRUE(mv::EncoderForMimeType(u"image/png", &png));
  std::vector<std::uint8_t> out;
  EXPECT_EQ(mv::EncodeImage(reinterpret_cast<GpImage*>(bitmap), png, 0, out), Gdiplus::Ok);
  GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
  return out;
}

void RegisterTestResources() {
  static const std::string kText =
      "strings\n"
      "  1001 \"Open a document\\nOpen\"\n"
      "  1002 \"Save the document\\nSave\"\n"
      "  1003 \"Cut the selection\"\n"
      "end\n"
      "toolbar 200 16 15\n"
      "  button 1001\n"
      "  button 1002\n"
      "  separator\n"
      "  button 1003\n"
      "  button 1004\n"
      "end\n"
      "menu 400\n"
      "  popup \"Context\"\n"
      "    item \"&Open\" 1001\n"
      "    item \"&Save\" 1002\n"
      "  end\n"
      "end\n"
      "accelerators 300\n"
      "  Ctrl+O 1001\n"
      "  Ctrl+S 1002\n"
      "end\n"
      "accelerators 301\n"
      "  Ctrl+Shift+X 1003\n"
      "end\n"
      "bitmap 200 \"strip.png\"\n"
      "bitmap 201 \"small.png\"\n";
  static const std::vector<std::uint8_t> kStrip = MakeStripPng(4);
  static const std::vector<std::uint8_t> kSmall = MakeStripPng(2);
  static const mv::EmbeddedResourceFile kFiles[] = {{"strip.png", kStrip.data(), kStrip.size()},
                                                    {"small.png", kSmall.data(), kSmall.size()}};
  static const mv::ResourceBundle kBundle{
      "uiframework-test", {reinterpret_cast<const std::uint8_t*>(kText.data()), kText.size()}, kFiles};
  ASSERT_TRUE(mv::RegisterResources(kBundle).ok());
}

void ExpectScreenAsBefore(const std::string& name) {
  mv::PumpMessages();
  const std::string reference = std::string(MV_TEST_DATA_DIR) + "/" + name;
  if (std::getenv("MV_WRITE_REFERENCE_IMAGES") != nullptr) {
    ASSERT_TRUE(mv::SaveScreenPng(reference).ok());
  }
  const std::string out = std::string(MV_TEST_BINARY_DIR) + "/" + name;
  ASSERT_TRUE(mv::SaveScreenPng(out).ok());
  cairo_surface_t* shown = cairo_image_surface_create_from_png(out.c_str());
  cairo_surface_t* want = cairo_image_surface_create_from_png(reference.c_str());
  EXPECT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference image missing: " << reference;
  if (cairo_surface_status(shown) == CAIRO_STATUS_SUCCESS && cairo_surface_status(want) == CAIRO_STATUS_SUCCESS) {
    const int w = cairo_image_surface_get_width(shown), h = cairo_image_surface_get_height(shown);
    ASSERT_EQ(w, cairo_image_surface_get_width(want));
    ASSERT_EQ(h, cairo_image_surface_get_height(want));
    int worst = 0;
    for (int y = 0; y < h; ++y) {
      const unsigned char* a = cairo_image_surface_get_data(shown) + y * cairo_image_surface_get_stride(shown);
      const unsigned char* b = cairo_image_surface_get_data(want) + y * cairo_image_surface_get_stride(want);
      for (int i = 0; i < 4 * w; ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    EXPECT_LE(worst, 2) << "compare " << out << " with " << reference;
  }
  cairo_surface_destroy(shown);
  cairo_surface_destroy(want);
}

TestRegistry::TestRegistry(const std::string& name) : m_dir(std::filesystem::path(MV_TEST_BINARY_DIR) / name) {
  std::filesystem::remove_all(m_dir);
  m_store = std::make_unique<mv::RegistryStore>((m_dir / "registry.txt").string());
  m_scope = std::make_unique<mv::ScopedRegistry>(*m_store);
}

TestRegistry::~TestRegistry() {
  m_scope.reset();
  m_store.reset();
  std::filesystem::remove_all(m_dir);
}

void SettleOnDisplay() {
  for (int i = 0; i < 40; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    ::usleep(25000);
  }
}

void ResetAll() {
  MVSMenuLayoutStore::Instance().CloseAll();
  mv::ResetWindowSystem();
  mv::ClearResources();
  CMVSToolBar::ReleaseSharedImages();
  CMVSColorMenuButton::ClearColorTables();
  CMVSToolBar::ClearCommandImages();
  CMVSToolBar::largeIcons = FALSE;
  CMVSToolBar::customizeMode = FALSE;
  CMVSToolBar::SetSizes({23, 22}, {16, 15});
}

void ExpectScreenMatches(const CRect& area, const std::string& name) {
  cairo_surface_t* screen = mv::ComposeScreen();
  ASSERT_NE(screen, nullptr);
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.Width(), area.Height());
  cairo_t* cr = cairo_create(part);
  cairo_set_source_surface(cr, screen, -area.left, -area.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(part);
  const std::filesystem::path out = std::filesystem::path(MV_TEST_BINARY_DIR) / "test-output";
  std::filesystem::create_directories(out);
  cairo_surface_write_to_png(part, (out / (name + ".png")).string().c_str());
  const std::string ref = std::string(MV_TEST_DATA_DIR) + "/" + name + ".png";
  if (const char* update = std::getenv("MV_UPDATE_REFERENCES"); update && std::string(update) == "1") {
    cairo_surface_write_to_png(part, ref.c_str());
  } else {
    cairo_surface_t* want = cairo_image_surface_create_from_png(ref.c_str());
    ASSERT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference " << ref << " missing";
    ASSERT_EQ(cairo_image_surface_get_width(want), area.Width());
    ASSERT_EQ(cairo_image_surface_get_height(want), area.Height());
    cairo_surface_flush(want);
    long bad = 0;
    for (int y = 0; y < area.Height(); ++y) {
      const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(part) +
                                                              y * cairo_image_surface_get_stride(part));
      const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(want) +
                                                              y * cairo_image_surface_get_stride(want));
      for (int x = 0; x < area.Width(); ++x) bad += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
    }
    cairo_surface_destroy(want);
    EXPECT_EQ(bad, 0) << name << ": pixels differ from the reference";
  }
  cairo_surface_destroy(part);
  cairo_surface_destroy(screen);
}

}  // namespace mvtest
