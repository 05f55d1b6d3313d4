#include "script/basic_compiler.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "script/basic_dates.h"
#include "script/basic_error.h"

using namespace mv;

namespace {
// Opcode of a binary operator token.
int BinaryOpcode(int tok) {
  switch (tok) {
    case '+': return kOpAdd;
    case '-': return kOpSubtract;
    case '*': return kOpMultiply;
    case kTokSlash: return kOpDivide;
    case kTokBackslash: return kOpIntDivide;
    case kTokCaret: return kOpPower;
    case kTokAmp: return kOpStrCat;
    case kTokAnd: return kOpAnd;
    case kTokOr: return kOpOr;
    case kTokXor: return kOpXor;
    case kTokEqv: return kOpEqv;
    case kTokImp: return kOpImp;
    case kTokMod: return kOpMod;
    case kTokIs: return kOpIs;
    case kTokLike: return kOpLike;
    case kTokLt: return kOpLess;
    case kTokGt: return kOpGreater;
    case kTokLe: return kOpLessEqual;
    case kTokGe: return kOpGreaterEqual;
    case kTokEq: return kOpEqual;
    case kTokNe: return kOpNotEqual;
    default: return -1;
  }
}

BinaryOp OpOf(int opcode) {
  switch (opcode) {
    case kOpAdd: return BinaryOp::kAdd;
    case kOpSubtract: return BinaryOp::kSubtract;
    case kOpMultiply: return BinaryOp::kMultiply;
    case kOpDivide: return BinaryOp::kDivide;
    case kOpIntDivide: return BinaryOp::kIntDivide;
    case kOpPower: return BinaryOp::kPower;
    case kOpStrCat: return BinaryOp::kJoin;
    case kOpAnd: return BinaryOp::kAnd;
    case kOpOr: return BinaryOp::kOr;
    case kOpXor: return BinaryOp::kXor;
    case kOpEqv: return BinaryOp::kEqv;
    case kOpImp: return BinaryOp::kImp;
    case kOpMod: return BinaryOp::kMod;
    case kOpIs: return BinaryOp::kIs;
    case kOpLike: return BinaryOp::kLike;
    case kOpLess: return BinaryOp::kLess;
    case kOpGreater: return BinaryOp::kGreater;
    case kOpLessEqual: return BinaryOp::kLessEqual;
    case kOpGreaterEqual: return BinaryOp::kGreaterEqual;
    case kOpEqual: return BinaryOp::kEqual;
    default: return BinaryOp::kNotEqual;
  }
}

std::u16string Wide(const std::string& s) { return Utf8ToUtf16(s); }

// The value passed for an omitted argument: the parameter's default, or an
// empty value of its declared type (a by-reference mark dropped).
CBValue DefaultArgument(const CFunctionItem& proc, int index) {
  CBValue v = proc.params[static_cast<std::size_t>(index)];
  if (v.type >= kTypeByRefBase) v.type = static_cast<std::uint8_t>(v.type - kTypeByRefBase);
  if (v.type > kTypeObject) v.type = kTypeVariant;
  if (!v.IsAssigned()) v.vtype = v.type;
  return v;
}

// A named constant as its uses see it: the literal kinds, so Byte and Integer
// constants come back as Long and Single ones as Double.
CBValue FoldedConstant(const CBValue& value) {
  CBValue v = value;
  const int t = v.GetType();
  if (!v.IsAssigned()) return v;
  if (t == kTypeByte || t == kTypeInteger) return CBValue::Long(static_cast<std::int32_t>(v.u.i));
  if (t == kTypeSingle) return CBValue::Double(v.u.d);
  return v;
}

// Words a script may not publish as its own symbols.
bool IsTypeToken(int code) { return code >= kTokByte && code <= kTokObject; }
}  // namespace

struct BasicCompiler::Expr {
  bool isConst = false;
  CBValue value;
};

enum class AccessKind { kNone, kVariable, kCall, kMethod, kPropGet, kUndefined };

struct BasicCompiler::Access {
  AccessKind kind = AccessKind::kNone;
  bool reported = false;  // its error is already out: no second one for the same name
  std::string name;
  CSymbolItem* symbol = nullptr;
  int subscripts = 0;
  CFunctionItem* proc = nullptr;
  CClassItem* cls = nullptr;        // class of the object a member belongs to
  CPropertyItem* prop = nullptr;
  int args = 0;
  bool hadParens = false;
};

enum class BlockKind { kIf, kFor, kDo, kWhile, kSelect, kSub, kFunction };

struct BasicCompiler::Block {
  Block(BlockKind k, int l) : kind(k), line(l) {}
  BlockKind kind;
  int line;
  bool sawElse = false;
  std::vector<std::size_t> exits;  // Exit For / Exit Do jumps
};

struct BasicCompiler::PendingRef {
  CBOperand* operand;
  std::string name;
  int line;
  CBSrcModule* module;
};

struct BasicCompiler::ScannerFrame {
  std::string text;  // keeps the source alive for the scanner
  std::unique_ptr<BasicScanner> scanner;
  CBSrcModule* module;
  std::string path;
};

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
// Emission

CBInstruction& BasicCompiler::Emit(int opcode) {
  auto ins = std::make_unique<CBInstruction>();
  ins->opcode = static_cast<std::uint16_t>(opcode);
  ins->program = &m_program;
  ins->statement = m_statement;
  ins->line = m_line;
  ins->module = CompileModule();
  m_program.m_code.push_back(std::move(ins));
  return *m_program.m_code.back();
}

CBInstruction& BasicCompiler::EmitWith(int opcode, std::unique_ptr<CBOperand> operand) {
  CBInstruction& ins = Emit(opcode);
  ins.operand = std::move(operand);
  return ins;
}

