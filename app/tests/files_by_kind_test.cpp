// Files that are not drawings, opened the way the program opens every
// file: shape libraries (kept open, reused, made new from an empty file,
// asked about when a newer program made them), workspaces (saved and opened again with their
// libraries, documents and windows; damaged ones refused), command files,
// and the library search's word cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/app_libraries.h"
#include "app/document_services.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "app/tests/test_shapes.h"
#include "app/workspace_file.h"
#include "core/util/raster_library.h"
#include "docwindows/doc_classes.h"
#include "docwindows/frames.h"
#include "docwindows/newer_version.h"
#include "docwindows/unsupported_format.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/file_header.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/library_list.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "library/content_download.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/controls/common_dialogs.h"
#include "library/library_bar.h"
#include "model/document/mv_library.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

class FilesByKind : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    m_dir = fs::temp_directory_path() / ("mvkinds-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDNO;
    });
  }

  void TearDown() override {
    Stop();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::SetNewerVersionPrompt(nullptr);
    mv::SetFilePrompt(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  bool Start(std::vector<std::string> args) {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments(std::move(args));
    mv::apptest::TurnOffStartGallery();
    const bool started = m_app->InitInstance() != FALSE;
    mv::PumpMessages();
    return started;
  }
  void Stop() {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
  }

  std::u16string Path(const char* name) const { return (m_dir / name).u16string(); }
  std::string MakeDocument(const char* name, const std::u16string& page) {
    CMVDocument doc;
    doc.AddPage(page);
    const std::string path = (m_dir / name).string();
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }
  // A library file without a title; `version` above 2000 marks a format
  // newer than this program reads, `creator` the program that wrote it.
  std::string MakeLibrary(const std::string& name, std::int32_t version = 1008, std::int32_t creator = 0) {
    const std::string path = (m_dir / name).string();
    CMVLibrary library;
    CMVBinArch ar;
    EXPECT_TRUE(ar.OpenFile(path, mv::kArchiveWrite));
    CMVFileHeader header;
    CMVVersionStamp stamp;
    stamp.creatorVersion = creator;
    header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteLibrary), stamp, version);
    EXPECT_TRUE(header.Write(ar));
    mv::WriteLibraryBody(ar, library);
    EXPECT_TRUE(ar.Close().ok());
    return path;
  }
  static std::vector<std::u16string> OpenLibraryTitles() {
    std::vector<std::u16string> titles;
    const CMVLibList& open = CMVLibList::GetOpenLibraries();
    for (int i = 0; i < open.GetCount(); ++i) titles.push_back(open.GetLibraryAt(i)->GetTitle());
    return titles;
  }
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::vector<std::u16string> m_boxes;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(FilesByKind, LibrariesOpenFromTheCommandLineAndStayOpenOnce) {
  const std::string shapes = MakeLibrary("Shapes.MVL");
  ASSERT_TRUE(Start({shapes}));
  EXPECT_TRUE(m_app->Documents().empty()) << "a library is no document";
  EXPECT_EQ(OpenLibraryTitles(), std::vector<std::u16string>{u"Shapes"});
  CMVLibrary* open = m_app->Libraries().FindOpenLibrary(u"SHAPES.MVL");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetPathName(), mv::Utf8ToUtf16(shapes));
  EXPECT_FALSE(open->IsModified());
  EXPECT_EQ(m_app->Libraries().FindOpenLibrary(mv::Utf8ToUtf16(shapes)), open);
  ASSERT_EQ(m_app->LibraryBars().size(), 1u) << "shown in a library bar";
  CLibraryBar& bar = *m_app->LibraryBars().front();
  EXPECT_TRUE(bar.IsBarVisible());
  EXPECT_EQ(bar.GetCurrentLibrary(), open);
  EXPECT_EQ(CLibraryBar::GetActiveLibrary(), open);

  // Opened again the File menu's way: the open one is reused.
  EXPECT_EQ(m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(shapes))), nullptr);
  EXPECT_EQ(m_app->Libraries().Count(), 1u);
  EXPECT_EQ(bar.Libraries().GetCount(), 1) << "and shown once";

  // An empty library file makes a new, empty library named after it.
  std::ofstream(m_dir / "Fresh.mvl").close();
  (void)m_app->OpenFileForUser(CString(Path("Fresh.mvl")));
  EXPECT_EQ(OpenLibraryTitles(), (std::vector<std::u16string>{u"Shapes", u"Fresh"}));
  EXPECT_EQ(m_app->LibraryBars().size(), 1u) << "the bar of the active library takes it";
  EXPECT_EQ(bar.Libraries().GetCount(), 2);
  ASSERT_NE(bar.GetCurrentLibrary(), nullptr);
  EXPECT_EQ(bar.GetCurrentLibrary()->GetTitle(), u"Fresh");
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FilesByKind, LibrariesOfNewerProgramsAskOrAreRefused) {
  ASSERT_TRUE(Start({"-Embedding"}));
  std::vector<bool> asked;  // canOpen of each question
  int answer = mv::kNewerVersionCancel;
  mv::SetNewerVersionPrompt([&](const std::u16string&, bool canOpen, const RevisionNoteMap&) {
    asked.push_back(canOpen);
    return answer;
  });
  struct Case {
    const char* name;
    std::int32_t version, creator;
    int answer;
    bool opens;
    std::vector<bool> asked;
  };
  const Case kCases[] = {
      {"a newer format asks whatever it records", 2001, 0, mv::kNewerVersionOpen, true, {true}},
      {"a newer writer, declined", 1008, 999000, mv::kNewerVersionCancel, false, {true}},
      {"a newer writer, accepted", 1008, 999000, mv::kNewerVersionOpen, true, {true}},
      {"this version's file asks nothing", 1008, 801000, mv::kNewerVersionCancel, true, {}},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    answer = c.answer;
    const std::string path = MakeLibrary("lib" + std::to_string(n++) + ".mvl", c.version, c.creator);
    EXPECT_EQ(m_app->Libraries().OpenLibrary(mv::Utf8ToUtf16(path)) != nullptr, c.opens);
    EXPECT_EQ(asked, c.asked);
  }

  // Without dialogs a newer library is noted in the report instead.
  const std::string newer = MakeLibrary("quiet.mvl", 1008, 990000);
  CMVLibrary quiet;
  std::map<std::u16string, CMVLibrary*> map{{mv::Utf8ToUtf16(newer), &quiet}};
  mv::NewerVersionReport report;
  asked.clear();
  EXPECT_TRUE(m_app->Libraries().LoadLibraryFiles(map, report));
  EXPECT_TRUE(map.empty());
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(report.highestCreatorVersion, 990000);
  EXPECT_EQ(quiet.GetPathName(), mv::Utf8ToUtf16(newer));
  // A newer format is read as far as this version knows it, and noted.
  const std::string newerFormat = MakeLibrary("quiet-format.mvl", 2001, 0);
  CMVLibrary quietFormat;
  map = {{mv::Utf8ToUtf16(newerFormat), &quietFormat}};
  EXPECT_TRUE(m_app->Libraries().LoadLibraryFiles(map, report));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(quietFormat.GetPathName(), mv::Utf8ToUtf16(newerFormat));
}

