#include "wizards/web/web_pipeline.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/util/shell_open.h"
#include "platform/base/utf16.h"
#include "wizards/chart/chart_layout.h"
#include "wizards/chart/chart_xml_writer.h"
#include "wizards/chart/garbage.h"
#include "wizards/chart/link_list_writer.h"
#include "wizards/chart/memory_paper.h"
#include "wizards/chart/tree_walkers.h"
#include "wizards/chart/url_type.h"
#include "wizards/web/web_wizard_dialog.h"

namespace mv::wizards::web {

namespace {

constexpr std::int32_t kNoDepthLimit = 32768;
constexpr int kResultBufferSize = 256;

void CopyOut(char16_t* buffer, const std::u16string& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), kResultBufferSize - 1);
  text.copy(buffer, n);
  buffer[n] = 0;
}

int RunWebWizard(char16_t* buffer, int mode, AdaptorSettingsFactory& factory, std::int32_t rootType,
                 bool withLinkList) {
  if (!buffer) return 0;
  const std::string folder = WebResultFolder();
  const std::filesystem::path document = folder.empty() ? std::filesystem::path() : std::filesystem::path(folder + "out.mvx");
  const std::filesystem::path linkList = folder.empty() || !withLinkList ? std::filesystem::path() : std::filesystem::path(folder + "out.html");
  // The caller finds the path whatever the outcome.
  CopyOut(buffer, Utf8ToUtf16(document.string()));
  if (document.empty()) return 0;
  CWebWizardDlg dialog(mode);
  if (dialog.DoModal() != IDOK) return 0;
  WebScanRequest request;
  request.mode = mode;
  request.startAddress = dialog.EnteredText();
  request.settings = dialog.ScannerSettings();
  return RunConfirmedWebScan(request, factory, rootType, document, linkList) ? 1 : 0;
}

}  // namespace

bool BuildWebCharts(const WebSiteMapperAdapter& block, CollectorSettings& settings, DrawNodeFactory& drawFactory,
                    std::int32_t rootType, const std::vector<WebOutput>& outputs) {
  const std::int32_t depthLimit = block.depthLimit == 0 ? kNoDepthLimit : block.depthLimit;
  ItemStore store;
  {
    TagCollector collector(settings, rootType, settings.startAddress, depthLimit, block.userName, block.password);
    if (!collector.Collect()) return false;
    collector.Store().MoveTo(store);
  }
  if (store.Count() == 0) return false;
  // The items' login pointed into the collector, which is gone.
  auto it = store.CreateIterator();
  for (it->First(); it->IsValid(); it->Next()) {
    auto* item = static_cast<TagItem*>(it->Current());
    item->user = nullptr;
    item->password = nullptr;
  }
  AddCrossLinkItems(store);
  TagNodeFactory nodes(kBaseNodeSize, kBaseNodeSize);
  const VectorScale scale(block.depthScales);
  for (const WebOutput& output : outputs) {
    ItemStore reduced;
    auto chart = BuildTagChart(store, nodes, &scale, output.walkerFactory, reduced);
    ApplyWebLayout(*chart, block.layoutCode, output.mode, *output.paper, drawFactory);
  }
  return true;
}

bool RunConfirmedWebScan(const WebScanRequest& request, AdaptorSettingsFactory& factory, std::int32_t rootType,
                         const std::filesystem::path& documentPath, const std::filesystem::path& linkListPath,
                         const std::function<std::unique_ptr<Progress>()>& makeProgress) {
  if (!GarbageKiller::Exists()) CreateUrlTypeTable(nullptr);
  bool written = false;
  {
    WebSiteMapperAdapter block(request.startAddress, request.mode == kBuilderMode ? nullptr : request.settings);
    block.makeProgress = makeProgress;
    auto settings = factory.Create(block);
    MemoryPaper documentPage, listPage;
    HTreeWalkerFactory walker(kDocumentNodeLimit);
    const std::vector<WebOutput> outputs = {{&walker, kAddToPage, &documentPage}, {nullptr, kAddToPage, &listPage}};
    MemoryShapeFactory shapes;
    const bool built = BuildWebCharts(block, *settings, shapes, rootType, outputs);
    settings.reset();
    if (built) {
      written = WriteFileReplacing(documentPath, [&](std::FILE* file) {
        WriteChartDocument(file, documentPage, block.layoutCode, kDocumentNodeLimit, nullptr, true);
      });
    }
    if (written && block.openHtmlResult && !linkListPath.empty()) {
      WriteFileReplacing(linkListPath, [&](std::FILE* file) { WriteLinkList(file, listPage); });
      ShellOpenFile(Utf8ToUtf16(linkListPath.string()));
    }
  }
  GarbageKiller::DestroyInstance();
  return written;
}

std::string WebResultFolder() {
  const char* value = std::getenv("TMPDIR");
  std::string folder = value != nullptr && *value != 0 ? value : "/tmp";
  if (folder.back() != '/') folder += '/';
  // A fixed file name in a shared folder is anybody's to plant: the results
  // live in a folder only this user can enter.
  folder += "MVWizards-" + std::to_string(::getuid()) + "/";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info;
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 077) != 0)
    return {};
  return folder;
}

int RunSiteMapperWizard(char16_t* buffer) {
  DialogSettingsFactory factory;
  return RunWebWizard(buffer, kMapperMode, factory, kHomePageType, true);
}

int RunSiteScannerWizard(char16_t* buffer) {
  FTPSettingsFactory factory;
  return RunWebWizard(buffer, kScannerMode, factory, kRootFolderType, false);
}

int RunSiteBuilderWizard(char16_t* buffer) {
  if (!buffer) return 0;
  CWebWizardDlg dialog(kBuilderMode);
  if (dialog.DoModal() != IDOK) return 0;
  CopyOut(buffer, dialog.EnteredText());
  return 1;
}

}  // namespace mv::wizards::web
