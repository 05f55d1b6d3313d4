// The formula engine as the property core sees it. Cells evaluate and print
// their formulas through this interface; the formula library implements it
// and installs itself at start-up, so that the core never links upward.
#pragma once

#include <cstdint>
#include <string>

class CMVFormula;
class CMVProperty;
class CMVSharedCode;
class CMVSIOwner;
class MVValue;

class IMVFormulaEngine {
 public:
  virtual ~IMVFormulaEngine() = default;
  // Computes `formula`, the formula of `cell`, into `result`. Failures are
  // reported through the value error code, never thrown.
  virtual void Evaluate(CMVFormula& formula, CMVProperty& cell, MVValue& result) = 0;
  // Computes shared code (identifier form) for a cell of `owner`: its
  // references read `owner`'s cells of their numbers.
  virtual void EvaluateShared(const CMVFormula& code, CMVSIOwner& owner, MVValue& result) = 0;
  // Computes shared code with parameters for `cell`, which holds
  // `parameters` and `flags`: the cell's own bound code. By default that
  // code is put together and evaluated as the cell's formula.
  virtual void EvaluateWithParameters(const CMVSharedCode& code, const std::uint64_t* parameters, std::uint8_t flags,
                                      CMVProperty& cell, MVValue& result);
  // Evaluates the item at `position` of `formula` into `result`; afterwards
  // `position` is the first item of that item's run.
  virtual void EvaluateItem(const CMVFormula& formula, std::uint32_t& position, MVValue& result) = 0;
  // The formula as text (references must be unbound).
  virtual std::u16string ToText(const CMVFormula& formula) = 0;
};

namespace mv {

// The engine in use, or null before one is installed (formulas then keep
// their cells' values and print as empty texts). Not owned.
IMVFormulaEngine* GetFormulaEngine();
void SetFormulaEngine(IMVFormulaEngine* engine);

}  // namespace mv
