#include "core/script_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "core/tests/script_engine_standin.h"
#include "platform/base/utf16.h"

namespace mv {
namespace {

using testing::ScopedStandInEngine;
using testing::StandIn;
using testing::StandInProgram;

// The application level publishes the base constants; inner levels publish
// only their own object, as the levels of the model do.
class AppLevel : public CMVScriptLevel {
 public:
  AppLevel() : CMVScriptLevel(kApplication) {}
  bool allowed = true;

 protected:
  bool ScriptsAllowed() const override { return allowed; }
};

class PageLevel : public CMVScriptLevel {
 public:
  PageLevel() : CMVScriptLevel(kPage) {}
  void RegisterNames() override { DefineObjectVariable("THISPAGE", this, "PAGE", true); }
};

class ScriptLevelTest : public ::testing::Test {
 protected:
  ScopedStandInEngine standIn;
  AppLevel app;
};

TEST_F(ScriptLevelTest, ApplicationPublishesThePredefinedConstants) {
  ASSERT_TRUE(app.CreateProgram(nullptr, 16, 32));
  const StandInProgram& program = StandIn(app);
  EXPECT_EQ(program.symbols.size(), static_cast<std::size_t>(CMVScriptLevel::kPredefinedConstantCount));
  EXPECT_EQ(program.functionTableSize, 16);
  EXPECT_EQ(program.symbolTableSize, 32);
  struct Case {
    const char* name;
    int type;
    std::int32_t value;
  };
  const Case kCases[] = {
      {"TristateTrue", 3, -1},         {"TristateUseDefault", 3, -2},      {"mvbSaturday", 4, 7},
      {"mvbBinary", 3, 32},            {"mvbByte", 3, 17},                 {"mvbMsgBoxRtlReading", 4, 1048576},
      {"mvdbTimeStamp", 4, 23},        {"mvdbTransReadUncommited", 4, 1}, {"mvdbTransReadCommited", 4, 2},
      {"mvdbInput", 4, 1},             {"mvdbFB", 4, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const StandInProgram::Symbol* symbol = program.FindOwnSymbol(c.name);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->type, c.type);
    EXPECT_EQ(symbol->number, c.value);
    EXPECT_TRUE(symbol->constant);
  }
}

TEST_F(ScriptLevelTest, InnerLevelsSeeOuterNamesAndCannotRepublishThem) {
  ASSERT_TRUE(app.CreateProgram(nullptr, 16, 32));
  PageLevel page;
  ASSERT_TRUE(page.CreateProgram(app.GetProgram(), 8, 16));
  EXPECT_EQ(page.GetOuterProgram(), app.GetProgram());
  const std::size_t before = StandIn(page).symbols.size();
  EXPECT_EQ(before, 1u) << "the page publishes only THISPAGE";
  EXPECT_EQ(StandIn(page).FindOwnSymbol("THISPAGE")->type, 11);

  EXPECT_FALSE(page.DefineLongConstant("mvbSunday", 1, true)) << "visible from the application";
  EXPECT_FALSE(page.DefineIntegerConstant("Print", 1, true)) << "an engine word";
  EXPECT_TRUE(page.DefineByteConstant("Limit", 9, false));
  EXPECT_FALSE(StandIn(page).FindOwnSymbol("Limit")->constant);
  EXPECT_EQ(StandIn(page).symbols.size(), before + 1);

  // An object name already known is accepted without a second registration.
  EXPECT_TRUE(page.DefineObjectVariable("thispage", nullptr, "", true));
  EXPECT_EQ(StandIn(page).symbols.size(), before + 1);
  EXPECT_TRUE(page.DefineObjectVariable("Stencil", &page, "", false));
  EXPECT_EQ(StandIn(page).FindOwnSymbol("Stencil")->type, 10);
}

TEST_F(ScriptLevelTest, CompileAndRun) {
  ASSERT_TRUE(app.CreateProgram(nullptr, 16, 32));
  StandInProgram& program = StandIn(app);
  std::vector<std::int32_t> errorLines;
  const ScriptErrorCallback collect = [&](const std::u16string&, std::int32_t line, const std::u16string&) {
    errorLines.push_back(line);
  };

  // Empty source compiles to "no source" and still runs (nothing).
  EXPECT_TRUE(app.CompileAndRun(collect));
  EXPECT_EQ(program.runs, 1);
  EXPECT_TRUE(program.running);

  // A running program is stopped first, then compiled and run again.
  program.source = u"a = 1\nb = 2";
  const int closedBefore = standIn.engine.filesClosed;
  EXPECT_TRUE(app.CompileAndRun(collect));
  EXPECT_EQ(standIn.engine.filesClosed, closedBefore + 1) << "the stop closes the Basic files";
  EXPECT_EQ(program.runs, 2);
  EXPECT_TRUE(app.HasCode());

  // Errors reach the callback once each; nothing runs.
  program.source = u"ERROR\nok\nERROR again";
  EXPECT_FALSE(app.CompileAndRun(collect));
  EXPECT_EQ(errorLines, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(program.runs, 2);
  EXPECT_FALSE(program.compiled);
}

TEST_F(ScriptLevelTest, CompileAndRunHoldsTheScriptMutex) {
  ASSERT_TRUE(app.CreateProgram(nullptr, 16, 32));
  bool lockedElsewhere = true;
  StandIn(app).onRun = [&] {
    std::thread worker([&] {
      lockedElsewhere = ScriptMutex().try_lock();
      if (lockedElsewhere) ScriptMutex().unlock();
    });
    worker.join();
  };
  EXPECT_TRUE(app.CompileAndRun(nullptr));
  EXPECT_FALSE(lockedElsewhere) << "a library worker waits while a script compiles and runs";
}

TEST_F(ScriptLevelTest, RefusedLevelLeavesItsProgramAsItWas) {
  ASSERT_TRUE(app.CreateProgram(nullptr, 16, 32));
  StandInProgram& program = StandIn(app);
  program.source = u"x = 1";
  ASSERT_TRUE(app.CompileAndRun(nullptr));
  program.source = u"x = 2";
  program.compiled = false;
  app.allowed = false;
  const int closed = standIn.engine.filesClosed;
  EXPECT_FALSE(app.CompileAndRun(nullptr));
  EXPECT_EQ(program.compiles, 1) << "not compiled again";
  EXPECT_EQ(program.runs, 1) << "not run";
  EXPECT_TRUE(program.running) << "a running program is not stopped";
  EXPECT_EQ(standIn.engine.filesClosed, closed);
  program.running = false;
  program.compiled = true;
  EXPECT_EQ(app.Run(), 0) << "Run refuses as well";
  EXPECT_EQ(program.runs, 1);
}

TEST_F(ScriptLevelTest, RunStopResetAndInvalidate) {
  ASSERT_TRUE(app.CreateProgram(nullptr, 16, 32));
  StandInProgram& program = StandIn(app);
  EXPECT_EQ(app.Run(), 0) << "not compiled";
  ASSERT_EQ(app.Compile(nullptr), kScriptNoSource);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(program.runs, 1);
  EXPECT_EQ(app.Run(), 1) << "running: no second run";
  EXPECT_EQ(program.runs, 1);

  app.Reset(31, 61);
  EXPECT_EQ(program.functionTableSize, 16) << "Reset does nothing while running";
  app.Stop();
  EXPECT_FALSE(program.running);
  app.Reset(31, 61);
  EXPECT_EQ(program.functionTableSize, 31);
  EXPECT_EQ(program.symbols.size(), static_cast<std::size_t>(CMVScriptLevel::kPredefinedConstantCount))
      << "the names are registered again";

  ASSERT_EQ(app.Compile(nullptr), kScriptNoSource);
  app.Run();
  app.StopAndInvalidate();
  EXPECT_FALSE(program.running);
  EXPECT_FALSE(program.compiled);

  EXPECT_FALSE(app.IsRunning());
  bool runningInside = false;
  program.onRun = [&] { runningInside = app.IsRunning(); };
  app.CompileAndRun(nullptr);
  EXPECT_TRUE(runningInside);

  // A running program is neither replaced nor deleted from inside its run.
  bool replaced = true;
  program.onRun = [&] {
    replaced = app.CreateProgram(nullptr, 1, 2);
    app.DeleteProgram();
  };
  program.running = false;
  app.Run();
  EXPECT_FALSE(replaced);
  ASSERT_EQ(app.GetProgram(), &program);

  EXPECT_TRUE(app.Clear());
  EXPECT_TRUE(program.symbols.empty());
  EXPECT_FALSE(app.HasCode());
}

TEST_F(ScriptLevelTest, CopyFrom) {
  ASSERT_TRUE(app.CreateProgram(nullptr, 16, 32));
  PageLevel source;
  ASSERT_TRUE(source.CreateProgram(app.GetProgram(), 8, 16));
  StandIn(source).source = u"Sub Main\nEnd Sub";
  ASSERT_EQ(source.Compile(nullptr), kScriptCompiled);

  // Into a level without a program: created on the same outer program.
  PageLevel copy;
  copy.CopyFrom(source);
  ASSERT_NE(copy.GetProgram(), nullptr);
  EXPECT_EQ(copy.GetOuterProgram(), app.GetProgram());
  EXPECT_EQ(StandIn(copy).source, u"Sub Main\nEnd Sub");
  EXPECT_EQ(StandIn(copy).functionTableSize, 8);
  EXPECT_FALSE(StandIn(copy).compiled) << "a copy must be compiled before it runs";
  EXPECT_EQ(copy.Run(), 0);

  // Into a level with a running program: stopped, emptied, tables resized,
  // names not published again; the level number follows the source.
  AppLevel target;
  ASSERT_TRUE(target.CreateProgram(nullptr, 16, 32));
  ASSERT_EQ(target.Compile(nullptr), kScriptNoSource);
  target.Run();
  target.CopyFrom(source);
  EXPECT_FALSE(StandIn(target).running);
  EXPECT_TRUE(StandIn(target).symbols.empty());
  EXPECT_EQ(StandIn(target).symbolTableSize, 16);
  EXPECT_EQ(StandIn(target).source, u"Sub Main\nEnd Sub");
  EXPECT_EQ(target.GetLevel(), CMVScriptLevel::kPage);

  // From a level without a program only the number is copied.
  AppLevel empty;
  PageLevel keeps;
  ASSERT_TRUE(keeps.CreateProgram(app.GetProgram(), 8, 16));
  StandIn(keeps).source = u"kept";
  keeps.CopyFrom(empty);
  EXPECT_EQ(keeps.GetLevel(), CMVScriptLevel::kApplication);
  EXPECT_EQ(StandIn(keeps).source, u"kept");
}

TEST(ScriptLevelWithoutEngine, EveryOperationAnswersNothing) {
  ScopedStandInEngine standIn;
  standIn.engine.refuseCreate = true;
  AppLevel app;
  EXPECT_FALSE(app.CreateProgram(nullptr, 16, 32));
  EXPECT_EQ(app.GetProgram(), nullptr);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.Compile(nullptr), 0);
  EXPECT_FALSE(app.CompileAndRun(nullptr));
  EXPECT_FALSE(app.Clear());
  EXPECT_FALSE(app.HasCode());
  EXPECT_FALSE(app.DefineLongConstant("x", 1, true));
  EXPECT_FALSE(app.DefineObjectVariable("x", nullptr, "", true));
  app.Stop();
  app.Reset(1, 2);
  EXPECT_EQ(standIn.engine.filesClosed, 0);
}

// A level without a program keeps its text for the program to come: read
// back, copied, emptied and cleared as the program's text would be.
TEST(ScriptLevelWithoutEngine, KeepsTheTextForTheProgramToCome) {
  ScopedStandInEngine standIn;
  standIn.engine.refuseCreate = true;
  PageLevel level;
  EXPECT_EQ(level.GetScriptSource(), u"");
  EXPECT_FALSE(level.HasCode());
  level.SetScriptSource(u"Sub Main\nEnd Sub");
  EXPECT_TRUE(level.HasCode());
  EXPECT_EQ(level.GetScriptSource(), u"Sub Main\nEnd Sub");
  PageLevel copy;
  copy.CopyFrom(level);
  EXPECT_EQ(copy.GetScriptSource(), u"Sub Main\nEnd Sub");
  EXPECT_TRUE(copy.HasCode());
  level.SetScriptSource(u"");
  EXPECT_FALSE(level.HasCode());
  EXPECT_EQ(level.GetScriptSource(), u"");
  EXPECT_FALSE(copy.Clear());
  EXPECT_FALSE(copy.HasCode());
  EXPECT_EQ(copy.GetScriptSource(), u"");

  // The program made later starts with the kept text, which then is its own.
  level.SetScriptSource(u"kept");
  standIn.engine.refuseCreate = false;
  AppLevel app;
  ASSERT_TRUE(app.CreateProgram(nullptr, 16, 32));
  ASSERT_TRUE(level.CreateProgram(app.GetProgram(), 8, 16));
  EXPECT_EQ(StandIn(level).source, u"kept");
  StandIn(level).source = u"edited";
  EXPECT_EQ(level.GetScriptSource(), u"edited");
}

TEST(ScriptLevelResolvePath, FolderThenWorkingDirectory) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("mv_script_level_" + std::to_string(::getpid()));
  fs::create_directories(root / "work");
  fs::create_directories(root / "given" / "sub");
  std::ofstream(root / "work" / "only_here.txt") << "x";
  std::ofstream(root / "work" / "both.txt") << "x";
  std::ofstream(root / "given" / "both.txt") << "x";
  const fs::path previous = fs::current_path();
  fs::current_path(root / "work");

