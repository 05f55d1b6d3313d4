#include "script/objmodel/user_menu.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <new>

#include "core/script_context.h"
#include "core/script_engine.h"
#include "model/document/mv_document.h"
#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "platform/shell/launch.h"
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
      (void)OpenWithDesktop(Utf16ToUtf8(m_module));
    }
    return;
  }
  if (m_procedure.empty()) return;
  // A document's procedures run only while the document may run scripts.
  if (CMVDocument* host = m_menu.HostObject(); host != nullptr && !host->MayRunScripts()) return;
  CMVScriptLevel* level = Level();
  CBProgram* program = level ? GetBasicProgram(level->GetProgram()) : nullptr;
  CFunctionItem* procedure = program ? program->FindSymbol(ProcedureKey(m_procedure)) : nullptr;
  if (procedure == nullptr || procedure->Kind() != kFuncBasic || procedure->codeAddress == 0) return;
  CBProgram* owner = program->FindProgramOfFunction(procedure);
  if (owner == nullptr || !owner->IsCompiled()) return;
  // The argument text is the one argument; further parameters arrive empty.
  std::lock_guard<std::recursive_mutex> lock(CBProgram::ScriptMutex());
  CBStack& stack = CBStack::Global();
  const std::size_t depth = stack.Count();
  const int count = procedure->ParamCount();
  if (depth + static_cast<std::size_t>(count) + 1 >= stack.Capacity()) return;
  for (int i = 0; i < count; ++i) stack.Push() = i == 0 ? CBValue::Text(arguments) : CBValue();
  owner->RunProcedure(procedure);
  stack.Unwind(depth);
}

}  // namespace mv
