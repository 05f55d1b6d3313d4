// Control-flow statements of the MVBasic compiler: If, For, Do, While,
// Select Case, Exit, On ... GoTo/GoSub and Resume.
#include "script/basic_compiler_internal.h"

using namespace mv;
using namespace mv::compiling;

// ---------------------------------------------------------------------------
// Control flow

void BasicCompiler::ParseIf() {
  m_blocks.emplace_back(BlockKind::kIf, m_line);
  Advance();
  ParseValue();
  if (!Expect(kTokThen)) return;
  std::size_t falseJump = EmitJump(kOpJumpIfFalse);
  EndStatement();
  std::vector<std::size_t> toEnd;
  ParseStatementList({kTokElseIf, kTokElse, kTokEndIf});
  if (m_abort) return;
  while (m_tok.code == kTokElseIf) {
    m_blocks.back().sawElse = true;
    m_line = m_tok.line;
    toEnd.push_back(EmitJump(kOpGoto));
    Patch(falseJump, m_program.m_code.size());
    Advance();
    ParseValue();
    if (!Expect(kTokThen)) return;
    falseJump = EmitJump(kOpJumpIfFalse);
    EndStatement();
    ParseStatementList({kTokElseIf, kTokElse, kTokEndIf});
    if (m_abort) return;
  }
  if (m_tok.code == kTokElse) {
    m_blocks.back().sawElse = true;
    m_line = m_tok.line;
    toEnd.push_back(EmitJump(kOpGoto));
    Patch(falseJump, m_program.m_code.size());
    falseJump = static_cast<std::size_t>(-1);
    Advance();
    EndStatement();
    ParseStatementList({kTokEndIf});
    if (m_abort) return;
  }
  if (!Expect(kTokEndIf)) return;
  const std::size_t end = m_program.m_code.size();
  if (falseJump != static_cast<std::size_t>(-1)) Patch(falseJump, end);
  for (std::size_t j : toEnd) Patch(j, end);
  m_blocks.pop_back();
  EndStatement();
}

void BasicCompiler::ParseFor() {
  m_blocks.emplace_back(BlockKind::kFor, m_line);
  Advance();
  if (m_tok.code != kTokIdent) {
    SyntaxError();
    return;
  }
  const std::string name = m_tok.name;
  Advance();
  if (!Expect(kTokEq)) return;
  CSymbolItem* var = FindVariable(name, false);
  if (!var) var = CreateVariable(name, CBValue(), nullptr);
  if (!var) return;
  if (var->IsConstant() || var->kind == kSymLabel) {
    CompileError(24, &name);
    return;
  }
  ParseValue();
  EmitWith(kOpLet, OperandFromSymbol(*var));
  if (!Expect(kTokTo)) return;
  CSymbolItem* limit = HiddenVariable("for_limit", kTypeVariant);
  CSymbolItem* step = HiddenVariable("for_step", kTypeVariant);
  ParseValue();
  EmitWith(kOpLet, OperandFromSymbol(*limit));
  if (Accept(kTokStep)) {
    ParseValue();
  } else {
    EmitPushLong(1);
  }
  EmitWith(kOpLet, OperandFromSymbol(*step));
  auto makeLoopOperand = [&]() {
    auto operand = std::make_unique<CBOperand>();
    operand->kind = kOpdAddress;
    operand->aux[0] = OperandFromSymbol(*var);
    operand->aux[1] = OperandFromSymbol(*limit);
    operand->aux[2] = OperandFromSymbol(*step);
    return operand;
  };
  EmitWith(kOpForTest, makeLoopOperand());
  const std::size_t test = m_program.m_code.size() - 1;
  const std::size_t body = m_program.m_code.size();
  EndStatement();
  ParseStatementList({kTokNext});
  if (m_abort) return;
  if (m_tok.code != kTokNext) {
    SyntaxError();
    return;
  }
  m_line = m_tok.line;
  Advance();
  if (m_tok.code == kTokIdent) Advance();  // Next closes the innermost loop whatever the name
  EmitWith(kOpForNext, makeLoopOperand());
  Patch(m_program.m_code.size() - 1, body);
  const std::size_t exit = m_program.m_code.size();
  Patch(test, exit);
  for (std::size_t j : m_blocks.back().exits) Patch(j, exit);
  m_blocks.pop_back();
  EndStatement();
}