// Every reader that offers the newer-version question: libraries, native
// templates, XML documents and XML templates. The question carries the
// file's notes of the versions after this program's up to the file's;
// Cancel opens nothing and says nothing; Open reads what this version
// knows; a body that cannot be read is reported and nothing is opened.
TEST_F(FilesByKind, EveryReaderAsksAboutNewerFilesWithTheirNotes) {
  ASSERT_TRUE(Start({"-Embedding"}));
  RevisionNoteMap stored;
  for (std::int32_t version : {700000, 801000, 850000, 900000, 950000})
    stored[version] = RevisionNote{mv::Utf8ToUtf16(std::to_string(version)), u"<b>new</b>"};
  const std::int32_t creator = 900000;  // later than this program (801000)
  const std::vector<std::int32_t> toCreator{850000, 900000};
  const std::vector<std::int32_t> allLater{850000, 900000, 950000};

  const auto binary = [&](const std::string& name, std::uint8_t kind, std::int32_t version, std::int32_t by,
                          bool body) {
    const std::string path = (m_dir / name).string();
    CMVDocument doc;
    doc.AddPage(u"Later");
    CMVLibrary library;
    CMVBinArch ar;
    EXPECT_TRUE(ar.OpenFile(path, mv::kArchiveWrite, kind == mv::kKindByteLibrary ? nullptr : &doc));
    CMVFileHeader header;
    CMVVersionStamp stamp;
    stamp.creatorVersion = by;
    header.InitForSave(mv::kMagicWord1, mv::MagicWord2(kind), stamp, version);
    header.GetRevisionNotes() = stored;
    EXPECT_TRUE(header.Write(ar));
    if (body && kind == mv::kKindByteLibrary) mv::WriteLibraryBody(ar, library);
    if (body && kind == mv::kKindByteTemplate) {
      mv::WriteDocumentBody(ar, doc);
      mv::WriteLibraryList(ar, mv::LibraryListRecord{});
    }
    EXPECT_TRUE(ar.Close().ok());
    return path;
  };
  const auto xml = [&](const std::string& name, bool body) {
    const std::string path = (m_dir / name).string();
    if (!body) {
      std::ofstream(path) << "<?xml version='1.0'?><MavelinDocument Version='201' CreatorVersion='900000'><Pages>";
      return path;
    }
    CMVDocument doc;
    doc.AddPage(u"Later");
    CMVXmlArch arch;
    arch.SetCreatorVersion(creator);
    arch.SetRevisionNotes(stored);
    EXPECT_TRUE(arch.Write(doc, path));
    return path;
  };

  struct Case {
    const char* name;
    std::string path;
    int answer;
    bool opens;
    std::vector<std::int32_t> notes;  // none: not asked
    bool error;                        // a message says the file could not be read
  };
  const Case kCases[] = {
      {"library of a newer format, opened", binary("f.mvl", mv::kKindByteLibrary, 2001, 0, true),
       mv::kNewerVersionOpen, true, allLater, false},
      {"library of a newer format, cancelled", binary("g.mvl", mv::kKindByteLibrary, 2001, 0, true),
       mv::kNewerVersionCancel, false, allLater, false},
      {"library of a newer format without a body", binary("h.mvl", mv::kKindByteLibrary, 2001, 0, false),
       mv::kNewerVersionOpen, false, allLater, true},
      {"library of a later writer, opened", binary("i.mvl", mv::kKindByteLibrary, 1008, creator, true),
       mv::kNewerVersionOpen, true, toCreator, false},
      {"template of a later writer, opened", binary("t.mvt", mv::kKindByteTemplate, 1008, creator, true),
       mv::kNewerVersionOpen, true, toCreator, false},
      {"template of a later writer, cancelled", binary("u.mvt", mv::kKindByteTemplate, 1008, creator, true),
       mv::kNewerVersionCancel, false, toCreator, false},
      {"template of a later writer without a body", binary("v.mvt", mv::kKindByteTemplate, 1008, creator, false),
       mv::kNewerVersionOpen, false, toCreator, true},
      {"XML document of a later writer, opened", xml("x.mvx", true), mv::kNewerVersionOpen, true, toCreator, false},
      {"XML document of a later writer, cancelled", xml("y.mvx", true), mv::kNewerVersionCancel, false, toCreator,
       false},
      {"XML template of a later writer, opened", xml("z.mvtx", true), mv::kNewerVersionOpen, true, toCreator, false},
      {"XML document that cannot be read: no question", xml("w.mvx", false), mv::kNewerVersionOpen, false, {},
       true},
  };
  std::vector<std::vector<std::int32_t>> asked;
  int answer = mv::kNewerVersionCancel;
  mv::SetNewerVersionPrompt([&](const std::u16string&, bool canOpen, const RevisionNoteMap& notes) {
    EXPECT_TRUE(canOpen);
    std::vector<std::int32_t>& versions = asked.emplace_back();
    for (const auto& [version, note] : notes) versions.push_back(version);
    return answer;
  });
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    m_boxes.clear();
    answer = c.answer;
    const std::size_t documents = m_app->Documents().size(), libraries = m_app->Libraries().Count();
    CMavelDoc* doc = m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(c.path)));
    const bool library = c.path.ends_with(".mvl");
    const bool opened = library ? m_app->Libraries().Count() == libraries + 1 : doc != nullptr;
    EXPECT_EQ(opened, c.opens);
    if (c.notes.empty()) EXPECT_TRUE(asked.empty());
    else EXPECT_EQ(asked, std::vector<std::vector<std::int32_t>>{c.notes});
    EXPECT_EQ(m_boxes.size(), c.error ? 1u : 0u) << (m_boxes.empty() ? std::string() : mv::Utf16ToUtf8(m_boxes[0]));
    if (!library) {
      EXPECT_EQ(m_app->Documents().size(), documents + (c.opens ? 1 : 0)) << "never a half-read document";
      if (doc) {
        ASSERT_GE(doc->GetModel().GetPageCount(), 1);
        EXPECT_EQ(doc->GetModel().GetPageAt(0)->GetName(), u"Later");
      }
    }
  }
}

