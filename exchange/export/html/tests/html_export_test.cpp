// The HTML export: the files of the site, the template placeholders, the
// image map against the page picture, linked documents, and the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/dc/image_encoder.h"
#include "core/hyperlink_book.h"
#include "core/util/shell_open.h"
#include "dialogs/app_message_box.h"
#include "exchange/export/html/html_export_dialog.h"
#include "exchange/export/html/html_serializer.h"
#include "fileformat/binary/document_file.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/message_box.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const std::string kBom = "\xEF\xBB\xBF";

// Answers questions with a fixed answer and records what was shown.
class RecordingUi : public mv::IHTMLExportUi {
 public:
  bool AskYesNo(const std::u16string& text) override {
    questions.push_back(mv::Utf16ToUtf8(text));
    return answer;
  }
  void Warn(const std::u16string& text) override { warnings.push_back(mv::Utf16ToUtf8(text)); }
  void BeginProgress(int range, const std::u16string&) override { this->range = range; }
  void StepProgress() override { ++steps; }
  void EndProgress() override { ended = true; }

  bool answer = true;
  std::vector<std::string> questions, warnings;
  int range = 0, steps = 0;
  bool ended = false;
};

class Texts : public mv::DialogServices {
 public:
  std::u16string AppString(int number) const override {
    switch (number) {
      case 394: return u"Can't save file: %s";
      case 532: return u"Exporting graphics and html files...";
      case 533: return u"Cannot replace files";
      case 534: return u"Target path \"%s\" is exist. Do you want to replace all same files?";
      case 535: return u"Cannot create folder:\"%s\"";
      case 536: return u"Cannot write in folder:\"%s\"";
      default: return {};
    }
  }
  std::u16string HelpFolder() const override { return {}; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
};

class HtmlExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
  }

  void SetUp() override {
    mv::SetDialogServices(&m_texts);
    m_dir = fs::temp_directory_path() / ("html_export_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "templates" / "Plain");
    m_template = m_dir / "templates" / "Plain";
    WriteTemplate("Template.html", "<HTML>#!doc_name#! #!template_pict_html#! #!template_header_html#!\n</HTML>");
    WriteTemplate("Template-pic.html", "<IMG SRC=\"#!pic_name#!\" USEMAP=\"#m\"><MAP NAME=\"m\">\n#!ref_map#!</MAP>");
    WriteAll(m_template / "Next.png", "next");
    WriteAll(m_template / "Preview.png", "preview");
    WriteAll(m_template / "nav.js", "js");
    WriteAll(m_template / "notes.txt", "not copied");
  }
  void TearDown() override {
    mv::SetDialogServices(nullptr);
    fs::remove_all(m_dir);
  }

  void WriteTemplate(const std::string& name, const std::string& text) { WriteAll(m_template / name, kBom + text); }

  // Three pages with the identifiers 1, 2 and 5.
  void ThreePages(CMVDocument& doc) {
    doc.InsertPage(std::make_unique<CMVPage>(2, &doc));
    doc.InsertPage(std::make_unique<CMVPage>(5, &doc));
  }

  CMVShape& Box(CMVDocument& doc, CMVPage& page, double x0, double y0, double x1, double y1) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
    shape->AddRectangleGeometry(x0, y0, x1, y1);
    shape->SetShadowPattern(nullptr, 0);
    shape->SetFillRGB(nullptr, RGB(255, 0, 0));
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  void Link(CMVDocument& doc, CMVShape& shape, const CMVHyperLink& link) {
    shape.SetHyperlink(doc.GetHyperlinkBook()->AddLink(link), nullptr);
  }

  bool Export(CMVDocument& doc, mv::CMVHTMLSerializer& writer, const std::string& name = "Plan.html") {
    return writer.Export(doc, nullptr, mv::Utf8ToUtf16((m_dir / name).string()), mv::Utf8ToUtf16(m_template.string()));
  }

  Texts m_texts;
  fs::path m_dir, m_template;
  RecordingUi m_ui;
};

CMVDocument& NewDocument(std::unique_ptr<CMVDocument>& holder) {
  holder = std::make_unique<CMVDocument>();
  holder->AddPage(u"Page-1");
  return *holder;
}

