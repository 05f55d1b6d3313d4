// CEditUserDictionaryDialog: the words of the application's user
// dictionary in a sorted list, each corrected or deleted in place. The
// application saves the dictionary with the spelling preferences.
#pragma once

#include <memory>
#include <string>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

inline constexpr UINT kUserDictionaryTemplateId = 533;

namespace user_dictionary_ids {
inline constexpr int kWord = 1437;
inline constexpr int kWords = 1323;
inline constexpr int kChange = 1439;
inline constexpr int kDelete = 1269;
}  // namespace user_dictionary_ids

class CEditUserDictionaryDialog : public CMVDialog {
 public:
  explicit CEditUserDictionaryDialog(CWnd* parent);
  ~CEditUserDictionaryDialog() override;

  BOOL OnInitDialog() override;
  // Whether Change or Delete altered the dictionary.
  bool IsChanged() const { return m_changed; }

 protected:
  void OnSelChange();
  void OnWordEdited();
  void OnChange();
  void OnDelete();
  void OnDestroy();
  // The list box of words.
  LRESULT List(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  std::u16string ItemText(int index) const;
  int Selected() const;
  void Select(int index);

  std::unique_ptr<CMVButtonControl> m_change;
  std::unique_ptr<CMVButtonControl> m_delete;
  std::unique_ptr<CMVEditControl> m_word;
  bool m_changed = false;

  DECLARE_MESSAGE_MAP()
};
