#include "view/input/text_composition.h"

#include <algorithm>

#include "core/dc/mv_tool.h"
#include "model/text/text_object.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/input/text_edit_tracker.h"
#include "view/input/text_edit_view.h"

namespace {

int KindOfLanguage(WORD language) {
  switch (language) {
    case 1028: return TextComposition::kTraditionalChinese;
    case 1041: return TextComposition::kJapanese;
    case 1042: return TextComposition::kKorean;
    case 2052: return TextComposition::kSimplifiedChinese;
    default: return TextComposition::kOther;
  }
}

// Releases the input context on every way out of a handler.
class ContextHold {
 public:
  explicit ContextHold(HWND window) : m_window(window), m_context(ImmGetContext(window)) {}
  ~ContextHold() {
    if (m_context) (void)ImmReleaseContext(m_window, m_context);
  }
  ContextHold(const ContextHold&) = delete;
  ContextHold& operator=(const ContextHold&) = delete;
  HIMC get() const { return m_context; }

 private:
  HWND m_window;
  HIMC m_context;
};

}  // namespace

LRESULT TextComposition::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_view.GetEditWindow(), message, wParam, lParam);
}

LRESULT TextComposition::OnInputLangChange(WPARAM charset, LPARAM) {
  mv::SetCurrentInputLanguage(static_cast<std::uint8_t>(charset));
  const HWND window = m_view.GetEditWindow();
  if (charset == SHIFTJIS_CHARSET) {
    ContextHold context(window);
    if (context.get()) {
      (void)ImmSetOpenStatus(context.get(), TRUE);
      DWORD conversion = 0;
      DWORD sentence = 0;
      if (ImmGetConversionStatus(context.get(), &conversion, &sentence)) {
        (void)ImmSetConversionStatus(context.get(), conversion | IME_CMODE_NATIVE, sentence);
      }
    }
  }
  (void)InvalidateRect(window, nullptr, TRUE);
  return 0;
}

LRESULT TextComposition::OnImeStartComposition(WPARAM wParam, LPARAM lParam) {
  const HWND window = m_view.GetEditWindow();
  CMVText* text = m_view.GetFirstSelectedText();
  if (text == nullptr) {
    ContextHold context(window);
    if (context.get()) (void)ImmNotifyIME(context.get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    return 0;
  }
  (void)m_view.BeginTextEdit(text, true, true, true);
  const HANDLE layout = GetKeyboardLayout(0);
  m_kind = KindOfLanguage(LOWORD(reinterpret_cast<std::uintptr_t>(layout)));
  m_properties = ImmGetProperty(layout, IGP_PROPERTY);
  m_active = true;
  if ((m_properties & IME_PROP_AT_CARET) == 0) (void)Default(WM_IME_STARTCOMPOSITION, wParam, lParam);
  const TextEditTracker& tracker = m_view.GetTextEditTracker();
  m_start = tracker.GetSelectionStart().position;
  m_inserted = tracker.GetSelectionEnd().position - m_start;
  m_composed = false;
  FreeBuffers();
  return 1;
}

bool TextComposition::ReadString(HIMC context, DWORD index) {
  const LONG bytes = ImmGetCompositionStringW(context, index, nullptr, 0);
  if (bytes < 0) return false;
  m_string.assign(static_cast<std::size_t>(bytes + 1) / 2 + 1, 0);
  const LONG read =
      bytes > 0 ? ImmGetCompositionStringW(context, index, m_string.data(), static_cast<DWORD>(bytes)) : 0;
  m_byteLength = std::max<LONG>(read, 0);
  return true;
}

LRESULT TextComposition::OnImeComposition(WPARAM wParam, LPARAM lParam) {
  const HWND window = m_view.GetEditWindow();
  ContextHold context(window);
  if (!context.get()) return 1;
  m_byteLength = 0;
  const auto flags = static_cast<DWORD>(lParam);
  if ((flags & GCS_RESULTSTR) != 0) {
    m_resultPending = false;
    if (ReadString(context.get(), GCS_RESULTSTR) && m_byteLength > 0) (void)InsertCompositionText(true);
  }
  if ((flags & GCS_COMPSTR) != 0) {
    if ((m_properties & IME_PROP_AT_CARET) == 0) {
      (void)Default(WM_IME_COMPOSITION, wParam, lParam);
      return 0;
    }
    (void)ReadString(context.get(), GCS_COMPSTR);
    if (m_kind != kKorean) {
      if ((flags & GCS_COMPATTR) != 0) {
        const LONG count = ImmGetCompositionStringW(context.get(), GCS_COMPATTR, nullptr, 0);
        if (count > 0) {
          const auto needed = static_cast<std::size_t>(count);
          if (needed > m_attributes.size()) m_attributes.resize(needed);
          m_attributeCount = std::max<LONG>(
              ImmGetCompositionStringW(context.get(), GCS_COMPATTR, m_attributes.data(), static_cast<DWORD>(count)), 0);
        } else {
          m_attributeCount = 0;
        }
      }
      if ((flags & GCS_CURSORPOS) != 0) {
        m_cursor = std::max<LONG>(ImmGetCompositionStringW(context.get(), GCS_CURSORPOS, nullptr, 0), 0);
      }
      if ((flags & GCS_COMPCLAUSE) != 0) {
        const LONG bytes = ImmGetCompositionStringW(context.get(), GCS_COMPCLAUSE, nullptr, 0);
        m_clauses.assign(static_cast<std::size_t>(std::max<LONG>(bytes, 0)) / sizeof(DWORD), 0);
        if (!m_clauses.empty()) {
          (void)ImmGetCompositionStringW(context.get(), GCS_COMPCLAUSE, m_clauses.data(),
                                         static_cast<DWORD>(m_clauses.size() * sizeof(DWORD)));
        }
      }
      if (m_kind == kTraditionalChinese || (m_kind == kSimplifiedChinese && !m_kind4NoTarget)) {
        m_resultPending = true;
        std::int32_t i = std::clamp(m_cursor, 0, m_attributeCount);
        m_targetStart = m_start + i;
        while (i < m_attributeCount && m_attributes[static_cast<std::size_t>(i)] == ATTR_TARGET_CONVERTED) ++i;
        m_targetEnd = m_start + i;
      }
    }
    if (m_byteLength > 0) {
      m_byteLength = (m_byteLength + 1) & ~1;
      const std::int32_t count = m_byteLength / 2;
      m_view.GetTextEditTracker().ReplaceRange(m_start, m_start + m_inserted, m_string.data(), count, -1);
      m_inserted = count;
      m_composed = true;
    } else {
      RemoveComposedText();
    }
  }
  (void)InvalidateRect(window, nullptr, TRUE);
  return 1;
}

std::int32_t TextComposition::InsertCompositionText(bool final) {
  m_byteLength = (m_byteLength + 1) & ~1;
  const std::int32_t count = m_byteLength / 2;
  std::int32_t replaced = m_inserted;
  if (final) replaced = std::min(replaced, count);
  m_view.GetTextEditTracker().ReplaceRange(m_start, m_start + replaced, m_string.data(), count, -1);
  if (final) {
    m_inserted = std::max(m_inserted - count, 0);
    m_start += count;
    if (m_inserted == 0) m_composed = false;
  } else {
    m_inserted = count;
    m_composed = true;
  }
  return count;
}

LRESULT TextComposition::OnImeEndComposition(WPARAM wParam, LPARAM lParam) {
  if (!m_active) return 0;
  RemoveComposedText();
  m_active = false;
  const LRESULT answer =
      (m_properties & IME_PROP_AT_CARET) != 0 ? 1 : Default(WM_IME_ENDCOMPOSITION, wParam, lParam);
  m_resultPending = false;
  FreeBuffers();
  return answer;
}

LRESULT TextComposition::OnImeNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam == IMN_OPENCANDIDATE && m_kind == kJapanese) PlaceCandidateWindow();
  return Default(WM_IME_NOTIFY, wParam, lParam);
}

