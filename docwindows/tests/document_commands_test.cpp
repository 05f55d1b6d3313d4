// The drawing document's pages in its windows, its own commands and their
// enable states, what the model tells its windows, the document
// properties, sending by mail and the template writer.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "dialogs/color_dialog_resources.h"
#include "drawing_fixture.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_cmd_target.h"
#include "platform/base/utf16.h"
#include "platform/user/headless.h"

namespace doctests {

// A drawing view that notes what the document asked of it.
class NotingView : public CPageView {
  DECLARE_DYNCREATE(NotingView)

 public:
  void EndTextEditing() override { ++textEditsEnded; }
  void RepaintChanges() override { ++repaints; }
  void RedrawWhole() override { ++redraws; }
  void InvalidateObject(CMVSIOwner&) override { ++invalidations; }
  void RefreshPageTabs() override { ++tabRefreshes; }
  void ShowRulers(bool shown) override { rulers = shown ? 1 : 0; }
  void SetToolMode(int mode) override { toolMode = mode; }

  int textEditsEnded = 0, repaints = 0, redraws = 0, invalidations = 0, tabRefreshes = 0;
  int rulers = -1, toolMode = -1;
};
IMPLEMENT_DYNCREATE(NotingView, CPageView)

namespace {

// An update request that keeps what the handler said.
struct UpdateState : CCmdUI {
  void Enable(BOOL on) override {
    enabled = on != FALSE;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int check) override { checked = check; }
  bool enabled = false;
  int checked = -1;
};

class DocumentCommands : public DrawingFixture {
 protected:
  DocumentCommands() { m_viewClass = RUNTIME_CLASS(NotingView); }

  // A new document of pages A, B, C in one window.
  CMavelDoc* ThreePages() {
    CMavelDoc* doc = NewDocument();
    if (!doc) return nullptr;
    CMVDocument& model = doc->GetModel();
    doc->RenamePage(0, u"A", false);
    model.AddPage(u"B");
    model.AddPage(u"C");
    return doc;
  }
  NotingView* View(CMavelDoc* doc, std::size_t index) {
    return index < doc->Views().size() ? static_cast<NotingView*>(doc->Views()[index]) : nullptr;
  }
  // Activates the view's window, then opens another on the same page.
  NotingView* NewWindow(CMavelDoc* doc, CView* from) {
    m_frame->MDIActivate(from->GetParentFrame());
    m_frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    return View(doc, doc->Views().size() - 1);
  }
  void Activate(CView* view) { m_frame->MDIActivate(view->GetParentFrame()); }
  void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, id); }
  static UpdateState Update(CMavelDoc* doc, UINT id) {
    UpdateState ui;
    ui.m_nID = id;
    doc->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
  }
  static std::u16string Shown(NotingView* view) {
    const CMVPage* page = view->GetPage();
    return page ? page->GetName() : u"";
  }
};

TEST_F(DocumentCommands, DeletingAPageMovesItsWindowsAndUndoBringsThemBack) {
  CMavelDoc* doc = ThreePages();
  ASSERT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  NotingView* first = View(doc, 0);
  doc->ShowPageInView(*first, *model.GetPageAt(2));
  NotingView* second = NewWindow(doc, first);
  ASSERT_NE(second, nullptr);
  second->SetPageId(model.GetPageAt(2)->GetId());
  Activate(first);
  ASSERT_EQ(doc->GetActiveView(), first);
  EXPECT_EQ(TitleOf(second), u"Mavel1 - C:1");

  // The last page goes: both windows show the page before it.
  m_host.pageChoice = 2;
  const int tabsBefore = first->tabRefreshes;
  Command(CMavelDoc::kCmdDeletePage);
  ASSERT_EQ(m_host.pageQuestions.size(), 1u);
  EXPECT_EQ(m_host.pageQuestions[0], std::make_pair(347, 2)) << "caption and the active window's page";
  ASSERT_EQ(model.GetPageCount(), 2);
  EXPECT_EQ(Shown(first), u"B");
  EXPECT_EQ(Shown(second), u"B");
  EXPECT_GT(first->tabRefreshes, tabsBefore);
  EXPECT_GE(first->textEditsEnded, 1);
  EXPECT_EQ(TitleOf(first), u"Mavel1 - B");
  EXPECT_TRUE(doc->IsModified());

  // Undo puts the page back and each window on it again; redo repeats.
  ASSERT_TRUE(doc->Undo());
  ASSERT_EQ(model.GetPageCount(), 3);
  EXPECT_EQ(Shown(first), u"C");
  EXPECT_EQ(Shown(second), u"C");
  EXPECT_EQ(doc->GetViewPage(nullptr)->GetName(), u"C");
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(model.GetPageCount(), 2);
  EXPECT_EQ(Shown(first), u"B");
  EXPECT_EQ(Shown(second), u"B");

  // The first page goes: its windows show the next one.
  doc->ShowPageInView(*first, *model.GetPageAt(0));
  EXPECT_TRUE(doc->DeletePage(0, false));
  EXPECT_EQ(Shown(first), u"B");
  // The last page stays, and the command says so.
  EXPECT_FALSE(doc->DeletePage(0, false));
  EXPECT_EQ(model.GetPageCount(), 1);
  EXPECT_FALSE(Update(doc, CMavelDoc::kCmdDeletePage).enabled);
  EXPECT_FALSE(Update(doc, CMavelDoc::kCmdDeletePageButton).enabled);
}

