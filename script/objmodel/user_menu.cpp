#include "script/objmodel/user_menu.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/script_context.h"
#include "core/script_engine.h"
#include "model/document/mv_document.h"
#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "platform/shell/launch.h"
#include "script/basic_error.h"
#include "script/basic_external.h"
#include "script/basic_program.h"
#include "script/basic_stack.h"
#include "script/basic_symbols.h"
#include "script/objmodel/objmodel_internal.h"
#include "script/script_engine_adapter.h"

namespace mv {

CMVMenu::~CMVMenu() = default;

CMVMenuItem* CMVMenu::ItemAt(int n) const {
  return n >= 1 && n <= ItemCount() ? m_items[static_cast<std::size_t>(n - 1)].get() : nullptr;
}

CMVMenuItem* CMVMenu::ItemByCommandId(std::int32_t id) const {
  for (const auto& item : m_items) {
    if (item->GetCommandId() == id) return item.get();
    if (CMVMenu* sub = item->GetSubMenu()) {
      if (CMVMenuItem* found = sub->ItemByCommandId(id)) return found;
    }
  }
  return nullptr;
}

int CMVMenu::Find(const CMVMenuItem* item) const {
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].get() == item) return static_cast<int>(i) + 1;
  }
  return 0;
}

CMVMenuItem* CMVMenu::AddItem(std::int16_t kind) {
  const std::int32_t id = NewCommandId();
  std::unique_ptr<CMVMenuItem> item(new (std::nothrow) CMVMenuItem(id, *this, kind));
  CMVMenuItem* added = item.get();
  if (added == nullptr) ReleaseCommandId(id);
  else m_items.push_back(std::move(item));
  Changed();
  return added;
}

void CMVMenu::Remove(std::size_t index) {
  ReleaseCommandId(m_items[index]->GetCommandId());
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

int CMVMenu::RemoveAt(int n) {
  if (n >= 1 && n <= ItemCount()) Remove(static_cast<std::size_t>(n - 1));
  Changed();
  return ItemCount();
}

int CMVMenu::RemoveByCommandId(std::int32_t id) {
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->GetCommandId() == id) {
      Remove(i);
      break;
    }
  }
  Changed();
  return ItemCount();
}

void CMVMenu::RemoveAll() {
  while (!m_items.empty()) Remove(m_items.size() - 1);
  Changed();
}

void CMVCustomMenu::Changed() {
  m_changed = true;
  if (onChanged) onChanged();
}

CMVMenuItem::CMVMenuItem(std::int32_t id, CMVMenu& menu, std::int16_t kind) : m_kind(kind), m_commandId(id), m_menu(menu) {
  if (kind == kPopup) m_subMenu = std::make_unique<CMVMenu>(id, &menu);
}

void CMVMenuItem::SetCaption(std::u16string text) {
  m_caption = std::move(text);
  m_menu.Changed();
}
void CMVMenuItem::SetPrompt(std::u16string text) {
  m_prompt = std::move(text);
  m_menu.Changed();
}
void CMVMenuItem::SetEnabled(bool on) {
  m_enabled = on;
  m_menu.Changed();
}
void CMVMenuItem::SetChecked(bool on) {
  m_checked = on;
  m_menu.Changed();
}

namespace {

// The procedure's name as the engine files it: upper case, ANSI.
std::string ProcedureKey(const std::u16string& name) {
  std::string key = Utf16ToUtf8(name);
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key;
}

// A library's export takes the argument text, NUL-terminated UTF-16.
using MenuExport = void (*)(const char16_t*);

// Library and program targets reach outside the program: only while the
// external-files switch is on, as Declare.
bool ExternalTargetsAllowed() { return CBScriptHost::Current().ExternalFilesEnabled(); }

// The argument text as a program's arguments: split at blanks, a double
// quoted stretch kept whole (its quotes dropped), as a command line reads.
std::vector<std::string> SplitArguments(const std::u16string& text) {
  std::vector<std::string> arguments;
  std::u16string current;
  bool quoted = false, started = false;
  for (char16_t c : text) {
    if (c == u'"') {
      quoted = !quoted;
      started = true;
    } else if (!quoted && (c == u' ' || c == u'\t')) {
      if (started) arguments.push_back(Utf16ToUtf8(current));
      current.clear();
      started = false;
    } else {
      current += c;
      started = true;
    }
  }
  if (started) arguments.push_back(Utf16ToUtf8(current));
  return arguments;
}

// A program target starts with the argument text as its arguments, with no
// shell between; any other file opens with the desktop's program for it,
// which takes the file alone.
void OpenModule(const std::u16string& module, const std::u16string& arguments) {
  const std::string path = Utf16ToUtf8(module);
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path, ignored) && ::access(path.c_str(), X_OK) == 0) {
    std::vector<std::string> argv{path};
    for (std::string& argument : SplitArguments(arguments)) argv.push_back(std::move(argument));
    (void)SpawnDetached(argv);
    return;
  }
  (void)OpenWithDesktop(path);
}

