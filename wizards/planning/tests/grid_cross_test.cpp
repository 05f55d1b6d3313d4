// The grid model against a recording stand-in for its window: structure,
// focus and selection, keys, hit tests, scrolling and the mouse states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizards/planning/grid_cross.h"
#include "wizards/planning/grid_states.h"

namespace mv::wizards {
namespace {

// Scroll bars kept as numbers; every call the grid makes is recorded.
class FakeGridWindow : public IDraw, public IScrollBroadcaster, public IMouseBroadcaster, public IKeyBroadcaster {
 public:
  RECT client{0, 0, 300, 100};
  int horzPos = 0, vertPos = 0, horzMax = 0, vertMax = 0, horzPage = 0, vertPage = 0, cursor = 0;
  std::vector<std::string> calls;
  GridFontRecord font{u"Sans", 12};

  bool GetClientRect(RECT& rect) override {
    rect = client;
    return true;
  }
  COLORREF GetSysColor(int index) override { return RGB(index, index, index); }
  const GridFontRecord& GetFont() override { return font; }
  void InvalidateRect(const RECT& r) override { calls.push_back("invalidate " + Text(r)); }
  void Invalidate() override { calls.push_back("invalidate"); }
  void SetCursorKind(int kind) override { cursor = kind; }
  void SetFocus() override {}
  void InvertBar(const RECT& r) override { calls.push_back("invert " + Text(r)); }
  int GetVertPos() override { return vertPos; }
  int GetHorzPos() override { return horzPos; }
  void SetHorzPos(int p) override { horzPos = std::clamp(p, 0, horzMax); }
  void SetVertPos(int p) override { vertPos = std::clamp(p, 0, vertMax); }
  void SetHorzPage(int n) override { horzPage = n; }
  void SetVertPage(int n) override { vertPage = n; }
  void SetHorzMin(int) override {}
  void SetVertMin(int) override {}
  void SetHorzMax(int n) override { horzMax = n; }
  void SetVertMax(int n) override { vertMax = n; }
  void ScrollWindow(int dx, int dy, const RECT& r) override {
    calls.push_back("scroll " + std::to_string(dx) + "," + std::to_string(dy) + " " + Text(r));
  }
  void AddScrollListener(IScrollListener*) override { ++listeners; }
  void AddMouseListener(IMouseListener*) override { ++listeners; }
  void AddKeyListener(IKeyListener*) override { ++listeners; }
  int listeners = 0;

  static std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

// An editor that records what the grid asks of it.
class RecordingEditor : public CPPGridCrossInplaceEdit {
 public:
  void Begin(const RECT& cell, int row, int column, int character) override {
    log.push_back("begin " + FakeGridWindow::Text(cell) + " " + std::to_string(row) + "," + std::to_string(column) +
                  " " + std::to_string(character));
  }
  void Hide() override { log.push_back("hide"); }
  void LoadValue() override { log.push_back("load"); }
  void StoreValue() override { log.push_back("store"); }
  void SetFont(const GridFontRecord& font) override { log.push_back("font " + std::to_string(font.height)); }
  std::vector<std::string> log;
};

class Events : public CPPGridCrossEventsListener {
 public:
  void OnEditEnded(CPPGridCross*, int row, int column) override {
    ended.push_back(std::to_string(row) + "," + std::to_string(column));
  }
  void OnRowDeleting(CPPGridCross*, CPPGridCrossRow*) override { ++deleting; }
  bool OnKey(CPPGridCross*, int key, int) override {
    keys.push_back(key);
    return key == 45;
  }
  std::vector<std::string> ended;
  std::vector<int> keys;
  int deleting = 0;
};

class Grid : public ::testing::Test {
 protected:
  // Four columns of 100 pixels under the header row, `rows` rows of 20.
  void Fill(int rows) {
    for (int i = 0; i < 4; ++i) grid.AddColumn(100, u"C" + std::u16string(1, char16_t(u'0' + i)));
    for (int i = 0; i < rows; ++i) {
      const int row = grid.AddRow();
      for (int c = 0; c < 4; ++c) grid.GetRow(row)->GetCell(c)->flags &= ~kCellReadOnly;
    }
    window.Take();
  }
  std::vector<GridCellRect> Selection() { return grid.GetSelectManager().Rects(); }
  std::vector<std::pair<int, int>> SelectedCells() {
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < grid.GetRowCount(); ++r) {
      for (int c = 0; c < grid.GetColumnCount(); ++c) {
        if ((grid.CellAt(r, c)->flags & kCellSelected) != 0) cells.emplace_back(r, c);
      }
    }
    return cells;
  }

