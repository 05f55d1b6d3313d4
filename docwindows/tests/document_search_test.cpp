// The find engine over the texts of a small drawing: the walk order, the
// end of a search and its restart, the matching options, replacing without
// looping, one undo step per document, and a folder of unopened files.
#include "docwindows/document_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/hyperlink_book.h"
#include "core/util/string_path.h"
#include "fileformat/binary/document_file.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

namespace fs = std::filesystem;

class Search : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    // Reading the folder's files creates their shapes by stored codes.
    mv::RegisterGeometryClasses();
  }

  // Page "One": "Alpha beta", a shape without text, "gamma Beta";
  // page "Two": "beta again".
  static void Fill(CMVDocument& doc) {
    CMVPage& one = doc.AddPage(u"One");
    AddLabel(doc, one, u"Alpha beta");
    AddLabel(doc, one, u"");
    AddLabel(doc, one, u"gamma Beta");
    CMVPage& two = doc.AddPage(u"Two");
    AddLabel(doc, two, u"beta again");
  }

  static CMVShape& AddLabel(CMVDocument& doc, CMVPage& page, std::u16string_view characters) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 0, 0);
    shape->AddRectangleGeometry(0, 0, 100, 50);
    if (!characters.empty()) {
      auto text = CMVText::CreateForPaint(*shape);
      text->SetTextString(characters.data(), static_cast<std::int32_t>(characters.size()));
      text->NormaliseFormatCounts(nullptr);
      shape->SetTextBlock(std::move(text));
    }
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  static std::u16string TextAt(CMVDocument& doc, int page, int object) {
    CMVText* text = doc.GetPageAt(page)->GetPaintAt(object)->GetTextBlockIfAny();
    return text ? text->GetString() : u"";
  }

  mv::DocumentSearch::Place PlaceOf(CMVDocument& doc, int page) {
    return {&doc, u"Drawing1", true, doc.GetPageAt(page)->GetId()};
  }

  static void Link(CMVDocument& doc, CMVShape& shape, const CMVHyperLink& link) {
    shape.SetHyperlink(doc.GetHyperlinkBook()->AddLink(link), nullptr);
  }

  // Where the user stands once a match is shown: its document and page.
  static mv::DocumentSearch::Place PlaceOfMatch(mv::DocumentSearch& search) {
    const auto match = search.CurrentMatch();
    if (!match) return {};
    return {match->document, u"", false, match->page->GetId()};
  }

  // (page name, object index in its page, position) of the current match.
  std::tuple<std::u16string, int, int> Where(mv::DocumentSearch& search) {
    const auto match = search.CurrentMatch();
    if (!match) return {u"", -1, -1};
    return {match->page->GetName(), match->page->IndexOfShape(match->object), match->position};
  }
};

