// The SWF and picture export option dialogs: what they show for the values
// they are given, what the controls do, and what they hand back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/app_message_box.h"
#include "dialogs/preview_control.h"
#include "exchange/export/html/flash_export_dialog.h"
#include "exchange/export/html/html_export_dialog.h"
#include "exchange/export/html/html_properties_dialog.h"
#include "exchange/export/html/image_export_dialog.h"
#include "exchange/swf/flash_export.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/user/headless.h"
#include "platform/user/monitor_size.h"

namespace {

class NoTexts : public mv::DialogServices {
 public:
  std::u16string AppString(int) const override { return {}; }
  std::u16string HelpFolder() const override { return {}; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
};

class OptionDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
  }
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::ClearResources();
    InitCommonControls();
    ASSERT_TRUE(mv::RegisterHTMLExportResources().ok());
    mv::SetDialogServices(&m_texts);
  }
  void TearDown() override {
    mv::SetDialogServices(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
  }

  // The dialog shown; a picture of the screen is kept when MV_SHOT_DIR names
  // a folder.
  static void Shot(CDialog& dialog, const char* name) {
    dialog.ShowWindow(SW_SHOW);
    mv::PumpMessages();
    if (const char* folder = std::getenv("MV_SHOT_DIR")) {
      EXPECT_TRUE(mv::SaveScreenPng(std::string(folder) + "/" + name + ".png").ok());
    }
  }

  static HWND Item(CDialog& dialog, int id) { return ::GetDlgItem(dialog.GetSafeHwnd(), id); }
  static bool Enabled(CDialog& dialog, int id) { return ::IsWindowEnabled(Item(dialog, id)) != FALSE; }
  static bool Visible(CDialog& dialog, int id) { return (::GetWindowLong(Item(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }
  static bool Checked(CDialog& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }
  static void Click(CDialog& dialog, int id) {
    ::SendMessageW(Item(dialog, id), BM_CLICK, 0, 0);
    mv::PumpMessages();
  }
  static std::u16string Text(CDialog& dialog, int id) { return dialog.GetDlgItemText(id).Str(); }

  NoTexts m_texts;
};

// ---- SWF export options ----------------------------------------------------

using FlashOptions = OptionDialogs;

TEST_F(FlashOptions, FirstUseShowsNoSlideShowAndTheDefaultDelay) {
  FlashExportParams params;
  CFlashExportDlg dialog(params);
  ASSERT_TRUE(dialog.Create(kFlashExportTemplateId));
  EXPECT_TRUE(Checked(dialog, 1002));
  EXPECT_FALSE(Checked(dialog, 1001) || Checked(dialog, 1003));
  EXPECT_FALSE(Enabled(dialog, 2281));
  EXPECT_EQ(Text(dialog, 2281), u"5 sec");
  EXPECT_FALSE(Checked(dialog, 1000));
  Shot(dialog, "flash_export_options");

  // Only the timer enables the delay.
  Click(dialog, 1003);
  EXPECT_TRUE(Enabled(dialog, 2281));
  Click(dialog, 1001);
  EXPECT_FALSE(Enabled(dialog, 2281));
  Click(dialog, 1002);
  EXPECT_FALSE(Enabled(dialog, 2281));
  dialog.DestroyWindow();
}

TEST_F(FlashOptions, StoredValuesShowAndOkTakesTheControls) {
  struct Case {
    const char16_t* typed;
    std::int32_t delay;  // after OK, from a previous delay of 7
  };
  const Case cases[] = {{u"12", 12}, {u"  +9 sec", 9}, {u"-3", -3}, {u"soon", 7}, {u"0 sec", 7}, {u"", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(mv::Utf16ToUtf8(c.typed));
    FlashExportParams params;
    params.SlideShow = 2;
    params.TimeDelay = 7;
    params.UseNavigationButtons = true;
    CFlashExportDlg dialog(params);
    ASSERT_TRUE(dialog.Create(kFlashExportTemplateId));
    EXPECT_TRUE(Checked(dialog, 1003));
    EXPECT_TRUE(Enabled(dialog, 2281));
    EXPECT_EQ(Text(dialog, 2281), u"7 sec");
    EXPECT_TRUE(Checked(dialog, 1000));
    dialog.SetDlgItemText(2281, c.typed);
    Click(dialog, 1001);
    Click(dialog, 1000);
    dialog.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(params.TimeDelay, c.delay);
    EXPECT_EQ(params.SlideShow, 1);
    EXPECT_FALSE(params.UseNavigationButtons);
    dialog.DestroyWindow();
  }
}

TEST_F(FlashOptions, CancelLeavesTheSettingsAlone) {
  FlashExportParams params;
  params.SlideShow = 1;
  CFlashExportDlg dialog(params);
  mv::input::Key(VK_DOWN);  // the radio group has the focus: another mode is chosen
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(params.SlideShow, 1);
  EXPECT_EQ(params.TimeDelay, 5);
}

// ---- Picture export options -----------------------------------------------

class PictureOptions : public OptionDialogs {
 protected:
  void SetUp() override {
    OptionDialogs::SetUp();
    m_page = &m_doc.AddPage(u"Page-1");
    auto shape = CMVShape::CreateAtPoint(m_page, static_cast<std::uint32_t>(m_doc.NewObjectId()), 200, 200);
    shape->AddRectangleGeometry(200, 200, 800, 500);
    shape->SetFillRGB(nullptr, RGB(0, 0, 255));
    m_shape = &m_doc.AddObject(std::move(shape), *m_page, -1, nullptr);
  }

  // A dialog over the document, not yet created.
  std::unique_ptr<CImagePrompt> Prompt(const ImagePromptView* view, int depths, int hasQuality = 0,
                                       bool transparency = false) {
    auto dialog = std::make_unique<CImagePrompt>(nullptr, view);
    dialog->m_document = &m_doc;
    dialog->m_page = m_page;
    dialog->m_colourDepths = depths;
    dialog->m_hasQuality = hasQuality;
    dialog->m_transparencyPossible = transparency;
    return dialog;
  }

  CMVDocument m_doc;
  CMVPage* m_page = nullptr;
  CMVPaint* m_shape = nullptr;
};

TEST_F(PictureOptions, ColourTypeFollowsWhatTheFormatStores) {
  struct Case {
    int depths, stored, shown;
  };
  // Colour radios by type: black and white, grey, palette, true colour.
  const int radios[4] = {1069, 1084, 1085, 1086};
  const Case cases[] = {{8, 1, 4}, {1 | 2, 0, 2}, {4 | 8, 3, 3}, {1, 4, 1}, {2 | 4, 7, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "depths " << c.depths << " stored " << c.stored);
    auto dialog = Prompt(nullptr, c.depths);
    dialog->m_colourType = c.stored;
    ASSERT_TRUE(dialog->Create(kImageExportTemplateId));
    for (int type = 1; type <= 4; ++type) {
      EXPECT_EQ(Checked(*dialog, radios[type - 1]), type == c.shown) << "type " << type;
      EXPECT_EQ(Enabled(*dialog, radios[type - 1]), (c.depths & (1 << (type - 1))) != 0) << "type " << type;
      EXPECT_TRUE(Visible(*dialog, radios[type - 1])) << "without a quality setting none is hidden";
    }
    dialog->DestroyWindow();
  }
}

TEST_F(PictureOptions, WithoutASelectionTheSelectedObjectsAreNotOffered) {
  ImagePromptView empty;
  auto dialog = Prompt(&empty, 8);
  ASSERT_TRUE(dialog->Create(kImageExportTemplateId));
  EXPECT_FALSE(Enabled(*dialog, 1104));
  EXPECT_TRUE(Checked(*dialog, 1106)) << "a stored scope of 2 opens as the whole page";
  EXPECT_EQ(dialog->m_scope, 0);
  dialog->DestroyWindow();

  ImagePromptView selected;
  selected.selection = {m_shape};
  dialog = Prompt(&selected, 8);
  ASSERT_TRUE(dialog->Create(kImageExportTemplateId));
  EXPECT_TRUE(Enabled(*dialog, 1104));
  EXPECT_TRUE(Checked(*dialog, 1104));
  dialog->DestroyWindow();
}

TEST_F(PictureOptions, QualityAppearsOnlyForFormatsWithOne) {
  auto dialog = Prompt(nullptr, 2 | 8, 1);
  ASSERT_TRUE(dialog->Create(kImageExportTemplateId));
  for (int id : {1110, 1112, 1115}) EXPECT_TRUE(Visible(*dialog, id)) << id;
  EXPECT_FALSE(Visible(*dialog, 1069));
  EXPECT_FALSE(Visible(*dialog, 1085));
  EXPECT_TRUE(Visible(*dialog, 1084));
  EXPECT_TRUE(Visible(*dialog, 1086));
  EXPECT_EQ(Text(*dialog, 1112), u"75%");
  // The track bar moved to 40: the value text follows, the dialog keeps it.
  HWND bar = Item(*dialog, 1110);
  ::SendMessageW(bar, TBM_SETPOS, TRUE, 40);
  ::SendMessageW(dialog->GetSafeHwnd(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 40), reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(Text(*dialog, 1112), u"40%");
  dialog->SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(dialog->m_quality, 40);
  dialog->DestroyWindow();

  dialog = Prompt(nullptr, 8, 0);
  ASSERT_TRUE(dialog->Create(kImageExportTemplateId));
  for (int id : {1110, 1112, 1115}) EXPECT_FALSE(Visible(*dialog, id)) << id;
  dialog->DestroyWindow();
}

TEST_F(PictureOptions, TransparencyOnlyForTrueColourBeyondTheWholePage) {
  ImagePromptView view;
  auto dialog = Prompt(&view, 4 | 8, 0, true);
  dialog->m_scope = 0;
  ASSERT_TRUE(dialog->Create(kImageExportTemplateId));
  EXPECT_TRUE(Visible(*dialog, 1116));
  EXPECT_FALSE(Enabled(*dialog, 1116)) << "whole page";
  Click(*dialog, 1105);
  EXPECT_TRUE(Enabled(*dialog, 1116)) << "all objects, true colour";
  Click(*dialog, 1085);
  EXPECT_FALSE(Enabled(*dialog, 1116)) << "palette";
  dialog->DestroyWindow();

  dialog = Prompt(&view, 8, 0, false);
  ASSERT_TRUE(dialog->Create(kImageExportTemplateId));
  EXPECT_FALSE(Visible(*dialog, 1116));
  dialog->DestroyWindow();
}

TEST_F(PictureOptions, PreviewShowsTheRenderedSizeAndFitToSizeRerenders) {
  ImagePromptView view;
  view.selection = {m_shape};
  auto dialog = Prompt(&view, 8, 1, true);
  dialog->m_sizeMode = 2;
  dialog->m_width = 300;
  dialog->m_height = 150;
  ASSERT_TRUE(dialog->Create(kImageExportTemplateId));
  EXPECT_TRUE(Enabled(*dialog, 1177));
  EXPECT_EQ(Text(*dialog, 1177), u"300");
  EXPECT_EQ(Text(*dialog, 1178), u"150");
  CPreviewControl* preview = dynamic_cast<CPreviewControl*>(CWnd::FromHandlePermanent(Item(*dialog, 1113)));
  ASSERT_NE(preview, nullptr);
  EXPECT_NE(preview->GetBitmap(), nullptr);
  Shot(*dialog, "picture_export_options");
  // The picture shows: the selected shape's blue fills the middle.
  RECT area{};
  ::GetWindowRect(Item(*dialog, 1113), &area);
  EXPECT_EQ(mv::ScreenPixel((area.left + area.right) / 2, (area.top + area.bottom) / 2), RGB(0, 0, 255));

  // 300 x 0 asks for a height of one pixel; the edits then show what was made.
  dialog->SetDlgItemText(1178, u"0");
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1178, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(*dialog, 1178)));
  EXPECT_EQ(Text(*dialog, 1177), u"300");
  EXPECT_EQ(Text(*dialog, 1178), std::u16string(u"") + mv::Utf8ToUtf16(std::to_string(dialog->m_height)));
  EXPECT_LE(dialog->m_height, 2);

  // Actual size disables the edits; the preview switch drops the picture.
  Click(*dialog, 1067);
  EXPECT_FALSE(Enabled(*dialog, 1177));
  EXPECT_FALSE(Enabled(*dialog, 1178));
  Click(*dialog, 1114);
  EXPECT_EQ(preview->GetBitmap(), nullptr);
  Click(*dialog, 1104);
  dialog->SendMessage(WM_COMMAND, IDOK);
  ImageExportParams params;
  params.scale = 2.5;
  ASSERT_EQ(dialog->GetParams(&params), &params);
  EXPECT_EQ(params.sizeMode, 0);
  EXPECT_EQ(params.scope, 2);
  EXPECT_EQ(params.colourType, 4);
  EXPECT_EQ(params.showPreview, 0);
  EXPECT_EQ(params.scale, 2.5) << "the caller's";
  EXPECT_EQ(params.page, nullptr) << "the caller's";
  dialog->DestroyWindow();
}

// Metafiles are measured in the monitor's own pixels: on a monitor of 3.2
// pixels per millimetre (81.28 dpi) a picture of 400 x 300 logical (96 dpi)
// pixels shows as 339 x 254 and what is typed is taken back; raster
// pictures show their pixels as they are.
TEST_F(PictureOptions, MetafileSizesShowInTheMonitorsPixels) {
  mv::SetScreenSize(1280, 1024);
  mv::SetScreenPhysicalSize(400, 320);
  struct Case {
    std::int32_t formatCode;
    const char16_t *width, *height;  // shown for 400 x 300
    const char16_t* typed;           // as the width
    int takenWidth;
  };
  const Case cases[] = {
      {0x800, u"339", u"254", u"254", 300},  // 254 / 3.2 mm = 300 / (96 / 25.4)
      {0x400, u"400", u"300", u"254", 254},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formatCode);
    auto dialog = Prompt(nullptr, 8);
    dialog->m_formatCode = c.formatCode;
    dialog->m_sizeMode = 2;
    dialog->m_width = 400;
    dialog->m_height = 300;
    ASSERT_TRUE(dialog->Create(kImageExportTemplateId));
    EXPECT_EQ(Text(*dialog, 1177), c.width);
    EXPECT_EQ(Text(*dialog, 1178), c.height);
    dialog->SetDlgItemText(1177, c.typed);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1177, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(*dialog, 1177)));
    dialog->SendMessage(WM_COMMAND, IDOK);
    ImageExportParams params;
    dialog->GetParams(&params);
    EXPECT_EQ(params.width, c.takenWidth);
    EXPECT_EQ(params.height, 300) << "the height shown is taken back as it was";
    dialog->DestroyWindow();
  }
  mv::SetScreenSize(1280, 1024);
}

