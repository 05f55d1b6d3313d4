// Character-range replacement of the quick-string cell, with which text
// objects apply typed and replayed changes.
#include "core/property_cells.h"

#include <algorithm>

void CMVQuickStringProp::ReplaceChars(std::int32_t position, const char16_t* characters, std::int32_t count,
                                      std::int32_t remove) {
  std::u16string& text = m_value.Str();
  if (position < 0 || static_cast<std::size_t>(position) > text.size() || count < 0 || remove < 0) return;
  if (count > 0 && characters == nullptr) return;
  if (count == 0 && remove == 0) return;
  const std::size_t at = static_cast<std::size_t>(position);
  const std::size_t removed = std::min(text.size() - at, static_cast<std::size_t>(remove));
  text.replace(at, removed, characters ? characters : u"", static_cast<std::size_t>(count));
}
