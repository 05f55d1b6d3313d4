// Handlers of the functions that reach beyond one object's cells: the clock,
// the document's file name, pages, scale and unit, the assignment of a
// formula to another cell (_SETF) and calls of script procedures
// (_CALLTHIS). Everything but _TIME() and _DATE() gets the formula's object
// as its last operand.
#include <cstdio>
#include <span>
#include <string>

#include "core/dependency_graph.h"
#include "core/formula_document.h"
#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/property_cells.h"
#include "core/script_context.h"
#include "core/script_engine.h"
#include "core/si_owner.h"
#include "core/util/units.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "formula/formula_internal.h"
#include "platform/base/clock.h"
#include "platform/base/utf16.h"

namespace mv {
namespace {

using Pos = std::uint32_t;

std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// The clock in the C locale's forms, whatever the process locale says.
void Time(const CMVFormula&, Pos&, MVValue& result) {
  const DateTime now = CurrentClock().Now();
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", now.hour % 100, now.minute % 100, now.second % 100);
  result.SetText(Ascii(buffer));
}

void Date(const CMVFormula&, Pos&, MVValue& result) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const DateTime now = CurrentClock().Now();
  const int month = now.month >= 1 && now.month <= 12 ? now.month - 1 : 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d %s %d", now.day % 100, kMonths[month], now.year);
  result.SetText(Ascii(buffer));
}

CMVSIOwner* TakeObject(const CMVFormula& f, Pos& pos) {
  MVValue object;
  EvaluateOperand(f, pos, object);
  return object.GetTag() == MVValue::kObject ? object.GetObject() : nullptr;
}

IMVFormulaDocument* DocumentOf(CMVSIOwner* object) { return object ? object->GetFormulaDocument() : nullptr; }

// A text of the document; without one, error 1 and the empty text.
template <std::u16string (*Text)(IMVFormulaDocument&)>
void DocumentText(const CMVFormula& f, Pos& pos, MVValue& result) {
  IMVFormulaDocument* document = DocumentOf(TakeObject(f, pos));
  if (document == nullptr) {
    SetValueError(1);
    result.SetText(u"");
    return;
  }
  result.SetText(Text(*document));
}

std::u16string FileNameOf(IMVFormulaDocument& d) { return d.GetFileNameText(); }
std::u16string FullPathOf(IMVFormulaDocument& d) { return d.GetFullPathText(); }
std::u16string ScaleOf(IMVFormulaDocument& d) { return d.GetPageScaleText() + u" : " + d.GetDrawingScaleText(); }
std::u16string MeasureOf(IMVFormulaDocument& d) { return UnitAbbrevFromIndex(d.GetMeasurementUnit()); }

void PageNumber(const CMVFormula& f, Pos& pos, MVValue& result) {
  CMVSIOwner* object = TakeObject(f, pos);
  IMVFormulaDocument* document = DocumentOf(object);
  CMVSIOwner* page = object ? object->GetPage() : nullptr;
  if (document == nullptr || page == nullptr) {
    SetValueError(1);
    result.SetInt(1);
    return;
  }
  result.SetInt(document->GetPageIndexOf(page) + 1);
}

void PagesCount(const CMVFormula& f, Pos& pos, MVValue& result) {
  IMVFormulaDocument* document = DocumentOf(TakeObject(f, pos));
  if (document == nullptr) {
    SetValueError(1);
    result.SetInt(1);
    return;
  }
  result.SetInt(document->GetPageCountOf());
}

// The formula argument arrives as written inside a string literal.
std::u16string UndoubleQuotes(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == u'"' && i + 1 < text.size() && text[i + 1] == u'"') ++i;
  }
  return out;
}

