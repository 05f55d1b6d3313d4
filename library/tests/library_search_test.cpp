// The library search: the index file's exact form and its reading of
// damaged input, the words an index takes from a master, the builder over
// a folder of library files (full and incremental), and a library bar
// whose engine checks the index, rebuilds a corrupt one, searches into its
// results library, stops on request and completes words in its search box.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "dialogs/dialog_resources.h"
#include "fileformat/binary/library_file.h"
#include "fileformat/binary/object_fragment.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "library/lib_index_builder.h"
#include "library/lib_search_engine.h"
#include "library/lib_search_services.h"
#include "library/library_bar.h"
#include "library/library_search_index.h"
#include "library/slc_dialog.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/geometry/mv_shape.h"
#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"
#include "platform/controls/controls.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_workspace.h"

namespace {

namespace fs = std::filesystem;
namespace lib = mv::library;
using namespace std::chrono_literals;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::u16string U(const fs::path& path) { return mv::Utf8ToUtf16(path.string()); }

struct MasterSpec {
  const char16_t* name;
  const char16_t* prompt;
};

// A library file of box masters, each with a 32 x 32 icon.
void WriteLibrary(const fs::path& path, const char16_t* title, std::initializer_list<MasterSpec> masters) {
  CMVLibrary library(true);
  (void)library.SetTitle(title);
  for (const MasterSpec& spec : masters) {
    auto master = std::make_unique<CMVMasterObject>(&library);
    auto box = CMVShape::CreateAtPoint(master.get(), master->NewObjectId(), 0, 0);
    box->AddRectangleGeometry(0, 0, 200, 100);
    box->RecalcBounds();
    master->SetShape(std::move(box));
    master->SetName(spec.name);
    master->SetPrompt(spec.prompt);
    std::vector<std::uint8_t> pixels(32 * 32 * 4, 0x80);
    EXPECT_TRUE(master->SetIconBits(pixels.data(), 32, 32, 128));
    library.AddMaster(std::move(master));
  }
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(mv::SaveLibraryFile(library, path.string()).ok());
}

// The masters filed under each word, as "<library file>#<master name>".
std::multimap<std::u16string, std::u16string> Placements(const LibrarySearchIndex& index) {
  std::multimap<std::u16string, std::u16string> found;
  for (const auto& [word, placement] : index.words) {
    const auto library = index.libraries.find(placement.libraryId);
    if (library == index.libraries.end()) {
      found.emplace(word, u"?");
      continue;
    }
    const std::u16string& path = library->second.path;
    auto read = mv::OpenLibraryFile(mv::Utf16ToUtf8(path));
    const CMVMasterObject* master = read.ok() ? read.value()->FindMasterById(placement.objectId) : nullptr;
    found.emplace(word, path.substr(path.find_last_of(u'/') + 1) + u"#" + (master ? master->GetName() : u"?"));
  }
  return found;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    mv::PumpMessages();
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  mv::PumpMessages();
  return done();
}

class SearchFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::InstallObjectFragments();
  }

  void SetUp() override {
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("search_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "program");
    m_libs = m_dir / "Libraries";
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    m_builder = std::make_unique<CLibIndexBuilder>();
    lib::SearchServices services;
    services.librariesFolder = [this] { return U(m_libs) + u"/"; };
    services.programFolder = U(m_dir / "program") + u"/";
    services.addWords = [this](std::u16string_view first, const std::vector<std::u16string>& words) {
      auto& entry = m_dictionary[mv::ToLower(first)];
      entry.insert(entry.end(), words.begin(), words.end());
    };
    services.getWords = [this](std::u16string_view first, std::vector<std::u16string>& out) {
      const auto found = m_dictionary.find(mv::ToLower(first));
      out = found == m_dictionary.end() ? std::vector<std::u16string>{} : found->second;
    };
    services.dictionaryEmpty = [this] { return m_dictionary.empty(); };
    services.builder = m_builder.get();
    lib::SetSearchServices(std::move(services));
  }

  void TearDown() override {
    m_builder.reset();
    lib::SetSearchServices({});
    fs::remove_all(m_dir);
  }

  // Two libraries; "Box" and "Decision" carry "blue" in their description.
  void WriteTwoLibraries() {
    WriteLibrary(m_libs / "Containers.mvl", u"Containers",
                 {{u"Box", u"A plain blue container"}, {u"Boxes", u"Stacked"}, {u"Matchbox", u""}});
    WriteLibrary(m_libs / "Flow" / "Flow.mvl", u"Diagrams", {{u"Flow-Chart (Basic)", u""}, {u"Decision", u"Blue diamond"}});
  }

  fs::path UserIndex() const { return m_dir / "data/Halvard/Mavelin/index.xml"; }
  fs::path ProgramIndex() const { return m_dir / "program/index.xml"; }

  LibrarySearchIndex ReadIndex(const fs::path& path) {
    LibrarySearchIndex index;
    EXPECT_EQ(lib::ReadIndexFile(U(path), index), lib::IndexReadResult::kOk) << path;
    return index;
  }

  void BuildFromScratch() {
    m_builder->Start(nullptr, U(m_libs) + u"/", U(UserIndex()), U(ProgramIndex()));
    ASSERT_TRUE(m_builder->WaitAndReset());
  }

  fs::path m_dir, m_libs;
  std::unique_ptr<CLibIndexBuilder> m_builder;
  std::map<std::u16string, std::vector<std::u16string>> m_dictionary;
};

