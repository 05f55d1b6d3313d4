// The library's exported functions, bound by name by the program and by
// scripts. The window-system functions the hook calls (the next hook, the
// key state) are the program's own: the library is loaded into it and binds
// them from it, so it passes events down the program's hook chain.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wizards/cable_lengths.h"
#include "wizards/key_filter.h"
#include "wizards/legacy/site_builder_dialog.h"
#include "wizards/network/net_struct.h"
#include "wizards/network/network_scan.h"
#include "wizards/legacy/site_mapper_dialog.h"
#include "wizards/orgchart/orgchart_state.h"
#include "wizards/orgchart/orgchart_wizard.h"
#include "wizards/planning/calendar_dialog.h"
#include "wizards/planning/task_dialog.h"
#include "wizards/web/web_pipeline.h"
#include "wizards/wizard_files.h"

#define MV_WIZARDS_EXPORT extern "C" __attribute__((visibility("default")))

MV_WIZARDS_EXPORT HHOOK SetHHook(HHOOK hook) { return mv::wizards::TheKeyFilter().hook = hook; }

MV_WIZARDS_EXPORT int SetDisableAllKeys(int flag) {
  mv::wizards::TheKeyFilter().blocking = static_cast<std::uint8_t>(flag & 0xFF);
  return mv::wizards::TheKeyFilter().blocking;
}

MV_WIZARDS_EXPORT int AddEnabledKey(int virtualKey) {
  mv::wizards::TheKeyFilter().enabledKeys.push_back(virtualKey);
  return 0;
}

MV_WIZARDS_EXPORT int ClearEnableKeys() {
  std::vector<std::int32_t>().swap(mv::wizards::TheKeyFilter().enabledKeys);
  return 0;
}

MV_WIZARDS_EXPORT LRESULT LowLevelKeyboardProc(int code, WPARAM message, LPARAM keyRecord) {
  return mv::wizards::FilterKeyEvent(code, message, keyRecord);
}

MV_WIZARDS_EXPORT int SelectTmpFile(char16_t* buffer, int size) { return mv::wizards::SelectTmpFile(buffer, size); }

// The organisation-chart wizard and its answers. The strings stay the
// library's until the next run or unload.
namespace {
mv::wizards::OrgChartWizardState& OrgChart() { return mv::wizards::TheOrgChartState(); }
}  // namespace

MV_WIZARDS_EXPORT int DBRunOrgChartWizard() { return mv::wizards::RunOrgChartWizard(OrgChart()) ? 1 : 0; }
MV_WIZARDS_EXPORT int DBIsODBCSource() { return OrgChart().odbcSource ? 1 : 0; }
MV_WIZARDS_EXPORT int DBGetMultiPageSupport() { return OrgChart().onePage ? 0 : 1; }
MV_WIZARDS_EXPORT const char16_t* DBGetSource() { return OrgChart().source.c_str(); }
MV_WIZARDS_EXPORT const char16_t* DBGetQuery() { return OrgChart().query.c_str(); }
MV_WIZARDS_EXPORT const char16_t* DBGetOrderField() { return OrgChart().reportsToColumn.c_str(); }
MV_WIZARDS_EXPORT const char16_t* DBGetNameField() { return OrgChart().nameColumn.c_str(); }
MV_WIZARDS_EXPORT const char16_t* DBGetTitleField() { return OrgChart().titleColumn.c_str(); }
MV_WIZARDS_EXPORT const char16_t* DBGetMailField() { return OrgChart().mailColumn.c_str(); }
MV_WIZARDS_EXPORT const char16_t* DBGetCustomFields() { return OrgChart().customColumns.c_str(); }

// The legacy site mapper and builder, run modally on the caller's thread.
MV_WIZARDS_EXPORT int SiteMapperDlg(const char16_t* siteMapPath) {
  return mv::wizards::RunSiteMapper(siteMapPath != nullptr ? siteMapPath : u"") ? 0 : -1;
}

MV_WIZARDS_EXPORT int SiteBuilderDlg(const char16_t* siteMapPath) {
  mv::wizards::RunSiteBuilder(siteMapPath != nullptr ? siteMapPath : u"");
  return 0;
}

// The planning dialogs, run modally; 0, or -1 when cancelled.
MV_WIZARDS_EXPORT int PPCalendarPropDlg(char16_t* values) { return mv::wizards::RunCalendarPropDlg(values); }
MV_WIZARDS_EXPORT int PPTaskPropDlg(const char16_t* taskFile) { return mv::wizards::RunTaskPropDlg(taskFile); }

// The web wizards: the result path goes into the caller's buffer of at least
// 256 characters.
MV_WIZARDS_EXPORT int RunSiteMapperWizard(char16_t* buffer, int) { return mv::wizards::web::RunSiteMapperWizard(buffer); }
MV_WIZARDS_EXPORT int RunSiteScannerWizard(char16_t* buffer) { return mv::wizards::web::RunSiteScannerWizard(buffer); }
MV_WIZARDS_EXPORT int RunSiteBuilderWizard(char16_t* buffer) { return mv::wizards::web::RunSiteBuilderWizard(buffer); }

// The network scans: a numbered diagram in the data folder (the returned
// path is the caller's, to release with free), and the raw network
// structure written to the caller's file.
MV_WIZARDS_EXPORT char16_t* RunNetworkScannerWizard(const char16_t* namePrefix, const char16_t* librariesFolder) {
  return mv::wizards::network::RunNetworkScannerWizard(namePrefix, librariesFolder);
}

MV_WIZARDS_EXPORT int NWBuildWinNetworkStruct(const char16_t* path) {
  return mv::wizards::network::BuildWinNetworkStruct(path);
}

// Cable lengths of network chains; the text is the caller's, to release
// with free.
MV_WIZARDS_EXPORT char16_t* CalculateCablesLen(const char16_t* items, const char16_t* seconds, const char16_t* nextItems,
                                               const char16_t* previousItems, const char16_t* lengths, int,
                                               int unit) {
  const auto list = [](const char16_t* text) { return text != nullptr ? std::u16string_view(text) : std::u16string_view(); };
  const std::u16string text = mv::wizards::CalculateCableLengths(list(items), list(seconds), list(nextItems),
                                                                 list(previousItems), list(lengths), unit);
  auto* copy = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
  if (copy == nullptr) return nullptr;
  std::char_traits<char16_t>::copy(copy, text.c_str(), text.size() + 1);
  return copy;
}