TEST_F(PictureOptions, ParamsRoundTripAndNullIsIgnored) {
  ImageExportParams given;
  given.scope = 1;
  given.sizeMode = 3;
  given.colourType = 2;
  given.width = 640;
  given.height = 480;
  given.showPreview = 0;
  given.transparency = 1;
  CImagePrompt dialog;
  dialog.SetParams(&given);
  dialog.SetParams(nullptr);
  EXPECT_EQ(dialog.GetParams(nullptr), nullptr);
  ImageExportParams back;
  dialog.GetParams(&back);
  EXPECT_EQ(back.scope, 1);
  EXPECT_EQ(back.sizeMode, 3);
  EXPECT_EQ(back.colourType, 2);
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 480);
  EXPECT_EQ(back.showPreview, 0);
  EXPECT_EQ(back.transparency, 1);
}

// ---- Document HTML properties ---------------------------------------------

class HtmlProperties : public PictureOptions {
 protected:
  std::unique_ptr<CMVHTMLPropDlg> Properties(const ImagePromptView* view = nullptr) {
    return std::make_unique<CMVHTMLPropDlg>(
        m_doc,
        [this](std::u16string_view extension) -> std::optional<ImageFormatTraits> {
          m_asked.emplace_back(extension);
          if (extension != u"jpg") return std::nullopt;
          ImageFormatTraits jpeg;
          jpeg.hasQuality = 1;
          return jpeg;
        },
        view);
  }
  std::vector<std::u16string> m_asked;
};