TEST_F(FilesByKind, AWorkspaceBringsBackItsLibrariesDocumentsAndWindows) {
  const std::string plan = MakeDocument("plan.mvd", u"Ground");
  std::int32_t boxId = 0;
  const std::string site = (m_dir / "site.mvd").string();
  {
    CMVDocument doc;
    CMVPage& roof = doc.AddPage(u"Roof");
    ASSERT_TRUE(apptest::Box(doc, roof, 100, 100, 300, 200, RGB(0, 0, 255)).GetObjectId(boxId));
    ASSERT_TRUE(mv::SaveDocumentFile(doc, site).ok());
  }
  const std::string shapes = MakeLibrary("shapes.mvl");
  ASSERT_TRUE(Start({plan}));
  ASSERT_NE(m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(site))), nullptr);
  (void)m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(shapes)));
  ASSERT_EQ(m_app->Documents().size(), 2u);
  // The plan gets a second window; the site's window is put somewhere known.
  CMavelDoc* planDoc = m_app->FindOpenDocument(mv::Utf8ToUtf16(plan), false);
  ASSERT_NE(planDoc, nullptr);
  m_app->GetMainFrame()->MDIActivate(planDoc->Views()[0]->GetParentFrame());
  m_app->m_pMainWnd->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
  mv::PumpMessages();
  ASSERT_EQ(planDoc->Views().size(), 2u);
  CFrameWnd* siteFrame = m_app->FindOpenDocument(mv::Utf8ToUtf16(site), false)->Views()[0]->GetParentFrame();
  siteFrame->ShowWindow(SW_RESTORE);
  siteFrame->MoveWindow(30, 40, 400, 300);
  // The site's shape table window comes back as one, on the same shape.
  CMavelDoc* siteDoc = m_app->FindOpenDocument(mv::Utf8ToUtf16(site), false);
  auto* box = dynamic_cast<CMVPaint*>(siteDoc->GetModel().FindObjectById(boxId));
  ASSERT_NE(box, nullptr);
  CBaseView* table = siteDoc->OpenTableWindow(*box);
  ASSERT_NE(table, nullptr);
  table->GetParentFrame()->ShowWindow(SW_RESTORE);
  table->GetParentFrame()->MoveWindow(200, 10, 300, 250);
  ASSERT_TRUE(m_app->SaveWorkspace(Path("desk.mvw"), 0x8, false));
  Stop();

  ASSERT_TRUE(Start({(m_dir / "desk.mvw").string()}));
  EXPECT_EQ(OpenLibraryTitles(), std::vector<std::u16string>{u"shapes"});
  ASSERT_EQ(m_app->Documents().size(), 2u);
  CMavelDoc* reopened = m_app->FindOpenDocument(mv::Utf8ToUtf16(plan), false);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->Views().size(), 2u) << "both windows of the plan";
  CMavelDoc* siteAgain = m_app->FindOpenDocument(mv::Utf8ToUtf16(site), false);
  ASSERT_NE(siteAgain, nullptr);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ASSERT_TRUE(::GetWindowPlacement(siteAgain->Views()[0]->GetParentFrame()->GetSafeHwnd(), &placement));
  EXPECT_EQ(placement.rcNormalPosition.left, 30);
  EXPECT_EQ(placement.rcNormalPosition.top, 40);
  EXPECT_EQ(placement.rcNormalPosition.right, 430);
  EXPECT_EQ(placement.rcNormalPosition.bottom, 340);
  const std::vector<CBaseView*> tables = siteAgain->GetTableViews(nullptr);
  ASSERT_EQ(tables.size(), 1u) << "the table window is not made a drawing window";
  std::int32_t shown = 0;
  ASSERT_NE(tables[0]->GetTableObject(), nullptr);
  EXPECT_TRUE(tables[0]->GetTableObject()->GetObjectId(shown));
  EXPECT_EQ(shown, boxId);
  EXPECT_EQ(siteAgain->GetDrawingViews().size(), 1u);
  ASSERT_TRUE(::GetWindowPlacement(tables[0]->GetParentFrame()->GetSafeHwnd(), &placement));
  EXPECT_EQ(placement.rcNormalPosition.left, 200);
  EXPECT_EQ(placement.rcNormalPosition.bottom, 260);
  EXPECT_FALSE(m_app->IsLoadingWorkspace());
  EXPECT_TRUE(m_boxes.empty());

  // An empty workspace file runs File New.
  Stop();
  std::ofstream(m_dir / "blank.mvw").close();
  ASSERT_TRUE(Start({(m_dir / "blank.mvw").string()}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  EXPECT_TRUE(m_app->Documents()[0]->GetPathName().IsEmpty());
}

// Workspaces written before windows were told apart keep only placements:
// each comes back as a page window where it stood.
TEST_F(FilesByKind, AWorkspaceOfPlacementsOnlyStillOpens) {
  const std::string plan = MakeDocument("plan.mvd", u"Ground");
  {
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile((m_dir / "old.mvw").string(), mv::kArchiveWrite));
    CMVFileHeader header;
    header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteWorkspace), CMVVersionStamp{},
                       mv::kWorkspaceVersionPlacements);
    ASSERT_TRUE(header.Write(ar));
    ar.WriteInt32(0).WriteInt32(1);  // no libraries, one document
    ar.WriteString(mv::Utf8ToUtf16(plan));
    ar.WriteInt32(1).WriteInt32(0).WriteInt32(50).WriteInt32(60).WriteInt32(450).WriteInt32(360);
    ASSERT_TRUE(ar.Close().ok());
  }
  ASSERT_TRUE(Start({"-Embedding"}));
  ASSERT_TRUE(m_app->OpenWorkspace(Path("old.mvw")));
  CMavelDoc* doc = m_app->FindOpenDocument(mv::Utf8ToUtf16(plan), false);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetDrawingViews().size(), 1u);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ASSERT_TRUE(::GetWindowPlacement(doc->Views()[0]->GetParentFrame()->GetSafeHwnd(), &placement));
  EXPECT_EQ(placement.rcNormalPosition.left, 50);
  EXPECT_EQ(placement.rcNormalPosition.top, 60);
  EXPECT_EQ(placement.rcNormalPosition.right, 450);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FilesByKind, WorkspacesOfANewerFormatAskBeforeTheyOpen) {
  mv::Workspace workspace;
  workspace.documents = {{Path("inside.mvd"), {mv::WorkspaceWindow{}}}};
  ASSERT_TRUE(mv::SaveWorkspaceFile(workspace, (m_dir / "future.mvw").string(), 2001).ok());
  MakeDocument("inside.mvd", u"Page-1");
  ASSERT_TRUE(Start({"-Embedding"}));
  int asked = 0;
  int answer = mv::kNewerVersionCancel;
  mv::SetNewerVersionPrompt([&](const std::u16string&, bool canOpen, const RevisionNoteMap&) {
    EXPECT_TRUE(canOpen);
    ++asked;
    return answer;
  });
  EXPECT_FALSE(m_app->OpenWorkspace(Path("future.mvw")));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(m_app->Documents().empty()) << "Cancel opens nothing";
  answer = mv::kNewerVersionOpen;
  EXPECT_TRUE(m_app->OpenWorkspace(Path("future.mvw")));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(m_app->Documents().size(), 1u);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FilesByKind, DamagedWorkspacesAndCommandFilesAreRefusedWithAMessage) {
  {
    mv::Workspace workspace;
    workspace.libraries = {u"/nowhere/a.mvl"};
    workspace.documents = {{u"/nowhere/b.mvd", {mv::WorkspaceWindow{}}}};
    ASSERT_TRUE(mv::SaveWorkspaceFile(workspace, (m_dir / "whole.mvw").string()).ok());
  }
  const std::string whole = ReadAll(m_dir / "whole.mvw");
  // A header followed by a library count of two thousand million.
  {
    CMVBinArch ar;
    ASSERT_TRUE(ar.OpenFile((m_dir / "huge.mvw").string(), mv::kArchiveWrite));
    CMVFileHeader header;
    header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteWorkspace), CMVVersionStamp{}, 1008);
    ASSERT_TRUE(header.Write(ar));
    ar.WriteInt32(0x7FFFFFFF);
    ASSERT_TRUE(ar.Close().ok());
  }
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {
      {"cut in the document list", whole.substr(0, whole.size() - 10)},
      {"cut after the header", whole.substr(0, 40)},
      {"not a workspace at all", "plain text, not a workspace"},
      {"a count beyond the file", ReadAll(m_dir / "huge.mvw")},
  };
  ASSERT_TRUE(Start({"-Embedding"}));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_boxes.clear();
    std::ofstream(m_dir / "bad.mvw", std::ios::binary) << c.bytes;
    EXPECT_FALSE(m_app->OpenWorkspace(Path("bad.mvw")));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(u"bad.mvw"), std::u16string::npos);
    EXPECT_TRUE(m_app->Documents().empty());
  }

  // A command file runs rather than opening; without a task file its
  // command reports that and the file is gone.
  m_boxes.clear();
  std::ofstream(m_dir / "order.mvocmd") << "<Command><Name>Taskmap One</Name></Command>";
  EXPECT_EQ(m_app->OpenFileForUser(CString(Path("order.mvocmd"))), nullptr);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(u"WBS file parsing"), std::u16string::npos);
  EXPECT_FALSE(fs::exists(m_dir / "order.mvocmd"));
}

