// The organisation-chart wizard: a five-page sheet in wizard mode that
// asks where the chart's data lies (an ODBC source or a text file), which
// table and columns hold it, which further columns go with each shape and
// whether the chart is built on one page. Its answers stay in the
// library's OrgChartWizardState; it builds no chart itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_property_sheet.h"
#include "wizards/orgchart/orgchart_lists.h"
#include "wizards/orgchart/orgchart_source.h"
#include "wizards/orgchart/orgchart_state.h"
#include "wizards/orgchart/orgchart_templates.h"

namespace mv::wizards {

// Dialog and control numbers.
inline constexpr UINT kOrgSourcePage = 157, kOrgTablePage = 158, kOrgFieldsPage = 159, kOrgCustomPage = 160,
                      kOrgPagesPage = 161;
inline constexpr int kOrgHelpText = 1226, kOrgSourceEdit = 1227, kOrgSelectButton = 1228, kOrgOdbcRadio = 1229,
                     kOrgFileRadio = 1230, kOrgTableList = 1231, kOrgNameList = 1232, kOrgTitleList = 1233,
                     kOrgReportsToList = 1234, kOrgMailList = 1235, kOrgFieldsHelp = 1236, kOrgAvailableList = 1237,
                     kOrgChosenList = 1238, kOrgAddButton = 1239, kOrgRemoveButton = 1240, kOrgUpButton = 1241,
                     kOrgDownButton = 1242, kOrgOnePageRadio = 1243, kOrgFewPagesRadio = 1244;

class ZUROrgChartWizard;

// What every page shares: its sheet, the engine objects and the state.
class ZUROrgChartPageBase : public CPropertyPage {
 public:
  ZUROrgChartPageBase(UINT id, const DLGTEMPLATEW& dlgTemplate, const char16_t* caption, OrgChartWizardState& state)
      : CPropertyPage(dlgTemplate, caption), m_state(state) {
    m_nIDTemplate = id;  // the number a page's wizard step names it by
  }

 protected:
  ZUROrgChartWizard* Wizard() const;
  OrgChartSource& Source() const;

  OrgChartWizardState& m_state;
};

class ZUROrgChartPage1 : public ZUROrgChartPageBase {
 public:
  explicit ZUROrgChartPage1(OrgChartWizardState& state);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;

 protected:
  void OnOdbcSource();
  void OnFileSource();
  void OnSelect();
  LRESULT NextStep();
  DECLARE_MESSAGE_MAP()
};

class ZUROrgChartPage2 : public ZUROrgChartPageBase {
 public:
  explicit ZUROrgChartPage2(OrgChartWizardState& state);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;

 protected:
  void FillTables();
  std::unique_ptr<CMVListBox> m_tables;
};

class ZUROrgChartPage3 : public ZUROrgChartPageBase {
 public:
  explicit ZUROrgChartPage3(OrgChartWizardState& state);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;

 protected:
  void FillColumns();
  void OnListFocus(UINT id);
  struct Texts {
    std::u16string name, title, reportsTo, mail;
  };
  Texts ReadTexts() const;
  std::unique_ptr<CMVDropDownList> m_name, m_title, m_reportsTo, m_mail;
  DECLARE_MESSAGE_MAP()
};

class ZUROrgChartPage4 : public ZUROrgChartPageBase {
 public:
  explicit ZUROrgChartPage4(OrgChartWizardState& state);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

 protected:
  void RestoreLists();
  void OnAdd();
  void OnRemove();
  void OnUp();
  void OnDown();
  std::unique_ptr<CMVListBox> m_available, m_chosen;
  DECLARE_MESSAGE_MAP()
};

class ZUROrgChartPage5 : public ZUROrgChartPageBase {
 public:
  explicit ZUROrgChartPage5(OrgChartWizardState& state);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnWizardFinish() override;
};

class ZUROrgChartWizard : public CPropertySheet {
 public:
  ZUROrgChartWizard();

  OrgChartSource& Source() { return m_source; }

 private:
  OrgChartSource m_source;  // the engine goes with the sheet
};

// Runs the wizard modally over `state`; false when it was cancelled (or
// could not be shown).
bool RunOrgChartWizard(OrgChartWizardState& state);

}  // namespace mv::wizards