  FakeGridWindow window;
  CPPGridCross grid{&window, &window, &window, &window};
};

TEST_F(Grid, StartsWithAHeaderRowAndKeepsTitlesInIt) {
  EXPECT_EQ(window.listeners, 3);
  EXPECT_EQ(window.drawListener, &grid);
  EXPECT_EQ(grid.GetRowCount(), 1);
  EXPECT_EQ(grid.GetFixedRowCount(), 1);
  EXPECT_TRUE(grid.GetRow(0)->header);
  EXPECT_EQ(grid.textColour, RGB(8, 8, 8));
  EXPECT_EQ(grid.headerBackground, RGB(15, 15, 15));
  EXPECT_EQ(grid.font.face, u"Sans");
  // Only a header: no scroll range, keys do nothing.
  grid.UpdateScrollBars();
  EXPECT_EQ(window.vertPage, 0);
  EXPECT_FALSE(grid.OnKey(40, 0));

  grid.AddColumn(80, u"B");
  grid.InsertColumn(0, 60, u"A");
  EXPECT_EQ(grid.GetRow(0)->GetCell(0)->text, u"A");
  EXPECT_EQ(grid.GetRow(0)->GetCell(1)->text, u"B");
  EXPECT_EQ(grid.GetRow(0)->GetCell(0)->flags, 0x4Fu);
  EXPECT_EQ(grid.InsertRow(-3), 0);  // before the header
  EXPECT_EQ(grid.GetRow(0)->GetCell(1)->flags, kNewCellFlags);
  EXPECT_THROW(grid.GetRow(5), std::out_of_range);
  EXPECT_THROW(grid.DeleteRow(5), std::out_of_range);
  Events events;
  grid.eventsListener = &events;
  grid.DeleteRow(1);  // the header stays
  EXPECT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(events.deleting, 0);
  grid.DeleteRow(0);
  EXPECT_EQ(events.deleting, 1);
  grid.eventsListener = nullptr;
}

TEST_F(Grid, LayoutHitTestAndScrollRanges) {
  Fill(10);  // 400 x 220 pixels in a 300 x 100 client
  EXPECT_EQ(window.horzPage, 300);
  EXPECT_EQ(window.vertPage, 80);
  EXPECT_EQ(window.horzMax, 399);
  EXPECT_EQ(window.vertMax, 199);
  RECT cell{};
  ASSERT_TRUE(grid.GetCellRect(2, 1, cell));
  EXPECT_EQ(FakeGridWindow::Text(cell), "100,40,199,59");
  EXPECT_EQ(grid.HitTest(150, 45, false), std::make_pair(2, 1));
  EXPECT_EQ(grid.HitTest(150, 5, false), std::make_pair(-1, 1));   // the header without fixed cells
  EXPECT_EQ(grid.HitTest(150, 5, true), std::make_pair(0, 1));
  EXPECT_EQ(grid.HitTest(1000, 45, false), std::make_pair(2, 3));  // right of the last column
  EXPECT_EQ(grid.GetVisibleRange().lastRow, 4);  // rows 1-4 fill 20 to 99
  EXPECT_EQ(grid.GetFullyVisibleRange().lastRow, 4);
  window.client.bottom = 90;
  EXPECT_EQ(grid.GetVisibleRange().lastRow, 4);  // the row crossing the bottom counts
  EXPECT_EQ(grid.GetVisibleRange().drawnHeight, 90);
  EXPECT_EQ(grid.GetFullyVisibleRange().lastRow, 3);
  window.client.bottom = 100;

  // Scrolled by whole rows: a position inside a row starts at the next.
  window.vertPos = 30;
  EXPECT_EQ(grid.FirstVisibleRow(), 3);
  EXPECT_FALSE(grid.GetCellRect(2, 1, cell));
  EXPECT_EQ(grid.HitTest(150, 25, false), std::make_pair(3, 1));
  window.vertPos = 0;

  CPPGridCross small(&window, &window, &window, &window);
  small.AddColumn(50, u"");
  small.AddRow();
  EXPECT_EQ(small.HitTest(10, 90, false), std::make_pair(-1, 0));  // below the last row
}

TEST_F(Grid, ScrollRequestsMoveTheBarsAndTheWindow) {
  Fill(10);
  grid.LineDown(0);
  EXPECT_EQ(window.vertPos, 20);
  EXPECT_EQ(window.Take(), (std::vector<std::string>{"scroll 0,-20 0,40,300,100", "invalidate 0,80,300,100"}));
  grid.LineUp(0);
  EXPECT_EQ(window.vertPos, 0);
  EXPECT_EQ(window.Take(), (std::vector<std::string>{"scroll 0,20 0,20,300,100", "invalidate 0,20,300,40"}));
  grid.LineUp(0);  // at the top
  EXPECT_TRUE(window.Take().empty());
  grid.PageRight(0);
  EXPECT_EQ(window.horzPos, 300);
  EXPECT_EQ(window.Take(), (std::vector<std::string>{"invalidate 0,0,300,100"}));
  grid.PageRight(0);
  EXPECT_EQ(window.horzPos, 399);
  grid.PageLeft(0);
  EXPECT_EQ(window.horzPos, 99);
  grid.ThumbVert(120);
  EXPECT_EQ(window.vertPos, 120);
  EXPECT_EQ(window.Take().back(), "invalidate 0,20,300,100");
}

TEST_F(Grid, KeysMoveTheFocusAndShiftSelectsARectangle) {
  Fill(10);
  grid.SetFocusCell(1, 0, true);
  EXPECT_EQ(SelectedCells(), (std::vector<std::pair<int, int>>{{1, 0}}));
  EXPECT_TRUE(grid.OnKey(40, kGridShift));
  EXPECT_TRUE(grid.OnKey(40, kGridShift));
  EXPECT_EQ(Selection(), (std::vector<GridCellRect>{{1, 0, 3, 0}}));
  EXPECT_EQ(SelectedCells(), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_TRUE(grid.OnKey(39, 0));
  EXPECT_EQ(grid.GetFocusCell().row, 3);
  EXPECT_EQ(grid.GetFocusCell().column, 1);
  EXPECT_EQ(SelectedCells(), (std::vector<std::pair<int, int>>{{3, 1}}));

  struct Case {
    int fromRow, fromColumn, key, row, column;
  };
  const Case cases[] = {
      {1, 0, 38, 1, 0},   // Up stops below the header
      {1, 0, 37, 1, 0},   // Left at the first column
      {1, 3, 39, 1, 3},   // Right at the last column
      {10, 2, 40, 10, 2}, // Down at the last row
      {4, 2, 34, 8, 2},   // Page Down scrolls four rows and takes the focus along
  };
  for (const Case& c : cases) {
    window.vertPos = 0;
    grid.SetFocusCell(c.fromRow, c.fromColumn, true);
    window.vertPos = 0;
    EXPECT_TRUE(grid.OnKey(c.key, 0));
    EXPECT_EQ(grid.GetFocusCell().row, c.row) << c.key << " from " << c.fromRow;
    EXPECT_EQ(grid.GetFocusCell().column, c.column) << c.key;
  }
  // Page Down with nothing left to scroll: the last row.
  window.vertPos = window.vertMax;
  grid.SetFocusCell(9, 0, true);
  window.vertPos = window.vertMax;
  EXPECT_TRUE(grid.OnKey(34, 0));
  EXPECT_EQ(grid.GetFocusCell().row, 10);

  // Moving the focus below the client scrolls it into view.
  window.vertPos = 0;
  grid.SetFocusCell(7, 0, true);
  EXPECT_EQ(grid.FirstVisibleRow(), 4);

  // Deleting the focus row leaves a stale cache that is rebuilt.
  grid.DeleteRow(7);
  EXPECT_EQ(grid.GetFocusCell().cell, nullptr);
  EXPECT_EQ(grid.GetFocusCell().row, -1);
}

TEST_F(Grid, EditingStartsFromKeysAndReportsTheEnd) {
  Fill(3);
  RecordingEditor editor;
  editor.grid = &grid;
  grid.GetColumn(1)->editor = &editor;
  Events events;
  grid.eventsListener = &events;
  grid.GetRow(2)->GetCell(1)->flags |= kCellReadOnly;

  grid.SetFocusCell(1, 1, true);
  EXPECT_TRUE(grid.OnKey('k', 0));  // a letter starts the editor with it
  EXPECT_EQ(editor.log, (std::vector<std::string>{"load", "font 12", "begin 100,20,199,39 1,1 107"}));
  EXPECT_EQ(grid.ActiveEditor(), &editor);
  EXPECT_TRUE(editor.OnKey(13));  // Enter in the editor commits
  EXPECT_EQ(editor.log.back(), "hide");
  EXPECT_EQ(editor.log[editor.log.size() - 2], "store");
  EXPECT_EQ(events.ended, std::vector<std::string>{"1,1"});
  EXPECT_EQ(grid.ActiveEditor(), nullptr);

  editor.log.clear();
  grid.OnKey(13, 0);  // Enter starts it with character 0
  EXPECT_EQ(editor.log.back(), "begin 100,20,199,39 1,1 0");
  EXPECT_TRUE(editor.OnKey(27));  // Escape: hidden, nothing stored
  EXPECT_EQ(editor.log.back(), "hide");
  EXPECT_EQ(std::count(editor.log.begin(), editor.log.end(), "store"), 0);
  EXPECT_FALSE(editor.OnKey('x'));

  editor.log.clear();
  grid.SetFocusCell(2, 1, true);  // read-only
  EXPECT_FALSE(grid.OnKey('k', 0));
  grid.SetFocusCell(1, 0, true);  // no editor in the column
  EXPECT_FALSE(grid.OnKey('k', 0));
  EXPECT_TRUE(editor.log.empty());

  // A double click edits the cell its first click focused, with character 0.
  editor.log.clear();
  grid.OnLButtonDown(0, 150, 25);
  grid.OnLButtonUp(0, 150, 25);
  EXPECT_EQ(grid.OnLButtonDblClk(0, 150, 25), 1);
  EXPECT_EQ(editor.log.back(), "begin 100,20,199,39 1,1 0");
  EXPECT_EQ(grid.OnLButtonDblClk(0, 150, 95), 0);  // below the last row: nothing
  EXPECT_EQ(grid.ActiveEditor(), nullptr);  // the miss ended the edit, committing it
  EXPECT_EQ(editor.log.back(), "hide");

  // Keys the grid does not take go to its owner.
  EXPECT_TRUE(grid.OnKey(45, 0));
  EXPECT_FALSE(grid.OnKey(46, kGridCtrl));
  EXPECT_EQ(events.keys, (std::vector<int>{'k', 'k', 'k', 45, 46}));
  grid.eventsListener = nullptr;
}

TEST_F(Grid, ClicksSelectAndDividersResize) {
  Fill(5);
  grid.OnLButtonDown(0, 150, 25);  // row 1, column 1
  EXPECT_EQ(grid.GetFocusCell().row, 1);
  EXPECT_EQ(grid.GetFocusCell().column, 1);
  EXPECT_NE(grid.CellAt(1, 1)->flags & kCellChecked, 0u);  // every click toggles the checked bit
  grid.OnLButtonUp(0, 150, 25);
  grid.OnLButtonDown(kGridShift, 250, 65);  // row 3, column 2: the rectangle between
  grid.OnLButtonUp(kGridShift, 250, 65);
  const std::vector<std::pair<int, int>> rectangle = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
  EXPECT_EQ(SelectedCells(), rectangle);
  grid.OnLButtonDown(kGridCtrl, 50, 85);  // Ctrl adds one cell
  grid.OnLButtonUp(kGridCtrl, 50, 85);
  std::vector<std::pair<int, int>> added = rectangle;
  added.emplace_back(4, 0);
  EXPECT_EQ(SelectedCells(), added);

  // Dragging from a cell keeps it as one corner.
  grid.OnLButtonDown(0, 250, 65);
  grid.OnMouseMove(0, 50, 25);
  EXPECT_EQ(Selection().back(), (GridCellRect{1, 0, 3, 2}));
  grid.OnMouseMove(0, 150, 85);
  EXPECT_EQ(Selection().back(), (GridCellRect{3, 1, 4, 2}));
  grid.OnLButtonUp(0, 150, 85);

  // In the header band the left edge of the first column is no divider;
  // that of the second is.
  grid.OnMouseMove(0, 2, 5);
  EXPECT_EQ(window.cursor, 1);
  grid.OnMouseMove(0, 102, 5);
  EXPECT_EQ(window.cursor, 2);
  // Pressed right of the divider between columns 1 and 2: column 1 resizes.
  window.Take();
  grid.OnLButtonDown(0, 202, 5);
  grid.OnMouseMove(0, 230, 5);
  grid.OnLButtonUp(0, 240, 5);
  EXPECT_EQ(grid.GetColumn(1)->width, 140);
  EXPECT_EQ(window.horzMax, 439);
  EXPECT_EQ(window.cursor, 1);
  const std::vector<std::string> calls = window.Take();
  EXPECT_EQ(calls.front(), "invert 202,0,204,100");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "invert 230,0,232,100"), 2);  // drawn and erased
  // Press and release without moving changes nothing.
  grid.OnMouseMove(0, 239, 5);
  grid.OnLButtonDown(0, 239, 5);
  grid.OnLButtonUp(0, 239, 5);
  EXPECT_EQ(grid.GetColumn(1)->width, 140);
}

}  // namespace
}  // namespace mv::wizards
