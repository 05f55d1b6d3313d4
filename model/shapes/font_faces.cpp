#include "model/shapes/font_faces.h"

#include <algorithm>
#include <cassert>

InstalledFontFace::InstalledFontFace(std::shared_ptr<const MVFaceRecord> face, std::uint8_t fontType,
                                     std::uint8_t charset, std::uint8_t style)
    : m_face(std::move(face)), m_fontType(fontType), m_style(style), m_charsets{charset} {
  assert(m_face != nullptr && "an installed face needs its stored name");
}

bool InstalledFontFace::HasCharset(std::uint8_t charset) const {
  return std::find(m_charsets.begin(), m_charsets.end(), charset) != m_charsets.end();
}

void InstalledFontFace::AddCharset(std::uint8_t charset) {
  const auto at = std::lower_bound(m_charsets.begin(), m_charsets.end(), charset);
  if (at == m_charsets.end() || *at != charset) m_charsets.insert(at, charset);
}
