// The drawing document in its windows: new documents and their titles,
// save and reopen, failures that keep the document and the old file,
// templates, newer files, the manager's walk and the closing question.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "drawing_fixture.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/revisions_dlg.h"
#include "docwindows/newer_version.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "model/document/access_list.h"
#include "model/document/mv_page.h"
#include "platform/base/utf16.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace doctests {
namespace {

using DrawingDocument = DrawingFixture;

std::vector<std::u16string> PageNames(const CMVDocument& model) {
  std::vector<std::u16string> names;
  for (int i = 0; i < model.GetPageCount(); ++i) names.push_back(model.GetPageAt(i)->GetName());
  return names;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(DrawingDocument, NewDocumentsShowTheirPageInNumberedWindows) {
  CMavelDoc* first = NewDocument();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTitle(), CString(u"Mavel1"));
  EXPECT_EQ(PageNames(first->GetModel()), std::vector<std::u16string>{u"Page-1"});
  EXPECT_FALSE(first->IsModified());
  ASSERT_EQ(first->Views().size(), 1u);
  EXPECT_EQ(TitleOf(first->Views()[0]), u"Mavel1 - Page-1");
  auto* frame = DYNAMIC_DOWNCAST(CBaseFrame, first->Views()[0]->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFrameKind(), kFramePage);

  // A second window on the same page is numbered; one on another page is not.
  CMVPage& second = first->GetModel().AddPage(u"Plan");
  m_frame->MDIActivate(first->Views()[0]->GetParentFrame());
  m_frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
  m_frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
  ASSERT_EQ(first->Views().size(), 3u);
  static_cast<CPageView*>(first->Views()[2])->SetPageId(second.GetId());
  first->UpdateFrameCounts();
  EXPECT_EQ(TitleOf(first->Views()[0]), u"Mavel1 - Page-1");
  EXPECT_EQ(TitleOf(first->Views()[1]), u"Mavel1 - Page-1:1");
  EXPECT_EQ(TitleOf(first->Views()[2]), u"Mavel1 - Plan");

  CMavelDoc* other = NewDocument();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetTitle(), CString(u"Mavel2"));
}

TEST_F(DrawingDocument, TitlesCutAtDotsAndAtTheirLimit) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  doc->SetTitle(u"my.plan.mvd");
  EXPECT_EQ(doc->GetTitleBeforeLastDot(), CString(u"my.plan"));
  EXPECT_EQ(doc->GetTitleStem(), CString(u"my"));
  doc->SetTitle(std::u16string(600, u'x').c_str());
  doc->UpdateFrameCounts();
  EXPECT_EQ(TitleOf(doc->Views()[0]).size(), std::size_t{CBaseFrame::kTitleLimit});
}

TEST_F(DrawingDocument, SaveAsThenReopenGivesTheSameDrawing) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  doc->GetModel().AddPage(u"Second");
  doc->SetModifiedFlag(TRUE);
  // Untitled: Save asks, offering the title.
  m_host.choices.push_back({TempPath("plan.mvd"), 0, u"mvd"});
  m_frame->MDIActivate(doc->Views()[0]->GetParentFrame());
  m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  ASSERT_EQ(m_host.requests.size(), 1u);
  EXPECT_EQ(m_host.requests[0].initialName, u"Mavel1");
  EXPECT_EQ(m_host.requests[0].mask, 0x10001);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), CString(TempPath("plan.mvd")));
  EXPECT_EQ(doc->GetTitle(), CString(u"plan.mvd"));
  EXPECT_TRUE(m_boxes.empty());

  // Titled: Save writes without a dialog.
  doc->GetModel().RenamePage(1, u"Renamed", nullptr);
  doc->SetModifiedFlag(TRUE);
  m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  EXPECT_EQ(m_host.requests.size(), 1u);
  EXPECT_FALSE(doc->IsModified());

  doc->OnCloseDocument();
  CMavelDoc* again = Open(TempPath("plan.mvd"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(PageNames(again->GetModel()), (std::vector<std::u16string>{u"Page-1", u"Renamed"}));
  EXPECT_FALSE(again->IsModified());
  EXPECT_EQ(TitleOf(again->Views()[0]), u"plan - Page-1");
  // The same path in other letters shows the open document.
  EXPECT_EQ(Open(TempPath("PLAN.MVD")), again);
  EXPECT_EQ(OpenDocuments().size(), 1u);
}

TEST_F(DrawingDocument, AFailedSaveKeepsTheChangesAndTheOldFile) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->SaveDocumentAs(TempPath("keep.mvd"), 1, false, true));
  const std::string before = Contents(TempFile("keep.mvd"));
  doc->GetModel().AddPage(u"Unsaved");
  doc->SetModifiedFlag(TRUE);

  // A folder in place of the target: nothing can replace it.
  std::filesystem::create_directories(m_dir / "blocked.mvd");
  EXPECT_FALSE(doc->SaveDocumentAs(TempPath("blocked.mvd"), 1, false, true));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), CString(TempPath("keep.mvd")));
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].rfind(u"Error writing file: " + TempPath("blocked.mvd"), 0), 0u);
  EXPECT_EQ(Contents(TempFile("keep.mvd")), before);

  // Formats the program cannot write fail the same way.
  EXPECT_FALSE(doc->SaveDocumentAs(TempPath("keep.mvx"), 0x10000, false, true));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(Contents(TempFile("keep.mvd")), before);
}

