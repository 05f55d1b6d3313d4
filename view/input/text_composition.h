// TextComposition: the drawing view's handling of input-method composition.
// The composition string is written straight into the edited text, so the
// characters being composed show in place with the text's format and are
// replaced as the composition changes; the result string stays. The view's
// message handlers forward WM_INPUTLANGCHANGE and the WM_IME_ messages here.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "platform/user/user_types.h"

class ITextEditView;

class TextComposition {
 public:
  // Input-method kinds, from the keyboard layout's language.
  static constexpr int kOther = 0;
  static constexpr int kTraditionalChinese = 1;  // 1028
  static constexpr int kJapanese = 2;            // 1041
  static constexpr int kKorean = 3;              // 1042
  static constexpr int kSimplifiedChinese = 4;   // 2052

  explicit TextComposition(ITextEditView& view) : m_view(view) {}

  LRESULT OnInputLangChange(WPARAM charset, LPARAM layout);
  LRESULT OnImeStartComposition(WPARAM wParam, LPARAM lParam);
  LRESULT OnImeComposition(WPARAM wParam, LPARAM lParam);
  LRESULT OnImeEndComposition(WPARAM wParam, LPARAM lParam);
  LRESULT OnImeNotify(WPARAM wParam, LPARAM lParam);
  // Puts the string buffer's characters in place of the composition's;
  // with `final` they are committed. Answers the characters inserted.
  std::int32_t InsertCompositionText(bool final);
  void PlaceCandidateWindow();
  // The top left of a character of the edited text, in document units.
  MVDPoint CharPositionToDocPoint(std::int32_t position);
  // Ending text editing cancels a running composition.
  void CancelComposition();

  bool IsActive() const { return m_active; }
  std::int32_t GetCompositionStart() const { return m_start; }
  std::int32_t GetInsertedCount() const { return m_inserted; }
  std::int32_t GetTargetStart() const { return m_targetStart; }
  std::int32_t GetTargetEnd() const { return m_targetEnd; }
  bool IsResultPending() const { return m_resultPending; }
  int GetKind() const { return m_kind; }
  void SetKind4NoTarget(bool on) { m_kind4NoTarget = on; }

 private:
  // Reads one composition string into the string buffer; false without one.
  bool ReadString(HIMC context, DWORD index);
  void FreeBuffers();
  // Takes the characters of an unfinished composition out of the text
  // again: a cancelled or emptied composition leaves nothing behind.
  void RemoveComposedText();
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

  ITextEditView& m_view;
  std::int32_t m_start = 0;          // character position where the composition begins
  std::int32_t m_byteLength = 0;     // bytes of the string last read
  std::int32_t m_inserted = 0;       // characters of the composition now in the text
  std::int32_t m_cursor = 0;         // the input method's cursor inside the composition
  std::int32_t m_attributeCount = 0;
  std::int32_t m_targetStart = 0;    // the clause being converted
  std::int32_t m_targetEnd = 0;
  DWORD m_properties = 0;            // IGP_PROPERTY of the keyboard layout
  bool m_resultPending = false;      // the target clause may be underlined
  bool m_active = false;
  std::vector<BYTE> m_attributes;
  std::vector<DWORD> m_clauses;
  std::vector<char16_t> m_string;
  int m_kind = kOther;
  bool m_kind4NoTarget = false;      // the simplified-Chinese method gets no target clause
  bool m_composed = false;           // the inserted characters are composition text (not the old selection)
};
