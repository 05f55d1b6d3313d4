// The formula compiler and engine the model tests evaluate cells with.
#pragma once

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"

namespace mv::testing {

inline void InstallFormulas() {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
}

}  // namespace mv::testing
