#include "dialogs/spell_check_dialog.h"

#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/spell_checker.h"
#include "model/text/text_object.h"
#include "platform/controls/rich_edit.h"

namespace {

constexpr int kEndOfSpellingText = 591;
constexpr COLORREF kMisspeltColour = 255;  // pure red

// The wait cursor while dictionaries load or unload.
class SpellWaitCursor {
 public:
  SpellWaitCursor() : m_previous(::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_WAIT)))) {}
  ~SpellWaitCursor() { ::SetCursor(m_previous); }
  SpellWaitCursor(const SpellWaitCursor&) = delete;
  SpellWaitCursor& operator=(const SpellWaitCursor&) = delete;

 private:
  HCURSOR m_previous;
};

// The text a shape offers to the walk: present, unlocked and not empty.
CMVText* CheckableText(CMVPaint* shape) {
  CMVText* text = shape ? shape->GetTextBlockIfAny() : nullptr;
  if (!text || text->TextCell().IsLocked() || text->GetString().empty()) return nullptr;
  return text;
}

void FormatSpellRange(HWND box, std::int32_t start, std::int32_t length, DWORD effects, COLORREF colour) {
  if (!box) return;
  CHARRANGE range{start, start + length};
  ::SendMessageW(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMATW format{};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_COLOR | CFM_UNDERLINE;
  format.dwEffects = effects;
  format.crTextColor = colour;
  ::SendMessageW(box, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  CHARRANGE none{start, start};
  ::SendMessageW(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
}

}  // namespace

BEGIN_MESSAGE_MAP(CSpellCheckDialog, CMVDialog)
  ON_BN_CLICKED(spell_ids::kIgnore, OnIgnore)
  ON_BN_CLICKED(spell_ids::kIgnoreAll, OnIgnoreAll)
  ON_BN_CLICKED(spell_ids::kAdd, OnAdd)
  ON_BN_CLICKED(spell_ids::kChange, OnChange)
  ON_BN_CLICKED(spell_ids::kChangeAll, OnChangeAll)
  ON_BN_CLICKED(spell_ids::kAutoCorrect, OnAutoCorrect)
  ON_CONTROL(LBN_SELCHANGE, spell_ids::kSuggestions, OnSuggestionSelChange)
  ON_CONTROL(LBN_DBLCLK, spell_ids::kSuggestions, OnSuggestionDblClk)
  ON_CONTROL(EN_CHANGE, spell_ids::kChangeTo, OnChangeToEdited)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSpellCheckDialog::CSpellCheckDialog(CWnd* parent, CMVDocument& document,
                                     const std::vector<CMVSpellLanguage>& languages, CMVPage* startPage)
    : CMVDialog(kSpellCheckTemplateId, parent), m_document(document), m_startPage(startPage) {
  SpellWaitCursor wait;
  m_engine = std::make_unique<CMVSpellCheckerEngine>();
  BuildSpellCheckers(*m_engine, languages);
}

CSpellCheckDialog::~CSpellCheckDialog() {
  SpellWaitCursor wait;
  m_engine.reset();
}

BOOL CSpellCheckDialog::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  if (!m_startPage || m_document.GetPageIndex(m_startPage) < 0)
    m_startPage = m_document.GetPageCount() > 0 ? m_document.GetPageAt(0) : nullptr;
  m_page = m_startPage;
  m_ignore = std::make_unique<CMVButtonControl>(this, spell_ids::kIgnore);
  m_ignoreAll = std::make_unique<CMVButtonControl>(this, spell_ids::kIgnoreAll);
  m_add = std::make_unique<CMVButtonControl>(this, spell_ids::kAdd);
  m_change = std::make_unique<CMVButtonControl>(this, spell_ids::kChange);
  m_changeAll = std::make_unique<CMVButtonControl>(this, spell_ids::kChangeAll);
  m_changeTo = std::make_unique<CMVEditControl>(this, spell_ids::kChangeTo);
  m_changeAll->Hide();
  if (HWND autoCorrect = ::GetDlgItem(GetSafeHwnd(), spell_ids::kAutoCorrect)) ::ShowWindow(autoCorrect, SW_HIDE);
  (void)FindNextText();
  CheckNext();
  if (m_ended) return result;
  // The focus on Ignore: the context box would select its whole text and
  // hide the marked word.
  m_ignore->SetFocus();
  return FALSE;
}

void CSpellCheckDialog::OnDestroy() {
  m_ignore.reset();
  m_ignoreAll.reset();
  m_add.reset();
  m_change.reset();
  m_changeAll.reset();
  m_changeTo.reset();
  CMVDialog::OnDestroy();
}

std::u16string CSpellCheckDialog::GetCurrentWord() const {
  if (!m_shape || m_wordLength <= 0) return {};
  return m_text.substr(static_cast<std::size_t>(m_wordStart), static_cast<std::size_t>(m_wordLength));
}

bool CSpellCheckDialog::FindNextWord() {
  const mv::SpellWord word = mv::FindSpellWord(m_text, static_cast<std::size_t>(m_wordStart + m_wordLength));
  m_wordStart = static_cast<std::int32_t>(word.start);
  m_wordLength = static_cast<std::int32_t>(word.length);
  return m_wordLength > 0;
}

bool CSpellCheckDialog::FindNextText() {
  const int pageCount = m_document.GetPageCount();
  // Each page at most once: the walk ends on coming back to the start page.
  for (int visited = 0; m_page && visited <= pageCount; ++visited) {
    for (int i = m_shape ? m_shapeIndex + 1 : 0; i < m_page->GetPaintCount(); ++i) {
      CMVPaint* shape = m_page->GetPaintAt(i);
      if (!CheckableText(shape)) continue;
      m_shape = shape;
      m_shapeIndex = i;
      m_wordStart = m_wordLength = 0;
      m_text = shape->GetTextBlockIfAny()->GetString();
      ShowText();
      return true;
    }
    m_shape = nullptr;
    m_shapeIndex = -1;
    const int index = m_document.GetPageIndex(m_page);
    if (index < 0 || pageCount == 0) break;
    m_page = m_document.GetPageAt((index + 1) % pageCount);
    if (m_page == m_startPage) break;
  }
  m_shape = nullptr;
  m_shapeIndex = -1;
  m_wordStart = m_wordLength = 0;
  m_text.clear();
  return false;
}

void CSpellCheckDialog::ShowText() {
  // The box keeps one character per position; a carriage return would
  // join its line feed and shift the words after it.
  std::u16string shown = m_text;
  for (char16_t& c : shown)
    if (c == u'\r') c = u' ';
  ::SetDlgItemTextW(GetSafeHwnd(), spell_ids::kContext, shown.c_str());
}

void CSpellCheckDialog::HighlightWord() {
  FormatSpellRange(::GetDlgItem(GetSafeHwnd(), spell_ids::kContext), m_wordStart, m_wordLength, CFE_UNDERLINE,
              kMisspeltColour);
}

void CSpellCheckDialog::ClearHighlight() {
  if (m_wordLength <= 0) return;
  FormatSpellRange(::GetDlgItem(GetSafeHwnd(), spell_ids::kContext), m_wordStart, m_wordLength, CFE_AUTOCOLOR, 0);
}

void CSpellCheckDialog::SetChangeEnabled(bool enabled) {
  for (CMVButtonControl* button : {m_change.get(), m_changeAll.get()}) {
    if (!button) continue;
    if (enabled) (void)button->Enable();
    else (void)button->Disable();
  }
}

std::u16string CSpellCheckDialog::SelectedSuggestion() const {
  HWND list = ::GetDlgItem(GetSafeHwnd(), spell_ids::kSuggestions);
  const auto selected = static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0));
  if (selected < 0) return {};
  const auto length = static_cast<int>(::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0));
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void CSpellCheckDialog::CheckNext() {
  if (!m_shape) return EndOfWalk();
  ClearHighlight();
  do {
    while (FindNextWord()) {
      if (m_engine->IsCorrect(GetCurrentWord())) continue;
      HighlightWord();
      HWND list = ::GetDlgItem(GetSafeHwnd(), spell_ids::kSuggestions);
      ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
      std::vector<std::u16string> suggestions;
      (void)m_engine->Suggest(GetCurrentWord(), suggestions);
      for (const std::u16string& suggestion : suggestions)
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(suggestion.c_str()));
      if (suggestions.size() == 1) {
        ::SendMessageW(list, LB_SETCURSEL, 0, 0);
        m_changeTo->SetText(suggestions.front().c_str());
        SetChangeEnabled(true);
      } else {
        ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        m_changeTo->SetText(u"");
        SetChangeEnabled(false);
      }
      (void)m_add->Enable();
      return;
    }
  } while (FindNextText());
  EndOfWalk();
}

