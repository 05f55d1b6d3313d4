// Style sheets of the Visio reader: one program style per style sheet, the
// cells a sheet leaves unset taken over from its parent sheets, section
// flags settled at the end of the style sheets and copies handed to the
// document.
#include <algorithm>

#include "core/mv_property.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"

namespace {

// Entry k of the style table has style number 210 + k; entries 0-5 follow
// LineStyle, 6-11 FillStyle, 12-32 TextStyle.
constexpr int kStyleEntries = 33;
constexpr int kFlagLine = 1, kFlagLineEnds = 2, kFlagFill = 4, kFlagShadow = 8;
constexpr int kFlagsText = 0x10 | 0x20 | 0x40;

}  // namespace

void CVisioXmlSerializer::BeginStyleSheet() {
  CMVDocument* doc = GetDocument();
  const auto id = mv::visio::ReadInt(Attribute("StyleSheet", "ID"));
  if (!doc || !id) return;
  if (auto it = m_styles.find(*id); it != m_styles.end()) {
    m_styleRecord = &it->second;
    SetStyle(it->second.style);
    return;
  }
  std::u16string name;
  if (const auto* nameU = Attribute("StyleSheet", "NameU")) name = *nameU;
  else if (const auto* plain = Attribute("StyleSheet", "Name")) name = *plain;
  else name = mv::visio::Widen("Visio style " + std::to_string(*id));
  if (name == u"Normal" || name == u"No Style") name += u" (Visio)";
  CMVStyle* style = nullptr;
  for (const auto& own : m_ownStyles)
    if (own->GetName() == name) style = own.get();
  if (!style) {
    m_ownStyles.push_back(std::make_unique<CMVStyle>(name, doc));
    style = m_ownStyles.back().get();
  }
  VisioStyleRecord& record = m_styles[*id];
  record.id = *id;
  record.lineStyle = ParseIntText(Attribute("StyleSheet", "LineStyle"), -1);
  record.fillStyle = ParseIntText(Attribute("StyleSheet", "FillStyle"), -1);
  record.textStyle = ParseIntText(Attribute("StyleSheet", "TextStyle"), -1);
  record.style = style;
  for (int k = 0; k < kStyleEntries; ++k) {
    const int parent = k <= 5 ? record.lineStyle : k <= 11 ? record.fillStyle : record.textStyle;
    if (parent < 0) continue;
    if (CMVProperty* cell = style->GetCell(210 + k)) m_styleLinks[cell] = {parent, 210 + k};
  }
  m_styleRecord = &record;
  SetStyle(style);
}

void CVisioXmlSerializer::ApplyStyleProp() {
  if (!m_styleRecord) return;
  if (const auto* text = CellText("EnableLineProps")) m_styleRecord->enableLine = ParseBoolText(text, false) ? 1 : 0;
  if (const auto* text = CellText("EnableFillProps")) m_styleRecord->enableFill = ParseBoolText(text, false) ? 1 : 0;
  if (const auto* text = CellText("EnableTextProps")) m_styleRecord->enableText = ParseBoolText(text, false) ? 1 : 0;
}

void CVisioXmlSerializer::EndStyleSheet() {
  m_styleRecord = nullptr;
  SetStyle(nullptr);
}

void CVisioXmlSerializer::EndStyleSheets() {
  // The parent's same cell, or null.
  auto targetOf = [this](CMVProperty* cell) -> CMVProperty* {
    const auto link = m_styleLinks.find(cell);
    if (link == m_styleLinks.end()) return nullptr;
    const auto parent = m_styles.find(link->second.first);
    if (parent == m_styles.end() || !parent->second.style) return nullptr;
    return parent->second.style->GetCell(link->second.second);
  };
  // A cell takes over from its parent after the parent took over from its
  // own; the walk is bounded so that a cycle of parents ends.
  while (!m_styleLinks.empty()) {
    CMVProperty* child = m_styleLinks.begin()->first;
    std::vector<CMVProperty*> chain{child};
    for (CMVProperty* next = targetOf(child); next && chain.size() <= m_styles.size() + 1; next = targetOf(next)) {
      if (std::find(chain.begin(), chain.end(), next) != chain.end()) break;
      chain.push_back(next);
    }
    // Resolve from the farthest ancestor back to the child.
    for (std::size_t i = chain.size() - 1; i > 0; --i) {
      CMVProperty* cell = chain[i - 1];
      if (m_styleLinks.count(cell) != 0) {
        cell->CopyFrom(*chain[i]);
        m_styleLinks.erase(cell);
      }
    }
    m_styleLinks.erase(child);
  }
  for (auto& [id, record] : m_styles) {
    CMVStyle* style = record.style;
    if (!style) continue;
    std::uint8_t flags = style->GetIncludes();
    auto copyFlags = [&](int parentId, std::uint8_t mask) {
      const auto parent = m_styles.find(parentId);
      if (parent != m_styles.end() && parent->second.style)
        flags = static_cast<std::uint8_t>((flags & ~mask) | (parent->second.style->GetIncludes() & mask));
    };
    auto enable = [&](int word, std::uint8_t mask) {
      if (word == 1) flags |= mask;
      if (word == 0) flags = static_cast<std::uint8_t>(flags & ~mask);
    };
    copyFlags(record.fillStyle, kFlagFill | kFlagShadow);
    enable(record.enableFill, kFlagFill | kFlagShadow);
    copyFlags(record.lineStyle, kFlagLine | kFlagLineEnds);
    enable(record.enableLine, kFlagLine | kFlagLineEnds);
    copyFlags(record.textStyle, kFlagsText);
    enable(record.enableText, kFlagsText);
    // Solid colours: Visio paints a solid fill with its pattern colour.
    style->SetIncludes(0xFF);
    if (style->GetCell(216)->GetInt() == 1) style->GetCell(218)->CopyFrom(*style->GetCell(217));
    if (style->GetCell(219)->GetInt() == 1) style->GetCell(221)->CopyFrom(*style->GetCell(220));
    style->SetIncludes(flags);
  }
  CMVDocument* doc = GetDocument();
  if (!doc) return;
  bool added = false;
  for (const auto& own : m_ownStyles) {
    if (doc->FindStyle(own->GetName())) continue;
    doc->AddStyle(std::make_unique<CMVStyle>(*own));
    added = true;
  }
  if (added) doc->OnStylesChanged();
  const int noStyle = doc->GetStyleIndex(u"No Style (Visio)");
  if (noStyle >= 0) doc->SetCurrentStyleIndex(noStyle);
}
