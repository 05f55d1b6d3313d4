// Declarations of the MVBasic compiler: Dim, Static, ReDim, Const, Enum.
#include "script/basic_compiler_internal.h"

#include <cstdio>

using namespace mv;
using namespace mv::compiling;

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
