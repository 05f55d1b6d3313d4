// CMVFindReplaceDlg: the program's one modeless find and replace window.
// It does not search itself: it keeps the settings in a FindReplaceState,
// remembers the texts searched for, and on each button sends the
// registered message "commdlg_FindReplace" to the main window with itself
// as the long parameter; the drawing search or the script editor reads the
// settings and the requested action from it. The application tells it the
// options the active view supports (the scope). Histories and option
// switches live in "Modal Dialogs\FindReplace Dlg" under the program's
// registry root.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/find_replace_state.h"
#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

inline constexpr UINT kFindReplaceTemplateId = 427;

namespace mv::find_ids {
inline constexpr int kReplaceLabel = 1322, kFind = 1025, kReplace = 1026, kWholeWord = 1031, kMatchCase = 1032,
                     kAllPages = 1349, kBackward = 1352, kLinked = 1348, kInFolder = 1350, kFolderLabel = 1321,
                     kFolder = 1345, kSubfolders = 1351, kFindNext = 1027, kReplaceOne = 1028, kReplaceAll = 1029,
                     kBrowse = 1357;
}  // namespace mv::find_ids

// Options the active view supports.
enum FindScope : std::uint32_t {
  kFindScopeWholeWord = 0x1,
  kFindScopeMatchCase = 0x2,
  kFindScopeAllPages = 0x4,
  kFindScopeLinked = 0x8,
  kFindScopeBackward = 0x10,
  kFindScopeFolder = 0x20,
  kFindScopeSubfolders = 0x40,
};
inline constexpr std::uint32_t kFindScopeDrawing = 0x77F, kFindScopeScript = 0x13, kFindScopeOther = 0x7F;

class CMVFindReplaceDlg : public CMVDialog {
 public:
  CMVFindReplaceDlg();
  ~CMVFindReplaceDlg() override;

  using CMVDialog::Create;
  // Makes the modeless window with its control wrappers; true when it exists.
  bool Create(CWnd* parent);
  // Enables the options of `scope`; ignored while the window is hidden.
  void SetScope(std::uint32_t scope);
  std::uint32_t GetScope() const { return m_scope; }
  // Takes the settings of `state` and shows them.
  void LoadState(const FindReplaceState& state);

  const FindReplaceState& GetState() const { return m_state; }
  // The find text, replace text, whole word, match case or backward changed
  // since the last request.
  bool IsChanged() const { return m_changed; }
  // Asks the script editor to activate its window instead of acting.
  bool IsFocusRequest() const { return m_focusRequest; }
  // Without it the histories are neither loaded nor saved.
  void SetKeepHistory(bool keep) { m_keepHistory = keep; }

  // The registered message the requests arrive as.
  static UINT FindReplaceMessage();
  // Histories are saved with at most this many texts each.
  static constexpr int kHistoryLimit = 20;

 protected:
  enum Wrapper {
    kReplaceLabelW, kFindW, kReplaceW, kWholeWordW, kMatchCaseW, kAllPagesW, kBackwardW, kLinkedW, kInFolderW,
    kFolderLabelW, kFolderW, kSubfoldersW, kFindNextW, kReplaceOneW, kReplaceAllW, kBrowseW, kWrapperCount
  };

  void CreateControls();
  void LoadHistory();
  void SaveHistory();
  void RequestAction(std::int32_t action);
  void RememberTexts();
  void UpdateFolderControls();
  void ShowState(bool withTexts);
  CMVControl& Item(Wrapper which) const { return *m_wrappers[which]; }
  CMVComboBoxControl& Combo(Wrapper which) const;
  // The texts of the find, replace or folder combo, in its order.
  std::vector<std::u16string>& HistoryOf(Wrapper which);
  bool Checked(Wrapper which) const { return Item(which).GetCheck() == BST_CHECKED; }

  void OnWholeWord();
  void OnMatchCase();
  void OnAllPages();
  void OnBackward();
  void OnLinked();
  void OnInFolder();
  void OnSubfolders();
  void OnFindEdited();
  void OnReplaceEdited();
  void OnFolderEdited();
  void OnFindChosen();
  void OnReplaceChosen();
  void OnFolderChosen();
  void OnBrowse();
  void OnFindNext() { RequestAction(FindReplaceState::kFindNext); }
  void OnReplaceOne() { RequestAction(FindReplaceState::kReplace); }
  void OnReplaceAll() { RequestAction(FindReplaceState::kReplaceAll); }
  void OnDestroy();

  bool m_keepHistory = true;
  bool m_focusRequest = false;
  bool m_changed = true;
  FindReplaceState m_state;
  std::uint32_t m_scope = kFindScopeDrawing;
  std::array<std::unique_ptr<CMVControl>, kWrapperCount> m_wrappers;
  // The combos' lists, kept beside them: when the window is destroyed the
  // drop-down lists may be gone before the dialog hears of it.
  std::array<std::vector<std::u16string>, 3> m_histories;
  bool m_showing = false;  // texts put into the combos are not the user's typing

  DECLARE_MESSAGE_MAP()
};
