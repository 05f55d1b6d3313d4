// Persistence of the task tree: the task file, one tab-separated line a
// task in pre-order (level, summary flag, title, duration, start, end,
// complete), UTF-8 with carriage return and line feed, no byte-order mark.
#pragma once

#include <string>

#include "wizards/planning/task_tree.h"

namespace mv::wizards {

class CPPTaskStore {
 public:
  explicit CPPTaskStore(CPPTaskTree& tree) : m_tree(tree) {}
  virtual bool Read() = 0;
  virtual bool Write() = 0;
  virtual ~CPPTaskStore() = default;

 protected:
  CPPTaskTree& m_tree;
};

class CPPTaskStoreFile : public CPPTaskStore {
 public:
  CPPTaskStoreFile(CPPTaskTree& tree, std::u16string path) : CPPTaskStore(tree), m_path(std::move(path)) {}

  // Replaces the tree with the file's tasks. A missing file gives an empty
  // tree. Reading stops at the first line it cannot read, keeping the tasks
  // before it; then the result is false and Error() says where.
  bool Read() override;
  // Writes the tree in place of the file, all or nothing. When the last
  // Read stopped early, the file as it was is first kept beside it with
  // ".bak" added, so that the lines that were not understood are not lost.
  bool Write() override;

  // Why the last Read or Write failed; empty after a success.
  const std::string& Error() const { return m_error; }

 private:
  std::u16string m_path;
  std::string m_error;
  bool m_readIncomplete = false;
};

// One task's line without its line end, as Write puts it.
std::string TaskFileLine(const CPPTask& task);

}  // namespace mv::wizards