TEST_F(DrawingDocument, ReadOnlyTargetIsReplacedAndStaysReadOnly) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  const std::string path = TempFile("locked.mvd");
  std::ofstream(path) << "old";
  ::chmod(path.c_str(), 0444);
  m_host.choices.push_back({TempPath("locked.mvd"), 0, u"mvd"});
  EXPECT_TRUE(doc->SaveDocumentAs(u"", 0, true, true));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_NE(Contents(path), "old");
}

TEST_F(DrawingDocument, SaveACopyKeepsPathAndChanges) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->SaveDocumentAs(TempPath("own.mvd"), 1, false, true));
  doc->SetModifiedFlag(TRUE);
  m_host.choices.push_back({TempPath("copy.mvd"), 0, u"mvd"});
  doc->OnFileSaveCopy();
  EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "copy.mvd"));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), CString(TempPath("own.mvd")));
  EXPECT_EQ(doc->GetModel().GetFullPathText(), TempPath("own.mvd"));
}

TEST_F(DrawingDocument, TemplatesMakeUntitledDocumentsAndStayUntouched) {
  CMavelDoc* source = NewDocument();
  ASSERT_NE(source, nullptr);
  source->GetModel().RenamePage(0, u"Cover", nullptr);
  source->GetModel().AddPage(u"Body");
  m_host.choices.push_back({TempPath("report.mvt"), 0, u"mvt"});
  source->OnFileSaveAsTemplate();
  ASSERT_EQ(m_host.requests.size(), 1u);
  EXPECT_EQ(m_host.requests.back().defaultExtension, u"mvt");
  const std::string stored = Contents(TempFile("report.mvt"));
  {
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(TempFile("report.mvt"), mv::kArchiveRead, nullptr));
    CMVFileHeader header;
    ASSERT_TRUE(header.Read(ar));
    ar.Abort();
    EXPECT_EQ(header.GetNativeKind(), mv::kKindTemplate);
  }
  EXPECT_EQ(source->GetPathName(), CString(u"")) << "the template is not the document's file";

  // Numbered on from the new drawing the template was saved from.
  for (const char16_t* title : {u"Mavel2", u"Mavel3"}) {
    CMavelDoc* made = Open(TempPath("report.mvt"));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CMavelDocTemplate*>(made), nullptr);
    EXPECT_EQ(PageNames(made->GetModel()), (std::vector<std::u16string>{u"Cover", u"Body"}));
    EXPECT_EQ(made->GetPathName(), CString(u""));
    EXPECT_EQ(made->GetTitle(), CString(title)) << "counted with every untitled drawing";
    EXPECT_EQ(made->GetTemplatePath(), TempPath("report.mvt"));
    // File Save asks for a name, and the template keeps its bytes.
    m_host.choices.clear();
    made->SetModifiedFlag(TRUE);
    EXPECT_FALSE(made->DoFileSave());
    EXPECT_EQ(Contents(TempFile("report.mvt")), stored);
  }
}