void BasicCompiler::ParseDo(int head) {
  m_blocks.emplace_back(BlockKind::kDo, m_line);
  Advance();
  const std::size_t top = m_program.m_code.size();
  std::size_t headJump = static_cast<std::size_t>(-1);
  if (head != kTokDo) {
    ParseValue();
    headJump = EmitJump(head == kTokDoWhile ? kOpJumpIfFalse : kOpJumpIfTrue);
  }
  EndStatement();
  ParseStatementList({kTokLoop});
  if (m_abort) return;
  if (m_tok.code != kTokLoop) {
    SyntaxError();
    return;
  }
  m_line = m_tok.line;
  Advance();
  if (head == kTokDo && (m_tok.code == kTokWhile || m_tok.code == kTokUntil)) {
    const bool isWhile = m_tok.code == kTokWhile;
    Advance();
    ParseValue();
    Patch(EmitJump(isWhile ? kOpJumpIfTrue : kOpJumpIfFalse), top);
  } else {
    Patch(EmitJump(kOpGoto), top);
  }
  const std::size_t exit = m_program.m_code.size();
  if (headJump != static_cast<std::size_t>(-1)) Patch(headJump, exit);
  for (std::size_t j : m_blocks.back().exits) Patch(j, exit);
  m_blocks.pop_back();
  EndStatement();
}

void BasicCompiler::ParseWhile() {
  m_blocks.emplace_back(BlockKind::kWhile, m_line);
  Advance();
  const std::size_t top = m_program.m_code.size();
  ParseValue();
  const std::size_t exitJump = EmitJump(kOpJumpIfFalse);
  EndStatement();
  ParseStatementList({kTokWend});
  if (m_abort) return;
  if (m_tok.code != kTokWend) {
    SyntaxError();
    return;
  }
  m_line = m_tok.line;
  Advance();
  Patch(EmitJump(kOpGoto), top);
  Patch(exitJump, m_program.m_code.size());
  m_blocks.pop_back();
  EndStatement();
}

void BasicCompiler::ParseSelect() {
  m_blocks.emplace_back(BlockKind::kSelect, m_line);
  Advance();
  CSymbolItem* selector = HiddenVariable("select", kTypeVariant);
  ParseValue();
  EmitWith(kOpLet, OperandFromSymbol(*selector));
  EndStatement();
  while (Accept(kTokEol)) {
  }
  std::vector<std::size_t> toEnd;
  while (m_tok.code == kTokCase) {
    m_line = m_tok.line;
    Advance();
    // Each test leaves a Boolean; the tests of one Case are joined with Or.
    int tests = 0;
    for (;;) {
      if (Accept(kTokIs)) {
        const int op = BinaryOpcode(m_tok.code);
        if (op < kOpLess || op > kOpNotEqual) {
          SyntaxError();
          return;
        }
        Advance();
        EmitWith(kOpPush, OperandFromSymbol(*selector));
        ParseValue();
        Emit(op);
      } else {
        EmitWith(kOpPush, OperandFromSymbol(*selector));
        ParseValue();
        if (Accept(kTokTo)) {
          Emit(kOpGreaterEqual);
          EmitWith(kOpPush, OperandFromSymbol(*selector));
          ParseValue();
          Emit(kOpLessEqual);
          Emit(kOpAnd);
        } else {
          Emit(kOpEqual);
        }
      }
      if (++tests > 1) Emit(kOpOr);
      if (!Accept(kTokComma)) break;
    }
    const std::size_t next = EmitJump(kOpJumpIfFalse);
    EndStatement();
    ParseStatementList({kTokCase, kTokCaseElse, kTokEndSelect});
    if (m_abort) return;
    toEnd.push_back(EmitJump(kOpGoto));
    Patch(next, m_program.m_code.size());
  }
  if (m_tok.code == kTokCaseElse) {
    Advance();
    EndStatement();
    ParseStatementList({kTokEndSelect});
    if (m_abort) return;
  }
  if (!Expect(kTokEndSelect)) return;
  const std::size_t end = m_program.m_code.size();
  for (std::size_t j : toEnd) Patch(j, end);
  m_blocks.pop_back();
  EndStatement();
}

