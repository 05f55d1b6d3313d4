// Input and output statements of the MVBasic compiler: Print, Write, Input,
// Open, Close, Get, Put, the file and string statements and #Include.
#include "script/basic_compiler_internal.h"

#include <fstream>
#include <sstream>

#include "script/basic_error.h"

using namespace mv;
using namespace mv::compiling;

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