// A drawing made from a template shows previews of its own pages: the
// template's own picture goes, unless Ctrl is held while it opens.
TEST_F(DrawingDocument, TemplatesDropTheirPreviewPictureUnlessCtrlIsHeld) {
  CMavelDoc* source = NewDocument();
  ASSERT_NE(source, nullptr);
  auto picture = std::make_unique<MVPreviewBitmap>();
  picture->width = picture->height = 2;
  picture->pixels.assign(16, 0x7F);
  ASSERT_TRUE(source->GetModel().SetPreviewPicture(std::move(picture), nullptr));
  ASSERT_TRUE(source->GetModel().SetPreviewMode(CMVDocProps::kPreviewCustom, nullptr));
  ASSERT_TRUE(source->WriteTemplate(TempFile("pictured.mvt")));

  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl held" : "Ctrl up");
    if (ctrl) mv::input::KeyDown(VK_CONTROL);
    mv::PumpMessages();
    CMavelDoc* made = Open(TempPath("pictured.mvt"));
    mv::input::KeyUp(VK_CONTROL);
    mv::PumpMessages();
    ASSERT_NE(made, nullptr);
    const CMVDocProps& props = made->GetModel().GetDocProps();
    EXPECT_EQ(props.GetPreviewPicture() != nullptr, ctrl);
    EXPECT_EQ(props.GetPreviewMode(), ctrl ? CMVDocProps::kPreviewCustom : CMVDocProps::kPreviewAutomatic);
    EXPECT_FALSE(made->GetModel().GetUndoManager().CanUndo()) << "nothing to undo";
  }
}

// A format newer than this reader's is offered with Open and Cancel before
// anything is read. Cancel opens nothing and says nothing more; Open reads
// what this reader knows, and a body it cannot follow is reported, never
// shown half read.
TEST_F(DrawingDocument, NewerFormatsAreOpenedOnlyWhenTheUserSaysSo) {
  const auto write = [&](const char* name, bool body) {
    const std::string path = TempFile(name);
    CMVDocument model;
    model.AddPage(u"Future");
    CMVBinArch ar;
    EXPECT_TRUE(ar.OpenFile(path, mv::kArchiveWrite, &model));
    CMVFileHeader header;
    header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteDocument), CMVVersionStamp{}, 2001);
    EXPECT_TRUE(header.Write(ar));
    if (body) mv::WriteDocumentBody(ar, model);
    EXPECT_TRUE(ar.Close().ok());
    return mv::Utf8ToUtf16(path);
  };
  const std::u16string readable = write("future.mvd", true);
  const std::u16string headerOnly = write("stub.mvd", false);
  std::vector<bool> asked;
  int answer = mv::kNewerVersionCancel;
  mv::SetNewerVersionPrompt([&](const std::u16string&, bool canOpen, const RevisionNoteMap&) {
    asked.push_back(canOpen);
    return answer;
  });
  struct Case {
    const char* name;
    const std::u16string& path;
    int answer;
    bool opens;
    bool readError;
  };
  const Case kCases[] = {
      {"cancelled", readable, mv::kNewerVersionCancel, false, false},
      {"opened and read", readable, mv::kNewerVersionOpen, true, false},
      {"cancelled, nothing read", headerOnly, mv::kNewerVersionCancel, false, false},
      {"opened but not readable", headerOnly, mv::kNewerVersionOpen, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    m_boxes.clear();
    answer = c.answer;
    const std::size_t before = OpenDocuments().size();
    CMavelDoc* doc = Open(c.path);
    EXPECT_EQ(asked, std::vector<bool>{true}) << "offered with Open and Cancel";
    EXPECT_EQ(doc != nullptr, c.opens);
    EXPECT_EQ(OpenDocuments().size(), before + (c.opens ? 1 : 0));
    if (doc) {
      EXPECT_EQ(PageNames(doc->GetModel()), std::vector<std::u16string>{u"Future"});
    }
    ASSERT_EQ(m_boxes.size(), c.readError ? 1u : 0u);
    if (c.readError) {
      EXPECT_NE(m_boxes[0].find(u"Error reading file"), std::u16string::npos);
    }
  }

  // A readable file whose stamp names a later version: the user decides.
  const std::string later = TempFile("later.mvd");
  {
    CMVDocument model;
    model.AddPage(u"Later");
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile(later, mv::kArchiveWrite, &model));
    CMVFileHeader header;
    CMVVersionStamp stamp;
    stamp.creatorVersion = 900000;
    header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteDocument), stamp, 1008);
    for (std::int32_t version : {800000, 850000, 900000, 950000}) header.GetRevisionNotes()[version] = {u"v", u"n"};
    ASSERT_TRUE(header.Write(ar));
    mv::WriteDocumentBody(ar, model);
    ASSERT_TRUE(ar.Close().ok());
  }
  asked.clear();
  // The notes of the versions after this program's (801000) up to the file's.
  std::vector<std::int32_t> notes;
  mv::SetNewerVersionPrompt([&](const std::u16string&, bool canOpen, const RevisionNoteMap& given) {
    asked.push_back(canOpen);
    for (const auto& [version, note] : given) notes.push_back(version);
    return mv::kNewerVersionCancel;
  });
  EXPECT_EQ(Open(mv::Utf8ToUtf16(later)), nullptr);
  EXPECT_EQ(asked, std::vector<bool>{true});
  EXPECT_EQ(notes, (std::vector<std::int32_t>{850000, 900000}));
  mv::SetNewerVersionPrompt([&](const std::u16string&, bool, const RevisionNoteMap&) { return mv::kNewerVersionOpen; });
  CMavelDoc* opened = Open(mv::Utf8ToUtf16(later));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(PageNames(opened->GetModel()), std::vector<std::u16string>{u"Later"});
  mv::SetNewerVersionPrompt(nullptr);
}

