// CMVTableCompiler: compiles the text of one cell formula into postfix code
// bound to the cells and objects it names. It owns the steps the parser's
// productions call (items, object paths, cell references, units, the
// conditional, the qualifier) and the paste identifier map that points
// references at objects renumbered by a paste.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/mv_formula.h"
#include "core/pasted_id_map.h"
#include "formula/formula_scanner.h"

namespace mv {
struct PropertyInfo;
}  // namespace mv

class CMVLinkProperty;
class CMVProperty;
class CMVSIOwner;
class CMVSharedCode;

class CMVTableCompiler final : public mv::IPastedIdMap {
 public:
  // Failure codes of the compiler steps (a syntax error has none).
  static constexpr int kErrorGeneral = 1;
  static constexpr int kErrorNoCell = 4;
  static constexpr int kErrorNoParent = 5;
  static constexpr int kErrorNoChild = 6;
  static constexpr int kErrorNoService = 7;
  static constexpr int kErrorNoShape = 8;
  static constexpr int kErrorNoObject = 9;
  static constexpr int kErrorNoStyle = 10;
  static constexpr int kErrorStyleName = 11;

  using Reference = std::pair<CMVProperty*, CMVSIOwner*>;  // cell read, its owner

  CMVTableCompiler() = default;
  virtual ~CMVTableCompiler();
  CMVTableCompiler(const CMVTableCompiler&) = delete;
  CMVTableCompiler& operator=(const CMVTableCompiler&) = delete;

  // Compiles `text` into the formula of `cell`, a cell of `owner` with
  // property number `number`. True when the text parsed and every step
  // found what it named; otherwise the formula carries flag 0x80 and the
  // items emitted before the failure. Not re-entrant.
  bool Compile(std::u16string_view text, CMVLinkProperty* cell, CMVSIOwner* owner, int number,
               bool registerDependencies = true);
  // The same into a given formula of `cell`; `fold` turns a formula that
  // reads no cell into the cell's plain value and moves one that does into
  // one block with its items (CMVLinkProperty::FitFormula): with it, the
  // caller looks the cell's formula up again.
  bool CompileFormula(std::u16string_view text, CMVLinkProperty* cell, CMVFormula& formula, CMVSIOwner* owner,
                      int number, bool registerDependencies, bool fold);
  // Compiles into a free-standing formula (no cell): dialogs that check a
  // typed expression, tests and benchmarks.
  bool CompileInto(std::u16string_view text, CMVFormula& formula, CMVSIOwner* owner);
  // Binds code read in identifier form (a file's) to what it names as
  // compiling its printed text on `owner` would: the same code, the same
  // references noted (GetLastReferences), without printing or parsing.
  // False, the formula untouched, for code this compiler would not have
  // written so or whose names do not all resolve: the caller then compiles
  // the printed text, which decides the outcome.
  bool BindStoredCode(CMVFormula& formula, CMVSIOwner* owner);
  // Whether Bind walks items holding opcode `a` and `b` alike (IMVFormulaCompiler::OpcodesBindAlike).
  static bool OpcodesBindAlike(std::int32_t a, std::int32_t b);
  // BindStoredCode into the formula of `cell`, then what Compile does after
  // parsing: the owner's notice, the graph, constant folding.
  bool BindStoredFormula(CMVLinkProperty* cell, CMVFormula& formula, CMVSIOwner* owner, int number,
                         bool registerDependencies);
  // Sets a copy of `code`, in identifier form, as the formula of `cell` as
  // compiling its printed text into the cell would (the cell's old links
  // dropped, the owner's notice, the graph, constant folding). False, the
  // cell untouched, when the copy does not bind on `owner`.
  bool BindCopy(const CMVFormula& code, CMVLinkProperty* cell, CMVSIOwner* owner, int number,
                bool registerDependencies);
  // Code with parameters the next compilation's formula may share, tried
  // first when it is shared (CMVLinkProperty::ShareFormula); the caller
  // holds a use of it until then. Taken by that compilation.
  void ShareNextLike(const CMVSharedCode* code) { m_shareLike = code; }
  // The next BindStoredFormula leaves its code the cell's own
  // (IMVFormulaCompiler::KeepNextCodeOwn); taken by that call.
  void KeepNextCodeOwn(bool own) { m_keepOwn = own; }

  void SetError(int code);
  int GetError() const { return m_error; }
  // The object the last path step of the most recent compilation reached.
  CMVSIOwner* GetPathTarget() const { return m_pathTarget; }
  // The cells the most recent compilation read, with their owners, in the
  // order first met (what the dependency graph registers).
  const std::vector<Reference>& GetLastReferences() const { return m_lastReferences; }

  void ClearIdMap();
  void AddPastedId(std::int32_t oldId, std::int32_t newId);
  std::int32_t MapPastedId(std::int32_t id) const override;

