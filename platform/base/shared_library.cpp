#include "platform/base/shared_library.h"

#include <dlfcn.h>

namespace mv {

Result<std::unique_ptr<SharedLibrary>> SharedLibrary::Load(const std::string& fileName, bool keepMapped) {
  if (fileName.empty()) return Error{"cannot load a library without a file name"};
  dlerror();
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL | (keepMapped ? RTLD_NODELETE : 0));
  if (!handle) {
    const char* reason = dlerror();
    return Error{"cannot load library \"" + fileName + "\": " + (reason ? reason : "unknown reason")};
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, fileName));
}

SharedLibrary::~SharedLibrary() { dlclose(m_handle); }

Result<void*> SharedLibrary::Symbol(const std::string& name) const {
  dlerror();
  void* address = dlsym(m_handle, name.c_str());
  // A symbol may legitimately have the address 0; only dlerror tells.
  if (const char* reason = dlerror())
    return Error{"library \"" + m_fileName + "\" has no entry point \"" + name + "\" (" + reason + ")"};
  if (!address) return Error{"library \"" + m_fileName + "\" has no entry point \"" + name + "\""};
  return address;
}

}  // namespace mv
