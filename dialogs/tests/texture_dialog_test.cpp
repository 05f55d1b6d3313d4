// The texture gallery: categories from folders, thumbnails from the
// background loader, the choice and how a fill colour list registers it.
#include "dialogs/texture_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>

#include "core/dc/index_decoder.h"
#include "core/dc/texture_decoder.h"
#include "core/mv_color.h"
#include "core/util/string_path.h"
#include "dialogs/common_color_combo_box.h"
#include "dialogs/tests/dialog_test_support.h"
#include "model/pictures/texture_images.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"

namespace {

namespace fs = std::filesystem;

std::uint32_t Red(int, int) { return 0xFF0000; }

class TextureGallery : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    mv::InstallTextureImageReader();
    mv::TextureGalleryState() = {};
    // The program's own Textures folder: beside the test program.
    m_root = mvtest::MakeTexturesFolder();
  }

  void TearDown() override {
    mv::TextureGalleryState() = {};
    fs::remove_all(m_root);
    mvtest::DialogTest::TearDown();
  }

  // Pumps until the gallery's loader has ended, or fails after a while.
  static void WaitLoaded(MVTextureDlg& dialog) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
      mv::PumpMessages();
      if (!dialog.IsLoading()) {
        mv::PumpMessages();  // the end message
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    FAIL() << "the loader never ended";
  }

  static std::vector<std::u16string> ListedNames(HWND list) {
    std::vector<std::u16string> names;
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char16_t text[64] = {};
      LVITEMW item{};
      item.iSubItem = 0;
      item.pszText = text;
      item.cchTextMax = 64;
      ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      names.emplace_back(text);
    }
    return names;
  }

  static HTREEITEM TreeItem(HWND tree, UINT relation, HTREEITEM from = nullptr) {
    return reinterpret_cast<HTREEITEM>(
        ::SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
  }

  std::u16string Root() const { return mv::Utf8ToUtf16(m_root.string()) + u"/"; }

  fs::path m_root;
};

TEST_F(TextureGallery, ListsTheFirstCategorysPicturesAndSkipsDamagedFiles) {
  MVTextureDlg dialog;
  ASSERT_TRUE(dialog.Create(kTextureDialogId));
  WaitLoaded(dialog);
  HWND tree = ::GetDlgItem(dialog.GetSafeHwnd(), kTextureTreeId);
  HWND list = ::GetDlgItem(dialog.GetSafeHwnd(), kTextureListId);
  // Top-level categories in folder order, Stone with its Marble below.
  std::vector<std::u16string> top;
  for (HTREEITEM item = TreeItem(tree, TVGN_ROOT); item != nullptr; item = TreeItem(tree, TVGN_NEXT, item)) {
    char16_t text[32] = {};
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = 32;
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
    top.emplace_back(text);
  }
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::u16string>{u"Stone", u"Wood"}));

  // Select Wood whatever the folder order: Oak and the extension-only name, not Broken.
  for (HTREEITEM item = TreeItem(tree, TVGN_ROOT); item != nullptr; item = TreeItem(tree, TVGN_NEXT, item)) {
    char16_t text[32] = {};
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = 32;
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
    if (std::u16string(text) == u"Wood") ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  }
  WaitLoaded(dialog);
  std::vector<std::u16string> names = ListedNames(list);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u".png", u"Oak"}));
  dialog.DestroyWindow();
}

TEST_F(TextureGallery, ThumbnailsTileThePictureFromTheTopLeft) {
  CMVTextureEntry oak;
  ASSERT_TRUE(oak.LoadFromRaster(Root() + u"Wood/Oak.png"));
  MVBItemStrArrDataTex data;
  data.m_paths = {Root() + u"Wood/Broken.png", Root() + u"Wood/Oak.png"};
  std::mutex lock;
  CLoadTextureImagesThread loader(nullptr, &data, lock);
  loader.Start();
  loader.WaitFinished();
  std::deque<TextureThumbnail> ready = loader.TakeReady();
  ASSERT_EQ(ready.size(), 1u) << "the damaged file is left out";
  EXPECT_EQ(ready[0].name, u"Oak");
  ASSERT_EQ(ready[0].pixels.size(), 64u * 64u);
  const auto at = [&](int x, int y) { return ready[0].pixels[static_cast<std::size_t>(y) * 64 + x] & 0xFFFFFF; };
  // Sixteen copies: the red corner pixel at every 16th row and column.
  for (int y : {0, 16, 32, 48}) {
    for (int x : {0, 16, 32, 48}) EXPECT_EQ(at(x, y), 0xFF0000u) << x << "," << y;
  }
  EXPECT_EQ(at(1, 0), 0x0000FFu);
  EXPECT_EQ(at(17, 33), 0x0000FFu);
}

