// Holds at most one outside library loaded by file name. The names are the
// ones the program has always used ("libxml2.dll"); on this system they map
// to the shared objects of the distribution, and only bare names are loaded,
// so the loader searches the system library path and never a folder that a
// document or a user could name.
#pragma once

#include <string>
#include <string_view>

namespace mv {
class SharedLibrary;
}

class CSXLibraryLoader {
 public:
  CSXLibraryLoader() = default;
  CSXLibraryLoader(const CSXLibraryLoader&) = delete;
  CSXLibraryLoader& operator=(const CSXLibraryLoader&) = delete;
  virtual ~CSXLibraryLoader();  // unloads

  // Unloads the library held before, then loads `fileName` (".dll" added when
  // the name has no extension). A null name only unloads and answers false.
  virtual bool Load(const char* fileName);
  virtual bool IsLoaded() const { return m_module != nullptr; }
  // The entry point's address, null when missing or nothing is loaded.
  virtual void* GetProc(const char* name) const;

 private:
  mv::SharedLibrary* m_module = nullptr;  // owned through LoadDll / FreeDll
};

namespace mv {
// The shared-object name a library file name stands for; empty when the
// name is refused (a path, or a ".dll" name without a known counterpart).
// Exposed for tests.
std::string SystemLibraryName(std::string_view fileName);
}  // namespace mv