TEST_F(FilesByKind, PicturesOfTheRasterLibrarysFormatsOpenAsDrawings) {
  mv::SetRasterLibraryFolder(mv::Utf8ToUtf16(MV_RASTER_LIBRARY_DIR));
  const fs::path picture = fs::path(MV_TEST_DATA_DIR).parent_path().parent_path() / "resources/images/slide_next_on.png";
  fs::copy_file(picture, m_dir / "photo.jpeg");
  ASSERT_TRUE(Start({(m_dir / "photo.jpeg").string()}));
  ASSERT_EQ(m_app->Documents().size(), 1u) << (m_boxes.empty() ? "" : mv::Utf16ToUtf8(m_boxes[0]));
  CMavelDoc& doc = *m_app->Documents()[0];
  EXPECT_NE(dynamic_cast<CMavelDocRaster*>(&doc), nullptr);
  // A foreign file is saved as a native one beside it: the last three
  // characters give way to "mvd".
  EXPECT_EQ(doc.GetPathName().Str(), Path("photo.jmvd"));
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(doc.GetModel().GetPageCount(), 1);
  CMVPage& page = *doc.GetModel().GetPageAt(0);
  ASSERT_EQ(page.GetPaintCount(), 1);
  EXPECT_NEAR(page.GetPaintAt(0)->GetPinX(), doc.GetModel().GetPageWidth() / 2, 1e-6);
  Stop();
  mv::SetRasterLibraryFolder(u"");
}

