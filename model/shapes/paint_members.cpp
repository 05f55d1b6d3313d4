// A paint object as the owner of members: their placement cells become
// guarded formulas of the owner's size ("Parent.Width*k" and the like; for
// the object's own text block "Width*k", read from the object itself), with
// constants chosen so that each formula gives the member's current value,
// and the ResizeBehaviour cell that decides whether sizes follow the owner.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <span>

#include "core/built_formula.h"
#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/dependency_graph.h"
#include "core/mv_value.h"
#include "core/property_numbers.h"
#include "core/shared_formula.h"
#include "core/undo_manager.h"
#include "model/shapes/kept_shared_codes.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_internal.h"

namespace {

constexpr std::uint8_t kBehaviourBits = 0x03;
constexpr std::uint8_t kInherit = 2;

// The numeric literals of a compiled formula, in order.
std::vector<MVValue*> Numbers(CMVFormula& formula) {
  std::vector<MVValue*> numbers;
  for (MVFormulaItem& item : formula.Items()) {
    if (item.opcode != mv::op::kOperand || !item.operand) continue;
    const std::int16_t tag = item.operand->GetTag();
    if (tag >= MVValue::kByte && tag <= MVValue::kDouble && tag != MVValue::kBool) numbers.push_back(item.operand.get());
  }
  return numbers;
}

enum class Axis { kNone, kX, kY, kWidth, kHeight };

// A text block's frame cells arrive under their text names as well; the
// owner treats them as the placement cells they are.
int PlacementNumberOf(int number) {
  switch (number) {
    case 26: return 1;
    case 27: return 2;
    case 31: return 4;
    case 32: return 5;
    case 22: return 10;
    case 23: return 11;
    case 24: return 12;
    case 25: return 13;
    case 135: return 126;
    default: return number;
  }
}

bool IsTextFrameCell(int number) {
  const int placement = PlacementNumberOf(number);
  return placement == 4 || placement == 5 || placement == 1 || placement == 2;
}

Axis AxisOf(int number) {
  switch (number) {
    case 4: case 10: case 12: return Axis::kX;
    case 5: case 11: case 13: return Axis::kY;
    case 1: return Axis::kWidth;
    case 2: return Axis::kHeight;
    default: return Axis::kNone;
  }
}

// One reference to an owner cell in a member's placement formula, times
// `factor` when there is one.
struct ParentTerm {
  int number;
  std::optional<double> factor;
};

// Where a member's placement formula reads its owner's size: a plain member
// through "Parent.", the owner's own text block in the owner's context,
// whose plain names ("Width") are the owner's cells.
enum class OwnerScope { kParent, kOwnText };

// The text of "Parent.<cell>*k", of "_HYP(<term>;<term>)" over two terms,
// or of "Parent.EventMove" (without "Parent." for the owner's text block);
// constants as "%f" prints them.
std::u16string ParentFormulaText(std::span<const ParentTerm> terms, bool hyp, OwnerScope scope) {
  std::u16string text = hyp ? u"_HYP(" : u"";
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (i > 0) text += u';';
    if (scope == OwnerScope::kParent) text += u"Parent.";
    text += mv::GetPropertyInfo(terms[i].number).name;
    if (terms[i].factor) text += mv::PrintfText("*%f", *terms[i].factor);
  }
  if (hyp) text += u')';
  return text;
}

// The constant a formula text with `value` printed as "%f" carries; none for
// a value printed with a sign or too long to be a plain number.
std::optional<double> PrintedConstant(double value) {
  if (!std::isfinite(value) || std::signbit(value)) return std::nullopt;
  // A multiple of 1/64 (the common 0, 0.5 and 1 among them) prints exactly
  // in six decimals and reads back as itself: no printing needed.
  constexpr double kExactLimit = 1e9;
  if (value < kExactLimit && std::ldexp(std::nearbyint(std::ldexp(value, 6)), -6) == value) return value;
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%f", value);
  if (n <= 0 || n >= static_cast<int>(sizeof buffer)) return std::nullopt;
  return std::strtod(buffer, nullptr);
}

// The form of a text block frame formula for KeptSharedCodes.
KeptSharedCodes::Form FrameForm(std::span<const ParentTerm> terms, bool hyp) {
  KeptSharedCodes::Form form;
  form.Add(static_cast<std::uint64_t>(hyp) << 32 | terms.size());
  for (const ParentTerm& term : terms) {
    form.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(term.number)) << 1 | term.factor.has_value());
    form.Add(term.factor.value_or(0));
  }
  return form;
}