  AppLevel level;
  const std::u16string folder = Utf8ToUtf16((root / "given").string());
  std::u16string path;
  EXPECT_TRUE(level.ResolvePath(u"only_here.txt", path, &folder, false));
  EXPECT_EQ(fs::path(Utf16ToUtf8(path)), root / "work" / "only_here.txt");
  EXPECT_TRUE(level.ResolvePath(u"both.txt", path, &folder, false));
  EXPECT_EQ(fs::path(Utf16ToUtf8(path)), root / "given" / "both.txt") << "the given folder comes first";
  EXPECT_FALSE(level.ResolvePath(u"sub", path, &folder, false)) << "a folder only when accepted";
  EXPECT_TRUE(level.ResolvePath(u"sub", path, &folder, true));
  EXPECT_FALSE(level.ResolvePath(u"missing.txt", path, nullptr, false));
  const std::u16string absolute = Utf8ToUtf16((root / "given" / "both.txt").string());
  EXPECT_TRUE(level.ResolvePath(absolute, path, nullptr, false));
  EXPECT_EQ(path, absolute);

  fs::current_path(previous);
  fs::remove_all(root);
}

TEST(EventSender, ListenersAreDeletedFromTheHeadOn) {
  std::vector<int> deleted;
  class Listener : public CMVEventListener {
   public:
    Listener(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    ~Listener() override { m_log.push_back(m_id); }

   private:
    std::vector<int>& m_log;
    int m_id;
  };
  {
    CEventSender sender;
    EXPECT_TRUE(sender.Listeners().IsEmpty());
    for (int id = 1; id <= 3; ++id) sender.Listeners().Add(std::make_unique<Listener>(deleted, id));
    EXPECT_EQ(sender.Listeners().Count(), 3);
    sender.OnEvent(7);
    EXPECT_TRUE(deleted.empty()) << "a notification deletes nothing";
  }
  EXPECT_EQ(deleted, (std::vector<int>{3, 2, 1})) << "newest first: the head of the list";
}

}  // namespace
}  // namespace mv
