// The real formula engine and compiler for one test's objects outside any
// document; what was installed before comes back.
#pragma once

#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "core/mv_property.h"
#include "formula/formula_evaluator.h"

namespace mv::testing {

class RealFormulaEngine {
 public:
  RealFormulaEngine() : m_engine(mv::GetFormulaEngine()), m_compiler(mv::GetFormulaCompiler()) {
    mv::InstallFormulaEngine();
  }
  ~RealFormulaEngine() {
    mv::SetFormulaEngine(m_engine);
    mv::SetFormulaCompiler(m_compiler);
  }
  RealFormulaEngine(const RealFormulaEngine&) = delete;
  RealFormulaEngine& operator=(const RealFormulaEngine&) = delete;

 private:
  IMVFormulaEngine* m_engine;
  IMVFormulaCompiler* m_compiler;
};

// Computes a cell's formula afresh (a formula evaluates once until invalidated).
inline void Recalc(CMVProperty& cell) {
  cell.Invalidate();
  cell.Evaluate();
}

}  // namespace mv::testing