void CSpellCheckDialog::EndOfWalk() {
  if (m_ended) return;
  m_ended = true;
  ::SetDlgItemTextW(GetSafeHwnd(), spell_ids::kContext, u"");
  ::SendDlgItemMessageW(GetSafeHwnd(), spell_ids::kSuggestions, LB_RESETCONTENT, 0, 0);
  if (m_changeTo) m_changeTo->SetText(u"");
  for (CMVButtonControl* button : {m_ignore.get(), m_ignoreAll.get(), m_add.get()})
    if (button) (void)button->Disable();
  (void)AppMessageBox(mv::LoadAppText(kEndOfSpellingText), MB_OK | MB_ICONINFORMATION);
  EndDialog(IDOK);
}

void CSpellCheckDialog::OnIgnore() { CheckNext(); }

void CSpellCheckDialog::OnIgnoreAll() {
  if (m_shape) m_engine->IgnoreAll(GetCurrentWord());
  CheckNext();
}

void CSpellCheckDialog::OnAdd() {
  if (m_shape) m_engine->AddToUserDictionary(GetCurrentWord());
  CheckNext();
}

void CSpellCheckDialog::OnChange() {
  CMVText* text = m_shape ? m_shape->GetTextBlockIfAny() : nullptr;
  if (!text || m_wordLength <= 0) return;
  CString typed;
  m_changeTo->GetText(typed);
  const std::u16string replacement = typed.GetString();
  const std::u16string suggestion = SelectedSuggestion();
  m_document.BeginChange(true);
  CMVTextEdit edit(m_wordStart, m_wordStart + m_wordLength, replacement.data(),
                   static_cast<std::int32_t>(replacement.size()), m_document.GetRecordingUndo(), 0, nullptr, false,
                   true);
  const bool replaced = text->ReplaceRange(edit, true);
  m_text = text->GetString();
  (void)m_document.EndChange(true);
  ShowText();
  if (replaced) {
    // A chosen suggestion is taken as correct; a typed word is checked too.
    m_wordLength = replacement == suggestion ? static_cast<std::int32_t>(replacement.size()) : 0;
  }
  CheckNext();
}

