// Loading an optional outside library by file name at run time and binding
// its entry points by exported name, so that a missing library or entry point
// disables only the feature that needs it, with a message saying which.
#pragma once

#include <memory>
#include <string>

#include "platform/base/result.h"

namespace mv {

class SharedLibrary {
 public:
  // `fileName` is either a bare name searched on the loader's path
  // ("libcurl.so.4") or a path. The error names the file and the loader's
  // reason. With `keepMapped` the library stays in memory after it is
  // released, for libraries whose start-up data would otherwise be lost
  // (and seen as leaked) when they are unloaded.
  static Result<std::unique_ptr<SharedLibrary>> Load(const std::string& fileName, bool keepMapped = false);

  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();  // unloads

  // The address of an exported symbol; the error names symbol and library.
  Result<void*> Symbol(const std::string& name) const;

  // Binds a function pointer type: `auto f = lib->Function<int (*)(int)>("twice");`
  template <typename Fn>
  Result<Fn> Function(const std::string& name) const {
    Result<void*> address = Symbol(name);
    if (!address.ok()) return address.error();
    return reinterpret_cast<Fn>(address.value());
  }

  const std::string& FileName() const { return m_fileName; }

 private:
  SharedLibrary(void* handle, std::string fileName) : m_handle(handle), m_fileName(std::move(fileName)) {}

  void* m_handle;
  std::string m_fileName;
};

}  // namespace mv
