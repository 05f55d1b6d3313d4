// The spelling commands of the application: the spelling dialog over the
// active drawing and the user-dictionary dialog, with the spelling services
// the dialogs and the engine use.
#include "app/mavelin_app.h"
#include "dialogs/spell_check_dialog.h"
#include "dialogs/user_dictionary_dialog.h"
#include "model/document/mv_document.h"
#include "model/text/spell_checker.h"
#include "platform/registry/win_registry.h"

void CMavelinApp::InstallSpelling() {
  if (!m_spelling) m_spelling = std::make_unique<mv::SpellingHost>();
  std::u16string folder = m_programFolder.GetString();
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  m_spelling->programFolder = folder;
  m_spelling->userDictionary = m_histories.userDictionary;
  mv::SetSpellingHost(m_spelling.get());
}

void CMavelinApp::StoreUserDictionary() {
  if (m_spelling) m_histories.userDictionary = m_spelling->userDictionary;
}

namespace {

// Writes the spelling preferences (and the rest) when the user dictionary
// differs from `before`: a word added or corrected outlives a crash.
void SaveWhenDictionaryChanged(CMavelinApp& app, const std::vector<std::u16string>& before) {
  const mv::SpellingHost* host = mv::GetSpellingHost();
  if (!host || host->userDictionary == before) return;
  app.StoreUserDictionary();
  if (HKEY root = app.GetAppRegistryKey()) {
    mv::SavePreferences(root, app.Preferences(), app.Histories());
    RegCloseKey(root);
  }
}

std::vector<std::u16string> CurrentUserDictionary() {
  const mv::SpellingHost* host = mv::GetSpellingHost();
  return host ? host->userDictionary : std::vector<std::u16string>{};
}

}  // namespace

void CMavelinApp::OnUpdateSpelling(CCmdUI* ui) { ui->Enable(GetActiveDrawing() != nullptr); }

void CMavelinApp::OnSpelling() {
  CMavelDoc* drawing = GetActiveDrawing();
  if (!drawing) return;
  CMVDocument& model = drawing->GetModel();
  // The checked languages as the preferences keep them.
  std::vector<CMVSpellLanguage>& languages = GetDictionaryList();
  for (CMVSpellLanguage& language : languages) {
    const auto found = m_preferences.MapOfState.find(static_cast<std::int32_t>(language.GetLcid()));
    if (found != m_preferences.MapOfState.end()) (void)language.SetEnabled(found->second);
  }
  const std::vector<std::u16string> before = CurrentUserDictionary();
  {
    CSpellCheckDialog dialog(AfxGetMainWnd(), model, languages, model.FindPageById(drawing->GetCurrentPageId()));
    (void)dialog.DoModal();
  }
  SaveWhenDictionaryChanged(*this, before);
}

void CMavelinApp::OnEditUserDictionary() {
  const std::vector<std::u16string> before = CurrentUserDictionary();
  CEditUserDictionaryDialog dialog(AfxGetMainWnd());
  (void)dialog.DoModal();
  SaveWhenDictionaryChanged(*this, before);
}