// ---- the index file -------------------------------------------------------------

using IndexFileTest = SearchFixture;

TEST_F(IndexFileTest, AnEmptyIndexHasTheExactLayout) {
  fs::create_directories(m_libs);
  lib::WriteIndexFile(U(m_dir / "out/index.xml"), {}, {}, U(m_libs));
  EXPECT_EQ(ReadAll(m_dir / "out/index.xml"),
            "<?xml version='1.0' encoding='utf-8'?> \n"
            "<MavelinLibSearchResults Version='1.0'>\r\n"
            "\t<Libraries>\r\n\t</Libraries>\r\n"
            "\t<Words>\r\n\t</Words>\r\n"
            "\t<DirectorySize SizeOfDirectoryWithLibraries='0'></DirectorySize>\r\n"
            "</MavelinLibSearchResults>\r\n");
}

TEST_F(IndexFileTest, SavedAndReadBackEqual) {
  WriteAll(m_libs / "a.bin", std::string(1000, 'x'));
  WriteAll(m_libs / "sub/b.bin", std::string(234, 'y'));
  LibrarySearchIndex index;
  index.libraries[0] = {u"/libs/Stra\u00dfe & <Co>.mvl", 1234};
  index.libraries[1] = {u"/libs/O'Brien \"quoted\".mvl", 77};
  // Equal words keep the order they were inserted in.
  index.words.insert({u"stra\u00dfe", {0, 3}});
  index.words.insert({u"box", {1, 9}});
  index.words.insert({u"box", {0, 2}});
  index.words.insert({u"\u65e5\u672c", {1, 4}});
  index.directorySize = 1234;
  lib::WriteIndexFile(U(m_dir / "out/index.xml"), index.libraries, index.words, U(m_libs));
  const std::string text = ReadAll(m_dir / "out/index.xml");
  EXPECT_NE(text.find("LibraryPath='/libs/O&apos;Brien &quot;quoted&quot;.mvl'"), std::string::npos) << text;
  EXPECT_NE(text.find("Stra&#xDF;e &amp; &lt;Co&gt;.mvl"), std::string::npos) << text;
  EXPECT_NE(text.find("\t\t<Placement Word='box' LibraryID='1' ObjectID='9'></Placement>\r\n"
                      "\t\t<Placement Word='box' LibraryID='0' ObjectID='2'></Placement>\r\n"),
            std::string::npos)
      << text;
  index.directorySize = 1234;  // the folder's total when written: 1000 + 234
  EXPECT_EQ(ReadIndex(m_dir / "out/index.xml"), index);
  // Written whole and renamed into place: nothing else is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "out"), fs::directory_iterator()), 1);
}