TEST_F(HtmlExport, WholeDocumentMakesOneSetOfFilesPerPageAndTheFrameset) {
  std::unique_ptr<CMVDocument> holder;
  CMVDocument& doc = NewDocument(holder);
  ThreePages(doc);
  mv::CMVHTMLSerializer writer(&m_ui);
  writer.SetExportLinkedDocs(false);
  ASSERT_TRUE(Export(doc, writer)) << (m_ui.warnings.empty() ? "" : m_ui.warnings[0]);

  const fs::path site = m_dir / "Plan";
  for (const char* id : {"1", "2", "5"}) {
    SCOPED_TRACE(id);
    const std::string base = std::string("Plan_Page-") + id;
    EXPECT_TRUE(fs::exists(site / (base + ".png")));
    EXPECT_TRUE(fs::exists(site / (base + ".html")));
    EXPECT_TRUE(fs::exists(site / (base + "-pic.html")));
    EXPECT_FALSE(fs::exists(site / (base + "_hdr.html"))) << "the template has no header page";
    EXPECT_FALSE(fs::exists(site / (base + "-preview.html")));
    EXPECT_FALSE(fs::exists(site / (base + "_Preview.png")));
  }
  EXPECT_TRUE(fs::exists(site / "Next.png"));
  EXPECT_TRUE(fs::exists(site / "nav.js"));
  EXPECT_FALSE(fs::exists(site / "Preview.png")) << "the template's own preview stays behind";
  EXPECT_FALSE(fs::exists(site / "notes.txt"));
  EXPECT_FALSE(fs::exists(site / "temp.txt"));

  const std::string frameset = ReadAll(m_dir / "Plan.html");
  EXPECT_EQ(frameset.substr(0, 3), kBom);
  EXPECT_NE(frameset.find("<FRAME SRC=\"Plan/Plan_Page-1.html\" SCROLLING=\"NO\" NORESIZE></FRAME>"),
            std::string::npos);
  EXPECT_NE(frameset.find("<HTML>\r\n<HEAD>\r\n\t<META"), std::string::npos) << "line feeds reach the disk as CR LF";
  EXPECT_EQ(ReadAll(site / "Plan_Page-2.html"),
            kBom + "<HTML>Plan Plan_Page-2-pic.html Plan_Page-2_hdr.html\r\n</HTML>");
  EXPECT_EQ(m_ui.range, 3 + 3 + 3 + 6) << "pages, pictures, previews and template files";
  EXPECT_EQ(m_ui.steps, 6 + 3 + 3 + 3) << "template files, pictures, main and picture pages";
  EXPECT_TRUE(m_ui.ended);
  EXPECT_TRUE(m_ui.questions.empty()) << "the folder was new";
}