// A picture file of `width` x `height` pixels at 96 dots per inch: an
// uncompressed BMP of one grey.
void WriteBitmap(const fs::path& path, int width, int height) {
  const int row = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixels = static_cast<std::uint32_t>(row * height), size = 54 + pixels;
  std::string out;
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  out += "BM";
  put(size, 4), put(0, 4), put(54, 4);
  put(40, 4), put(static_cast<std::uint32_t>(width), 4), put(static_cast<std::uint32_t>(height), 4), put(1, 2), put(24, 2);
  put(0, 4), put(pixels, 4), put(3780, 4), put(3780, 4), put(0, 4), put(0, 4);
  out.append(pixels, '\x80');
  std::ofstream(path, std::ios::binary) << out;
}

// A picture opened as a drawing lies on a page that holds it: a wide one
// turns the tall default page to landscape, one wider still gets a page of
// its own size; one that fits keeps the default page.
TEST_F(FilesByKind, PicturesOpenOnAPageThatHoldsThem) {
  mv::SetRasterLibraryFolder(mv::Utf8ToUtf16(MV_RASTER_LIBRARY_DIR));
  struct Case {
    const char* name;
    int width, height;     // pixels
    bool landscape;        // the page wider than high
    bool ownSize;          // the page the picture's size
  };
  const Case kCases[] = {{"tall.bmp", 300, 400, false, false},
                         {"wide.bmp", 1000, 500, true, false},
                         {"wider.bmp", 1600, 600, true, true}};
  std::vector<std::string> files;
  for (const Case& c : kCases) {
    WriteBitmap(m_dir / c.name, c.width, c.height);
    files.push_back((m_dir / c.name).string());
  }
  ASSERT_TRUE(Start(files));
  ASSERT_EQ(m_app->Documents().size(), std::size(kCases)) << (m_boxes.empty() ? "" : mv::Utf16ToUtf8(m_boxes[0]));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.name);
    CMVDocument& model = m_app->Documents()[i]->GetModel();
    ASSERT_EQ(model.GetPageCount(), 1);
    const CMVPage& page = *model.GetPageAt(0);
    ASSERT_EQ(page.GetPaintCount(), 1);
    const CMVPaint& picture = *page.GetPaintAt(0);
    EXPECT_NEAR(picture.GetWidth(), c.width * 254.0 / 96, 1) << "the picture keeps its size";
    const double pageWidth = model.GetPageWidth(), pageHeight = model.GetPageHeight();
    EXPECT_GE(pageWidth + 1e-6, picture.GetWidth());
    EXPECT_GE(pageHeight + 1e-6, picture.GetHeight());
    EXPECT_EQ(pageWidth > pageHeight, c.landscape) << pageWidth << " x " << pageHeight;
    if (c.ownSize) EXPECT_NEAR(pageWidth, picture.GetWidth(), 1);
    else EXPECT_GT(pageWidth, picture.GetWidth() + 1) << "the default paper";
    EXPECT_NEAR(picture.GetPinX(), pageWidth / 2, 1e-6);
    EXPECT_NEAR(picture.GetPinY(), pageHeight / 2, 1e-6);
  }
  Stop();
  mv::SetRasterLibraryFolder(u"");
}