// Calls a procedure the script declared from a library with the argument
// text; a failure of the call is dropped, as a target that cannot be reached.
void CallDeclared(CFunctionItem& procedure, CBProgram& program, const std::u16string& arguments) {
  CBStack& stack = CBStack::Global();
  const std::size_t depth = stack.Count();
  const int count = procedure.ParamCount();
  if (depth + static_cast<std::size_t>(count) + 1 >= stack.Capacity()) return;
  for (int i = 0; i < count; ++i) stack.Push() = i == 0 ? CBValue::Text(arguments) : CBValue();
  try {
    CallExternal(procedure, &program);
  } catch (const CBException&) {
  }
  stack.Unwind(depth);
  if (TheError().Pending()) TheError().ClearCurrent();
}

}  // namespace

bool CMVMenuItem::SetTarget(const std::optional<std::u16string>& procedure, const std::optional<std::u16string>& module) {
  if (procedure) m_procedure = *procedure;
  if (module) m_module = *module;
  bool reachable = false;
  if (!m_module.empty()) {
    if (!ExternalTargetsAllowed()) {
      reachable = false;
    } else if (!m_procedure.empty()) {
      auto library = SharedLibrary::Load(Utf16ToUtf8(m_module));
      reachable = library.ok() && library.value()->Symbol(Utf16ToUtf8(m_procedure)).ok();
    } else {
      // Checked without starting it: the program opens when the item is chosen.
      std::error_code ignored;
      reachable = std::filesystem::exists(std::filesystem::path(Utf16ToUtf8(m_module)), ignored);
    }
  } else if (!m_procedure.empty()) {
    CMVScriptLevel* level = Level();
    CBProgram* program = level ? GetBasicProgram(level->GetProgram()) : nullptr;
    reachable = program != nullptr && program->FindSymbol(ProcedureKey(m_procedure)) != nullptr;
  }
  if (!reachable) m_procedure.clear(), m_module.clear();
  return reachable;
}

void CMVMenuItem::Run() {
  if (!m_module.empty()) {
    if (!ExternalTargetsAllowed()) return;
    if (!m_procedure.empty()) {
      auto library = SharedLibrary::Load(Utf16ToUtf8(m_module));
      if (!library.ok()) return;
      auto entry = library.value()->Function<MenuExport>(Utf16ToUtf8(m_procedure));
      if (entry.ok()) entry.value()(arguments.c_str());
    } else {
      OpenModule(m_module, arguments);
    }
    return;
  }
  if (m_procedure.empty()) return;
  // A document's procedures run only while the document may run scripts.
  if (CMVDocument* host = m_menu.HostObject(); host != nullptr && !host->MayRunScripts()) return;
  CMVScriptLevel* level = Level();
  CBProgram* program = level ? GetBasicProgram(level->GetProgram()) : nullptr;
  CFunctionItem* procedure = program ? program->FindSymbol(ProcedureKey(m_procedure)) : nullptr;
  if (procedure == nullptr) return;
  CBProgram* owner = program->FindProgramOfFunction(procedure);
  if (owner == nullptr || !owner->IsCompiled()) return;
  // The argument text is the one argument; further parameters arrive empty.
  std::lock_guard<std::recursive_mutex> lock(CBProgram::ScriptMutex());
  if (procedure->Kind() == kFuncExternal) {
    if (ExternalTargetsAllowed()) CallDeclared(*procedure, *owner, arguments);
    return;
  }
  if (procedure->Kind() != kFuncBasic || procedure->codeAddress == 0) return;
  CBStack& stack = CBStack::Global();
  const std::size_t depth = stack.Count();
  const int count = procedure->ParamCount();
  if (depth + static_cast<std::size_t>(count) + 1 >= stack.Capacity()) return;
  for (int i = 0; i < count; ++i) stack.Push() = i == 0 ? CBValue::Text(arguments) : CBValue();
  owner->RunProcedure(procedure);
  stack.Unwind(depth);
}

}  // namespace mv
