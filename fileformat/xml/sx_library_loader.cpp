#include "fileformat/xml/sx_library_loader.h"

#include <utility>

#include "core/util/dll_importer.h"
#include "platform/base/utf16.h"

namespace mv {

namespace {

struct LibraryName {
  const char* dll;
  const char* sharedObject;
};
// The libraries the program loads by name, and their Debian sonames.
constexpr LibraryName kLibraryNames[] = {
    {"libxml2.dll", "libxml2.so.2"},
    {"libcurl.dll", "libcurl.so.4"},
};

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace

std::string SystemLibraryName(std::string_view fileName) {
  if (fileName.empty() || fileName.find_first_of("/\\:") != std::string_view::npos) return {};
  std::string name(fileName);
  if (name.find('.') == std::string::npos) name += ".dll";
  if (!EndsWithNoCase(name, ".dll")) {
    // Already a shared-object name: searched on the system path as it stands.
    return name.find(".so") != std::string::npos ? name : std::string{};
  }
  for (const LibraryName& entry : kLibraryNames)
    if (EqualsNoCase(std::string_view(name), std::string_view(entry.dll))) return entry.sharedObject;
  return {};
}

}  // namespace mv

CSXLibraryLoader::~CSXLibraryLoader() { FreeDll(std::exchange(m_module, nullptr)); }

bool CSXLibraryLoader::Load(const char* fileName) {
  FreeDll(std::exchange(m_module, nullptr));
  if (!fileName) return false;
  const std::string soname = mv::SystemLibraryName(fileName);
  if (soname.empty()) return false;
  m_module = LoadDll(mv::Utf8ToUtf16(soname));
  return m_module != nullptr;
}

void* CSXLibraryLoader::GetProc(const char* name) const {
  if (!m_module || !name) return nullptr;
  const std::u16string wide = mv::Utf8ToUtf16(name);
  return GetProcAddressW(m_module, wide.c_str());
}
