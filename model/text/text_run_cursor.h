// Walks the character runs of a text in order for layout and painting, so
// that finding the run of each next character costs nothing.
#pragma once

#include <cassert>
#include <cstdint>

#include "model/text/text_object.h"

namespace mv {

class TextRunCursor {
 public:
  // `length`: the string walked; the last run reaches its end.
  TextRunCursor(const CMVText& text, std::int32_t length) : m_text(text), m_length(length) {}

  // Moves to the run holding `position`; answers true when that is another
  // run than before. Positions ascend between calls.
  bool MoveTo(std::int32_t position) {
    if (m_run != nullptr && position < m_end) return false;
    if (m_run == nullptr) {
      m_index = 0;
      m_start = 0;
    } else {
      m_start = m_end;
      ++m_index;
    }
    const std::int32_t count = m_text.GetCharacterCount();
    assert(count > 0 && "a text has at least one run");
    for (;;) {
      m_run = m_text.ReadCharacter(m_index);
      const bool last = m_index + 1 >= count;
      m_end = last ? m_length : m_start + m_run->GetCount();
      if (count == 1) m_start = 0;
      if (last || m_end > position) break;
      m_start = m_end;
      ++m_index;
    }
    return true;
  }

  const CharFormatSet& Run() const { return *m_run; }
  std::int32_t Start() const { return m_start; }
  std::int32_t End() const { return m_end; }

 private:
  const CMVText& m_text;
  std::int32_t m_length;
  const CharFormatSet* m_run = nullptr;
  std::int32_t m_index = 0;
  std::int32_t m_start = 0;  // first character of the run
  std::int32_t m_end = 0;    // first character after it
};

}  // namespace mv
