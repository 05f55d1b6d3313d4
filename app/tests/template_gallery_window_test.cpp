// A drawing saved as a template through the running program shows in the
// template gallery, opened with its keys, with the picture of its page:
// the preview the save wrote, not the stand-in picture of a template
// without one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/program_window.h"
#include "dialogs/template_gallery.h"
#include "docwindows/mavel_doc.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls_ext.h"

namespace {

namespace fs = std::filesystem;

// What the gallery listed in the category "Mine", read while it stands.
struct GalleryRow {
  bool seen = false;
  int rows = 0;
  std::u16string title;
  int image = -1;
  COLORREF middle = CLR_INVALID;  // the middle of the row's picture
};
GalleryRow g_row;

HTREEITEM TreeItemNamed(HWND tree, const std::u16string& text) {
  for (auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
       item = reinterpret_cast<HTREEITEM>(
           ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    char16_t buffer[128] = {};
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = reinterpret_cast<LPWSTR>(buffer);
    data.cchTextMax = 128;
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    if (text == buffer) return item;
  }
  return nullptr;
}

// On the gallery's first timer tick: the category is chosen, its first row
// read with its picture drawn from the list's images, and the gallery
// cancelled.
void ReadGalleryThenCancel(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND gallery = ::GetActiveWindow();
  HWND tree = gallery ? ::GetDlgItem(gallery, kGalleryTreeId) : nullptr;
  HWND list = gallery ? ::GetDlgItem(gallery, kGalleryListId) : nullptr;
  if (!tree || !list) return;
  ::KillTimer(nullptr, timer);
  g_row.seen = true;
  if (HTREEITEM mine = TreeItemNamed(tree, u"Mine"))
    ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(mine));
  g_row.rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  if (g_row.rows > 0) {
    char16_t text[128] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = reinterpret_cast<LPWSTR>(text);
    item.cchTextMax = 128;
    ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    g_row.title = text;
    g_row.image = item.iImage;
    auto images = reinterpret_cast<HIMAGELIST>(::SendMessageW(list, LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
    HDC screen = ::GetDC(nullptr);
    HDC canvas = ::CreateCompatibleDC(screen);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, kGalleryImageSide, kGalleryImageSide);
    HGDIOBJ old = ::SelectObject(canvas, picture);
    if (images && ImageList_Draw(images, item.iImage, canvas, 0, 0, ILD_NORMAL))
      g_row.middle = ::GetPixel(canvas, kGalleryImageSide / 2, kGalleryImageSide / 2);
    ::SelectObject(canvas, old);
    ::DeleteObject(picture);
    ::DeleteDC(canvas);
    ::ReleaseDC(nullptr, screen);
  }
  ::SendMessageW(gallery, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(gallery, IDCANCEL)));
}

class TemplateGalleryWindow : public mv::apptest::ProgramWindow {
 protected:
  void TearDown() override {
    mv::SetFilePrompt(nullptr);
    ProgramWindow::TearDown();
  }
};

TEST_F(TemplateGalleryWindow, ASavedTemplateShowsThePictureOfItsPage) {
  StartWithNewDrawing();
  if (HasFatalFailure()) return;
  // A red box over most of the page.
  const double width = m_doc->GetModel().GetPageWidth(), height = m_doc->GetModel().GetPageHeight();
  CMVPaint* box = DrawRectangle({width * 0.1, height * 0.1}, {width * 0.9, height * 0.9});
  ASSERT_NE(box, nullptr);
  box->SetFillRGB(nullptr, RGB(255, 0, 0));

  const fs::path mine = fs::path(mv::Utf16ToUtf8(m_app->GetTemplatesFolder())) / "Mine";
  fs::create_directories(mine);
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    request.fileName = CString(mv::Utf8ToUtf16((mine / "Red box.mvt").string()));
    return true;
  });
  ChooseMenuCommand(CMavelDoc::kCmdSaveAsTemplate);
  ASSERT_TRUE(fs::exists(mine / "Red box.mvt"));

  g_row = {};
  ::SetTimer(nullptr, 0, 10, &ReadGalleryThenCancel);
  Press({VK_CONTROL, VK_MENU, 'N'});  // File > New from Template
  ASSERT_TRUE(g_row.seen) << "the gallery opened";
  ASSERT_EQ(g_row.rows, 1);
  EXPECT_EQ(g_row.title, u"Red box");
  EXPECT_GT(g_row.image, 0) << "the template's own picture, not the stand-in";
  EXPECT_EQ(GetRValue(g_row.middle), 255) << std::hex << g_row.middle;
  EXPECT_LT(GetGValue(g_row.middle), 40);
  EXPECT_LT(GetBValue(g_row.middle), 40);
}

}  // namespace