TEST_F(HtmlExport, PlaceholdersButtonsAndPreviewTables) {
  std::unique_ptr<CMVDocument> holder;
  CMVDocument& doc = NewDocument(holder);
  ThreePages(doc);
  WriteTemplate("Template_preview_bar.html", "#!preview_table_cell#!");
  WriteTemplate("Template_hdr.html", "#!prev_navigate_button#!|#!next_navigate_button#!");
  mv::CMVHTMLSerializer writer(&m_ui);
  writer.SetExportLinkedDocs(false);
  ASSERT_TRUE(Export(doc, writer));
  const fs::path site = m_dir / "Plan";
  EXPECT_TRUE(fs::exists(site / "Plan_Page-5_Preview.png"));
  EXPECT_EQ(ReadAll(site / "Plan_Page-1_hdr.html"),
            kBom + "<IMG CLASS=\"PREV\" SRC=\"Previous_gray.png\" BORDER=0>|<A TITLE=\"Next\" HREF=\"Plan_Page-2.html\" "
                   "TARGET=\"_top\" NAME=\"Next\"><IMG CLASS=\"NEXT\" SRC=\"Next.png\" BORDER=0></A>");
  EXPECT_NE(ReadAll(site / "Plan_Page-5_hdr.html").find("Next_gray.png"), std::string::npos);
  const std::string cells = ReadAll(site / "Plan_Page-2-preview.html");
  EXPECT_NE(cells.find("HREF=\"Plan_Page-1.html\" TARGET=\"_top\" TITLE=\"Plan_Page-1\"><IMG SRC=\"Plan_Page-1_Preview.png\" "
                       "STYLE=\"BORDER: 0px"),
            std::string::npos);
  EXPECT_NE(cells.find("<IMG SRC=\"Plan_Page-2_Preview.png\" STYLE=\"BORDER: 2px SOLID RGB(238,238,238);\">"),
            std::string::npos)
      << "the page's own cell is framed";

  struct Case {
    const char* text;
    std::size_t page;
    const char* want;
  };
  const Case cases[] = {
      {"#!doc_name#! and #!doc_name#!", 0, "Plan and Plan"},
      {"a#!other#!b", 0, "ab"},
      {"#!template_preview_bar_html#!", 2, "Plan_Page-5-preview.html#3"},
      {"#!main_template_html#! #!template_html#!", 1, "Plan_Page-1.html Plan_Page-2.html"},
      {"open #!doc_name", 0, "open #!doc_name"},
      {"#!preview_table_row_and_cell#!", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string got = mv::Utf16ToUtf8(writer.ExpandPlaceholders(mv::Utf8ToUtf16(c.text), c.page));
    if (c.want != nullptr) {
      EXPECT_EQ(got, c.want);
    } else {
      EXPECT_NE(got.find("<TR><TD "), std::string::npos);
      EXPECT_NE(got.find("<A NAME=\"3\" HREF=\"Plan_Page-5.html\""), std::string::npos);
      EXPECT_NE(got.find("STYLE=\"BORDER: 2pt SOLID RGB(245,245,245);\""), std::string::npos);
    }
  }
  // A template without the byte order mark gives a page with the mark only.
  WriteAll(m_template / "Template.html", "<HTML>no mark</HTML>");
  mv::CMVHTMLSerializer again(&m_ui);
  again.SetExportLinkedDocs(false);
  ASSERT_TRUE(Export(doc, again));
  EXPECT_EQ(ReadAll(site / "Plan_Page-1.html"), kBom);
}

// The areas of the image map lie on the shapes in the page picture.
TEST_F(HtmlExport, ImageMapMatchesThePictureAndResolvesEveryLinkKind) {
  std::unique_ptr<CMVDocument> holder;
  CMVDocument& doc = NewDocument(holder);
  ThreePages(doc);
  CMVPage& first = *doc.GetPageAt(0);
  CMVHyperLink url, page, home, file;
  url.SetUrlTarget(u"www.example.com/a");
  page.SetPageTarget(5, -1);
  home.SetPageTarget(1, -1);
  file.SetFileTarget(u"notes.pdf", true, -1, -1);
  CMVShape& addressed = Box(doc, first, 200, 300, 800, 700);
  Link(doc, addressed, url);
  CMVShape& paged = Box(doc, first, 1000, 300, 1400, 700);
  Link(doc, paged, page);
  paged.EditMisc().nonPrinting.SetBool(true);  // still clickable on the web
  CMVShape& homed = Box(doc, first, 200, 1000, 600, 1400);
  Link(doc, homed, home);
  doc.SetPathName(mv::Utf8ToUtf16((m_dir / "Plan.mvd").string()));
  WriteAll(m_dir / "notes.pdf", "%PDF");
  CMVShape& filed = Box(doc, first, 1000, 1000, 1400, 1400);
  Link(doc, filed, file);

  mv::CMVHTMLSerializer writer(&m_ui);
  writer.SetExportLinkedDocs(false);
  ASSERT_TRUE(Export(doc, writer));
  EXPECT_TRUE(paged.Misc().nonPrinting.GetBool()) << "switched back after the export";
  const std::string map = ReadAll(m_dir / "Plan" / "Plan_Page-1-pic.html");
  EXPECT_EQ(map.find("notes.pdf"), std::string::npos) << "file links are left out without linked documents";
  const std::regex area("<AREA shape=poly coords=\"([-0-9,]+)\" href=\"([^\"]*)\" TARGET=\"_top\">");
  std::vector<std::pair<std::string, std::string>> areas;
  for (std::sregex_iterator it(map.begin(), map.end(), area), end; it != end; ++it)
    areas.emplace_back((*it)[1], (*it)[2]);
  ASSERT_EQ(areas.size(), 3u) << map;
  // Topmost first.
  EXPECT_EQ(areas[0].second, "../Plan.html") << "the first exported page is the frameset";
  EXPECT_EQ(areas[1].second, "Plan_Page-5.html");
  EXPECT_EQ(areas[2].second, "http://www.example.com/a");

  // The address box's outline, in picture pixels, frames red pixels.
  int xs[5], ys[5];
  ASSERT_EQ(std::sscanf(areas[2].first.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &xs[0], &ys[0], &xs[1], &ys[1],
                        &xs[2], &ys[2], &xs[3], &ys[3], &xs[4], &ys[4]),
            10);
  const int left = *std::min_element(xs, xs + 4), right = *std::max_element(xs, xs + 4);
  const int top = *std::min_element(ys, ys + 4), bottom = *std::max_element(ys, ys + 4);
  GpBitmap* picture = nullptr;
  const std::u16string png = mv::Utf8ToUtf16((m_dir / "Plan" / "Plan_Page-1.png").string());
  ASSERT_EQ(GdipCreateBitmapFromFile(png.c_str(), &picture), Gdiplus::Ok);
  ARGB inside = 0, outside = 0;
  GdipBitmapGetPixel(picture, (left + right) / 2, (top + bottom) / 2, &inside);
  GdipBitmapGetPixel(picture, left - 4, (top + bottom) / 2, &outside);
  GdipDisposeImage(reinterpret_cast<GpImage*>(picture));
  EXPECT_EQ(inside & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(outside & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_GT(right - left, 40);

  // Following linked documents keeps file links, relative to the site.
  mv::CMVHTMLSerializer linked(&m_ui);
  ASSERT_TRUE(Export(doc, linked));
  EXPECT_NE(ReadAll(m_dir / "Plan" / "Plan_Page-1-pic.html").find("href=\"../notes.pdf\""), std::string::npos);
}

// A linked triangle's area is the triangle, not its frame: clicks beside
// its slopes fall through.
TEST_F(HtmlExport, ImageMapAreasFollowTheShapesOutline) {
  std::unique_ptr<CMVDocument> holder;
  CMVDocument& doc = NewDocument(holder);
  ThreePages(doc);
  CMVPage& first = *doc.GetPageAt(0);
  CMVShape& triangle = Box(doc, first, 200, 300, 800, 700);
  triangle.DeleteAllSections();
  triangle.AddEmptySection();
  ASSERT_NE(triangle.SetSectionStart(0, 0, 400), nullptr);
  triangle.AppendLineTo(600, 400);
  triangle.AppendLineTo(300, 0);
  triangle.AppendLineTo(0, 400);
  triangle.FitToGeometryNoUndo();
  CMVHyperLink url;
  url.SetUrlTarget(u"www.example.com/t");
  Link(doc, triangle, url);

  mv::CMVHTMLSerializer writer(&m_ui);
  writer.SetExportLinkedDocs(false);
  ASSERT_TRUE(Export(doc, writer));
  const std::string map = ReadAll(m_dir / "Plan" / "Plan_Page-1-pic.html");
  const std::regex area("<AREA shape=poly coords=\"([-0-9,]+)\" href=\"http://www.example.com/t\"");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(map, found, area)) << map;
  std::vector<int> numbers;
  std::stringstream coords(found[1].str());
  for (std::string number; std::getline(coords, number, ',');) numbers.push_back(std::stoi(number));
  ASSERT_EQ(numbers.size(), 8u) << "three corners and the closing point, not a frame of four";
  const int left = std::min({numbers[0], numbers[2], numbers[4]});
  const int right = std::max({numbers[0], numbers[2], numbers[4]});
  const int top = std::min({numbers[1], numbers[3], numbers[5]});
  // The apex stands at the top, halfway across.
  bool apex = false;
  for (std::size_t i = 0; i < 6; i += 2) apex = apex || (numbers[i + 1] == top && std::abs(2 * numbers[i] - left - right) <= 2);
  EXPECT_TRUE(apex) << found[1].str();
}

TEST_F(HtmlExport, UrlsAndFileLinks) {
  struct Case {
    const char16_t* text;
    const char16_t* want;
  };
  const Case urls[] = {
      {u"www.example.com", u"http://www.example.com"},
      {u"mailto:a@example.com", u"mailto:a@example.com"},
      {u"example.com/x", u"http://example.com/x"},
      {u"https://example.com", u"https://example.com"},
  };
  for (const Case& c : urls) EXPECT_EQ(mv::CMVHTMLSerializer::NormalizeUrl(c.text), c.want);
  EXPECT_EQ(mv::CMVHTMLSerializer::FileLinkUrl(u"/data/site/img/a.png", u"/data/site/"), u"img/a.png");
  EXPECT_EQ(mv::CMVHTMLSerializer::FileLinkUrl(u"", u"/data/site/"), u"file://");
  EXPECT_EQ(mv::CMVHTMLSerializer::PolygonCoords({{1.9, 2.1}, {-0.5, 7}}), u"1,2,0,7");
  EXPECT_EQ(mv::CMVHTMLSerializer::PolygonCoords({}), u"");
}

// Pages of another native document a page links to join the site under
// that document's name; a link to it points at its page file.
TEST_F(HtmlExport, LinkedDocumentsJoinTheSite) {
  std::unique_ptr<CMVDocument> otherHolder;
  CMVDocument& other = NewDocument(otherHolder);
  other.InsertPage(std::make_unique<CMVPage>(3, &other));
  ASSERT_TRUE(mv::SaveDocumentFile(other, (m_dir / "Other.mvd").string()).ok());

  std::unique_ptr<CMVDocument> holder;
  CMVDocument& doc = NewDocument(holder);
  doc.SetPathName(mv::Utf8ToUtf16((m_dir / "Plan.mvd").string()));
  CMVHyperLink toOther;
  toOther.SetFileTarget(u"Other.mvd", true, -1, -1);  // the whole document
  Link(doc, Box(doc, *doc.GetPageAt(0), 200, 200, 600, 600), toOther);

  mv::CMVHTMLSerializer writer(&m_ui);
  ASSERT_TRUE(Export(doc, writer, "Site.html")) << (m_ui.warnings.empty() ? "" : m_ui.warnings.back());
  const std::vector<std::u16string> want{u"Plan_Page-1.html", u"Other_Page-1.html", u"Other_Page-3.html"};
  EXPECT_EQ(writer.PageFiles(), want) << "the whole linked document is walked, each page once";
  EXPECT_TRUE(fs::exists(m_dir / "Site" / "Other_Page-3.png"));
  EXPECT_NE(ReadAll(m_dir / "Site" / "Plan_Page-1-pic.html").find("href=\"Other_Page-1.html\""), std::string::npos)
      << "a link to a whole document leads to its first page";

  // Only the current page and what it leads to.
  mv::CMVHTMLSerializer current(&m_ui);
  current.SetCurrentPageOnly(true);
  ASSERT_TRUE(current.Export(doc, doc.GetPageAt(0), mv::Utf8ToUtf16((m_dir / "One.html").string()),
                             mv::Utf8ToUtf16(m_template.string())));
  EXPECT_EQ(current.PageFiles().front(), u"Plan_Page-1.html");
  EXPECT_EQ(current.PageFiles().size(), 3u);
}

TEST_F(HtmlExport, ExistingFolderKeepsOrReplacesResourcesAsAnswered) {
  std::unique_ptr<CMVDocument> holder;
  CMVDocument& doc = NewDocument(holder);
  fs::create_directories(m_dir / "Plan");
  WriteAll(m_dir / "Plan" / "Next.png", "mine");
  WriteAll(m_dir / "Plan" / "Plan_Page-1.html", "old page");
  WriteAll(m_dir / "Plan" / "temp.txt", "the user's notes");
  m_ui.answer = false;
  mv::CMVHTMLSerializer keep(&m_ui);
  keep.SetExportLinkedDocs(false);
  ASSERT_TRUE(Export(doc, keep));
  ASSERT_EQ(m_ui.questions.size(), 1u);
  EXPECT_NE(m_ui.questions[0].find("is exist"), std::string::npos);
  EXPECT_EQ(ReadAll(m_dir / "Plan" / "Next.png"), "mine") << "No keeps existing resources";
  EXPECT_NE(ReadAll(m_dir / "Plan" / "Plan_Page-1.html"), "old page") << "pages are always written";

  m_ui.answer = true;
  mv::CMVHTMLSerializer replace(&m_ui);
  replace.SetExportLinkedDocs(false);
  ASSERT_TRUE(Export(doc, replace));
  EXPECT_EQ(ReadAll(m_dir / "Plan" / "Next.png"), "next");
  // Files of the user's that the export does not write stay, and whatever
  // it tried the folder's writability with goes again.
  EXPECT_EQ(ReadAll(m_dir / "Plan" / "temp.txt"), "the user's notes");
  for (const fs::directory_entry& entry : fs::directory_iterator(m_dir / "Plan")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "temp.txt" || name == "nav.js" || name == "Next.png" || name.rfind("Plan_Page-1", 0) == 0) << name;
  }

  // A folder that cannot be made is reported and nothing is written.
  mv::CMVHTMLSerializer blocked(&m_ui);
  WriteAll(m_dir / "Blocked", "a file where the folder would go");
  EXPECT_FALSE(Export(doc, blocked, "Blocked.html"));
  EXPECT_NE(m_ui.warnings.back().find("Cannot create folder"), std::string::npos);
  EXPECT_FALSE(fs::exists(m_dir / "Blocked.html"));
}

// The dialog lists the template folders that have a preview picture and
// keeps its choices in the registry.
class HtmlExportDialog : public HtmlExport {
 protected:
  class App : public CWinApp {
   public:
    App() : CWinApp(u"HtmlExportTest") {}
  };

  void SetUp() override {
    HtmlExport::SetUp();
    mv::ResetWindowSystem();
    mv::ClearResources();
    InitCommonControls();
    ASSERT_TRUE(mv::RegisterHTMLExportResources().ok());
    m_app.SetRegistryKey(u"HtmlExportTest");
    for (const char* name : {"Blue Sky", "Classic", "Bare"}) fs::create_directories(m_dir / "list" / name);
    WritePreview(m_dir / "list" / "Blue Sky" / "Preview.png");
    WritePreview(m_dir / "list" / "Classic" / "preview.PNG");
    CMVHTMLPreviewDialog::SetTemplatesFolder(mv::Utf8ToUtf16((m_dir / "list").string()) + u"/");
  }
  void TearDown() override {
    CMVHTMLPreviewDialog::SetTemplatesFolder({});
    mv::ResetWindowSystem();
    mv::ClearResources();
    HtmlExport::TearDown();
  }

  static void WritePreview(const fs::path& path) {
    std::vector<std::uint8_t> pixels(16 * 16 * 4, 0x80);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(16, 16, 64, Gdiplus::PixelFormat32bppARGB, pixels.data(), &bitmap), Gdiplus::Ok);
    CLSID png{};
    ASSERT_GE(GetImageEncoderClsid(u"image/png", &png), 0);
    const std::u16string file = mv::Utf8ToUtf16(path.string());
    ASSERT_EQ(GdipSaveImageToFile(reinterpret_cast<GpImage*>(bitmap), file.c_str(), &png, nullptr), Gdiplus::Ok);
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
  }

  mv::RegistryStore m_store;  // in memory
  mv::ScopedRegistry m_useStore{m_store};
  App m_app;
};

