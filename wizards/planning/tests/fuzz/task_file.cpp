// The task file reader on any bytes: whatever it reads, it writes back as a
// file that reads completely and gives the same tasks again.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/utf16.h"
#include "tools/fuzz/fuzz_file.h"
#include "tools/fuzz/fuzz_target.h"
#include "wizards/planning/task_store.h"

namespace {

std::vector<std::string> TaskLines(const mv::wizards::CPPTaskTree& tree) {
  std::vector<std::string> lines;
  for (const mv::wizards::CPPTask* task : tree.PreOrder()) lines.push_back(mv::wizards::TaskFileLine(*task));
  return lines;
}

}  // namespace

MV_FUZZ_TARGET(task_file) {
  static const mv::fuzz::ScratchFile input("tasks.txt");
  static const mv::fuzz::ScratchFile output("again.txt");
  if (!input.Write(data, size)) return;
  mv::wizards::CPPTaskTree tree;
  mv::wizards::CPPTaskStoreFile(tree, mv::Utf8ToUtf16(input.Path())).Read();
  mv::wizards::CPPTaskStoreFile writer(tree, mv::Utf8ToUtf16(output.Path()));
  if (!writer.Write()) std::abort();
  mv::wizards::CPPTaskTree again;
  if (!mv::wizards::CPPTaskStoreFile(again, mv::Utf8ToUtf16(output.Path())).Read()) std::abort();
  if (TaskLines(again) != TaskLines(tree)) std::abort();
}
