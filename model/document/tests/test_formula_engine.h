// A small formula engine and compiler for tests and benchmarks of the change
// protocol, standing in for the formula library: numbers, cell names of the
// owner (optionally behind "ShapeID<n>."), "+", "*", parentheses and the
// styled functions. It emits and evaluates the same compiled code as the
// real compiler (references bound to cells, styled formulas of three items)
// and registers dependencies in the owner's graph.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dependency_graph.h"
#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/property_numbers.h"
#include "core/si_owner.h"

namespace mv::testing {

struct StyledFunction {
  const char16_t* name;  // without "_STYLED_" and "("
  std::int32_t opcode;
  std::int32_t styleNumber;
};

inline constexpr StyledFunction kStyledFunctions[] = {
    {u"LINECOLOR", 127, 212},       {u"LINEWEIGHT", 128, 211},      {u"LINEPATTERN", 129, 210},
    {u"FILLCOLOR", 134, 218},       {u"PARALEFTINDENT", 146, 230},  {u"PARARIGHTINDENT", 147, 231},
    {u"PARAFIRSTLINE", 148, 229},   {u"PARABEFORESPACING", 149, 233}, {u"PARAAFTERSPACING", 150, 234},
    {u"PARALINESPACING", 151, 235}, {u"PARAHALIGNMENT", 152, 232},  {u"TXTVALIGN", 153, 236},
    {u"TXTLEFTMARGIN", 154, 239},   {u"TXTRIGHTMARGIN", 155, 240},  {u"TXTTOPMARGIN", 156, 237},
    {u"TXTBOTTOMMARGIN", 157, 238}, {u"TXTBKGNDCOLOR", 158, 241},   {u"TXTDEFTABSTOP", 159, 242},
};

// Reads a cell the way a reference of value tag `tag` reads it.
inline MVValue ReadCell(CMVProperty* cell, std::int16_t tag) {
  if (cell == nullptr) return {};
  if (cell->HasFormula() && !cell->IsValid() && !cell->IsInEvaluation()) cell->Evaluate();
  switch (tag) {
    case MVValue::kByte: return MVValue::Byte(cell->GetByte());
    case MVValue::kBool: return MVValue::Bool(cell->GetBool());
    case MVValue::kShort: return MVValue::Short(cell->GetShort());
    case MVValue::kInt: return MVValue::Int(cell->GetInt());
    case MVValue::kFloat: return MVValue::Float(cell->GetFloat());
    case MVValue::kText: return MVValue::Text(cell->GetText());
    case MVValue::kColor: return MVValue::Color(cell->GetColor());
    default: return MVValue::Double(cell->GetDouble());
  }
}

// A bound reference item to `cell`, read with the value tag of `number`.
inline MVFormulaItem ReferenceItem(CMVProperty* cell, std::int32_t number) {
  MVValue ref;
  ref.SetCellRef(cell, static_cast<std::int16_t>(MVValue::kCellRef + GetPropertyInfo(number).valueTag), number);
  return MVFormulaItem(op::kOperand, ref);
}

class TestFormulaEngine final : public IMVFormulaEngine, public IMVFormulaCompiler {
 public:
  TestFormulaEngine() : m_previousEngine(GetFormulaEngine()), m_previousCompiler(GetFormulaCompiler()) {
    SetFormulaEngine(this);
    SetFormulaCompiler(this);
  }
  ~TestFormulaEngine() override {
    SetFormulaEngine(m_previousEngine);
    SetFormulaCompiler(m_previousCompiler);
  }
  TestFormulaEngine(const TestFormulaEngine&) = delete;
  TestFormulaEngine& operator=(const TestFormulaEngine&) = delete;

  // Called at the end of every evaluation, while the cell is still being
  // evaluated (tests make cycles and deferred assignments with it).
  std::function<void(CMVProperty&)> onEvaluate;
  std::size_t evaluations = 0;
  int idMapClears = 0;

  // --- IMVFormulaEngine
  void Evaluate(CMVFormula& formula, CMVProperty& cell, MVValue& result) override {
    ++evaluations;
    Run(formula, 0, formula.Size(), result);
    if (onEvaluate) onEvaluate(cell);
  }

  // This engine's compiler shares no code.
  void EvaluateShared(const CMVFormula&, CMVSIOwner&, MVValue& result) override { result.Clear(); }
  void EvaluateItem(const CMVFormula& formula, std::uint32_t& position, MVValue& result) override {
    // Walk back to the start of the item's run: operands add one value,
    // "+" and "*" take two and give one, a styled function takes its name.
    const auto& items = formula.Items();
    std::uint32_t start = position;
    for (int need = 1; start < items.size(); --start) {
      const std::int32_t opcode = items[start].opcode;
      if (opcode == op::kOperand) --need;
      else if (opcode == op::kAdd || opcode == op::kMultiply || (opcode >= op::kFirstStyled && opcode <= op::kLastStyled)) ++need;
      if (need == 0 || start == 0) break;
    }
    Run(formula, start, position + 1, result);
    position = start;
  }

