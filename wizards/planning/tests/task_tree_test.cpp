// The task model: serial dates on the working week, the tree's operations
// and the task file written and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/utf16.h"
#include "wizards/planning/serial_dates.h"
#include "wizards/planning/task_store.h"
#include "wizards/planning/task_tree.h"

namespace mv::wizards {
namespace {

// Monday 2 January 2006 is serial 38719.
constexpr double kMonday = 38719;

TEST(SerialDates, CalendarAndWorkingDays) {
  EXPECT_EQ(SerialDate(1900, 1, 1), 2);
  EXPECT_EQ(SerialDate(1899, 12, 30), 0);
  EXPECT_EQ(SerialDate(2006, 1, 2), kMonday);
  const DateTime date = DateOfSerial(38727.75);  // the time of day is dropped
  EXPECT_EQ(date.year, 2006);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 10);
  EXPECT_EQ(date.hour, 0);
  EXPECT_EQ(DateOfSerial(2).dayOfWeek, 1);

  struct Case {
    double first, last;
    std::int64_t working;
  };
  const Case cases[] = {
      {kMonday, kMonday, 1},           // one day
      {kMonday, kMonday + 4, 5},       // Monday to Friday
      {kMonday, kMonday + 6, 5},       // the weekend adds nothing
      {kMonday + 5, kMonday + 6, 0},   // Saturday and Sunday
      {kMonday + 4, kMonday + 8, 3},   // Friday to Tuesday
      {kMonday, kMonday + 69, 50},     // ten weeks
      {kMonday + 3, kMonday + 2, 0},   // end before start
      {kMonday + 0.5, kMonday + 5, 5}, // steps from the start's time of day
      {-3, 1, 5},                      // before serial 2 every day counts
      {0, 8, 7},                       // 30 Dec 1899 ... 7 Jan 1900: 0, 1, then Mon-Fri
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountWorkingDays(c.first, c.last), c.working) << c.first << " .. " << c.last;
    std::int64_t stepped = 0;
    for (double d = c.first; d <= c.last; d += 1) stepped += IsWorkingDay(d) ? 1 : 0;
    EXPECT_EQ(stepped, c.working) << "day by day " << c.first << " .. " << c.last;
  }
  EXPECT_EQ(NextWorkingDay(kMonday + 5), kMonday + 7);
  EXPECT_EQ(NextWorkingDay(kMonday + 2), kMonday + 2);
}

class TaskModel : public ::testing::Test {
 protected:
  // Today is Wednesday 4 January 2006.
  FakeClock m_clock{DateTime{2006, 1, 4, 15, 30, 0, 0}};
  ScopedClock m_useClock{m_clock};
  CPPTaskTree m_tree;

  CPPTask* Leaf(CPPTask* parent, double start, double duration, double complete = 0) {
    CPPTask* task = m_tree.CreateTask(parent, 1 << 20);
    task->SetStart(start);
    task->SetDuration(duration);
    task->SetComplete(complete);
    return task;
  }
  std::vector<std::u16string> Titles() {
    std::vector<std::u16string> titles;
    for (CPPTask* task : m_tree.PreOrder()) {
      titles.push_back(std::u16string(static_cast<std::size_t>(task->Level() - 1), u'.') + task->GetTitle());
    }
    return titles;
  }
  void Name(std::initializer_list<CPPTask*> tasks) {
    char16_t letter = u'A';
    for (CPPTask* task : tasks) task->SetTitle(std::u16string(1, letter++));
  }
};

TEST_F(TaskModel, NewTaskIsOneWorkingDayTodayWithANumberedTitle) {
  const std::int32_t next = TaskCounter();
  CPPTask* task = m_tree.CreateTask(nullptr, 0);
  EXPECT_EQ(task->GetTitle(), u"Task " + mv::Utf8ToUtf16(std::to_string(next)));
  EXPECT_EQ(task->GetStart(), kMonday + 2);
  EXPECT_EQ(task->GetEnd(), kMonday + 2);
  EXPECT_EQ(task->GetDuration(), 1);
  EXPECT_FALSE(task->IsMilestone());
  EXPECT_EQ(m_tree.CreateTask(nullptr, 0)->GetTitle(), u"Task " + mv::Utf8ToUtf16(std::to_string(next + 1)));

  // On a Saturday the new task takes the Monday after.
  m_clock.Advance(3 * 86'400'000);
  CPPTask* weekend = m_tree.CreateTask(nullptr, 0);
  EXPECT_EQ(weekend->GetStart(), kMonday + 7);
  EXPECT_EQ(weekend->GetDuration(), 1);
}