// Sets the kept code of the text block frame formula `terms`, `hyp` on
// `cell` of `text`, a cell without formula, reading its shape `owner`'s
// cells; false, the cell untouched, without a kept code or where the text
// does not answer those names with its shape's cells, as sharing needs.
bool SetKeptFrameCode(const KeptSharedCodes& kept, CMVPlaceObject& text, CMVSIOwner* owner, CMVLinkProperty& cell,
                      int number, std::span<const ParentTerm> terms, bool hyp) {
  std::uint8_t flags = 0;
  const CMVSharedCode* code = terms.size() <= 2 ? kept.Find(FrameForm(terms, hyp), flags) : nullptr;
  if (code == nullptr || owner == nullptr) return false;
  // A number the text forwards to its shape, that shape being `owner`, is
  // answered with `source`: asking the text would look it up a second time.
  CMVPaint* shape = text.GetOwner() != nullptr ? text.GetOwner()->AsPaint() : nullptr;
  const bool ownerIsShape = shape != nullptr && shape->AsSIOwner() == owner;
  for (const ParentTerm& term : terms) {
    // A drawn object answers the placement numbers with its own cells.
    const bool placement = term.number >= 1 && term.number <= CMVPlaceObject::kLastPlacementNumber;
    CMVProperty* source =
        ownerIsShape && placement ? shape->PlacementCell(term.number) : owner->GetCell(term.number, 0, 0);
    if (source == nullptr) return false;
    const bool forwarded = ownerIsShape && mv::GetPropertyInfo(term.number).owner != mv::CellOwner::kStyle &&
                           !text.AnswersWithOwnCell(term.number);
    if (!forwarded && text.GetCell(term.number, 0, 0) != source) return false;
  }
  flags = KeptSharedCodes::WithCellBits(flags, cell.IsSource(), cell.IsAuxiliary());
  // Building starts a formula and unlinks it before it is set; the frame's
  // formulas read nothing in the graph.
  if (CMVDependencyGraph* graph = text.GetDependencyGraph()) graph->Unlink(&cell, true);
  cell.TakeSharedCode(*code, text, flags);
  (void)text.FormulaCompiled(&cell, number);
  return true;
}

// Gives `cell` of `member` the guarded formula of ParentFormulaText(terms,
// hyp, scope) exactly as compiling that text does (items, flags, graph
// entries), without the compiler: every new object with text asks for five
// of them, and readers make one for every object with text. A cell without
// formula whose parent answers no such cell stays as it is, as a failed
// compilation leaves it. False, the cell untouched, where the compiler is
// needed: a failure that puts an old formula back, a constant the text would
// print with a sign.
bool SetParentFormula(CMVPlaceObject& member, CMVSIOwner* owner, CMVProperty* cell, int number,
                      std::span<const ParentTerm> terms, bool hyp, OwnerScope scope) {
  if (cell == nullptr || !cell->IsKindOf(mv::type::kLinkProperty)) return false;
  auto* link = static_cast<CMVLinkProperty*>(cell);
  // Every new text block asks for its frame formulas on cells without one.
  const bool keepable = scope == OwnerScope::kOwnText && IsTextFrameCell(number) && !link->HasFormula() &&
                        !link->IsInEvaluation();
  thread_local KeptSharedCodes kept;
  if (keepable && SetKeptFrameCode(kept, member, owner, *link, number, terms, hyp)) return true;
  // A text block answers its owner's container for "Parent.", and the
  // owner's cells for their plain names.
  CMVSIOwner* parent = scope == OwnerScope::kParent ? member.GetContainer() : owner;
  std::vector<MVFormulaItem> items;
  items.reserve(terms.size() * 5 + 1);
  std::vector<std::pair<CMVProperty*, CMVSIOwner*>> reads;
  for (const ParentTerm& term : terms) {
    CMVProperty* source = parent != nullptr ? parent->GetCell(term.number, 0, 0) : nullptr;
    if (source == nullptr) return !link->HasFormula();
    const std::int16_t kind = mv::GetPropertyInfo(term.number).valueTag;
    MVValue reference;
    reference.SetCellRef(source, static_cast<std::int16_t>(kind > 9 ? kind : kind + MVValue::kCellRef), term.number);
    if (scope == OwnerScope::kParent) items.emplace_back(mv::op::kParent);
    items.emplace_back(mv::op::kOperand, reference);
    if (term.factor) {
      const std::optional<double> constant = PrintedConstant(*term.factor);
      if (!constant) return false;
      items.emplace_back(mv::op::kOperand, MVValue::Double(*constant));
      items.emplace_back(mv::op::kMultiply);
    }
    // The compiler records a reference under the object it was found
    // from: the container, or the text block that answers for its owner.
    reads.emplace_back(source, scope == OwnerScope::kParent ? parent : static_cast<CMVSIOwner*>(&member));
  }
  if (hyp) items.emplace_back(mv::op::kHyp);

  // The text block's frame reads no references: the owner re-decides it
  // when its Width or Height changes (CMVPaint::OnCellChanged).
  if (scope == OwnerScope::kOwnText && IsTextFrameCell(number)) {
    link->EnsureLinkState().SetFlag(CMVFormula::kNoDependencies);
  } else if (CMVFormula* formula = scope == OwnerScope::kOwnText ? link->GetFormula() : nullptr) {
    formula->ClearFlag(CMVFormula::kNoDependencies);
  }
  if (!mv::SetBuiltFormula(member, nullptr, cell, number, std::move(items), reads)) return false;
  // Marked in place: the built code may be shared.
  if (!link->HasFormula()) (void)link->EnsureLinkState();
  link->SetFormulaFlags(static_cast<std::uint8_t>(link->GetFormulaFlags() | CMVFormula::kGuarded));
  const CMVSharedCode* shared = link->GetSharedRecord();
  if (keepable && shared != nullptr && shared->ParameterCount() == 0 && terms.size() <= 2) {
    kept.Keep(FrameForm(terms, hyp), *shared, link->GetFormulaFlags());
  }
  return true;
}

}  // namespace

