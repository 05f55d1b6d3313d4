// Procedure definitions of the MVBasic compiler: Sub, Function, their
// parameters and Declare.
#include "script/basic_compiler_internal.h"

using namespace mv;
using namespace mv::compiling;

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
