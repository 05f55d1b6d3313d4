// CRevisionsDlg: the pane below the newer-version warning that lists the
// revision notes of the versions between the program's and the file's.
// The notes are HTML fragments from the file: they are shown formatted
// (bold, italic, paragraphs, list items) in a read-only scrolling text,
// never run or fetched.
#pragma once

#include <string>

#include "fileformat/binary/revision_notes.h"
#include "platform/afx/afx_dialog.h"

inline constexpr UINT kRevisionsTemplateId = 50051;

class CRevisionsDlg : public CDialog {
 public:
  static constexpr int kTextId = 100;
  static constexpr int kBottomRow = 15;  // pixels left empty under the notes

  CRevisionsDlg() = default;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Rebuilds the page from the notes with text, lowest version first, each
  // headed by `label` and the version's text.
  void ShowNotes(const RevisionNoteMap& notes, const std::u16string& label);
  // The page content as built by ShowNotes.
  const std::u16string& GetContent() const { return m_content; }
  static std::u16string FormatNoteRow(const std::u16string& label, const std::u16string& notes);

 private:
  void Render();
  void LayOut();

  std::u16string m_content;
};
