// Requests that reach the program's main window. Find and replace: the
// dialog opened by its command, requests going to the find engine over a
// drawing's texts, the match shown selected in the text editor, "not found",
// replacements undone in one step, and the linked search on through the
// drawing's hyperlinks to another page and another file. The library windows' close and open
// messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_libraries.h"
#include "app/app_window_commands.h"
#include "app/document_services.h"
#include "app/tests/display_settle.h"
#include "app/mavelin_app.h"
#include "core/hyperlink_book.h"
#include "core/util/string_path.h"
#include "fileformat/binary/document_file.h"
#include "dialogs/find_replace_dlg.h"
#include "library/library_bar.h"
#include "library/main_frame_messages.h"
#include "model/document/mv_library.h"
#include "platform/base/utf16.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_toolbar.h"
#include "view/core/mavel_view.h"
#include "view/input/text_editor_view.h"
#include "view/input/text_edit_tracker.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

class MainWindowRequests : public ::testing::Test {
 protected:
  // The program's reading of drawings, as its start installs it.
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }
  virtual void StartWindowSystem() {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
  }
  void SetUp() override {
    StartWindowSystem();
    if (IsSkipped()) return;
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    m_dir = fs::temp_directory_path() / ("mvfind-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "data");
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDOK;
    });
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({"-Embedding"});
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    m_app->m_pMainWnd->ShowWindow(SW_SHOW);
    mv::PumpMessages();
    m_doc = m_app->OnFileNew();
    ASSERT_NE(m_doc, nullptr);
    CMVDocument& model = m_doc->GetModel();
    CMVPage& page = *model.GetPageAt(0);
    for (const char16_t* text : {u"Desk lamp", u"", u"lamps and a Lamp"}) Label(model, page, text);
    mv::PumpMessages();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  static CMVPaint& Label(CMVDocument& doc, CMVPage& page, std::u16string_view characters) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 0, 0);
    shape->AddRectangleGeometry(0, 0, 100, 50);
    if (!characters.empty()) {
      auto text = CMVText::CreateForPaint(*shape);
      text->SetTextString(characters.data(), static_cast<std::int32_t>(characters.size()));
      text->NormaliseFormatCounts(nullptr);
      shape->SetTextBlock(std::move(text));
    }
    return doc.AddObject(std::move(shape), page, -1, nullptr);
  }
  std::u16string TextOf(int object) {
    CMVText* text = m_doc->GetModel().GetPageAt(0)->GetPaintAt(object)->GetTextBlockIfAny();
    return text ? text->GetString() : u"";
  }

  CMVFindReplaceDlg& OpenDialog() {
    m_app->OnCmdMsg(CMavelinApp::kCmdFindReplace, CN_COMMAND, nullptr, nullptr);
    mv::PumpMessages();
    return *m_app->GetFindDialog();
  }
  void Type(CMVFindReplaceDlg& dialog, int id, std::u16string_view text) {
    const HWND combo = ::GetDlgItem(dialog.GetSafeHwnd(), id);
    ::SetFocus(combo);
    ::SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    mv::input::Key(VK_DELETE);
    mv::input::Text(text);
    mv::PumpMessages();
  }
  void Press(CMVFindReplaceDlg& dialog, int id) {
    ::SendMessageW(::GetDlgItem(dialog.GetSafeHwnd(), id), BM_CLICK, 0, 0);
    mv::PumpMessages();
  }
  // A click on a control of the dialog, as the user makes it.
  void Click(CMVFindReplaceDlg& dialog, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog.GetSafeHwnd(), id), &r);
    mv::input::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    mv::PumpMessages();
  }
  // The drawing view's edited text and its selected characters.
  std::u16string EditedSelection() {
    auto* view = dynamic_cast<CMavelView*>(CAppWindowCommands::ActiveView());
    CTextEditorView* editor = view ? view->FindExtension<CTextEditorView>() : nullptr;
    if (!editor || !editor->IsEditing()) return u"<not editing>";
    TextEditTracker& tracker = editor->GetTextEditTracker();
    const std::int32_t from = tracker.GetSelectionStart().position, to = tracker.GetSelectionEnd().position;
    return editor->GetEditedText()->GetString().substr(static_cast<std::size_t>(from),
                                                       static_cast<std::size_t>(to - from));
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::unique_ptr<CMavelinApp> m_app;
  CMavelDoc* m_doc = nullptr;
  std::vector<std::u16string> m_boxes;
};

