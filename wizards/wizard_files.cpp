#include "wizards/wizard_files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/base/utf16.h"
#include "platform/shell/known_folders.h"

namespace mv::wizards {
namespace {

std::string TemporaryFolder() {
  const char* value = std::getenv("TMPDIR");
  std::string folder = value != nullptr && *value != 0 ? value : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

void CopyOut(char16_t* buffer, int size, std::u16string_view text) {
  if (buffer == nullptr || size <= 0) return;
  text.copy(buffer, static_cast<std::size_t>(size) - 1);
  buffer[std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1)] = 0;
}

}  // namespace

int SelectTmpFile(char16_t* buffer, int size) {
  std::string name = TemporaryFolder() + "MVWizXXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    CopyOut(buffer, size, u"");
    return -1;
  }
  close(fd);
  std::error_code ignored;
  std::filesystem::remove(name, ignored);
  const std::u16string path = Utf8ToUtf16(name);
  if (path.size() >= static_cast<std::size_t>(std::max(size, 0))) {
    CopyOut(buffer, size, u"");
    return 0;
  }
  CopyOut(buffer, size, path);
  return 1;
}

std::u16string GetProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return u"";
  std::u16string folder = Utf8ToUtf16(program.parent_path().string());
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  return folder;
}

std::u16string GetDataFolder(bool create) {
  std::u16string folder;
  if (const char* appData = std::getenv("APPDATA"); appData != nullptr && *appData != 0) {
    folder = Utf8ToUtf16(appData);
  } else if (const std::string data = XdgDataHome(); !data.empty()) {
    folder = Utf8ToUtf16(data);
  }
  if (folder.empty()) {
    folder = GetProgramFolder();
  } else if (folder.back() != u'/') {
    folder += u'/';
  }
  for (const char16_t* level : {u"Halvard/", u"commonData/"}) {
    folder += level;
    if (create) {
      std::error_code ignored;
      std::filesystem::create_directory(Utf16ToUtf8(folder), ignored);
    }
  }
  return folder;
}

int NextScanNumber() {
  constexpr const char* kCounterFile = "networkScanerFileNumber.txt";
  int number = 0;
  {
    std::ifstream in(kCounterFile);
    if (!(in >> number) || number == std::numeric_limits<int>::max()) number = 0;
  }
  ++number;
  // A counter that cannot be written gives the same number next time.
  std::ofstream out(kCounterFile, std::ios::trunc);
  out << number;
  return number;
}

}  // namespace mv::wizards