void CMVPaint::SetChildDefaultFormula(CMVCommonObj* member, CMVProperty* cell, int number, bool afterEdit,
                                      CMVUndoManager* undo) {
  CMVPlaceObject* placed = member ? member->AsPlaceObject() : nullptr;
  if (placed == nullptr || cell == nullptr) return;
  CMVFormula* formula = cell->GetFormula();
  if (formula == nullptr || !formula->HasFlag(CMVFormula::kGuarded)) {
    if (undo) undo->Add(placed->NewFormulaCommand(cell, number));
    WriteChildFormula(*placed, cell, number, afterEdit);
    return;
  }
  const Axis axis = AxisOf(PlacementNumberOf(number));
  if (axis == Axis::kNone) return;
  if (axis == Axis::kWidth && placed->IsOneDimensional()) return;
  // The text block's forms lack the "Parent." items: 3 and 7 items.
  const bool position = axis == Axis::kX || axis == Axis::kY;
  const std::size_t prefixes = placed->AsText() != nullptr ? 0 : position ? 1 : 2;
  const std::size_t expected = (position ? 3 : 7) + prefixes;
  std::vector<MVValue*> numbers = Numbers(*formula);
  if (formula->Size() != expected || numbers.size() != (position ? 1u : 2u)) {
    // Edited by hand into another shape: write it again from scratch.
    formula->ClearFlag(CMVFormula::kGuarded);
    SetChildDefaultFormula(member, cell, number, afterEdit, undo);
    return;
  }
  const double W = GetWidth();
  const double H = GetHeight();
  const double value = cell->GetDouble();
  const double theta = placed->GetAngle();
  const auto drop = [&] { (void)placed->DropFormula(undo, cell, number); };
  switch (axis) {
    case Axis::kX:
    case Axis::kY: {
      const double size = axis == Axis::kX ? W : H;
      if (size == 0 && afterEdit) return drop();
      numbers[0]->SetDouble(size == 0 ? 0.5 : value / size);
      break;
    }
    case Axis::kWidth: {
      const double w = placed->GetWidth();
      if (W == 0 && afterEdit) return drop();
      numbers[0]->SetDouble(W == 0 ? 0.5 : std::fabs(w * std::cos(theta) / W));
      numbers[1]->SetDouble(H == 0 ? 0.0 : std::fabs(w * std::sin(theta) / H));
      break;
    }
    case Axis::kHeight: {
      const double h = placed->GetHeight();
      if (H == 0 && afterEdit) return drop();
      numbers[0]->SetDouble(W == 0 ? 0.0 : std::fabs(h * std::sin(theta) / W));
      numbers[1]->SetDouble(H == 0 ? 0.5 : std::fabs(h * std::cos(theta) / H));
      break;
    }
    case Axis::kNone:
      break;
  }
}