TEST_F(DocumentCommands, DeletingALinkedPageAsksFirst) {
  CMavelDoc* doc = ThreePages();
  ASSERT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  CMVHyperLink link;
  link.SetPageTarget(model.GetPageAt(1)->GetId(), 0);
  ASSERT_NE(model.GetHyperlinkBook()->AddLink(link), 0);
  m_host.pageChoice = 1;
  m_boxAnswer = IDCANCEL;
  Command(CMavelDoc::kCmdDeletePage);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(model.GetPageCount(), 3) << "refused: nothing deleted";
  EXPECT_FALSE(model.GetUndoManager().CanUndo());
  // An unlinked page goes without a question.
  m_host.pageChoice = 2;
  Command(CMavelDoc::kCmdDeletePage);
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(model.GetPageCount(), 2);
}

TEST_F(DocumentCommands, AddRenameAndMovePagesWithUndo) {
  CMavelDoc* doc = ThreePages();
  ASSERT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  NotingView* view = View(doc, 0);
  // Pages go and a new one is named by its identifier, not by the count.
  ASSERT_TRUE(doc->DeletePage(2, false));
  ASSERT_TRUE(doc->DeletePage(1, false));
  m_host.pageName = u"";
  Command(CMavelDoc::kCmdAddPage);
  ASSERT_EQ(model.GetPageCount(), 2);
  const CMVPage* added = model.GetPageAt(1);
  EXPECT_EQ(added->GetName(), u"Page" + mv::Utf8ToUtf16(std::to_string(added->GetId())));
  EXPECT_GT(added->GetId(), 2);
  EXPECT_EQ(Shown(view), added->GetName()) << "the active window shows the new page";
  EXPECT_EQ(TitleOf(view), u"Mavel1 - " + added->GetName());
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(model.GetPageCount(), 1);
  // A cancelled dialog adds nothing, but its identifier stays used.
  m_host.pageName.reset();
  const std::int32_t next = model.NewPageId();
  Command(CMavelDoc::kCmdAddPage);
  EXPECT_EQ(model.GetPageCount(), 1);
  EXPECT_EQ(model.NewPageId(), next + 2);

  // Page properties rename the active window's page; the title follows.
  model.AddPage(u"Second");
  m_host.pageName = u"Plan";
  Command(CMavelDoc::kCmdPageProperties);
  EXPECT_EQ(m_host.pageDialogs.back().name, u"A");
  EXPECT_EQ(model.GetPageAt(0)->GetName(), u"Plan");
  EXPECT_EQ(TitleOf(view), u"Mavel1 - Plan");
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(model.GetPageAt(0)->GetName(), u"A");
  EXPECT_EQ(TitleOf(view), u"Mavel1 - A");

  // Moves through the document can be undone; the reorder dialog moves.
  model.BeginChange(true);
  EXPECT_TRUE(doc->MovePage(0, 1, true));
  model.EndChange(true);
  EXPECT_EQ(model.GetPageAt(1)->GetName(), u"A");
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(model.GetPageAt(0)->GetName(), u"A");
  int preselected = -1;
  m_host.reorder = [&](CMavelDoc& document, int first) {
    preselected = first;
    return document.MovePage(1, 0, false);
  };
  const int tabs = view->tabRefreshes;
  Command(CMavelDoc::kCmdReorderPages);
  EXPECT_EQ(preselected, 0);
  EXPECT_EQ(model.GetPageAt(0)->GetName(), u"Second");
  EXPECT_GT(view->tabRefreshes, tabs);
}

