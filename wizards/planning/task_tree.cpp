#include "wizards/planning/task_tree.h"

#include <algorithm>
#include <cmath>

#include "platform/base/utf16.h"
#include "wizards/planning/planning_strings.h"
#include "wizards/planning/serial_dates.h"

namespace mv::wizards {
namespace {

// Dates stay inside the span the pickers show, so that stepping by days
// always ends.
double ClampToDateSpan(double day) { return std::clamp(day, kFirstSerialDate, kLastSerialDate); }

}  // namespace

std::int32_t& TaskCounter() {
  static std::int32_t counter = 0;
  return counter;
}

CPPTask::CPPTask(CPPTask* parent, int index, CPPTaskTree* tree) : m_tree(tree) {
  if (parent != nullptr) Attach(parent, index);
  if (m_tree != nullptr) m_tree->m_tasks.insert(this);
  m_title = PlanningString(kTaskTitleString) + u" " + mv::Utf8ToUtf16(std::to_string(TaskCounter()++));
  const double today = TodaySerial();
  SetStart(today);
  SetEnd(today);
}

CPPTask::~CPPTask() {
  if (m_tree != nullptr) m_tree->m_tasks.erase(this);
  Detach();
  // Each subtask leaves this list as it goes.
  while (!m_subtasks.empty()) delete m_subtasks.back();
}

void CPPTask::Attach(CPPTask* parent, int index) {
  m_parent = parent;
  std::vector<CPPTask*>& siblings = parent->m_subtasks;
  if (index < 0 || static_cast<std::size_t>(index) >= siblings.size()) {
    siblings.push_back(this);
  } else {
    siblings.insert(siblings.begin() + index, this);
  }
}

void CPPTask::Detach() {
  if (m_parent == nullptr) return;
  std::vector<CPPTask*>& siblings = m_parent->m_subtasks;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  m_parent = nullptr;
}

int CPPTask::Level() const {
  int level = 0;
  for (const CPPTask* up = m_parent; up != nullptr; up = up->m_parent) ++level;
  return level;
}

int CPPTask::Index() const {
  if (m_parent == nullptr) return 0;
  const std::vector<CPPTask*>& siblings = m_parent->m_subtasks;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

double CPPTask::GetStart() const {
  if (!IsSummary()) return m_start;
  double earliest = 0;
  for (const CPPTask* sub : m_subtasks) {
    const double start = sub->GetStart();
    if (start != 0 && (earliest == 0 || start < earliest)) earliest = start;
  }
  return earliest;
}

double CPPTask::GetEnd() const {
  if (!IsSummary()) return m_end;
  // Each subtask once: asking the first twice doubled the work at every
  // level of a nested file.
  double latest = m_subtasks.front()->GetEnd();
  for (std::size_t i = 1; i < m_subtasks.size(); ++i) latest = std::max(latest, m_subtasks[i]->GetEnd());
  return latest;
}

double CPPTask::GetDuration() const {
  if (m_milestone) return 0;
  return static_cast<double>(CountWorkingDays(GetStart(), GetEnd()));
}

double CPPTask::GetComplete() const {
  if (!IsSummary()) return m_complete;
  double days = 0;
  for (const CPPTask* sub : m_subtasks) days += sub->GetDuration();
  return days > 0 ? GetWork() / days * 100.0 : m_complete;
}

double CPPTask::GetWork() const {
  if (!IsSummary()) return GetComplete() * GetDuration() * 0.01;
  double work = 0;
  for (const CPPTask* sub : m_subtasks) work += sub->GetWork();
  return work;
}

void CPPTask::SetStart(double day) {
  if (IsSummary() || std::isnan(day)) return;
  day = NextWorkingDay(ClampToDateSpan(day));
  const double duration = GetDuration();
  m_start = day;
  SetDuration(std::trunc(duration));
}

void CPPTask::SetEnd(double day) {
  if (IsSummary() || std::isnan(day)) return;
  day = NextWorkingDay(ClampToDateSpan(day));
  m_end = day;
  if (m_start > day) m_start = day;
}

void CPPTask::SetDuration(double days) {
  if (IsSummary() || std::isnan(days)) return;
  if (days <= 0) {
    m_milestone = true;
    SetEnd(m_start);
    return;
  }
  m_milestone = false;
  SetEnd(m_start + days - 1);
  // Weekends inside the span push the end on until it holds `days` working
  // days (or reaches the last date there is).
  for (double have = GetDuration(); have < days && m_end < kLastSerialDate; have = GetDuration()) {
    SetEnd(m_end + std::max(1.0, std::trunc(days - have)));  // a fraction of a day still steps
  }
}

void CPPTask::SetComplete(double percent) {
  if (IsSummary() || std::isnan(percent)) return;
  m_complete = percent < 0 ? 0 : percent;
}

CPPTask* CPPTask::CreateChild(int index) { return new CPPTask(this, index, m_tree); }

void CPPTask::MoveTo(CPPTask* parent, int index) {
  Detach();
  Attach(parent, index);
}

CPPTask* CPPTask::ChildAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_subtasks.size()) return nullptr;
  return m_subtasks[static_cast<std::size_t>(index)];
}

