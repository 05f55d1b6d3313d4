// The execute loop of the MVBasic machine and its control-flow, call,
// variable and operator instructions.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "script/basic_external.h"
#include "script/basic_program.h"
#include "script/basic_stack.h"
#include "script/basic_vm_internal.h"

using namespace mv;

namespace {

// One running execute loop.
struct CBCallFrame {
  CBProgram* program;
};

// One procedure invocation inside a loop (the first is the loop's own code).
struct ExecFrame {
  CFunctionItem* proc = nullptr;
  std::size_t fp = 0;          // stack index of the first argument
  std::size_t base = 0;        // stack count at statement starts
  std::size_t returnPc = 0;    // where the caller continues
  std::size_t errorInstr = 0;  // failing instruction of the error being handled, 0 none
  CBErrorHandler handler;
};

std::vector<CBCallFrame>& ActiveLoops() {
  static std::vector<CBCallFrame> loops;
  return loops;
}

std::atomic<bool> g_stop{false};

// What the run under way leaves to its end (CBProgram::AtRunEnd).
std::vector<std::function<void()>>& RunEndActions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

// Instructions left to the outermost run under way when the host sets a
// step limit; none when it does not.
std::optional<std::uint64_t> g_stepsLeft;

constexpr auto kPumpInterval = std::chrono::milliseconds(20);

BinaryOp OpOfOpcode(int opcode) {
  static const BinaryOp kOps[] = {
      BinaryOp::kAdd, BinaryOp::kSubtract, BinaryOp::kMultiply, BinaryOp::kDivide, BinaryOp::kIntDivide,
      BinaryOp::kPower, BinaryOp::kAdd /*36 Negate*/, BinaryOp::kAdd /*37 Let*/, BinaryOp::kJoin,
      BinaryOp::kAdd /*39*/, BinaryOp::kAnd, BinaryOp::kEqv, BinaryOp::kImp, BinaryOp::kMod,
      BinaryOp::kAdd /*44 Not*/, BinaryOp::kOr, BinaryOp::kXor, BinaryOp::kIs, BinaryOp::kLike, BinaryOp::kLess,
      BinaryOp::kGreater, BinaryOp::kLessEqual, BinaryOp::kGreaterEqual, BinaryOp::kEqual, BinaryOp::kNotEqual,
  };
  return kOps[opcode - kOpAdd];
}

std::size_t StatementStart(const std::vector<std::unique_ptr<CBInstruction>>& code, std::size_t index) {
  const std::int32_t statement = code[index]->statement;
  while (index > 1 && code[index - 1]->statement == statement) --index;
  return index;
}

std::size_t NextStatement(const std::vector<std::unique_ptr<CBInstruction>>& code, std::size_t index) {
  const std::int32_t statement = code[index]->statement;
  while (index < code.size() && code[index]->statement == statement) ++index;
  return index;
}

// Converts the arguments of a Basic procedure to their declared types.
void PrepareArguments(CFunctionItem& proc, CBStack& stack) {
  const int n = proc.ParamCount();
  for (int i = 0; i < n; ++i) {
    CBValue& arg = stack.Peek(static_cast<std::size_t>(n - 1 - i));
    const CBValue& templ = proc.params[static_cast<std::size_t>(i)];
    int declared = templ.type;
    const bool byRef = declared >= kTypeByRefBase;
    if (byRef) declared -= kTypeByRefBase;
    if (arg.type == kTypeReference) {
      // A link to the caller's variable: a typed parameter needs the same type.
      if (declared != kTypeVariant && arg.GetType() != declared && !(IsStringType(declared) && IsStringType(arg.GetType()))) {
        if (byRef) {
          RaiseValueError(13);
          return;
        }
        CBValue copy = arg.Deref();
        arg = std::move(copy);
        arg.ChangeType(declared);
      }
      continue;
    }
    if (declared == kTypeVariant) {
      if (arg.type != kTypeVariant && arg.type != kTypeArray) {
        arg.vtype = static_cast<std::uint8_t>(arg.GetType());
        arg.type = kTypeVariant;
      }
    } else if (declared <= kTypeObject && arg.GetType() != declared && arg.IsAssigned()) {
      arg.ChangeType(declared);
    } else if (declared <= kTypeObject && !arg.IsAssigned()) {
      arg.type = arg.vtype = static_cast<std::uint8_t>(declared);
      if (IsNumericType(declared)) arg.flags |= kFlagAssigned;
    }
    if (arg.GetType() == kTypeObject && templ.cls && arg.cls != templ.cls && arg.cls) {
      RaiseValueError(13);
      return;
    }
  }
}

// The loop test works in Long for a counter of an integer type, else in
// Double; the counter, the limit and the step are all converted to that type
// (a limit of 2.5 for an Integer counter is 2, a step of 0.4 is 0).
bool ForContinues(const CBValue& var, const CBValue& limit, const CBValue& step) {
  const bool integral = IsIntegerType(var.GetType());
  const int work = integral ? kTypeLong : kTypeDouble;
  auto exact = [&](const CBValue& c) {
    const int t = c.GetType();
    return integral ? IsIntegerType(t) : IsNumericType(t);
  };
  if (exact(var) && exact(limit) && exact(step)) {
    if (integral) {
      const std::int64_t v = var.AsInt64(), l = limit.AsInt64();
      return step.AsInt64() >= 0 ? v <= l : v >= l;
    }
    const double v = var.AsDouble(), l = limit.AsDouble();
    return step.AsDouble() >= 0 ? v <= l : v >= l;
  }
  CBValue v(var.Deref()), l(limit.Deref()), s(step.Deref());
  v.ChangeType(work);
  l.ChangeType(work);
  s.ChangeType(work);
  if (integral) return s.u.i >= 0 ? v.u.i <= l.u.i : v.u.i >= l.u.i;
  return s.u.d >= 0 ? v.u.d <= l.u.d : v.u.d >= l.u.d;
}

// A cell without owned payload copies as plain bits.
inline bool IsPlain(const CBValue& c) {
  const int k = c.type ? c.type : c.vtype;
  return k <= kTypeDate || k == kTypePointer;
}

// An assigned Long held directly (not through a reference).
inline bool IsLongCell(const CBValue& c) {
  return (c.type == kTypeLong || (c.type == kTypeVariant && c.vtype == kTypeLong)) && (c.flags & kFlagAssigned);
}

// Copies a value into an empty stack cell.
inline void CopyInto(CBValue& top, const CBValue& src) {
  if (IsPlain(src)) {
    top.u = src.u;
    top.type = src.type;
    top.vtype = src.vtype;
    top.flags = src.flags;
    top.cls = src.cls;
  } else {
    top = src;
  }
  top.fixedLength = 0;
}

// Pops a cell that owns nothing; cells above the top stay empty.
inline void DropPlain(CBStack& stack) {
  CBValue& c = stack.Pop();
  c.type = c.vtype = 0;
  c.flags = 0;
  c.cls = nullptr;
  c.u.i = 0;
}

// The cell of an operand without subscripts.
inline CBValue* DirectCell(const CBOperand& opd, CBStack& stack, std::size_t fp) {
  switch (opd.kind) {
    case kOpdSlot: return &stack.At(fp + static_cast<std::size_t>(opd.value));
    case kOpdSymbol: return &opd.symbol->value;
    case kOpdConstant: return opd.constant.get();
    default: return nullptr;
  }
}

void StoreResultInto(CBValue& target, CBValue& value) {
  target.MatchForAssign(value);
  if (!TheError().Pending()) target.Assign(value);
}

}  // namespace