TEST_F(DocumentCommands, GoToPageSwitchesOrActivatesAWindow) {
  CMavelDoc* doc = ThreePages();
  ASSERT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  NotingView* first = View(doc, 0);
  NotingView* second = NewWindow(doc, first);
  second->SetPageId(model.GetPageAt(1)->GetId());
  Activate(first);

  // The page the active window shows: nothing changes.
  m_host.pageChoice = 0;
  Command(CMavelDoc::kCmdGoToPage);
  EXPECT_EQ(m_host.pageQuestions.back(), std::make_pair(348, 0));
  EXPECT_EQ(doc->GetActiveView(), first);
  EXPECT_EQ(Shown(first), u"A");
  // A page another window shows: that window is activated instead.
  m_host.pageChoice = 1;
  Command(CMavelDoc::kCmdGoToPage);
  EXPECT_EQ(doc->GetActiveView(), second);
  EXPECT_EQ(Shown(first), u"A");
  EXPECT_EQ(doc->GetCurrentPageId(), model.GetPageAt(1)->GetId());
  // A page no window shows: the active window switches to it.
  m_host.pageChoice = 2;
  Command(CMavelDoc::kCmdGoToPage);
  EXPECT_EQ(doc->GetActiveView(), second);
  EXPECT_EQ(Shown(second), u"C");
  EXPECT_EQ(Shown(first), u"A");
  EXPECT_EQ(doc->GetCurrentPageWindow(), second);
  EXPECT_EQ(doc->FindViewForPage(*model.GetPageAt(0), second), first);
  // Cancel changes nothing.
  m_host.pageChoice.reset();
  Command(CMavelDoc::kCmdGoToPage);
  EXPECT_EQ(Shown(second), u"C");
}

TEST_F(DocumentCommands, EnableStatesFollowTheDocumentAndItsWindows) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  struct Case {
    const char* name;
    UINT id;
    bool enabled;
    int checked;  // -1: not set
  };
  const auto check = [&](const Case& c) {
    SCOPED_TRACE(c.name);
    const UpdateState ui = Update(doc, c.id);
    EXPECT_TRUE(ui.m_bEnableChanged);
    EXPECT_EQ(ui.enabled, c.enabled);
    EXPECT_EQ(ui.checked, c.checked);
  };
  // One page, one layer, unmodified, the document's window active.
  for (const Case& c : {
           Case{"add page", CMavelDoc::kCmdAddPage, true, -1},
           Case{"reorder pages", CMavelDoc::kCmdReorderPages, true, -1},
           Case{"page properties", CMavelDoc::kCmdPageProperties, true, -1},
           Case{"delete page with one page", CMavelDoc::kCmdDeletePage, false, -1},
           Case{"crossing style two sides", 36534, true, 1},
           Case{"crossing style gap", 36536, true, 0},
           Case{"crossing kind horizontal", CMavelDoc::kCmdCrossingKindHorizontal, true, 1},
           Case{"crossing kind vertical", CMavelDoc::kCmdCrossingKindVertical, true, 0},
           Case{"connection points", CMavelDoc::kCmdShowConnectionPoints, true, 0},
           Case{"group connection points while hidden", CMavelDoc::kCmdShowGroupConnectionPoints, false, -1},
           Case{"rulers", CMavelDoc::kCmdShowRulers, true, 1},
           Case{"delete layer with one layer", CMavelDoc::kCmdDeleteLayerButton, false, -1},
           Case{"layers panel", CMavelDoc::kCmdLayersPanel, true, -1},
           Case{"pages panel", CMavelDoc::kCmdPagesPanel, true, -1},
           Case{"save unmodified", ID_FILE_SAVE, false, -1},
           Case{"send by mail", CMavelDoc::kCmdSendMail, true, -1},
           Case{"custom menu placeholder", CMavelDoc::kCmdCustomMenuPlaceholder, false, -1},
       })
    check(c);

  model.AddPage(u"Second");
  (void)model.AddLayer(nullptr);
  doc->SetModifiedFlag(TRUE);
  Command(CMavelDoc::kCmdShowConnectionPoints);
  for (const Case& c : {
           Case{"delete page with two pages", CMavelDoc::kCmdDeletePage, true, -1},
           Case{"delete page button", CMavelDoc::kCmdDeletePageButton, true, -1},
           Case{"delete layer with two layers", CMavelDoc::kCmdDeleteLayerButton, true, -1},
           Case{"save modified", ID_FILE_SAVE, true, -1},
           Case{"group connection points while shown", CMavelDoc::kCmdShowGroupConnectionPoints, true, 0},
       })
    check(c);

  // Another document's window active: the commands that need a page window
  // or an active view of this document are off.
  CMavelDoc* other = NewDocument();
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(doc->GetActiveView(), nullptr);
  for (const Case& c : {
           Case{"add page elsewhere", CMavelDoc::kCmdAddPage, false, -1},
           Case{"delete page elsewhere", CMavelDoc::kCmdDeletePage, false, -1},
           Case{"crossing elsewhere", 36533, false, -1},
           Case{"pages panel elsewhere", CMavelDoc::kCmdPagesPanel, false, -1},
           Case{"rulers elsewhere", CMavelDoc::kCmdShowRulers, true, 1},
       })
    check(c);
}