bool CPPTask::IsAncestorOf(const CPPTask* task) const {
  for (const CPPTask* up = task != nullptr ? task->m_parent : nullptr; up != nullptr; up = up->m_parent) {
    if (up == this) return true;
  }
  return false;
}

CPPTaskTree::CPPTaskTree() : m_root(new CPPTask(nullptr, 0, this)) {}

CPPTaskTree::~CPPTaskTree() { delete m_root; }

CPPTask* CPPTaskTree::CreateTask(CPPTask* parent, int index) {
  return (parent != nullptr ? parent : m_root)->CreateChild(index);
}

void CPPTaskTree::Clear() {
  while (!m_root->Subtasks().empty()) delete m_root->Subtasks().front();
}

bool CPPTaskTree::MoveUp(CPPTask* task) {
  const int index = task->Index();
  if (task->Parent() == nullptr || index == 0) return false;
  task->MoveTo(task->Parent(), index - 1);
  return true;
}

bool CPPTaskTree::MoveDown(CPPTask* task) {
  CPPTask* parent = task->Parent();
  const int index = task->Index();
  if (parent == nullptr || static_cast<std::size_t>(index) + 1 >= parent->Subtasks().size()) return false;
  task->MoveTo(parent, index + 1);
  return true;
}

bool CPPTaskTree::Indent(CPPTask* task) {
  CPPTask* parent = task->Parent();
  const int index = task->Index();
  if (parent == nullptr || index == 0) return false;
  CPPTask* previous = parent->ChildAt(index - 1);
  task->MoveTo(previous, static_cast<int>(previous->Subtasks().size()));
  return true;
}

bool CPPTaskTree::Outdent(CPPTask* task) {
  CPPTask* parent = task->Parent();
  if (parent == nullptr || parent == m_root) return false;
  const std::vector<CPPTask*>& siblings = parent->Subtasks();
  const std::vector<CPPTask*> following(siblings.begin() + task->Index() + 1, siblings.end());
  CPPTask* grandparent = parent->Parent();
  task->MoveTo(grandparent, parent->Index() + 1);
  for (CPPTask* sibling : following) sibling->MoveTo(task, static_cast<int>(task->Subtasks().size()));
  return true;
}

void CPPTaskTree::KeepTopmost(std::vector<CPPTask*>& tasks) {
  const std::vector<CPPTask*> all = tasks;
  std::erase_if(tasks, [&all](const CPPTask* task) {
    return std::any_of(all.begin(), all.end(), [task](const CPPTask* other) { return other->IsAncestorOf(task); });
  });
}

std::vector<CPPTask*> CPPTaskTree::PreOrder() const {
  std::vector<CPPTask*> order;
  std::vector<CPPTask*> pending(m_root->Subtasks().rbegin(), m_root->Subtasks().rend());
  while (!pending.empty()) {
    CPPTask* task = pending.back();
    pending.pop_back();
    order.push_back(task);
    pending.insert(pending.end(), task->Subtasks().rbegin(), task->Subtasks().rend());
  }
  return order;
}

}  // namespace mv::wizards
