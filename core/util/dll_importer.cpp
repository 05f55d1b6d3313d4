#include "core/util/dll_importer.h"

#include <memory>
#include <utility>

#include "platform/base/utf16.h"

mv::SharedLibrary* LoadDll(std::u16string_view path) {
  mv::Result<std::unique_ptr<mv::SharedLibrary>> library = mv::SharedLibrary::Load(mv::Utf16ToUtf8(path));
  return library.ok() ? std::move(library).value().release() : nullptr;
}

void FreeDll(mv::SharedLibrary* module) { std::unique_ptr<mv::SharedLibrary> owner(module); }

void* GetProcAddressW(const mv::SharedLibrary* module, const char16_t* name) {
  if (!module || !name) return nullptr;
  mv::Result<void*> address = module->Symbol(mv::Utf16ToUtf8(name));
  return address.ok() ? address.value() : nullptr;
}

CMVDLLImporter::~CMVDLLImporter() { CMVDLLImporter::Unload(); }

bool CMVDLLImporter::Load(std::u16string_view path) {
  // Loading again would otherwise lose the library loaded before.
  Unload();
  m_lastError.clear();
  mv::Result<std::unique_ptr<mv::SharedLibrary>> library = mv::SharedLibrary::Load(mv::Utf16ToUtf8(path));
  if (!library.ok()) {
    m_lastError = library.error().message;
    if (!m_quiet) throw 1;
    m_path = path;
    return false;
  }
  m_module = std::move(library).value().release();
  const bool bound = BindEntryPoints();
  if (!bound && m_lastError.empty()) m_lastError = "cannot bind the entry points of \"" + mv::Utf16ToUtf8(path) + "\"";
  m_path = path;
  if (!bound && !m_quiet) throw 2;
  return bound;
}

bool CMVDLLImporter::Unload() {
  const bool had = m_module != nullptr;
  FreeDll(std::exchange(m_module, nullptr));
  m_path.clear();
  m_bindingWord = 0;
  return had;
}

std::string CMVDLLImporter::NoEntryPointMessage(const char16_t* name) const {
  return "library \"" + (m_module ? m_module->FileName() : std::string{}) + "\" has no entry point \"" +
         (name ? mv::Utf16ToUtf8(name) : std::string{}) + "\"";
}

void RasterLibEntryPoints::Bind(const mv::SharedLibrary* library) {
  module = library;
  readRasterImage = reinterpret_cast<ReadRasterImageFn>(GetProcAddressW(library, u"ReadRasterImage"));
  testRasterFormat = reinterpret_cast<TestRasterFormatFn>(GetProcAddressW(library, u"TestRasterFormat"));
}