TEST_F(DocumentCommands, CrossingsAndDisplaySwitches) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  NotingView* view = View(doc, 0);
  ASSERT_EQ(model.GetLineJumpStyle(), 3);
  // The current style records nothing and repaints nothing.
  Command(36534);
  EXPECT_FALSE(model.GetUndoManager().CanUndo());
  EXPECT_EQ(view->repaints, 0);
  Command(36536);
  EXPECT_EQ(model.GetLineJumpStyle(), 5);
  EXPECT_GT(view->repaints, 0);
  Command(CMavelDoc::kCmdCrossingKindVertical);
  EXPECT_EQ(model.GetLineJumpDirection(), 1);
  Command(CMavelDoc::kCmdCrossingKindNone);
  EXPECT_EQ(model.GetLineJumpDirection(), 0);
  EXPECT_TRUE(Update(doc, CMavelDoc::kCmdCrossingKindNone).checked == 1);
  ASSERT_TRUE(doc->Undo());
  ASSERT_TRUE(doc->Undo());
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(model.GetLineJumpStyle(), 3);
  EXPECT_EQ(model.GetLineJumpDirection(), 2);

  // The switches change the word directly, no undo; the views follow.
  const bool undoBefore = model.GetUndoManager().CanUndo();
  const int redraws = view->redraws;
  Command(CMavelDoc::kCmdShowConnectionPoints);
  EXPECT_EQ(doc->GetDisplayFlags() & CMavelDoc::kShowConnectionPoints, CMavelDoc::kShowConnectionPoints);
  EXPECT_EQ(view->toolMode, 0);
  EXPECT_GT(view->redraws, redraws);
  Command(CMavelDoc::kCmdShowGroupConnectionPoints);
  EXPECT_NE(doc->GetDisplayFlags() & CMavelDoc::kShowGroupConnectionPoints, 0u);
  // Hiding connection points leaves the group flag as it was.
  Command(CMavelDoc::kCmdShowConnectionPoints);
  EXPECT_NE(doc->GetDisplayFlags() & CMavelDoc::kShowGroupConnectionPoints, 0u);
  EXPECT_FALSE(Update(doc, CMavelDoc::kCmdShowGroupConnectionPoints).enabled);
  Command(CMavelDoc::kCmdShowRulers);
  EXPECT_EQ(doc->GetDisplayFlags() & CMavelDoc::kShowRulers, 0u);
  EXPECT_EQ(view->rulers, 0);
  Command(CMavelDoc::kCmdShowRulers);
  EXPECT_EQ(view->rulers, 1);
  EXPECT_EQ(model.GetUndoManager().CanUndo(), undoBefore);
}

