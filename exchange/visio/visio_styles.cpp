// Style sheets of the Visio reader: one program style per style sheet, the
// cells a sheet leaves unset taken over from its parent sheets, section
// flags settled at the end of the style sheets and copies handed to the
// document.
#include <algorithm>
#include <unordered_set>

#include "core/mv_property.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "exchange/visio/visio_style_table.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"

namespace mv::visio {

const std::array<StyleSectionEntry, kStyleEntries>& StyleSectionTable() {
  using P = StyleParent;
  static constexpr std::array<StyleSectionEntry, kStyleEntries> kTable{{
      {43, u"_STYLED_LINEPATTERN", P::kLine},         {44, u"_STYLED_LINEWEIGHT", P::kLine},
      {45, u"_STYLED_LINECOLOR", P::kLine},           {46, u"_STYLED_LINEBEGIN", P::kLine},
      {47, u"_STYLED_LINEEND", P::kLine},             {48, u"_STYLED_ENDSSIZE", P::kLine},
      {49, u"_STYLED_FILLPATTERN", P::kFill},         {50, u"_STYLED_FILLPATCOLOR", P::kFill},
      {51, u"_STYLED_FILLCOLOR", P::kFill},           {52, u"_STYLED_SHADOWPATTERN", P::kFill},
      {53, u"_STYLED_SHADOWPATCOLOR", P::kFill},      {54, u"_STYLED_SHADOWCOLOR", P::kFill},
      {85, u"_STYLED_FONTNUM", P::kText},             {86, u"_STYLED_FONTSIZE", P::kText},
      {87, u"_STYLED_FONTCOLOR", P::kText},           {88, u"_STYLED_FONTSTYLE", P::kText},
      {90, u"_STYLED_FONTPOS", P::kText},             {91, u"_STYLED_FONTCHARLANG", P::kText},
      {92, u"_STYLED_FONTSPACING", P::kText},         {94, u"_STYLED_PARAFIRSTLINE", P::kText},
      {95, u"_STYLED_PARALEFTINDENT", P::kText},      {96, u"_STYLED_PARARIGHTINDENT", P::kText},
      {97, u"_STYLED_PARAHALIGNMENT", P::kText},      {99, u"_STYLED_PARABEFORESPACING", P::kText},
      {100, u"_STYLED_PARAAFTERSPACING", P::kText},   {101, u"_STYLED_PARALINESPACING", P::kText},
      {33, u"_STYLED_TXTVALIGN", P::kText},           {34, u"_STYLED_TXTTOPMARGIN", P::kText},
      {35, u"_STYLED_TXTBOTTOMMARGIN", P::kText},     {36, u"_STYLED_TXTLEFTMARGIN", P::kText},
      {37, u"_STYLED_TXTRIGHTMARGIN", P::kText},      {38, u"_STYLED_TXTBKGNDCOLOR", P::kText},
      {39, u"_STYLED_TXTDEFTABSTOP", P::kText},
  }};
  return kTable;
}

}  // namespace mv::visio

namespace {

constexpr std::uint8_t kFlagLine = CMVStyle::kLine, kFlagLineEnds = CMVStyle::kLineEnds;
constexpr std::uint8_t kFlagFill = CMVStyle::kFill, kFlagShadow = CMVStyle::kShadow;
constexpr std::uint8_t kFlagsText = CMVStyle::kCharacter | CMVStyle::kParagraph | CMVStyle::kTextBlock;

}  // namespace

CMVStyle* CVisioXmlSerializer::CreateStyle(const std::u16string& name) {
  CMVDocument* doc = GetDocument();
  if (!doc) return nullptr;
  for (const auto& own : m_ownStyles)
    if (own->GetName() == name) return own.get();
  m_ownStyles.push_back(std::make_unique<CMVStyle>(name, doc));
  return m_ownStyles.back().get();
}

CMVStyle* CVisioXmlSerializer::CreateStyleRecord(int id, const std::u16string* nameU, const std::u16string* name,
                                                 int lineStyle, int fillStyle, int textStyle) {
  StyleCellsChanged();
  // A repeated ID adds nothing: its sections write into the first sheet's style.
  if (auto it = m_styles.find(id); it != m_styles.end()) {
    m_styleRecord = &it->second;
    SetStyle(it->second.style);
    return it->second.style;
  }
  std::u16string styleName;
  if (nameU) styleName = *nameU;
  else if (name) styleName = *name;
  else styleName = mv::visio::Widen("Visio style " + std::to_string(id));
  // The program has styles of these names of its own.
  if (styleName == u"Normal" || styleName == u"No Style") styleName += u" (Visio)";
  CMVStyle* style = CreateStyle(styleName);
  if (!style) {
    m_styleRecord = nullptr;
    SetStyle(nullptr);
    return nullptr;
  }
  VisioStyleRecord& record = m_styles[id];
  record.id = id;
  if (name) record.name = *name;
  if (nameU) record.nameU = *nameU;
  record.lineStyle = lineStyle;
  record.fillStyle = fillStyle;
  record.textStyle = textStyle;
  record.style = style;
  // Parents may come later in the file: the links are resolved once all
  // style sheets are read.
  const auto& table = mv::visio::StyleSectionTable();
  for (int k = 0; k < mv::visio::kStyleEntries; ++k) {
    const mv::visio::StyleParent kind = table[static_cast<std::size_t>(k)].parent;
    const int parent = kind == mv::visio::StyleParent::kLine   ? lineStyle
                       : kind == mv::visio::StyleParent::kFill ? fillStyle
                                                               : textStyle;
    if (parent < 0) continue;
    const int number = mv::visio::kStyleCellBase + k;
    if (CMVProperty* cell = style->GetCell(number)) m_styleLinks[cell] = {parent, number};
  }
  m_styleRecord = &record;
  SetStyle(style);
  return style;
}