TEST_F(IndexFileTest, DamagedElementsAreSkippedAndBrokenFilesRefused) {
  const auto read = [](std::string_view body, LibrarySearchIndex& index) {
    return lib::ReadIndexBytes("<MavelinLibSearchResults Version='1.0'>" + std::string(body) +
                                   "</MavelinLibSearchResults>",
                               index);
  };
  LibrarySearchIndex index;
  ASSERT_EQ(read("<Libraries>"
                 "<Library LibraryID='0' LibraryPath='/a.mvl' LibrarySize='10'></Library>"
                 "<Library LibraryID='1' LibraryPath='/b.mvl' LibrarySize='big'></Library>"
                 "<Library LibraryID='-1' LibraryPath='/c.mvl' LibrarySize='5'></Library>"
                 "<Library LibraryID='2' LibrarySize='5'></Library>"
                 "<Library LibraryID=' +3xyz' LibraryPath='/d.mvl' LibrarySize='7'></Library>"
                 "</Libraries><Words>"
                 "<Placement Word='a' LibraryID='0' ObjectID='1'></Placement>"
                 "<Placement LibraryID='0' ObjectID='1'></Placement>"
                 "<Placement Word='b' LibraryID='x' ObjectID='1'></Placement>"
                 "<Placement Word='c' LibraryID='9' ObjectID='2'></Placement>"
                 "</Words>"
                 "<DirectorySize SizeOfDirectoryWithLibraries='n/a'></DirectorySize>"
                 // Elements out of their place are not read.
                 "<Library LibraryID='5' LibraryPath='/e.mvl' LibrarySize='1'></Library>",
                 index),
            lib::IndexReadResult::kOk);
  EXPECT_EQ(index.libraries, (LibraryIndexMap{{0, {u"/a.mvl", 10}}, {3, {u"/d.mvl", 7}}}));
  // A placement of an unknown library stays; its master is simply not found.
  EXPECT_EQ(index.words, (WordPlacementMap{{u"a", {0, 1}}, {u"c", {9, 2}}}));
  EXPECT_EQ(index.directorySize, -1);  // stale against any folder

  LibrarySearchIndex kept;
  kept.directorySize = 5;
  EXPECT_EQ(lib::ReadIndexBytes("<MavelinLibSearchResults><Libraries><Library", kept),
            lib::IndexReadResult::kUnreadable);
  EXPECT_EQ(lib::ReadIndexBytes("not xml at all", kept), lib::IndexReadResult::kUnreadable);
  EXPECT_EQ(kept.directorySize, 5);  // a failed read leaves the index as it was
  EXPECT_EQ(lib::ReadIndexFile(U(m_dir / "missing.xml"), kept), lib::IndexReadResult::kUnreadable);
}

TEST(IndexNumberTest, LongNumbersSaturateAsTheCLibraryReadsThem) {
  // Numbers are read like strtol into a 64-bit long, which saturates, and
  // keep its low 32 bits; a run of digits of any length must not overflow.
  const struct {
    std::string text;
    std::int32_t size;
  } cases[] = {
      {"1234", 1234},
      {" -7x", -7},
      {"4294967297", 1},                    // low bits of 2^32 + 1
      {"9223372036854775806", -2},          // LONG_MAX - 1, still in range
      {"9223372036854775807", -1},          // LONG_MAX
      {"9223372036854775808", -1},          // saturates at LONG_MAX
      {"-9223372036854775808", 0},          // LONG_MIN
      {"-9223372036854775809", 0},          // saturates at LONG_MIN
      {"1366666666666666666666666666666666666666666611", -1},
      {"-" + std::string(400, '9'), 0},
  };
  for (const auto& c : cases) {
    LibrarySearchIndex index;
    const std::string file = "<MavelinLibSearchResults Version='1.0'><DirectorySize SizeOfDirectoryWithLibraries='" +
                             c.text + "'></DirectorySize></MavelinLibSearchResults>";
    ASSERT_EQ(lib::ReadIndexBytes(file, index), lib::IndexReadResult::kOk) << c.text;
    EXPECT_EQ(index.directorySize, c.size) << c.text;
  }
}