TEST_F(DocumentCommands, ModelNoticesReachTheDocumentAndItsViews) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  NotingView* view = View(doc, 0);
  NotingView* other = NewWindow(doc, view);

  // The model's flag is the document's.
  ASSERT_FALSE(doc->IsModified());
  model.SetModified(true);
  EXPECT_TRUE(doc->IsModified());
  model.SetModified(false);
  EXPECT_FALSE(doc->IsModified());
  // An edit marks the document and repaints every drawing view.
  model.BeginChange(true);
  EXPECT_TRUE(doc->RenamePage(0, u"Plan", true));
  model.EndChange(true);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_GT(view->repaints, 0);
  EXPECT_GT(other->repaints, 0);
  EXPECT_EQ(TitleOf(view), u"Mavel1 - Plan");
  EXPECT_EQ(TitleOf(other), u"Mavel1 - Plan:1");
  // Layer changes redraw every view whole; a changed object is invalidated.
  const int redraws = view->redraws;
  ASSERT_GT(model.GetLayerCount(), 0);
  EXPECT_TRUE(model.SetLayerVisible(nullptr, model.GetLayerAt(0)->GetId(), false));
  model.BeginChange(true);
  (void)model.AddLayer(model.GetRecordingUndo());
  model.EndChange(true);
  ASSERT_TRUE(doc->Undo());
  EXPECT_GT(view->redraws, redraws);
  const int invalidations = view->invalidations, otherInvalidations = other->invalidations;
  model.ObjectChanged(*model.GetPageAt(0));
  EXPECT_EQ(view->invalidations, invalidations + 1);
  EXPECT_EQ(other->invalidations, otherInvalidations + 1);
}

TEST_F(DocumentCommands, DocumentPropertiesAreStoredAndReadBack) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  // Cancelled: nothing changes.
  Command(CMavelDoc::kCmdDocumentPropertiesPage2);
  EXPECT_EQ(m_host.propertyPages, std::vector<int>{2});
  EXPECT_FALSE(doc->IsModified());

  // What the sheet writes on OK: one change through the undoable setters.
  m_host.properties = [](CMVDocument& model) {
    model.BeginChange(true);
    CMVUndoManager* undo = model.GetRecordingUndo();
    model.SetTitle(u"Plant", true);
    model.SetSubject(u"Layout", true);
    model.SetAuthor(u"Ann", true);
    model.SetCompany(u"Works", true);
    model.SetDescription(u"Ground floor", true);
    model.SetMeasureUnit(8, undo);
    model.SetAngleUnit(CMVDocProps::kUnitRadians, undo);
    model.SetCustomPageSize(u"300 mm", u"200 mm", undo);
    model.SetPageOrientation(0, undo);
    model.SetCustomScale(u"1 mm", u"50 mm", undo);
    model.SetSnapSensitivity(9, undo);
    model.SetShadowOffset(MVDPoint{20, 30}, undo);
    model.SetPrintScaling(2, undo);
    model.SetFitToPages(4, undo);
    model.SetSheetOrder(3, undo);
    model.SetPrintBackgroundSeparately(1, undo);
    model.SetPreviewMode(CMVDocProps::kPreviewNone, undo);
    model.EndChange(false);
  };
  const int redraws = View(doc, 0)->redraws;
  Command(CMavelDoc::kCmdDocumentProperties);
  EXPECT_EQ(m_host.propertyPages.back(), 0);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_GT(View(doc, 0)->redraws, redraws);
  const std::string path = TempFile("props.mvd");
  ASSERT_TRUE(doc->SaveDocumentAs(mv::Utf8ToUtf16(path), 1, false, true));
  doc->OnCloseDocument();
  CMavelDoc* back = Open(mv::Utf8ToUtf16(path));
  ASSERT_NE(back, nullptr);
  const CMVDocument& model = back->GetModel();
  EXPECT_EQ(model.GetTitle(), u"Plant");
  EXPECT_EQ(model.GetSubject(), u"Layout");
  EXPECT_EQ(model.GetAuthor(), u"Ann");
  EXPECT_EQ(model.GetCompany(), u"Works");
  EXPECT_EQ(model.GetDescription(), u"Ground floor");
  const CMVDocProps& props = model.GetDocProps();
  EXPECT_EQ(props.GetMeasureUnit(), 8);
  EXPECT_EQ(props.GetAngleUnit(), CMVDocProps::kUnitRadians);
  EXPECT_EQ(props.GetPaperKind(), CMVDocProps::kPaperCustom);
  EXPECT_EQ(props.GetOrientation(), 0);
  EXPECT_DOUBLE_EQ(model.GetPageWidth(), 2000);
  EXPECT_DOUBLE_EQ(model.GetPageHeight(), 3000);
  EXPECT_EQ(props.GetScaleKind(), CMVDocProps::kScaleCustom);
  EXPECT_DOUBLE_EQ(model.GetDrawingScale(), 50);
  EXPECT_EQ(model.GetSnapSensitivity(), 9);
  EXPECT_DOUBLE_EQ(model.GetShadowOffset().y, 30);
  EXPECT_EQ(props.Type, 2);
  EXPECT_EQ(props.FitToPages, 4);
  EXPECT_EQ(props.Justification, 3);
  EXPECT_EQ(props.PrintBackgroundSeparately, 1);
  EXPECT_EQ(props.GetPreviewMode(), CMVDocProps::kPreviewNone);
  // OK without a change leaves the document unmodified.
  m_host.properties = [](CMVDocument& model) {
    model.BeginChange(true);
    model.SetTitle(u"Plant", true);
    model.EndChange(false);
  };
  EXPECT_TRUE(back->ShowDocumentProperties(0));
  EXPECT_FALSE(back->IsModified());
}

