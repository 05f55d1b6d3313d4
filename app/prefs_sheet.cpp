#include "app/prefs_sheet.h"

#include "app/preferences.h"
#include "model/text/spell_checker.h"
#include "platform/controls/common_controls_ext.h"

CAppPrefsDlg& CPrefsPage::Sheet() const { return *static_cast<CAppPrefsDlg*>(GetSheet()); }
CMVPreferences& CPrefsPage::Prefs() const { return Sheet().GetPreferences(); }
const PrefsHooks& CPrefsPage::Hooks() const { return Sheet().GetHooks(); }

CAppPrefsDlg::CAppPrefsDlg(CMVPreferences& preferences, UINT firstPage, CWnd* parent, PrefsHooks hooks)
    : CMVPropertySheet(kPrefsCaptionId, parent, firstPage),
      m_preferences(preferences),
      m_hooks(std::move(hooks)),
      m_default(std::make_unique<CPageDefault>()),
      m_paths(std::make_unique<CPagePaths>()),
      m_view(std::make_unique<CPageViewPrefs>()),
      m_save(std::make_unique<CPageSave>()),
      m_script(std::make_unique<CPageAdvanced>()),
      m_spell(std::make_unique<CPageSpellCheck>()) {
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{m_default.get(), m_paths.get(), m_view.get(),
                                                                   m_save.get(), m_script.get(), m_spell.get()}) {
    // The sheet's own help button serves every page.
    page->m_psp.dwFlags &= ~PSP_HASHELP;
    AddPage(page);
  }
  RemoveApplyButton();
}

CAppPrefsDlg::~CAppPrefsDlg() = default;

int CAppPrefsDlg::GetHelpId() {
  static constexpr int kHelpIds[] = {kPrefsDefaultTemplate, kPrefsPathsTemplate, kPrefsViewTemplate,
                                     kPrefsSaveTemplate,    kPrefsScriptTemplate, kPrefsSpellTemplate};
  const int index = GetActiveIndex();
  if (index >= 0 && index < static_cast<int>(std::size(kHelpIds))) return kHelpIds[index];
  return m_helpId;
}

bool CAppPrefsDlg::ApplyAllPages() {
  for (CPrefsPage* page : std::initializer_list<CPrefsPage*>{m_default.get(), m_paths.get(), m_view.get(),
                                                             m_save.get(), m_script.get(), m_spell.get()}) {
    if (!page->StoreValues()) {
      // The refusing page comes to the front with its message shown.
      SetActivePage(page);
      return false;
    }
  }
  return true;
}

void CAppPrefsDlg::OnOK() {
  if (ApplyAllPages()) EndDialog(IDOK);
}

// ---- Spelling ----

BEGIN_MESSAGE_MAP(CPageSpellCheck, CPrefsPage)
  ON_NOTIFY(LVN_ITEMCHANGED, kLanguageListId, OnCheckChange)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageSpellCheck::~CPageSpellCheck() = default;

BOOL CPageSpellCheck::OnInitDialog() {
  const BOOL result = CPrefsPage::OnInitDialog();
  m_list = std::make_unique<CMVListControl>(this, kLanguageListId);
  HWND list = m_list->GetListCtrl();
  ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  RECT client{};
  if (list) ::GetClientRect(list, &client);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  column.cx = std::max<int>(0, static_cast<int>(client.right - client.left) - 4);
  (void)m_list->InsertColumn(0, column);

  m_filling = true;
  m_listed.clear();
  if (std::vector<CMVSpellLanguage>* languages = Hooks().dictionaries) {
    const std::map<std::int32_t, bool>& stored = Prefs().MapOfState;
    for (CMVSpellLanguage& language : *languages) {
      const auto found = stored.find(static_cast<std::int32_t>(language.GetLcid()));
      if (found != stored.end()) (void)language.SetEnabled(found->second);
      if (!language.IsInstalled() || !language.HasDictionaryIn(Hooks().dictionaryFolder)) continue;
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = static_cast<int>(m_listed.size());
      item.pszText = const_cast<LPWSTR>(language.GetDisplayName().c_str());
      item.lParam = static_cast<LPARAM>(m_listed.size());
      const int at = m_list->InsertItem(item);
      LVITEMW check{};
      check.mask = LVIF_STATE;
      check.iItem = at;
      check.stateMask = LVIS_STATEIMAGEMASK;
      check.state = INDEXTOSTATEIMAGEMASK(language.IsEnabled() ? 2 : 1);
      (void)m_list->SetItem(check);
      m_listed.push_back(&language);
    }
  }
  m_filling = false;
  m_initialised = true;
  return result;
}

// A box ticked or cleared switches the language at once, before OK.
void CPageSpellCheck::OnCheckChange(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (m_filling) return;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if ((change->uChanged & LVIF_STATE) == 0 || ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) == 0)
    return;
  const std::size_t index = static_cast<std::size_t>(m_list->GetItemData(change->iItem));
  if (index >= m_listed.size()) return;
  (void)m_listed[index]->SetEnabled((change->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2));
}

// Every language's flag goes into the map, listed or not.
bool CPageSpellCheck::StoreValues() {
  if (!m_initialised) return true;
  if (std::vector<CMVSpellLanguage>* languages = Hooks().dictionaries)
    for (const CMVSpellLanguage& language : *languages)
      Prefs().MapOfState[static_cast<std::int32_t>(language.GetLcid())] = language.IsEnabled();
  return true;
}

void CPageSpellCheck::OnDestroy() {
  m_list.reset();
  m_listed.clear();
  m_initialised = false;
  CPrefsPage::OnDestroy();
}
