// Assignments, Set and calls in the MVBasic compiler: references to
// variables, elements, procedures and members, and argument lists.
#include "script/basic_compiler_internal.h"

using namespace mv;
using namespace mv::compiling;

namespace mv::compiling {

CBValue DefaultArgument(const CFunctionItem& proc, int index) {
  CBValue v = proc.params[static_cast<std::size_t>(index)];
  if (v.type >= kTypeByRefBase) v.type = static_cast<std::uint8_t>(v.type - kTypeByRefBase);
  if (v.type > kTypeObject) v.type = kTypeVariant;
  if (!v.IsAssigned()) v.vtype = v.type;
  return v;
}

}  // namespace mv::compiling

// ---------------------------------------------------------------------------
// Assignment, Set and calls

void BasicCompiler::ParseSet() {
  Access target = ParseReference();
  if (m_abort) return;
  if (!Expect(kTokEq)) return;
  if (m_tok.code == kTokNothing) {
    Advance();
    CBValue nothing;
    nothing.vtype = kTypeObject;
    EmitPushConstant(nothing);
  } else if (m_tok.code == kTokNew) {
    Advance();
    if (m_tok.code != kTokIdent) {
      SyntaxError();
      return;
    }
    CClassItem* cls = FindClass(m_tok.name);
    if (!cls) {
      CompileError(42, &m_tok.name);
      Abort();
      return;
    }
    if (!cls->CanCreate()) CompileError(26, &m_tok.name);
    Advance();
    CBValue fresh;
    fresh.type = fresh.vtype = kTypeObject;
    fresh.cls = cls;
    EmitPushConstant(fresh);
    auto operand = std::make_unique<CBOperand>();
    operand->kind = kOpdAddress;  // the top cell
    operand->cls = cls;
    EmitWith(kOpSetObject, std::move(operand));
  } else {
    ParseValue();
  }
  FinishStore(target, kOpLetSet);
}

void BasicCompiler::ParseAssignOrCall(bool viaCall) {
  Access access = ParseReference();
  if (m_abort) return;
  if (!viaCall && m_tok.code == kTokEq) {
    Advance();
    ParseValue();
    FinishStore(access, kOpLet);
    return;
  }
  CompleteCall(access);
}

void BasicCompiler::CompleteCall(Access& access) {
  // A member after a dot is always compiled as a call (its arguments
  // defaulted when no list follows), so `doc.Close` is a complete call; a
  // bare name without a list is only a reference.
  const bool member = access.kind == AccessKind::kMethod || access.kind == AccessKind::kPropGet;
  if ((access.kind == AccessKind::kCall && access.hadParens) || (member && access.proc)) {
    FinishCall(access, true);
    return;
  }
  if (access.reported) return;
  CompileError(5, &access.name);
  Abort();
}

void BasicCompiler::FinishStore(Access& access, int opcode) {
  switch (access.kind) {
    case AccessKind::kVariable: {
      CSymbolItem* s = access.symbol;
      if (s->IsConstant() || s->kind == kSymLabel) {
        CompileError(24, &access.name);
        return;
      }
      if (access.subscripts == 0 && s->value.type == kTypeArray) {
        CompileError(9, &access.name);
        return;
      }
      auto operand = OperandFromSymbol(*s);
      operand->count = static_cast<std::uint16_t>(access.subscripts);
      operand->label = access.name;
      EmitWith(opcode, std::move(operand));
      return;
    }
    case AccessKind::kUndefined: {
      if (access.subscripts > 0) {
        CompileError(9, &access.name);
        return;
      }
      CSymbolItem* s = CreateVariable(access.name, CBValue(), nullptr);
      if (s) EmitWith(opcode, OperandFromSymbol(*s));
      return;
    }
    case AccessKind::kPropGet:
    case AccessKind::kMethod: {
      CPropertyItem* prop = access.cls ? access.cls->FindProperty(access.name) : nullptr;
      if (!prop) {
        CompileError(40, &access.name);
        return;
      }
      if (!prop->setter) {
        CompileError(39, &access.name);
        return;
      }
      auto operand = std::make_unique<CBOperand>();
      operand->kind = kOpdProcedure;
      operand->procedure = prop->setter;
      EmitWith(kOpCall, std::move(operand));
      return;
    }
    default:
      CompileError(24, &access.name);
      return;
  }
}

void BasicCompiler::ParseArguments(CFunctionItem* procedure, const std::string& name, int* count) {
  *count = 0;
  m_argContext.push_back(procedure);
  const int declared = procedure ? procedure->ParamCount() : -1;
  if (m_tok.code != ')') {
    for (;;) {
      const bool empty = m_tok.code == kTokComma || m_tok.code == ')';
      if (empty) {
        if (procedure && declared > 0) {
          if (*count < declared) EmitPushConstant(DefaultArgument(*procedure, *count));
          else EmitPushConstant(CBValue());
          ++*count;
        } else if (!procedure) {
          SyntaxError();
          break;
        }
      } else {
        m_lastVarPush = static_cast<std::size_t>(-1);
        const std::size_t before = m_program.m_code.size();
        ParseValue();
        if (procedure && *count < declared) {
          const int ptype = procedure->ParamType(*count);
          // A bare variable passed to a by-reference parameter passes a link to it.
          if (ptype >= kTypeByRefBase && m_lastVarPush == m_program.m_code.size() - 1 && m_lastVarPush >= before) {
            m_program.m_code.back()->operand->vtype = kTypeReference;
          }
        }
        ++*count;
      }
      if (!Accept(kTokComma)) break;
    }
  }
  m_argContext.pop_back();
  if (procedure && *count > declared) {
    CompileError(4, &name);
    return;
  }
  if (procedure) {
    for (int i = *count; i < declared; ++i) EmitPushConstant(DefaultArgument(*procedure, i));
    *count = declared;
  }
}