TEST_F(MainWindowRequests, FindShowsEachMatchInTheDrawingThenNotFound) {
  CMVFindReplaceDlg& dialog = OpenDialog();
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_EQ(dialog.GetScope(), kFindScopeDrawing);
  Type(dialog, mv::find_ids::kFind, u"LAMP");
  const struct {
    int object;
    std::int32_t position;
  } expected[] = {{0, 5}, {2, 0}, {2, 12}};
  for (const auto& e : expected) {
    Press(dialog, mv::find_ids::kFindNext);
    const auto match = m_app->Search().CurrentMatch();
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->page->IndexOfShape(match->object), e.object);
    EXPECT_EQ(match->position, e.position);
    EXPECT_EQ(EditedSelection(), TextOf(e.object).substr(static_cast<std::size_t>(e.position), 4));
  }
  EXPECT_TRUE(m_boxes.empty());
  Press(dialog, mv::find_ids::kFindNext);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], u"Not Found!");
  // Whole words and letter case narrow it down to the last one.
  Press(dialog, mv::find_ids::kWholeWord);
  Press(dialog, mv::find_ids::kMatchCase);
  Type(dialog, mv::find_ids::kFind, u"Lamp");
  Press(dialog, mv::find_ids::kFindNext);
  const auto match = m_app->Search().CurrentMatch();
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->page->IndexOfShape(match->object), 2);
  EXPECT_EQ(match->position, 12);
}

TEST_F(MainWindowRequests, ReplaceOneThenAllEachUndoneInOneStep) {
  CMVFindReplaceDlg& dialog = OpenDialog();
  Type(dialog, mv::find_ids::kFind, u"lamp");
  Type(dialog, mv::find_ids::kReplace, u"light");
  Press(dialog, mv::find_ids::kFindNext);
  Press(dialog, mv::find_ids::kReplaceOne);
  EXPECT_EQ(TextOf(0), u"Desk light");
  EXPECT_EQ(EditedSelection(), u"lamp") << "on to the next match";
  EXPECT_TRUE(m_doc->GetModel().Undo());
  EXPECT_EQ(TextOf(0), u"Desk lamp");

  Press(dialog, mv::find_ids::kReplaceAll);
  EXPECT_EQ(TextOf(0), u"Desk light");
  EXPECT_EQ(TextOf(2), u"lights and a light");
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_TRUE(m_doc->GetModel().Undo());
  EXPECT_EQ(TextOf(0), u"Desk lamp");
  EXPECT_EQ(TextOf(2), u"lamps and a Lamp");
  // Nothing left to replace: reported, nothing changed.
  Type(dialog, mv::find_ids::kFind, u"chair");
  Press(dialog, mv::find_ids::kReplaceAll);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], u"Not Found!");
}

