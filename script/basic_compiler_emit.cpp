// Code emission of the MVBasic compiler: instructions, operands, jumps and
// their patching, variables and labels.
#include "script/basic_compiler_internal.h"

#include <cstdio>

#include "script/basic_error.h"

using namespace mv;
using namespace mv::compiling;

namespace mv::compiling {

CBValue FoldedConstant(const CBValue& value) {
  CBValue v = value;
  const int t = v.GetType();
  if (!v.IsAssigned()) return v;
  if (t == kTypeByte || t == kTypeInteger) return CBValue::Long(static_cast<std::int32_t>(v.u.i));
  if (t == kTypeSingle) return CBValue::Double(v.u.d);
  return v;
}

}  // namespace mv::compiling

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