// A template of the header's generation, as another program version wrote it.
std::string WriteTemplateOfVersion(const fs::path& path, std::int32_t version, const CMVVersionStamp& stamp) {
  CMVDocument model;
  model.AddPage(u"Page-1");
  CMVBinArch ar;
  EXPECT_TRUE(ar.OpenFile(path.string(), mv::kArchiveWrite, &model));
  CMVFileHeader header;
  header.InitForSave(mv::kMagicWord1, mv::MagicWord2(mv::kKindByteTemplate), stamp, version);
  EXPECT_TRUE(header.Write(ar));
  mv::WriteDocumentBody(ar, model);
  EXPECT_TRUE(ar.Close().ok());
  return path.string();
}

TEST_F(FilesByKind, TemplatesOfAnotherGenerationAreRefusedWithTheFormatMessageAlone) {
  CMVVersionStamp newer;
  newer.creatorVersion = 902000;
  newer.creatorName = u"Mavelin Prime 9";
  const std::string future = WriteTemplateOfVersion(m_dir / "future.mvt", 2000, newer);
  const std::string early = WriteTemplateOfVersion(m_dir / "early.mvt", 150, CMVVersionStamp{});
  ASSERT_TRUE(Start({"-Embedding"}));
  struct Case {
    std::string path;
    std::u16string message;
  };
  const Case cases[] = {
      {future, u"Unsupported format of " + mv::Utf8ToUtf16(future) +
                   u"\nThis file was created by \"Mavelin Prime 9 ver.9.0.2\".\n\n" + GetAppString(908)},
      // Below the stamped generation the header names no maker.
      {early, u"Unsupported format of " + mv::Utf8ToUtf16(early)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    m_boxes.clear();
    const std::string before = ReadAll(c.path);
    EXPECT_EQ(m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(c.path))), nullptr);
    EXPECT_EQ(m_boxes, std::vector<std::u16string>{c.message}) << "one message, no read error after it";
    EXPECT_TRUE(m_app->Documents().empty());
    EXPECT_EQ(ReadAll(c.path), before);
  }
}