TEST_F(HtmlProperties, NewDocumentShowsItsDefaultsAndAnEmptyDisabledPageList) {
  auto dialog = Properties();
  ASSERT_TRUE(dialog->Create(kHTMLPropertiesTemplateId));
  EXPECT_TRUE(Checked(*dialog, 1001));
  EXPECT_FALSE(Checked(*dialog, 1002) || Checked(*dialog, 1003));
  for (int id : {1015, 1016, 1017, 1018}) EXPECT_TRUE(Checked(*dialog, id)) << id;
  EXPECT_FALSE(Enabled(*dialog, 1022));
  EXPECT_EQ(::SendMessageW(Item(*dialog, 1022), LVM_GETITEMCOUNT, 0, 0), 0);
  Shot(*dialog, "html_properties");
  // The swatch in the middle of the colour button is the document's white.
  RECT button{};
  ::GetWindowRect(Item(*dialog, 1021), &button);
  EXPECT_EQ(mv::ScreenPixel((button.left + button.right) / 2, (button.top + button.bottom) / 2), RGB(255, 255, 255));
  dialog->DestroyWindow();
}

TEST_F(HtmlProperties, OkWritesTheDocumentAndCancelLeavesIt) {
  const DocImageExportSettings before = m_doc.GetImageExportSettings();
  ImagePromptView noSelection;
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    auto dialog = Properties(&noSelection);
    ASSERT_TRUE(dialog->Create(kHTMLPropertiesTemplateId));
    Click(*dialog, 1003);  // JPEG
    Click(*dialog, 1016);
    Click(*dialog, 1018);
    // The picture options of JPEG, accepted: a stored scope of 2 becomes the
    // whole page for a view without a selection.
    m_doc.GetImageExportSettings().objectScope = 2;
    dialog->m_image.scope = 2;
    m_asked.clear();
    mv::input::Key(VK_RETURN);
    Click(*dialog, 1004);
    EXPECT_EQ(m_asked, (std::vector<std::u16string>{u"jpg"}));
    EXPECT_EQ(dialog->m_image.scope, 0);
    EXPECT_EQ(m_doc.GetImageExportSettings().objectScope, 2) << "not before OK";
    m_doc.GetImageExportSettings().objectScope = before.objectScope;
    dialog->SendMessage(WM_COMMAND, ok ? IDOK : IDCANCEL);
    const DocImageExportSettings& after = m_doc.GetImageExportSettings();
    if (!ok) {
      EXPECT_TRUE(after == before);
    } else {
      EXPECT_EQ(after.imageFormat, 2);
      EXPECT_EQ(after.addPrevNextLinks, 0);
      EXPECT_EQ(after.createFolder, 0);
      EXPECT_EQ(after.exportHyperlinks, 1);
      EXPECT_EQ(after.exportLinkedDocuments, 1);
      EXPECT_EQ(after.objectScope, 0);
      EXPECT_EQ(after.quality, 75);
    }
    dialog->DestroyWindow();
  }
}

TEST_F(HtmlProperties, APaletteBackgroundIsKeptAsItsRgbColour) {
  m_doc.GetImageExportSettings().background = MV_COLOR(2);  // a palette entry
  const COLORREF expected = MV_COLOR(2).GetRGB(m_doc.GetIndexDecoder().GetPalette());
  auto dialog = Properties();
  ASSERT_TRUE(dialog->Create(kHTMLPropertiesTemplateId));
  mv::input::Key(VK_RETURN);  // the colour dialog takes the colour it opened with
  Click(*dialog, 1021);
  EXPECT_TRUE(dialog->m_background.IsRGB());
  EXPECT_EQ(dialog->m_background.GetCode() & 0x00FFFFFFu, expected);
  dialog->SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(m_doc.GetImageExportSettings().background.GetCode(), kColorRgb | expected);
  dialog->DestroyWindow();
}

}  // namespace