// The width and height a PNG file declares; (0, 0) for anything else.
std::pair<int, int> PngSize(const std::u16string& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), 24);
  if (in.gcount() != 24 || std::string(reinterpret_cast<char*>(head) + 1, 3) != "PNG") return {0, 0};
  const auto big = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
  return {big(16), big(20)};
}

TEST_F(DocumentCommands, MailOfASavedDocumentAttachesItsOwnFile) {
  CMavelDoc* doc = ThreePages();
  ASSERT_NE(doc, nullptr);
  const std::u16string path = TempPath("plan.mvd");
  ASSERT_TRUE(doc->SaveDocumentAs(path, 1, false, true));
  // The pictures have the size stored with the document (794 x 1123 new).
  std::vector<std::pair<int, int>> pictureSizes;
  m_host.onMail = [&](const std::vector<std::u16string>& files) {
    for (std::size_t i = 1; i < files.size(); ++i) pictureSizes.push_back(PngSize(files[i]));
  };
  Command(CMavelDoc::kCmdSendMail);
  ASSERT_EQ(m_host.mails.size(), 1u);
  const std::vector<std::u16string>& files = m_host.mails[0];
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0], path);
  for (int i = 1; i <= 3; ++i) {
    const std::filesystem::path picture(files[static_cast<std::size_t>(i)]);
    EXPECT_EQ(picture.filename().string(), "preview_page" + std::to_string(i) + ".png");
    EXPECT_TRUE(std::filesystem::exists(picture)) << "kept for the mail program, which reads it when the mail goes";
  }
  // A later mail removes the folders of mails older than a day, and only those.
  const std::filesystem::path kept = std::filesystem::path(files[1]).parent_path();
  const std::filesystem::path old = kept.parent_path() / "mvmail-old000";
  std::filesystem::create_directories(old / "inner");
  std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(25));
  const auto firstSizes = pictureSizes;
  Command(CMavelDoc::kCmdSendMail);
  pictureSizes = firstSizes;
  ASSERT_EQ(m_host.mails.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_TRUE(std::filesystem::exists(kept)) << "a fresh one stays";
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(m_host.mails[1][1])));
  std::filesystem::remove_all(kept);
  std::filesystem::remove_all(std::filesystem::path(m_host.mails[1][1]).parent_path());
  EXPECT_EQ(pictureSizes, (std::vector<std::pair<int, int>>(3, {794, 1123})));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path)));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(DocumentCommands, MailOfAChangedDocumentAttachesACopyAndKeepsTheDocumentAsItWas) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  doc->GetModel().AddPage(u"Second");
  doc->SetModifiedFlag(TRUE);
  doc->SetLastSaveFormat(2);
  Manager().BackupModifiedDocuments(u"Untitled");
  ASSERT_TRUE(std::filesystem::is_regular_file(m_dir / "Backup/Mavel1.mvd"));
  std::vector<std::u16string> copyPages;
  m_host.onMail = [&](const std::vector<std::u16string>& files) {
    CMavelDoc* copy = Open(files[0]);
    ASSERT_NE(copy, nullptr);
    for (int i = 0; i < copy->GetModel().GetPageCount(); ++i)
      copyPages.push_back(copy->GetModel().GetPageAt(i)->GetName());
    copy->OnCloseDocument();
  };
  m_host.mailWorks = false;
  doc->SendByMail();
  ASSERT_EQ(m_host.mails.size(), 1u);
  const std::filesystem::path copy(m_host.mails[0][0]);
  EXPECT_EQ(copy.filename().string(), "Mavel1.mvd");
  EXPECT_EQ(copyPages, (std::vector<std::u16string>{u"Page-1", u"Second"}));
  EXPECT_FALSE(std::filesystem::exists(copy.parent_path())) << "the copy and its folder are gone";
  EXPECT_EQ(m_boxes.size(), 1u) << "the failed hand-over is reported";
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  EXPECT_EQ(doc->GetLastSaveFormat(), 2);
  EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "Backup/Mavel1.mvd")) << "the backup copy stays";
  // A title naming the native extension is used as it is.
  doc->SetTitle(u"site.mvd.old");
  m_host.onMail = nullptr;
  doc->SendByMail();
  EXPECT_EQ(std::filesystem::path(m_host.mails[1][0]).filename().string(), "site.mvd.old");
}