void CSpellCheckDialog::OnSuggestionSelChange() {
  const std::u16string suggestion = SelectedSuggestion();
  const bool selected = ::SendDlgItemMessageW(GetSafeHwnd(), spell_ids::kSuggestions, LB_GETCURSEL, 0, 0) >= 0;
  m_changeTo->SetText(selected ? suggestion.c_str() : u"");
  SetChangeEnabled(selected);
  (void)m_add->Disable();
}

void CSpellCheckDialog::OnSuggestionDblClk() {
  if (::SendDlgItemMessageW(GetSafeHwnd(), spell_ids::kSuggestions, LB_GETCURSEL, 0, 0) < 0) return;
  OnSuggestionSelChange();
  OnChange();
}

void CSpellCheckDialog::OnChangeToEdited() {
  if (!m_changeTo || !m_add) return;
  (void)m_add->Enable();
  CString typed;
  m_changeTo->GetText(typed);
  const std::u16string text = typed.GetString();
  SetChangeEnabled(!text.empty());
  if (text.empty()) return;
  const std::u16string suggestion = SelectedSuggestion();
  if (::SendDlgItemMessageW(GetSafeHwnd(), spell_ids::kSuggestions, LB_GETCURSEL, 0, 0) >= 0 && suggestion != text)
    (void)m_add->Disable();
}
