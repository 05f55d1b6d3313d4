// Compiled code back to formula text. The walk goes backwards from the root
// like the evaluator; parentheses appear where opcode 12 items stand. Every
// text it writes reads back through the scanner into the same code: numbers
// in their shortest exact form, measures at full precision, quotes in text
// constants doubled, cell names as the scanner spells them.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

// The significant digits of a number's text, without leading and trailing
// zeros (at least one digit); its length.
std::size_t SignificantDigits(const char* text, const char* end, char (&out)[32]) {
  std::size_t n = 0;
  for (const char* c = text; c != end && *c != 'e' && n < sizeof out; ++c)
    if (*c >= '0' && *c <= '9' && (n > 0 || *c != '0')) out[n++] = *c;
  while (n > 0 && out[n - 1] == '0') --n;
  if (n == 0) out[n++] = '0';
  return n;
}

// The shortest "%g" text that reads back as exactly `v`.
std::string ShortestDouble(double v) {
  if (std::isnan(v)) return "0";
  if (std::isinf(v)) return v > 0 ? "1e999" : "-1e999";
  // Among the texts that read back exactly, the first without an exponent
  // (up to 17 digits), else the first with one. None with fewer significant
  // digits than the shortest exact form reads back, so the search starts
  // there; "%.*g" and to_chars with a precision write the same text.
  char buf[64];
  char shortest[32];
  const char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  const std::size_t digits = SignificantDigits(buf, end, shortest);
  std::string first;
  for (int precision = static_cast<int>(digits); precision <= 17; ++precision) {
    char* stop = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::general, precision).ptr;
    *stop = '\0';
    // The shortest exact digits, padded, read back exactly; others are tried.
    char candidate[32];
    const std::size_t n = SignificantDigits(buf, stop, candidate);
    if ((n != digits || std::memcmp(candidate, shortest, n) != 0) && std::strtod(buf, nullptr) != v) continue;
    if (!std::strchr(buf, 'e')) return std::string(buf, stop);
    if (first.empty()) first.assign(buf, stop);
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

void AppendAscii(std::u16string& out, std::string_view text) { out.append(text.begin(), text.end()); }

void AppendInt(std::u16string& out, std::int32_t n) {
  char digits[16];
  AppendAscii(out, std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + 16, n).ptr - digits)));
}

void AppendQuoted(std::u16string& out, const std::u16string& text) {
  out += u'"';
  for (char16_t c : text) {
    out += c;
    if (c == u'"') out += u'"';
  }
  out += u'"';
}

void AppendConstant(std::u16string& out, const MVValue& v) {
  switch (v.GetTag()) {
    case MVValue::kDouble: AppendAscii(out, RealText(v.GetDouble())); return;
    case MVValue::kFloat: AppendAscii(out, RealText(v.GetFloat())); return;
    case MVValue::kText:
      if (v.GetTextPtr()) AppendQuoted(out, *v.GetTextPtr());
      return;
    case MVValue::kEmpty:
    case MVValue::kObject: return;
    case MVValue::kInt: AppendInt(out, v.GetInt()); return;
    default: {
      MVValue copy = v;
      copy.ChangeType(MVValue::kText);
      if (copy.GetTextPtr()) out += *copy.GetTextPtr();
      return;
    }
  }
}

void AppendCellName(std::u16string& out, int number, int section, int row) {
  // Three cells print under the names the scanner reads them by.
  if (number == 89 || number == 98) {
    out += number == 89 ? u"Char.CharCount" : u"Para.CharCount";
    AppendInt(out, row);
  } else if (number == 166) {
    out += u"FillTexture";
  } else if (number > 0 && number <= kLastCellNameNumber) {
    ::AppendCellName(out, number, section, row);
  }
}

void AppendReferenceName(std::u16string& out, const MVValue& v) {
  const bool unbound = v.GetTag() >= MVValue::kUnboundCellRef;
  AppendCellName(out, v.GetAux(), unbound ? v.GetFirstId() : 0, unbound ? v.GetSecondId() : 0);
}

bool IsPrefix(std::int32_t opcode) { return (opcode >= 6 && opcode <= 9) || opcode == 11; }

// The walk appends each item's text to one output. A part that cannot be
// printed appends nothing, and a construct missing a part takes back what
// it appended; parts printed out of their written order (the right operand
// comes first in the code) are put in order afterwards.
class Printer {
 public:
  Printer(const CMVFormula& f, std::u16string& out) : m_f(f), m_items(f.Items()), m_out(out) {}

