// The task model of the task properties dialog: a tree of tasks with a
// title, start and end dates on a five-day working week, a duration in
// working days and a percentage complete. A task with subtasks is a summary:
// its dates and completion come from its subtasks.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace mv::wizards {

class CPPTaskTree;

class CPPTask {
 public:
  // Inserts the task among `parent`'s subtasks before `index` (appends past
  // the end) and registers it with `tree`. It gets a numbered default title
  // and starts and ends today (the next Monday on a weekend).
  CPPTask(CPPTask* parent, int index, CPPTaskTree* tree);
  // Leaves the tree and the parent; destroys the subtasks.
  virtual ~CPPTask();
  CPPTask(const CPPTask&) = delete;
  CPPTask& operator=(const CPPTask&) = delete;

  CPPTask* Parent() const { return m_parent; }
  const std::vector<CPPTask*>& Subtasks() const { return m_subtasks; }
  bool IsSummary() const { return !m_subtasks.empty(); }
  bool IsMilestone() const { return m_milestone; }
  // Ancestors including the tree's hidden root: 1 for a top-level task.
  int Level() const;
  // The position among the parent's subtasks (0 for the root).
  int Index() const;

  double GetStart() const;
  double GetEnd() const;
  double GetDuration() const;
  double GetComplete() const;
  // Working days done.
  double GetWork() const;
  const std::u16string& GetTitle() const { return m_title; }
  void SetTitle(const std::u16string& title) { m_title = title; }

  // The setters leave summaries alone; dates move to working days.
  void SetStart(double day);
  void SetEnd(double day);
  void SetDuration(double days);
  void SetComplete(double percent);

  CPPTask* CreateChild(int index);
  void MoveTo(CPPTask* parent, int index);
  CPPTask* ChildAt(int index) const;
  bool IsAncestorOf(const CPPTask* task) const;

 private:
  void Attach(CPPTask* parent, int index);
  void Detach();

  CPPTask* m_parent = nullptr;
  std::vector<CPPTask*> m_subtasks;  // owned
  CPPTaskTree* m_tree = nullptr;
  std::u16string m_title;
  double m_start = 0;
  double m_end = 0;
  double m_complete = 0;
  bool m_milestone = false;
};

class CPPTaskTree {
 public:
  CPPTaskTree();
  ~CPPTaskTree();
  CPPTaskTree(const CPPTaskTree&) = delete;
  CPPTaskTree& operator=(const CPPTaskTree&) = delete;

  // The hidden root; its subtasks are the top-level tasks.
  CPPTask* Root() const { return m_root; }
  // A new task under `parent` (the root when null) before `index`.
  CPPTask* CreateTask(CPPTask* parent, int index);
  void Clear();
  bool MoveUp(CPPTask* task);
  bool MoveDown(CPPTask* task);
  // Makes the task the last subtask of its previous sibling.
  bool Indent(CPPTask* task);
  // Moves the task up a level, right after its former parent; the siblings
  // that followed it become its subtasks.
  bool Outdent(CPPTask* task);
  // Drops every task whose ancestor is in the list too, keeping the order.
  static void KeepTopmost(std::vector<CPPTask*>& tasks);
  // All tasks below the root, each before its subtasks.
  std::vector<CPPTask*> PreOrder() const;
  std::size_t TaskCount() const { return m_tasks.size() - 1; }

 private:
  friend class CPPTask;
  std::unordered_set<CPPTask*> m_tasks;  // every task of the tree, root included; made before the root
  CPPTask* m_root = nullptr;
};

// The number the next default title takes; it counts for as long as the
// library stays loaded.
std::int32_t& TaskCounter();

}  // namespace mv::wizards