void CMVPaint::WriteChildFormula(CMVPlaceObject& member, CMVProperty* cell, int number, bool afterEdit) {
  const double W = GetWidth();
  const double H = GetHeight();
  const double theta = member.GetAngle();
  const bool line = member.IsOneDimensional() && member.AsPaint() != nullptr;
  // The object's own text block follows the object, not its container.
  const OwnerScope scope = member.AsText() != nullptr ? OwnerScope::kOwnText : OwnerScope::kParent;
  const auto drop = [&] { (void)member.DropFormula(nullptr, cell, number); };
  std::u16string text;
  // Formulas of the owner's cells alone are made without the compiler.
  // At most two terms, held in place: every text block made asks for four.
  ParentTerm store[2];
  std::span<const ParentTerm> terms;
  const auto setTerms = [&](std::initializer_list<ParentTerm> list) {
    std::copy(list.begin(), list.end(), store);
    terms = {store, list.size()};
  };
  bool hyp = false;
  const int placement = PlacementNumberOf(number);
  switch (placement) {
    case 1: {
      if (member.IsOneDimensional()) {
        text = u"_HYP(EndX-BeginX;EndY-BeginY)";
        break;
      }
      const double w = member.GetWidth();
      double kx = 1, ky = 0;
      if (W != 0) kx = std::fabs(w * std::cos(theta) / W); else if (afterEdit) return drop();
      if (H != 0) ky = std::fabs(w * std::sin(theta) / H);
      setTerms({{1, kx}, {2, ky}});
      hyp = true;
      break;
    }
    case 2: {
      const double h = member.GetHeight();
      double kx = 0, ky = 1;
      if (W != 0) kx = std::fabs(h * std::sin(theta) / W);
      if (H != 0) ky = std::fabs(h * std::cos(theta) / H); else if (afterEdit) return drop();
      setTerms({{1, kx}, {2, ky}});
      hyp = true;
      break;
    }
    case 3:
      if (line) text = u"FlipX*_PI()+_ATAN2(EndY-BeginY;EndX-BeginX)";
      break;
    case 4:
    case 10:
    case 12:
      if (placement == 4 && line) {
        text = u"(BeginX+EndX)*0.5";
        break;
      }
      if (W == 0 && afterEdit) return drop();
      setTerms({{1, W == 0 ? 0.5 : cell->GetDouble() / W}});
      break;
    case 5:
    case 11:
    case 13:
      if (placement == 5 && line) {
        text = u"(BeginY+EndY)*0.5";
        break;
      }
      if (H == 0 && afterEdit) return drop();
      setTerms({{2, H == 0 ? 0.5 : cell->GetDouble() / H}});
      break;
    case 126:
      // A text block moves with its shape and runs no action of its own:
      // its move event follows nothing.
      if (scope == OwnerScope::kParent) setTerms({{126, std::nullopt}});
      break;
    default:
      break;
  }
  if (!terms.empty()) {
    if (SetParentFormula(member, this, cell, number, terms, hyp, scope)) return;
    text = ParentFormulaText(terms, hyp, scope);
  }
  if (text.empty()) {
    // No generated form: the cell keeps its value without formula.
    drop();
    return;
  }
  const bool unregistered = scope == OwnerScope::kOwnText && IsTextFrameCell(number);
  const bool compiled = member.SetCellFormula(nullptr, cell, number, text, !unregistered, true);
  // No recognizer knows the text block's forms: they are guarded as written.
  if (CMVFormula* formula = cell->GetFormula(); compiled && formula && scope == OwnerScope::kOwnText) {
    formula->SetFlag(CMVFormula::kGuarded);
    if (unregistered) formula->SetFlag(CMVFormula::kNoDependencies);
  }
}

// ---------------------------------------------------------------------------
// Resize behaviour

std::uint8_t CMVPaint::GetEffectiveResizeBehaviour() {
  for (CMVPaintOwner* owner = m_owner; owner != nullptr;) {
    CMVPaint* paint = owner->AsPaint();
    if (paint == nullptr) return 0;
    const std::uint8_t value = paint->GetResizeBehaviour();
    if ((value & kBehaviourBits) != kInherit) return value;
    owner = paint->GetOwner();
  }
  return 0;
}

void CMVPaint::ApplySizeFormulas(CMVUndoManager* undo, std::uint8_t behaviour) {
  switch (behaviour & kBehaviourBits) {
    case 0:
      for (auto [cell, number] : {std::pair{&WidthCell(), 1}, std::pair{&HeightCell(), 2}}) {
        if (!cell->IsLocked() && !cell->IsGuarded()) SetDefaultFormula(cell, number, false, undo);
      }
      break;
    case 1:
      for (auto [cell, number] : {std::pair{&WidthCell(), 1}, std::pair{&HeightCell(), 2}}) {
        if (!cell->IsLocked()) (void)DropFormula(undo, cell, number);
      }
      break;
    default:
      break;
  }
}

bool CMVPaint::SetResizeBehaviour(CMVUndoManager* undo, std::uint8_t value, int mode) {
  const CMVByteProp& current = Misc().resizeBehaviour;
  if (mode == 0) {
    if (current.IsLocked() || current.GetByte() == value) return false;
    (void)SetByte(&EditMisc().resizeBehaviour, 72, value, undo, CMVCommand::kSetByte);
  }
  // A cell not made yet holds its default, which nothing reads.
  if (HasSettingCells()) NotifyCellSet(&EditMisc().resizeBehaviour);
  if (mode == 1) {
    if ((Misc().resizeBehaviour.GetByte() & kBehaviourBits) != kInherit) return true;
  } else if (mode != 0) {
    return true;
  }
  if ((value & kBehaviourBits) == kInherit) value = GetEffectiveResizeBehaviour();
  ApplySizeFormulas(undo, value);
  return true;
}