 private:
  static void Run(const CMVFormula& formula, std::size_t first, std::size_t end, MVValue& result) {
    std::vector<MVValue> stack;
    for (std::size_t i = first; i < end && i < formula.Size(); ++i) {
      const MVFormulaItem& item = formula.Items()[i];
      if (item.opcode == op::kOperand && item.operand) {
        const std::int16_t tag = item.operand->GetTag();
        if (tag >= MVValue::kCellRef && tag < MVValue::kUnboundCellRef) {
          stack.push_back(ReadCell(item.operand->GetCellRef(), static_cast<std::int16_t>(tag - MVValue::kCellRef)));
        } else if (tag < MVValue::kObject) {
          stack.push_back(*item.operand);
        } else {
          stack.emplace_back();
        }
      } else if ((item.opcode == op::kAdd || item.opcode == op::kMultiply) && stack.size() >= 2) {
        MVValue right = std::move(stack.back());
        stack.pop_back();
        if (item.opcode == op::kAdd) stack.back().Add(right); else stack.back().Multiply(right);
      } else if (item.opcode >= op::kFirstStyled && item.opcode <= op::kLastStyled && !stack.empty()) {
        stack.pop_back();  // the style name
      }
    }
    if (!stack.empty()) result = std::move(stack.back());
  }

 public:
  std::u16string ToText(const CMVFormula& formula) override {
    std::vector<std::u16string> stack;
    std::u16string prefix;
    bool styled = false;
    for (const MVFormulaItem& item : formula.Items()) {
      if (item.opcode == op::kShapeId && item.operand) {
        prefix = u"ShapeID" + Number(item.operand->GetInt()) + u".";
      } else if (item.opcode == op::kOperand && item.operand) {
        const MVValue& v = *item.operand;
        const std::int16_t tag = v.GetTag();
        if (styled) {
          styled = false;
        } else if (tag >= MVValue::kUnboundCellRef && tag < MVValue::kUnboundObject) {
          stack.push_back(prefix + FormatCellName(v.GetAux(), v.GetFirstId(), v.GetSecondId()));
        } else if (tag >= MVValue::kCellRef && tag < MVValue::kUnboundCellRef) {
          stack.push_back(prefix + FormatCellName(v.GetAux(), 0, 0));
        } else if (tag == MVValue::kText) {
          stack.push_back(u"\"" + (v.GetTextPtr() ? *v.GetTextPtr() : std::u16string()) + u"\"");
        } else {
          MVValue copy = v;
          copy.ChangeType(MVValue::kDouble);
          stack.push_back(Number(copy.GetDouble()));
        }
        prefix.clear();
      } else if ((item.opcode == op::kAdd || item.opcode == op::kMultiply) && stack.size() >= 2) {
        std::u16string right = std::move(stack.back());
        stack.pop_back();
        stack.back() = u"(" + stack.back() + (item.opcode == op::kAdd ? u"+" : u"*") + right + u")";
      } else if (item.opcode >= op::kFirstStyled && item.opcode <= op::kLastStyled && !stack.empty()) {
        for (const StyledFunction& f : kStyledFunctions) {
          if (f.opcode == item.opcode) stack.back() = u"_STYLED_" + std::u16string(f.name) + u"(" + stack.back() + u")";
        }
        styled = true;
      }
    }
    return stack.empty() ? std::u16string() : stack.back();
  }

  // --- IMVFormulaCompiler
  bool Compile(std::u16string_view text, CMVLinkProperty& cell, CMVFormula& formula, CMVSIOwner& owner,
               std::int32_t number, bool registerDependencies) override {
    Parser parser{text, owner, 0, 0, {}};
    std::vector<MVFormulaItem> items;
    const bool ok = parser.Expression(items) && parser.AtEnd();
    if (!ok) {
      m_error = parser.error ? parser.error : 1;
      formula.Items().clear();
      formula.SetFlag(CMVFormula::kSyntaxError);
    } else {
      m_error = 0;
      formula.Items().assign(items.begin(), items.end());
      formula.ClearFlag(CMVFormula::kSyntaxError);
      formula.ClearFlag(CMVFormula::kValid);
      formula.ClearFlag(CMVFormula::kUnbound);
    }
    if (!formula.HasFlag(CMVFormula::kGuarded)) (void)owner.FormulaCompiled(&cell, number);
    if (ok && registerDependencies && !formula.HasFlag(CMVFormula::kNoDependencies)) {
      if (CMVDependencyGraph* graph = owner.GetDependencyGraph()) {
        for (const auto& [source, sourceOwner] : parser.references) graph->Register(source, sourceOwner, &cell, &owner);
      }
    }
    return ok;
  }
  std::int32_t GetError() const override { return m_error; }
  void SetError(std::int32_t code) override { m_error = code; }
  void ClearIdMap() override { ++idMapClears; }

