// The web wizards' dialog: the start address (or, for the builder, the
// folder) with its history, a summary of the settings and the settings
// sheet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_property_sheet.h"
#include "wizards/web/web_settings.h"

namespace mv::wizards::web {

// Control and template identifiers.
enum WebWizardIds : int {
  kWebWizardDialog = 163,
  kScanPage = 164,
  kLayoutPage = 165,
  kTypesPage = 166,
  kProtocolsPage = 167,
  kAttributesPage = 168,
  kTemplatePage = 169,
  kPromptText = 1101,
  kAddressList = 1102,
  kBrowseButton = 1103,
  kSummaryText = 1104,
  kSettingsButton = 1105,
  kDepthEdit = 1106,
  kDepthSpin = 1107,
  kLoginEdit = 1108,
  kPasswordEdit = 1109,
  kRememberCheck = 1110,
  kShapeTextList = 1111,
  kSizeVariesCheck = 1112,
  kRootSizeList = 1113,  // to 1116
  kFlowchartButton = 1117,
  kTreeButton = 1118,
  kCircularButton = 1119,
  kFirstTypeCheck = 1120,    // to 1135
  kFirstProtocolCheck = 1136,  // to 1142
  kHrefCheck = 1143,
  kSrcCheck = 1144,
  kBackgroundCheck = 1145,
  kActionCheck = 1147,
  kTitleCheck = 1148,
  kAuthorCheck = 1149,
  kDescriptionCheck = 1150,
  kKeywordsCheck = 1151,
  kLastUpdateCheck = 1152,
  kCopyrightCheck = 1153,
  kOpenHtmlCheck = 1156,
};

// The web search site opened when the address is empty.
inline constexpr const char16_t* kDefaultSearchSite = u"https://duckduckgo.com/";

class CWebWizardDlg : public CDialog {
 public:
  explicit CWebWizardDlg(int mode, CWnd* parent = nullptr);
  ~CWebWizardDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int Mode() const { return m_mode; }
  const std::u16string& EnteredText() const { return m_entered; }
  // Null in builder mode.
  const CWebScannerSettings* ScannerSettings() const;
  CWebSettings& Settings() { return *m_settings; }

 private:
  std::u16string EditText() const;
  std::vector<std::u16string> History() const;
  void Save();
  void ShowSummary();
  void Browse();
  void EditSettings();

  int m_mode;
  std::u16string m_entered;
  std::unique_ptr<CWebSettings> m_settings;
};

// The settings sheet of a wizard kind; OK writes the opened pages into the
// record, Cancel leaves it as it was.
INT_PTR RunWebSettingsSheet(int mode, CWebSettings& settings, CWnd* parent);

// The scale a size list shows at `index`, and the index a scale is shown at.
double ScaleOfIndex(int index);
int IndexOfScale(double scale);

}  // namespace mv::wizards::web
