#include "app/plugin_manager.h"

#include <algorithm>
#include <filesystem>

#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "fileformat/xml/new_xml_arch.h"
#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"

namespace {

namespace fs = std::filesystem;

bool HasXmlExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension == ".xml";
}

std::u16string WithoutTrailingSlash(std::u16string folder) {
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  return folder;
}

}  // namespace

int PluginList::Find(std::u16string_view name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_items[static_cast<std::size_t>(i)]->GetName() == name) return i;
  return -1;
}

PluginManager::PluginManager() = default;
PluginManager::~PluginManager() = default;

std::vector<std::u16string> PluginManager::DefaultFolders(const std::u16string& programFolder,
                                                          const std::u16string& dataFolder) {
  std::vector<std::u16string> folders;
  if (!programFolder.empty()) folders.push_back(WithoutTrailingSlash(programFolder) + u"/Plugins");
  if (!dataFolder.empty()) folders.push_back(WithoutTrailingSlash(dataFolder) + u"/Plugins");
  return folders;
}

void PluginManager::LoadPlugins(const std::vector<std::u16string>& folders) {
  m_list.Clear();
  m_libraries.clear();
  m_folders.clear();
  for (const std::u16string& folder : folders) m_folders.push_back(WithoutTrailingSlash(folder));
  for (const std::u16string& folder : m_folders) {
    std::vector<fs::path> files;
    std::error_code error;
    fs::directory_iterator it(mv::ToFileSystemPath(folder), error);
    if (error) continue;
    for (const fs::directory_entry& entry : it)
      if (HasXmlExtension(entry.path()) && entry.is_regular_file(error)) files.push_back(entry.path());
    for (const fs::path& file : files) {
      CNewXmlArch archive;
      if (!archive.Open(file.string(), true)) continue;
      CMVPluginTags tags;
      CMVPluginSerializer reader(folder);
      if (!tags.RegisterTags() || !reader.ReadDescription(archive, tags)) continue;
      std::unique_ptr<PluginDescriptor> descriptor = reader.TakeDescription();
      if (!descriptor) continue;
      if (descriptor->Validate()) {
        if (!descriptor->GetName().empty() && m_list.Find(descriptor->GetName()) < 0)
          m_list.Append(std::move(descriptor));
        continue;
      }
      const std::u16string name =
          descriptor->GetName().empty() ? mv::Utf8ToUtf16(file.stem().string()) : descriptor->GetName();
      std::u16string text = u"Data of a plug-in: " + name + u" are not correct\n\n";
      if (!descriptor->GetErrorText().empty()) text += u"Error:\n" + descriptor->GetErrorText();
      AppMessageBox(text, MB_OK);
    }
  }
}

bool PluginManager::IsAccepted(const PluginDescriptor& descriptor) const {
  return m_accepted && std::find(m_accepted->begin(), m_accepted->end(), descriptor.GetName()) != m_accepted->end();
}

void PluginManager::OfferNewPlugins(const ShowPanel& showFirstStart, const AskAcceptance& ask) {
  for (int i = 0; i < m_list.GetCount(); ++i) {
    PluginDescriptor& descriptor = *m_list.At(i);
    if (IsAccepted(descriptor)) continue;
    if (showFirstStart && descriptor.GetFirstStartPicture()) showFirstStart(descriptor);
    if (ask && ask(descriptor) && m_accepted) m_accepted->push_back(descriptor.GetName());
  }
}

bool PluginManager::IsCommandEnabled(int number) const {
  PluginDescriptor* descriptor = m_list.At(number);
  return descriptor && IsAccepted(*descriptor) && descriptor->ValidateControlPanel();
}

bool PluginManager::LiesInPluginFolder(const std::u16string& path) const {
  std::error_code error;
  const fs::path real = fs::canonical(mv::ToFileSystemPath(path), error);
  if (error) return false;
  for (const std::u16string& folder : m_folders) {
    const fs::path root = fs::canonical(mv::ToFileSystemPath(folder), error);
    if (error) continue;
    const auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd == root.end() && realAt != real.end()) return true;
  }
  return false;
}

bool PluginManager::CallLibrary(PluginDescriptor& descriptor, const std::u16string& argument, std::string& error) {
  if (!IsAccepted(descriptor)) {
    error = "the plug-in has not been accepted";
    return false;
  }
  const std::u16string& path = descriptor.GetLibraryPath();
  if (path.empty()) {
    error = "the plug-in has no library";
    return false;
  }
  if (!LiesInPluginFolder(path)) {
    error = "the plug-in's library lies outside the plug-ins folders";
    return false;
  }
  std::unique_ptr<mv::SharedLibrary>& library = m_libraries[descriptor.GetName()];
  if (!library) {
    // The checked real path is loaded, not the name: the loader searches nothing.
    std::error_code ignored;
    auto loaded = mv::SharedLibrary::Load(fs::canonical(mv::ToFileSystemPath(path), ignored).string());
    if (!loaded.ok()) {
      error = loaded.error().message;
      return false;
    }
    library = std::move(loaded).value();
  }
  auto function = library->Function<MavelinPluginCommandFn>(kPluginEntryPoint);
  if (!function.ok()) {
    error = function.error().message;
    return false;
  }
  const int result = function.value()(mv::Utf16ToUtf8(argument).c_str());
  if (result != 0) error = "the plug-in reported failure " + std::to_string(result);
  return result == 0;
}

bool AskPluginAcceptance(const PluginDescriptor& descriptor) {
  const std::u16string text = u"The plug-in \"" + descriptor.GetName() + u"\" of " + descriptor.GetCompany() +
                              u" is new.\n\nAccept it? An accepted plug-in may run its own code from its folder." +
                              u"\nWithout it, its commands stay disabled and it is offered again at the next start.";
  return AppMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