TEST_F(TaskModel, DatesMoveOnTheWorkingWeek) {
  CPPTask* task = Leaf(nullptr, 38723, 3);  // Friday 6 January 2006
  EXPECT_EQ(task->GetEnd(), 38727);         // Tuesday 10 January
  EXPECT_EQ(task->GetDuration(), 3);

  task->SetStart(38724);  // a Saturday: the Monday, still three days
  EXPECT_EQ(task->GetStart(), 38726);
  EXPECT_EQ(task->GetEnd(), 38728);
  EXPECT_EQ(task->GetDuration(), 3);

  task->SetEnd(38731);  // a Saturday again
  EXPECT_EQ(task->GetEnd(), 38733);
  EXPECT_EQ(task->GetDuration(), 6);
  task->SetEnd(38719);  // before the start drags the start along
  EXPECT_EQ(task->GetStart(), 38719);
  EXPECT_EQ(task->GetDuration(), 1);

  task->SetDuration(0);
  EXPECT_TRUE(task->IsMilestone());
  EXPECT_EQ(task->GetEnd(), task->GetStart());
  EXPECT_EQ(task->GetDuration(), 0);
  task->SetDuration(12);
  EXPECT_FALSE(task->IsMilestone());
  EXPECT_EQ(task->GetDuration(), 12);
  EXPECT_EQ(task->GetEnd(), 38719 + 15);

  task->SetComplete(-5);
  EXPECT_EQ(task->GetComplete(), 0);
  task->SetComplete(140);  // the editor limits it, not the model
  EXPECT_EQ(task->GetComplete(), 140);

  // Dates far outside the calendar stay inside it, and long tasks end.
  task->SetStart(1e300);
  EXPECT_LE(task->GetStart(), kLastSerialDate);
  task->SetStart(kMonday);
  task->SetDuration(2e9);
  EXPECT_LE(task->GetEnd(), kLastSerialDate);
}

TEST_F(TaskModel, SummaryValuesComeFromTheSubtasks) {
  CPPTask* summary = m_tree.CreateTask(nullptr, 0);
  summary->SetComplete(30);
  Leaf(summary, kMonday + 7, 2, 50);
  CPPTask* second = Leaf(summary, kMonday, 2, 100);
  EXPECT_TRUE(summary->IsSummary());
  EXPECT_EQ(summary->GetComplete(), 75);
  EXPECT_EQ(summary->GetStart(), kMonday);
  EXPECT_EQ(summary->GetEnd(), kMonday + 8);
  EXPECT_EQ(summary->GetDuration(), 7);
  EXPECT_EQ(summary->GetWork(), 3);

  // Setters leave a summary alone.
  summary->SetStart(kMonday + 21);
  summary->SetComplete(10);
  EXPECT_EQ(summary->GetStart(), kMonday);
  EXPECT_EQ(summary->GetComplete(), 75);

  // Nested summaries weigh by working days.
  CPPTask* inner = m_tree.CreateTask(summary, 0);
  Leaf(inner, kMonday, 4, 0);
  EXPECT_DOUBLE_EQ(summary->GetComplete(), 3.0 / 8 * 100);

  // Only milestones below: no days to weigh, the summary's own value shows.
  delete second;
  delete inner;
  summary->Subtasks().front()->SetDuration(0);
  EXPECT_EQ(summary->GetComplete(), 30);
}

TEST_F(TaskModel, DeeplyNestedSummariesAreWorkedOutOnce) {
  // Sixty levels: a walk that asks any subtask twice per level never ends.
  CPPTask* parent = nullptr;
  for (int level = 0; level < 60; ++level) parent = m_tree.CreateTask(parent, 0);
  Leaf(parent, kMonday, 3, 0);
  CPPTask* top = m_tree.PreOrder().front();
  EXPECT_EQ(top->GetStart(), kMonday);
  EXPECT_EQ(top->GetEnd(), kMonday + 2);
  EXPECT_EQ(top->GetDuration(), 3);
}

