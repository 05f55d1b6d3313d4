// The MVBasic compiler's driver: token handling, error reports and the
// statement dispatch. The statement groups, calls and expressions live in
// the basic_compiler_*.cpp files beside it.
#include "script/basic_compiler_internal.h"

#include "script/basic_error.h"

using namespace mv;
using namespace mv::compiling;

BasicCompiler::BasicCompiler(CBProgram& program)
    : m_program(program) {
  auto frame = std::make_unique<ScannerFrame>();
  frame->module = &program.MainModule();
  frame->scanner = std::make_unique<BasicScanner>(program.MainModule().Text());
  m_scanners.push_back(std::move(frame));
  m_locals = std::make_unique<CSymbolsTable>(127);
  CompileModule() = &program.MainModule();
}

BasicCompiler::~BasicCompiler() = default;

// ---------------------------------------------------------------------------
// Tokens

void BasicCompiler::Advance() {
  m_tok = m_scanners.back()->scanner->Next();
  if (m_tok.code == kTokEndOfSource && m_scanners.size() > 1) {
    // The end of an include returns to the including module.
    m_scanners.pop_back();
    CompileModule() = m_scanners.back()->module;
    m_tok = Token();
    m_tok.code = kTokEol;
    m_tok.line = m_scanners.back()->scanner->Line();
  }
}

bool BasicCompiler::Accept(int code) {
  if (m_tok.code != code) return false;
  Advance();
  return true;
}

bool BasicCompiler::Expect(int code) {
  if (Accept(code)) return true;
  SyntaxError();
  return false;
}

void BasicCompiler::SyntaxError() {
  if (m_syntaxError) return;
  m_syntaxError = true;
  m_abort = true;
  const std::u16string text = u"Syntax error";
  const int line = m_tok.code == kTokEndOfSource ? m_scanners.back()->scanner->Line() : m_tok.line;
  TheError().RaiseCompileError(1, line, CompileModule(), &text, true);
}

bool BasicCompiler::AtStatementEnd() const {
  return m_tok.code == kTokEol || m_tok.code == kTokEndOfSource || m_tok.code == kTokElse ||
         m_tok.code == kTokEndIf || m_tok.code == kTokElseIf;
}

// Nesting is bounded so that deeply nested source cannot exhaust the stack.
constexpr int kMaxNesting = 200;

bool BasicCompiler::EnterNesting() {
  if (++m_nesting <= kMaxNesting) return true;
  if (!m_abort) {
    const std::u16string text = u"parser stack overflow";
    TheError().RaiseCompileError(1, m_tok.line, CompileModule(), &text, true);
  }
  m_abort = true;
  m_syntaxError = true;
  return false;
}

// ---------------------------------------------------------------------------
// Errors

void BasicCompiler::CompileError(int number, const std::string* name) { CompileErrorAt(number, m_line, name); }

void BasicCompiler::CompileErrorAt(int number, int line, const std::string* name) {
  if (name) {
    const std::u16string wide = Wide(*name);
    TheError().RaiseCompileError(number, line, CompileModule(), &wide, true);
  } else {
    TheError().RaiseCompileError(number, line, CompileModule(), nullptr, true);
  }
}

// ---------------------------------------------------------------------------
// Statement lists

int BasicCompiler::Parse() {
  Advance();
  ParseStatementList({});
  if (!m_abort && m_tok.code != kTokEndOfSource) SyntaxError();
  // Blocks still open: name the missing end of each, innermost first.
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
    int number = 2;
    switch (it->kind) {
      case BlockKind::kIf: number = it->sawElse ? 78 : 77; break;
      case BlockKind::kFor: number = 79; break;
      case BlockKind::kDo: number = 80; break;
      case BlockKind::kWhile: number = 81; break;
      case BlockKind::kSelect: number = 84; break;
      case BlockKind::kSub: number = 82; break;
      case BlockKind::kFunction: number = 83; break;
    }
    CompileErrorAt(number, it->line, nullptr);
  }
  ReportPendingRefs(m_procRefs);
  ReportPendingRefs(m_moduleRefs);
  return m_abort ? 1 : 0;
}

void BasicCompiler::ParseStatementList(std::initializer_list<int> terminators) {
  auto isTerminator = [&] {
    for (int t : terminators) {
      if (m_tok.code == t) return true;
    }
    return false;
  };
  for (;;) {
    if (m_abort) return;
    if (isTerminator()) return;
    if (m_tok.code == kTokEndOfSource) return;
    ParseStatement();
    if (m_abort) return;
    if (isTerminator()) return;
    if (m_tok.code == kTokEol) {
      if (m_includePending) OpenPendingInclude();
      Advance();
      continue;
    }
    if (m_tok.code == kTokEndOfSource) return;
    SyntaxError();
    return;
  }
}

void BasicCompiler::EndStatement() { ++m_statement; }

