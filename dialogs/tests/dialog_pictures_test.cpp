// Reference pictures of the dialogs as the headless back end draws them, so
// that a change of layout or of the values shown is seen. With
// MV_WRITE_REFERENCE_IMAGES set in the environment the pictures are written
// into the test data instead (after a deliberate layout change).
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <string>

#include "dialogs/custom_prop_dialog.h"
#include "dialogs/define_custom_prop_dialog.h"
#include "dialogs/define_styles_dialog.h"
#include "dialogs/doc_props_pages.h"
#include "dialogs/doc_props_sheet.h"
#include "dialogs/find_replace_dlg.h"
#include "dialogs/folder_choose_dlg.h"
#include "dialogs/goto_line_dlg.h"
#include "dialogs/grid_ruler_dialog.h"
#include "dialogs/hyperlink_dialog.h"
#include "dialogs/mv_color_dlg.h"
#include "dialogs/mv_palette_dlg.h"
#include "dialogs/object_prop_sheet.h"
#include "dialogs/page_dialogs.h"
#include "dialogs/preview_painters.h"
#include "dialogs/snap_glue_dialog.h"
#include "dialogs/spell_check_dialog.h"
#include "dialogs/table_section_dialogs.h"
#include "dialogs/template_gallery.h"
#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/tests/spell_test_support.h"
#include "dialogs/text_block_page.h"
#include "dialogs/text_dialog_sheet.h"
#include "dialogs/text_font_page.h"
#include "dialogs/text_paragraph_page.h"
#include "dialogs/text_tabs_page.h"
#include "dialogs/newer_version_dialog.h"
#include "dialogs/xml_warn_dialog.h"
#include "dialogs/texture_dialog.h"
#include "dialogs/user_dictionary_dialog.h"
#include "model/pictures/texture_images.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "core/dc/index_decoder.h"
#include "core/dc/port_dc.h"
#include "core/util/units.h"
#include "core/text_attribute_groups.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/custom_property.h"
#include "platform/controls/print_provider.h"
#include "platform/user/headless.h"

namespace {

COLORREF PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  const unsigned char* p = row + 4 * x;  // B, G, R, A
  return RGB(p[2], p[1], p[0]);
}

int MaxDifference(cairo_surface_t* a, cairo_surface_t* b) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 256;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int worst = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
  return worst;
}

std::function<void()> g_whenShown;

void RunWhenShown(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_whenShown) g_whenShown();
}

class DialogPictures : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    mv::SetScreenSize(480, 360);
  }

  // The screen with `dialog` shown modeless, against the reference `name`.
  void ExpectLooksAsBefore(CDialog& dialog, UINT templateId, const std::string& name) {
    ASSERT_TRUE(dialog.Create(templateId));
    ExpectScreenAsBefore(dialog, name);
  }

  void ExpectScreenAsBefore(CDialog& dialog, const std::string& name) {
    dialog.ShowWindow(SW_SHOW);
    ExpectScreenAsBefore(name);
    dialog.DestroyWindow();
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
    EXPECT_EQ(cairo_surface_status(shown), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << "reference image missing: " << reference;
    if (cairo_surface_status(shown) == CAIRO_STATUS_SUCCESS && cairo_surface_status(want) == CAIRO_STATUS_SUCCESS) {
      EXPECT_LE(MaxDifference(shown, want), 2) << "compare " << out << " with " << reference;
    }
    cairo_surface_destroy(shown);
    cairo_surface_destroy(want);
  }
};