TEST(FindInText, OptionsDecideWhatMatches) {
  struct Case {
    std::u16string_view text, find;
    std::size_t from;
    bool matchCase, wholeWord;
    std::size_t expected;
  };
  constexpr std::size_t kNone = std::u16string_view::npos;
  const Case kCases[] = {
      {u"Alpha beta", u"BETA", 0, false, false, 6},
      {u"Alpha beta", u"BETA", 0, true, false, kNone},
      {u"alphabet", u"bet", 0, false, false, 5},
      {u"alphabet", u"bet", 0, false, true, kNone},
      {u"a bet, bet", u"bet", 3, false, true, 7},
      {u"bet_x bet", u"bet", 0, false, true, 6},
      {u"short", u"longer text", 0, false, false, kNone},
      {u"any", u"", 0, false, false, kNone},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(mv::FindInText(c.text, c.find, c.from, c.matchCase, c.wholeWord), c.expected)
        << mv::Utf16ToUtf8(std::u16string(c.text)) << " / " << mv::Utf16ToUtf8(std::u16string(c.find));
}

TEST_F(Search, CurrentPageThenNotFoundThenFromTheTopAgain) {
  CMVDocument doc;
  Fill(doc);
  mv::DocumentSearch search(nullptr);
  mv::FindReplaceSettings find;
  find.findText = u"beta";
  const auto place = PlaceOf(doc, 0);
  ASSERT_TRUE(search.Execute(find, place, false));
  EXPECT_EQ(Where(search), std::make_tuple(std::u16string(u"One"), 0, 6));
  ASSERT_TRUE(search.Execute(find, place, false));
  EXPECT_EQ(Where(search), std::make_tuple(std::u16string(u"One"), 2, 6)) << "the shape without text is passed over";
  EXPECT_FALSE(search.Execute(find, place, false)) << "the second page is not searched";
  ASSERT_TRUE(search.Execute(find, place, false));
  EXPECT_EQ(Where(search), std::make_tuple(std::u16string(u"One"), 0, 6));

  // All pages from the second page: it first, then the first page.
  find.allPages = true;
  std::vector<std::tuple<std::u16string, int, int>> seen;
  while (search.Execute(find, PlaceOf(doc, 1), false)) seen.push_back(Where(search));
  EXPECT_EQ(seen, (std::vector<std::tuple<std::u16string, int, int>>{
                      {u"Two", 0, 0}, {u"One", 0, 6}, {u"One", 2, 6}}));

  // Another text restarts from the view's page.
  find.findText = u"Beta";
  find.matchCase = true;
  ASSERT_TRUE(search.Execute(find, PlaceOf(doc, 0), false));
  EXPECT_EQ(Where(search), std::make_tuple(std::u16string(u"One"), 2, 6));
}

TEST_F(Search, ReplaceAllDoesNotLoopAndUndoesAsOneStep) {
  CMVDocument doc;
  Fill(doc);
  mv::DocumentSearch search(nullptr);
  mv::FindReplaceSettings replace;
  replace.findText = u"beta";
  replace.replaceText = u"beta-beta";
  replace.allPages = true;
  replace.operation = 3;
  ASSERT_TRUE(search.Execute(replace, PlaceOf(doc, 0), false));
  EXPECT_EQ(search.GetReplacedCount(), 3);
  EXPECT_EQ(TextAt(doc, 0, 0), u"Alpha beta-beta");
  EXPECT_EQ(TextAt(doc, 0, 2), u"gamma beta-beta");
  EXPECT_EQ(TextAt(doc, 1, 0), u"beta-beta again");
  EXPECT_TRUE(doc.IsModified());
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(TextAt(doc, 0, 0), u"Alpha beta");
  EXPECT_EQ(TextAt(doc, 1, 0), u"beta again");

  // A single replacement replaces the current match and moves on.
  replace.operation = 2;
  replace.allPages = false;
  replace.replaceText = u"BETA";
  ASSERT_TRUE(search.Execute(replace, PlaceOf(doc, 0), true));  // finds the first
  ASSERT_TRUE(search.Execute(replace, PlaceOf(doc, 0), false));  // replaces it, finds the next
  EXPECT_EQ(TextAt(doc, 0, 0), u"Alpha BETA");
  EXPECT_EQ(Where(search), std::make_tuple(std::u16string(u"One"), 2, 6));
}

TEST_F(Search, FolderSearchReadsUnopenedFilesAndUsesOpenOnes) {
  const fs::path dir = fs::temp_directory_path() / ("mvsearch-" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  {
    CMVDocument a;
    Fill(a);
    ASSERT_TRUE(mv::SaveDocumentFile(a, (dir / "a.mvd").string()).ok());
    CMVDocument b;
    AddLabel(b, b.AddPage(u"Deep"), u"nothing here");
    ASSERT_TRUE(mv::SaveDocumentFile(b, (dir / "sub" / "b.mvd").string()).ok());
  }
  // a.mvd is open in the program: its own document is searched.
  CMVDocument open;
  Fill(open);
  const std::u16string openPath = mv::Utf8ToUtf16((dir / "a.mvd").string());
  mv::DocumentSearch search([&](const std::u16string& name, bool) { return name == openPath ? &open : nullptr; });
  mv::FindReplaceSettings find;
  find.findText = u"beta";
  find.inFolder = true;
  find.folder = mv::Utf8ToUtf16(dir.string());
  int found = 0;
  while (search.Execute(find, {}, false)) {
    ++found;
    EXPECT_EQ(search.CurrentMatch()->document, &open);
  }
  EXPECT_EQ(found, 3);

  find.findText = u"nothing";
  EXPECT_FALSE(search.Execute(find, {}, false)) << "subfolders are not searched unless asked";
  find.subfolders = true;
  ASSERT_TRUE(search.Execute(find, {}, false));
  EXPECT_NE(search.CurrentMatch()->document, &open) << "read without a window";
  EXPECT_EQ(search.CurrentMatch()->page->GetName(), u"Deep");
  search.ClearTargets();
  fs::remove_all(dir);
}

// The linked search from page "One", whose shapes link to page "Three" of
// the same drawing and to page "Pumps" of another file: "One", then
// "Three", then "Pumps" of the other file; "Two" and the other file's first
// page are linked from nowhere. The other file's link back to "One" adds
// nothing, so the walk ends.
TEST_F(Search, LinkedSearchFollowsLinksToPagesAndDocuments) {
  const fs::path dir = fs::temp_directory_path() / ("mvlinked-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::u16string mainPath = mv::Utf8ToUtf16((dir / "main.mvd").string());
  CMVDocument doc;
  CMVPage& one = doc.AddPage(u"One");
  CMVPage& two = doc.AddPage(u"Two");
  CMVPage& three = doc.AddPage(u"Three");
  AddLabel(doc, one, u"valve A");
  AddLabel(doc, two, u"valve B");
  AddLabel(doc, three, u"valve C");
  std::int32_t pumpsId = 0;
  {
    CMVDocument other;
    AddLabel(other, other.AddPage(u"Intro"), u"valve D");
    CMVPage& pumps = other.AddPage(u"Pumps");
    pumpsId = pumps.GetId();
    CMVHyperLink back;
    back.SetFileTarget(u"main.mvd", true, one.GetId(), -1);
    Link(other, AddLabel(other, pumps, u"valve E"), back);
    ASSERT_TRUE(mv::SaveDocumentFile(other, (dir / "other.mvd").string()).ok());
  }
  CMVHyperLink toThree, toOther;
  toThree.SetPageTarget(three.GetId(), -1);
  toOther.SetFileTarget(u"other.mvd", true, pumpsId, -1);  // beside the drawing
  Link(doc, AddLabel(doc, one, u"details"), toThree);
  Link(doc, AddLabel(doc, one, u"pumps"), toOther);
  ASSERT_TRUE(mv::SaveDocumentFile(doc, mv::ToFileSystemPath(mainPath)).ok());
  doc.SetPathName(mainPath);

  mv::DocumentSearch search([&](const std::u16string& name, bool) { return name == mainPath ? &doc : nullptr; });
  mv::FindReplaceSettings find;
  find.findText = u"valve";
  const mv::DocumentSearch::Place start{&doc, mainPath, false, one.GetId()};
  ASSERT_TRUE(search.Execute(find, start, false));
  EXPECT_EQ(Where(search), std::make_tuple(std::u16string(u"One"), 0, 0));
  EXPECT_FALSE(search.Execute(find, start, false)) << "without linked only the page is searched";

  find.linked = true;
  std::vector<std::u16string> seen;
  std::vector<bool> inDrawing;
  for (auto place = start; search.Execute(find, place, false); place = PlaceOfMatch(search)) {
    seen.push_back(search.CurrentMatch()->object->GetTextBlockIfAny()->GetString());
    inDrawing.push_back(search.CurrentMatch()->document == &doc);
    ASSERT_LT(seen.size(), 10u) << "the walk ends";
  }
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"valve A", u"valve C", u"valve E"}));
  EXPECT_EQ(inDrawing, (std::vector<bool>{true, true, false})) << "the other file is read without a window";

  // With all pages, the drawing's pages first, then all pages of the linked
  // file from the linked one.
  find.allPages = true;
  seen.clear();
  for (auto place = start; search.Execute(find, place, false); place = PlaceOfMatch(search)) {
    seen.push_back(search.CurrentMatch()->object->GetTextBlockIfAny()->GetString());
    ASSERT_LT(seen.size(), 10u) << "the walk ends";
  }
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"valve A", u"valve B", u"valve C", u"valve E", u"valve D"}));
  search.ClearTargets();
  fs::remove_all(dir);
}

