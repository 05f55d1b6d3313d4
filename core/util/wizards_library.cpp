#include "core/util/wizards_library.h"

#include <memory>

#include "core/util/string_path.h"
#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "platform/user/user.h"

namespace {

struct WizardsLibraryState {
  std::unique_ptr<mv::SharedLibrary> module;
  HHOOK hook = nullptr;
};

WizardsLibraryState& Wizards() {
  static WizardsLibraryState state;
  return state;
}

// Looks the export up at each call, as the library may be absent or older.
template <typename Fn, typename... Args>
void CallWizardsExport(const char* name, Args... args) {
  if (const mv::SharedLibrary* library = Wizards().module.get()) {
    auto function = library->Function<Fn>(name);
    if (function.ok()) (void)function.value()(args...);
  }
}

}  // namespace

namespace mv {

bool LoadWizardsLibrary(const std::string& path) {
  UnloadWizardsLibrary();
  std::string file = path;
  if (file.empty()) {
    std::u16string folder = GetModuleFolder();
    if (!folder.empty() && folder.back() != u'/') folder += u'/';
    // Only the program's own folder: a library of that name elsewhere on the
    // loader's path never gets the program's keyboard.
    file = Utf16ToUtf8(folder) + kWizardsLibraryFileName;
  }
  Result<std::unique_ptr<SharedLibrary>> loaded = SharedLibrary::Load(file);
  if (!loaded.ok()) return false;
  WizardsLibraryState& state = Wizards();
  state.module = std::move(loaded).value();
  auto procedure = state.module->Function<HOOKPROC>("LowLevelKeyboardProc");
  if (procedure.ok()) {
    state.hook = SetWindowsHookExW(WH_KEYBOARD_LL, procedure.value(), nullptr, 0);
    if (state.hook != nullptr) CallWizardsExport<HHOOK (*)(HHOOK)>("SetHHook", state.hook);
  }
  return true;
}

void UnloadWizardsLibrary() {
  WizardsLibraryState& state = Wizards();
  if (IsDisplayKeyboardGrabbed()) (void)GrabDisplayKeyboard(false);
  if (state.hook != nullptr) (void)UnhookWindowsHookEx(state.hook);
  state.hook = nullptr;
  state.module.reset();
}

const SharedLibrary* GetWizardsLibrary() { return Wizards().module.get(); }

bool IsWizardsKeyHookInstalled() { return Wizards().hook != nullptr; }

void KeyHookSetDisableAllKeys(bool disable) {
  CallWizardsExport<int (*)(int)>("SetDisableAllKeys", disable ? 1 : 0);
  // Task-switching keys are the window manager's unless the program holds
  // the keyboard: held while the filter is on, so that the hook sees them.
  if (Wizards().hook != nullptr && (disable || IsDisplayKeyboardGrabbed())) (void)GrabDisplayKeyboard(disable);
}

void KeyHookAddEnabledKey(int virtualKey) { CallWizardsExport<int (*)(int)>("AddEnabledKey", virtualKey); }

void KeyHookClearEnabledKeys() { CallWizardsExport<int (*)()>("ClearEnableKeys"); }

}  // namespace mv
