#include "model/text/char_format_set.h"

#include "core/dc/index_decoder.h"
#include "core/si_owner.h"
#include "core/text_attribute_groups.h"

CharFormatSet::CharFormatSet() { size.SetShort(10); }

mv::Status CharFormatSet::Serialize(mv::ObjectStream& ar) {
  CMVProperty* cells[] = {&count, &font, &language, &size, &color, &style, &pos, &spacing, &hyperlink};
  for (CMVProperty* cell : cells) {
    if (mv::Status s = cell->Serialize(ar); !s.ok()) return s;
  }
  // Older archives have no alpha cell; without it the stream stays in step
  // for whoever reads the bytes back at the same version.
  if (ar.Version() <= kAlphaVersion) return mv::Status::Ok();
  return alpha.Serialize(ar);
}

const MV_FONTREF& CharFormatSet::GetFontRef(const CIndexDecoder& decoder) const {
  return decoder.GetFontEntry(GetFont());
}

const MV_FONTREF& CharFormatSet::GetInstalledFontRef(const CIndexDecoder& decoder) const {
  return decoder.GetUsableFontEntry(GetFont());
}

void CharFormatSet::CopyFrom(const CharFormatSet& other) {
  font.CopyFrom(other.font);
  language.CopyFrom(other.language);
  size.CopyFrom(other.size);
  color.CopyFrom(other.color);
  style.CopyFrom(other.style);
  pos.CopyFrom(other.pos);
  count.CopyValueFrom(other.count);
  spacing.CopyFrom(other.spacing);
  hyperlink.CopyValueFrom(other.hyperlink);
  alpha.CopyFrom(other.alpha);
}

void CharFormatSet::DetachFromGraph(CMVSIOwner& text, CMVUndoManager* undo) {
  CMVProperty* cells[] = {&style, &language, &size, &font, &color, &pos, &count, &spacing, &hyperlink, &alpha};
  for (CMVProperty* cell : cells) text.RemovePropertyFromGraph(cell, undo);
}

bool CharFormatSet::OwnsCell(const CMVProperty* cell) const {
  const CMVProperty* cells[] = {&count, &style, &language, &size, &font, &color, &pos, &spacing, &hyperlink, &alpha};
  for (const CMVProperty* own : cells) {
    if (own == cell) return true;
  }
  return false;
}

void CharFormatSet::ClearDifferingMask(const CharFormatSet& other, std::uint32_t& mask) const {
  mask &= ~static_cast<std::uint32_t>(GetStyle() ^ other.GetStyle());
  if (GetFont() != other.GetFont()) mask &= ~kMaskFont;
  if (GetLanguage() != other.GetLanguage()) mask &= ~kMaskCharset;
  if (GetSize() != other.GetSize()) mask &= ~kMaskSize;
  if (color.GetValue().GetCode() != other.color.GetValue().GetCode()) mask &= ~kMaskColor;
  if (GetPos() != other.GetPos()) mask &= ~kMaskPos;
  if (spacing.GetFloat() != other.spacing.GetFloat()) mask &= ~kMaskSpacing;
}

void CharFormatSet::ApplyStyleFormulas(const std::optional<std::u16string>& styleName, CMVSIOwner& owner,
                                       CMVUndoManager* undo) {
  if (!styleName) {
    // Alpha is not unbound: it keeps whatever the style gave it.
    mv::ApplyStyleToCells({{&font, 85, u"_STYLED_FONTNUM("},
                           {&language, 91, u"_STYLED_FONTCHARLANG("},
                           {&color, 87, u"_STYLED_FONTCOLOR("},
                           {&style, 88, u"_STYLED_FONTSTYLE("},
                           {&size, 86, u"_STYLED_FONTSIZE("},
                           {&pos, 90, u"_STYLED_FONTPOS("},
                           {&spacing, 92, u"_STYLED_FONTSPACING("}},
                          styleName, owner, undo);
    return;
  }
  std::vector<mv::StyledCell> cells = {{&font, 85, u"_STYLED_FONTNUM("},
                                       {&language, 91, u"_STYLED_FONTCHARLANG("},
                                       {&color, 87, u"_STYLED_FONTCOLOR("}};
  // The alpha follows the colour's lock, not its own.
  if (!color.IsLocked()) cells.push_back({&alpha, 165, u"_STYLED_FONTALPHA("});
  cells.push_back({&style, 88, u"_STYLED_FONTSTYLE("});
  cells.push_back({&size, 86, u"_STYLED_FONTSIZE("});
  cells.push_back({&pos, 90, u"_STYLED_FONTPOS("});
  cells.push_back({&spacing, 92, u"_STYLED_FONTSPACING("});
  mv::ApplyStyleToCells(cells, styleName, owner, undo);
}
