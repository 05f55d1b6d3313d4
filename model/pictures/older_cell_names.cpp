#include "model/pictures/older_cell_names.h"

#include <string_view>

namespace {

struct NameRow {
  std::u16string_view current;
  std::u16string_view older;
};

// Order matters: "LineEndsSize" must be rewritten before "LineEnd".
constexpr NameRow kRows[] = {
    {u"GPinX", u"OriginX"},
    {u"GPinY", u"OriginY"},
    {u"TextGPinX", u"TextOriginX"},
    {u"TextGPinY", u"TextOriginY"},
    {u"VerticalAlign", u"VAlign"},
    {u"LinePattern", u"LineStyle"},
    {u"LineWeight", u"LineWidth"},
    {u"LineBegin", u"BeginArrow"},
    {u"LineEndsSize", u"ArrowSize"},
    {u"LineEnd", u"EndArrow"},
    {u"FillPatColor", u"FillForegnd"},
    {u"FillColor", u"FillBackgnd"},
    {u"ShadowPatColor", u"ShadowForegnd"},
    {u"ShadowColor", u"ShadowBackgnd"},
    {u"ShowObjHandles", u"ObjHandles"},
    {u"ShowCtrlHandles", u"CtrlHandles"},
    {u"ShowAlignBox", u"AlignBox"},
    {u"DocTitle", u"_TITLE()"},
    {u"DocAuthor", u"_AUTHORNAME()"},
    {u"DocCompany", u"_COMPANYNAME()"},
    {u"PageName", u"_PAGENAME()"},
    {u"ShapeID", u"ObjID"},
    {u"ServiceID", u"ObjID"},
    {u"DocPageSizeY*DocScale", u"_PAGEHEIGHT()"},
    {u"DocPageSizeX*DocScale", u"_PAGEWIDTH()"},
};

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  std::u16string out;
  std::size_t pos = 0;
  for (std::size_t hit = text.find(from); hit != std::u16string::npos; hit = text.find(from, pos)) {
    out.append(text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  if (pos == 0) return;
  out.append(text, pos, std::u16string::npos);
  text = std::move(out);
}

}  // namespace

void TranslateToOlderCellNames(std::u16string& formula) {
  if (formula.empty()) return;
  for (const NameRow& row : kRows) ReplaceAll(formula, row.current, row.older);
}