TEST_F(HtmlExportDialog, ListsPreviewedTemplatesAndStoresTheChoice) {
  {
    CMVHTMLPreviewDialog dialog;
    dialog.m_currentPageOnly = false;
    mv::input::Key(VK_SPACE);  // the list has the focus: nothing; then OK through Enter
    mv::input::Key(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_templatePath, mv::Utf8ToUtf16((m_dir / "list" / "Blue Sky").string()))
        << "without a stored name the first item is chosen";
  }
  // The stored name is the folder's name.
  CWinApp* app = AfxGetApp();
  HKEY root = app->GetAppRegistryKey();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(root, u"Modal Dialogs\\HTML Dialog", 0, KEY_READ | KEY_WRITE, &key), ERROR_SUCCESS);
  char16_t name[64] = {};
  DWORD size = sizeof name, type = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"SelectTemplateName", nullptr, &type, reinterpret_cast<LPBYTE>(name), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Blue Sky");
  // A stored prefix selects the first item starting with it.
  const std::u16string classic = u"Cla";
  RegSetValueExW(key, u"SelectTemplateName", 0, REG_SZ, reinterpret_cast<const BYTE*>(classic.c_str()),
                 static_cast<DWORD>((classic.size() + 1) * 2));
  const DWORD on = 1;
  RegSetValueExW(key, u"CurrPageOnly", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
  RegCloseKey(key);
  RegCloseKey(root);
  {
    CMVHTMLPreviewDialog dialog;
    mv::input::Key(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_templatePath, mv::Utf8ToUtf16((m_dir / "list" / "Classic").string()));
    EXPECT_TRUE(dialog.m_currentPageOnly);
  }
}