std::function<void()> g_inNewerVersionDialog;

void RunInNewerVersionDialog(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (g_inNewerVersionDialog) g_inNewerVersionDialog();
}

// Without an answerer the question is the warning dialog itself: the notes
// the reader passed are there behind Show Revisions, each under the
// program's version label (text 975), and Cancel stops the reader.
// A protected drawing asks for a login when it is opened again: each
// refused pair is warned about and asked again; only an accepted pair opens
// it, Cancel leaves it closed.
TEST_F(DrawingDocument, ProtectedDrawingsOpenOnlyAfterAnAcceptedLogin) {
  ASSERT_TRUE(mv::RegisterDialogResources().ok());
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  doc->GetModel().AddPage(u"Second");
  ASSERT_EQ(AddUser(doc->GetModel().GetAccessList(), u"ann", u"s3cret"), kAccessOk);
  doc->GetModel().GetAccessList().SetProtection(1);
  doc->SetModifiedFlag(TRUE);
  m_host.choices.push_back({TempPath("locked.mvd"), 0, u"mvd"});
  m_frame->MDIActivate(doc->Views()[0]->GetParentFrame());
  m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  ASSERT_FALSE(doc->IsModified());
  doc->OnCloseDocument();

  using Pair = std::pair<std::u16string, std::u16string>;
  const std::u16string refused = u"Invalid password or user name!";
  struct Case {
    const char* name;
    std::vector<Pair> typed;  // Login pressed after each pair
    bool cancelAtEnd;
    std::size_t warnings;
  };
  const Case cases[] = {
      {"right pair", {{u"ann", u"s3cret"}}, false, 0},
      {"wrong password, wrong user, empty user, then right",
       {{u"ann", u"s3cre"}, {u"bob", u"s3cret"}, {u"", u"s3cret"}, {u"ann", u"s3cret"}}, false, 3},
      {"wrong password then cancel", {{u"ann", u"S3CRET"}}, true, 1},
      {"cancel at once", {}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_boxes.clear();
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      if (i > 0) {  // back from the password to the user field, whose text is then selected
        mv::input::KeyDown(VK_SHIFT);
        mv::input::Key(VK_TAB);
        mv::input::KeyUp(VK_SHIFT);
      }
      if (!c.typed[i].first.empty()) mv::input::Text(c.typed[i].first);
      else if (i > 0) mv::input::Key(VK_DELETE);
      mv::input::Key(VK_TAB);
      mv::input::Text(c.typed[i].second);
      mv::input::Key(VK_RETURN);
    }
    if (c.cancelAtEnd) mv::input::Key(VK_ESCAPE);
    CMavelDoc* again = Open(TempPath("locked.mvd"));
    const std::size_t warned = static_cast<std::size_t>(std::count(m_boxes.begin(), m_boxes.end(), refused));
    EXPECT_EQ(warned, c.warnings);
    if (c.cancelAtEnd) {
      EXPECT_EQ(again, nullptr);
      EXPECT_TRUE(OpenDocuments().empty());
      continue;
    }
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(m_boxes.size(), warned) << "no other message";
    EXPECT_EQ(PageNames(again->GetModel()), (std::vector<std::u16string>{u"Page-1", u"Second"}));
    EXPECT_TRUE(again->GetModel().IsAccessProtected());
    again->OnCloseDocument();
  }
}

