#include "core/object_stream.h"

#include "core/number_text.h"

namespace mv {

void ObjectStream::WriteString(std::u16string_view text) {
  if (m_earlier || m_version <= kFormatVersionNarrowStrings) {
    m_out->I32(static_cast<std::int32_t>(text.size()));
    for (char16_t c : text) m_out->U8(NarrowCp1252(c));
    return;
  }
  m_out->I32(static_cast<std::int32_t>(text.size() * 2));
  m_out->Utf16(text);
}

Status ObjectStream::Failure() const { return m_in->GetError(); }

std::u16string ObjectStream::ReadString() {
  const std::int32_t length = m_in->I32();
  if (!m_in->Ok()) return {};
  if (length < 0) {
    (void)m_in->Fail("negative string length");
    return {};
  }
  if (!m_in->Has(static_cast<std::uint64_t>(length))) {
    (void)m_in->Fail("string past the end of the data");
    return {};
  }
  if (m_earlier || m_version <= kFormatVersionNarrowStrings) {
    std::u16string out;
    out.reserve(static_cast<std::size_t>(length));
    for (std::uint8_t b : m_in->Bytes(static_cast<std::size_t>(length))) out.push_back(WidenCp1252(b));
    return out;
  }
  if (length % 2 != 0) {
    (void)m_in->Fail("odd byte length of a UTF-16 string");
    return {};
  }
  return m_in->Utf16(static_cast<std::size_t>(length) / 2);
}

}  // namespace mv