 private:
  static std::u16string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
  }

  struct Parser {
    std::u16string_view text;
    CMVSIOwner& owner;
    std::size_t at = 0;
    std::int32_t error = 0;
    std::vector<std::pair<CMVProperty*, CMVSIOwner*>> references;

    bool AtEnd() const { return at == text.size(); }
    bool Eat(char16_t c) {
      if (at < text.size() && text[at] == c) {
        ++at;
        return true;
      }
      return false;
    }
    bool Expression(std::vector<MVFormulaItem>& out) {
      if (!Term(out)) return false;
      while (Eat(u'+')) {
        if (!Term(out)) return false;
        out.emplace_back(op::kAdd);
      }
      return true;
    }
    bool Term(std::vector<MVFormulaItem>& out) {
      if (!Factor(out)) return false;
      while (Eat(u'*')) {
        if (!Factor(out)) return false;
        out.emplace_back(op::kMultiply);
      }
      return true;
    }
    bool Factor(std::vector<MVFormulaItem>& out) {
      if (Eat(u'(')) return Expression(out) && Eat(u')');
      const std::size_t start = at;
      while (at < text.size() && text[at] != u'+' && text[at] != u'*' && text[at] != u')' &&
             (text[at] != u'(' || text.substr(start, 8) == u"_STYLED_")) {
        if (text[at] == u'(') {
          const std::size_t close = text.find(u')', at);
          if (close == std::u16string_view::npos) return Fail(1);
          at = close + 1;
          break;
        }
        ++at;
      }
      const std::u16string_view token = text.substr(start, at - start);
      if (token.empty()) return Fail(1);
      if ((token[0] >= u'0' && token[0] <= u'9') || token[0] == u'-') {
        std::string narrow(token.begin(), token.end());
        char* end = nullptr;
        const double value = std::strtod(narrow.c_str(), &end);
        if (end != narrow.c_str() + narrow.size()) return Fail(1);
        out.emplace_back(op::kOperand, MVValue::Double(value));
        return true;
      }
      if (token.substr(0, 8) == u"_STYLED_") return Styled(token.substr(8), out);
      return Reference(token, out);
    }
    bool Styled(std::u16string_view call, std::vector<MVFormulaItem>& out) {
      const std::size_t open = call.find(u'(');
      const std::u16string_view name = call.substr(0, open);
      const std::u16string_view argument = call.substr(open + 1, call.size() - open - 2);
      if (argument.size() < 2 || argument.front() != u'"' || argument.back() != u'"') return Fail(1);
      const std::u16string style(argument.substr(1, argument.size() - 2));
      for (const StyledFunction& f : kStyledFunctions) {
        if (name != f.name) continue;
        SetCurrentStyleName(style);
        CMVProperty* cell = owner.GetCell(f.styleNumber, 0, 0);
        SetCurrentStyleName(std::nullopt);
        if (cell == nullptr) return Fail(3);
        out.emplace_back(op::kOperand, MVValue::Text(style));
        out.emplace_back(f.opcode);
        out.push_back(ReferenceItem(cell, f.styleNumber));
        references.emplace_back(cell, owner.GetDocument());
        return true;
      }
      return Fail(1);
    }
    bool Reference(std::u16string_view token, std::vector<MVFormulaItem>& out) {
      CMVSIOwner* target = &owner;
      if (token.substr(0, 7) == u"ShapeID") {
        const std::size_t dot = token.find(u'.');
        if (dot == std::u16string_view::npos) return Fail(1);
        const std::string digits(token.begin() + 7, token.begin() + static_cast<std::ptrdiff_t>(dot));
        const int id = std::atoi(digits.c_str());
        target = owner.FindShapeById(id);
        if (target == nullptr) return Fail(5);
        out.emplace_back(op::kShapeId, MVValue::Int(id));
        token = token.substr(dot + 1);
      }
      const auto parsed = ParseCellName(token);
      if (!parsed) return Fail(1);
      CMVProperty* cell = target->GetCell(parsed->number, parsed->row - 1, parsed->section - 1);
      if (cell == nullptr) return Fail(5);
      out.push_back(ReferenceItem(cell, parsed->number));
      references.emplace_back(cell, target);
      return true;
    }
    bool Fail(std::int32_t code) {
      error = code;
      return false;
    }
  };

  IMVFormulaEngine* m_previousEngine;
  IMVFormulaCompiler* m_previousCompiler;
  std::int32_t m_error = 0;
};

}  // namespace mv::testing
