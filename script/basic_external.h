// Procedures of outside libraries declared by scripts (Declare ... Lib), and
// the process-wide cache of libraries that LoadLibrary keeps loaded.
#pragma once

#include <memory>
#include <string>

class CBProgram;
class CFunctionItem;

namespace mv {
class SharedLibrary;

// One loaded library; released when its last reference goes.
struct ModuleRecord {
  std::u16string name;                     // as written in the script
  std::unique_ptr<SharedLibrary> library;  // null when loading failed
  ~ModuleRecord();
};
}  // namespace mv

// Performs one call: the arguments are on the stack in source order; they
// are popped and, unless the procedure is a Sub, the result is pushed.
// Failures raise run-time errors 48 (library), 50 (entry), 49 (calling
// convention), 51 (internal) or 70 (external libraries switched off).
void CallExternal(CFunctionItem& item, CBProgram* program);
// LoadLibrary: the cached record of exactly that name with one more
// reference, or a newly loaded one; null when it cannot be loaded.
std::shared_ptr<mv::ModuleRecord> LoadModule(const std::u16string& name, CBProgram* program);
// FreeLibrary: drops the first cache reference of exactly that name.
void FreeModule(const std::u16string& name);
