// Outside libraries loaded by file name at run time, and the base through
// which the program binds an importer or exporter library: a missing library
// or entry point disables only the feature that needs it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/shared_library.h"

// Loads a library (a path, or a bare name searched on the loader's path);
// null when it cannot be loaded. The caller frees it with FreeDll.
mv::SharedLibrary* LoadDll(std::u16string_view path);
void FreeDll(mv::SharedLibrary* module);
// The address of an exported name, or null (also for a null module or name).
void* GetProcAddressW(const mv::SharedLibrary* module, const char16_t* name);

// Base of the importer and exporter bindings. A derived binder overrides
// BindEntryPoints and binds its functions with BindFunction.
//
// Load throws the integer 1 when the library cannot be loaded and 2 when
// BindEntryPoints fails, unless quiet is set; then it answers false instead.
class CMVDLLImporter {
 public:
  CMVDLLImporter() = default;
  CMVDLLImporter(const CMVDLLImporter&) = delete;
  CMVDLLImporter& operator=(const CMVDLLImporter&) = delete;
  virtual ~CMVDLLImporter();

  // Unloads a library loaded before, loads `path` and binds it; the path is
  // kept even when loading fails. A library whose binding failed stays loaded.
  virtual bool Load(std::u16string_view path);
  // True when a library was unloaded; clears the path and the binding word.
  virtual bool Unload();
  virtual bool IsLoaded() const { return m_module != nullptr; }
  virtual std::u16string GetPath() const { return m_path; }
  // Answers true in the base: a library without entry points binds.
  virtual bool BindEntryPoints() { return true; }

  void SetQuiet(bool quiet) { m_quiet = quiet; }
  bool IsQuiet() const { return m_quiet; }
  // Why the last Load failed, for the log; empty after a success.
  const std::string& GetLastError() const { return m_lastError; }

 protected:
  // Binds one entry point of the loaded library; false (and `out` null) when
  // it is missing.
  template <typename Fn>
  bool BindFunction(Fn& out, const char16_t* name) {
    out = reinterpret_cast<Fn>(GetProcAddressW(m_module, name));
    if (!out) m_lastError = NoEntryPointMessage(name);
    return out != nullptr;
  }
  const mv::SharedLibrary* Module() const { return m_module; }

  std::uint32_t m_bindingWord = 0;  // reset with the path; free for derived binders

 private:
  std::string NoEntryPointMessage(const char16_t* name) const;

  std::u16string m_path;                  // the library path last loaded
  mv::SharedLibrary* m_module = nullptr;  // owned; null when nothing is loaded
  bool m_quiet = false;
  std::string m_lastError;
};

// The two entry points of the raster-image library. Paths are passed as
// 8-bit text.
struct MVRasterFormatRecord {
  std::uint32_t recordSize;  // bytes of this record
  std::uint32_t formatId;    // the library's own number of the format
  std::uint32_t kind;        // 1024 for a raster image the library reads
  std::uint32_t reserved;
};
inline constexpr std::uint32_t kRasterFormatKindImage = 1024;
// Fills the record for the file; the record is zeroed for a file it cannot read.
using TestRasterFormatFn = void (*)(const char* path, MVRasterFormatRecord* record);
// With a null buffer answers the bytes needed; with a buffer of that size
// fills it with the width and the height (32-bit) and the 32-bit pixels, top
// row first, and answers the same size. 0 on failure.
using ReadRasterImageFn = std::uint32_t (*)(const char* path, void* buffer, std::uint32_t bufferSize);

class RasterLibEntryPoints {
 public:
  // Binds both entry points from the library the application loaded; both
  // stay null when there is no library or an entry point is missing, and the
  // callers test them before use.
  void Bind(const mv::SharedLibrary* module);

  const mv::SharedLibrary* module = nullptr;  // not owned
  ReadRasterImageFn readRasterImage = nullptr;
  TestRasterFormatFn testRasterFormat = nullptr;
};