std::size_t BasicCompiler::EmitJump(int opcode) {
  auto operand = std::make_unique<CBOperand>();
  operand->kind = kOpdAddress;
  EmitWith(opcode, std::move(operand));
  return m_program.m_code.size() - 1;
}

void BasicCompiler::Patch(std::size_t index, std::size_t address) {
  m_program.m_code[index]->operand->value = static_cast<std::int64_t>(address);
}

void BasicCompiler::EmitPushConstant(const CBValue& value) {
  auto operand = std::make_unique<CBOperand>();
  operand->kind = kOpdConstant;
  operand->constant = std::make_unique<CBValue>(value);
  EmitWith(kOpPush, std::move(operand));
}

std::unique_ptr<CBOperand> BasicCompiler::OperandFromSymbol(CSymbolItem& symbol) {
  auto operand = std::make_unique<CBOperand>();
  operand->cls = symbol.cls;
  operand->vtype = symbol.value.type;
  switch (symbol.kind) {
    case kSymLocal:
      operand->kind = kOpdSlot;
      operand->value = symbol.position;
      break;
    case kSymStaticAlias:
      operand->kind = kOpdSymbol;
      operand->symbol = symbol.alias;
      break;
    case kSymLocalConst:
    case kSymConst:
      operand->kind = kOpdConstant;
      operand->constant = std::make_unique<CBValue>(FoldedConstant(symbol.value));
      break;
    case kSymLabel:
      operand->kind = kOpdAddress;
      operand->value = symbol.position;
      break;
    default:
      operand->kind = kOpdSymbol;
      operand->symbol = &symbol;
      break;
  }
  return operand;
}

// ---------------------------------------------------------------------------
// Names

CSymbolItem* BasicCompiler::FindVariable(const std::string& name, bool thisScopeOnly) {
  const std::string key = NormaliseName(name);
  if (m_proc) {
    if (CSymbolItem* s = m_locals->FindSymbol(key)) return s;
    if (thisScopeOnly) return nullptr;
  }
  if (CSymbolItem* s = m_program.Symbols()->FindSymbol(key)) return s;
  if (thisScopeOnly) return nullptr;
  for (CBProgram* outer = m_program.Outer(); outer; outer = outer->Outer()) {
    if (CSymbolItem* s = outer->Symbols() ? outer->Symbols()->FindSymbol(key) : nullptr) {
      if (s->kind != kSymLabel) return s;
    }
  }
  return nullptr;
}

CSymbolItem* BasicCompiler::CreateVariable(const std::string& name, const CBValue& templ, CClassItem* cls) {
  const std::string key = NormaliseName(name);
  std::unique_ptr<CSymbolItem> item;
  if (m_proc) {
    item = std::make_unique<CSymbolItem>(key, kSymLocal, false);
    item->position = m_frameBase + static_cast<std::int32_t>(m_frame->size());
    m_frame->push_back(templ);
  } else {
    item = std::make_unique<CSymbolItem>(key, kSymGlobal, false);
  }
  item->value = templ;
  item->cls = cls;
  CSymbolItem* raw = item.get();
  const bool added = m_proc ? m_locals->Add(std::move(item)) : m_program.Symbols()->Add(std::move(item));
  return added ? raw : nullptr;
}

CSymbolItem* BasicCompiler::HiddenVariable(const char* prefix, int type) {
  char name[48];
  std::snprintf(name, sizeof name, "4%s%d", prefix, ++m_hiddenCounter);
  CBValue templ;
  templ.type = templ.vtype = static_cast<std::uint8_t>(type);
  return CreateVariable(name, templ, nullptr);
}

CClassItem* BasicCompiler::FindClass(const std::string& name) const { return CClassTable::Global().FindClass(name); }

void BasicCompiler::DeclareLabel(const std::string& name) {
  const std::string key = NormaliseName(name);
  CSymbolsTable& table = m_proc ? *m_locals : *m_program.Symbols();
  if (table.FindSymbol(key)) {
    CompileError(10, &name);
    return;
  }
  const auto address = static_cast<std::int32_t>(m_program.m_code.size());
  table.Add(std::make_unique<CSymbolItem>(key, address));
  std::vector<PendingRef>& refs = m_proc ? m_procRefs : m_moduleRefs;
  for (auto it = refs.begin(); it != refs.end();) {
    if (it->name == key) {
      it->operand->kind = kOpdAddress;
      it->operand->value = address;
      it = refs.erase(it);
    } else {
      ++it;
    }
  }
}

void BasicCompiler::UseLabel(CBInstruction& instruction, const std::string& name) {
  const std::string key = NormaliseName(name);
  auto operand = std::make_unique<CBOperand>();
  CSymbolsTable& table = m_proc ? *m_locals : *m_program.Symbols();
  CSymbolItem* label = table.FindSymbol(key);
  if (label && label->kind == kSymLabel) {
    operand->kind = kOpdAddress;
    operand->value = label->position;
  } else {
    operand->kind = kOpdLabel;
    operand->label = key;
    (m_proc ? m_procRefs : m_moduleRefs).push_back({operand.get(), key, m_line, CompileModule()});
  }
  instruction.operand = std::move(operand);
}