// A modal dialog: the picture is taken from inside its loop. The folder
// has a fixed name, as its path shows in the picture.
TEST_F(DialogPictures, FolderChooser) {
  mv::SetScreenSize(520, 400);
  const std::filesystem::path folder = "/tmp/mv-folder-chooser";
  for (const char* sub : {"Drawings", "Libraries", "Templates"}) std::filesystem::create_directories(folder / sub);
  CFolderChooseDlg dialog(nullptr, u"/tmp/mv-folder-chooser");
  g_whenShown = [&] {
    ExpectScreenAsBefore("folder_choose_dialog.png");
    PostMessageW(FindWindowW(WC_DIALOG, nullptr), WM_COMMAND, IDCANCEL, 0);
  };
  SetTimer(nullptr, 0, 1, RunWhenShown);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  g_whenShown = nullptr;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

TEST_F(DialogPictures, XmlWarnings) {
  mv::SetScreenSize(640, 360);  // the box is wide enough for a reader's line
  CMVXmlWarnDlg dialog;
  dialog.SetMessage(u"Line 12: Unknown element \"Widget\" is skipped\nLine 40: Formula \"=Width*\" does not compile\n"
                    u"Resource 3 is not written to this format\n");
  ExpectLooksAsBefore(dialog, kXmlWarnTemplateId, "xml_warn_dialog.png");
}

TEST_F(DialogPictures, NewerVersion) {
  MVOpenFutureVersionDialog dialog({}, u"https://www.example.org/update");
  ExpectLooksAsBefore(dialog, kNewerVersionTemplateId, "newer_version_dialog.png");
}

// With notes: the warning icon, Show Revisions on its own row, and the
// notes pane opened below the message.
TEST_F(DialogPictures, NewerVersionWithNotes) {
  mv::SetScreenSize(520, 560);
  RevisionNoteMap notes;
  notes[801005] = RevisionNote{u"8.1.5", u"Curved <i>connectors</i> and <b>glue to guides</b>."};
  notes[802000] = RevisionNote{u"8.2", u"<p>Tables on pages.</p><ul><li>Rows and columns</li><li>Cell styles</li></ul>"};
  MVOpenFutureVersionDialog dialog(notes, u"https://www.example.org/update");
  ASSERT_TRUE(dialog.Create(kNewerVersionTemplateId));
  // Near the top, so that the grown dialog stays on the screen.
  dialog.SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  dialog.ToggleNotes();
  ExpectScreenAsBefore(dialog, "newer_version_notes_dialog.png");
}

// The find dialog as a script view shows it: the drawing-only options off.
TEST_F(DialogPictures, FindReplaceAndGotoLine) {
  CMVFindReplaceDlg find;
  find.SetKeepHistory(false);
  ASSERT_TRUE(find.Create(nullptr));
  find.ShowWindow(SW_SHOW);
  FindReplaceState state;
  state.findText = u"Sub Main";
  state.replaceText = u"Sub Start";
  state.matchCase = true;
  find.LoadState(state);
  find.SetScope(kFindScopeScript);
  ExpectScreenAsBefore(find, "find_replace_dialog.png");
  CMVGotoLineDlg line;
  line.m_line = 27;
  ExpectLooksAsBefore(line, kGotoLineTemplateId, "goto_line_dialog.png");
}

TEST_F(DialogPictures, SnapAndGlue) {
  CMVDocument document;
  document.SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapGrid | CMVDocument::kSnapConnectionPoints |
                        CMVDocument::kGlueToGuides);
  CMVDlgSnapAndGlue dialog(document);
  ExpectLooksAsBefore(dialog, kSnapGlueTemplateId, "snap_glue_dialog.png");
}