BasicCompiler::Access BasicCompiler::ParseReference() {
  Access access;
  if (m_tok.code != kTokIdent) {
    SyntaxError();
    return access;
  }
  access.name = m_tok.name;
  Advance();
  const std::string key = NormaliseName(access.name);
  CSymbolItem* var = FindVariable(key, false);
  CFunctionItem* proc = m_program.FindSymbol(key);
  // Inside a Function its own name is the result cell, unless it is called.
  const bool ownResult = var && m_proc && var->kind == kSymLocal && key == m_proc->GetKey();
  if (var && !(ownResult && m_tok.code == '(')) proc = nullptr;
  if (proc) var = nullptr;
  if (m_tok.code == '(') {
    Advance();
    access.hadParens = true;
    if (proc) {
      access.kind = AccessKind::kCall;
      access.proc = proc;
      ParseArguments(proc, access.name, &access.args);
    } else {
      int n = 0;
      // An unknown name with empty parentheses is reported as unknown, not as a syntax error.
      while (var || m_tok.code != ')') {
        ParseValue();
        ++n;
        if (!Accept(kTokComma)) break;
      }
      access.subscripts = n;
      if (var) {
        access.kind = AccessKind::kVariable;
        access.symbol = var;
      } else {
        CompileError(35, nullptr);
        access.kind = AccessKind::kUndefined;
        access.reported = true;
      }
    }
    if (!Expect(')')) return access;
  } else if (var) {
    access.kind = AccessKind::kVariable;
    access.symbol = var;
  } else if (proc) {
    access.kind = AccessKind::kCall;
    access.proc = proc;
    for (int i = 0; i < proc->ParamCount(); ++i) EmitPushConstant(DefaultArgument(*proc, i));
    access.args = proc->ParamCount();
  } else {
    access.kind = AccessKind::kUndefined;
  }
  while (m_tok.code == kTokDotName) {
    const std::string member = m_tok.name;
    Advance();
    // The class of the object the member belongs to.
    CClassItem* cls = nullptr;
    if (access.kind == AccessKind::kVariable) cls = access.symbol->cls;
    else if ((access.kind == AccessKind::kCall || access.kind == AccessKind::kMethod || access.kind == AccessKind::kPropGet) &&
             access.proc && !access.proc->resultClass.empty())
      cls = FindClass(access.proc->resultClass);
    FinishValue(access);
    Access next;
    next.name = member;
    next.cls = cls;
    if (!cls) {
      CompileError(37, &member);
      Abort();
      return next;
    }
    CMethodItem* method = cls->FindMethod(member);
    CPropertyItem* prop = method ? nullptr : cls->FindProperty(member);
    if (!method && !prop) {
      CompileError(37, &member);
      Abort();
      return next;
    }
    if (method) {
      next.kind = AccessKind::kMethod;
      next.proc = method;
    } else {
      next.kind = AccessKind::kPropGet;
      next.prop = prop;
      next.proc = prop->getter;
    }
    if (Accept('(')) {
      next.hadParens = true;
      ParseArguments(next.proc, member, &next.args);
      if (!Expect(')')) return next;
    } else if (next.proc) {
      for (int i = 0; i < next.proc->ParamCount(); ++i) EmitPushConstant(DefaultArgument(*next.proc, i));
    }
    access = std::move(next);
  }
  return access;
}

void BasicCompiler::FinishCall(Access& access, bool discardResult) {
  if (!access.proc) {
    CompileError(38, &access.name);
    return;
  }
  auto operand = std::make_unique<CBOperand>();
  operand->kind = kOpdProcedure;
  operand->procedure = access.proc;
  EmitWith(kOpCall, std::move(operand));
  if (discardResult && !access.proc->IsSub()) Emit(kOpStore);
}

void BasicCompiler::FinishValue(Access& access) {
  switch (access.kind) {
    case AccessKind::kVariable: {
      CSymbolItem* s = access.symbol;
      if (s->kind == kSymLabel) {
        CompileError(25, &access.name);
        EmitPushConstant(CBValue());
        return;
      }
      if (access.subscripts == 0 && s->value.type == kTypeArray) {
        CompileError(9, &access.name);
        EmitPushConstant(CBValue());
        return;
      }
      auto operand = OperandFromSymbol(*s);
      operand->count = static_cast<std::uint16_t>(access.subscripts);
      operand->label = access.name;
      const bool variable = operand->kind != kOpdConstant;
      EmitWith(kOpPush, std::move(operand));
      if (variable) m_lastVarPush = m_program.m_code.size() - 1;
      return;
    }
    case AccessKind::kCall:
    case AccessKind::kMethod:
    case AccessKind::kPropGet:
      if (access.proc && access.proc->IsSub()) {
        if (!m_argContext.empty() && m_argContext.back()) {
          const std::string outer = m_argContext.back()->GetKey();
          CompileError(5, &outer);
        } else {
          CompileError(12, nullptr);
        }
        EmitPushConstant(CBValue());
        return;
      }
      FinishCall(access, false);
      return;
    case AccessKind::kUndefined:
      if (!access.reported) CompileError(25, &access.name);
      EmitPushConstant(CBValue());
      return;
    default:
      EmitPushConstant(CBValue());
      return;
  }
}
