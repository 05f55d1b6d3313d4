#include "wizards/orgchart/orgchart_wizard.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/afx/afx_message_box.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/controls.h"

namespace mv::wizards {

// Pages --------------------------------------------------------------------

ZUROrgChartWizard* ZUROrgChartPageBase::Wizard() const { return static_cast<ZUROrgChartWizard*>(GetSheet()); }

OrgChartSource& ZUROrgChartPageBase::Source() const { return Wizard()->Source(); }

BEGIN_MESSAGE_MAP(ZUROrgChartPage1, CPropertyPage)
  ON_BN_CLICKED(kOrgOdbcRadio, OnOdbcSource)
  ON_BN_CLICKED(kOrgFileRadio, OnFileSource)
  ON_BN_CLICKED(kOrgSelectButton, OnSelect)
END_MESSAGE_MAP()

ZUROrgChartPage1::ZUROrgChartPage1(OrgChartWizardState& state)
    : ZUROrgChartPageBase(kOrgSourcePage, OrgChartPageTemplate(kOrgSourcePage), nullptr, state) {}

BOOL ZUROrgChartPage1::OnInitDialog() { return CPropertyPage::OnInitDialog(); }

BOOL ZUROrgChartPage1::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_NEXT);
  SetDlgItemText(kOrgSourceEdit, m_state.source.c_str());
  CheckRadioButton(kOrgOdbcRadio, kOrgFileRadio, m_state.odbcSource ? kOrgOdbcRadio : kOrgFileRadio);
  return CPropertyPage::OnSetActive();
}

void ZUROrgChartPage1::OnOdbcSource() {
  SetDlgItemText(kOrgHelpText, OrgChartString(1246).c_str());
  m_state.odbcSource = true;
}

void ZUROrgChartPage1::OnFileSource() {
  SetDlgItemText(kOrgHelpText, OrgChartString(1247).c_str());
  m_state.odbcSource = false;
}

void ZUROrgChartPage1::OnSelect() {
  try {
    if (m_state.odbcSource) {
      // An empty connect string lets the driver manager ask for the source.
      if (std::optional<std::u16string> connect = Source().PromptForSource()) {
        SetDlgItemText(kOrgSourceEdit, connect->c_str());
        m_state.source.clear();  // so that Next takes the source as new
      }
      return;
    }
    std::array<char16_t, 1024> path{};
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetSafeHwnd();
    request.lpstrFilter = u"Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0\0";
    request.nFilterIndex = 1;
    request.lpstrFile = path.data();
    request.nMaxFile = static_cast<DWORD>(path.size());
    request.lpstrDefExt = u"txt";
    request.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (GetOpenFileNameW(&request)) SetDlgItemText(kOrgSourceEdit, path.data());
  } catch (...) {
    // A failed or refused prompt changes nothing.
  }
}

LRESULT ZUROrgChartPage1::OnWizardNext() {
  try {
    return NextStep();
  } catch (...) {
    return -1;
  }
}

LRESULT ZUROrgChartPage1::NextStep() {
  const std::u16string text = GetDlgItemText(kOrgSourceEdit).Str();
  if (text.empty()) return -1;
  m_state.SetSource(text);
  if (!m_state.odbcSource) {
    Source().DefineTextTable(m_state.source);
    return kOrgFieldsPage;  // a text file has no table to choose
  }
  return Source().OpenOdbc(m_state.source) ? 0 : -1;
}

ZUROrgChartPage2::ZUROrgChartPage2(OrgChartWizardState& state)
    : ZUROrgChartPageBase(kOrgTablePage, OrgChartPageTemplate(kOrgTablePage), nullptr, state) {}

BOOL ZUROrgChartPage2::OnInitDialog() {
  m_tables = std::make_unique<CMVListBox>(this, kOrgTableList);
  return CPropertyPage::OnInitDialog();
}

BOOL ZUROrgChartPage2::OnSetActive() {
  if (!m_state.odbcSource) return FALSE;
  try {
    FillTables();
  } catch (...) {
    // The page shows what it has.
  }
  return CPropertyPage::OnSetActive();
}

