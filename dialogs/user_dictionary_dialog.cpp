#include "dialogs/user_dictionary_dialog.h"

#include <algorithm>
#include <vector>

#include "model/text/spell_checker.h"

namespace {

std::vector<std::u16string>* UserWords() {
  mv::SpellingHost* host = mv::GetSpellingHost();
  return host ? &host->userDictionary : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CEditUserDictionaryDialog, CMVDialog)
  ON_CONTROL(LBN_SELCHANGE, user_dictionary_ids::kWords, OnSelChange)
  ON_CONTROL(EN_CHANGE, user_dictionary_ids::kWord, OnWordEdited)
  ON_BN_CLICKED(user_dictionary_ids::kChange, OnChange)
  ON_BN_CLICKED(user_dictionary_ids::kDelete, OnDelete)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CEditUserDictionaryDialog::CEditUserDictionaryDialog(CWnd* parent) : CMVDialog(kUserDictionaryTemplateId, parent) {}

CEditUserDictionaryDialog::~CEditUserDictionaryDialog() = default;

BOOL CEditUserDictionaryDialog::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_change = std::make_unique<CMVButtonControl>(this, user_dictionary_ids::kChange);
  m_delete = std::make_unique<CMVButtonControl>(this, user_dictionary_ids::kDelete);
  m_word = std::make_unique<CMVEditControl>(this, user_dictionary_ids::kWord);
  if (const std::vector<std::u16string>* words = UserWords())
    for (const std::u16string& word : *words) List(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word.c_str()));
  Select(0);
  return result;
}

void CEditUserDictionaryDialog::OnDestroy() {
  m_change.reset();
  m_delete.reset();
  m_word.reset();
  CMVDialog::OnDestroy();
}

LRESULT CEditUserDictionaryDialog::List(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessageW(GetSafeHwnd(), user_dictionary_ids::kWords, message, wParam, lParam);
}

int CEditUserDictionaryDialog::Selected() const {
  return static_cast<int>(List(LB_GETCURSEL));
}

std::u16string CEditUserDictionaryDialog::ItemText(int index) const {
  const auto length = static_cast<int>(List(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  List(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void CEditUserDictionaryDialog::Select(int index) {
  List(LB_SETCURSEL, static_cast<WPARAM>(index));
  OnSelChange();
}

void CEditUserDictionaryDialog::OnSelChange() {
  if (!m_word) return;
  const int selected = Selected();
  if (selected >= 0) {
    m_word->SetText(ItemText(selected).c_str());
    (void)m_word->Enable();
    (void)m_change->Disable();
    (void)m_delete->Enable();
  } else {
    m_word->SetText(u"");
    (void)m_word->Disable();
    (void)m_change->Disable();
    (void)m_delete->Disable();
  }
}

void CEditUserDictionaryDialog::OnWordEdited() {
  if (!m_word) return;
  const int selected = Selected();
  if (selected < 0) return;
  CString typed;
  m_word->GetText(typed);
  const std::u16string text = typed.GetString();
  if (!text.empty() && text != ItemText(selected)) (void)m_change->Enable();
  else (void)m_change->Disable();
}

void CEditUserDictionaryDialog::OnChange() {
  const int selected = Selected();
  if (selected < 0) return;
  CString typed;
  m_word->GetText(typed);
  const std::u16string text = typed.GetString();
  if (text.empty()) return;
  const std::u16string old = ItemText(selected);
  if (std::vector<std::u16string>* words = UserWords()) {
    const auto found = std::find(words->begin(), words->end(), old);
    if (found != words->end()) *found = text;
  }
  m_changed = true;
  const auto count = static_cast<int>(List(LB_GETCOUNT));
  List(LB_DELETESTRING, static_cast<WPARAM>(selected));
  const int at = selected == count - 1 ? -1 : selected;
  const auto inserted =
      static_cast<int>(List(LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.c_str())));
  Select(inserted);
}

void CEditUserDictionaryDialog::OnDelete() {
  const int selected = Selected();
  if (selected < 0) return;
  const std::u16string old = ItemText(selected);
  if (std::vector<std::u16string>* words = UserWords()) {
    const auto found = std::find(words->begin(), words->end(), old);
    if (found != words->end()) words->erase(found);
  }
  m_changed = true;
  List(LB_DELETESTRING, static_cast<WPARAM>(selected));
  const auto count = static_cast<int>(List(LB_GETCOUNT));
  Select(count == 0 ? -1 : std::min(selected, count - 1));
}
