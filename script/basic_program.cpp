#include "script/basic_program.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "script/basic_compiler.h"
#include "script/basic_scanner.h"
#include "script/basic_stack.h"
#include "script/basic_vm_internal.h"

using namespace mv;

// ---------------------------------------------------------------------------
// Owner and host defaults

bool CBProgramOwner::ResolvePath(const std::string& name, std::string* path, bool allowFolder) const {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(name, ec);
  if (ec) return false;
  if (!std::filesystem::is_regular_file(st) && !(allowFolder && std::filesystem::is_directory(st))) return false;
  *path = name;
  return true;
}

void CBProgramOwner::Output(const std::u16string& text) { CBScriptHost::Current().Output(text); }

void CBScriptHost::Output(const std::u16string& text) { std::cout << Utf16ToUtf8(text) << std::flush; }

void CBScriptHost::ShowRuntimeError(const std::u16string& message) { std::cerr << Utf16ToUtf8(message) << '\n'; }

namespace {
CBScriptHost* g_host = nullptr;
}

CBScriptHost& CBScriptHost::Current() {
  static CBScriptHost fallback;
  return g_host ? *g_host : fallback;
}

void CBScriptHost::Install(CBScriptHost* host) { g_host = host; }

CBStack& CBStack::Global() {
  static CBStack stack;
  return stack;
}

CBValue& CBStack::Overflow() {
  RaiseValueError(28);
  m_scratch.Clear();
  return m_scratch;
}

// ---------------------------------------------------------------------------
// Source modules

bool CBSrcModule::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  while (!text.empty() && text.back() == '\0') text.pop_back();
  m_text = std::move(text);
  return true;
}

bool CBSrcModule::SaveToFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
  return static_cast<bool>(out);
}

// ---------------------------------------------------------------------------
// Program lifecycle

std::recursive_mutex& CBProgram::ScriptMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

CBProgram::CBProgram(CBProgramOwner* owner, std::uint16_t functionBuckets, std::uint16_t symbolBuckets)
    : m_owner(owner), m_main(std::make_unique<CBSrcModule>(this)) {
  InitTables(functionBuckets, symbolBuckets);
}

CBProgram::~CBProgram() {
  // A program is owned by its level; a level is never deleted while its
  // program runs, so the running flag only needs clearing here.
  m_active = false;
  DeleteCode();
  TheError().ForgetModulesOf(this);
}

void CBProgram::DeleteCode() {
  TheError().ForgetModulesOf(this);
  m_code.clear();
  m_includes.clear();
}

bool CBProgram::InitTables(std::uint16_t functionBuckets, std::uint16_t symbolBuckets) {
  std::lock_guard<std::recursive_mutex> lock(ScriptMutex());
  if (IsProgramActive(this)) return false;
  m_active = false;
  m_compiled = false;
  CloseAllBasicFiles();
  if (!m_functions || m_functions->GetBucketCount() != functionBuckets) {
    m_functions = std::make_unique<CFunctionTable>(functionBuckets);
  } else {
    m_functions->RemoveAll();
  }
  if (!m_symbols || m_symbols->GetBucketCount() != symbolBuckets) {
    m_symbols = std::make_unique<CSymbolsTable>(symbolBuckets);
  } else {
    m_symbols->RemoveAll();
  }
  if (!Outer()) RegisterBuiltins(*m_functions);
  return true;
}

bool CBProgram::Clear() {
  std::lock_guard<std::recursive_mutex> lock(ScriptMutex());
  if (IsProgramActive(this)) return false;
  m_active = false;
  CloseAllBasicFiles();
  m_compiled = false;
  DeleteCode();
  m_main->SetText({});
  m_functions.reset();
  m_symbols.reset();
  return true;
}

bool CBProgram::IsCompiled() const {
  if (!m_compiled) return false;
  const CBProgram* outer = Outer();
  if (outer != m_outerAtCompile) return false;
  return outer == nullptr || (outer->m_stamp == m_outerStamp && outer->IsCompiled());
}

void CBProgram::SetCompiled(bool on) {
  m_compiled = on;
  if (!on) return;
  // Stamps are unique in the process: a program made where an old one was
  // is told apart from it.
  static std::atomic<std::uint64_t> s_lastStamp{0};
  m_stamp = ++s_lastStamp;
  m_outerAtCompile = Outer();
  m_outerStamp = m_outerAtCompile ? m_outerAtCompile->m_stamp : 0;
}

bool CBProgram::RefreshIfStale() {
  if (!m_compiled || IsCompiled()) return IsCompiled();
  (void)Compile([](const std::u16string&, const CBErrItem*) {});
  return IsCompiled();
}

