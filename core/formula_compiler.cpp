#include "core/formula_compiler.h"

namespace {
IMVFormulaCompiler* g_compiler = nullptr;
}  // namespace

IMVFormulaCompiler* mv::GetFormulaCompiler() { return g_compiler; }
void mv::SetFormulaCompiler(IMVFormulaCompiler* compiler) { g_compiler = compiler; }
