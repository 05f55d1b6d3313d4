// MVOpenFutureVersionDialog: the warning that a file comes from a newer
// version of the program, whose data this version may partly damage, with
// a link to the maker's update page. Open ends it with 1, Cancel and
// Escape with 2; the reader that asked stops on 2. When the file brought
// notes of the versions in between, Show Revisions opens them in a pane
// below the message (the dialog grows by the height step) and closes it.
#pragma once

#include <string>

#include "dialogs/mv_dialog.h"
#include "dialogs/revisions_dlg.h"
#include "fileformat/binary/revision_notes.h"

inline constexpr UINT kNewerVersionTemplateId = 103;
inline constexpr int kNewerVersionOpenId = 1419;
inline constexpr int kNewerVersionCancelId = 1485;
inline constexpr int kNewerVersionTextId = 8048;
inline constexpr int kNewerVersionIconId = 3025;
inline constexpr int kNewerVersionLinkId = 1380;
inline constexpr int kNewerVersionRevisionsId = 1489;
// The warning icon of the dialogs.
inline constexpr UINT kWarningIconId = 335;

class MVOpenFutureVersionDialog : public CMVDialog {
 public:
  static constexpr int kOpen = 1;
  static constexpr int kCancel = 2;
  static constexpr int kHeightStep = 300;  // pixels the notes pane adds

  // `notes`: those of the versions after the program's up to the file's.
  // `updateAddress`: the page the link opens (the application's text 11);
  // an address other than http or https is shown but not opened.
  MVOpenFutureVersionDialog(RevisionNoteMap notes, std::u16string updateAddress, CWnd* parent = nullptr);
  ~MVOpenFutureVersionDialog() override;

  // The text before each note's version (the application's text 975).
  void SetVersionLabel(std::u16string label) { m_versionLabel = std::move(label); }

  BOOL OnInitDialog() override;
  void OnCancel() override;

  // Show Revisions: opens the notes pane, or closes it when open.
  void ToggleNotes();
  bool AreNotesShown() const { return m_notesShown; }
  CRevisionsDlg& NotesPane() { return m_pane; }

 protected:
  void OnOpen();
  void OnLinkClicked();
  LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

 private:
  bool HasNoteText() const;
  void ShowRevisionsButton();
  void ShowWarningIcon();

  std::u16string m_address;
  HFONT m_linkFont = nullptr;  // the link's font, underlined
  bool m_notesShown = false;
  CRevisionsDlg m_pane;
  RevisionNoteMap m_notes;
  std::u16string m_versionLabel = u"Version: ";
  HICON m_icon = nullptr;

  DECLARE_MESSAGE_MAP()
};