void BasicCompiler::ParseStatement() {
  struct Nest {
    int& n;
    ~Nest() { --n; }
  } nest{m_nesting};
  if (!EnterNesting()) return;
  m_line = m_tok.line;
  CompileLine() = m_line;
  m_lastVarPush = static_cast<std::size_t>(-1);
  while (m_tok.code == kTokLabelDef) {
    DeclareLabel(m_tok.name);
    Advance();
    m_line = m_tok.line;
    CompileLine() = m_line;
  }
  const int code = m_tok.code;
  switch (code) {
    case kTokEol:
    case kTokEndOfSource: return;
    case kTokDim: Advance(); ParseDim(false); break;
    case kTokStatic: Advance(); ParseDim(true); break;
    case kTokReDim: Advance(); ParseReDim(); break;
    case kTokConst: Advance(); ParseConst(); break;
    case kTokEnum: Advance(); ParseEnum(); return;
    case kTokIf: ParseIf(); return;
    case kTokFor: ParseFor(); return;
    case kTokDo:
    case kTokDoWhile:
    case kTokDoUntil: ParseDo(code); return;
    case kTokWhile: ParseWhile(); return;
    case kTokSelectCase: ParseSelect(); return;
    case kTokSub: ParseProcedure(false); return;
    case kTokFunction: ParseProcedure(true); return;
    case kTokDeclare: Advance(); ParseDeclare(); break;
    case kTokExitDo:
    case kTokExitFor:
    case kTokExitSub:
    case kTokExitFunction: ParseExit(code); break;
    case kTokGoto:
    case kTokGosub: {
      Advance();
      std::string label;
      if (m_tok.code == kTokIntLit) label = std::to_string(m_tok.intValue);
      else if (m_tok.code == kTokIdent) label = m_tok.name;
      else { SyntaxError(); return; }
      Advance();
      UseLabel(Emit(code == kTokGoto ? kOpGoto : kOpGoSub), label);
      break;
    }
    case kTokReturn: Advance(); Emit(kOpReturn); break;
    case kTokOn:
    case kTokOnErrorGoto0:
    case kTokOnErrorResumeNext: ParseOn(); break;
    case kTokResume:
    case kTokResumeNext: ParseResume(code); break;
    case kTokError: Advance(); ParseValue(); Emit(kOpRaiseError); break;
    case kTokEnd2: Advance(); Emit(kOpEnd); break;
    case kTokStop: Advance(); Emit(kOpHalt); break;
    case kTokPrint: Advance(); ParsePrint(false); break;
    case kTokPrintHash: Advance(); ParsePrint(true); break;
    case kTokWriteHash: Advance(); ParseWrite(); break;
    case kTokInput: Advance(); ParseInput(false, false); break;
    case kTokInputHash: Advance(); ParseInput(true, false); break;
    case kTokLineInput: Advance(); ParseInput(false, true); break;
    case kTokLineInputHash: Advance(); ParseInput(true, true); break;
    case kTokOpen: Advance(); ParseOpen(); break;
    case kTokClose: Advance(); ParseCloseFlush(kOpClose); break;
    case kTokFlush: Advance(); ParseCloseFlush(kOpFlush); break;
    case kTokGet:
    case kTokGetHash: Advance(); ParseGetPut(kOpGet); break;
    case kTokPut:
    case kTokPutHash: Advance(); ParseGetPut(kOpPut); break;
    case kTokSeek:
    case kTokSeekHash:
      Advance();
      ParseValue();
      if (!Expect(kTokComma)) return;
      ParseValue();
      Emit(kOpSeek);
      break;
    case kTokWidthHash:
      Advance();
      ParseValue();
      if (!Expect(kTokComma)) return;
      ParseValue();
      Emit(kOpWidth);
      break;
    case kTokKill: Advance(); ParseSimple(kOpKill, 1); break;
    case kTokMkDir: Advance(); ParseSimple(kOpMkDir, 1); break;
    case kTokRmDir: Advance(); ParseSimple(kOpRmDir, 1); break;
    case kTokChDir: Advance(); ParseSimple(kOpChDir, 1); break;
    case kTokChDrive: Advance(); ParseSimple(kOpChDrive, 1); break;
    case kTokFileCopy: Advance(); ParseSimple(kOpFileCopy, 2); break;
    case kTokSetAttr: Advance(); ParseSimple(kOpSetAttr, 2); break;
    case kTokName:
      Advance();
      ParseValue();
      if (!Expect(kTokAs)) return;
      ParseValue();
      Emit(kOpName);
      break;
    case kTokLSet: Advance(); ParseStringAssign(kOpLSet); break;
    case kTokRSet: Advance(); ParseStringAssign(kOpRSet); break;
    case kTokMid: Advance(); ParseMidAssign(); break;
    case kTokErase: Advance(); ParseErase(); break;
    case kTokRandomize:
      Advance();
      if (AtStatementEnd()) EmitPushConstant(CBValue());
      else ParseValue();
      Emit(kOpRandomize);
      break;
    case kTokReset: Advance(); Emit(kOpReset); break;
    case kTokBeep: Advance(); Emit(kOpBeep); break;
    case kTokWait: Advance(); ParseSimple(kOpWait, 1); break;
    case kTokPause: Advance(); ParseSimple(kOpSleep, 1); break;
    case kTokTrace: Advance(); ParseSimple(kOpTrace, 1); break;
    case kTokDateEq: Advance(); ParseSimple(kOpSetDate, 1); break;
    case kTokTimeEq: Advance(); ParseSimple(kOpSetTime, 1); break;
    case kTokSet: Advance(); ParseSet(); break;
    case kTokLet: Advance(); ParseAssignOrCall(false); break;
    case kTokCall: Advance(); ParseAssignOrCall(true); break;
    case kTokIdent: ParseAssignOrCall(false); break;
    case kTokInclude: Advance(); ParseInclude(); return;
    case kTokEvent: {
      Advance();
      if (m_tok.code != kTokIdent) { SyntaxError(); return; }
      const std::string name = m_tok.name;
      Advance();
      std::vector<std::pair<std::string, CBValue>> params;
      if (!ParseParams(&params)) return;
      const std::string key = NormaliseName(name);
      if (!m_program.FindSymbol(key)) {
        auto item = std::make_unique<CFunctionItem>(key, kFuncBasic, kTypeVariant, static_cast<int>(params.size()));
        for (std::size_t i = 0; i < params.size(); ++i) item->SetParam(static_cast<int>(i), params[i].second);
        m_program.Functions()->Add(std::move(item));
      }
      break;
    }
    default:
      SyntaxError();
      return;
  }
  EndStatement();
}