// The define styles dialog on a style with a dashed blue line with an
// arrowhead at its end, a red fill and a grey shadow, text groups included.
TEST_F(DialogPictures, DefineStyles) {
  mv::SetScreenSize(520, 380);
  CMVDocument document;
  (void)document.AddStyle(std::make_unique<CMVStyle>(u"Normal", nullptr));
  CMVStyle& accent = document.AddStyle(std::make_unique<CMVStyle>(u"Accent", nullptr));
  accent.SetIncludes(CMVStyle::kAll & ~CMVStyle::kTextBlock);
  accent.GetCell(210)->SetLong(2);
  accent.GetCell(211)->SetLong(12);
  accent.GetCell(212)->SetColor(MV_COLOR(kColorRgb | 0xC03010));
  accent.GetCell(214)->SetLong(4);
  accent.GetCell(218)->SetColor(MV_COLOR(kColorRgb | 0x4050E0));
  accent.GetCell(219)->SetLong(1);
  accent.GetCell(221)->SetColor(MV_COLOR(kColorRgb | 0xA0A0A0));
  CMVDefineStylesDlg dialog(document, nullptr, nullptr);
  ASSERT_TRUE(dialog.Create(kDefineStylesTemplateId));
  HWND list = ::GetDlgItem(dialog.GetSafeHwnd(), mv::styles_ids::kStyle);
  ::SendMessageW(list, CB_SETCURSEL, 1, 0);  // Accent, after the new-style entry
  ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(mv::styles_ids::kStyle, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  ExpectScreenAsBefore(dialog, "define_styles_dialog.png");
}

TEST_F(DialogPictures, TableSectionDialogs) {
  CMVDlgInsSection insert;
  insert.available = {true, true, false, true, false, true, false};
  ExpectLooksAsBefore(insert, kInsertSectionTemplateId, "insert_section_dialog.png");
  CMVDlgViewSections view;
  for (std::size_t i = 0; i < 9; ++i) view.available[i] = view.visible[i] = true;
  view.visible[5] = false;
  view.visible[12] = true;  // kept on a section the shape lacks
  ExpectLooksAsBefore(view, kViewSectionsTemplateId, "show_sections_dialog.png");
}

// Page properties of a page over a background page, and the reorder list
// with its third page selected.
TEST_F(DialogPictures, PageDialogs) {
  CMVDocument document;
  for (const char16_t* name : {u"Cover", u"Plan", u"Frame", u"Details"}) document.AddPage(name);
  document.GetPageAt(0)->SetBackgroundPageId(document.GetPageAt(2)->GetId());
  CDlgPageProps properties(document, 349);
  properties.m_pageIndex = 1;
  properties.m_name = u"Plan";
  properties.m_backgroundId = document.GetPageAt(2)->GetId();
  ExpectLooksAsBefore(properties, kPagePropsTemplateId, "page_props_dialog.png");
  CDlgPageReorder reorder(document);
  reorder.m_currentPage = 2;
  ExpectLooksAsBefore(reorder, kPageReorderTemplateId, "page_reorder_dialog.png");
}

// The gallery over one category of two templates, one without a picture.
TEST_F(DialogPictures, TemplateGallery) {
  mv::SetScreenSize(900, 540);
  namespace fs = std::filesystem;
  const fs::path folder = "/tmp/mv-template-gallery";
  fs::remove_all(folder);
  fs::create_directories(folder / "Business");
  fs::create_directories(folder / "Software" / "Diagrams");
  for (const char* name : {"Business/Basic chart.mvt", "Business/Org chart.mvt", "Software/Diagrams/Class.mvt"})
    std::ofstream(folder / name) << "template";
  TemplateGallerySettings settings;
  settings.templatesFolder = u"/tmp/mv-template-gallery";
  settings.recentFilesText = u"Recent Files";
  settings.startPage = u"Business";
  settings.unitSystem = 2;
  CDlgTemplGallery dialog(settings);
  ExpectLooksAsBefore(dialog, kTemplateGalleryTemplateId, "template_gallery.png");
  fs::remove_all(folder);
}

TEST_F(DialogPictures, GridAndRuler) {
  CMVDocument document;
  document.SetMeasurementUnit(8);
  CMVDocument::GridSettings grid;
  grid.kindX = 3;
  grid.fixedSpacing = MVDPoint{50, 50};
  grid.origin = MVDPoint{25, 0};
  document.SetGridSettings(grid);
  document.SetRulerOrigin(MVDPoint{100, 0}, nullptr);
  CMVRulerDlg dialog(&document);
  ExpectLooksAsBefore(dialog, kGridRulerTemplateId, "grid_ruler_dialog.png");
}

// Each page of the text sheet over a bold 14-point text with a tab stop.
TEST_F(DialogPictures, TextSheetPages) {
  CMVDocument document;
  document.SetMeasurementUnit(8);
  auto font = std::make_shared<MVInstalledFont>();
  font->face = std::make_shared<MVFaceRecord>(MVFaceRecord{u"Sans"});
  font->charsets = {0, 204};
  document.GetIndexDecoder().SetFontList({font}, u"Sans");
  CharFormatSet format;
  format.SetSize(14);
  format.SetStyle(CharFormatSet::kBold);
  format.SetColor(MV_COLOR(2));
  CMVParaProps paragraph;
  paragraph.lineSpacing.SetDouble(-120);
  paragraph.leftIndent.SetDouble(50);
  CMVTextBlockProps block;
  block.topMargin.SetDouble(20);
  block.background.SetColor(MV_COLOR(4));
  block.AddTabStop().position.SetFloat(254);
  const char* names[] = {"text_font_page.png", "text_paragraph_page.png", "text_block_page.png",
                         "text_tabs_page.png"};
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(names[page]);
    CMVTextDlgSheet sheet(u"Text Properties", nullptr, static_cast<UINT>(page), 255);
    sheet.FontPage()->SetFormat(format, CharFormatSet::kMaskAll, &document);
    sheet.ParagraphPage()->SetFormat(paragraph, CharFormatSet::kMaskAll, &document);
    sheet.TextBlockPage()->SetFormat(block, &document);
    sheet.TabsPage()->SetFormat(block, &document);
    ASSERT_TRUE(sheet.Create());
    ExpectScreenAsBefore(sheet, names[page]);
  }
}

