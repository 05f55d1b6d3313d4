// From a confirmed web wizard to its files: crawl, lay the site out on one
// page per output, write the native XML document and the HTML link list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "wizards/web/crawl_settings.h"

namespace mv::wizards {
class DrawNodeFactory;
class MemoryPaper;
class TreeWalkerFactory;
}  // namespace mv::wizards

namespace mv::wizards::web {

// Root type codes of the start item.
constexpr std::int32_t kHomePageType = 1;
constexpr std::int32_t kRootFolderType = 27;
// Nodes of the written document, reached first breadth-first.
constexpr std::int32_t kDocumentNodeLimit = 250;

struct WebOutput {
  TreeWalkerFactory* walkerFactory;  // null: every item
  int mode;
  MemoryPaper* paper;
};

// Crawls with `settings` and draws the site into every output's page; false
// when the crawl was cancelled or found nothing.
bool BuildWebCharts(const WebSiteMapperAdapter& block, CollectorSettings& settings, DrawNodeFactory& drawFactory,
                    std::int32_t rootType, const std::vector<WebOutput>& outputs);

// What the wizard dialog hands over.
struct WebScanRequest {
  int mode = kMapperMode;
  std::u16string startAddress;
  const CWebScannerSettings* settings = nullptr;
};

// The scan of a confirmed request: the document at `documentPath` and, when
// the settings ask for it and `linkListPath` is not empty, the link list,
// which is then opened. False when nothing was written.
bool RunConfirmedWebScan(const WebScanRequest& request, AdaptorSettingsFactory& factory, std::int32_t rootType,
                         const std::filesystem::path& documentPath, const std::filesystem::path& linkListPath,
                         const std::function<std::unique_ptr<Progress>()>& makeProgress = {});

// The folder of the web results: a folder of the user's own under the
// temporary folder, made when missing; ends with "/". Empty when it cannot
// be made or is not the user's.
std::string WebResultFolder();

// The launchers behind the exports: the result path goes into `buffer` (at
// least 256 characters). 1 on success, else 0.
int RunSiteMapperWizard(char16_t* buffer);
int RunSiteScannerWizard(char16_t* buffer);
int RunSiteBuilderWizard(char16_t* buffer);

}  // namespace mv::wizards::web