// Replacing in a file the search read on its own goes to the file opened
// in the program; with nobody to open it, the file is left as it was.
TEST_F(Search, FolderReplaceChangesTheOpenedDocumentOnly) {
  const fs::path dir = fs::temp_directory_path() / ("mvreplace-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    CMVDocument a;
    Fill(a);
    ASSERT_TRUE(mv::SaveDocumentFile(a, (dir / "a.mvd").string()).ok());
  }
  mv::FindReplaceSettings replace;
  replace.findText = u"beta";
  replace.replaceText = u"delta";
  replace.inFolder = true;
  replace.folder = mv::Utf8ToUtf16(dir.string());
  replace.operation = 3;
  mv::DocumentSearch unopened([](const std::u16string&, bool) -> CMVDocument* { return nullptr; });
  EXPECT_FALSE(unopened.Execute(replace, {}, true)) << "no window to put the changes in";

  std::unique_ptr<CMVDocument> opened;
  mv::DocumentSearch search([&](const std::u16string&, bool) { return opened.get(); });
  search.SetOpener([&](const std::u16string& path) {
    if (!opened) opened = std::move(mv::OpenDocumentFile(mv::ToFileSystemPath(path))).value();
    return opened.get();
  });
  EXPECT_TRUE(search.Execute(replace, {}, true));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(TextAt(*opened, 0, 0), u"Alpha delta");
  EXPECT_EQ(TextAt(*opened, 0, 2), u"gamma delta");
  EXPECT_EQ(TextAt(*opened, 1, 0), u"delta again");
  EXPECT_TRUE(opened->Undo());
  EXPECT_EQ(TextAt(*opened, 1, 0), u"beta again") << "one undo step for the document";
  EXPECT_EQ(TextAt(*opened, 0, 0), u"Alpha beta");
  fs::remove_all(dir);
}

}  // namespace