TEST_F(DocumentCommands, TemplateWriterMakesAFileThatOpensAsATemplate) {
  CMavelDoc* doc = ThreePages();
  ASSERT_NE(doc, nullptr);
  const std::string path = TempFile("plan.mvt");
  // A cancelled library save ends it before the file is touched.
  m_host.librariesSaved = false;
  EXPECT_FALSE(doc->WriteTemplate(path));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(m_boxes.empty());
  m_host.librariesSaved = true;
  // A folder that is not there: the file cannot be opened.
  EXPECT_FALSE(doc->WriteTemplate(TempFile("missing") + "/plan.mvt"));
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].rfind(u"Can't open file: ", 0), 0u) << mv::Utf16ToUtf8(m_boxes[0]);

  ASSERT_TRUE(doc->WriteTemplate(path));
  CMavelDoc* made = Open(mv::Utf8ToUtf16(path));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(DYNAMIC_DOWNCAST(CMavelDocTemplate, made), nullptr);
  EXPECT_TRUE(made->GetPathName().IsEmpty()) << "a document made from a template is untitled";
  EXPECT_EQ(made->GetModel().GetPageCount(), 3);
  EXPECT_EQ(made->GetModel().GetPageAt(2)->GetName(), u"C");
}

// Colour palette: OK copies the working palette back and redraws the
// views; Cancel changes nothing.
TEST_F(DocumentCommands, ColourPaletteCopiesBackOnOkOnly) {
  CMavelDoc* doc = ThreePages();
  ASSERT_NE(doc, nullptr);
  NotingView* view = View(doc, 0);
  ASSERT_TRUE(mv::RegisterColorDialogResources().ok());
  CMVDocument& model = doc->GetModel();
  const std::uint32_t first = model.GetIndexDecoder().GetPalette()[0].GetCode();
  const int drawn = view->redraws + view->repaints;
  mv::input::Key(VK_ESCAPE);
  Command(CMavelDoc::kCmdColorPalette);
  EXPECT_EQ(view->redraws + view->repaints, drawn);
  mv::input::Key(VK_RETURN);
  Command(CMavelDoc::kCmdColorPalette);
  EXPECT_GT(view->redraws + view->repaints, drawn);
  EXPECT_EQ(model.GetIndexDecoder().GetPalette()[0].GetCode(), first);
  EXPECT_FALSE(doc->IsModified()) << "the command is no modification of its own";
}

}  // namespace
}  // namespace doctests