TEST_F(DialogPictures, DocumentPropertiesPages) {
  mv::SetScreenSize(640, 560);
  // No printer: the Page setup tab shows disabled and the values stay.
  class NoPrinter : public mv::PrintProvider {
    std::vector<mv::PrinterInfo> Printers() override { return {}; }
    mv::Status Submit(const std::u16string&, const std::string&, const std::u16string&, int) override {
      return mv::Status::Ok();
    }
  };
  mv::SetPrintProvider(std::make_unique<NoPrinter>());
  CMVDocument document;
  (void)document.AddPage(u"Page-1");
  document.SetMeasurementUnit(8);
  // With the preview page the paper previews show the missing printer.
  CMVText::RegisterTextBlockMaker();
  const mv::PreviewPageOwner previewPage;
  document.SetTitle(u"Plant");
  document.SetAuthor(u"Ann");
  (void)document.SetStandardPageSize(6, nullptr);
  document.SetUndoLevels(50);
  document.SetMinDistToShapes(30);
  CDocPropDlg sheet(document, kTabPrint);
  sheet.m_title = document.GetTitle();
  sheet.m_author = document.GetAuthor();
  ASSERT_TRUE(sheet.Create());
  sheet.ShowWindow(SW_SHOW);
  const char* names[] = {"doc_props_print.png", "doc_props_page_size.png", "doc_props_general.png",
                         "doc_props_settings.png", "doc_props_advanced.png"};
  for (int tab = kTabPrint; tab <= kTabAdvanced; ++tab) {
    SCOPED_TRACE(names[tab]);
    ASSERT_TRUE(sheet.SetActivePage(tab));
    ExpectScreenAsBefore(names[tab]);
  }
  sheet.DestroyWindow();
  mv::RegisterTextBlockMaker(nullptr);
  mv::SetPrintProvider(nullptr);
}