  // Parser steps.
  void EmitOp(std::int32_t opcode);
  void EmitConstant(const MVValue& value);
  void EmitConstant(MVValue&& value);
  // Appends an item with an empty operand and answers the operand to set.
  MVValue& EmitOperand(std::int32_t opcode);
  void EmitCellRef(CMVProperty* cell, int kind, int number);
  void NoteReference(CMVProperty* cell);
  void AddReference(CMVProperty* cell, CMVSIOwner* owner);
  void StepParent();
  void StepChild(std::int32_t n);
  void StepObjectId(std::int32_t id);
  void StepServiceId(std::int32_t id);
  void StepShapeId(std::int32_t id);
  void StepQualifier();
  void ApplyUnit(int row);
  void BeginIfBranches();
  void CloseIfValue();
  void CloseIf();
  void SetDependencyMode(bool on) { m_dependencyMode = on; }

  // Emitters (cell_reference_emitter.cpp).
  void EmitCell(int number, int section = 0, int row = 0);
  void EmitPageSize(int sizeNumber);
  void EmitObjectFunction(int opcode, CMVSIOwner* object);
  void EmitDateTime(int opcode);
  // Whether `object`'s placement cells are not yet among this compilation's
  // references (several functions of one formula read the same ones).
  bool FirstPlacementOf(CMVSIOwner* object);
  void EmitStyled(int opcode, int styleNumber, int kind);

  CMVFormula* GetFormula() const { return m_formula; }
  CMVSIOwner* GetOwner() const { return m_owner; }
  CMVSIOwner* GetCurrentObject() const { return m_current; }
  mv::FormulaScanner& Scanner() { return m_scanner; }

 private:
  // References are kept once each up to this many.
  static constexpr std::size_t kSearchedReferences = 32;

  bool Run(std::u16string_view text, CMVFormula& formula, CMVSIOwner* owner);
  // The steps after the code is made: the owner's notice, the references
  // registered, a constant folded; with `share`, the code tried for sharing.
  bool Finish(bool result, CMVLinkProperty* cell, CMVFormula& formula, CMVSIOwner* owner, int number,
              bool registerDependencies, bool fold, bool share = true);
  // BindStoredCode leaving the references in m_references.
  bool Bind(CMVFormula& formula, CMVSIOwner* owner);
  void FailStep(int code);
  // The object a path step names by identifier (`step` is its opcode). A
  // glue formula names its shape several times: the last answer is kept for
  // the compilation.
  CMVSIOwner* Find(std::int32_t step, std::int32_t id);
  // The cell `number` (whose table entry is `info`) names from the current
  // object (the document's or the page's cells from there); the current
  // object becomes their owner.
  CMVProperty* LookUpCell(int number, const mv::PropertyInfo& info, int section, int row);
  // The cells an object function's result follows, the function's item at
  // `at`; false when the object lacks one the function needs.
  bool NoteObjectFunctionReferences(int opcode, CMVSIOwner* object, std::span<const MVFormulaItem> items,
                                    std::size_t at);
  void NoteDateTimeReferences();
  // Empties m_references and its filter together.
  void ClearReferences() {
    m_references.clear();
    m_referenceBits = 0;
  }

  CMVFormula* m_formula = nullptr;
  CMVSIOwner* m_owner = nullptr;
  CMVSIOwner* m_current = nullptr;
  CMVSIOwner* m_pathTarget = nullptr;
  std::vector<Reference> m_references;
  // A bit of each cell's address in m_references: a cell whose bit is clear
  // is not there, and AddReference appends it without a search.
  std::uint64_t m_referenceBits = 0;
  std::vector<MVFormulaItem> m_code;  // the code being emitted; keeps its room between compilations
  std::vector<Reference> m_lastReferences;
  std::vector<CMVSIOwner*> m_placed;  // objects whose placement cells were referenced
  struct {
    std::int32_t step = 0, id = 0;
    CMVSIOwner* object = nullptr;
  } m_found;
  int m_error = 0;
  bool m_dependencyMode = false;
  std::vector<std::pair<std::int32_t, std::int32_t>> m_idMap;  // (old, new)
  // What Bind will set once the whole code is known to bind (kept between
  // formulas for their room): the item, and its cell or object.
  struct StoredBinding {
    std::size_t at;
    CMVProperty* cell;
    CMVSIOwner* object;
    std::int16_t tag;
  };
  std::vector<StoredBinding> m_bindings;
  std::vector<CMVSIOwner*> m_qualified;
  const CMVSharedCode* m_shareLike = nullptr;  // see ShareNextLike
  bool m_keepOwn = false;                      // see KeepNextCodeOwn
  CMVFormula m_copy;  // BindCopy's code while it binds
  mv::FormulaScanner m_scanner;
};

namespace mv {

// The compiler shared by the whole program.
CMVTableCompiler& GetTableCompiler();
// Installs the shared compiler as the one the property core compiles with.
void InstallFormulaCompiler();
// Parses the scanner's input for `compiler`: 0 accepted, 1 rejected, 2
// nested too deeply.
int ParseFormula(CMVTableCompiler& compiler);

}  // namespace mv
