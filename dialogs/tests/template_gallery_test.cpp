// The template gallery over a small templates folder: categories from the
// subfolders (empty branches left out), templates listed by title with
// their stored preview or the stand-in picture, the recent files by their
// file names, and what OK, the buttons and Cancel hand back.
#include "dialogs/template_gallery.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "dialogs/tests/dialog_test_support.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/library_list.h"
#include "fileformat/binary/format_detection.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "platform/base/utf16.h"
#include "platform/gdi/dib32.h"
#include "platform/user/headless.h"

namespace {

namespace fs = std::filesystem;

class GalleryFormats : public mv::FormatList {
 public:
  std::size_t GetFormatCount() const override { return 2; }
  std::int32_t GetFormatKind(std::size_t format) const override { return format == 0 ? 1 : 2; }
  std::size_t GetExtensionCount(std::size_t) const override { return 1; }
  std::u16string_view GetExtension(std::size_t format, std::size_t) const override {
    return format == 0 ? u"mvd" : u"mvt";
  }
};

class GalleryProbe : public CDlgTemplGallery {
 public:
  using CDlgTemplGallery::CDlgTemplGallery;
  HWND Tree() const { return ::GetDlgItem(m_hWnd, kGalleryTreeId); }
  HWND List() const { return ::GetDlgItem(m_hWnd, kGalleryListId); }