// The page and paper preview follows the page size, the printer paper and
// its orientation: an A4 page on A4 paper, an A3 landscape page over two
// A4 sheets, then the paper turned to landscape (one A3 page on two A4
// landscape sheets down). The layout here is a plain tiling of the working
// values; the program's comes from the print layout.
TEST_F(DialogPictures, PaperPreviewFollowsPaperAndOrientation) {
  mv::SetScreenSize(640, 560);
  class A4Printer : public mv::PrintProvider {
    std::vector<mv::PrinterInfo> Printers() override {
      mv::PrinterInfo printer;
      printer.name = u"Office";
      printer.isDefault = true;
      printer.papers = {{DMPAPER_A4, u"A4", 2100, 2970}, {DMPAPER_A3, u"A3", 2970, 4200}};
      return {printer};
    }
    mv::Status Submit(const std::u16string&, const std::string&, const std::u16string&, int) override {
      return mv::Status::Ok();
    }
  };
  mv::SetPrintProvider(std::make_unique<A4Printer>());
  CMVText::RegisterTextBlockMaker();
  const mv::PreviewPageOwner previewPage;
  CMVDocument document;
  (void)document.AddPage(u"Page-1");
  document.SetMeasurementUnit(8);
  (void)document.SetStandardPageSize(5, nullptr);
  document.SetPrinterPaperSize(2100, 2970);
  DocPropsHooks hooks;
  hooks.previewLayout = [](CMVDocProps& props) {
    PaperPreviewLayout layout;
    std::u16string width, height;
    if (!props.GetPageSizeTexts(width, height, nullptr)) return layout;
    layout.pageWidth = ParseMeasure(width, props.GetMeasureUnit());
    layout.pageHeight = ParseMeasure(height, props.GetMeasureUnit());
    if (props.GetOrientation() == 0) std::swap(layout.pageWidth, layout.pageHeight);
    layout.paperWidth = props.PaperWidth;
    layout.paperHeight = props.PaperHeight;
    if (props.PaperOrientation == 0) std::swap(layout.paperWidth, layout.paperHeight);
    layout.across = static_cast<std::int32_t>(std::ceil(layout.pageWidth / layout.paperWidth - 0.01));
    layout.down = static_cast<std::int32_t>(std::ceil(layout.pageHeight / layout.paperHeight - 0.01));
    layout.hasPaper = true;
    return layout;
  };
  CDocPropDlg sheet(document, kTabPageSize, nullptr, hooks);
  ASSERT_TRUE(sheet.Create());
  sheet.ShowWindow(SW_SHOW);
  HWND size = sheet.GetPage(kTabPageSize)->GetSafeHwnd();
  const auto choose = [](HWND page, int id, int index) {
    ::SendMessageW(::GetDlgItem(page, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
  };
  const std::vector<CMVPaint*> a4 = sheet.GetPageSizePage().GetPaperPreview()->GetObjects();
  ExpectScreenAsBefore("paper_preview_a4.png");
  choose(size, kPageSizeListId, 7);  // A3
  ::SendMessageW(::GetDlgItem(size, kPageLandscapeId), BM_CLICK, 0, 0);
  EXPECT_NE(sheet.GetPageSizePage().GetPaperPreview()->GetObjects().size(), a4.size()) << "a sheet boundary more";
  ExpectScreenAsBefore("paper_preview_a3_landscape.png");
  ASSERT_TRUE(sheet.SetActivePage(kTabPrint));
  HWND print = sheet.GetPage(kTabPrint)->GetSafeHwnd();
  ::SendMessageW(::GetDlgItem(print, kPrinterLandscapeId), BM_CLICK, 0, 0);
  ExpectScreenAsBefore("paper_preview_landscape_paper.png");
  sheet.DestroyWindow();
  mv::RegisterTextBlockMaker(nullptr);
  mv::SetPrintProvider(nullptr);
}

// The hyperlink dialog on a page link, and both custom properties dialogs
// on a shape with one property of each kind.
TEST_F(DialogPictures, HyperlinkAndCustomProperties) {
  mv::SetScreenSize(640, 480);
  CMVDocument document;
  CMVPage& page = document.AddPage(u"Plan");
  (void)document.AddPage(u"Detail");
  m_services.document = &document;
  CMVHyperlinkDlg link;
  link.m_document = &document;
  link.m_kind = CMVHyperlinkDlg::kPageLink;
  link.m_pageId = page.GetId();
  ExpectLooksAsBefore(link, kHyperlinkTemplateId, "hyperlink_dialog.png");

  auto made = std::make_unique<CMVShape>(&page, static_cast<std::uint32_t>(document.NewObjectId()), MVDPoint{0, 0}, 80,
                                         40);
  made->Init();
  CMVPaint& shape = document.AddObject(std::move(made), page, -1, nullptr);
  const struct {
    const char16_t* label;
    int type;
    const char16_t* format;
    const char16_t* value;
  } rows[] = {{u"Tag", CMVCustomProp::kString, u"", u"P-101"},
              {u"Flow", CMVCustomProp::kNumber, u"", u"12.5"},
              {u"Size", CMVCustomProp::kFixedList, u"S;M;L", u"M"},
              {u"Medium", CMVCustomProp::kVariableList, u"Water;Oil", u"Steam"},
              {u"Insulated", CMVCustomProp::kBoolean, u"", u"TRUE"},
              {u"Colour", CMVCustomProp::kColor, u"#FF0000;#0000FF;", u"#0000FF"}};
  for (const auto& r : rows) {
    auto row = std::make_unique<CMVCustomProp>();
    row->SetLabel(r.label);
    row->SetType(static_cast<std::uint8_t>(r.type));
    row->SetFormat(r.format);
    row->SetValue(r.value);
    row->SetPrompt(std::u16string(u"What is the ") + r.label + u"?");
    (void)shape.InsertCustomProp(nullptr, std::move(row), shape.GetCustomPropCount());
  }
  CMVDlgCustomProp values(nullptr, &shape, CMVDlgCustomProp::kModeNormal);
  ExpectLooksAsBefore(values, kCustomPropTemplateId, "custom_prop_dialog.png");

  CMVDlgDefineCustomProp define;
  define.SetProperties(CMVDlgDefineCustomProp::DefinitionsOf(shape));
  ExpectLooksAsBefore(define, kDefineCustomPropTemplateId, "define_custom_prop_dialog.png");
  m_services.document = nullptr;
}

// The colour dialog on an RGB colour with transparency, and the palette
// dialog over the default palette.
TEST_F(DialogPictures, ColourAndPaletteDialogs) {
  mv::SetScreenSize(480, 420);  // the colour dialog is taller than the others
  CMVDocument document;
  m_services.document = &document;
  MV_COLOR_WA color(kColorRgb | 0x3C8CDC, 20);
  CMVColorDlg colorDialog(color);
  ExpectLooksAsBefore(colorDialog, CMVColorDlg::kTemplateId, "color_dialog.png");
  CMVPaletteDlg paletteDialog(&document);
  ExpectLooksAsBefore(paletteDialog, CMVPaletteDlg::kTemplateId, "palette_dialog.png");
}

}  // namespace

// The pages of the shape properties sheet over a dashed, thick, blue line
// with arrowheads and rounded corners.
TEST_F(DialogPictures, ShapeSheetPages) {
  CMVDocument document;
  document.SetMeasurementUnit(8);
  CMVPage& page = document.AddPage(u"Page-1");
  auto made = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(document.NewObjectId()), 0, 0);
  made->AddRectangleGeometry(0, 0, 400, 200);
  auto& shape = static_cast<CMVShape&>(document.AddObject(std::move(made), page, -1, nullptr));
  shape.SetLinePattern(nullptr, 3);
  shape.SetLineWeight(nullptr, 16);
  shape.SetLineColor(nullptr, MV_COLOR(4));
  shape.SetLineBegin(nullptr, 5);
  shape.SetLineEnd(nullptr, 2);
  shape.SetCornersRounding(nullptr, 25);
  shape.SetFillPattern(nullptr, 4);
  shape.SetFillColor(nullptr, MV_COLOR(11));
  shape.SetShadowPattern(nullptr, 1);
  shape.SetName(nullptr, u"Pump");
  shape.SetDescription(nullptr, u"Feeds the tank");
  const char* names[] = {"shape_line_page.png", "shape_fill_page.png", "shape_behaviour_page.png",
                         "shape_info_page.png", "shape_dblclick_page.png"};
  for (int index = 0; index < 5; ++index) {
    SCOPED_TRACE(names[index]);
    CMVObjectPropDlgSheet sheet(u"Shape Properties", nullptr, static_cast<UINT>(index), 0);
    sheet.FillPages(&document, &shape);
    ASSERT_TRUE(sheet.Create());
    ExpectScreenAsBefore(sheet, names[index]);
  }
}

