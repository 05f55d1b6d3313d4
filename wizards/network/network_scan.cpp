#include "wizards/network/network_scan.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/utf16.h"
#include "platform/user/user.h"
#include "wizards/chart/chart_layout.h"
#include "wizards/chart/chart_xml_writer.h"
#include "wizards/chart/garbage.h"
#include "wizards/chart/memory_paper.h"
#include "wizards/chart/url_type.h"
#include "wizards/network/net_children.h"
#include "wizards/network/net_custom_props.h"
#include "wizards/network/net_extractors.h"
#include "wizards/network/net_progress.h"
#include "wizards/wizard_files.h"

namespace mv::wizards::network {

namespace {

constexpr std::int32_t kNetworkWalkLimit = 1048576;
constexpr std::int32_t kScanStackSize = 4096;

char16_t* CallersCopy(const std::u16string& text) {
  auto* copy = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
  if (!copy) return nullptr;
  std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return copy;
}

// Puts the remembered folder back as the scan ends.
class CurrentFolderKeeper {
 public:
  CurrentFolderKeeper() {
    std::error_code error;
    m_folder = std::filesystem::current_path(error);
  }
  ~CurrentFolderKeeper() {
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::current_path(m_folder, ignored);
  }
  CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
  CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

 private:
  std::filesystem::path m_folder;
};

}  // namespace

bool ScanNetworkToDocument(const std::filesystem::path& document, const char16_t* librariesFolder) {
  if (!GarbageKiller::Exists()) CreateUrlTypeTable(librariesFolder);
  bool written = false;
  {
    MemoryPaper paper;
    JThreadManager manager(kScanStackSize);
    WinNetProgress progress(manager, CWnd::FromHandle(::GetActiveWindow()));
    WinNetFactory items;
    StdWinNetSelector selector;
    WinNetChildrenFactory children;
    MemoryShapeFactory shapes;
    if (ScanNetworkToPaper(shapes, kAddToPage, paper, children, &selector, items, progress, manager, nullptr)) {
      NetCustomPropsFactory properties;
      written = WriteFileReplacing(document, [&](std::FILE* file) {
        WriteChartDocument(file, paper, kChartConnector, kNetworkWalkLimit, &properties, false);
      });
    }
  }
  GarbageKiller::DestroyInstance();
  return written;
}

char16_t* RunNetworkScannerWizard(const char16_t* namePrefix, const char16_t* librariesFolder) {
  const std::u16string prefix = namePrefix ? namePrefix : u"";
  if (prefix.find_first_of(u"/\\") != std::u16string::npos) return CallersCopy(u"");
  std::u16string folder = GetDataFolder(true);
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  std::u16string path;
  bool written = false;
  {
    CurrentFolderKeeper keeper;
    std::error_code error;
    std::filesystem::current_path(Utf16ToUtf8(folder), error);
    if (!error) {
      path = folder + prefix + Utf8ToUtf16(std::to_string(NextScanNumber()) + ".mvx");
      written = ScanNetworkToDocument(Utf16ToUtf8(path), librariesFolder);
    }
  }
  return CallersCopy(written ? path : u"");
}

}  // namespace mv::wizards::network
