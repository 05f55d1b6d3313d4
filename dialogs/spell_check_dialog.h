// CSpellCheckDialog: walks the texts of a document's shapes page by page
// from a start page round to it again, shows each word that no dictionary
// accepts in its text with suggestions, and lets the user ignore it once
// or for this opening, add it to the user dictionary or replace it (one
// undo step per replacement). The end of the walk is announced and ends
// the dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVDocument;
class CMVPage;
class CMVPaint;
class CMVSpellCheckerEngine;
class CMVSpellLanguage;

inline constexpr UINT kSpellCheckTemplateId = 531;

namespace spell_ids {
inline constexpr int kContextLabel = 1439;
inline constexpr int kContext = 1440;  // rich edit: the whole text, the word red and underlined
inline constexpr int kChangeToLabel = 1441;
inline constexpr int kChangeTo = 1442;
inline constexpr int kSuggestionsLabel = 1443;
inline constexpr int kSuggestions = 1444;
inline constexpr int kIgnore = 1445;
inline constexpr int kIgnoreAll = 1446;
inline constexpr int kAdd = 1447;
inline constexpr int kChange = 1448;
inline constexpr int kChangeAll = 1449;    // hidden; follows Change's state
inline constexpr int kAutoCorrect = 1450;  // hidden
}  // namespace spell_ids

class CSpellCheckDialog : public CMVDialog {
 public:
  // Builds the checkers of every checked language of `languages` that has
  // its dictionaries (the wait cursor shows meanwhile). The walk starts on
  // `startPage` (the page of the document's active window), else on the
  // first page.
  CSpellCheckDialog(CWnd* parent, CMVDocument& document, const std::vector<CMVSpellLanguage>& languages,
                    CMVPage* startPage);
  ~CSpellCheckDialog() override;

  BOOL OnInitDialog() override;

  // The word shown (empty when none) and the text it is in.
  std::u16string GetCurrentWord() const;
  const std::u16string& GetCurrentText() const { return m_text; }
  CMVPaint* GetCurrentShape() const { return m_shape; }
  CMVSpellCheckerEngine& GetEngine() { return *m_engine; }

 protected:
  // Moves to the next word of the current text; false at its end.
  bool FindNextWord();
  // Moves to the next shape with a non-empty unlocked text, page after page
  // round to the start page; false (no current shape) when the walk is over.
  bool FindNextText();
  // Stops at the next word that is not correct, or ends the walk.
  void CheckNext();
  void HighlightWord();
  void ClearHighlight();
  void ShowText();
  void EndOfWalk();
  void SetChangeEnabled(bool enabled);
  std::u16string SelectedSuggestion() const;

  void OnIgnore();
  void OnIgnoreAll();
  void OnAdd();
  void OnChange();
  void OnChangeAll() {}
  void OnAutoCorrect() {}
  void OnSuggestionSelChange();
  void OnSuggestionDblClk();
  void OnChangeToEdited();
  void OnDestroy();

  std::unique_ptr<CMVSpellCheckerEngine> m_engine;
  CMVDocument& m_document;
  CMVPage* m_startPage = nullptr;
  CMVPage* m_page = nullptr;
  CMVPaint* m_shape = nullptr;
  int m_shapeIndex = -1;
  std::int32_t m_wordStart = 0;
  std::int32_t m_wordLength = 0;
  std::u16string m_text;
  bool m_ended = false;

  std::unique_ptr<CMVButtonControl> m_ignore;
  std::unique_ptr<CMVButtonControl> m_ignoreAll;
  std::unique_ptr<CMVButtonControl> m_add;
  std::unique_ptr<CMVButtonControl> m_change;
  std::unique_ptr<CMVButtonControl> m_changeAll;
  std::unique_ptr<CMVEditControl> m_changeTo;

  DECLARE_MESSAGE_MAP()
};
