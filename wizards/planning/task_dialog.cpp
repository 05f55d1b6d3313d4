#include "wizards/planning/task_dialog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/base/clock.h"
#include "platform/base/locale_info.h"
#include "platform/base/utf16.h"
#include "platform/controls/controls.h"
#include "platform/user/user.h"
#include "wizards/planning/planning_strings.h"
#include "wizards/planning/task_store.h"

namespace mv::wizards {
namespace {

DLGITEMTEMPLATEW TaskItem(const char16_t* cls, const char16_t* text, DWORD id, DWORD style, short x, short y,
                          short cx, short cy) {
  DLGITEMTEMPLATEW item;
  item.windowClass = cls;
  item.title = text;
  item.id = id;
  item.style = WS_CHILD | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

DLGITEMTEMPLATEW TaskButton(const char16_t* text, DWORD id, short y) {
  return TaskItem(u"BUTTON", text, id, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 352, y, 50, 14);
}

DLGTEMPLATEW TaskTemplate() {
  DLGTEMPLATEW dialog;
  dialog.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  dialog.cx = 409;
  dialog.cy = 212;
  dialog.title = u"Task Properties";
  dialog.typeface = u"MS Sans Serif";
  dialog.pointSize = 8;
  dialog.items = {TaskButton(u"Insert Task", kTaskInsertButton, 7),
                  TaskButton(u"Delete Task(s)", kTaskDeleteButton, 24),
                  TaskButton(u"Up", kTaskUpButton, 43),
                  TaskButton(u"Down", kTaskDownButton, 62),
                  TaskButton(u"Shift Left", kTaskShiftLeftButton, 81),
                  TaskButton(u"Shift Right", kTaskShiftRightButton, 101),
                  TaskButton(u"Create", kTaskCreateButton, 174),
                  TaskButton(u"Cancel", IDCANCEL, 191),
                  TaskItem(u"STATIC", u"Static", kTaskGridPlaceholder, 0, 7, 7, 342, 198)};
  return dialog;
}

// Column alignment bits, in column order.
constexpr std::uint32_t kColumnAlignment[5] = {0, kCellAlignRight, kCellAlignCentre, kCellAlignCentre,
                                               kCellAlignRight};

std::u16string TaskCellText(const char* format, double value) {
  char text[400];
  std::snprintf(text, sizeof text, format, value);
  return mv::Utf8ToUtf16(text);
}

}  // namespace

std::u16string TaskDateText(double serial) {
  static const char* const kPatterns[3] = {"%m/%d/%y", "%d/%m/%y", "%y/%m/%d"};
  const int order = mv::UserLocale().dateOrder;
  if (order < 0 || order > 2) return {};
  const std::tm date = TmOfSerial(serial);
  char text[50];
  const std::size_t length = std::strftime(text, sizeof text, kPatterns[order], &date);
  return mv::Utf8ToUtf16(std::string(text, length));
}

// Controller ---------------------------------------------------------------------

CPPGridCross* CPPTaskPropDlgController::Grid() const { return m_dialog.Grid(); }

CPPTask* CPPTaskPropDlgController::RowTask(int row) const {
  CPPGridCross* grid = Grid();
  if (grid == nullptr || row < 0 || row >= grid->GetRowCount() || grid->GetRow(row)->header) return nullptr;
  return static_cast<CPPTask*>(grid->GetRow(row)->data);
}

int CPPTaskPropDlgController::FindRow(const CPPTask* task) const {
  CPPGridCross* grid = Grid();
  for (int row = 0; grid != nullptr && row < grid->GetRowCount(); ++row) {
    if (!grid->GetRow(row)->header && grid->GetRow(row)->data == task) return row;
  }
  return -1;
}

CPPTask* CPPTaskPropDlgController::FocusTask() const {
  CPPGridCross* grid = Grid();
  return grid != nullptr ? RowTask(grid->GetFocusCell().row) : nullptr;
}

void CPPTaskPropDlgController::FillRow(CPPTask& task, int row) {
  CPPGridCross* grid = Grid();
  if (grid == nullptr || row < 0 || row >= grid->GetRowCount()) return;
  const std::u16string texts[5] = {std::u16string(static_cast<std::size_t>(3 * (task.Level() - 1)), u' ') +
                                       task.GetTitle(),
                                   TaskCellText("%.0f", task.GetDuration()), TaskDateText(task.GetStart()),
                                   TaskDateText(task.GetEnd()), TaskCellText("%.1f %%", task.GetComplete())};
  CPPGridCrossRow* line = grid->GetRow(row);
  for (int column = 0; column < std::min(grid->GetColumnCount(), 5); ++column) {
    CPPGridCrossCell* cell = line->GetCell(column);
    cell->text = texts[column];
    cell->flags = (cell->flags & ~kCellAlignHorz) | kColumnAlignment[column];
    // Summary values follow from the subtasks; only their titles are theirs.
    const bool readOnly = column > 0 && task.IsSummary();
    cell->flags = readOnly ? cell->flags | kCellReadOnly : cell->flags & ~kCellReadOnly;
  }
  line->data = &task;
  grid->Redraw();
}

void CPPTaskPropDlgController::RefreshAll() {
  CPPGridCross* grid = Grid();
  if (grid == nullptr) return;
  int row = 1;
  for (CPPTask* task : m_tree.PreOrder()) {
    if (row == grid->GetRowCount()) grid->AddRow();
    FillRow(*task, row++);
  }
  while (grid->GetRowCount() > row) grid->DeleteRow(grid->GetRowCount() - 1);
}

void CPPTaskPropDlgController::RefreshTasks(const std::vector<CPPTask*>& tasks) {
  CPPGridCross* grid = Grid();
  for (int row = 0; grid != nullptr && row < grid->GetRowCount(); ++row) {
    CPPTask* task = RowTask(row);
    if (task != nullptr && std::find(tasks.begin(), tasks.end(), task) != tasks.end()) FillRow(*task, row);
  }
}

void CPPTaskPropDlgController::RefreshTaskAndAncestors(int row) {
  std::vector<CPPTask*> tasks;
  for (CPPTask* task = RowTask(row); task != nullptr && task != m_tree.Root(); task = task->Parent()) {
    tasks.push_back(task);
  }
  RefreshTasks(tasks);
}

bool CPPTaskPropDlgController::GetSelectedTasks(std::vector<CPPTask*>& tasks, bool topmostOnly) const {
  tasks.clear();
  CPPGridCross* grid = Grid();
  if (grid == nullptr) return false;
  std::vector<int> rows;
  grid->GetSelectManager().GetSelectedRows(rows);
  for (int row : rows) {
    if (CPPTask* task = RowTask(row)) tasks.push_back(task);
  }
  if (topmostOnly) CPPTaskTree::KeepTopmost(tasks);
  return !tasks.empty();
}

void CPPTaskPropDlgController::Insert() {
  CPPGridCross* grid = Grid();
  if (grid == nullptr) return;
  grid->EndEdit();
  CPPGridCross::FocusCell target = grid->GetFocusCell();
  CPPTask* focus = FocusTask();
  grid->BeginUpdate();
  if (focus != nullptr) {
    m_tree.CreateTask(focus->Parent(), focus->Index());  // it takes the focus task's row
  } else {
    m_tree.CreateTask(nullptr, 0);
    target.row = 1;
    target.column = 0;
  }
  RefreshAll();
  grid->SetFocusCell(target.row, target.column, true);
  grid->EndUpdate();
}

bool CPPTaskPropDlgController::Move(bool up) {
  CPPGridCross* grid = Grid();
  if (grid == nullptr) return false;
  grid->EndEdit();
  CPPTask* focus = FocusTask();
  if (focus == nullptr || !(up ? m_tree.MoveUp(focus) : m_tree.MoveDown(focus))) return false;
  const int column = grid->GetFocusCell().column;
  grid->BeginUpdate();
  RefreshAll();
  grid->SetFocusCell(FindRow(focus), column, true);
  grid->EndUpdate();
  return true;
}

bool CPPTaskPropDlgController::Up() { return Move(true); }
bool CPPTaskPropDlgController::Down() { return Move(false); }

void CPPTaskPropDlgController::Delete() {
  CPPGridCross* grid = Grid();
  if (grid == nullptr) return;
  grid->EndEdit();
  const CPPGridCross::FocusCell focus = grid->GetFocusCell();
  grid->BeginUpdate();
  std::vector<CPPTask*> tasks;
  if (GetSelectedTasks(tasks, true)) {
    for (CPPTask* task : tasks) delete task;  // with its subtasks
    RefreshAll();
  }
  const int row = focus.row < grid->GetRowCount() ? focus.row : grid->GetRowCount() - 1;
  grid->SetFocusCell(row, focus.column, true);
  grid->EndUpdate();
}

void CPPTaskPropDlgController::ShiftLeft() {
  CPPGridCross* grid = Grid();
  if (grid == nullptr) return;
  grid->EndEdit();
  std::vector<CPPTask*> tasks;
  if (!GetSelectedTasks(tasks, true)) return;
  for (CPPTask* task : tasks) m_tree.Outdent(task);
  RefreshAll();
}

void CPPTaskPropDlgController::ShiftRight() {
  // An open editor stays: indenting keeps every task on its row.
  std::vector<CPPTask*> tasks;
  if (!GetSelectedTasks(tasks, true)) return;
  for (CPPTask* task : tasks) m_tree.Indent(task);
  RefreshAll();
}

void CPPTaskPropDlgController::UpdateButtons() {
  HWND dialog = m_dialog.GetSafeHwnd();
  if (dialog == nullptr) return;
  std::vector<CPPTask*> tasks;
  const bool selected = GetSelectedTasks(tasks, true);
  CPPTask* focus = FocusTask();
  const bool notFirst = focus != nullptr && focus->Index() > 0;
  const bool notLast =
      focus != nullptr && static_cast<std::size_t>(focus->Index()) + 1 < focus->Parent()->Subtasks().size();
  const bool nested = focus != nullptr && focus->Parent() != m_tree.Root();
  ::EnableWindow(::GetDlgItem(dialog, kTaskDeleteButton), selected);
  ::EnableWindow(::GetDlgItem(dialog, kTaskUpButton), notFirst);
  ::EnableWindow(::GetDlgItem(dialog, kTaskShiftRightButton), notFirst);
  ::EnableWindow(::GetDlgItem(dialog, kTaskDownButton), notLast);
  ::EnableWindow(::GetDlgItem(dialog, kTaskShiftLeftButton), nested);
}

// Dialog -------------------------------------------------------------------------

CPPTaskPropDlg::CPPTaskPropDlg() { InitModalIndirect(TaskTemplate()); }

CPPTaskPropDlg::~CPPTaskPropDlg() {
  // The editors are the grid window's children: they go before it.
  m_titleEditor.reset();
  m_durationEditor.reset();
  m_completeEditor.reset();
  m_startEditor.reset();
  m_endEditor.reset();
}

void CPPTaskPropDlg::AddColumns(CPPGridCross& grid) {
  CPPGridCrossWindow& window = *m_builder.Window();
  m_titleEditor = std::make_unique<CPPGridCrossEditText<CPPTask>>(
      [](const CPPTask& task) { return task.GetTitle(); },
      [](CPPTask& task, const std::u16string& title) { task.SetTitle(title); });
  m_durationEditor = std::make_unique<CPPGridCrossEditNumber<CPPTask>>(
      [](const CPPTask& task) { return task.GetDuration(); }, [](CPPTask& task, double n) { task.SetDuration(n); });
  m_startEditor = std::make_unique<CPPGridCrossEditDate<CPPTask>>(
      [](const CPPTask& task) { return task.GetStart(); }, [](CPPTask& task, double d) { task.SetStart(d); });
  m_endEditor = std::make_unique<CPPGridCrossEditDate<CPPTask>>([](const CPPTask& task) { return task.GetEnd(); },
                                                                [](CPPTask& task, double d) { task.SetEnd(d); });
  m_completeEditor = std::make_unique<CPPGridCrossEditNumber<CPPTask>>(
      [](const CPPTask& task) { return task.GetComplete(); }, [](CPPTask& task, double p) { task.SetComplete(p); });
  m_titleEditor->CreateIn(window, window.GetFont());
  m_durationEditor->CreateIn(window);
  m_startEditor->CreateIn(window);
  m_endEditor->CreateIn(window);
  m_completeEditor->CreateIn(window);
  m_durationEditor->SetFloat(false, 0);
  m_durationEditor->SetRange(0, 0);
  m_durationEditor->SetRangeEnabled(true, false);
  m_completeEditor->SetFloat(true, 2);
  m_completeEditor->SetRange(0, 100);
  m_completeEditor->SetRangeEnabled(true, true);
  m_completeEditor->SetSuffix(u"%");
  CPPGridCrossInplaceEdit* editors[5] = {m_titleEditor.get(), m_durationEditor.get(), m_startEditor.get(),
                                         m_endEditor.get(), m_completeEditor.get()};
  const int widths[5] = {200, 70, 70, 70, 70};
  for (int column = 0; column < 5; ++column) {
    grid.AddColumn(widths[column], PlanningString(1209 + static_cast<unsigned>(column)));
    editors[column]->grid = &grid;
    grid.GetColumn(column)->editor = editors[column];
  }
}

BOOL CPPTaskPropDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (Grid() == nullptr && m_builder.CreateAtControl(kTaskGridPlaceholder, *this)) {
    CPPGridCross& grid = *Grid();
    grid.eventsListener = this;
    grid.readOnlyTextColour = RGB(127, 127, 127);
    grid.defaultRowHeight = 18;
    AddColumns(grid);
  }
  if (m_controller != nullptr) {
    m_controller->RefreshAll();
    m_controller->UpdateButtons();
  }
  return result;
}

BOOL CPPTaskPropDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && m_controller != nullptr) {
    switch (LOWORD(wParam)) {
      case kTaskInsertButton: m_controller->Insert(); return TRUE;
      case kTaskDeleteButton:
        m_controller->Delete();
        m_controller->UpdateButtons();
        return TRUE;
      case kTaskUpButton: m_controller->Up(); return TRUE;
      case kTaskDownButton: m_controller->Down(); return TRUE;
      case kTaskShiftLeftButton:
        m_controller->ShiftLeft();
        m_controller->UpdateButtons();
        return TRUE;
      case kTaskShiftRightButton:
        m_controller->ShiftRight();
        m_controller->UpdateButtons();
        return TRUE;
      case kTaskCreateButton:
        if (Grid() != nullptr) Grid()->EndEdit();
        EndDialog(IDOK);
        return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CPPTaskPropDlg::OnEditEnded(CPPGridCross*, int row, int) {
  if (m_controller != nullptr) m_controller->RefreshTaskAndAncestors(row);
}

void CPPTaskPropDlg::OnFocusChanged(CPPGridCross*) {
  if (m_controller != nullptr) m_controller->UpdateButtons();
}

bool CPPTaskPropDlg::OnKey(CPPGridCross*, int key, int flags) {
  if (m_controller == nullptr) return false;
  const bool ctrl = (flags & kGridCtrl) != 0;
  if (ctrl) {
    switch (key) {
      case 37:
        m_controller->ShiftLeft();
        m_controller->UpdateButtons();
        return true;
      case 38: m_controller->Up(); return true;
      case 39:
        m_controller->ShiftRight();
        m_controller->UpdateButtons();
        return true;
      case 40: m_controller->Down(); return true;
      case 46:
        m_controller->Delete();
        m_controller->UpdateButtons();
        return true;
      default: return false;
    }
  }
  if (key == 45) {  // the Insert key, and the typed minus sign
    m_controller->Insert();
    return true;
  }
  return false;
}

int RunTaskPropDlg(const char16_t* path) {
  if (path == nullptr) return -1;  // no file to edit
  CPPTaskTree tree;
  CPPTaskStoreFile store(tree, path);
  store.Read();
  CPPTaskPropDlg dialog;
  CPPTaskPropDlgController controller(tree, dialog);
  dialog.SetController(&controller);
  const INT_PTR result = dialog.DoModal();
  ::Sleep(0);
  if (result == IDCANCEL) return -1;
  store.Write();
  return 0;
}

}  // namespace mv::wizards