TEST(IndexWordsTest, TextsAreCutAtTheSeparatorsOnly) {
  const struct {
    const char16_t* text;
    std::vector<std::u16string> words;
  } cases[] = {
      {u"Flow-Chart (Basic)  Diagrams ", {u"flow", u"chart", u"basic", u"diagrams"}},
      {u"a=b snake_case", {u"a=b", u"snake_case"}},
      {u"tab\tx", {u"tab\tx"}},
      {u"Box Box", {u"box"}},
      {u"Stra\u00dfe@HOME;x?y", {u"stra\u00dfe", u"home", u"x", u"y"}},
      {u"[a]b^c\\d", {u"a", u"b", u"c", u"d"}},
      {u" ,.;", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lib::IndexWordsOf(lib::LowerForIndex(c.text)), c.words) << mv::Utf16ToUtf8(c.text);
}

// ---- the builder ----------------------------------------------------------------

using IndexBuilderTest = SearchFixture;

TEST_F(IndexBuilderTest, BuildsBothCopiesFromTheLibraryFilesOfTheFolder) {
  WriteTwoLibraries();
  WriteLibrary(m_libs / "Upper.MVL", u"Upper", {{u"Star", u""}});
  WriteAll(m_libs / "Containers.mvl.bak", "not a library");
  WriteAll(m_libs / "Broken.mvl", "not a library either");
  BuildFromScratch();
  const LibrarySearchIndex index = ReadIndex(UserIndex());
  EXPECT_EQ(ReadIndex(ProgramIndex()), index);
  std::set<std::u16string> files;
  for (const auto& [id, entry] : index.libraries) files.insert(entry.path.substr(entry.path.find_last_of(u'/') + 1));
  // The damaged file is listed (its size is watched) but gives no words.
  EXPECT_EQ(files, (std::set<std::u16string>{u"Containers.mvl", u"Flow.mvl", u"Upper.MVL", u"Broken.mvl"}));
  EXPECT_EQ(index.directorySize, lib::DirectorySize(U(m_libs)));
  const auto placements = Placements(index);
  const auto where = [&](const char16_t* word) {
    std::multiset<std::u16string> found;
    for (auto [it, end] = placements.equal_range(word); it != end; ++it) found.insert(it->second);
    return found;
  };
  // By name, by description and by library title; one placement a master.
  EXPECT_EQ(where(u"box"), (std::multiset<std::u16string>{u"Containers.mvl#Box"}));
  EXPECT_EQ(where(u"blue"), (std::multiset<std::u16string>{u"Containers.mvl#Box", u"Flow.mvl#Decision"}));
  EXPECT_EQ(where(u"chart"), (std::multiset<std::u16string>{u"Flow.mvl#Flow-Chart (Basic)"}));
  EXPECT_EQ(where(u"diagrams").size(), 2u);
  EXPECT_EQ(where(u"containers").size(), 3u);
  EXPECT_EQ(where(u"star"), (std::multiset<std::u16string>{u"Upper.MVL#Star"}));
}

TEST_F(IndexBuilderTest, ARebuildReadsOnlyTheChangedLibraryAndCarriesTheOthers) {
  WriteTwoLibraries();
  BuildFromScratch();
  CLibSearchEngine engine(nullptr);  // takes the current index files
  ASSERT_TRUE(WaitFor([&] { return (engine.GetState() & CLibSearchEngine::kIndexLoaded) != 0; }));
  ASSERT_TRUE(engine.WaitForWorker());
  WriteLibrary(m_libs / "Flow" / "Flow.mvl", u"Diagrams", {{u"Terminator", u""}});
  m_builder->Start(&engine, U(m_libs) + u"/", U(UserIndex()), U(ProgramIndex()));
  ASSERT_TRUE(m_builder->WaitAndReset());
  const LibrarySearchIndex after = ReadIndex(UserIndex());
  EXPECT_EQ(after.libraries, m_builder->GetScanResult());
  EXPECT_EQ(after.directorySize, lib::DirectorySize(U(m_libs)));
  const auto placements = Placements(after);
  // Each placement once: the unchanged library was not read again.
  std::set<std::pair<std::u16string, std::u16string>> distinct(placements.begin(), placements.end());
  EXPECT_EQ(distinct.size(), placements.size());
  EXPECT_EQ(placements.count(u"terminator"), 1u);
  EXPECT_EQ(placements.count(u"decision"), 0u);
  EXPECT_EQ(placements.count(u"matchbox"), 1u);
  // The engine took the new index.
  EXPECT_EQ(engine.IndexSnapshot(), after);
}

TEST_F(IndexBuilderTest, AStopRequestWritesNothing) {
  WriteTwoLibraries();
  WriteAll(UserIndex(), "old index");
  m_builder->RequestStop();
  m_builder->Start(nullptr, U(m_libs) + u"/", U(UserIndex()), U(ProgramIndex()));
  ASSERT_TRUE(m_builder->WaitAndReset());
  EXPECT_EQ(ReadAll(UserIndex()), "old index");
  EXPECT_FALSE(fs::exists(ProgramIndex()));
  EXPECT_EQ(m_builder->GetState(), 0u);
}

// ---- a library bar with its engine ----------------------------------------------

class SearchApp : public CWinApp {
 public:
  SearchApp() : CWinApp(u"Library Search Test") {}
};

class LibrarySearchBarTest : public SearchFixture {
 protected:
  virtual void StartWindowSystem() { mv::SetScreenSize(1024, 768); }

  void SetUp() override {
    StartWindowSystem();
    if (IsSkipped()) return;
    SearchFixture::SetUp();
    // Once per process: another suite of this program may have done it.
    const mv::Status registered = mv::RegisterDialogResources();
    ASSERT_TRUE(registered.ok() || registered.error().message.find("already registered") != std::string::npos);
    m_workspace = std::make_unique<CMVSWorkspace>();
    m_frame = new CMVSFrameWnd;
    ASSERT_TRUE(m_frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    m_app.m_pMainWnd = m_frame;
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->MoveWindow(0, 0, 700, 500);
    m_frame->ShowWindow(SW_SHOWNORMAL);
  }

  void TearDown() override {
    if (IsSkipped()) return;
    // A build still telling the engines must end before the bar goes.
    m_builder->RequestStop();
    (void)m_builder->WaitAndReset();
    mv::PumpMessages();
    m_bar.reset();
    if (m_frame != nullptr && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    delete m_frame;
    m_app.m_pMainWnd = nullptr;
    m_workspace.reset();
    m_shown.clear();
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
    SearchFixture::TearDown();
  }

  // The bar, showing one library read from the folder (or `library`); its
  // engine starts checking the index files at once.
  CLibraryBar& MakeBar(CMVLibrary* library = nullptr) {
    m_bar = std::make_unique<CLibraryBar>();
    EXPECT_TRUE(m_bar->CreateBar(u"Libraries", m_frame, CSize(220, 440), CLibraryBar::kBarId, 0x40001400));
    m_bar->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBar(m_bar.get(), AFX_IDW_DOCKBAR_LEFT);
    if (library == nullptr) {
      auto shown = mv::OpenLibraryFile((m_libs / "Containers.mvl").string());
      EXPECT_TRUE(shown.ok());
      library = m_shown.emplace_back(std::move(shown.value())).get();
    }
    m_bar->AddLibrary(library);
    m_bar->SetCurrentLibrary(library, true);
    m_frame->ShowControlBar(m_bar.get(), TRUE, FALSE);
    m_frame->RecalcLayout();
    mv::PumpMessages();
    return *m_bar;
  }

  CLibSearchEngine& Engine() { return *m_bar->GetSearchEngine(); }

  bool WaitForIndex() {
    return WaitFor([&] { return (Engine().GetState() & CLibSearchEngine::kIndexLoaded) != 0; }) &&
           WaitFor([&] { return m_bar->GetSearchBox().IsWindowEnabled() != FALSE; });
  }

  // Searches and waits until the worker has ended and every found master
  // has reached the results library.
  std::vector<std::u16string> Search(std::u16string_view text) {
    Engine().StartSearch(text);
    EXPECT_TRUE(WaitFor([&] { return (Engine().GetState() & CLibSearchEngine::kSearchRunning) == 0; }));
    EXPECT_TRUE(Engine().WaitForWorker());
    mv::PumpMessages();
    return ResultNames();
  }

  std::vector<std::u16string> ResultNames() {
    std::vector<std::u16string> names;
    if (CMVLibrary* results = Engine().GetResultsLibrary())
      for (int i = 0; i < results->GetMasterCount(); ++i) names.push_back(results->GetMasterAt(i)->GetName());
    return names;
  }

  void Type(std::u16string_view text) {
    CSearchEdit& box = m_bar->GetSearchBox();
    box.SetFocus();
    for (char16_t c : text) box.SendMessage(WM_CHAR, c, 0);
    mv::PumpMessages();
  }
  void Key(UINT key) {
    m_bar->GetSearchBox().SendMessage(WM_KEYDOWN, key, 0);
    mv::PumpMessages();
  }

  SearchApp m_app;
  std::unique_ptr<CMVSWorkspace> m_workspace;
  CMVSFrameWnd* m_frame = nullptr;
  std::unique_ptr<CLibraryBar> m_bar;
  std::vector<std::unique_ptr<CMVLibrary>> m_shown;
};

TEST_F(LibrarySearchBarTest, ACorruptIndexIsRebuiltNotTrusted) {
  WriteTwoLibraries();
  WriteAll(ProgramIndex(), "<MavelinLibSearchResults><Libraries><Library LibraryID='0'");
  WriteAll(UserIndex(), "garbage");
  CLibraryBar& bar = MakeBar();
  // Disabled until the index is there.
  EXPECT_FALSE(bar.GetSearchBox().IsWindowEnabled());
  ASSERT_TRUE(WaitForIndex());
  const LibrarySearchIndex rebuilt = ReadIndex(UserIndex());
  EXPECT_EQ(rebuilt.libraries.size(), 2u);
  EXPECT_EQ(rebuilt.directorySize, lib::DirectorySize(U(m_libs)));
  EXPECT_EQ(ReadIndex(ProgramIndex()), rebuilt);
  EXPECT_EQ(Engine().IndexSnapshot(), rebuilt);
  EXPECT_TRUE(bar.GetSearchButton().IsWindowEnabled());
}

TEST_F(LibrarySearchBarTest, AStaleIndexIsRebuiltAndACurrentOneTaken) {
  WriteTwoLibraries();
  BuildFromScratch();
  const std::string current = ReadAll(ProgramIndex());
  // A library added since: the total size differs.
  WriteLibrary(m_libs / "New.mvl", u"New", {{u"Star", u""}});
  MakeBar();
  ASSERT_TRUE(WaitForIndex());
  EXPECT_EQ(Placements(Engine().IndexSnapshot()).count(u"star"), 1u);
  EXPECT_NE(ReadAll(ProgramIndex()), current);
  // A second bar shares the loaded index without reading the files.
  fs::remove(ProgramIndex());
  fs::remove(UserIndex());
  CLibSearchEngine second(nullptr);
  EXPECT_NE(second.GetState() & CLibSearchEngine::kIndexLoaded, 0u);
  EXPECT_EQ(second.IndexSnapshot(), Engine().IndexSnapshot());
}

TEST_F(LibrarySearchBarTest, SearchesByNameAndKeywordIntoTheResultsLibrary) {
  WriteTwoLibraries();
  MakeBar();
  ASSERT_TRUE(WaitForIndex());
  // Exact word, then words beginning with it, then words containing it.
  EXPECT_EQ(Search(u"BOX"),
            (std::vector<std::u16string>{u"Box[Containers.mvl]", u"Boxes[Containers.mvl]", u"Matchbox[Containers.mvl]"}));
  CMVLibrary* results = Engine().GetResultsLibrary();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(m_bar->GetCurrentLibrary(), results);
  EXPECT_EQ(m_bar->Libraries().GetCount(), 2);
  const CMVMasterObject& box = *results->GetMasterAt(0);
  EXPECT_NE(box.GetShape(), nullptr);
  EXPECT_EQ(box.GetPrompt(), u"A plain blue container");
  EXPECT_EQ(box.GetSourcePath(), U(m_libs / "Containers.mvl"));
  EXPECT_EQ(box.GetIconBits().size(), 12u + 4096u);
  EXPECT_EQ(box.GetIconWidth(), 32);
  // Every word must match; the description counts like the name.
  EXPECT_EQ(Search(u"blue box"), (std::vector<std::u16string>{u"Box[Containers.mvl]"}));
  EXPECT_EQ(Search(u"diamond"), (std::vector<std::u16string>{u"Decision[Flow.mvl]"}));
  // A word nothing contains, met first, leaves the list to the next word.
  EXPECT_EQ(Search(u"zzz chart"), (std::vector<std::u16string>{u"Flow-Chart (Basic)[Flow.mvl]"}));
  EXPECT_EQ(Engine().GetResultsLibrary(), results);  // one results library per bar
  EXPECT_EQ(m_bar->Libraries().GetCount(), 2);
}

TEST_F(LibrarySearchBarTest, ADroppedResultLeavesTheResultsOnly) {
  WriteTwoLibraries();
  MakeBar();
  ASSERT_TRUE(WaitForIndex());
  ASSERT_EQ(Search(u"BOX").size(), 3u);
  CMVLibrary* results = Engine().GetResultsLibrary();
  CMVMasterObject* boxes = results->GetMasterAt(1);
  m_bar->SetSelectedMaster(boxes);
  m_bar->SendMessage(CLibraryBar::kMsgDropResult, reinterpret_cast<WPARAM>(boxes));
  EXPECT_EQ(ResultNames(), (std::vector<std::u16string>{u"Box[Containers.mvl]", u"Matchbox[Containers.mvl]"}));
  EXPECT_EQ(m_bar->GetSelectedMaster(), nullptr);
  EXPECT_FALSE(results->IsModified()) << "results ask for no save";
  // A master of a library the user opened is never the bar's to delete.
  CMVLibrary* containers = m_shown.front().get();
  const int count = containers->GetMasterCount();
  ASSERT_GT(count, 0);
  m_bar->SendMessage(CLibraryBar::kMsgDropResult, reinterpret_cast<WPARAM>(containers->GetMasterAt(0)));
  m_bar->SendMessage(CLibraryBar::kMsgDropResult, 0);
  EXPECT_EQ(containers->GetMasterCount(), count);
  EXPECT_EQ(ResultNames().size(), 2u);
}

TEST_F(LibrarySearchBarTest, TheStopTextEndsARunningSearchWithinTheWait) {
  WriteTwoLibraries();
  // Enough library files that the search is still reading when told.
  for (int i = 0; i < 40; ++i)
    WriteLibrary(m_libs / ("L" + std::to_string(i) + ".mvl"), u"Shapes", {{u"Box", u"common"}, {u"Box two", u""}});
  MakeBar();
  ASSERT_TRUE(WaitForIndex());
  Engine().StartSearch(u"common");
  m_bar->StopSearchAndWait();
  EXPECT_EQ(Engine().GetState() & CLibSearchEngine::kSearchRunning, 0u);
  EXPECT_TRUE(Engine().WaitForWorker());
  mv::PumpMessages();
  EXPECT_LT(ResultNames().size(), 40u);
  // Escape in the box stops as well, and a new search runs afterwards.
  Engine().StartSearch(u"two");
  Key(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return (Engine().GetState() & CLibSearchEngine::kSearchRunning) == 0; }, 1s));
  EXPECT_EQ(Search(u"common").size(), 40u);
}

TEST_F(LibrarySearchBarTest, TheSearchBoxCompletesWordsAndEnterSearches) {
  WriteTwoLibraries();
  MakeBar();
  ASSERT_TRUE(WaitForIndex());
  CSearchEdit& box = m_bar->GetSearchBox();
  Type(u"Bo");
  ASSERT_TRUE(box.IsDropDownVisible());
  EXPECT_EQ(box.GetCompletions(), (std::vector<std::u16string>{u"box", u"boxes"}));
  Type(u"xe");
  EXPECT_EQ(box.GetCompletions(), (std::vector<std::u16string>{u"boxes"}));
  Key(VK_RETURN);
  EXPECT_FALSE(box.IsDropDownVisible());
  CString text;
  box.GetWindowText(text);
  EXPECT_EQ(text.Str(), u"boxes");
  EXPECT_TRUE(WaitFor([&] { return ResultNames() == std::vector<std::u16string>{u"Boxes[Containers.mvl]"}; }));
  // Deleting the text hides the list; a word nothing begins with shows none.
  box.SetWindowText(u"");
  Type(u"q");
  EXPECT_FALSE(box.IsDropDownVisible());
  box.SetWindowText(u"");
  Type(u"d");
  EXPECT_TRUE(box.IsDropDownVisible());
  EXPECT_EQ(box.GetCompletions(), (std::vector<std::u16string>{u"decision", u"diagrams", u"diamond"}));
  Key(VK_DOWN);
  Key(VK_RETURN);
  box.GetWindowText(text);
  EXPECT_EQ(text.Str(), u"diagrams");
  EXPECT_TRUE(WaitFor([&] { return ResultNames().size() == 2; }));
}

TEST_F(LibrarySearchBarTest, TheSearchDialogFillsAPlaceholderInANewBar) {
  WriteTwoLibraries();
  BuildFromScratch();
  // As the application does: libraries kept by it, shown in the bar of the
  // active library or in a new one.
  lib::SearchServices services = lib::GetSearchServices();
  services.keepLibrary = [this](std::unique_ptr<CMVLibrary> library) {
    return m_shown.emplace_back(std::move(library)).get();
  };
  services.showLibrary = [this](CMVLibrary* library) {
    if (m_bar == nullptr) MakeBar(library);
    else m_bar->AddLibrary(library);
    return true;
  };
  services.closeLibrary = [this](CMVLibrary* library) { (void)m_bar->RemoveLibrary(library); };
  lib::SetSearchServices(services);

  CSLCDialog dialog(m_frame);
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  CWnd* edit = dialog.GetDlgItem(CSLCDialog::kEditId);
  CWnd* search = dialog.GetDlgItem(IDOK);
  ASSERT_TRUE(edit != nullptr && search != nullptr);
  EXPECT_FALSE(search->IsWindowEnabled());
  edit->SetWindowText(u"x");
  EXPECT_TRUE(search->IsWindowEnabled());
  edit->SetWindowText(u"");
  EXPECT_FALSE(search->IsWindowEnabled());  // an empty text cannot be searched

  edit->SetWindowText(u"Box");
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_NE(m_bar, nullptr);
  EXPECT_FALSE(dialog.IsWindowVisible());
  CString text;
  edit->GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  // No bar existed: the new bar holds only the placeholder, which becomes
  // the results library.
  ASSERT_EQ(m_bar->Libraries().GetCount(), 1);
  CMVLibrary* placeholder = m_bar->Libraries().GetLibraryAt(0);
  EXPECT_TRUE(WaitFor([&] { return ResultNames().size() == 3; }));
  EXPECT_EQ(Engine().GetResultsLibrary(), placeholder);

  // With a bar of other libraries the placeholder goes again and the
  // results land in the bar's own results library.
  edit->SetWindowText(u"decision");
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(WaitFor([&] { return ResultNames() == std::vector<std::u16string>{u"Decision[Flow.mvl]"}; }));
  EXPECT_EQ(m_bar->Libraries().GetCount(), 1);
  EXPECT_EQ(Engine().GetResultsLibrary(), placeholder);
  // Escape: the edit empties and Search is disabled.
  dialog.ShowWindow(SW_SHOW);
  edit->SetWindowText(u"abc");
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  edit->GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(search->IsWindowEnabled());
  EXPECT_TRUE(edit->IsWindowEnabled());
}

// On an X display (tools/display_shot.sh): the bar with search results.
class LibrarySearchBarOnDisplay : public LibrarySearchBarTest {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    LibrarySearchBarTest::TearDown();
    mv::StopDisplay();
  }
};

TEST_F(LibrarySearchBarOnDisplay, ABarWithSearchResults) {
  WriteTwoLibraries();
  MakeBar();
  ASSERT_TRUE(WaitForIndex());
  m_frame->SetWindowText(u"Library search");
  // Typing searches from the third character on.
  Type(u"box");
  ASSERT_TRUE(m_bar->GetSearchBox().IsDropDownVisible());
  EXPECT_TRUE(WaitFor([&] { return ResultNames().size() == 3; }));
  for (int i = 0; i < 40; ++i) {
    mv::PumpMessages();
    ::usleep(25000);
  }
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/library_search_results.png";
  ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
  std::printf("screenshot of the library bar with search results in %s\n", shot.c_str());
}

}  // namespace