TEST_F(TaskModel, MovesIndentsAndOutdents) {
  CPPTask* a = m_tree.CreateTask(nullptr, 9);
  CPPTask* b = m_tree.CreateTask(nullptr, 9);
  CPPTask* c = m_tree.CreateTask(nullptr, 9);
  CPPTask* d = m_tree.CreateTask(nullptr, 9);
  Name({a, b, c, d});
  EXPECT_FALSE(m_tree.MoveUp(a));
  EXPECT_FALSE(m_tree.MoveDown(d));
  EXPECT_FALSE(m_tree.Indent(a));
  EXPECT_FALSE(m_tree.Outdent(b));
  EXPECT_TRUE(m_tree.MoveDown(a));
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"B", u"A", u"C", u"D"}));
  EXPECT_TRUE(m_tree.MoveUp(a));

  // B, C and D under A; then C outdented takes D along as its subtask.
  EXPECT_TRUE(m_tree.Indent(b));
  EXPECT_TRUE(m_tree.Indent(c));
  EXPECT_TRUE(m_tree.Indent(d));
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"A", u".B", u".C", u".D"}));
  EXPECT_TRUE(m_tree.Outdent(c));
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"A", u".B", u"C", u".D"}));
  EXPECT_TRUE(a->IsAncestorOf(b));
  EXPECT_FALSE(a->IsAncestorOf(d));
  EXPECT_TRUE(c->IsAncestorOf(d));
  EXPECT_EQ(d->Level(), 2);

  // Indenting a task with subtasks carries them.
  EXPECT_TRUE(m_tree.Indent(c));
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"A", u".B", u".C", u"..D"}));

  std::vector<CPPTask*> picked = {d, b, a, c};
  CPPTaskTree::KeepTopmost(picked);
  EXPECT_EQ(picked, std::vector<CPPTask*>{a});
  picked = {d, b};
  CPPTaskTree::KeepTopmost(picked);
  EXPECT_EQ(picked, (std::vector<CPPTask*>{d, b}));

  delete c;  // with its subtask
  EXPECT_EQ(Titles(), (std::vector<std::u16string>{u"A", u".B"}));
  EXPECT_EQ(m_tree.TaskCount(), 2u);
  m_tree.Clear();
  EXPECT_TRUE(m_tree.PreOrder().empty());
  EXPECT_EQ(m_tree.TaskCount(), 0u);
}

// The task file ---------------------------------------------------------------

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class TaskFile : public TaskModel {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::path(MV_TEST_BINARY_DIR) / "task-files" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  std::u16string Path(const char* name) const { return mv::Utf8ToUtf16((m_folder / name).string()); }
  std::filesystem::path m_folder;
};

TEST_F(TaskFile, WrittenAsTabSeparatedUtf8LinesAndReadBack) {
  CPPTask* plain = m_tree.CreateTask(nullptr, 0);
  plain->SetStart(kMonday);
  plain->SetTitle(u"Rédaction «A»");  // written as UTF-8
  CPPTask* summary = m_tree.CreateTask(nullptr, 9);
  summary->SetTitle(u"Phase\t2\r\n");   // the separators would split the line
  Leaf(summary, 38723, 3, 50);
  CPPTask* nested = m_tree.CreateTask(summary, 9);
  Leaf(nested, kMonday, 0, 0)->SetTitle(u"");  // a milestone with no title
  CPPTaskStoreFile store(m_tree, Path("plan.txt"));
  ASSERT_TRUE(store.Write());

  const std::string title2 = mv::Utf16ToUtf8(summary->Subtasks()[0]->GetTitle());
  const std::string nested1 = mv::Utf16ToUtf8(nested->GetTitle());
  const std::string expected = "1\t0\tR\xC3\xA9" "daction \xC2\xAB" "A\xC2\xBB\t1\t38719\t38719\t0.00\r\n"
                               "1\t1\tPhase 2  \t7\t38719\t38727\t37.50\r\n"
                               "2\t0\t" + title2 + "\t3\t38723\t38727\t50.00\r\n"
                               "2\t1\t" + nested1 + "\t1\t38719\t38719\t0.00\r\n"
                               "3\t0\t\t0\t38719\t38719\t0.00\r\n";
  EXPECT_EQ(FileText(m_folder / "plan.txt"), expected);

  CPPTaskTree again;
  CPPTaskStoreFile reader(again, Path("plan.txt"));
  ASSERT_TRUE(reader.Read()) << reader.Error();
  std::vector<std::string> lines;
  for (CPPTask* task : again.PreOrder()) lines.push_back(TaskFileLine(*task));
  std::vector<std::string> before;
  for (CPPTask* task : m_tree.PreOrder()) before.push_back(TaskFileLine(*task));
  EXPECT_EQ(lines, before);

  // Writing the tree read gives the same bytes.
  ASSERT_TRUE(reader.Write());
  EXPECT_EQ(FileText(m_folder / "plan.txt"), expected);

  // An empty tree gives an empty file; a missing file an empty tree.
  again.Clear();
  ASSERT_TRUE(reader.Write());
  EXPECT_EQ(FileText(m_folder / "plan.txt"), "");
  CPPTaskStoreFile missing(m_tree, Path("none.txt"));
  EXPECT_TRUE(missing.Read());
  EXPECT_TRUE(m_tree.PreOrder().empty());
}

