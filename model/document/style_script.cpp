#include "model/document/style_script.h"

#include "core/mv_command.h"
#include "model/document/edit_transaction.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"

std::u16string CMVStyleScript::GetName() const { return m_style.GetName(); }

std::int16_t CMVStyleScript::GetHasAttribute(std::uint8_t group) const {
  return (m_style.GetIncludes() & group) != 0 ? 1 : 0;
}

void CMVStyleScript::SetHasAttribute(std::uint8_t group, std::int16_t value) {
  const std::uint8_t includes = m_style.GetIncludes();
  m_style.SetIncludes(value == 1 ? includes | group : includes & static_cast<std::uint8_t>(~group));
}

std::int32_t CMVStyleScript::ReadLong(int number) const {
  const CMVLinkProperty* cell = m_style.GetCell(number);
  return cell ? cell->GetLong() : 0;
}

MV_COLOR CMVStyleScript::ReadColor(int number) const {
  const CMVLinkProperty* cell = m_style.GetCell(number);
  return cell ? cell->GetColor() : MV_COLOR(0);
}

bool CMVStyleScript::WriteLong(int number, std::int32_t value) {
  CMVEditTransaction transaction(&m_document, false);
  return m_document.SetLong(m_style.GetCell(number), number, value, m_document.GetRecordingUndo(), CMVCommand::kSetLong);
}

bool CMVStyleScript::WriteColor(int number, std::int32_t r, std::int32_t g, std::int32_t b) {
  CMVEditTransaction transaction(&m_document, false);
  const std::uint32_t code = kColorRgb | (static_cast<std::uint32_t>(b) & 0xFF) << 16 |
                             (static_cast<std::uint32_t>(g) & 0xFF) << 8 | (static_cast<std::uint32_t>(r) & 0xFF);
  return m_document.SetColor(m_style.GetCell(number), number, MV_COLOR(code), m_document.GetRecordingUndo(), CMVCommand::kSetColor);
}

void mv::RemapStyleFonts(CMVDocument& document, const FontRemap& map) {
  if ((map.flags & 1u) == 0) return;
  const auto remap = [&](CMVProperty& font) {
    const std::int32_t current = font.GetLong();
    for (const auto& [from, to] : map.pairs) {
      if (from == current) {
        font.SetLong(to);
        return;
      }
    }
  };
  for (int i = 0; i < document.GetStyleCount(); ++i) {
    CMVStyle& style = *document.GetStyleAt(i);
    if (CMVLinkProperty* font = style.GetCell(222)) remap(*font);
    // The bullet's own font; kTextFont (the text's) names none.
    if (style.paragraph.bulletFont.GetInt() != CMVParaProps::kTextFont) remap(style.paragraph.bulletFont);
  }
}

int mv::FindKeyFromBack(const std::vector<std::int32_t>& keys, std::int32_t key) {
  for (int i = static_cast<int>(keys.size()) - 1; i >= 0; --i) {
    if (keys[static_cast<std::size_t>(i)] == key) return i;
  }
  return -1;
}