// The stored template name fills the whole 256-byte buffer without a
// terminating null: all 128 characters count, and nothing past them.
TEST_F(HtmlExportDialog, StoredNameFillingTheBufferIsReadWhole) {
  const std::string stem(127, 'T');
  for (const char* last : {"a", "b"}) {
    fs::create_directories(m_dir / "list" / (stem + last));
    WritePreview(m_dir / "list" / (stem + last) / "Preview.png");
  }
  HKEY root = AfxGetApp()->GetAppRegistryKey();
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, u"Modal Dialogs\\HTML Dialog", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const std::u16string stored = mv::Utf8ToUtf16(stem + "b");
  ASSERT_EQ(stored.size(), 128u);
  RegSetValueExW(key, u"SelectTemplateName", 0, REG_SZ, reinterpret_cast<const BYTE*>(stored.data()),
                 static_cast<DWORD>(stored.size() * 2));
  RegCloseKey(key);
  RegCloseKey(root);
  CMVHTMLPreviewDialog dialog;
  mv::input::Key(VK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_templatePath, mv::Utf8ToUtf16((m_dir / "list" / (stem + "b")).string()));
}

TEST_F(HtmlExportDialog, WithoutTemplatesOnlyCancelLeaves) {
  CMVHTMLPreviewDialog::SetTemplatesFolder(mv::Utf8ToUtf16((m_dir / "none").string()) + u"/");
  CMVHTMLPreviewDialog dialog;
  mv::input::Key(VK_RETURN);
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "OK is disabled";
}

}  // namespace

