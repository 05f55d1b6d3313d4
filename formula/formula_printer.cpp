// Compiled code back to formula text. The walk goes backwards from the root
// like the evaluator; parentheses appear where opcode 12 items stand. Every
// text it writes reads back through the scanner into the same code: numbers
// in their shortest exact form, measures at full precision, quotes in text
// constants doubled, cell names as the scanner spells them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/mv_color.h"
#include "core/mv_exception.h"
#include "core/mv_formula.h"
#include "core/mv_value.h"
#include "core/property_numbers.h"
#include "core/util/units.h"
#include "formula/formula_evaluator.h"
#include "formula/opcode_table.h"

namespace mv {
namespace {

using Pos = std::uint32_t;

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The shortest "%g" text that reads back as exactly `v`.
std::string ShortestDouble(double v) {
  if (std::isnan(v)) return "0";
  if (std::isinf(v)) return v > 0 ? "1e999" : "-1e999";
  // Among the texts that read back exactly, the first without an exponent
  // (up to 17 digits), else the first with one.
  char buf[64];
  std::string first;
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) != v) continue;
    if (!std::strchr(buf, 'e')) return buf;
    if (first.empty()) first = buf;
  }
  if (first.empty()) {
    std::snprintf(buf, sizeof buf, "%.17g", v);
    first = buf;
  }
  return first;
}

