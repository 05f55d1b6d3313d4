// The task properties dialog through PPTaskPropDlg, played with the window
// system's scripted mouse and keyboard; the file it writes is read back.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/tests/reference_screen.h"
#include "platform/user/display.h"
#include "platform/base/utf16.h"
#include "wizards/planning/serial_dates.h"
#include "wizards/planning/task_dialog.h"
#include "wizards/planning/task_store.h"
#include "wizards/planning/tests/planning_dialog_test_support.h"

namespace mv::wizards {
namespace {

using planningtest::DialogNamed;
using planningtest::Step;

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class TaskDialog : public planningtest::PlanningLibrary {
 protected:
  void SetUp() override {
    PlanningLibrary::SetUp();
    m_folder = std::filesystem::path(MV_TEST_BINARY_DIR) / "task-dialog" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    m_path = m_folder / "tasks.txt";
  }
  void UseFixture(const char* name) { std::filesystem::copy_file(std::filesystem::path(MV_TEST_DATA_DIR) / name, m_path); }
  int RunDialog(std::vector<Step> steps) {
    std::u16string path = mv::Utf8ToUtf16(m_path.string());
    return Run("PPTaskPropDlg", path.data(), std::move(steps));
  }

  static HWND Shown() { return DialogNamed(u"Task Properties"); }
  static HWND GridWindow() { return ::GetDlgItem(Shown(), static_cast<int>(kGridWindowId)); }
  // Clicks the middle of grid cell (row, column): rows of 18 pixels under a
  // header of 20; columns 200, 70, 70, 70 and 70 wide.
  static void ClickCell(int row, int column) {
    POINT point{column == 0 ? 100 : 200 + 70 * (column - 1) + 35, row == 0 ? 10 : 20 + 18 * (row - 1) + 9};
    ::ClientToScreen(GridWindow(), &point);
    mv::input::Click(point.x, point.y);
  }
  static Step Do(std::function<void()> act) {
    return [act] {
      act();
      return true;
    };
  }
  static Step WhenShown(std::function<void()> act) {
    return [act] {
      if (Shown() == nullptr) return false;
      act();
      return true;
    };
  }
  static Step Button(int id) {
    return Do([id] { ::SendMessageW(Shown(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
  }
  static Step CtrlKey(UINT key) {
    return Do([key] {
      mv::input::KeyDown(VK_CONTROL);
      mv::input::Key(key);
      mv::input::KeyUp(VK_CONTROL);
    });
  }
  // The tasks written, a line each: indentation by level, then title,
  // duration, start, end and complete.
  std::vector<std::string> Written() {
    CPPTaskTree tree;
    CPPTaskStoreFile store(tree, mv::Utf8ToUtf16(m_path.string()));
    EXPECT_TRUE(store.Read()) << store.Error();
    std::vector<std::string> lines;
    for (CPPTask* task : tree.PreOrder()) {
      std::string line = TaskFileLine(*task);
      lines.push_back(std::string(static_cast<std::size_t>(task->Level() - 1), ' ') + line.substr(line.find('\t', 2) + 1));
    }
    return lines;
  }

  std::filesystem::path m_folder, m_path;
};

TEST_F(TaskDialog, ShowsTheTasksAndCancelLeavesTheFile) {
  UseFixture("task_list.txt");
  const std::string before = Bytes(m_path);
  auto shot = [](const char* name) {
    return Do([name] {
      mv::PumpMessages();
      mv::apptest::ExpectScreenAsBefore(name);
    });
  };
  const int result = RunDialog({WhenShown([] {}), shot("task_dialog.png"),
                                // Draft to Ship's complete value: the focus row highlighted, the
                                // other rows white on dark blue, Design's grey values unselected.
                                Do([] { ClickCell(2, 0); }),
                                Do([] {
                                  mv::input::KeyDown(VK_SHIFT);
                                  ClickCell(4, 4);
                                  mv::input::KeyUp(VK_SHIFT);
                                }),
                                shot("task_dialog_selection.png"),
                                // The editor over the focus cell, which painting leaves alone.
                                Do([] { mv::input::Text(u"5"); }), shot("task_dialog_editing.png"),
                                Do([] { mv::input::Key(VK_ESCAPE); }),
                                // Edits that Cancel must throw away.
                                CtrlKey(VK_DELETE), Button(IDCANCEL)});
  EXPECT_EQ(result, -1);
  EXPECT_EQ(Bytes(m_path), before);
}

TEST_F(TaskDialog, EditsInsertsAndIndentsThenCreateWrites) {
  UseFixture("task_list.txt");
  const int result = RunDialog({WhenShown([] { ClickCell(3, 1); }),  // Review's duration
                                Do([] { mv::input::Text(u"7"); }),    // opens the editor with 7
                                Do([] { mv::input::Key(VK_RETURN); }),
                                Do([] { mv::input::Text(u"-"); }),    // a minus sign inserts before Review
                                CtrlKey(VK_RIGHT),                    // ... and indents it under Draft
                                CtrlKey(VK_RIGHT),                    // the first of its level: nothing
                                Do([] { ClickCell(1, 2); }),          // Design's start is read-only
                                Do([] { mv::input::Text(u"9"); }),
                                Button(kTaskCreateButton)});
  EXPECT_EQ(result, 0);
  const std::vector<std::string> lines = Written();
  ASSERT_EQ(lines.size(), 5u);
  const auto today = static_cast<long>(NextWorkingDay(TodaySerial()));
  const std::string day = std::to_string(today);
  EXPECT_EQ(lines[0].substr(0, 7), "Design\t");
  EXPECT_EQ(lines[1].substr(0, 7), " Draft\t");
  EXPECT_TRUE(std::regex_match(lines[2], std::regex("  Task [0-9]+\t1\t" + day + "\t" + day + "\t0.00"))) << lines[2];
  EXPECT_EQ(lines[3], " Review\t7\t38721\t38729\t0.00");
  EXPECT_EQ(lines[4], "Ship\t0\t38730\t38730\t0.00");
}

TEST_F(TaskDialog, DateAndPercentEditorsStoreIntoTheTasks) {
  UseFixture("task_list.txt");
  const int result = RunDialog({WhenShown([] { ClickCell(4, 2); }),  // Ship's start
                                Do([] { mv::input::Key(VK_RETURN); }),  // opens the date editor
                                Do([] {
                                  HWND picker = ::GetFocus();
                                  const SYSTEMTIME shown = planningtest::PickerDate(picker);
                                  EXPECT_EQ(shown.wYear * 10000 + shown.wMonth * 100 + shown.wDay, 20060113);
                                  planningtest::SetPickerDate(picker, 2006, 1, 21);  // a Saturday
                                  mv::input::Key(VK_RETURN);
                                }),
                                Do([] { ClickCell(3, 4); }),  // Review's complete value
                                Do([] { mv::input::Text(u"50%"); }),
                                Do([] { mv::input::Key(VK_RETURN); }), Button(kTaskCreateButton)});
  EXPECT_EQ(result, 0);
  const std::vector<std::string> lines = Written();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Design\t6\t38719\t38726\t66.67");
  EXPECT_EQ(lines[2], " Review\t4\t38721\t38726\t50.00");
  EXPECT_EQ(lines[3], "Ship\t0\t38740\t38740\t0.00");  // moved to the Monday, still a milestone
}

TEST_F(TaskDialog, MissingFileStartsEmptyAndEscapeKeepsTheTitle) {
  const int result = RunDialog({WhenShown([] {}), Button(kTaskInsertButton),
                                Do([] { mv::input::Text(u"x"); }),  // the title editor with "x"
                                Do([] { mv::input::Key(VK_ESCAPE); }), Button(kTaskCreateButton)});
  EXPECT_EQ(result, 0);
  const std::vector<std::string> lines = Written();
  ASSERT_EQ(lines.size(), 1u);
  const std::string day = std::to_string(static_cast<long>(NextWorkingDay(TodaySerial())));
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("Task [0-9]+\t1\t" + day + "\t" + day + "\t0.00"))) << lines[0];
}

TEST_F(TaskDialog, LongListsScrollByWholeRows) {
  {
    std::ofstream file(m_path, std::ios::binary);
    for (int i = 1; i <= 20; ++i) file << "1\t0\tStep " << i << "\t1\t" << 38718 + i << "\t0\t0\r\n";
  }
  const int result = RunDialog({WhenShown([] {
                                  // Two lines down, then the thumb dragged to 40 pixels: a row and a
                                  // bit show the rows from Step 4 on.
                                  ::SendMessageW(GridWindow(), WM_VSCROLL, SB_LINEDOWN, 0);
                                  ::SendMessageW(GridWindow(), WM_VSCROLL, SB_LINEDOWN, 0);
                                  EXPECT_EQ(::GetScrollPos(GridWindow(), SB_VERT), 36);
                                  ::SendMessageW(GridWindow(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
                                }),
                                Do([] {
                                  mv::PumpMessages();
                                  mv::apptest::ExpectScreenAsBefore("task_dialog_scrolled.png");
                                  ClickCell(1, 0);  // the first row shown: Step 4
                                }),
                                Do([] { mv::input::Key(VK_END); }),  // not the grid's: no effect
                                CtrlKey(VK_DOWN), Button(kTaskCreateButton)});
  EXPECT_EQ(result, 0);
  const std::vector<std::string> lines = Written();
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[3].substr(0, 7), "Step 5\t");
  EXPECT_EQ(lines[4].substr(0, 7), "Step 4\t");
}

}  // namespace
}  // namespace mv::wizards

namespace mv::wizards {
namespace {

// The dialog on a real X server (display_shot.sh), opened by the library in
// the test program's display connection; the shots are left for a look.
// Skipped without one.
class TaskDialogOnDisplay : public TaskDialog {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || std::getenv("MV_SHOT_DIR") == nullptr) {
      GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    }
    TaskDialog::SetUp();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    mv::StopDisplay();
    TaskDialog::TearDown();
  }
  // Lets the server draw for a few ticks, then takes the screen.
  static std::vector<Step> Shot(const std::string& name) {
    auto waited = std::make_shared<int>(0);
    return {[waited] { return ++*waited > 30; },
            [name] {
              const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/" + name;
              EXPECT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
              return true;
            }};
  }
};

TEST_F(TaskDialogOnDisplay, GridWithTheFocusRow) {
  UseFixture("task_list.txt");
  std::vector<Step> steps = {WhenShown([] {
    ::SendMessageW(GridWindow(), WM_LBUTTONDOWN, 0, MAKELPARAM(100, 47));  // Draft's title
    ::SendMessageW(GridWindow(), WM_LBUTTONUP, 0, MAKELPARAM(100, 47));
  })};
  for (Step& step : Shot("task_dialog_x11.png")) steps.push_back(std::move(step));
  steps.push_back(Button(IDCANCEL));
  EXPECT_EQ(RunDialog(std::move(steps)), -1);
}

}  // namespace
}  // namespace mv::wizards