TEST_F(FilesByKind, ReferencedFilesAreFoundWhereTheyWereBesideOrMovedAlong) {
  const auto make = [this](const fs::path& relative) {
    fs::create_directories((m_dir / relative).parent_path());
    std::ofstream(m_dir / relative) << "x";
    return (m_dir / relative).u16string();
  };
  const std::u16string old = (m_dir / "old").u16string(), moved = (m_dir / "new").u16string();
  const std::u16string besideOld = make("old/Beside.mvl");
  const std::u16string rebased = make("new/Sub/Lib.mvl");
  make("new/Sub/Deep.mvl");
  const std::u16string byTail = make("old/Flow/Basic.mvl");
  make("old/Libs/Queued.mvl");
  ASSERT_TRUE(Start({"-Embedding"}));
  struct Case {
    const char* name;
    std::u16string stored, oldBase, newBase;
    std::u16string found;  // empty: not found
  };
  const Case cases[] = {
      {"where it was", besideOld, u"", u"", besideOld},
      {"beside, in the folder it was saved in", u"/nowhere/Beside.mvl", old, moved, besideOld},
      {"moved along: rebased to the new folder", old + u"/Sub/Lib.mvl", old, moved, rebased},
      {"equal folders are not rebased", old + u"/Sub/Deep.mvl", old, old, u""},
      {"the tails of a path of another system", u"C:\\Old\\Flow\\Basic.mvl", old, old, byTail},
      {"nowhere", u"/nowhere/Gone.mvl", old, moved, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string found = u"untouched";
    EXPECT_EQ(m_app->LocateReferencedFile(c.stored, found, c.oldBase, c.newBase, false), !c.found.empty());
    EXPECT_EQ(found, c.found.empty() ? u"untouched" : c.found);
  }
  // A library still on its way from the content server is not there yet,
  // even where a copy of its name could be found.
  const std::u16string queued = u"/nowhere/Libs/Queued.mvl";
  std::u16string found;
  EXPECT_TRUE(m_app->LocateReferencedFile(queued, found, old, old, false));
  CMVLibrary placeholder;
  DownloadJobList::Instance().AddJob(0, 0, DownloadTimeNow(), &placeholder, queued, u"Queued", false, true);
  EXPECT_FALSE(m_app->LocateReferencedFile(queued, found, old, old, false));
  DownloadJobList::Instance().RemoveJob(&placeholder);
}

TEST_F(FilesByKind, LibrariesMovedAlongWithATemplateOrWorkspaceOpenAgainWithIt) {
  fs::create_directories(m_dir / "old" / "Libs");
  const std::string shapes = MakeLibrary("old/Libs/Shapes.mvl");
  const std::string gone = MakeLibrary("old/Gone.mvl");
  const std::string plan = MakeDocument("old/plan.mvd", u"Ground");
  ASSERT_TRUE(Start({"-Embedding"}));
  (void)m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(shapes)));
  (void)m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(gone)));
  ASSERT_EQ(OpenLibraryTitles(), (std::vector<std::u16string>{u"Shapes", u"Gone"}));
  CMavelDoc* doc = m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(plan)));
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->SaveAsTemplate(Path("old/Plan.mvt"), 2, false));
  ASSERT_TRUE(m_app->SaveWorkspace(Path("old/desk.mvw"), 0x8, false));
  Stop();
  // The folder moves; one library of it is lost on the way.
  fs::rename(m_dir / "old", m_dir / "new");
  fs::remove(m_dir / "new" / "Gone.mvl");

  ASSERT_TRUE(Start({"-Embedding"}));
  ASSERT_NE(m_app->OpenFileForUser(CString(Path("new/Plan.mvt"))), nullptr);
  ASSERT_EQ(OpenLibraryTitles(), std::vector<std::u16string>{u"Shapes"}) << "the lost one is passed over";
  EXPECT_EQ(CMVLibList::GetOpenLibraries().GetLibraryAt(0)->GetPathName(), Path("new/Libs/Shapes.mvl"));
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.front());
  Stop();

  ASSERT_TRUE(Start({(m_dir / "new" / "desk.mvw").string()}));
  EXPECT_EQ(OpenLibraryTitles(), std::vector<std::u16string>{u"Shapes"});
  ASSERT_EQ(m_app->Documents().size(), 1u);
  EXPECT_EQ(m_app->Documents()[0]->GetPathName().Str(), Path("new/plan.mvd"));
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.front());
}

TEST_F(FilesByKind, FileOpenOpensEveryChosenFileInTheDialogsOrder) {
  fs::create_directories(m_dir / "first");
  const std::string a = MakeDocument("a.mvd", u"A"), b = MakeDocument("first/b.mvd", u"B");
  const std::string shapes = MakeLibrary("shapes.mvl");
  std::vector<std::u16string> initialFolders;
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    EXPECT_NE(request.flags & OFN_ALLOWMULTISELECT, 0u);
    initialFolders.push_back(request.initialFolder.Str());
    request.fileNames = {CString(mv::Utf8ToUtf16(b)), CString(mv::Utf8ToUtf16(shapes)), CString(mv::Utf8ToUtf16(a))};
    request.fileName = request.fileNames.front();
    return true;
  });
  ASSERT_TRUE(Start({"-Embedding"}));
  m_app->Preferences().strOpenDir = Path("");
  m_app->OnFileOpen();
  std::vector<std::u16string> opened;
  for (CMavelDoc* doc : m_app->Documents()) opened.push_back(doc->GetPathName().Str());
  EXPECT_EQ(opened, (std::vector<std::u16string>{mv::Utf8ToUtf16(b), mv::Utf8ToUtf16(a)}));
  EXPECT_EQ(OpenLibraryTitles(), std::vector<std::u16string>{u"shapes"});
  EXPECT_TRUE(m_boxes.empty());
  // The next dialog opens where the first file chosen came from.
  m_app->OnFileOpen();
  ASSERT_EQ(initialFolders.size(), 2u);
  EXPECT_EQ(initialFolders[0], Path(""));
  EXPECT_EQ(initialFolders[1], Path("first"));
}