namespace mv {

bool StopRequested() { return g_stop.load(std::memory_order_relaxed); }

CBValue PopValue() {
  CBValue& top = CBStack::Global().Pop();
  CBValue value = std::move(top);
  return value;
}

CBValue* ResolveOperand(const CBOperand& operand, std::size_t fp) {
  CBStack& stack = CBStack::Global();
  CBValue* cell = nullptr;
  switch (operand.kind) {
    case kOpdSlot: cell = &stack.At(fp + static_cast<std::size_t>(operand.value)); break;
    case kOpdConstant: cell = operand.constant.get(); break;
    case kOpdSymbol: cell = &operand.symbol->value; break;
    default: break;
  }
  if (!cell) {
    RaiseValueError(51);
    return nullptr;
  }
  if (operand.count == 0) return cell;
  std::int64_t indices[CBArray::kMaxDims] = {};
  const int count = std::min<int>(operand.count, CBArray::kMaxDims);
  for (int i = operand.count - 1; i >= 0; --i) {
    CBValue index = PopValue();
    if (i < count) indices[i] = index.AsInt64();
  }
  CBValue& target = cell->Deref();
  if (CBArray* array = target.ArrayPtr()) return array->Element(indices, count);
  if (target.GetType() == kTypeVariant) {
    RaiseValueError(9);
  } else {
    // A subscript on a value that is no array.
    const std::u16string name(operand.label.begin(), operand.label.end());
    TheError().RaiseRuntime(34, operand.label.empty() ? nullptr : &name);
  }
  return nullptr;
}

void RunLoop(CBProgram& program, std::size_t startPc, CFunctionItem* entry) {
  CBStack& stack = CBStack::Global();
  CBError& error = TheError();
  auto& code = program.Code();
  // A stop request left over from an earlier run does not stop this one.
  if (ActiveLoops().empty()) {
    g_stop.store(false);
    const std::uint64_t limit = CBScriptHost::Current().StepLimit();
    g_stepsLeft = limit ? std::optional<std::uint64_t>(limit) : std::nullopt;
  }
  ActiveLoops().push_back({&program});
  const std::size_t loopBase = stack.Count() - (entry ? static_cast<std::size_t>(entry->ParamCount()) : 0);
  std::vector<ExecFrame> frames;
  frames.reserve(64);
  std::vector<std::size_t> gosubs;  // one GoSub stack per loop
  std::size_t pc = startPc;
  std::size_t fp = loopBase;
  {
    ExecFrame bottom;
    bottom.fp = loopBase;
    bottom.base = loopBase;
    frames.push_back(bottom);
  }
  if (entry) {
    // A procedure run for the host: its return ends this loop.
    PrepareArguments(*entry, stack);
    ExecFrame frame;
    frame.proc = entry;
    frame.fp = loopBase;
    frame.returnPc = 0;
    if (!error.Pending()) {
      CBValue& ret = stack.Push();
      ret.StoreLong(0);
    }
    frames.push_back(frame);
    pc = static_cast<std::size_t>(entry->codeAddress);
  }
  auto lastPump = std::chrono::steady_clock::now();
  unsigned pumpCounter = 0;

  while (pc != 0 && pc < code.size()) {
    if (!program.IsActive() || g_stop.load(std::memory_order_relaxed)) {
      program.SetActive(false);
      CBProgram::CloseAllBasicFiles();
      break;
    }
    if (g_stepsLeft && (*g_stepsLeft)-- == 0) {
      // Out of steps: every loop of the run ends, as on a stop request.
      g_stop.store(true);
      continue;
    }
    CBInstruction& ins = *code[pc++];
    const CBOperand* opd = ins.operand.get();
    switch (ins.opcode) {
      case kOpNop:
      case kOpBoundary:
        break;
      case kOpPush: {
        if (opd->vtype == kTypeReference && opd->count == 0 && opd->kind != kOpdConstant) {
          CBValue* cell = ResolveOperand(*opd, fp);
          if (!cell) break;
          CBValue& top = stack.Push();
          top.MakeReference(*cell);
          break;
        }
        if (opd->vtype == kTypeReference && opd->kind != kOpdConstant) {
          // An array element for a by-reference parameter: shared, with the
          // array locked while the link lives.
          const CBValue* base = DirectCell(*opd, stack, fp);
          CBArray* array = base ? base->Deref().ArrayPtr() : nullptr;
          CBValue* element = ResolveOperand(*opd, fp);
          CBValue& top = stack.Push();
          if (element && array) top.MakeElementReference(*element, *array);
          break;
        }
        CBValue* cell = opd->count == 0 ? DirectCell(*opd, stack, fp) : ResolveOperand(*opd, fp);
        if (!cell) {
          stack.Push();
          break;
        }
        const CBValue& src = cell->Deref();
        CopyInto(stack.Push(), src);
        break;
      }
      case kOpLet:
      case kOpLetSet: {
        if (opd->count == 0 && ins.opcode == kOpLet) {
          // Fast path: a Long into a Long variable.
          CBValue* direct = DirectCell(*opd, stack, fp);
          CBValue& top = stack.Peek(0);
          if (direct && direct->type != kTypeReference && direct->GetType() == kTypeLong && top.type == kTypeLong) {
            direct->u.i = top.u.i;
            direct->flags |= kFlagAssigned;
            DropPlain(stack);
            break;
          }
        }
        CBValue value = PopValue();
        CBValue* target = ResolveOperand(*opd, fp);
        if (!target) break;
        CBValue& t = target->Deref();
        if (ins.opcode == kOpLetSet && value.GetType() != kTypeObject && value.GetType() != kTypePointer) {
          RaiseValueError(13);
          break;
        }
        if (t.GetType() == kTypeObject || value.GetType() == kTypeObject) {
          // Objects of different classes are not assignable to each other.
          if (t.type == kTypeObject && t.cls && value.cls && t.cls != value.cls) {
            RaiseValueError(13);
            break;
          }
          if (t.type != kTypeVariant && t.type != kTypeObject && value.GetType() == kTypeObject) {
            RaiseValueError(13);
            break;
          }
        }
        if (t.GetType() == kTypeLong && value.GetType() == kTypeLong) {
          t.u.i = value.u.i;
          t.flags |= kFlagAssigned;
          break;
        }
        StoreResultInto(t, value);
        break;
      }
      case kOpStore: {
        if (!opd) {
          stack.Pop().Clear();
          break;
        }
        CBValue value = PopValue();
        CBValue* target = ResolveOperand(*opd, fp);
        if (target) StoreResultInto(target->Deref(), value);
        break;
      }
      case kOpAdd:
      case kOpSubtract:
      case kOpMultiply: {
        CBValue& r = stack.Peek(0);
        CBValue& l = stack.Peek(1);
        // Fast path: two Longs whose result stays a Long.
        if (l.type == kTypeLong && r.type == kTypeLong) {
          const std::int64_t a = l.u.i, b = r.u.i;
          const std::int64_t v = ins.opcode == kOpAdd ? a + b : ins.opcode == kOpSubtract ? a - b : a * b;
          if (v >= INT32_MIN && v <= INT32_MAX) {
            l.u.i = v;
            DropPlain(stack);
            break;
          }
        }
        ApplyBinary(OpOfOpcode(ins.opcode), l, r);
        stack.Pop().Clear();
        break;
      }
      case kOpDivide:
      case kOpIntDivide:
      case kOpPower:
      case kOpStrCat:
      case kOpAnd:
      case kOpEqv:
      case kOpImp:
      case kOpMod:
      case kOpOr:
      case kOpXor:
      case kOpIs:
      case kOpLike:
      case kOpLess:
      case kOpGreater:
      case kOpLessEqual:
      case kOpGreaterEqual:
      case kOpEqual:
      case kOpNotEqual: {
        CBValue& r = stack.Peek(0);
        CBValue& l = stack.Peek(1);
        if (l.type == kTypeLong && r.type == kTypeLong && ins.opcode >= kOpLess) {
          const std::int64_t a = l.u.i, b = r.u.i;
          bool v = false;
          switch (ins.opcode) {
            case kOpLess: v = a < b; break;
            case kOpGreater: v = a > b; break;
            case kOpLessEqual: v = a <= b; break;
            case kOpGreaterEqual: v = a >= b; break;
            case kOpEqual: v = a == b; break;
            default: v = a != b; break;
          }
          l.type = l.vtype = kTypeBoolean;
          l.u.i = v ? 1 : 0;
          DropPlain(stack);
          break;
        }
        ApplyBinary(OpOfOpcode(ins.opcode), l, r);
        stack.Pop().Clear();
        break;
      }
      case kOpNegate: ApplyNegate(stack.Peek(0)); break;
      case kOpNot: ApplyNot(stack.Peek(0)); break;
      case kOpJumpIfTrue:
      case kOpJumpIfFalse: {
        CBValue& top = stack.Peek(0);
        if (top.type == kTypeBoolean) {
          const bool truth = top.u.i != 0;
          DropPlain(stack);
          if (truth == (ins.opcode == kOpJumpIfTrue)) pc = static_cast<std::size_t>(opd->value);
          break;
        }
        CBValue v = PopValue();
        bool truth;
        if (v.type == kTypeBoolean || v.type == kTypeLong) {
          truth = v.u.i != 0;
        } else {
          const int t = v.GetType();
          if (t > kTypeString) {
            RaiseValueError(13);
            break;
          }
          truth = IsStringType(t) ? v.AsInt64() != 0 || v.AsDouble() != 0.0 : v.AsDouble() != 0.0;
        }
        if (truth == (ins.opcode == kOpJumpIfTrue)) pc = static_cast<std::size_t>(opd->value);
        break;
      }
      case kOpGoto: pc = static_cast<std::size_t>(opd->value); break;
      case kOpGoSub:
        if (opd->kind != kOpdAddress) break;
        if (gosubs.size() >= CBStack::kCapacity) {
          RaiseValueError(28);
          break;
        }
        gosubs.push_back(pc);
        pc = static_cast<std::size_t>(opd->value);
        break;
      case kOpReturn:
        if (gosubs.empty()) {
          RaiseValueError(3);
          break;
        }
        pc = gosubs.back();
        gosubs.pop_back();
        break;
      case kOpOnGoTo:
      case kOpOnGoSub: {
        CBValue v = PopValue();
        const std::int64_t n = v.AsInt64();
        if (n < 1 || n > 255) break;
        const std::size_t steps = ins.opcode == kOpOnGoTo ? static_cast<std::size_t>(n) : static_cast<std::size_t>(2 * n - 1);
        std::size_t target = pc;
        for (std::size_t k = 0; k < steps && target < code.size() && code[target]->opcode != kOpBoundary; ++k) ++target;
        pc = target;
        break;
      }
      case kOpForTest:
      case kOpForNext: {
        if (ins.opcode == kOpForNext) {
          // Fast path: Long counter, limit and step.
          CBValue* var = DirectCell(*opd->aux[0], stack, fp);
          const CBValue* limit = DirectCell(*opd->aux[1], stack, fp);
          const CBValue* step = DirectCell(*opd->aux[2], stack, fp);
          if (var && limit && step && IsLongCell(*var) && IsLongCell(*limit) && IsLongCell(*step)) {
            const std::int64_t next = var->u.i + step->u.i;
            if (next >= INT32_MIN && next <= INT32_MAX) {
              var->u.i = next;
              if (step->u.i >= 0 ? next <= limit->u.i : next >= limit->u.i) pc = static_cast<std::size_t>(opd->value);
              break;
            }
          }
        }
        CBValue* var = DirectCell(*opd->aux[0], stack, fp);
        CBValue* limit = DirectCell(*opd->aux[1], stack, fp);
        CBValue* step = DirectCell(*opd->aux[2], stack, fp);
        if (!var || !limit || !step) break;
        CBValue& v = var->Deref();
        if (!v.IsAssigned() || !limit->IsAssigned() || !step->IsAssigned()) {
          // Reported on the Next line: the instruction before the loop's exit.
          if (ins.opcode == kOpForTest) pc = static_cast<std::size_t>(opd->value);
          RaiseValueError(92);
          break;
        }
        if (ins.opcode == kOpForNext) {
          const int vt = v.GetType();
          const int st = step->GetType();
          bool done = false;
          if ((vt == kTypeLong || vt == kTypeInteger) && IsIntegerType(st)) {
            const std::int64_t next = v.u.i + step->Deref().u.i;
            if (vt == kTypeLong ? (next >= INT32_MIN && next <= INT32_MAX) : (next >= -32768 && next <= 32767)) {
              v.u.i = next;
              done = true;
            }
          }
          if (!done) {
            CBValue sum(v);
            CBValue inc(step->Deref());
            ApplyBinary(BinaryOp::kAdd, sum, inc);
            if (error.Pending()) break;
            StoreResultInto(v, sum);
            if (error.Pending()) break;
          }
          const bool again = ForContinues(v, *limit, *step);
          if (again && !error.Pending()) pc = static_cast<std::size_t>(opd->value);
        } else {
          const bool again = ForContinues(v, *limit, *step);
          if (!again && !error.Pending()) pc = static_cast<std::size_t>(opd->value);
        }
        break;
      }
      case kOpHalt:
      case kOpHalt2: pc = 0; break;
      case kOpEnd:
        program.SetActive(false);
        CBProgram::CloseAllBasicFiles();
        pc = 0;
        break;
      case kOpOnErrorGoTo: {
        CBErrorHandler& h = frames.back().handler;
        if (h.inHandler) break;
        h.handlerAddress = static_cast<std::uint32_t>(opd->value);
        if (h.handlerAddress) h.resumeNext = false;
        break;
      }
      case kOpOnErrorResumeNext: {
        CBErrorHandler& h = frames.back().handler;
        if (h.inHandler) break;
        h.resumeNext = true;
        h.handlerAddress = 0;
        break;
      }
      case kOpClearError: {
        error.ClearCurrent();
        frames.back().handler = CBErrorHandler();
        frames.back().errorInstr = 0;
        break;
      }
      case kOpRaiseError: {
        CBValue v = PopValue();
        const std::int64_t n = v.AsInt64();
        error.RaiseRuntime(static_cast<int>(n), nullptr);
        break;
      }
      case kOpResume:
      case kOpResumeNext: {
        ExecFrame& f = frames.back();
        if (f.errorInstr == 0) {
          RaiseValueError(20);
          break;
        }
        const std::size_t failed = f.errorInstr;
        f.errorInstr = 0;
        f.handler.inHandler = false;
        if (ins.opcode == kOpResumeNext) pc = NextStatement(code, failed);
        else pc = opd && opd->kind == kOpdAddress ? static_cast<std::size_t>(opd->value) : StatementStart(code, failed);
        break;
      }
      case kOpCall: {
        CFunctionItem* proc = opd->procedure;
        const int n = proc->ParamCount();
        switch (proc->Kind()) {
          case kFuncBasic: {
            CBProgram* owner = program.FindProgramOfFunction(proc);
            if (!owner) {
              RaiseValueError(51);
              break;
            }
            if (owner != &program) {
              // The other program's loop leaves the result; an error there
              // (already shown) leaves none, so keep the stack balanced.
              const std::size_t expected = stack.Count() - static_cast<std::size_t>(n) + (proc->IsSub() ? 0 : 1);
              owner->RunProcedure(proc);
              stack.Unwind(expected);
              while (stack.Count() < expected) stack.Push();
              break;
            }
            if (proc->codeAddress == 0) {
              RaiseValueError(35);
              break;
            }
            PrepareArguments(*proc, stack);
            if (error.Pending()) break;
            if (stack.Full() || frames.size() >= CBStack::kCapacity) {
              RaiseValueError(28);
              break;
            }
            ExecFrame frame;
            frame.proc = proc;
            frame.fp = stack.Count() - static_cast<std::size_t>(n);
            frame.returnPc = pc;
            stack.Push().StoreLong(static_cast<std::int32_t>(pc));
            frames.push_back(frame);
            fp = frame.fp;
            pc = static_cast<std::size_t>(proc->codeAddress);
            break;
          }
          case kFuncMethod:
            static_cast<CMethodItem*>(proc)->Invoke();
            break;
          case kFuncBuiltin:
            proc->routine();
            break;
          case kFuncExternal:
            CallExternal(*proc, &program);
            break;
          default:
            for (int i = 0; i < n; ++i) stack.Pop().Clear();
            if (!proc->IsSub()) stack.Push();
            RaiseValueError(35);
            break;
        }
        break;
      }
      case kOpEnter: {
        ExecFrame& f = frames.back();
        for (const CBValue& templ : opd->procedure->frameTemplates) {
          if (stack.Full()) {
            RaiseValueError(28);
            break;
          }
          CopyInto(stack.Push(), templ);
        }
        f.base = stack.Count();
        break;
      }
      case kOpProcReturn: {
        ExecFrame f = frames.back();
        CFunctionItem* proc = opd->procedure;
        const std::size_t n = static_cast<std::size_t>(proc->ParamCount());
        CBValue result;
        if (!proc->IsSub()) {
          result = std::move(stack.At(f.fp + n + 1));
          if (proc->resultType != kTypeVariant && result.GetType() != proc->resultType && result.IsAssigned()) {
            result.ChangeType(proc->resultType);
          }
          result.fixedLength = 0;
        }
        stack.Unwind(f.fp);
        frames.pop_back();
        fp = frames.back().fp;
        pc = f.returnPc;
        if (!proc->IsSub()) stack.Push() = std::move(result);
        break;
      }
      case kOpDimVar:
      case kOpDimString: {
        if (opd->constant && opd->kind != kOpdConstant) {
          CBValue* cell = ResolveOperand(*opd, fp);
          if (cell) *cell = *opd->constant;
          break;
        }
        CBValue* cell = ResolveOperand(*opd, fp);
        if (cell && opd->vtype != kTypeVariant) cell->Deref().SetType(opd->vtype, false);
        break;
      }
      case kOpReDim:
      case kOpReDimPreserve:
      case kOpDimArray: {
        std::int64_t counts[CBArray::kMaxDims] = {};
        const int dims = std::min<int>(opd->count, CBArray::kMaxDims);
        for (int i = opd->count - 1; i >= 0; --i) {
          CBValue b = PopValue();
          if (i < dims) counts[i] = b.AsInt64() + 1;
        }
        CBOperand plain;
        plain.kind = opd->kind;
        plain.value = opd->value;
        plain.symbol = opd->symbol;
        CBValue* cell = ResolveOperand(plain, fp);
        if (!cell) break;
        CBValue& c = cell->Deref();
        if (c.type != kTypeVariant && c.type != kTypeArray) {
          const std::u16string name(opd->label.begin(), opd->label.end());
          TheError().RaiseRuntime(34, &name);
          break;
        }
        CBArray* existing = c.ArrayPtr();
        if (existing && existing->IsLent()) {
          RaiseValueError(10);
          break;
        }
        int elementType = opd->vtype;
        if (existing && elementType == kTypeVariant) elementType = existing->ElementType();
        if (ins.opcode == kOpReDimPreserve && existing && existing->Dims() == dims) {
          bool same = true;
          for (int i = 0; i + 1 < dims; ++i) same = same && existing->Count(i) == counts[i];
          if (!same) {
            RaiseValueError(9);
            break;
          }
          existing->ResizeLast(counts[dims - 1]);
          break;
        }
        auto array = std::make_unique<CBArray>(elementType, opd->cls, opd->fixedLength);
        if (!array->Redim(counts, dims)) break;
        c.StoreArray(std::move(array));
        break;
      }
      case kOpSetObject: {
        CBValue* cell = opd->kind == kOpdAddress ? &stack.Peek(0) : ResolveOperand(*opd, fp);
        if (!cell) break;
        if (!cell->CreateObject(opd->cls)) {
          const std::u16string name(opd->cls ? opd->cls->GetKey().begin() : opd->label.begin(),
                                    opd->cls ? opd->cls->GetKey().end() : opd->label.end());
          error.RaiseRuntime(26, &name);
        }
        break;
      }
      case kOpClearVar: {
        CBValue* cell = ResolveOperand(*opd, fp);
        if (cell) cell->Deref().Clear();
        break;
      }
      default:
        if (ins.opcode >= kOpReversedBase && ins.opcode <= kOpReversedBase + (kOpNotEqual - kOpAdd)) {
          // Constant left operand pushed after the right one: swap back.
          std::swap(stack.Peek(0), stack.Peek(1));
          ApplyBinary(OpOfOpcode(ins.opcode - kOpReversedBase + kOpAdd), stack.Peek(1), stack.Peek(0));
          stack.Pop().Clear();
          break;
        }
        ExecuteFileOp(ins, fp);
        break;
    }

    if (error.Pending()) {
      CBErrItem& item = error.Current();
      const std::size_t failing = pc ? pc - 1 : 0;
      if (item.line <= 0 && failing < code.size()) {
        item.line = code[failing]->line;
        item.module = code[failing]->module;
      }
      error.ClearPending();
      // The innermost frame with a usable handler takes the error.
      std::size_t k = frames.size();
      std::size_t where = failing;
      std::size_t found = SIZE_MAX;
      std::size_t foundWhere = 0;
      while (k-- > 0) {
        const CBErrorHandler& h = frames[k].handler;
        if ((h.resumeNext || h.handlerAddress) && !h.inHandler) {
          found = k;
          foundWhere = where;
          break;
        }
        where = frames[k].returnPc ? frames[k].returnPc - 1 : 0;
      }
      if (found == SIZE_MAX || (found > 0 && foundWhere == 0)) {
        // A line of an included file is a line of that file, not of the
        // level's own text; a module of neither kind gives no line.
        const CBErrItem& at = error.Current();
        const bool mainText = at.module && at.module->Program() && &at.module->Program()->MainModule() == at.module;
        const std::u16string file = at.module && !mainText ? at.module->FileName() : std::u16string();
        CBScriptHost::Current().ReportRuntimeError(error.RuntimeMessage(), mainText || !file.empty() ? at.line : 0,
                                                   file);
        program.SetActive(false);
        CBProgram::CloseAllBasicFiles();
        break;
      }
      frames.resize(found + 1);
      ExecFrame& x = frames.back();
      fp = x.fp;
      stack.Unwind(x.base);
      if (x.handler.resumeNext) {
        pc = NextStatement(code, foundWhere);
      } else {
        x.errorInstr = foundWhere;
        x.handler.inHandler = true;
        pc = x.handler.handlerAddress;
      }
      continue;
    }
    if (++pumpCounter >= 4096) {
      pumpCounter = 0;
      const auto now = std::chrono::steady_clock::now();
      if (now - lastPump >= kPumpInterval) {
        lastPump = now;
        CBScriptHost::Current().PumpMessages();
      }
    }
  }
  // Leave the stack as the loop found it (plus a host procedure's result).
  CBValue result;
  const bool hasResult = entry && !entry->IsSub() && pc == 0 && stack.Count() == loopBase + 1;
  if (hasResult) result = PopValue();
  stack.Unwind(loopBase);
  if (hasResult) stack.Push() = std::move(result);
  ActiveLoops().pop_back();
  if (ActiveLoops().empty()) {
    g_stop.store(false);
    // Taken first: an action may start a run of its own, which keeps what
    // it registers for its own end.
    std::vector<std::function<void()>> actions = std::move(RunEndActions());
    RunEndActions().clear();
    for (std::function<void()>& action : actions) action();
  }
}

}  // namespace mv

bool CBProgram::IsProgramActive(const CBProgram* program) {
  for (const CBCallFrame& f : ActiveLoops()) {
    if (f.program == program) return true;
  }
  return false;
}

bool CBProgram::IsProgramOrInnerActive(const CBProgram* program) {
  if (program == nullptr) return false;
  for (const CBCallFrame& f : ActiveLoops()) {
    // Bounded: a chain never loops, but a broken one must not hang us.
    int depth = 0;
    for (const CBProgram* p = f.program; p != nullptr && depth < 64; p = p->Outer(), ++depth)
      if (p == program) return true;
  }
  return false;
}

CBProgram* CBProgram::CurrentProgram() { return ActiveLoops().empty() ? nullptr : ActiveLoops().back().program; }

void CBProgram::StopAllActivePrograms() { g_stop.store(true); }

bool CBProgram::AtRunEnd(std::function<void()> action) {
  if (ActiveLoops().empty() || !action) return false;
  RunEndActions().push_back(std::move(action));
  return true;
}