void CVisioXmlSerializer::ApplyStyleProp() {
  // HideForApply only hides a style from the style lists of the program
  // that wrote it; every style sheet is offered here.
  if (!m_styleRecord) return;
  if (const auto* text = CellText("EnableLineProps")) m_styleRecord->enableLine = ParseBoolText(text, false) ? 1 : 0;
  if (const auto* text = CellText("EnableFillProps")) m_styleRecord->enableFill = ParseBoolText(text, false) ? 1 : 0;
  if (const auto* text = CellText("EnableTextProps")) m_styleRecord->enableText = ParseBoolText(text, false) ? 1 : 0;
}

void CVisioXmlSerializer::EndStyleSheet() {
  StyleCellsChanged();
  m_styleRecord = nullptr;
  SetStyle(nullptr);
}

CMVProperty* CVisioXmlSerializer::FindStyleLinkTarget(CMVProperty* cell) const {
  const auto link = m_styleLinks.find(cell);
  if (link == m_styleLinks.end()) return nullptr;
  const auto parent = m_styles.find(link->second.first);
  if (parent == m_styles.end() || !parent->second.style) return nullptr;
  const int k = link->second.second - mv::visio::kStyleCellBase;
  if (k < 0 || k >= mv::visio::kStyleEntries) return nullptr;
  return parent->second.style->GetCell(link->second.second);
}

void CVisioXmlSerializer::ResolveStyleLink(CMVProperty* cell, bool removeLink, CMVProperty* stop) {
  if (!stop) stop = cell;
  // Parents first: walk up to the first cell with nothing (left) to take
  // over, then copy downwards. A cycle of parents ends at the first cell met
  // twice; the walk is a loop so that a long chain of styles cannot exhaust
  // the stack.
  std::vector<CMVProperty*> chain{cell};
  std::unordered_set<CMVProperty*> seen{cell};
  for (CMVProperty* p = FindStyleLinkTarget(cell); p && p != stop && seen.insert(p).second;
       p = FindStyleLinkTarget(p))
    chain.push_back(p);
  for (std::size_t i = chain.size() - 1; i > 0; --i) chain[i - 1]->CopyFrom(*chain[i]);
  if (removeLink)
    for (CMVProperty* resolved : chain) m_styleLinks.erase(resolved);
}

void CVisioXmlSerializer::EndStyleSheets() {
  StyleCellsChanged();
  while (!m_styleLinks.empty()) {
    CMVProperty* child = m_styleLinks.begin()->first;
    CMVProperty* target = FindStyleLinkTarget(child);
    if (target && target != child) {
      ResolveStyleLink(target, true, child);
      child->CopyFrom(*target);
    }
    m_styleLinks.erase(child);
  }
  for (auto& [id, record] : m_styles) {
    CMVStyle* style = record.style;
    if (!style) continue;
    std::uint8_t flags = style->GetIncludes();
    // A parent with a higher ID still shows its flags from before this pass.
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
    // The transparency goes with the colour.
    if (style->GetCell(216)->GetInt() == 1) {
      style->GetCell(218)->CopyFrom(*style->GetCell(217));
      if (style->GetCell(245) && style->GetCell(244)) style->GetCell(245)->CopyFrom(*style->GetCell(244));
    }
    if (style->GetCell(219)->GetInt() == 1) {
      style->GetCell(221)->CopyFrom(*style->GetCell(220));
      if (style->GetCell(247) && style->GetCell(246)) style->GetCell(247)->CopyFrom(*style->GetCell(246));
    }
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
  // The style sheet behind the current style: what a new object takes when
  // it is made, before the styles it names.
  m_attachStyleId = -1;
  const CMVStyle* current = doc->GetStyleAt(doc->GetCurrentStyleIndex());
  for (const auto& [id, record] : m_styles)
    if (current && record.style && record.style->GetName() == current->GetName()) {
      m_attachStyleId = id;
      break;
    }
}