// The first page links to page "Three" and to page "Pumps" of another
// file; page "Two" is linked from nowhere. With Linked ticked, Find Next goes
// through the page's matches, then "Three", then the other file, which
// opens in a window of its own, and then reports the end.
TEST_F(MainWindowRequests, LinkedFindFollowsTheDrawingsLinks) {
  CMVDocument& model = m_doc->GetModel();
  CMVPage& one = *model.GetPageAt(0);
  CMVPage& two = model.AddPage(u"Two");
  CMVPage& three = model.AddPage(u"Three");
  Label(model, two, u"lamp two");
  Label(model, three, u"lamp three");
  const fs::path otherPath = m_dir / "other.mvd";
  std::int32_t pumpsId = 0;
  {
    CMVDocument other;
    Label(other, other.AddPage(u"Intro"), u"lamp intro");
    CMVPage& pumps = other.AddPage(u"Pumps");
    pumpsId = pumps.GetId();
    Label(other, pumps, u"far lamp");
    ASSERT_TRUE(mv::SaveDocumentFile(other, otherPath.string()).ok());
  }
  CMVHyperLink toThree, toOther;
  toThree.SetPageTarget(three.GetId(), -1);
  toOther.SetFileTarget(mv::Utf8ToUtf16(otherPath.string()), true, pumpsId, -1);
  Label(model, one, u"details").SetHyperlink(model.GetHyperlinkBook()->AddLink(toThree), nullptr);
  Label(model, one, u"pumps").SetHyperlink(model.GetHyperlinkBook()->AddLink(toOther), nullptr);
  (void)model.RefreshViews();
  mv::PumpMessages();

  CMVFindReplaceDlg& dialog = OpenDialog();
  Type(dialog, mv::find_ids::kFind, u"lamp");
  Click(dialog, mv::find_ids::kLinked);
  ASSERT_TRUE(dialog.GetState().linked) << "the click ticks Linked";
  struct Expected {
    std::u16string text, page;
    bool inDrawing;
  };
  const std::u16string first = one.GetName();
  const Expected expected[] = {{u"Desk lamp", first, true},
                               {u"lamps and a Lamp", first, true},
                               {u"lamps and a Lamp", first, true},
                               {u"lamp three", u"Three", true},
                               {u"far lamp", u"Pumps", false}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(mv::Utf16ToUtf8(e.text));
    Click(dialog, mv::find_ids::kFindNext);
    ASSERT_TRUE(m_boxes.empty()) << "found";
    auto* view = dynamic_cast<CMavelView*>(CAppWindowCommands::ActiveView());
    ASSERT_NE(view, nullptr);
    auto* shown = view->GetDrawing();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown == m_doc, e.inDrawing);
    EXPECT_EQ(shown->GetModel().FindPageById(view->GetShownPageId())->GetName(), e.page) << "shown in the window";
    const auto match = m_app->Search().CurrentMatch();
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->object->GetTextBlockIfAny()->GetString(), e.text);
    EXPECT_EQ(EditedSelection(), e.text.substr(static_cast<std::size_t>(match->position), 4));
  }
  EXPECT_EQ(m_app->Documents().size(), 2u) << "the other file opened once";
  Click(dialog, mv::find_ids::kFindNext);
  ASSERT_EQ(m_boxes.size(), 1u) << "page Two and the other file's first page are not searched";
  EXPECT_EQ(m_boxes[0], u"Not Found!");
}

TEST_F(MainWindowRequests, LibraryWindowsCloseAndOpenLibraries) {
  const std::u16string path = mv::Utf8ToUtf16((m_dir / "shapes.mvl").string());
  CMVLibrary& library = m_app->Libraries().CreateNewLibrary(path);
  ASSERT_TRUE(m_app->ShowLibrary(&library, false, nullptr));
  library.SetModified(true);
  const HWND main = m_app->m_pMainWnd->GetSafeHwnd();
  ASSERT_TRUE(mv::PostCloseLibrary(main, &library));
  mv::PumpMessages();
  m_app->OnIdle(0);
  EXPECT_EQ(m_app->Libraries().Count(), 0u);
  EXPECT_TRUE(m_app->LibraryBars().empty()) << "its emptied bar went at the idle pass";
  ASSERT_TRUE(fs::exists(m_dir / "shapes.mvl")) << "saved before it closed";

  ASSERT_TRUE(mv::PostOpenLibrary(main, path));
  mv::PumpMessages();
  ASSERT_EQ(m_app->Libraries().Count(), 1u);
  ASSERT_EQ(m_app->LibraryBars().size(), 1u);
  EXPECT_EQ(m_app->LibraryBars().front()->GetCurrentLibrary(), &m_app->Libraries().At(0));
  EXPECT_TRUE(m_boxes.empty());

  // A file that is no library is reported and opens nothing.
  const fs::path junk = m_dir / "junk.mvl";
  { std::ofstream(junk) << "not a library"; }
  ASSERT_TRUE(mv::PostOpenLibrary(main, mv::Utf8ToUtf16(junk.string())));
  mv::PumpMessages();
  EXPECT_EQ(m_app->Libraries().Count(), 1u);
  EXPECT_EQ(m_boxes.size(), 1u);
}

// On the X display of display_shot.sh: the find dialog over a drawing with
// a match selected, for a look.
class MainWindowRequestsOnDisplay : public MainWindowRequests {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    MainWindowRequests::TearDown();
    mv::StopDisplay();
  }
};

TEST_F(MainWindowRequestsOnDisplay, FindDialogOverAMatch) {
  mv::apptest::SettleOnDisplay(40);
  CMVFindReplaceDlg& dialog = OpenDialog();
  Type(dialog, mv::find_ids::kFind, u"lamp");
  Press(dialog, mv::find_ids::kFindNext);
  Press(dialog, mv::find_ids::kFindNext);
  mv::apptest::SettleOnDisplay(40);
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/find_dialog.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of the find dialog in %s\n", shot.c_str());
}

}  // namespace