TEST_F(DrawingDocument, TheWarningDialogShowsTheNotesItIsGiven) {
  ASSERT_TRUE(mv::RegisterDialogResources().ok());
  RevisionNoteMap notes;
  notes[850000] = RevisionNote{u"8.5", u"<b>Layers</b> on pages"};
  std::u16string shown;
  g_inNewerVersionDialog = [&] {
    HWND dialog = ::FindWindowW(WC_DIALOG, nullptr);
    ASSERT_NE(dialog, nullptr);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1489, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, 1489)));
    HWND text = nullptr;  // the notes pane's text, a grandchild of the dialog
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) {
          if (::GetDlgCtrlID(child) != CRevisionsDlg::kTextId) return TRUE;
          *reinterpret_cast<HWND*>(found) = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&text));
    if (text) {
      shown.assign(static_cast<std::size_t>(::GetWindowTextLengthW(text)) + 1, u'\0');
      shown.resize(static_cast<std::size_t>(::GetWindowTextW(text, shown.data(), static_cast<int>(shown.size()))));
    }
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1485, BN_CLICKED), 0);
  };
  ::SetTimer(nullptr, 0, 1, RunInNewerVersionDialog);
  EXPECT_EQ(mv::AskNewerVersion(u"later.mvd", true, notes), mv::kNewerVersionCancel);
  g_inNewerVersionDialog = nullptr;
  EXPECT_EQ(shown, u"Release 8.5\r\nLayers on pages");
}

TEST_F(DrawingDocument, ForeignFilesOpenThroughTheirImporter) {
  const std::string path = TempFile("chart.vdx");
  std::ofstream(path) << "Overview\nDetail\n";
  CMavelDoc* doc = Open(mv::Utf8ToUtf16(path));
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(dynamic_cast<CMavelDocVisioXml*>(doc), nullptr);
  EXPECT_EQ(PageNames(doc->GetModel()), (std::vector<std::u16string>{u"Overview", u"Detail"}));
  EXPECT_TRUE(doc->IsModified()) << "not yet stored in the program's own format";
  EXPECT_EQ(doc->GetLastSaveFormat(), 1);

  std::ofstream(TempFile("empty.vdx")) << "";
  CMavelDoc* empty = Open(TempPath("empty.vdx"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetModel().GetPageCount(), 1) << "an import without pages keeps the first page";

  std::ofstream(TempFile("bad.vdx")) << "broken\n";
  m_boxes.clear();
  EXPECT_EQ(Open(TempPath("bad.vdx")), nullptr);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(u"the drawing is damaged"), std::u16string::npos);

  // A kind no template takes opens nothing.
  std::ofstream(TempFile("notes.txt")) << "text";
  const std::size_t open = OpenDocuments().size();
  EXPECT_EQ(Open(TempPath("notes.txt")), nullptr);
  EXPECT_EQ(OpenDocuments().size(), open);
}

