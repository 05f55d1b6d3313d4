#include "app/default_folders.h"

#include <filesystem>
#include <system_error>

#include "app/preferences.h"
#include "core/util/string_path.h"
#include "platform/base/utf16.h"

namespace mv {

void MakeMissingDefaultFolders(CMVPreferences& prefs, const std::u16string& programFolder,
                               const std::u16string& dataFolder) {
  namespace fs = std::filesystem;
  const fs::path data(ToFileSystemPath(dataFolder));
  if (dataFolder.empty() || !data.is_absolute()) return;
  const CMVPreferences defaults;
  using Text = std::u16string CMVPreferences::*;
  // The dialogs' folders start as copies of the documents and libraries ones.
  constexpr Text kFolders[] = {&CMVPreferences::PathDocs, &CMVPreferences::PathTempls, &CMVPreferences::PathLibs};
  constexpr Text kFollowers[] = {&CMVPreferences::PathDocs, &CMVPreferences::PathTempls, &CMVPreferences::PathLibs,
                                 &CMVPreferences::strOpenDir, &CMVPreferences::strSaveDir};
  for (const Text folder : kFolders) {
    const std::u16string value = prefs.*folder;
    if (value.empty() || value != defaults.*folder) continue;
    const fs::path relative(ToFileSystemPath(value));
    if (!relative.is_relative()) continue;
    std::error_code error;
    if (!programFolder.empty() && fs::is_directory(fs::path(ToFileSystemPath(programFolder)) / relative, error))
      continue;
    const fs::path made = data / relative;
    fs::create_directories(made, error);
    if (!fs::is_directory(made, error)) continue;
    const std::u16string madeText = Utf8ToUtf16(made.lexically_normal().string());
    for (const Text follower : kFollowers)
      if (prefs.*follower == value) prefs.*follower = madeText;
  }
}

}  // namespace mv
