// The formula evaluator: a recursive walk over postfix code from its last
// item, with one handler per operation code. Numbers travel in MVValues
// held by the handlers, so numeric work never allocates; failures set the
// process-wide value error code and never throw. Long formulas are first
// evaluated front to back so that nesting does not grow with their length,
// and code that leads back into itself ends with value error 1.
#pragma once

#include <cstdint>
#include <string>

class CMVFormula;
class CMVProperty;
class MVValue;

namespace mv {

// Sets the valid flag and evaluates the root item into `result` (empty for
// a formula without items).
void EvaluateFormula(CMVFormula& formula, MVValue& result);
// Evaluates the item at `position`; afterwards `position` is the first item
// of that item's run. Within a handler it continues that handler's
// evaluation; elsewhere it starts one of its own.
void EvaluateItem(const CMVFormula& formula, std::uint32_t& position, MVValue& result);
// Evaluates the operand that ends right before `position` (moving it).
void EvaluateOperand(const CMVFormula& formula, std::uint32_t& position, MVValue& result);
// The evaluation running on this thread, as a number never given to another
// (0 outside any). Cells it reads evaluate under numbers of their own; back
// in it the number is its own again. Objects an evaluation reads outlive it.
std::uint64_t CurrentEvaluation();
// Evaluates a cell that is out of date (null or valid: nothing). The cell's
// own evaluation starts from a clean value error code; an error already
// pending in the evaluation that reads it survives.
void BringCellUpToDate(CMVProperty* cell);
// How many operations that may change cells behind the graph (setting a
// formula, calling a script) evaluations on this thread have begun: between
// two equal counts a valid cell keeps its value.
std::uint64_t FormulaSideEffects();
// For a handler at the root of the code being evaluated whose operands are
// plain operands: whether `cell` holds that code but for its root, whose
// operation there is `rootOpcode` (the same items before it and, for shared
// code, the same parameters), so that evaluating it would read the same
// values. False for code shared in identifier form.
bool HoldsEvaluatedCodeBut(const CMVProperty& cell, std::int32_t rootOpcode);

// The formula as text (references must be unbound). Empty when an item
// cannot be printed.
std::u16string FormulaToText(const CMVFormula& formula);

// Installs the evaluator and printer as the engine the cells use, and the
// shared compiler as the one they compile with.
void InstallFormulaEngine();

using OperationHandler = void (*)(const CMVFormula&, std::uint32_t&, MVValue&);
// Registration of the handler groups (one table of 167 entries).
void RegisterMathOperations(OperationHandler* table);
void RegisterTextOperations(OperationHandler* table);
void RegisterReferenceOperations(OperationHandler* table);
void RegisterDocumentOperations(OperationHandler* table);

}  // namespace mv