  // Appends the text of the item at `pos`; pos moves to the first item of
  // its run.
  void Item(Pos& pos) {
    if (pos >= m_items.size()) return;
    const std::int32_t opcode = m_items[pos].opcode;
    if (opcode < 0 || opcode >= kOpcodeCount) throw MVException(1, u"Try to access outside of BuildCmdStrTable.");
    if (opcode == 10) return DependencyList(pos);
    const Pos self = pos;
    Prefixes(pos);
    const Pos first = pos;
    pos = self;
    Handler(pos);
    if (first != self) pos = first;
  }

 private:
  std::size_t Mark() const { return m_out.size(); }
  void TakeBack(std::size_t mark) { m_out.resize(mark); }

  // The prefix items right before `pos`; pos moves to the first.
  void Prefixes(Pos& pos) {
    Pos first = pos;
    while (first > 0 && IsPrefix(m_items[first - 1].opcode)) --first;
    for (Pos i = first; i < pos; ++i) AppendPrefix(m_items[i]);
    pos = first;
  }

  void AppendPrefix(const MVFormulaItem& item) {
    if (item.opcode == 11) {
      m_out += u"Parent.";
      return;
    }
    const std::int32_t n = item.operand ? item.operand->GetInt() : 0;
    m_out += item.opcode == 6 ? u"Child" : item.opcode == 7 ? u"ServiceID" : item.opcode == 8 ? u"ShapeID" : u"ObjID";
    AppendInt(m_out, n);
    m_out += u'.';
  }

  // Positions past the end come back from evaluating code that lacks
  // operands (a unit's number): nothing before them can be printed.
  void Operand(Pos& pos) {
    if (pos == 0 || pos > m_items.size()) return;
    --pos;
    Item(pos);
  }

  // Moves the text from `middle` on in front of the text from `mark`.
  void Swap(std::size_t mark, std::size_t middle) {
    m_scratch.assign(m_out, mark, middle - mark);
    m_out.erase(mark, middle - mark);
    m_out += m_scratch;
  }

  void DependencyList(Pos& pos) {
    const MVFormulaItem& item = m_items[pos];
    const std::size_t mark = Mark();
    m_out += u';';
    Prefixes(pos);
    if (item.operand) AppendReferenceName(m_out, *item.operand);
    if (pos == 0) return;
    const std::size_t tail = Mark();
    --pos;
    Item(pos);
    if (Mark() == tail) return TakeBack(mark);
    Swap(mark, tail);
  }

  void Handler(Pos& pos) {
    const MVFormulaItem& item = m_items[pos];
    const std::int32_t op = item.opcode;
    if (op == 1) return Value(pos);
    if (op == 4) return Conditional(pos);
    if (op == 5) return Measure(pos);
    const std::size_t mark = Mark();
    if (op == 12) {
      Operand(pos);
      if (Mark() == mark) return;
      m_out.insert(mark, 1, u'(');
      m_out += u')';
      return;
    }
    if (op == 0 || op == 2 || op == 3 || op == 13 || IsPrefix(op)) return;
    const OpcodeInfo* info = GetOpcodeInfo(op);
    if (op == 20 || op == 26) {
      Operand(pos);
      if (Mark() != mark) m_out.insert(mark, info->text);
      return;
    }
    if (info->kind == OpcodeKind::kBinary || info->kind == OpcodeKind::kBinaryReversed) {
      Operand(pos);
      const std::size_t second = Mark();
      if (second == mark) return;
      Operand(pos);
      if (Mark() == second) return TakeBack(mark);
      // Written order stores the right operand last; reversed order the left.
      if (info->kind == OpcodeKind::kBinary) {
        m_out += info->text;
        Swap(mark, second);
      } else {
        m_out.insert(second, info->text);
      }
      return;
    }
    Function(pos, *info);
  }

  void Value(Pos& pos) {
    const MVValue* v = m_items[pos].operand.get();
    if (!v) return;
    const std::int16_t tag = v->GetTag();
    if (tag <= MVValue::kObject) return AppendConstant(m_out, *v);
    if (tag == MVValue::kUnboundObject) return;
    const int number = v->GetAux();
    if (IsStyleNumber(number)) return Operand(pos);
    AppendReferenceName(m_out, *v);
  }