void ZUROrgChartPage2::FillTables() {
  bool listed = false;
  if (!m_state.table.empty()) {
    if (m_tables->GetCount() == 0) m_tables->AddString(m_state.table);
    m_tables->SetCurSel(static_cast<int>(m_tables->FindStringExact(-1, m_state.table)));
  } else {
    m_tables->ResetContent();
    for (const std::u16string& name : Source().TableNames()) {
      m_tables->AddString(name);
      listed = true;
    }
  }
  m_tables->Enable();
  GetSheet()->SetWizardButtons(!m_state.table.empty() || listed ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

LRESULT ZUROrgChartPage2::OnWizardNext() {
  const LRESULT selected = m_tables->GetCurSel();
  if (selected < 0) return -1;
  const std::u16string name = m_tables->GetItemText(static_cast<int>(selected));
  if (name.empty()) return -1;
  m_state.SetTable(name);
  return 0;
}

LRESULT ZUROrgChartPage2::OnWizardBack() {
  const LRESULT selected = m_tables->GetCurSel();
  if (selected >= 0) m_state.SetTable(m_tables->GetItemText(static_cast<int>(selected)));
  return 0;
}

BEGIN_MESSAGE_MAP(ZUROrgChartPage3, CPropertyPage)
  ON_CONTROL_RANGE(CBN_SETFOCUS, kOrgNameList, kOrgMailList, OnListFocus)
END_MESSAGE_MAP()

ZUROrgChartPage3::ZUROrgChartPage3(OrgChartWizardState& state)
    : ZUROrgChartPageBase(kOrgFieldsPage, OrgChartPageTemplate(kOrgFieldsPage), nullptr, state) {}

BOOL ZUROrgChartPage3::OnInitDialog() {
  m_name = std::make_unique<CMVDropDownList>(this, kOrgNameList);
  m_title = std::make_unique<CMVDropDownList>(this, kOrgTitleList);
  m_reportsTo = std::make_unique<CMVDropDownList>(this, kOrgReportsToList);
  m_mail = std::make_unique<CMVDropDownList>(this, kOrgMailList);
  return CPropertyPage::OnInitDialog();
}

BOOL ZUROrgChartPage3::OnSetActive() {
  try {
    FillColumns();
  } catch (...) {
    // The page shows what it has.
  }
  m_name->SetFocus();
  return CPropertyPage::OnSetActive();
}

void ZUROrgChartPage3::FillColumns() {
  const std::array<CMVDropDownList*, 4> lists = {m_name.get(), m_title.get(), m_reportsTo.get(), m_mail.get()};
  if (!m_state.nameColumn.empty() && !m_state.reportsToColumn.empty()) {
    const std::array<const std::u16string*, 4> stored = {&m_state.nameColumn, &m_state.titleColumn,
                                                         &m_state.reportsToColumn, &m_state.mailColumn};
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (lists[i]->GetCount() == 0) lists[i]->AddString(*stored[i]);
      lists[i]->SetCurSel(static_cast<int>(lists[i]->FindStringExact(-1, *stored[i])));
    }
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return;
  }
  for (CMVDropDownList* list : lists) {
    list->ResetContent();
    list->SetCurSel(-1);
  }
  GetSheet()->SetWizardButtons(PSWIZB_BACK);
  const std::optional<std::vector<std::u16string>> columns = Source().ColumnNames(m_state);
  if (!columns) return;
  // Title and mail are optional: their lists start with an empty entry.
  m_title->AddString(u"");
  m_mail->AddString(u"");
  // Roles in the order they pick a column, with their stored column and key word.
  struct Role {
    CMVDropDownList* list;
    const std::u16string* stored;
    const char16_t* keyWord;
    bool picked = false;
  };
  std::array<Role, 4> roles = {Role{m_name.get(), &m_state.nameColumn, u"name"},
                               Role{m_title.get(), &m_state.titleColumn, u"title"},
                               Role{m_reportsTo.get(), &m_state.reportsToColumn, u"reports"},
                               Role{m_mail.get(), &m_state.mailColumn, u"mail"}};
  for (int i = 0; i < static_cast<int>(columns->size()); ++i) {
    const std::u16string& name = (*columns)[static_cast<std::size_t>(i)];
    m_name->InsertString(i, name);
    m_reportsTo->InsertString(i, name);
    m_title->InsertString(i + 1, name);
    m_mail->InsertString(i + 1, name);
    const std::u16string lower = ToLower(name);
    for (Role& role : roles) {
      if (role.picked) continue;
      if (*role.stored == lower || lower.find(role.keyWord) != std::u16string::npos) {
        role.picked = true;
        role.list->SetText(lower);
        break;
      }
    }
  }
  if (!columns->empty()) GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

void ZUROrgChartPage3::OnListFocus(UINT id) {
  SetDlgItemText(kOrgFieldsHelp, OrgChartString(1248 + (id - kOrgNameList)).c_str());
}

ZUROrgChartPage3::Texts ZUROrgChartPage3::ReadTexts() const {
  return {m_name->GetText(), m_title->GetText(), m_reportsTo->GetText(), m_mail->GetText()};
}

LRESULT ZUROrgChartPage3::OnWizardNext() {
  try {
    const Texts t = ReadTexts();
    if (t.name.empty() || t.reportsTo.empty()) return -1;
    const bool clash = t.name == t.reportsTo || t.name == t.title || t.name == t.mail ||
                       (!t.title.empty() && (t.title == t.reportsTo || t.title == t.mail)) ||
                       (!t.mail.empty() && t.mail == t.reportsTo);
    if (clash) {
      const std::u16string message = OrgChartString(1252);
      SetDlgItemText(kOrgFieldsHelp, message.c_str());
      AfxMessageBox(message.c_str(), MB_OK);
      return -1;
    }
    m_state.SetMainColumns(t.name, t.title, t.reportsTo, t.mail);
    return 0;
  } catch (...) {
    return -1;
  }
}

LRESULT ZUROrgChartPage3::OnWizardBack() {
  const Texts t = ReadTexts();
  m_state.SetMainColumns(t.name, t.title, t.reportsTo, t.mail);
  return m_state.odbcSource ? 0 : static_cast<LRESULT>(kOrgSourcePage);
}

BEGIN_MESSAGE_MAP(ZUROrgChartPage4, CPropertyPage)
  ON_BN_CLICKED(kOrgAddButton, OnAdd)
  ON_BN_CLICKED(kOrgRemoveButton, OnRemove)
  ON_BN_CLICKED(kOrgUpButton, OnUp)
  ON_BN_CLICKED(kOrgDownButton, OnDown)
END_MESSAGE_MAP()

ZUROrgChartPage4::ZUROrgChartPage4(OrgChartWizardState& state)
    : ZUROrgChartPageBase(kOrgCustomPage, OrgChartPageTemplate(kOrgCustomPage), nullptr, state) {}

BOOL ZUROrgChartPage4::OnInitDialog() {
  m_available = std::make_unique<CMVListBox>(this, kOrgAvailableList);
  m_chosen = std::make_unique<CMVListBox>(this, kOrgChosenList);
  return CPropertyPage::OnInitDialog();
}

BOOL ZUROrgChartPage4::OnSetActive() {
  try {
    if (m_state.customColumns.empty()) {
      m_available->ResetContent();
      m_chosen->ResetContent();
      bool added = false;
      if (const auto columns = Source().ColumnNames(m_state)) {
        for (const std::u16string& name : *columns) {
          m_available->AddString(name);
          added = true;
        }
      }
      GetSheet()->SetWizardButtons(added ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    } else {
      if (m_available->GetCount() == 0 && m_chosen->GetCount() == 0) RestoreLists();
      GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    }
  } catch (...) {
    // The page shows what it has.
  }
  m_available->Enable();
  m_chosen->Enable();
  return CPropertyPage::OnSetActive();
}

// A later run with unchanged choices: the main columns on the left, those of
// them the stored custom columns name on the right.
void ZUROrgChartPage4::RestoreLists() {
  const std::array<const std::u16string*, 4> columns = {&m_state.nameColumn, &m_state.titleColumn,
                                                        &m_state.mailColumn, &m_state.reportsToColumn};
  for (int i = 0; i < 4; ++i) m_available->InsertString(i, *columns[static_cast<std::size_t>(i)]);
  for (const std::u16string* column : columns) {
    if (!column->empty() && m_state.customColumns.find(*column) != std::u16string::npos) m_chosen->AddString(*column);
  }
}

BOOL ZUROrgChartPage4::OnKillActive() {
  std::u16string joined;
  for (int i = 0; i < m_chosen->GetCount(); ++i) {
    if (i > 0) joined += u", ";
    joined += m_chosen->GetItemText(i);
  }
  m_state.customColumns = joined;
  return CPropertyPage::OnKillActive();
}

void ZUROrgChartPage4::OnAdd() {
  const LRESULT selected = m_available->GetCurSel();
  if (selected < 0) return;
  const std::u16string text = m_available->GetItemText(static_cast<int>(selected));
  bool present = false;
  for (int i = 0; i < m_chosen->GetCount() && !present; ++i) present = m_chosen->GetItemText(i) == text;
  if (!present) m_chosen->AddString(text);
  m_chosen->SetFocus();
}

void ZUROrgChartPage4::OnRemove() {
  const LRESULT selected = m_chosen->GetCurSel();
  if (selected >= 0) m_chosen->DeleteString(static_cast<int>(selected));
}

void ZUROrgChartPage4::OnUp() {
  const LRESULT selected = m_chosen->GetCurSel();
  if (selected > 0) {
    const int index = static_cast<int>(selected);
    const std::u16string text = m_chosen->GetItemText(index);
    m_chosen->DeleteString(index);
    m_chosen->InsertString(index - 1, text);
    m_chosen->SetCurSel(index - 1);
  }
  m_chosen->SetFocus();
}

void ZUROrgChartPage4::OnDown() {
  const LRESULT selected = m_chosen->GetCurSel();
  if (selected >= 0 && selected + 1 < m_chosen->GetCount()) {
    const int index = static_cast<int>(selected);
    const std::u16string text = m_chosen->GetItemText(index);
    m_chosen->DeleteString(index);
    m_chosen->InsertString(index + 1, text);
    m_chosen->SetCurSel(index + 1);
  }
  m_chosen->SetFocus();
}

ZUROrgChartPage5::ZUROrgChartPage5(OrgChartWizardState& state)
    : ZUROrgChartPageBase(kOrgPagesPage, OrgChartPageTemplate(kOrgPagesPage), nullptr, state) {}

BOOL ZUROrgChartPage5::OnSetActive() {
  if (m_state.source.empty() || m_state.reportsToColumn.empty() || (m_state.odbcSource && m_state.table.empty())) {
    return FALSE;
  }
  CheckRadioButton(kOrgOnePageRadio, kOrgFewPagesRadio, m_state.onePage ? kOrgOnePageRadio : kOrgFewPagesRadio);
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  return CPropertyPage::OnSetActive();
}

BOOL ZUROrgChartPage5::OnKillActive() {
  m_state.onePage = IsDlgButtonChecked(kOrgOnePageRadio) == BST_CHECKED;
  return CPropertyPage::OnKillActive();
}

BOOL ZUROrgChartPage5::OnWizardFinish() {
  try {
    m_state.onePage = IsDlgButtonChecked(kOrgOnePageRadio) == BST_CHECKED;
    if (m_state.odbcSource) m_state.query = Source().ComposeQuery(m_state);
    Source().Release();
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

// Sheet --------------------------------------------------------------------

ZUROrgChartWizard::ZUROrgChartWizard() : CPropertySheet(OrgChartString(1245).c_str()) { SetWizardMode(); }

bool RunOrgChartWizard(OrgChartWizardState& state) {
  state.query.clear();
  ZUROrgChartWizard sheet;
  ZUROrgChartPage1 source(state);
  ZUROrgChartPage2 table(state);
  ZUROrgChartPage3 fields(state);
  ZUROrgChartPage4 custom(state);
  ZUROrgChartPage5 pages(state);
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&source, &table, &fields, &custom, &pages}) {
    sheet.AddPage(page);
  }
  const INT_PTR result = sheet.DoModal();
  // Pages leave the sheet before it goes.
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&pages, &custom, &fields, &table, &source}) {
    sheet.RemovePage(page);
  }
  return result != IDCANCEL && result != -1;
}

}  // namespace mv::wizards