TEST_F(TextureGallery, AStopEndsTheLoaderAndItsLateThumbnailsAreDropped) {
  // Many pictures, so the loader is still at work when it is stopped.
  fs::create_directories(m_root / "Many");
  for (int i = 0; i < 60; ++i) mvtest::WritePng(m_root / "Many" / ("P" + std::to_string(i) + ".png"), 64, Red);
  MVBItemStrArrDataTex data;
  for (const auto& entry : fs::directory_iterator(m_root / "Many")) data.m_paths.push_back(mv::Utf8ToUtf16(entry.path().string()));
  std::mutex lock;
  {
    auto loader = std::make_unique<CLoadTextureImagesThread>(nullptr, &data, lock);
    loader->Start();
    loader->WaitStarted();
    loader->Stop();  // asks only
    loader->WaitFinished();
    EXPECT_FALSE(loader->IsRunning());
    EXPECT_LT(loader->TakeReady().size(), data.m_paths.size());
  }
  {
    // Deleted while it runs: the destructor stops it and waits.
    auto loader = std::make_unique<CLoadTextureImagesThread>(nullptr, &data, lock);
    loader->Start();
    loader->WaitStarted();
    loader.reset();
  }

  // In the dialog: switching category at once leaves only the new one's pictures.
  MVTextureDlg dialog;
  ASSERT_TRUE(dialog.Create(kTextureDialogId));
  HWND tree = ::GetDlgItem(dialog.GetSafeHwnd(), kTextureTreeId);
  HWND list = ::GetDlgItem(dialog.GetSafeHwnd(), kTextureListId);
  for (int round = 0; round < 3; ++round) {
    for (HTREEITEM item = TreeItem(tree, TVGN_ROOT); item != nullptr; item = TreeItem(tree, TVGN_NEXT, item)) {
      ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
      mv::PumpMessages();
    }
  }
  WaitLoaded(dialog);
  HTREEITEM last = TreeItem(tree, TVGN_CARET);
  TVITEMW query{};
  char16_t text[32] = {};
  query.mask = TVIF_TEXT;
  query.hItem = last;
  query.pszText = text;
  query.cchTextMax = 32;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
  const std::size_t expected = std::u16string(text) == u"Many" ? 60u : std::u16string(text) == u"Wood" ? 2u : 0u;
  EXPECT_EQ(ListedNames(list).size(), expected) << "category " << mv::Utf16ToUtf8(text);
  dialog.DestroyWindow();  // with loaders possibly still ending: no leak, no hang
}

TEST_F(TextureGallery, OkRegistersTheChosenPictureAndReopensOnItsCategory) {
  // Only Wood's Oak: the chosen picture is known.
  fs::remove(m_root / "Wood" / ".png");
  fs::remove_all(m_root / "Stone");
  CIndexDecoder tables;
  mvtest::TextureGalleryScript script(mvtest::TextureGalleryScript::kFitAndOk);
  MVTextureDlg dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(mv::TextureGalleryState().state, 1);
  EXPECT_EQ(mv::TextureGalleryState().lastCategory, u"Wood");
  EXPECT_TRUE(mv::TextureGalleryState().fit);
  std::uint32_t code = 0;
  const CMVTextureEntry* entry = mv::TakeTextureGalleryChoice(tables, code);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(mv::TextureGalleryState().state, 0) << "the reader consumes the result";
  EXPECT_EQ(entry->GetWidth(), 16);
  EXPECT_EQ(tables.FindTexture(entry->GetId()), entry);
  EXPECT_EQ(code, kColorTexture | CMVTextureEntry::kScaleBit | static_cast<std::uint32_t>(entry->GetId()));
  EXPECT_EQ(mv::TakeTextureGalleryChoice(tables, code), nullptr) << "read once";

  // Cancel: the state says so, and the reader takes nothing.
  script.action = mvtest::TextureGalleryScript::kCancel;
  EXPECT_EQ(mv::RunTextureGallery(nullptr, tables), 0u);
  EXPECT_EQ(mv::TakeTextureGalleryChoice(tables, code), nullptr);
  EXPECT_EQ(tables.GetTextureDecoder().Textures().size(), 1u);

  // The next opening selects the category of the last OK.
  MVTextureDlg next;
  ASSERT_TRUE(next.Create(kTextureDialogId));
  HWND tree = ::GetDlgItem(next.GetSafeHwnd(), kTextureTreeId);
  char16_t text[32] = {};
  TVITEMW query{};
  query.mask = TVIF_TEXT;
  query.hItem = TreeItem(tree, TVGN_CARET);
  query.pszText = text;
  query.cchTextMax = 32;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
  EXPECT_EQ(std::u16string(text), u"Wood");
  WaitLoaded(next);
  next.DestroyWindow();
}

TEST_F(TextureGallery, WithoutATexturesFolderOnlyCancelEnds) {
  MVTextureDlg dialog;
  dialog.SetRootFolder(Root() + u"missing/");
  ASSERT_TRUE(dialog.Create(kTextureDialogId));
  WaitLoaded(dialog);
  HWND tree = ::GetDlgItem(dialog.GetSafeHwnd(), kTextureTreeId);
  EXPECT_EQ(TreeItem(tree, TVGN_ROOT), nullptr);
  ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(mv::TextureGalleryState().state, 0) << "OK with nothing to choose does nothing";
  ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(mv::TextureGalleryState().state, 2);
  dialog.DestroyWindow();
}

TEST_F(TextureGallery, OnDisplay) {
  const char* display = std::getenv("DISPLAY");
  const char* folder = std::getenv("MV_SHOT_DIR");
  if (display == nullptr || folder == nullptr) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
  mv::ResetWindowSystem();
  ASSERT_TRUE(mv::StartX11Display(display));
  InitCommonControls();
  fs::remove_all(m_root / "Stone");
  MVTextureDlg dialog;
  ASSERT_TRUE(dialog.Create(kTextureDialogId));
  dialog.ShowWindow(SW_SHOW);
  WaitLoaded(dialog);
  for (int i = 0; i < 20; ++i) {
    mv::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  const std::string shot = std::string(folder) + "/texture_gallery.png";
  EXPECT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
  std::printf("screenshot of the texture gallery in %s\n", shot.c_str());
  dialog.DestroyWindow();
}

}  // namespace