// Files of the earlier generation: a drawing saved in it opens again as an
// earlier-generation document and File Save keeps that format; a template
// opens its libraries again, untitled; libraries and workspaces of that
// generation open as the current ones do.
TEST_F(FilesByKind, FilesOfTheEarlierGenerationOpenAndAreSavedBackInIt) {
  const std::string plan = MakeDocument("plan.mvd", u"Ground");
  const std::string shapes = MakeLibrary("shapes.mvl");
  const auto version = [](const fs::path& path) {
    const std::string bytes = ReadAll(path);
    return bytes.size() < 4 ? -1 : static_cast<int>(static_cast<unsigned char>(bytes[0]));
  };
  ASSERT_TRUE(Start({plan}));
  (void)m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(shapes)));
  CMVLibrary* library = m_app->Libraries().FindOpenLibrary(mv::Utf8ToUtf16(shapes));
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(m_app->SaveLibrary(*library, Path("old.mvl"), false, CMVLibrary::kFormatEarlier, false, true));
  CMavelDoc* doc = m_app->Documents().at(0);
  ASSERT_TRUE(doc->SaveDocumentAs(Path("old.mvd"), 0x10, false, true));
  EXPECT_EQ(doc->GetLastSaveFormat(), 0);
  ASSERT_TRUE(doc->SaveAsTemplate(Path("old.mvt"), 0x20, false));
  ASSERT_TRUE(m_app->SaveWorkspace(Path("desk.mvw"), 0x80, false));
  for (const char* name : {"old.mvl", "old.mvd", "old.mvt", "desk.mvw"}) EXPECT_EQ(version(m_dir / name), 37) << name;
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.front());
  Stop();

  ASSERT_TRUE(Start({(m_dir / "old.mvd").string()}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc* old = m_app->Documents()[0];
  EXPECT_NE(DYNAMIC_DOWNCAST(CMavelDoc1x, old), nullptr);
  EXPECT_EQ(old->GetModel().GetPageAt(0)->GetName(), u"Ground");
  EXPECT_EQ(old->GetLastSaveFormat(), 0);
  fs::remove(m_dir / "old.mvd");
  ASSERT_TRUE(old->DoFileSave());
  EXPECT_EQ(version(m_dir / "old.mvd"), 37) << "saved back in the generation it came from";
  Stop();

  ASSERT_TRUE(Start({"-Embedding"}));
  CMavelDoc* fromTemplate = m_app->OpenFileForUser(CString(Path("old.mvt")));
  ASSERT_NE(fromTemplate, nullptr);
  EXPECT_TRUE(fromTemplate->GetPathName().IsEmpty()) << "a template makes an untitled document";
  EXPECT_EQ(fromTemplate->GetModel().GetPageAt(0)->GetName(), u"Ground");
  EXPECT_EQ(OpenLibraryTitles(), std::vector<std::u16string>{u"shapes"}) << "its library opens with it";
  mv::LibraryListRecord listed;
  ASSERT_TRUE(mv::ReadFileLibraryList(Path("old.mvt"), listed)) << "as the template gallery reads it";
  EXPECT_EQ(listed.libraries, std::vector<std::u16string>{Path("old.mvl")}) << "the library as last saved";
  (void)m_app->OpenFileForUser(CString(Path("old.mvl")));
  CMVLibrary* earlier = m_app->Libraries().FindOpenLibrary(Path("old.mvl"));
  ASSERT_NE(earlier, nullptr);
  EXPECT_EQ(earlier->GetFormatKind(), CMVLibrary::kFormatEarlier);
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.front());
  Stop();

  ASSERT_TRUE(Start({(m_dir / "desk.mvw").string()}));
  EXPECT_EQ(OpenLibraryTitles(), std::vector<std::u16string>{u"shapes"});
  ASSERT_EQ(m_app->Documents().size(), 1u);
  EXPECT_EQ(m_app->Documents()[0]->GetPathName().Str(), Path("old.mvd")) << "the drawing as last saved";
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.front());
}

TEST(AppLibraries, SearchWordsAreKeptByKeyWithoutRegardToCase) {
  mv::AppLibraries libraries(801000);
  libraries.AddSearchWords(u"Flow", {u"process", u"", u"decision"});
  libraries.AddSearchWords(u"FLOW", {u"terminator"});
  std::vector<std::u16string> words{u"left over"};
  libraries.GetSearchWords(u"flow", words);
  EXPECT_EQ(words, (std::vector<std::u16string>{u"process", u"decision", u"terminator"}));
  libraries.GetSearchWords(u"network", words);
  EXPECT_TRUE(words.empty());
  EXPECT_EQ(libraries.SearchKeyCount(), 1u);
}

}  // namespace
