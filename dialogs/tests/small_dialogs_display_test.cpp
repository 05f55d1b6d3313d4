// The XML warnings dialog and the folder chooser on a real X server
// (display_shot.sh): each leaves a screenshot for a look. Skipped without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/folder_choose_dlg.h"
#include "dialogs/page_dialogs.h"
#include "dialogs/template_gallery.h"
#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/xml_warn_dialog.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/library_list.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "platform/base/utf16.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"

namespace {

void SettleDisplay() {
  for (int i = 0; i < 20; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    ::usleep(25000);
  }
}

void Shot(const char* name) {
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/" + name;
  EXPECT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
}

void ShootAndCancel(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  SettleDisplay();
  Shot("folder_chooser.png");
  PostMessageW(FindWindowW(WC_DIALOG, nullptr), WM_COMMAND, IDCANCEL, 0);
}

class SmallDialogsOnDisplay : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mvtest::DialogTest::SetUp();
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    mv::StopDisplay();
    mvtest::DialogTest::TearDown();
  }
};

TEST_F(SmallDialogsOnDisplay, XmlWarningsAndFolderChooser) {
  CMVXmlWarnDlg warnings;
  warnings.SetMessage(u"Line 12: Unknown element \"Widget\" is skipped\nLine 40: Formula \"=Width*\" does not compile\n");
  ASSERT_TRUE(warnings.Create(kXmlWarnTemplateId));
  warnings.ShowWindow(SW_SHOW);
  SettleDisplay();
  Shot("xml_warnings.png");
  warnings.DestroyWindow();

  const std::filesystem::path home = std::getenv("HOME");
  for (const char* sub : {"Drawings", "Templates"}) std::filesystem::create_directories(home / sub);
  CFolderChooseDlg chooser(nullptr, nullptr);
  SetTimer(nullptr, 0, 50, ShootAndCancel);
  EXPECT_EQ(chooser.DoModal(), IDCANCEL);
}

TEST_F(SmallDialogsOnDisplay, PageDialogsAndTemplateGallery) {
  CMVDocument document;
  for (const char16_t* name : {u"Cover", u"Plan", u"Frame"}) document.AddPage(name);
  document.GetPageAt(0)->SetBackgroundPageId(document.GetPageAt(2)->GetId());
  CDlgPageProps properties(document, 349);
  properties.m_pageIndex = 1;
  properties.m_name = u"Plan";
  ASSERT_TRUE(properties.Create(kPagePropsTemplateId));
  properties.ShowWindow(SW_SHOW);
  SettleDisplay();
  Shot("page_properties.png");
  properties.DestroyWindow();

  CDlgPageReorder reorder(document);
  reorder.m_currentPage = 1;
  ASSERT_TRUE(reorder.Create(kPageReorderTemplateId));
  reorder.ShowWindow(SW_SHOW);
  SettleDisplay();
  Shot("page_reorder.png");
  reorder.DestroyWindow();

  const std::filesystem::path templates = std::filesystem::path(std::getenv("HOME")) / "Templates";
  std::filesystem::create_directories(templates / "Business");
  std::ofstream(templates / "Business" / "Basic chart.mvt") << "template";
  // Two templates with one preview: the second names a library found nowhere
  // and shows grey.
  for (const char* name : {"Network", "Offline network"}) {
    CMVDocument chart;
    chart.AddPage(u"Page-1");
    chart.SetTitle(mv::Utf8ToUtf16(name));
    auto picture = std::make_unique<MVPreviewBitmap>();
    picture->width = picture->height = 128;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        picture->pixels.insert(picture->pixels.end(),
                               {std::uint8_t(x * 2), std::uint8_t(255 - y), std::uint8_t((x + y) % 256), 0});
    chart.GetDocProps().SetPreviewMode(CMVDocProps::kPreviewCustom);
    chart.GetDocProps().SetPreviewPicture(std::move(picture));
    const std::string path = (templates / "Business" / (std::string(name) + ".mvt")).string();
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(path, mv::kArchiveWrite, &chart));
    CMVFileHeader header;
    header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteTemplate), CMVVersionStamp{}, 1008);
    ASSERT_TRUE(header.Write(ar));
    mv::WriteDocumentBody(ar, chart);
    std::vector<std::u16string> libraries;
    if (std::string(name) != "Network") libraries.push_back(u"/nowhere/Libraries/Routers.mvl");
    mv::WriteLibraryList(ar, {u"/nowhere", libraries});
    ASSERT_TRUE(ar.Close().ok());
  }
  TemplateGallerySettings settings;
  settings.templatesFolder = mv::Utf8ToUtf16(templates.string());
  settings.startPage = u"Business";
  CDlgTemplGallery gallery(settings);
  ASSERT_TRUE(gallery.Create(kTemplateGalleryTemplateId));
  gallery.ShowWindow(SW_SHOW);
  SettleDisplay();
  Shot("template_gallery.png");
  gallery.DestroyWindow();
}

}  // namespace