// _SETF(target; formula): puts the formula into the cell the target text
// names; deferred to the recalculation pass when that cell is the one being
// evaluated. The byte 1 when put in at once, else 0.
void SetF(const CMVFormula& f, Pos& pos, MVValue& result) {
  NoteFormulaSideEffect();
  CMVSIOwner* object = TakeObject(f, pos);
  MVValue formulaText, targetText;
  EvaluateOperand(f, pos, formulaText);
  EvaluateOperand(f, pos, targetText);
  result.SetByte(0);
  targetText.ChangeType(MVValue::kText);
  formulaText.ChangeType(MVValue::kText);
  const std::u16string* target = targetText.GetTextPtr();
  const std::u16string* text = formulaText.GetTextPtr();
  if (target == nullptr || text == nullptr || object == nullptr) {
    SetValueError(1);
    return;
  }
  // Resolve the target through a scratch cell; the shared compiler is not
  // re-entrant, but evaluation never runs inside a compilation.
  CMVLongProp scratch;
  CMVTableCompiler& compiler = GetTableCompiler();
  if (!compiler.CompileFormula(*target, &scratch, scratch.EnsureLinkState(), object, 0, false, false)) {
    SetValueError(1);
    return;
  }
  CMVSIOwner* owner = compiler.GetPathTarget() ? compiler.GetPathTarget() : object;
  const CMVFormula* resolved = scratch.GetFormula();
  const MVFormulaItem* last = resolved && !resolved->Items().empty() ? &resolved->Items().back() : nullptr;
  CMVProperty* cell = last && last->opcode == 1 && last->operand ? last->operand->GetCellRef() : nullptr;
  if (cell == nullptr || !cell->IsKindOf(5)) {
    SetValueError(1);
    return;
  }
  const std::u16string assigned = UndoubleQuotes(*text);
  if (cell->IsInEvaluation()) {
    if (CMVDependencyGraph* graph = owner->GetDependencyGraph()) graph->DeferFormula(owner, cell, assigned);
    else SetValueError(1);
    return;
  }
  IMVFormulaDocument* document = DocumentOf(owner);
  if (document == nullptr) {
    SetValueError(1);
    return;
  }
  (void)owner->SetFormula(document->GetRecordingUndo(), cell, owner->FindNumber(cell), assigned, true, false);
  cell->Invalidate();
  owner->AfterChange(cell);
  if (CMVDependencyGraph* graph = owner->GetDependencyGraph()) graph->InvalidateDependents(cell);
  result.SetByte(1);
}

// Type code of the common objects, the objects a script can be called for.
constexpr int kCommonObjectType = 2;

// The program whose procedures a formula of `object` may call: the object
// must be a common object in a document that lets scripts run (a document
// from elsewhere never runs script code); its own program, else that of
// the nearest level around it (group, page, document).
IScriptProgram* ScriptProgramOf(CMVSIOwner* object) {
  if (object == nullptr || !object->IsKindOf(kCommonObjectType)) return nullptr;
  IMVFormulaDocument* document = object->GetFormulaDocument();
  if (document == nullptr || !document->MayRunScripts()) return nullptr;
  CMVScriptLevel* level = object->GetScriptLevel();
  return level ? level->GetScriptContext() : nullptr;
}

// _CALLTHIS(name; object) and its one- and two-argument forms: the value of
// the script procedure `name`, called with the object as its first
// parameter. A Sub runs but gives no value; like a missing procedure, that
// is error 1 and the cell keeps its value.
template <int ArgCount>
void CallThis(const CMVFormula& f, Pos& pos, MVValue& result) {
  NoteFormulaSideEffect();
  CMVSIOwner* object = TakeObject(f, pos);
  MVValue args[ArgCount > 0 ? ArgCount : 1];
  for (int i = ArgCount - 1; i >= 0; --i) EvaluateOperand(f, pos, args[i]);
  MVValue name;
  EvaluateOperand(f, pos, name);
  result.Clear();
  name.ChangeType(MVValue::kText);
  const std::u16string* text = name.GetTextPtr();
  IScriptProgram* program = text && !text->empty() ? ScriptProgramOf(object) : nullptr;
  if (program == nullptr) {
    SetValueError(1);
    return;
  }
  const std::span<const MVValue> passed(args, static_cast<std::size_t>(ArgCount));
  // Cells the procedure changes are evaluated in their own right; their
  // errors are not this formula's, and must not clear one it already has.
  const std::int32_t pending = GetValueError();
  const ScriptCallOutcome outcome = program->CallProcedure(Utf16ToUtf8(*text), object, passed, result);
  SetValueError(pending);
  if (outcome != ScriptCallOutcome::kValue) {
    SetValueError(1);
    result.Clear();
  }
}

}  // namespace

void RegisterDocumentOperations(OperationHandler* table) {
  table[89] = SetF;
  table[97] = Time;
  table[98] = Date;
  table[104] = DocumentText<FileNameOf>;
  table[107] = PageNumber;
  table[108] = PagesCount;
  table[109] = DocumentText<FullPathOf>;
  table[110] = DocumentText<ScaleOf>;
  table[113] = DocumentText<MeasureOf>;
  table[124] = CallThis<0>;
  table[125] = CallThis<1>;
  table[126] = CallThis<2>;
}

}  // namespace mv