void BasicCompiler::ParseExit(int token) {
  Advance();
  BlockKind want = BlockKind::kFor;
  int error = 29;
  const char* word = "Exit For";
  switch (token) {
    case kTokExitDo: want = BlockKind::kDo; error = 30; word = "Exit Do"; break;
    case kTokExitSub: want = BlockKind::kSub; error = 27; word = "Exit Sub"; break;
    case kTokExitFunction: want = BlockKind::kFunction; error = 36; word = "Exit Function"; break;
    default: break;
  }
  if (want == BlockKind::kSub || want == BlockKind::kFunction) {
    const bool ok = m_proc && (want == BlockKind::kSub) == m_proc->IsSub();
    if (!ok) {
      const std::string w = word;
      CompileError(error, &w);
      return;
    }
    m_exitProc.push_back(EmitJump(kOpGoto));
    return;
  }
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
    if (it->kind == BlockKind::kSub || it->kind == BlockKind::kFunction) break;
    if (it->kind == want) {
      it->exits.push_back(EmitJump(kOpGoto));
      return;
    }
  }
  const std::string w = word;
  CompileError(error, &w);
}

void BasicCompiler::ParseOn() {
  const int code = m_tok.code;
  Advance();
  if (code == kTokOnErrorGoto0) {
    Emit(kOpClearError);
    return;
  }
  if (code == kTokOnErrorResumeNext) {
    Emit(kOpOnErrorResumeNext);
    return;
  }
  if (Accept(kTokError)) {
    if (!Expect(kTokGoto)) return;
    std::string label;
    if (m_tok.code == kTokIntLit) label = std::to_string(m_tok.intValue);
    else if (m_tok.code == kTokIdent) label = m_tok.name;
    else { SyntaxError(); return; }
    Advance();
    UseLabel(Emit(kOpOnErrorGoTo), label);
    return;
  }
  ParseValue();
  const bool isGosub = m_tok.code == kTokGosub;
  if (!isGosub && m_tok.code != kTokGoto) {
    SyntaxError();
    return;
  }
  Advance();
  Emit(isGosub ? kOpOnGoSub : kOpOnGoTo);
  const std::size_t endJump = EmitJump(kOpGoto);
  std::vector<std::size_t> ends{endJump};
  for (;;) {
    std::string label;
    if (m_tok.code == kTokIntLit) label = std::to_string(m_tok.intValue);
    else if (m_tok.code == kTokIdent) label = m_tok.name;
    else { SyntaxError(); return; }
    Advance();
    UseLabel(Emit(isGosub ? kOpGoSub : kOpGoto), label);
    if (isGosub) ends.push_back(EmitJump(kOpGoto));
    if (!Accept(kTokComma)) break;
  }
  Emit(kOpBoundary);
  for (std::size_t j : ends) Patch(j, m_program.m_code.size());
}

void BasicCompiler::ParseResume(int token) {
  Advance();
  if (token == kTokResumeNext) {
    Emit(kOpResumeNext);
    return;
  }
  if (m_tok.code == kTokIntLit || m_tok.code == kTokIdent) {
    const std::string label = m_tok.code == kTokIntLit ? std::to_string(m_tok.intValue) : m_tok.name;
    Advance();
    UseLabel(Emit(kOpResume), label);
    return;
  }
  Emit(kOpResume);
}
