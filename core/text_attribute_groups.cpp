#include "core/text_attribute_groups.h"

#include "core/mv_color.h"
#include "core/mv_formula.h"
#include "core/si_owner.h"

void mv::ApplyStyleToCells(const std::vector<StyledCell>& cells, const std::optional<std::u16string>& styleName,
                           CMVSIOwner& owner, CMVUndoManager* undo) {
  for (const StyledCell& c : cells) {
    if (c.cell->IsLocked()) continue;
    if (styleName) {
      // The name goes in unchanged: quotes inside it are not doubled.
      const std::u16string text = std::u16string(c.function) + u'"' + *styleName + u"\")";
      (void)owner.SetFormula(undo, c.cell, c.number, text, true, false);
      owner.AfterChange(c.cell);
    } else if (c.cell->HasFormula() && IsStyledFormula(c.cell->GetFormula())) {
      (void)owner.RemoveFormula(undo, c.cell, c.number);
    }
  }
}

// ---------------------------------------------------------------------------
// CMVTextBlockProps

CMVTextBlockProps::CMVTextBlockProps() {
  background.SetColor(MV_COLOR(kColorNone));
  defaultTabStop.SetFloat(kDefaultTabStop);
}

const CMVTextBlockProps& CMVTextBlockProps::Defaults() {
  static const CMVTextBlockProps defaults;
  return defaults;
}

bool CMVTextBlockProps::IsDefault() const {
  // Through the final cell classes: the reader asks this of every text.
  const auto plain = [](const auto& cell) { return !cell.HasFormula() && cell.GetLinkFlags() == 0; };
  const CMVTextBlockProps& d = Defaults();
  return m_tabStops.empty() && plain(verticalAlign) && plain(leftMargin) && plain(rightMargin) && plain(topMargin) &&
         plain(bottomMargin) && plain(background) && plain(backgroundAlpha) && plain(defaultTabStop) &&
         verticalAlign.GetByte() == d.verticalAlign.GetByte() && leftMargin.GetFloat() == d.leftMargin.GetFloat() &&
         rightMargin.GetFloat() == d.rightMargin.GetFloat() && topMargin.GetFloat() == d.topMargin.GetFloat() &&
         bottomMargin.GetFloat() == d.bottomMargin.GetFloat() &&
         background.GetColor().GetCode() == d.background.GetColor().GetCode() &&
         backgroundAlpha.GetByte() == d.backgroundAlpha.GetByte() &&
         defaultTabStop.GetFloat() == d.defaultTabStop.GetFloat();
}

CMVProperty* CMVTextBlockProps::Cell(int number) {
  switch (number) {
    case 33: return &verticalAlign;
    case 34: return &topMargin;
    case 35: return &bottomMargin;
    case 36: return &leftMargin;
    case 37: return &rightMargin;
    case 38: return &background;
    case 39: return &defaultTabStop;
    case 164: return &backgroundAlpha;
    default: return nullptr;
  }
}

void CMVTextBlockProps::CopyFrom(const CMVTextBlockProps& other) {
  verticalAlign.CopyFrom(other.verticalAlign);
  leftMargin.CopyFrom(other.leftMargin);
  rightMargin.CopyFrom(other.rightMargin);
  topMargin.CopyFrom(other.topMargin);
  bottomMargin.CopyFrom(other.bottomMargin);
  background.CopyFrom(other.background);
  defaultTabStop.CopyFrom(other.defaultTabStop);
  m_tabStops.resize(other.m_tabStops.size());
  for (std::size_t i = 0; i < m_tabStops.size(); ++i) {
    if (!m_tabStops[i]) m_tabStops[i] = std::make_unique<CMVTabStop>();
    m_tabStops[i]->CopyFrom(*other.m_tabStops[i]);
  }
  backgroundAlpha.CopyFrom(other.backgroundAlpha);
}

void CMVTabStop::CopyFrom(const CMVTabStop& other) {
  alignment.CopyFrom(other.alignment);
  position.CopyFrom(other.position);
}

bool CMVTextBlockProps::IsTabCell(const CMVProperty* cell) const {
  if (cell == &defaultTabStop) return true;
  for (const auto& tab : m_tabStops)
    if (cell == &tab->alignment || cell == &tab->position) return true;
  return false;
}

bool CMVTextBlockProps::OwnsCell(const CMVProperty* cell) const {
  for (const CMVProperty* own : {static_cast<const CMVProperty*>(&verticalAlign),
                                 static_cast<const CMVProperty*>(&topMargin),
                                 static_cast<const CMVProperty*>(&bottomMargin),
                                 static_cast<const CMVProperty*>(&leftMargin),
                                 static_cast<const CMVProperty*>(&rightMargin),
                                 static_cast<const CMVProperty*>(&background),
                                 static_cast<const CMVProperty*>(&backgroundAlpha)})
    if (cell == own) return true;
  return IsTabCell(cell);
}

