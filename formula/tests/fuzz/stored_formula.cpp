// A compiled formula as a document stores it: the first byte picks the
// item form (compact or the earlier one with 32-bit opcodes), the rest is
// the stored formula. Code that reads is printed, bound to a small drawing,
// evaluated, unbound, printed again and written back.
#include <span>

#include "core/mv_value.h"
#include "core/object_stream.h"
#include "core/stored_forms.h"
#include "formula/formula_evaluator.h"
#include "formula/tests/formula_fixture.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(stored_formula) {
  static const bool installed = [] {
    mv::InstallFormulaEngine();
    return true;
  }();
  (void)installed;
  if (size < 1) return;
  const std::int32_t version = (data[0] & 1) ? mv::kFormatVersionCurrent : mv::kFormatVersionCompactItems - 1;
  mv::LeReader in(std::span(data + 1, size - 1));
  mv::ObjectStream ar(in, version);
  CMVFormula formula;
  if (!mv::ReadFormula(ar, formula).ok()) return;

  (void)mv::FormulaToText(formula);
  mv::testing::Fixture fixture;
  // Bound from the first shape, as a cell of that shape would be.
  fixture.first->BindReferences(&formula);
  MVValue result;
  formula.Evaluate(result);
  (void)fixture.first->UnbindReferences(&formula);
  (void)mv::FormulaToText(formula);

  mv::LeWriter out;
  mv::ObjectStream back(out, version);
  mv::WriteFormula(back, formula);
}
