// Handlers of the text and conversion functions.
#include <string>

#include "core/formula_document.h"
#include "core/mv_color.h"
#include "core/si_owner.h"
#include "core/mv_formula.h"
#include "core/mv_value.h"
#include "core/util/string_path.h"
#include "core/util/units.h"
#include "formula/formula_evaluator.h"

namespace mv {
namespace {

using Pos = std::uint32_t;

void EvalText(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  result.ChangeType(MVValue::kText);
  if (const std::u16string* t = result.GetTextPtr()) {
    result.SetDouble(ParseMeasure(*t, -1));
    return;
  }
  result.ChangeType(MVValue::kDouble);
}

void ValToText(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  result.ChangeType(MVValue::kText);
}

// A length shown in the unit the document displays; outside a document
// the plain text of the number.
void ValToTextMeasure(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue object;
  EvaluateOperand(f, pos, object);
  EvaluateOperand(f, pos, result);
  result.ChangeType(MVValue::kDouble);
  const double value = result.GetDouble();
  CMVSIOwner* owner = object.GetObject();
  IMVFormulaDocument* document = owner ? owner->GetFormulaDocument() : nullptr;
  if (document) {
    result.SetText(FormatMeasureShort(value, document->GetMeasurementUnit()));
    return;
  }
  result.ChangeType(MVValue::kText);
}

template <bool FromLeft>
void TextSide(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue n;
  EvaluateOperand(f, pos, n);
  EvaluateOperand(f, pos, result);
  n.ChangeType(MVValue::kInt);
  result.ChangeType(MVValue::kText);
  if (FromLeft) result.Left(n.GetInt());
  else result.Right(n.GetInt());
}

void TextLength(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  result.ChangeType(MVValue::kText);
  const std::u16string* t = result.GetTextPtr();
  result.SetInt(t ? static_cast<std::int32_t>(t->size()) : 0);
}

std::uint8_t ByteOf(MVValue& v) {
  v.ChangeType(MVValue::kByte);
  return v.GetByte();
}

void Rgb(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue g, b;
  EvaluateOperand(f, pos, b);
  EvaluateOperand(f, pos, g);
  EvaluateOperand(f, pos, result);
  const std::uint32_t code = 0x10000000u | (std::uint32_t{ByteOf(b)} << 16) | (std::uint32_t{ByteOf(g)} << 8) |
                             ByteOf(result);
  result.SetColor(MV_COLOR(code));
}

void Cmyk(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue m, y, k;
  EvaluateOperand(f, pos, k);
  EvaluateOperand(f, pos, y);
  EvaluateOperand(f, pos, m);
  EvaluateOperand(f, pos, result);
  MV_COLOR color;
  color.SetCMYK(ByteOf(result), ByteOf(m), ByteOf(y), ByteOf(k));
  result.SetColor(color);
}

void Chr(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  result.ChangeType(MVValue::kShort);
  const char16_t c = static_cast<char16_t>(result.GetShort());
  result.SetText(std::u16string_view(&c, 1));
}

// Text that is not an HTML colour (lower-case digits included) sets error 3.
void HtmlToRgb(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  const std::u16string* t = result.GetTextPtr();
  std::uint32_t code = 0;
  const bool upperCase = t && t->find_first_of(u"abcdef") == std::u16string::npos;
  if (!upperCase || !ParseHtmlColor(*t, code)) {
    SetValueError(3);
    return;
  }
  result.SetColor(MV_COLOR(code));
}

}  // namespace

void RegisterTextOperations(OperationHandler* table) {
  table[94] = EvalText;
  table[95] = ValToText;
  table[96] = ValToTextMeasure;
  table[99] = TextSide<true>;
  table[100] = TextSide<false>;
  table[101] = TextLength;
  table[116] = Rgb;
  table[117] = Cmyk;
  table[118] = Chr;
  table[166] = HtmlToRgb;
}

}  // namespace mv