// A foreign file's native name is the program's choice: Save writes to it
// unasked only while no file is there; otherwise the save dialog asks,
// proposing that name, and Cancel leaves the file as it was.
TEST_F(DrawingDocument, SaveAsksBeforeReplacingAFileTheUserDidNotChoose) {
  struct Case {
    const char* name;
    bool fileThere;
    std::optional<std::string> chosen;  // the save dialog's answer; none: not asked or cancelled
    bool asked;
    std::string planAfter;               // "" : plan.mvd is a fresh drawing
  };
  const Case cases[] = {
      {"no file there: saved unasked", false, std::nullopt, false, ""},
      {"file there, dialog cancelled", true, std::nullopt, true, "keep me"},
      {"file there, other name chosen", true, "other.mvd", true, "keep me"},
      {"file there, same name chosen", true, "plan.mvd", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(TempFile("plan.mvd"));
    if (c.fileThere) std::ofstream(TempFile("plan.mvd")) << "keep me";
    m_host.requests.clear();
    m_host.choices.clear();
    if (c.chosen) m_host.choices.push_back({TempPath(c.chosen->c_str()), 0x1, u"mvd"});
    CMavelDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    doc->ProposePathName(TempPath("plan.mvd"));
    doc->SetModifiedFlag(TRUE);
    m_frame->MDIActivate(doc->Views()[0]->GetParentFrame());
    m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    ASSERT_EQ(m_host.requests.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(m_host.requests[0].initialName, TempPath("plan.mvd"));
    }
    if (c.planAfter.empty()) {
      EXPECT_NE(Contents(TempFile("plan.mvd")), "keep me");
      EXPECT_FALSE(Contents(TempFile("plan.mvd")).empty());
    } else {
      EXPECT_EQ(Contents(TempFile("plan.mvd")), c.planAfter);
    }
    EXPECT_EQ(doc->IsModified(), c.asked && !c.chosen);
    // Once saved under a name, that name is the user's: Save writes unasked.
    if (!doc->IsModified()) {
      doc->SetModifiedFlag(TRUE);
      m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
      EXPECT_EQ(m_host.requests.size(), c.asked ? 1u : 0u);
      EXPECT_FALSE(doc->IsModified());
    }
    doc->OnCloseDocument();
  }
}

TEST_F(DrawingDocument, ManagerWalksEveryDrawingInTemplateOrder) {
  EXPECT_EQ(Manager().GetFirstDocument(), nullptr);
  EXPECT_EQ(Manager().GetDocumentAt(0), nullptr);
  CMavelDoc* a = NewDocument();
  CMavelDoc* b = NewDocument();
  ASSERT_TRUE(a->WriteTemplate(TempFile("t.mvt")));
  CMavelDoc* c = Open(TempPath("t.mvt"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(OpenDocuments(), (std::vector<CMavelDoc*>{a, b, c}));
  EXPECT_EQ(Manager().GetNextDocument(), nullptr);
  EXPECT_EQ(Manager().GetNextDocument(), nullptr) << "the walk stays ended";
  EXPECT_EQ(Manager().GetDocumentAt(1), b);
  EXPECT_EQ(Manager().GetDocumentAt(3), nullptr);
  EXPECT_EQ(Manager().GetDocumentAt(-1), nullptr);
  EXPECT_EQ(Manager().GetLastNewDocument(), b);
}

TEST_F(DrawingDocument, OnlyTheLastPageWindowAsksToSave) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  m_frame->MDIActivate(doc->Views()[0]->GetParentFrame());
  m_frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
  ASSERT_EQ(doc->Views().size(), 2u);
  doc->SetModifiedFlag(TRUE);
  ::SendMessageW(doc->Views()[1]->GetParentFrame()->GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(m_boxes.empty());
  ASSERT_EQ(doc->Views().size(), 1u);

  m_boxAnswer = IDCANCEL;
  ::SendMessageW(doc->Views()[0]->GetParentFrame()->GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(m_boxes.size(), 1u);
  ASSERT_EQ(OpenDocuments().size(), 1u) << "cancel keeps the document";

  m_boxAnswer = IDNO;
  ::SendMessageW(doc->Views()[0]->GetParentFrame()->GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(m_boxes.size(), 2u);
  EXPECT_TRUE(OpenDocuments().empty());
}

TEST_F(DrawingDocument, ClosingDropsTheBackupCopy) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  doc->SetModifiedFlag(TRUE);
  Manager().BackupModifiedDocuments(u"Untitled");
  ASSERT_EQ(Manager().Entries().size(), 1u);
  const std::u16string copy = Manager().Entries()[0]->backupPath;
  EXPECT_EQ(copy, TempPath("Backup/Mavel1.mvd"));
  EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "Backup/Mavel1.mvd"));
  // A successful save drops it too; a close after it finds nothing.
  ASSERT_TRUE(doc->SaveDocumentAs(TempPath("saved.mvd"), 1, false, true));
  EXPECT_TRUE(Manager().Entries().empty());
  EXPECT_FALSE(std::filesystem::exists(m_dir / "Backup/Mavel1.mvd"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "Backup/bk_guard.mvg"));
}

}  // namespace
}  // namespace doctests