MVDPoint TextComposition::CharPositionToDocPoint(std::int32_t position) {
  CMVText* text = m_view.GetTextEditTracker().GetText();
  if (text == nullptr) return MVDPoint{};
  text->UpdateLayout();
  const CMVTextLineList& lines = text->Lines();
  if (lines.GetCount() == 0) return text->LocalToWorld(MVDPoint{}, &m_view.GetCoordinateMapper());
  position = std::clamp(position, 0, text->GetLength());
  const std::int32_t line = lines.FindLine(position, false, 0);
  return text->LocalToWorld(lines.GetCaretPoint(position, line, text->Widths()), &m_view.GetCoordinateMapper());
}

void TextComposition::PlaceCandidateWindow() {
  CMVText* text = m_view.GetTextEditTracker().GetText();
  if (text == nullptr) return;
  const HWND window = m_view.GetEditWindow();
  ContextHold context(window);
  if (!context.get()) return;
  text->UpdateLayout();
  const CMVTextLineList& lines = text->Lines();
  if (lines.GetCount() == 0) return;
  const std::int32_t position = std::clamp(m_start + m_cursor, 0, text->GetLength());
  const std::int32_t line = lines.FindLine(position, false, 0);
  MVDPoint local = lines.GetCaretPoint(position, line, text->Widths());
  local.y += lines.At(line).height;
  const CMVTool& mapper = m_view.GetCoordinateMapper();
  MVDPoint device = text->LocalToWorld(local, &mapper);
  mapper.DocToDevicePrecise(device, true);
  CANDIDATEFORM form{};
  form.dwIndex = 0;
  form.dwStyle = CFS_FORCE_POSITION;
  form.ptCurrentPos = POINT{static_cast<LONG>(device.x), static_cast<LONG>(device.y)};
  (void)ImmSetCandidateWindow(context.get(), &form);
}

void TextComposition::CancelComposition() {
  if (!m_active) return;
  ContextHold context(m_view.GetEditWindow());
  if (context.get()) (void)ImmNotifyIME(context.get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
}

void TextComposition::RemoveComposedText() {
  if (!m_composed) return;
  TextEditTracker& tracker = m_view.GetTextEditTracker();
  if (m_inserted > 0 && tracker.IsEditing()) {
    tracker.SetSelection(m_start, m_start + m_inserted, true);
    tracker.DeleteSelection();
  }
  m_inserted = 0;
  m_composed = false;
}

void TextComposition::FreeBuffers() {
  m_attributes.clear();
  m_attributes.shrink_to_fit();
  m_clauses.clear();
  m_clauses.shrink_to_fit();
  m_string.clear();
  m_string.shrink_to_fit();
  m_attributeCount = 0;
  m_byteLength = 0;
}