namespace {

// A browser shows the exported page as the program draws it: the picture
// page rendered by headless chromium against our own page picture.
TEST_F(HtmlExport, BrowserShowsThePagePicture) {
  if (std::system("command -v chromium > /dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is not installed";
  std::unique_ptr<CMVDocument> holder;
  CMVDocument& doc = NewDocument(holder);
  CMVPage& page = *doc.GetPageAt(0);
  Box(doc, page, 200, 300, 900, 800);
  CMVShape& blue = Box(doc, page, 1100, 1200, 1800, 2600);
  blue.SetFillRGB(nullptr, RGB(0, 0, 255));
  WriteTemplate("Template-pic.html",
                "<HTML><BODY STYLE=\"margin:0\"><IMG SRC=\"#!pic_name#!\" USEMAP=\"#m\"><MAP NAME=\"m\">\n#!ref_map#!"
                "</MAP></BODY></HTML>");
  mv::CMVHTMLSerializer writer(&m_ui);
  writer.SetExportLinkedDocs(false);
  ASSERT_TRUE(Export(doc, writer));

  const fs::path ours = m_dir / "Plan" / "Plan_Page-1.png";
  GpBitmap* picture = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromFile(mv::Utf8ToUtf16(ours.string()).c_str(), &picture), Gdiplus::Ok);
  UINT width = 0, height = 0;
  GdipGetImageWidth(reinterpret_cast<GpImage*>(picture), &width);
  GdipGetImageHeight(reinterpret_cast<GpImage*>(picture), &height);
  const fs::path shot = m_dir / "browser.png";
  const std::string command = "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=" +
                              std::to_string(width) + "," + std::to_string(height) + " --screenshot=" + shot.string() +
                              " file://" + (m_dir / "Plan" / "Plan_Page-1-pic.html").string() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  GpBitmap* browser = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromFile(mv::Utf8ToUtf16(shot.string()).c_str(), &browser), Gdiplus::Ok);
  int differing = 0;
  for (UINT y = 0; y < height; y += 2)
    for (UINT x = 0; x < width; x += 2) {
      ARGB a = 0, b = 0;
      GdipBitmapGetPixel(picture, static_cast<INT>(x), static_cast<INT>(y), &a);
      GdipBitmapGetPixel(browser, static_cast<INT>(x), static_cast<INT>(y), &b);
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) {
          ++differing;
          break;
        }
    }
  GdipDisposeImage(reinterpret_cast<GpImage*>(picture));
  GdipDisposeImage(reinterpret_cast<GpImage*>(browser));
  EXPECT_LT(differing, static_cast<int>(width * height / 4 / 100)) << "more than 1 % of the pixels differ";
}

}  // namespace