TEST_F(TaskFile, FixturesOfOtherWritersAndBadLines) {
  struct Case {
    const char* fixture;
    bool complete;
    std::vector<std::string> lines;  // the tasks read, as they would be written
    const char* error;
  };
  const Case cases[] = {
      // End dates come from start and duration, never from the file; a
      // summary's own values are ignored.
      {"task_list.txt", true,
       {"1\t1\tDesign\t6\t38719\t38726\t33.33", "2\t0\tDraft\t2\t38719\t38720\t100.00",
        "2\t0\tReview\t4\t38721\t38726\t0.00", "1\t0\tShip\t0\t38730\t38730\t0.00"},
       ""},
      // Line feeds only, a byte-order mark, blank lines and zero padding.
      {"task_list_lf.txt", true, {"1\t0\tLF\t2\t38726\t38727\t12.50", "1\t0\tNext\t1\t38726\t38726\t0.00"}, ""},
      // A line deeper than its parent allows goes under the deepest summary.
      {"task_list_deep.txt", true,
       {"1\t1\tTop\t1\t38719\t38719\t0.00", "2\t0\tDeep\t1\t38719\t38719\t0.00"}, ""},
      {"task_list_bad_duration.txt", false, {"1\t0\tKept\t1\t38719\t38719\t0.00"},
       "line 2: the duration is not a whole number"},
      {"task_list_bad_start.txt", false, {"1\t0\tKept\t1\t38719\t38719\t0.00"}, "line 2: the start is not a date"},
      {"task_list_no_tab.txt", false, {}, "line 1: the title does not end with a tab"},
      {"task_list_level.txt", false, {"1\t0\tKept\t1\t38719\t38719\t0.00"}, "line 2: the level is below 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::filesystem::copy_file(std::filesystem::path(MV_TEST_DATA_DIR) / c.fixture, m_folder / c.fixture);
    CPPTaskStoreFile store(m_tree, Path(c.fixture));
    EXPECT_EQ(store.Read(), c.complete);
    EXPECT_EQ(store.Error(), c.error);
    std::vector<std::string> lines;
    for (CPPTask* task : m_tree.PreOrder()) lines.push_back(TaskFileLine(*task));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(TaskFile, SavingAfterAnIncompleteReadKeepsTheOriginal) {
  const std::string original = "1\t0\tKept\t1\t38719\t38719\t0.00\r\n1\t0\tLost?\tten\t38719\t38719\t0.00\r\n";
  std::ofstream(m_folder / "plan.txt", std::ios::binary) << original;
  CPPTaskStoreFile store(m_tree, Path("plan.txt"));
  EXPECT_FALSE(store.Read());
  ASSERT_TRUE(store.Write());
  EXPECT_EQ(FileText(m_folder / "plan.txt.bak"), original);
  EXPECT_EQ(FileText(m_folder / "plan.txt"), "1\t0\tKept\t1\t38719\t38719\t0.00\r\n");

  // A file that cannot be replaced stays as it was and the store says so.
  std::filesystem::create_directories(m_folder / "dir.txt");
  CPPTaskStoreFile folder(m_tree, Path("dir.txt"));
  EXPECT_FALSE(folder.Write());
  EXPECT_FALSE(folder.Error().empty());
  EXPECT_TRUE(std::filesystem::is_directory(m_folder / "dir.txt"));
}

}  // namespace
}  // namespace mv::wizards