int CBProgram::Compile(CBErrorCallback callback) {
  std::lock_guard<std::recursive_mutex> lock(ScriptMutex());
  if (IsProgramActive(this)) return 4;
  if (CBProgram* outer = Outer(); outer && !outer->IsCompiled()) {
    outer->Compile(callback);
    if (!outer->IsCompiled()) return -1;
  }
  if (!m_functions || !m_symbols) InitTables(FunctionBuckets(), SymbolBuckets());
  m_active = false;
  CloseAllBasicFiles();
  m_compiled = false;
  DeleteCode();
  // Entry instruction at index 0; execution starts at 1.
  auto entry = std::make_unique<CBInstruction>();
  entry->program = this;
  entry->module = m_main.get();
  m_code.push_back(std::move(entry));
  if (Outer()) m_functions->RemoveAll();
  else m_functions->RemoveAllButBuiltins();
  m_symbols->ClearKeepPredefined();

  CBError& error = TheError();
  error.ClearCompileList();
  error.ClearCurrent();
  error.SetCallback(callback);
  int result;
  if (m_main->Text().empty()) {
    SetCompiled(true);
    result = 3;
  } else {
    SetCompiling(true);
    CompileLine() = 1;
    BasicCompiler compiler(*this);
    const int parsed = compiler.Parse();
    SetCompiling(false);
    error.ReportCompileError();
    result = parsed != 0 ? 2 : 0;
    if (!error.CompileErrors().empty()) result = 1;
    SetCompiled(result == 0);
  }
  error.SetCallback(nullptr);
  if (!m_compiled) {
    DeleteCode();
    m_functions->RemoveAllButBuiltins();
  }
  CompileModule() = nullptr;
  return result;
}

int CBProgram::RunMain() {
  std::lock_guard<std::recursive_mutex> lock(ScriptMutex());
  if (CBProgram* outer = Outer(); outer && !outer->IsActive()) {
    if (outer->RunMain() != 0) return -1;
  }
  if (!IsCompiled()) return -2;
  if (IsProgramActive(this)) return -4;
  TheError().ClearCurrent();
  m_active = true;
  RunLoop(*this, 1, nullptr);
  return 0;
}

void CBProgram::RunProcedure(CFunctionItem* procedure) {
  std::lock_guard<std::recursive_mutex> lock(ScriptMutex());
  if (!procedure || procedure->Kind() != kFuncBasic || !IsCompiled()) return;
  // The host pushes one argument per parameter; fewer is a host fault.
  if (CBStack::Global().Count() < static_cast<std::size_t>(procedure->ParamCount())) return;
  TheError().ClearCurrent();
  const bool wasActive = m_active;
  m_active = true;
  RunLoop(*this, 0, procedure);
  // A procedure run for the host leaves a main code that never ran inactive.
  if (!wasActive) m_active = false;
}

void CBProgram::Execute() { RunLoop(*this, 1, nullptr); }

// ---------------------------------------------------------------------------
// Symbols

CFunctionItem* CBProgram::FindSymbol(std::string_view name) const {
  const std::string key = NormaliseName(name);
  for (const CBProgram* p = this; p; p = p->Outer()) {
    if (p->m_functions) {
      if (CFunctionItem* f = p->m_functions->FindFunction(key)) return f;
    }
  }
  return nullptr;
}

CSymbolItem* CBProgram::FindGlobal(std::string_view name) const {
  const std::string key = NormaliseName(name);
  for (const CBProgram* p = this; p; p = p->Outer()) {
    if (p->m_symbols) {
      if (CSymbolItem* s = p->m_symbols->FindSymbol(key)) return s;
    }
  }
  return nullptr;
}

CSymbolItem* CBProgram::DefineGlobal(std::string_view name, const CBValue& value, bool keep, bool asConstant) {
  const std::string key = NormaliseName(name);
  if (!m_symbols || FindGlobal(key)) return nullptr;
  auto item = std::make_unique<CSymbolItem>(key, asConstant ? kSymConst : kSymGlobal, keep);
  item->value = value;
  item->cls = value.cls;
  CSymbolItem* raw = item.get();
  m_symbols->Add(std::move(item));
  return raw;
}

CSymbolItem* CBProgram::DefineOwn(std::string_view name, const CBValue& value) {
  const std::string key = NormaliseName(name);
  if (!m_symbols || m_symbols->FindSymbol(key)) return nullptr;
  auto item = std::make_unique<CSymbolItem>(key, kSymGlobal, true);
  item->value = value;
  item->cls = value.cls;
  CSymbolItem* raw = item.get();
  m_symbols->Add(std::move(item));
  return raw;
}

CSymbolItem* CBProgram::AddSymbol(std::string_view name, const CBValue& value, bool asConstant) {
  // Engine words (keywords) are not names a host may publish.
  BasicScanner scanner(name);
  const Token tok = scanner.Next();
  if (tok.code != kTokIdent || NormaliseName(tok.name) != NormaliseName(name)) return nullptr;
  if (FindSymbol(name)) return nullptr;
  return DefineGlobal(name, value, true, asConstant);
}

CBProgram* CBProgram::FindProgramOfFunction(const CFunctionItem* item) {
  for (CBProgram* p = this; p; p = p->Outer()) {
    if (p->m_functions && p->m_functions->FindFunction(item->GetKey()) == item) return p;
  }
  return nullptr;
}

bool CBProgram::ResolveFilePath(const std::string& name, std::string* path, bool allowFolder) const {
  if (name.empty()) return false;
  if (m_owner) return m_owner->ResolvePath(name, path, allowFolder);
  return CBProgramOwner().ResolvePath(name, path, allowFolder);
}