void BasicCompiler::ReportPendingRefs(std::vector<PendingRef>& refs) {
  for (PendingRef& ref : refs) {
    const std::u16string wide = Wide(ref.name);
    TheError().RaiseCompileError(23, ref.line, ref.module, &wide, true);
  }
  refs.clear();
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

// ---------------------------------------------------------------------------
// Declarations

bool BasicCompiler::ParseTypeClause(int* type, CClassItem** cls, bool* isNew, int* fixedLength, bool allowNew) {
  *type = kTypeVariant;
  *cls = nullptr;
  if (isNew) *isNew = false;
  *fixedLength = 0;
  if (m_tok.code == kTokAsDate) {
    Advance();
    *type = kTypeDate;
    return true;
  }
  if (m_tok.code == kTokAsString) {
    Advance();
    *type = kTypeStringObject;
    if (Accept('*')) {
      CBValue length;
      if (!ParseConstExpr(&length)) {
        CompileError(8, nullptr);
        return false;
      }
      const std::int64_t n = length.AsInt64();
      if (n < 1 || n > static_cast<std::int64_t>(kMaxStringLength)) {
        CompileError(9, nullptr);
        return false;
      }
      *type = kTypeString;
      *fixedLength = static_cast<int>(n);
    }
    return true;
  }
  if (m_tok.code != kTokAs) return true;
  Advance();
  if (allowNew && m_tok.code == kTokNew) {
    Advance();
    if (isNew) *isNew = true;
  }
  if (IsTypeToken(m_tok.code)) {
    switch (m_tok.code) {
      case kTokAny: *type = kTypePointer; break;
      case kTokVariant: *type = kTypeVariant; break;
      case kTokObject: *type = kTypeObject; break;
      default: *type = static_cast<int>(m_tok.intValue); break;
    }
    Advance();
    return true;
  }
  if (m_tok.code == kTokIdent) {
    CClassItem* c = FindClass(m_tok.name);
    if (!c) {
      CompileError(42, &m_tok.name);
      Abort();
      return false;
    }
    *type = kTypeObject;
    *cls = c;
    Advance();
    return true;
  }
  SyntaxError();
  return false;
}

void BasicCompiler::ParseDim(bool isStatic) {
  for (;;) {
    if (m_tok.code != kTokIdent) {
      SyntaxError();
      return;
    }
    const std::string name = m_tok.name;
    Advance();
    std::vector<std::int64_t> counts;
    bool hasBounds = false;
    if (Accept('(')) {
      hasBounds = true;
      for (;;) {
        if (m_tok.code == ')' || m_tok.code == kTokComma) {
          counts.push_back(1);  // an empty bound is 0
        } else {
          CBValue bound;
          const std::string boundName = m_tok.code == kTokIdent ? m_tok.name : name;
          if (!ParseConstExpr(&bound)) {
            // Bounds of declarations must be known before the code runs.
            CompileError(8, &boundName);
            while (!AtStatementEnd() && m_tok.code != ')') Advance();
            counts.push_back(1);
            if (!Accept(kTokComma)) break;
            continue;
          }
          counts.push_back(bound.AsInt64() + 1);
        }
        if (!Accept(kTokComma)) break;
      }
      if (!Expect(')')) return;
    }
    int type;
    CClassItem* cls;
    bool isNew;
    int fixedLength;
    if (!ParseTypeClause(&type, &cls, &isNew, &fixedLength, !isStatic)) return;
    if (counts.size() > static_cast<std::size_t>(CBArray::kMaxDims)) {
      CompileError(9, &name);
    } else if (FindVariable(name, false) || (hasBounds && m_program.FindSymbol(NormaliseName(name)))) {
      CompileError(10, &name);
    } else {
      // The declared cell: a typed value, an array or a fixed-length string.
      CBValue templ;
      templ.type = templ.vtype = static_cast<std::uint8_t>(type);
      templ.cls = cls;
      if (IsNumericType(type)) templ.flags = kFlagAssigned;
      if (type == kTypeString && fixedLength > 0) {
        templ.fixedLength = fixedLength;
        templ.u.s = new std::u16string(static_cast<std::size_t>(fixedLength), u' ');
      }
      if (hasBounds) {
        auto array = std::make_unique<CBArray>(type, cls, fixedLength);
        const bool ok = array->Redim(counts.data(), static_cast<int>(counts.size()));
        templ.Clear();
        templ.type = kTypeArray;
        if (ok) templ.StoreArray(std::move(array));
      }
      CSymbolItem* symbol = nullptr;
      if (isStatic && m_proc) {
        // Storage lives at module level under a hidden name; the procedure sees an alias.
        char hidden[32];
        std::snprintf(hidden, sizeof hidden, "4static%d", ++m_hiddenCounter);
        auto storage = std::make_unique<CSymbolItem>(hidden, kSymStaticStorage, false);
        storage->value = templ;
        storage->cls = cls;
        CSymbolItem* raw = storage.get();
        m_program.Symbols()->Add(std::move(storage));
        auto alias = std::make_unique<CSymbolItem>(NormaliseName(name), kSymStaticAlias, false);
        alias->alias = raw;
        alias->value.type = templ.type;
        alias->cls = cls;
        m_locals->Add(std::move(alias));
      } else {
        symbol = CreateVariable(name, templ, cls);
        if (symbol && !m_proc) {
          // Module variables are set up again each time the main code runs.
          auto operand = OperandFromSymbol(*symbol);
          operand->constant = std::make_unique<CBValue>(templ);
          EmitWith(kOpDimVar, std::move(operand));
        }
      }
      if (isNew && symbol) {
        if (!cls || !cls->CanCreate()) {
          CompileError(26, &name);
        } else {
          auto operand = OperandFromSymbol(*symbol);
          operand->cls = cls;
          EmitWith(kOpSetObject, std::move(operand));
        }
      }
    }
    if (!Accept(kTokComma)) return;
  }
}

void BasicCompiler::ParseReDim() {
  const bool preserve = Accept(kTokPreserve);
  for (;;) {
    if (m_tok.code != kTokIdent) {
      SyntaxError();
      return;
    }
    const std::string name = m_tok.name;
    Advance();
    int dims = 0;
    if (Accept('(')) {
      for (;;) {
        if (m_tok.code == ')' || m_tok.code == kTokComma) {
          EmitPushLong(0);
        } else {
          ParseValue();
        }
        ++dims;
        if (!Accept(kTokComma)) break;
      }
      if (!Expect(')')) return;
    }
    int type;
    CClassItem* cls;
    int fixedLength;
    if (!ParseTypeClause(&type, &cls, nullptr, &fixedLength, false)) return;
    CSymbolItem* symbol = FindVariable(name, false);
    if (!symbol) {
      CompileError(25, &name);
    } else if (dims > CBArray::kMaxDims) {
      CompileError(9, &name);
    } else if (symbol->IsConstant()) {
      CompileError(24, &name);
    } else {
      auto operand = OperandFromSymbol(*symbol);
      operand->count = static_cast<std::uint16_t>(dims);
      operand->vtype = static_cast<std::uint8_t>(type);
      operand->cls = cls;
      operand->fixedLength = fixedLength;
      operand->label = name;
      EmitWith(dims == 0 ? kOpDimVar : (preserve ? kOpReDimPreserve : kOpReDim), std::move(operand));
    }
    if (!Accept(kTokComma)) return;
  }
}

void BasicCompiler::ParseConst() {
  for (;;) {
    if (m_tok.code != kTokIdent) {
      SyntaxError();
      return;
    }
    const std::string name = m_tok.name;
    Advance();
    int type;
    CClassItem* cls;
    int fixedLength;
    if (!ParseTypeClause(&type, &cls, nullptr, &fixedLength, false)) return;
    if (!Expect(kTokEq)) return;
    CBValue value;
    if (!ParseConstExpr(&value)) {
      CompileError(8, &name);
      return;
    }
    if (type != kTypeVariant) value.ChangeType(type);
    if (FindVariable(name, false)) {
      CompileError(10, &name);
    } else {
      auto item = std::make_unique<CSymbolItem>(NormaliseName(name), m_proc ? kSymLocalConst : kSymConst, false);
      item->value = value;
      (m_proc ? *m_locals : *m_program.Symbols()).Add(std::move(item));
    }
    if (!Accept(kTokComma)) return;
  }
}

void BasicCompiler::ParseEnum() {
  if (m_tok.code != kTokIdent) {
    SyntaxError();
    return;
  }
  Advance();
  if (!Expect(kTokEol)) return;
  std::int32_t counter = 0;
  while (m_tok.code == kTokIdent || m_tok.code == kTokEol) {
    if (Accept(kTokEol)) continue;
    const std::string name = m_tok.name;
    m_line = m_tok.line;
    Advance();
    if (Accept(kTokEq)) {
      CBValue value;
      if (!ParseConstExpr(&value)) {
        CompileError(8, &name);
        return;
      }
      value.ChangeType(kTypeLong);
      counter = static_cast<std::int32_t>(value.AsInt64());
    }
    if (FindVariable(name, false)) {
      CompileError(10, &name);
    } else {
      auto item = std::make_unique<CSymbolItem>(NormaliseName(name), m_proc ? kSymLocalConst : kSymConst, false);
      item->value = CBValue::Long(counter);
      (m_proc ? *m_locals : *m_program.Symbols()).Add(std::move(item));
    }
    ++counter;
    if (!Expect(kTokEol)) return;
  }
  Expect(kTokEndEnum);
  EndStatement();
}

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

// ---------------------------------------------------------------------------
// Procedures

bool BasicCompiler::ParseParams(std::vector<std::pair<std::string, CBValue>>* params) {
  if (!Expect('(')) return false;
  if (Accept(')')) return true;
  for (;;) {
    int offset = 0;
    if (Accept(kTokByRef)) offset = kTypeByRefBase;
    else Accept(kTokByVal);
    if (m_tok.code != kTokIdent) {
      SyntaxError();
      return false;
    }
    const std::string name = m_tok.name;
    Advance();
    int type;
    CClassItem* cls;
    int fixedLength;
    if (!ParseTypeClause(&type, &cls, nullptr, &fixedLength, false)) return false;
    CBValue templ;
    if (Accept(kTokEq)) {
      if (!ParseConstExpr(&templ)) {
        CompileError(8, &name);
        return false;
      }
      if (type != kTypeVariant) templ.ChangeType(type);
      if (offset) templ.Clear();  // defaults are kept for by-value parameters only
    }
    templ.type = static_cast<std::uint8_t>(type + offset);
    templ.cls = cls;
    params->emplace_back(name, std::move(templ));
    if (Accept(')')) return true;
    if (!Expect(kTokComma)) return false;
  }
}

// The name after Sub or Function; false, after a syntax error, when none.
bool BasicCompiler::ParseProcedureName(std::string* name) {
  Advance();
  if (m_tok.code != kTokIdent) {
    SyntaxError();
    return false;
  }
  *name = m_tok.name;
  Advance();
  return true;
}

bool BasicCompiler::ParseSignature(bool isFunction, ProcedureSignature* signature) {
  if (!ParseParams(&signature->params)) return false;
  if (!isFunction) return true;
  int fixedLength;
  return ParseTypeClause(&signature->resultType, &signature->resultClass, nullptr, &fixedLength, false);
}

void BasicCompiler::ParseProcedure(bool isFunction) {
  const int headLine = m_line;
  if (m_proc) {
    const std::string word = isFunction ? "Function" : "Sub";
    CompileError(32, &word);
    Abort();
    return;
  }
  std::string name;
  if (!ParseProcedureName(&name)) return;
  ProcedureSignature signature;
  if (!ParseSignature(isFunction, &signature)) return;
  const auto& params = signature.params;
  const int resultType = signature.resultType;
  CClassItem* const resultClass = signature.resultClass;
  const std::string key = NormaliseName(name);
  CFunctionItem* item = m_program.FindSymbol(key);
  const int count = static_cast<int>(params.size());
  if (item) {
    // A prior declaration is accepted while it has no body and agrees.
    const bool fits = item->Kind() == kFuncBasic && !item->HasBody() && item->resultType == resultType &&
                      item->ParamCount() == count && m_program.Functions()->FindFunction(key) == item;
    if (!fits) {
      CompileError(isFunction ? 43 : 44, &name);
      Abort();
      return;
    }
    for (int i = 0; i < count; ++i) {
      const CBValue& old = item->params[static_cast<std::size_t>(i)];
      if (old.type != kTypeVariant && old.type != params[static_cast<std::size_t>(i)].second.type) {
        CompileError(69, &params[static_cast<std::size_t>(i)].first);
      }
    }
  } else {
    auto fresh = std::make_unique<CFunctionItem>(key, kFuncBasic, resultType, count);
    if (resultClass) fresh->resultClass = resultClass->GetKey();
    item = fresh.get();
    m_program.Functions()->Add(std::move(fresh));
  }
  for (int i = 0; i < count; ++i) item->SetParam(i, params[static_cast<std::size_t>(i)].second);

  m_blocks.emplace_back(isFunction ? BlockKind::kFunction : BlockKind::kSub, headLine);
  const std::size_t skip = EmitJump(kOpGoto);  // module code runs past the body
  item->codeAddress = static_cast<std::int32_t>(m_program.m_code.size());
  item->frameTemplates.clear();
  auto enter = std::make_unique<CBOperand>();
  enter->kind = kOpdProcedure;
  enter->procedure = item;
  EmitWith(kOpEnter, std::move(enter));
  m_proc = item;
  m_frame = &item->frameTemplates;
  // Frame: arguments, return address, then result and locals.
  m_frameBase = count + 1;
  m_locals->RemoveAll();
  m_exitProc.clear();
  if (isFunction) {
    CBValue result;
    result.type = result.vtype = static_cast<std::uint8_t>(resultType);
    if (IsNumericType(resultType)) result.flags = kFlagAssigned;
    result.cls = resultClass;
    CreateVariable(key, result, resultClass);
  }
  for (int i = 0; i < count; ++i) {
    const std::string& pname = params[static_cast<std::size_t>(i)].first;
    if (m_locals->FindSymbol(NormaliseName(pname))) {
      CompileError(10, &pname);
      continue;
    }
    auto symbol = std::make_unique<CSymbolItem>(NormaliseName(pname), kSymLocal, false);
    symbol->position = i;
    const CBValue& templ = item->params[static_cast<std::size_t>(i)];
    symbol->value.type = templ.type >= kTypeByRefBase ? static_cast<std::uint8_t>(templ.type - kTypeByRefBase) : templ.type;
    symbol->cls = templ.cls;
    m_locals->Add(std::move(symbol));
  }
  EndStatement();
  const int endToken = isFunction ? kTokEndFunction : kTokEndSub;
  ParseStatementList({endToken, kTokEndSub, kTokEndFunction});
  if (m_abort) return;
  if (m_tok.code != endToken) {
    SyntaxError();
    return;
  }
  m_line = m_tok.line;
  Advance();
  const std::size_t end = m_program.m_code.size();
  for (std::size_t j : m_exitProc) Patch(j, end);
  auto ret = std::make_unique<CBOperand>();
  ret->kind = kOpdProcedure;
  ret->procedure = item;
  EmitWith(kOpProcReturn, std::move(ret));
  Patch(skip, m_program.m_code.size());
  ReportPendingRefs(m_procRefs);
  m_locals->RemoveAll();
  m_proc = nullptr;
  m_frame = nullptr;
  m_blocks.pop_back();
  EndStatement();
}

void BasicCompiler::ParseDeclare() {
  const bool isFunction = m_tok.code == kTokFunction;
  if (!isFunction && m_tok.code != kTokSub) {
    SyntaxError();
    return;
  }
  std::string name;
  if (!ParseProcedureName(&name)) return;
  std::u16string library;
  std::string alias;
  if (Accept(kTokLib)) {
    if (m_tok.code != kTokStringLit) { SyntaxError(); return; }
    library = m_tok.text;
    Advance();
  }
  if (Accept(kTokAlias)) {
    if (m_tok.code != kTokStringLit) { SyntaxError(); return; }
    alias = Utf16ToUtf8(m_tok.text);
    Advance();
  }
  ProcedureSignature signature;
  if (!ParseSignature(isFunction, &signature)) return;
  const auto& params = signature.params;
  const int resultType = signature.resultType;
  const std::string key = NormaliseName(name);
  CFunctionItem* existing = m_program.FindSymbol(key);
  if (existing) {
    if (isFunction && (existing->HasBody() || existing->resultType != resultType ||
                       existing->ParamCount() != static_cast<int>(params.size()) || existing->library != library)) {
      CompileError(10, &name);
    }
    return;
  }
  auto item = std::make_unique<CFunctionItem>(key, library.empty() ? kFuncBasic : kFuncExternal, resultType,
                                              static_cast<int>(params.size()));
  item->library = library;
  item->entryName = alias.empty() ? name : alias;
  for (std::size_t i = 0; i < params.size(); ++i) item->SetParam(static_cast<int>(i), params[i].second);
  m_program.Functions()->Add(std::move(item));
}

// ---------------------------------------------------------------------------
// Input and output

void BasicCompiler::ParsePrint(bool toFile) {
  // The file number is evaluated once; every item's instruction pops a copy.
  CSymbolItem* file = nullptr;
  if (toFile) {
    file = HiddenVariable("file", kTypeVariant);
    ParseValue();
    EmitWith(kOpLet, OperandFromSymbol(*file));
    if (!Expect(kTokComma)) return;
  }
  auto pushFile = [&] {
    if (file) EmitWith(kOpPush, OperandFromSymbol(*file));
    else EmitPushLong(0);
  };
  auto emitPrint = [&](int flags) {
    auto operand = std::make_unique<CBOperand>();
    operand->kind = kOpdAddress;
    operand->count = static_cast<std::uint16_t>(flags);
    EmitWith(kOpPrint, std::move(operand));
  };
  if (AtStatementEnd()) {
    if (!toFile) {
      SyntaxError();
      return;
    }
    pushFile();
    emitPrint(0);
    return;
  }
  // Each item: optional Tab/Spc, optional value, optional separator; no
  // separator after the last item ends the line.
  while (!AtStatementEnd() && !m_abort) {
    int flags = 0;
    pushFile();
    if (m_tok.code == kTokTab) {
      Advance();
      EmitPushLong(0);
      flags |= 1;
    } else if (m_tok.code == kTokTabParen) {
      Advance();
      if (!Expect('(')) return;
      ParseValue();
      if (!Expect(')')) return;
      flags |= 1;
    } else if (m_tok.code == kTokSpc) {
      Advance();
      if (!Expect('(')) return;
      ParseValue();
      if (!Expect(')')) return;
      flags |= 2;
    }
    if (m_tok.code != kTokComma && m_tok.code != kTokSemicolon && !AtStatementEnd()) {
      ParseValue();
      flags |= 4;
    }
    if (m_tok.code == kTokComma || m_tok.code == kTokSemicolon) {
      EmitPushText(m_tok.code == kTokComma ? std::u16string(14, u' ') : std::u16string());
      Advance();
      flags |= 8;
    }
    emitPrint(flags);
    if (!(flags & 8)) break;
  }
}

void BasicCompiler::ParseWrite() {
  // The file number is evaluated once into a hidden variable for the items.
  CSymbolItem* file = HiddenVariable("file", kTypeVariant);
  ParseValue();
  EmitWith(kOpLet, OperandFromSymbol(*file));
  if (!Expect(kTokComma)) return;
  while (!AtStatementEnd() && !m_abort) {
    EmitWith(kOpPush, OperandFromSymbol(*file));
    ParseValue();
    if (m_tok.code == kTokComma || m_tok.code == kTokSemicolon) {
      Advance();
      EmitPushText(AtStatementEnd() ? u"" : u",");
    } else {
      EmitPushText(u"");
    }
    Emit(kOpWrite);
  }
  EmitWith(kOpPush, OperandFromSymbol(*file));
  Emit(kOpPrintNewLine);
}

void BasicCompiler::ParseInput(bool fromFile, bool line) {
  CSymbolItem* file = HiddenVariable("file", kTypeVariant);
  if (fromFile) {
    ParseValue();
    if (!Expect(kTokComma)) return;
  } else {
    if (m_tok.code == kTokStringLit) {
      // A prompt is written to the output first.
      EmitPushLong(0);
      EmitPushText(m_tok.text);
      EmitPushText(u"");
      Advance();
      if (!Accept(kTokSemicolon) && !Expect(kTokComma)) return;
      auto operand = std::make_unique<CBOperand>();
      operand->kind = kOpdAddress;
      operand->count = 4 | 8;
      EmitWith(kOpPrint, std::move(operand));
    }
    EmitPushLong(0);
  }
  EmitWith(kOpLet, OperandFromSymbol(*file));
  for (;;) {
    if (m_tok.code != kTokIdent) {
      SyntaxError();
      return;
    }
    const std::string name = m_tok.name;
    Advance();
    int subscripts = 0;
    if (Accept('(')) {
      for (;;) {
        ParseValue();
        ++subscripts;
        if (!Accept(kTokComma)) break;
      }
      if (!Expect(')')) return;
    }
    CSymbolItem* var = FindVariable(name, false);
    if (!var) var = subscripts ? nullptr : CreateVariable(name, CBValue(), nullptr);
    if (!var) {
      CompileError(subscripts ? 9 : 25, &name);
    } else if (var->IsConstant()) {
      CompileError(24, &name);
    } else {
      EmitWith(kOpPush, OperandFromSymbol(*file));
      auto operand = OperandFromSymbol(*var);
      operand->count = static_cast<std::uint16_t>(subscripts);
      EmitWith(line ? kOpLineInput : kOpInput, std::move(operand));
    }
    if (line || !Accept(kTokComma)) return;
  }
}

void BasicCompiler::ParseOpen() {
  ParseValue();  // file name
  int mode = 5;
  switch (m_tok.code) {
    case kTokForAppend: mode = 1; Advance(); break;
    case kTokForBinary: mode = 2; Advance(); break;
    case kTokForInput: mode = 3; Advance(); break;
    case kTokForOutput: mode = 4; Advance(); break;
    case kTokForRandom: mode = 5; Advance(); break;
    default: break;
  }
  int access = 0;
  switch (m_tok.code) {
    case kTokAccessRead: access = 1; Advance(); break;
    case kTokAccessWrite: access = 2; Advance(); break;
    case kTokAccessReadWrite: access = 3; Advance(); break;
    default: break;
  }
  int lock = 0;
  switch (m_tok.code) {
    case kTokShared: lock = 1; Advance(); break;
    case kTokLockRead: lock = 2; Advance(); break;
    case kTokLockWrite: lock = 3; Advance(); break;
    case kTokLockReadWrite: lock = 4; Advance(); break;
    default: break;
  }
  if (!Accept(kTokAs) && !Expect(kTokAsHash)) return;
  ParseValue();  // file number
  if (Accept(kTokLenEq)) {
    ParseValue();
  } else {
    EmitPushLong(128);
  }
  EmitPushLong(mode);
  EmitPushLong(access);
  EmitPushLong(lock);
  Emit(kOpOpen);
}

void BasicCompiler::ParseCloseFlush(int opcode) {
  int count = 0;
  while (!AtStatementEnd() && !m_abort) {
    if (count > 0 && !Expect(kTokComma)) return;
    Accept(kTokHash);
    ParseValue();
    ++count;
  }
  auto operand = std::make_unique<CBOperand>();
  operand->kind = kOpdAddress;
  operand->count = static_cast<std::uint16_t>(count);
  EmitWith(opcode, std::move(operand));
}

void BasicCompiler::ParseGetPut(int opcode) {
  ParseValue();  // file number
  if (!Expect(kTokComma)) return;
  if (m_tok.code == kTokComma) EmitPushLong(0);
  else ParseValue();
  if (!Expect(kTokComma)) return;
  if (m_tok.code != kTokIdent) {
    SyntaxError();
    return;
  }
  const std::string name = m_tok.name;
  Advance();
  CSymbolItem* var = FindVariable(name, false);
  if (!var && opcode == kOpGet) var = CreateVariable(name, CBValue(), nullptr);
  if (!var) {
    CompileError(25, &name);
    return;
  }
  EmitWith(opcode, OperandFromSymbol(*var));
}

void BasicCompiler::ParseSimple(int opcode, int argumentCount) {
  for (int i = 0; i < argumentCount; ++i) {
    if (i > 0 && !Expect(kTokComma)) return;
    ParseValue();
  }
  Emit(opcode);
}

void BasicCompiler::ParseStringAssign(int opcode) {
  if (m_tok.code != kTokIdent) {
    SyntaxError();
    return;
  }
  const std::string name = m_tok.name;
  Advance();
  if (!Expect(kTokEq)) return;
  ParseValue();
  CSymbolItem* var = FindVariable(name, false);
  if (!var) var = CreateVariable(name, CBValue(), nullptr);
  if (var && var->IsConstant()) {
    CompileError(24, &name);
    return;
  }
  if (var) EmitWith(opcode, OperandFromSymbol(*var));
}

void BasicCompiler::ParseMidAssign() {
  if (!Expect('(')) return;
  if (m_tok.code != kTokIdent) {
    SyntaxError();
    return;
  }
  const std::string name = m_tok.name;
  Advance();
  if (!Expect(kTokComma)) return;
  CBValue start;
  CBValue length = CBValue::Long(0);
  if (!ParseConstExpr(&start)) {
    SyntaxError();
    return;
  }
  if (Accept(kTokComma) && !ParseConstExpr(&length)) {
    SyntaxError();
    return;
  }
  if (!Expect(')') || !Expect(kTokEq)) return;
  length.ChangeType(kTypeLong);
  EmitPushConstant(length);
  ParseValue();
  start.ChangeType(kTypeLong);
  EmitPushConstant(start);
  CSymbolItem* var = FindVariable(name, false);
  if (!var) var = CreateVariable(name, CBValue(), nullptr);
  if (var) EmitWith(kOpMidAssign, OperandFromSymbol(*var));
}

void BasicCompiler::ParseErase() {
  for (;;) {
    if (m_tok.code != kTokIdent) {
      SyntaxError();
      return;
    }
    const std::string name = m_tok.name;
    Advance();
    CSymbolItem* var = FindVariable(name, false);
    if (!var) CompileError(25, &name);
    else EmitWith(kOpErase, OperandFromSymbol(*var));
    if (!Accept(kTokComma)) return;
  }
}

void BasicCompiler::ParseInclude() {
  if (m_tok.code != kTokStringLit) {
    SyntaxError();
    return;
  }
  m_pendingInclude = Utf16ToUtf8(m_tok.text);
  m_includePending = true;
  Advance();
}

void BasicCompiler::OpenPendingInclude() {
  m_includePending = false;
  const int includeLine = m_line;
  std::string path;
  auto fail = [&] {
    const std::u16string wide = Wide(m_pendingInclude);
    TheError().RaiseCompileError(41, includeLine, CompileModule(), &wide, true);
  };
  if (!m_program.ResolveFilePath(m_pendingInclude, &path, false)) {
    fail();
    return;
  }
  // A file already on the including chain would include itself forever.
  for (const auto& frame : m_scanners) {
    if (frame->path == path) {
      fail();
      return;
    }
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail();
    return;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  auto module = std::make_unique<CBSrcModule>(&m_program);
  module->SetFileName(Utf8ToUtf16(path));
  module->including = CompileModule();
  auto frame = std::make_unique<ScannerFrame>();
  frame->text = buffer.str();
  while (!frame->text.empty() && frame->text.back() == '\0') frame->text.pop_back();
  frame->module = module.get();
  frame->path = path;
  frame->scanner = std::make_unique<BasicScanner>(frame->text);
  m_program.m_includes.push_back(std::move(module));
  CompileModule() = frame->module;
  m_scanners.push_back(std::move(frame));
}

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
  if ((access.kind == AccessKind::kCall || access.kind == AccessKind::kMethod) && access.hadParens) {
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
      for (;;) {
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

// ---------------------------------------------------------------------------
// Expressions

void BasicCompiler::Materialize(Expr& e) {
  if (!e.isConst) return;
  EmitPushConstant(e.value);
  e.isConst = false;
}

void BasicCompiler::ParseValue() {
  Expr e = ParseExpr();
  Materialize(e);
}

bool BasicCompiler::ParseConstExpr(CBValue* value) {
  const std::size_t before = m_program.m_code.size();
  Expr e = ParseExpr();
  if (!e.isConst) {
    // Drop the code of a non-constant expression.
    m_program.m_code.resize(before);
    return false;
  }
  *value = std::move(e.value);
  return true;
}

BasicCompiler::Expr BasicCompiler::Binary(int opcode, Expr left, Expr right) {
  if (left.isConst && right.isConst) {
    ApplyBinary(OpOf(opcode), left.value, right.value);
    if (opcode == kOpIntDivide) left.value.ChangeType(kTypeLong);
    return left;
  }
  Expr result;
  if (left.isConst) {
    // The right operand's code is already out: push the left and swap.
    Materialize(left);
    Emit(opcode - kOpAdd + kOpReversedBase);
  } else {
    Materialize(right);
    Emit(opcode);
  }
  return result;
}

BasicCompiler::Expr BasicCompiler::ParseExpr() { return ParseImp(); }

#define MV_BINARY_LEVEL(Name, Next, ...)                       \
  BasicCompiler::Expr BasicCompiler::Name() {                  \
    Expr left = Next();                                        \
    for (;;) {                                                 \
      const int tok = m_tok.code;                              \
      bool match = false;                                      \
      const int toks[] = {__VA_ARGS__};                      \
      for (int t : toks) match = match || tok == t;   \
      if (!match) return left;                                 \
      Advance();                                               \
      Expr right = Next();                                     \
      left = Binary(BinaryOpcode(tok), std::move(left), std::move(right)); \
    }                                                          \
  }

MV_BINARY_LEVEL(ParseImp, ParseEqv, kTokImp)
MV_BINARY_LEVEL(ParseEqv, ParseXor, kTokEqv)
MV_BINARY_LEVEL(ParseXor, ParseOr, kTokXor)
MV_BINARY_LEVEL(ParseOr, ParseAnd, kTokOr)
MV_BINARY_LEVEL(ParseAnd, ParseNot, kTokAnd)
MV_BINARY_LEVEL(ParseCompare, ParseConcat, kTokEq, kTokNe, kTokLt, kTokGt, kTokLe, kTokGe, kTokIs, kTokLike)
MV_BINARY_LEVEL(ParseConcat, ParseAdd, kTokAmp)
MV_BINARY_LEVEL(ParseAdd, ParseMod, '+', '-')
MV_BINARY_LEVEL(ParseMod, ParseIntDiv, kTokMod)
MV_BINARY_LEVEL(ParseIntDiv, ParseMul, kTokBackslash)
MV_BINARY_LEVEL(ParseMul, ParseUnary, '*', kTokSlash)

#undef MV_BINARY_LEVEL

BasicCompiler::Expr BasicCompiler::ParseNot() {
  if (!Accept(kTokNot)) return ParseCompare();
  struct Nest {
    int& n;
    ~Nest() { --n; }
  } nest{m_nesting};
  if (!EnterNesting()) return Expr();
  Expr e = ParseNot();
  if (e.isConst) {
    ApplyNot(e.value);
  } else {
    Emit(kOpNot);
  }
  return e;
}

BasicCompiler::Expr BasicCompiler::ParseUnary() {
  struct Nest {
    int& n;
    ~Nest() { --n; }
  } nest{m_nesting};
  if (!EnterNesting()) return Expr();
  if (Accept('-')) {
    Expr e = ParseUnary();
    if (e.isConst) {
      ApplyNegate(e.value);
    } else {
      Emit(kOpNegate);
    }
    return e;
  }
  if (Accept('+')) return ParseUnary();
  return ParsePower();
}

BasicCompiler::Expr BasicCompiler::ParsePower() {
  Expr base = ParseAtom();
  if (m_tok.code != kTokCaret) return base;
  Advance();
  Expr exponent;
  if (Accept('-')) {
    exponent = ParsePower();
    if (exponent.isConst) ApplyNegate(exponent.value);
    else Emit(kOpNegate);
  } else {
    exponent = ParsePower();
  }
  return Binary(kOpPower, std::move(base), std::move(exponent));
}

BasicCompiler::Expr BasicCompiler::ParseAtom() {
  struct Nest {
    int& n;
    ~Nest() { --n; }
  } nest{m_nesting};
  Expr e;
  if (!EnterNesting()) return e;
  e.isConst = true;
  switch (m_tok.code) {
    case kTokIntLit:
      e.value = CBValue::Long(static_cast<std::int32_t>(m_tok.intValue));
      Advance();
      return e;
    case kTokFloatLit:
      e.value = CBValue::Double(m_tok.floatValue);
      Advance();
      return e;
    case kTokBoolLit:
      e.value = CBValue::Boolean(m_tok.intValue != 0);
      Advance();
      return e;
    case kTokStringLit:
      e.value = CBValue::Text(m_tok.text);
      Advance();
      return e;
    case kTokHash: {
      std::u16string text;
      if (!m_scanners.back()->scanner->ReadDateLiteral(&text)) {
        SyntaxError();
        return e;
      }
      CBDateParts parts;
      if (!parts.ParseText(text)) CompileError(2, nullptr);
      e.value = CBValue::Date(parts.IsValid() ? parts.ToSerial() : 0.0);
      Advance();
      return e;
    }
    case kTokNull:
      e.value = CBValue::Null();
      Advance();
      return e;
    case kTokEmpty:
      Advance();
      return e;
    case kTokNothing:
      e.value = CBValue::Nothing();
      Advance();
      return e;
    case '(': {
      Advance();
      Expr inner = ParseExpr();
      Expect(')');
      return inner;
    }
    case kTokAddressOf: {
      Advance();
      if (m_tok.code != kTokIdent) {
        SyntaxError();
        return e;
      }
      CFunctionItem* proc = m_program.FindSymbol(NormaliseName(m_tok.name));
      if (!proc) CompileError(35, nullptr);
      // An opaque handle of the procedure.
      e.value = CBValue::Pointer(proc);
      Advance();
      return e;
    }
    case kTokSpc:
    case kTokTabParen:
      // Outside Print, Spc(n) and Tab(n) are the built-in functions.
      m_tok.name = m_tok.code == kTokSpc ? "SPC" : "TAB";
      m_tok.code = kTokIdent;
      [[fallthrough]];
    case kTokIdent: {
      // A named constant folds like a literal.
      CSymbolItem* s = FindVariable(NormaliseName(m_tok.name), false);
      if (s && s->IsConstant()) {
        e.value = FoldedConstant(s->value);
        Advance();
        return e;
      }
      e.isConst = false;
      Access access = ParseReference();
      if (!m_abort) FinishValue(access);
      return e;
    }
    default:
      SyntaxError();
      return e;
  }
}
