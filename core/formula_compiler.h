// The formula compiler as the property core sees it. Typed set operations
// compile formula text through this interface; the formula library
// implements it and installs itself at start-up, so that the core never links
// upward. A compiler registers each reference it binds with the owner's
// dependency graph (CMVDependencyGraph::Register) when asked to.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class CMVFormula;
class CMVLinkProperty;
class CMVProperty;
class CMVSIOwner;
class CMVSharedCode;

class IMVFormulaCompiler {
 public:
  virtual ~IMVFormulaCompiler() = default;
  // Compiles `text` into `formula`, the formula of `cell` owned by `owner`.
  // A failure leaves flag 0x80 on the formula and an error code behind; no
  // message is shown. A formula that is one constant is folded into the
  // cell's value and freed (CMVLinkProperty::FoldConstantFormula), and any
  // other moved into one block with its items (FitFormula), so callers look
  // the cell's formula up again afterwards. The compiler keeps no
  // pointer to the formula or cell once it returns.
  virtual bool Compile(std::u16string_view text, CMVLinkProperty& cell, CMVFormula& formula, CMVSIOwner& owner,
                       std::int32_t number, bool registerDependencies) = 0;
  // The code of the last failure (0 after a success).
  virtual std::int32_t GetError() const = 0;
  // Outside a compilation this sets only the code.
  virtual void SetError(std::int32_t code) = 0;
  // Empties the map of identifiers of pasted objects.
  virtual void ClearIdMap() = 0;
  // Binds `formula`, code read in identifier form, to what it names as
  // compiling its printed text would, registering and folding as Compile
  // does. False, the formula untouched, where the compiler cannot tell the
  // outcome without the text: the caller compiles the text then. A
  // compiler without such a shortcut always declines.
  virtual bool BindStored(CMVLinkProperty& /*cell*/, CMVFormula& /*formula*/, CMVSIOwner& /*owner*/,
                          std::int32_t /*number*/, bool /*registerDependencies*/) {
    return false;
  }
  // The cells the last BindStored that bound its code noted as read, each
  // with the owner it was read for, in the order they were registered;
  // null from a compiler that does not tell.
  virtual const std::vector<std::pair<CMVProperty*, CMVSIOwner*>>* GetLastBoundReferences() const { return nullptr; }
  // Code with parameters the next binding's formula may share, which the
  // caller holds a use of until that binding returns (CMVLinkProperty::
  // ShareFormula's `like`); null for none. A compiler may ignore it.
  virtual void ShareNextLike(const CMVSharedCode* /*code*/) {}
  // Whether the next binding's code stays the cell's own, not tried for
  // sharing: the caller knows from its items that nothing would take it
  // (CMVLinkProperty::ShareFormula would leave it). A compiler may ignore it.
  virtual void KeepNextCodeOwn(bool /*own*/) {}
  // Whether stored code holding opcode `a` binds as the same code holding
  // `b` there does: the same lookups, references and outcome, the bound
  // code differing in that opcode alone (an end's x and y glue functions).
  // Each opcode binds alike with itself; a compiler that cannot tell says
  // no for any other pair.
  virtual bool OpcodesBindAlike(std::int32_t a, std::int32_t b) const { return a == b; }
};

namespace mv {

// The compiler in use, or null before one is installed (SetFormula then
// fails and leaves the cell as it was). Not owned.
IMVFormulaCompiler* GetFormulaCompiler();
void SetFormulaCompiler(IMVFormulaCompiler* compiler);

}  // namespace mv