void CMVTextBlockProps::ApplyStyle(const std::optional<std::u16string>& styleName, CMVSIOwner& owner,
                                   CMVUndoManager* undo) {
  mv::ApplyStyleToCells({{&verticalAlign, 33, u"_STYLED_TXTVALIGN("},
                         {&leftMargin, 36, u"_STYLED_TXTLEFTMARGIN("},
                         {&rightMargin, 37, u"_STYLED_TXTRIGHTMARGIN("},
                         {&topMargin, 34, u"_STYLED_TXTTOPMARGIN("},
                         {&bottomMargin, 35, u"_STYLED_TXTBOTTOMMARGIN("},
                         {&background, 38, u"_STYLED_TXTBKGNDCOLOR("},
                         {&defaultTabStop, 39, u"_STYLED_TXTDEFTABSTOP("}},
                        styleName, owner, undo);
}

CMVTabStop& CMVTextBlockProps::AddTabStop() {
  float position = defaultTabStop.GetFloat();
  if (!m_tabStops.empty()) position += m_tabStops.back()->position.GetFloat();
  auto stop = std::make_unique<CMVTabStop>();
  stop->position.SetFloat(position);
  m_tabStops.push_back(std::move(stop));
  return *m_tabStops.back();
}

std::int32_t CMVTextBlockProps::RemoveTabStop(std::int32_t n) {
  if (n >= 1 && n <= GetTabStopCount()) m_tabStops.erase(m_tabStops.begin() + (n - 1));
  return GetTabStopCount();
}

// ---------------------------------------------------------------------------
// CMVParaProps

CMVParaProps::CMVParaProps() {
  bulletChar.SetInt(kDefaultBulletChar);
  bulletFont.SetInt(kTextFont);
  bulletSize.SetShort(100);
  bulletColor.SetColor(MV_COLOR(kColorNone));
}

void CMVParaProps::CopyFrom(const CMVParaProps& other) {
  charCount.CopyValueFrom(other.charCount);
  firstIndent.CopyFrom(other.firstIndent);
  leftIndent.CopyFrom(other.leftIndent);
  rightIndent.CopyFrom(other.rightIndent);
  spaceBefore.CopyFrom(other.spaceBefore);
  spaceAfter.CopyFrom(other.spaceAfter);
  lineSpacing.CopyFrom(other.lineSpacing);
  horizontalAlign.CopyFrom(other.horizontalAlign);
  bullet.CopyFrom(other.bullet);
  bulletChar.CopyFrom(other.bulletChar);
  bulletFont.CopyFrom(other.bulletFont);
  bulletSize.CopyFrom(other.bulletSize);
  bulletColor.CopyFrom(other.bulletColor);
}

bool CMVParaProps::ContainsCell(const CMVProperty* cell) const {
  const CMVProperty* cells[] = {&charCount,   &leftIndent, &rightIndent, &firstIndent, &spaceBefore,
                                &spaceAfter,  &lineSpacing, &horizontalAlign, &bullet,   &bulletChar,
                                &bulletFont,  &bulletSize,  &bulletColor};
  for (const CMVProperty* c : cells) {
    if (c == cell) return true;
  }
  return false;
}

void CMVParaProps::RemoveFromGraph(CMVSIOwner& text, CMVUndoManager* undo) {
  CMVProperty* cells[] = {&charCount,   &firstIndent, &leftIndent,      &rightIndent, &spaceBefore,
                          &spaceAfter,  &lineSpacing, &horizontalAlign, &bullet,      &bulletChar,
                          &bulletFont,  &bulletSize,  &bulletColor};
  for (CMVProperty* c : cells) text.RemovePropertyFromGraph(c, undo);
}

double CMVParaProps::AlignmentOffset(double availableWidth, double lineWidth) const {
  double offset = 0;
  switch (horizontalAlign.GetByte()) {
    case kCentre: offset = (availableWidth - lineWidth) * 0.5; break;
    case kRight: offset = availableWidth - lineWidth; break;
    default: break;
  }
  return offset < 0 ? 0 : offset;
}

double CMVParaProps::LineSpacing(double naturalHeight, double size) const {
  const double v = lineSpacing.GetFloat();
  if (v == 0) return naturalHeight;
  if (v > 0) return v * size;
  if (v == -100) return naturalHeight;
  return v * naturalHeight * -0.01;
}

void CMVParaProps::SameAlignment(const CMVParaProps& other, std::uint32_t& flags) const {
  if (horizontalAlign.GetByte() != other.horizontalAlign.GetByte()) flags &= ~1u;
}

void CMVParaProps::ApplyStyle(const std::optional<std::u16string>& styleName, CMVSIOwner& owner,
                              CMVUndoManager* undo) {
  mv::ApplyStyleToCells({{&leftIndent, 95, u"_STYLED_PARALEFTINDENT("},
                         {&rightIndent, 96, u"_STYLED_PARARIGHTINDENT("},
                         {&firstIndent, 94, u"_STYLED_PARAFIRSTLINE("},
                         {&spaceBefore, 99, u"_STYLED_PARABEFORESPACING("},
                         {&spaceAfter, 100, u"_STYLED_PARAAFTERSPACING("},
                         {&lineSpacing, 101, u"_STYLED_PARALINESPACING("},
                         {&horizontalAlign, 97, u"_STYLED_PARAHALIGNMENT("}},
                        styleName, owner, undo);
}