  // Rewrites the text from `mark` on as the pieces given, each either a
  // literal or a range of that text.
  struct Piece {
    std::u16string_view literal;
    std::size_t from = 0, to = 0;
  };
  void Arrange(std::size_t mark, std::initializer_list<Piece> pieces) {
    m_scratch.clear();
    for (const Piece& p : pieces) {
      if (!p.literal.empty()) {
        m_scratch += p.literal;
      } else {
        m_scratch.append(m_out, p.from, p.to - p.from);
      }
    }
    m_out.replace(mark, std::u16string::npos, m_scratch);
  }

  void Conditional(Pos& pos) {
    if (pos == 0 || m_items[pos - 1].opcode == 3) return;
    const std::size_t mark = Mark();
    Operand(pos);
    const std::size_t y = Mark();
    if (y == mark || pos == 0 || m_items[pos - 1].opcode == 3) return TakeBack(mark);
    Operand(pos);
    const std::size_t x = Mark();
    if (x == y || pos < 2 || m_items[pos - 1].opcode != 4 || m_items[pos - 2].opcode != 3) return TakeBack(mark);
    pos -= 2;
    Operand(pos);
    const std::size_t c = Mark();
    if (c == x) return TakeBack(mark);
    Arrange(mark, {{u"_IF("}, {{}, x, c}, {u";"}, {{}, y, x}, {u";"}, {{}, mark, y}, {u")"}});
  }

  void Measure(Pos& pos) {
    const MVValue* unit = m_items[pos].operand.get();
    if (!unit || unit->GetTag() > MVValue::kText) return;
    MVValue rowValue = *unit;
    rowValue.ChangeType(MVValue::kInt);
    const int row = rowValue.GetInt();
    const UnitInfo* info = GetUnitInfo(row);
    if (!info || pos == 0) return;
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
    AppendAscii(m_out, text);
    m_out += u' ';
    m_out += info->abbreviation;
    if (row == 13 || row == 14) m_out += u'.';
  }

  // The qualifier's prefixes before the first consumed item, if it has one.
  void Qualifier(Pos& pos) {
    if (pos == 0 || pos > m_items.size() || m_items[pos - 1].opcode != 13) return;
    Pos at = pos - 1;
    Prefixes(at);
    pos = at;
  }

  void Function(Pos& pos, const OpcodeInfo& info) {
    const std::u16string_view name = info.text;
    const int argc = info.writtenArgs;
    const bool objectFirstForm = info.takesObject && !((pos < m_items.size()) && SecondForm(m_items[pos].opcode));
    if (argc == 0 && !info.takesObject) {
      m_out += name;
      return;
    }
    const std::size_t mark = Mark();
    if (info.takesObject) {
      if (objectFirstForm) {
        // The object item, not printed; code without one cannot be printed.
        if (pos == 0) return;
        --pos;
      } else {
        Operand(pos);
      }
    }
    // The arguments come last first: ends[i] closes the one printed i-th.
    std::size_t ends[kMaxWrittenArgs + 1];
    ends[0] = Mark();
    for (int i = 0; i < argc; ++i) {
      Operand(pos);
      ends[i + 1] = Mark();
      if (ends[i + 1] == ends[i]) return TakeBack(mark);
    }
    Qualifier(pos);
    // qualifier, object, name, arguments in written order, ")".
    m_scratch.assign(m_out, ends[argc], std::u16string::npos);
    m_scratch.append(m_out, mark, ends[0] - mark);
    m_scratch += name;
    if (name.back() != u')') {
      for (int i = argc; i > 0; --i) {
        m_scratch.append(m_out, ends[i - 1], ends[i] - ends[i - 1]);
        if (i > 1) m_scratch += u';';
      }
      m_scratch += u')';
    }
    m_out.replace(mark, std::u16string::npos, m_scratch);
  }

  static bool SecondForm(std::int32_t op) { return op == 85 || op == 86 || (op >= 119 && op <= 126); }

  const CMVFormula& m_f;
  const MVFormulaItems& m_items;
  std::u16string& m_out;
  std::u16string m_scratch;  // for rearranging: used once every part is printed
};

}  // namespace

std::u16string FormulaToText(const CMVFormula& formula) {
  std::u16string out = formula.HasFlag(CMVFormula::kLocked) ? u"=" : u"";
  if (formula.Items().empty()) return out;
  try {
    out.reserve(out.size() + 8 * formula.Items().size());
    Printer printer(formula, out);
    Pos pos = static_cast<Pos>(formula.Items().size() - 1);
    printer.Item(pos);
    return out;
  } catch (const MVException&) {
    return u"";
  }
}

}  // namespace mv