// The gallery on Wood with Oak's tiled thumbnail, once the loader has ended.
TEST_F(DialogPictures, TextureGallery) {
  mv::SetScreenSize(560, 360);
  mv::InstallTextureImageReader();
  const std::filesystem::path textures = mvtest::MakeTexturesFolder();
  std::filesystem::remove_all(textures / "Stone");
  std::filesystem::remove(textures / "Wood" / ".png");
  MVTextureDlg dialog;
  ASSERT_TRUE(dialog.Create(kTextureDialogId));
  for (int i = 0; i < 2000 && dialog.IsLoading(); ++i) {
    mv::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ExpectScreenAsBefore(dialog, "texture_gallery.png");
  std::filesystem::remove_all(textures);
}

// The spelling dialog stopped at the first misspelt word of a shape's text, and the
// user dictionary with three words.
TEST_F(DialogPictures, SpellingDialogs) {
  if (!mvtest::SpellingHostForTests::HasEnglish()) GTEST_SKIP() << "no English dictionary";
  mv::SetScreenSize(520, 360);
  mvtest::SpellingHostForTests spelling;
  spelling.host.userDictionary = {u"Mavelin", u"Quxter", u"Gantt"};
  CMVDocument document;
  CMVPage& page = document.AddPage(u"Page-1");
  auto made = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(document.NewObjectId()), 0, 0);
  made->AddRectangleGeometry(0, 0, 400, 200);
  auto text = CMVText::CreateForPaint(*made);
  const std::u16string words = u"The pump feeds the tnak\nthrough a Quxter vavle.";
  text->SetTextString(words.data(), static_cast<std::int32_t>(words.size()));
  text->NormaliseFormatCounts(nullptr);
  made->SetTextBlock(std::move(text));
  (void)document.AddObject(std::move(made), page, -1, nullptr);
  CSpellCheckDialog spellingDialog(nullptr, document, spelling.languages, &page);
  ExpectLooksAsBefore(spellingDialog, kSpellCheckTemplateId, "spell_check_dialog.png");
  CEditUserDictionaryDialog dictionaryDialog(nullptr);
  ExpectLooksAsBefore(dictionaryDialog, kUserDictionaryTemplateId, "user_dictionary_dialog.png");
}