// A double constant must read back as a real, never as an integer.
std::string RealText(double v) {
  std::string s = ShortestDouble(v);
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

std::u16string QuotedText(const std::u16string& text) {
  std::u16string out = u"\"";
  for (char16_t c : text) {
    out += c;
    if (c == u'"') out += u'"';
  }
  out += u'"';
  return out;
}

std::u16string ConstantText(const MVValue& v) {
  switch (v.GetTag()) {
    case MVValue::kDouble: return Widen(RealText(v.GetDouble()));
    case MVValue::kFloat: return Widen(RealText(v.GetFloat()));
    case MVValue::kText: return v.GetTextPtr() ? QuotedText(*v.GetTextPtr()) : u"";
    case MVValue::kEmpty:
    case MVValue::kObject: return u"";
    default: {
      MVValue copy = v;
      copy.ChangeType(MVValue::kText);
      return copy.GetTextPtr() ? *copy.GetTextPtr() : u"";
    }
  }
}

std::u16string CellName(int number, int section, int row) {
  // Three cells print under the names the scanner reads them by.
  if (number == 89) return u"Char.CharCount" + Widen(std::to_string(row));
  if (number == 98) return u"Para.CharCount" + Widen(std::to_string(row));
  if (number == 166) return u"FillTexture";
  if (number <= 0 || number > kLastCellNameNumber) return u"";
  return FormatCellName(number, section, row);
}

std::u16string ReferenceName(const MVValue& v) {
  const bool unbound = v.GetTag() >= MVValue::kUnboundCellRef;
  return CellName(v.GetAux(), unbound ? v.GetFirstId() : 0, unbound ? v.GetSecondId() : 0);
}

bool IsPrefix(std::int32_t opcode) { return (opcode >= 6 && opcode <= 9) || opcode == 11; }

class Printer {
 public:
  explicit Printer(const CMVFormula& f) : m_f(f), m_items(f.Items()) {}

  std::u16string Item(Pos& pos) {
    if (pos >= m_items.size()) return u"";
    const std::int32_t opcode = m_items[pos].opcode;
    if (opcode < 0 || opcode >= kOpcodeCount) throw MVException(1, u"Try to access outside of BuildCmdStrTable.");
    if (opcode == 10) return DependencyList(pos);
    const Pos self = pos;
    std::u16string prefixes = Prefixes(pos);
    const Pos first = pos;
    pos = self;
    std::u16string text = Handler(pos);
    if (!prefixes.empty()) pos = first;
    return prefixes + text;
  }

 private:
  // The text of the prefix items right before `pos`; pos moves to the first.
  std::u16string Prefixes(Pos& pos) {
    Pos first = pos;
    while (first > 0 && IsPrefix(m_items[first - 1].opcode)) --first;
    std::u16string out;
    for (Pos i = first; i < pos; ++i) out += PrefixText(m_items[i]);
    pos = first;
    return out;
  }

  static std::u16string PrefixText(const MVFormulaItem& item) {
    if (item.opcode == 11) return u"Parent.";
    const std::int32_t n = item.operand ? item.operand->GetInt() : 0;
    const char* word = item.opcode == 6 ? "Child" : item.opcode == 7 ? "ServiceID" : item.opcode == 8 ? "ShapeID" : "ObjID";
    return Widen(word + std::to_string(n) + ".");
  }

  // Positions past the end come back from evaluating code that lacks
  // operands (a unit's number): nothing before them can be printed.
  std::u16string Operand(Pos& pos) {
    if (pos == 0 || pos > m_items.size()) return u"";
    --pos;
    return Item(pos);
  }

  std::u16string DependencyList(Pos& pos) {
    const MVFormulaItem& item = m_items[pos];
    std::u16string tail = u";" + Prefixes(pos);
    if (item.operand) tail += ReferenceName(*item.operand);
    if (pos == 0) return tail;
    --pos;
    const std::u16string before = Item(pos);
    if (before.empty()) return u"";
    return before + tail;
  }

  std::u16string Handler(Pos& pos) {
    const MVFormulaItem& item = m_items[pos];
    const std::int32_t op = item.opcode;
    if (op == 1) return Value(pos);
    if (op == 4) return Conditional(pos);
    if (op == 5) return Measure(pos);
    if (op == 12) {
      const std::u16string inner = Operand(pos);
      return inner.empty() ? u"" : u"(" + inner + u")";
    }
    if (op == 0 || op == 2 || op == 3 || op == 13 || IsPrefix(op)) return u"";
    const OpcodeInfo* info = GetOpcodeInfo(op);
    if (op == 20 || op == 26) {
      const std::u16string x = Operand(pos);
      return x.empty() ? u"" : info->text + x;
    }
    if (info->kind == OpcodeKind::kBinary || info->kind == OpcodeKind::kBinaryReversed) {
      std::u16string first = Operand(pos);
      if (first.empty()) return u"";
      std::u16string second = Operand(pos);
      if (second.empty()) return u"";
      // Written order stores the right operand last; reversed order the left.
      return info->kind == OpcodeKind::kBinary ? second + info->text + first : first + info->text + second;
    }
    return Function(pos, *info);
  }

  std::u16string Value(Pos& pos) {
    const MVValue* v = m_items[pos].operand.get();
    if (!v) return u"";
    const std::int16_t tag = v->GetTag();
    if (tag <= MVValue::kObject) return ConstantText(*v);
    if (tag == MVValue::kUnboundObject) return u"";
    const int number = v->GetAux();
    if (IsStyleNumber(number)) return Operand(pos);
    return ReferenceName(*v);
  }

  std::u16string Conditional(Pos& pos) {
    if (pos == 0 || m_items[pos - 1].opcode == 3) return u"";
    const std::u16string y = Operand(pos);
    if (y.empty() || pos == 0 || m_items[pos - 1].opcode == 3) return u"";
    const std::u16string x = Operand(pos);
    if (x.empty() || pos < 2 || m_items[pos - 1].opcode != 4 || m_items[pos - 2].opcode != 3) return u"";
    pos -= 2;
    const std::u16string c = Operand(pos);
    if (c.empty()) return u"";
    return u"_IF(" + c + u";" + x + u";" + y + u")";
  }

  std::u16string Measure(Pos& pos) {
    const MVValue* unit = m_items[pos].operand.get();
    if (!unit || unit->GetTag() > MVValue::kText) return u"";
    MVValue rowValue = *unit;
    rowValue.ChangeType(MVValue::kInt);
    const int row = rowValue.GetInt();
    const UnitInfo* info = GetUnitInfo(row);
    if (!info || pos == 0) return u"";
    --pos;
    MVValue value;
    EvaluateItem(m_f, pos, value);
    value.ChangeType(MVValue::kDouble);
    const double length = value.GetDouble();
    // The number in the unit, shortest among the texts that give back the
    // stored length exactly when the unit is applied again.
    const double inUnit = length / info->factor;
    std::string text = ShortestDouble(inUnit);
    std::string withExponent;
    for (int precision = 1; precision <= 17; ++precision) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*g", precision, inUnit);
      if (std::strtod(buf, nullptr) * info->factor != length) continue;
      if (!std::strchr(buf, 'e')) {
        text = buf;
        withExponent.clear();
        break;
      }
      if (withExponent.empty()) withExponent = buf;
    }
    if (!withExponent.empty()) text = withExponent;
    if (text[0] == '-') text = "(" + text + ")";
    std::u16string abbrev = info->abbreviation;
    if (row == 13 || row == 14) abbrev += u'.';
    return Widen(text) + u" " + abbrev;
  }

  // Text of the qualifier before the first consumed item; "" when none.
  std::u16string Qualifier(Pos& pos) {
    if (pos == 0 || pos > m_items.size() || m_items[pos - 1].opcode != 13) return u"";
    Pos at = pos - 1;
    std::u16string prefixes = Prefixes(at);
    pos = at;
    return prefixes;
  }

  std::u16string Function(Pos& pos, const OpcodeInfo& info) {
    const std::u16string name = info.text;
    const int argc = info.writtenArgs;
    const bool objectFirstForm = info.takesObject && !((pos < m_items.size()) && SecondForm(m_items[pos].opcode));
    if (argc == 0 && !info.takesObject) return name;
    std::u16string objectText;
    if (info.takesObject) {
      if (objectFirstForm) {
        // The object item, not printed; code without one cannot be printed.
        if (pos == 0) return u"";
        --pos;
      } else {
        objectText = Operand(pos);
      }
    }
    std::u16string args;
    for (int i = 0; i < argc; ++i) {
      std::u16string a = Operand(pos);
      if (a.empty()) return u"";
      args = i == 0 ? a : a + u";" + args;
    }
    std::u16string text = name[name.size() - 1] == u')' ? name : name + args + u")";
    text = objectText + text;
    return Qualifier(pos) + text;
  }

  static bool SecondForm(std::int32_t op) { return op == 85 || op == 86 || (op >= 119 && op <= 126); }

  const CMVFormula& m_f;
  const std::vector<MVFormulaItem>& m_items;
};

}  // namespace

std::u16string FormulaToText(const CMVFormula& formula) {
  std::u16string out = formula.HasFlag(CMVFormula::kLocked) ? u"=" : u"";
  if (formula.Items().empty()) return out;
  try {
    Printer printer(formula);
    Pos pos = static_cast<Pos>(formula.Items().size() - 1);
    return out + printer.Item(pos);
  } catch (const MVException&) {
    return u"";
  }
}

}  // namespace mv