  std::vector<std::u16string> Items(HTREEITEM parent) const {
    std::vector<std::u16string> texts;
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(Tree(), TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT,
                                                           reinterpret_cast<LPARAM>(parent)));
    for (; item; item = reinterpret_cast<HTREEITEM>(
                     ::SendMessageW(Tree(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
      texts.push_back(m_tree->GetItemText(item));
    return texts;
  }
  HTREEITEM Find(HTREEITEM parent, const std::u16string& text) const {
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(Tree(), TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT,
                                                           reinterpret_cast<LPARAM>(parent)));
    for (; item; item = reinterpret_cast<HTREEITEM>(
                     ::SendMessageW(Tree(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
      if (m_tree->GetItemText(item) == text) return item;
    return nullptr;
  }
  void Choose(HTREEITEM item) { ::SendMessageW(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }
  // (title, image) of every listed template.
  std::vector<std::pair<std::u16string, int>> Listed() const {
    std::vector<std::pair<std::u16string, int>> rows;
    const int count = static_cast<int>(::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::array<char16_t, 128> text{};
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = i;
      item.pszText = reinterpret_cast<LPWSTR>(text.data());
      item.cchTextMax = static_cast<int>(text.size());
      ::SendMessageW(List(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
      rows.emplace_back(text.data(), item.iImage);
    }
    return rows;
  }
  void ClickRow(int row, UINT code) {
    LVITEMW state{};
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(List(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = List();
    click.hdr.idFrom = kGalleryListId;
    click.hdr.code = code;
    click.iItem = row;
    ::SendMessageW(m_hWnd, WM_NOTIFY, kGalleryListId, reinterpret_cast<LPARAM>(&click));
  }
  const CPreviewItemTextData* Row(int row) const {
    return dynamic_cast<const CPreviewItemTextData*>(m_list->GetItemData(row));
  }
  std::u16string Description() const {
    std::array<char16_t, 256> text{};
    ::GetDlgItemTextW(m_hWnd, kGalleryDescriptionId, reinterpret_cast<LPWSTR>(text.data()), 256);
    return text.data();
  }
};

class TemplateGallery : public mvtest::DialogTest {
 protected:
  // A one-page drawing with a title, a description and a red preview.
  static void MakeFlowchart(CMVDocument& flow) {
    (void)flow.AddPage(u"Page-1");
    flow.SetTitle(u"Basic Flowchart");
    flow.SetDescription(u"Boxes and arrows");
    auto picture = std::make_unique<MVPreviewBitmap>();
    picture->width = picture->height = 128;
    for (int i = 0; i < 128 * 128; ++i) picture->pixels.insert(picture->pixels.end(), {0x20, 0x40, 0xC0, 0});
    flow.GetDocProps().SetPreviewMode(CMVDocProps::kPreviewCustom);
    flow.GetDocProps().SetPreviewPicture(std::move(picture));
  }

  void SetUp() override {
    mvtest::DialogTest::SetUp();
    mv::SetDetectionFormatLists(&m_formats, nullptr, nullptr);
    m_dir = fs::path(MV_TEST_BINARY_DIR) / "template_gallery";
    fs::remove_all(m_dir);
    const fs::path templates = m_dir / "Templates";
    fs::create_directories(templates / "Business" / "Flowcharts");
    fs::create_directories(templates / "Empty");
    fs::create_directories(templates / "Network");
    std::ofstream(templates / "Network" / "readme.txt") << "not a template";
    std::ofstream(templates / "loose.mvt") << "outside every category";
    std::ofstream(templates / "Business" / "a.b.mvt") << "no document";

    CMVDocument flow;
    MakeFlowchart(flow);
    m_flow = templates / "Business" / "Flowcharts" / "flow.mvt";
    ASSERT_TRUE(mv::SaveDocumentFile(flow, m_flow.string()).ok());
    // A template differs from a drawing by the kind byte after its magic.
    std::fstream file(m_flow, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(19);
    file.put('T');

    std::ofstream(m_dir / "plan.mvd") << "any kind of file";
    m_settings.templatesFolder = mv::Utf8ToUtf16(templates.string());
    m_settings.recentFilesText = u"Recent Files";
    m_settings.recentFiles = {mv::Utf8ToUtf16((m_dir / "gone.mvd").string()), u"",
                              mv::Utf8ToUtf16((m_dir / "plan.mvd").string()), mv::Utf8ToUtf16(templates.string())};
    m_settings.useStartupDlg = true;
    m_settings.unitSystem = 2;
  }
  void TearDown() override {
    mv::SetDetectionFormatLists(nullptr, nullptr, nullptr);
    mvtest::DialogTest::TearDown();
    fs::remove_all(m_dir);
  }

  GalleryFormats m_formats;
  fs::path m_dir, m_flow;
  TemplateGallerySettings m_settings;
};

// The blue, green and red of a pixel of the picture.
std::array<int, 3> GalleryPixel(HBITMAP picture, int x, int y) {
  BITMAPINFO layout = mv::TopDownBitmapInfo32(128, 128);
  std::vector<std::uint8_t> pixels(128 * 128 * 4);
  HDC screen = ::GetDC(nullptr);
  (void)::GetDIBits(screen, picture, 0, 128, pixels.data(), &layout, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  const std::uint8_t* p = &pixels[(y * 128 + x) * 4];
  return {p[0], p[1], p[2]};
}

TEST_F(TemplateGallery, TemplatesNamingLibrariesFoundNowhereShowGreyWithTheirMissingList) {
  // The flowchart template of the fixture, saved again naming two libraries
  // where it was saved: one is there, one is not.
  std::ofstream(m_dir / "Shapes.mvl") << "a library";
  const std::u16string saved = mv::Utf8ToUtf16(m_dir.string());
  {
    CMVDocument model;
    MakeFlowchart(model);
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(m_flow.string(), mv::kArchiveWrite, &model));
    CMVFileHeader header;
    header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteTemplate), CMVVersionStamp{}, 1008);
    ASSERT_TRUE(header.Write(ar));
    mv::WriteDocumentBody(ar, model);
    mv::WriteLibraryList(ar, {saved, {u"C:\\Old\\Shapes.mvl", u"", saved + u"/Missing.mvl"}});
    ASSERT_TRUE(ar.Close().ok());
  }
  struct Case {
    const char* name;
    ReferencedLibraryLocator locate;
    std::vector<std::u16string> missing;
  };
  const Case cases[] = {
      // Without the application's search: found beside, in the folder saved in.
      {"stored place and saved folder", {}, {saved + u"/Missing.mvl"}},
      {"the application's search", [](const std::u16string& stored, const std::u16string&, const std::u16string&) {
         return stored.find(u"Missing") == std::u16string::npos;
       }, {saved + u"/Missing.mvl"}},
      {"everything found", [](const std::u16string&, const std::u16string&, const std::u16string&) { return true; },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_settings.locateLibrary = c.locate;
    GalleryProbe dialog(m_settings);
    ASSERT_TRUE(dialog.Create(kTemplateGalleryTemplateId));
    dialog.Choose(dialog.Find(dialog.Find(nullptr, u"Business"), u"Flowcharts"));
    ASSERT_EQ(dialog.Listed().size(), 1u);
    const CPreviewItemTextData* info = dialog.Row(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_extraTexts, c.missing);
    ASSERT_NE(info->GetPicture(), nullptr);
    // The preview is red (blue 0x20, green 0x40, red 0xC0); grey takes the luma.
    const std::array<int, 3> red{0x20, 0x40, 0xC0};
    const int luma = int(0.3 * 0xC0) + int(0.59 * 0x40) + int(0.11 * 0x20);
    const std::array<int, 3> grey{luma, luma, luma};
    EXPECT_EQ(GalleryPixel(info->GetPicture(), 64, 64), c.missing.empty() ? red : grey);
    dialog.DestroyWindow();
  }
}

TEST_F(TemplateGallery, ATemplateGoneSinceTheDialogOpenedEndsTheListWithAMessage) {
  // Sorted before the flowchart, which then is not listed either.
  const fs::path early = m_dir / "Templates" / "Business" / "Flowcharts" / "early.mvt";
  fs::copy_file(m_flow, early);
  std::vector<std::u16string> boxes;
  mv::SetMessageBoxAnswerer([&](const mv::MessageBoxRequest& request) {
    boxes.push_back(request.text);
    return IDOK;
  });
  GalleryProbe dialog(m_settings);
  ASSERT_TRUE(dialog.Create(kTemplateGalleryTemplateId));
  fs::remove(early);
  dialog.Choose(dialog.Find(dialog.Find(nullptr, u"Business"), u"Flowcharts"));
  EXPECT_TRUE(dialog.Listed().empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(mv::Utf8ToUtf16(early.string())), std::u16string::npos);
  dialog.DestroyWindow();
  mv::SetMessageBoxAnswerer(nullptr);
}

TEST_F(TemplateGallery, CategoriesTemplatesAndRecentFiles) {
  m_settings.startPage = u"Business";
  // A drawing of another type under the same name.
  std::ofstream(m_dir / "plan.vdx") << "<VisioDocument/>";
  m_settings.recentFiles.push_back(mv::Utf8ToUtf16((m_dir / "plan.vdx").string()));
  GalleryProbe dialog(m_settings);
  ASSERT_TRUE(dialog.Create(kTemplateGalleryTemplateId));
  EXPECT_EQ(dialog.Items(nullptr), (std::vector<std::u16string>{u"Business", u"Recent Files"}))
      << "no empty branches, no folder without templates";
  HTREEITEM business = dialog.Find(nullptr, u"Business");
  EXPECT_EQ(dialog.Items(business), std::vector<std::u16string>{u"Flowcharts"});
  // The start page is chosen: its template has no title and no picture.
  EXPECT_EQ(dialog.Listed(), (std::vector<std::pair<std::u16string, int>>{{u"a.b", 0}}));

  dialog.Choose(dialog.Find(business, u"Flowcharts"));
  EXPECT_EQ(dialog.Listed(), (std::vector<std::pair<std::u16string, int>>{{u"Basic Flowchart", 1}}));
  dialog.ClickRow(0, NM_CLICK);
  EXPECT_EQ(dialog.Description(), u"Boxes and arrows");
  EXPECT_EQ(dialog.GetSelectedPath(), mv::Utf8ToUtf16(m_flow.string()));

  dialog.Choose(dialog.Find(nullptr, u"Recent Files"));
  const auto recent = dialog.Listed();
  ASSERT_EQ(recent.size(), 2u) << "missing files and folders are left out";
  EXPECT_EQ(recent[0].first, u"plan.mvd") << "named with the extension that tells them apart";
  EXPECT_EQ(recent[1].first, u"plan.vdx");
  EXPECT_EQ(static_cast<int>(::SendDlgItemMessageW(dialog.GetSafeHwnd(), kGalleryUnitsId, CB_GETCURSEL, 0, 0)), 1);
  dialog.DestroyWindow();
}

TEST_F(TemplateGallery, DoubleClickOpensAndOkStoresTheSettings) {
  GalleryProbe dialog(m_settings);
  ASSERT_TRUE(dialog.Create(kTemplateGalleryTemplateId));
  EXPECT_TRUE(dialog.Listed().empty()) << "no start page: nothing chosen";
  dialog.Choose(dialog.Find(dialog.Find(nullptr, u"Business"), u"Flowcharts"));
  ::CheckDlgButton(dialog.GetSafeHwnd(), kGalleryStartupCheckId, BST_UNCHECKED);
  ::SendDlgItemMessageW(dialog.GetSafeHwnd(), kGalleryUnitsId, CB_SETCURSEL, 0, 0);
  dialog.ClickRow(0, NM_DBLCLK);
  EXPECT_EQ(dialog.m_action, kGalleryOpenPath);
  EXPECT_EQ(dialog.GetSelectedPath(), mv::Utf8ToUtf16(m_flow.string()));
  EXPECT_FALSE(m_settings.useStartupDlg);
  EXPECT_EQ(m_settings.startPage, u"Business") << "the top-level category of the one chosen";
  EXPECT_EQ(m_settings.unitSystem, 1);
  dialog.DestroyWindow();
}

TEST_F(TemplateGallery, ButtonsCancelAndASubcategoryAsStartPage) {
  struct Case {
    UINT key;
    int expectedResult;
    std::int32_t action;
  };
  // Blank document is reached with Alt+B, Open with Alt+O; OK with nothing
  // chosen ends with no action.
  for (const Case& c : {Case{'B', IDOK, kGalleryNewBlank}, Case{'O', IDOK, kGalleryShowOpen},
                        Case{VK_RETURN, IDOK, kGalleryNothing}}) {
    SCOPED_TRACE(c.key);
    m_settings.startPage = u"Flowcharts";  // not top level: nothing is chosen
    CDlgTemplGallery dialog(m_settings);
    if (c.key == VK_RETURN) {
      mv::input::Key(VK_RETURN);
    } else {
      mv::input::KeyDown(VK_MENU);
      mv::input::Key(c.key);
      mv::input::KeyUp(VK_MENU);
    }
    EXPECT_EQ(dialog.DoModal(), c.expectedResult);
    EXPECT_EQ(dialog.m_action, c.action);
    EXPECT_TRUE(dialog.GetSelectedPath().empty());
    EXPECT_EQ(m_settings.startPage, u"Flowcharts");
  }
  m_settings.useStartupDlg = true;
  m_settings.unitSystem = 0;
  CDlgTemplGallery cancelled(m_settings);
  mv::input::KeyDown(VK_MENU);
  mv::input::Key('S');  // the start-up box
  mv::input::KeyUp(VK_MENU);
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_TRUE(m_settings.useStartupDlg) << "Cancel keeps none of the settings";
  EXPECT_EQ(m_settings.unitSystem, 0);
}

}  // namespace