// The owner-draw painters side by side, a column per list: line patterns,
// weights with the custom entry, begin and end arrows, fill patterns (GDI
// and anti-aliased), palette colours with the custom entry, a layer, the
// arrow sizes and the toolbar menus' entries.
TEST_F(DialogPictures, PreviewPainters) {
  mv::SetScreenSize(480, 400);
  CMVDocument document;
  m_services.document = &document;
  const std::int32_t layerId = document.AddLayer(nullptr);
  document.FindLayer(layerId)->SetColor(MV_COLOR(kColorRgb | 0x3366CC));
  CWnd sheet;
  ASSERT_TRUE(sheet.CreateEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 480, 400, nullptr, nullptr));
  mv::PumpMessages();
  HDC dc = ::GetDC(sheet.GetSafeHwnd());
  CMVPortDC port(&document.GetIndexDecoder(), dc);
  const RECT all{0, 0, 480, 400};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  constexpr int kColumn = 118, kRow = 17;
  // Draws the items in a column from a row on.
  const auto list = [&](void (*painter)(const PreviewPaintContext&), std::initializer_list<int> items, int column,
                        int row, std::int32_t extra = -1) {
    for (int item : items) {
      PreviewPaintContext context;
      context.port = &port;
      context.rect = RECT{2 + column * kColumn, 2 + row * kRow, (column + 1) * kColumn - 2, 2 + (row + 1) * kRow};
      context.item = item;
      context.data = layerId;
      context.extra = extra;
      context.colors[0] = MV_COLOR_WA(kColorRgb | 0x000080);
      context.colors[1] = MV_COLOR_WA(kColorRgb | 0x80FFFF);
      context.colors[2] = MV_COLOR_WA(kColorRgb | 0x404040);
      context.colors[3] = MV_COLOR_WA(kColorRgb | 0xC0C0C0);
      painter(context);
      ++row;
    }
  };
  list(mv::DrawLinePatternComboItem, {0, 1, 2, 3, 4, 9, 12, 14}, 0, 0);
  list(mv::DrawLineWeightComboItem, {0, 1, 2, 3, 5, 7, 9, 10}, 1, 0, 12);
  list(mv::DrawBeginArrowComboItem, {0, 1, 4, 5, 13, 20, 41, 60}, 2, 0);
  list(mv::DrawEndArrowComboItem, {0, 1, 4, 5, 13, 20, 41, 60}, 3, 0);
  list(mv::DrawFillPatternComboItem, {0, 1, 2, 7, 24, 38, 39, 50, 62, 63}, 0, 9);
  list(mv::DrawShadowPatternComboItem, {0, 1, 3, 40}, 1, 9);
  list(mv::DrawColorComboItem, {0, 2, 5, 15, 16, 31, 32, 33}, 1, 13);
  list(mv::DrawLayerListItem, {0}, 2, 9);
  list(mv::DrawArrowSizeComboItem, {0, 1, 2, 3, 4}, 2, 10);
  list(mv::DrawLineWeightMenuItem, {0, 2, 9, 10}, 2, 15);
  list(mv::DrawLinePatternMenuItem, {0, 1, 3, 6}, 3, 9);
  list(mv::DrawArrowMenuItem, {0, 1, 2, 3, 13}, 3, 13);
  list(mv::DrawFillPatternMenuItem, {0, 1, 2, 8}, 2, 19);
  ::ReleaseDC(sheet.GetSafeHwnd(), dc);
  ExpectScreenAsBefore("preview_painters.png");
  sheet.DestroyWindow();
  m_services.document = nullptr;
}
