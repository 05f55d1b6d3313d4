// The "Task Properties" dialog: the tasks of a task file in the grid, with
// buttons and Ctrl+arrow keys that insert, delete, move, indent and outdent
// them. The controller carries the commands out on the task tree and keeps
// the grid's rows (one a task, in pre-order, below the header) in step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_dialog.h"
#include "wizards/planning/grid_editors.h"
#include "wizards/planning/grid_window.h"
#include "wizards/planning/task_tree.h"

namespace mv::wizards {

inline constexpr int kTaskInsertButton = 1201, kTaskDeleteButton = 1202, kTaskUpButton = 1203,
                     kTaskDownButton = 1204, kTaskShiftLeftButton = 1205, kTaskShiftRightButton = 1206,
                     kTaskCreateButton = 1207, kTaskGridPlaceholder = 1208;

class CPPTaskPropDlg;

class CPPTaskPropDlgController {
 public:
  CPPTaskPropDlgController(CPPTaskTree& tree, CPPTaskPropDlg& dialog) : m_tree(tree), m_dialog(dialog) {}
  virtual ~CPPTaskPropDlgController() = default;

  CPPTask* RowTask(int row) const;
  int FindRow(const CPPTask* task) const;
  void FillRow(CPPTask& task, int row);
  void RefreshAll();
  void RefreshTasks(const std::vector<CPPTask*>& tasks);
  void RefreshTaskAndAncestors(int row);
  bool GetSelectedTasks(std::vector<CPPTask*>& tasks, bool topmostOnly) const;

  void Insert();
  bool Up();
  bool Down();
  void Delete();
  void ShiftLeft();
  void ShiftRight();
  // Enables the buttons that apply to the focus task and the selection.
  void UpdateButtons();

 private:
  CPPGridCross* Grid() const;
  CPPTask* FocusTask() const;
  bool Move(bool up);

  CPPTaskTree& m_tree;
  CPPTaskPropDlg& m_dialog;
};

class CPPTaskPropDlg : public CDialog, public CPPGridCrossEventsListener {
 public:
  CPPTaskPropDlg();
  ~CPPTaskPropDlg() override;

  void SetController(CPPTaskPropDlgController* controller) { m_controller = controller; }
  CPPGridCross* Grid() const { return m_builder.Grid(); }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnEditEnded(CPPGridCross* grid, int row, int column) override;
  void OnFocusChanged(CPPGridCross* grid) override;
  bool OnKey(CPPGridCross* grid, int key, int flags) override;

 private:
  void AddColumns(CPPGridCross& grid);

  CPPGridCrossBuilder m_builder;
  std::unique_ptr<CPPGridCrossEditText<CPPTask>> m_titleEditor;
  std::unique_ptr<CPPGridCrossEditNumber<CPPTask>> m_durationEditor, m_completeEditor;
  std::unique_ptr<CPPGridCrossEditDate<CPPTask>> m_startEditor, m_endEditor;
  CPPTaskPropDlgController* m_controller = nullptr;
};

// The library's entry point: reads the task file at `path`, runs the
// dialog and, unless it was cancelled, writes the file back. 0, or -1 when
// cancelled.
int RunTaskPropDlg(const char16_t* path);

// A task date as the grid shows it, in the order of the user's short date.
std::u16string TaskDateText(double serial);

}  // namespace mv::wizards
