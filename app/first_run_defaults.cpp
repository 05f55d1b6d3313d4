// The first-run defaults: when the UI framework's saved state is missing,
// from another toolbar layout version, or the user holds Ctrl while the
// program starts, the state is deleted and the program's key is filled
// from the registry script below (or from a machine-wide copy of the
// state, when an installation put one there). Shift with it skips the
// script, so the framework starts from its own built-in layout.
#include "app/mavelin_app.h"

#include <span>

#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/user.h"

namespace {

// The prepared state of a fresh installation. The bars' binary layouts are
// left out: the framework builds them from the resources when they are
// missing, which gives the same toolbars without a second copy here.
constexpr char kFirstRunScript[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\Modal Dialogs\\Hyperlink Dlg\\FilesHistory]\r\n"
    "\"FilesCount\"=dword:00000000\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\Modal Dialogs\\Hyperlink Dlg\\UrlHistory]\r\n"
    "\"UrlCount\"=dword:00000003\r\n"
    "\"Url1\"=\"https://www.halvard.example/\"\r\n"
    "\"Url2\"=\"https://www.halvard.example/mavelin/help\"\r\n"
    "\"Url3\"=\"https://www.halvard.example/mavelin/whatsnew\"\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\PasteFormat]\r\n"
    "\"PasteObjFormat\"=dword:ffffffff\r\n"
    "\"PasteTextFormat\"=dword:ffffffff\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\Settings]\r\n"
    "\"ToolBars Settings Version\"=dword:00080000\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\Settings\\MVSControlBarVersion]\r\n"
    "\"Major\"=dword:00000004\r\n"
    "\"Minor\"=dword:0000004a\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\Settings\\MVSToolbarParameters]\r\n"
    "\"Tooltips\"=dword:00000001\r\n"
    "\"ShortcutKeys\"=dword:00000001\r\n"
    "\"LargeIcons\"=dword:00000000\r\n"
    "\"MenuAnimation\"=dword:00000000\r\n"
    "\"RecentlyUsedMenus\"=dword:00000001\r\n"
    "\"MenuShadows\"=dword:00000001\r\n"
    "\"ShowAllMenusAfterDelay\"=dword:00000001\r\n"
    "\"Look2000\"=dword:00000001\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Halvard\\Mavelin Prime 8\\Settings\\WindowPlacement]\r\n"
    "\"MainWindowRect\"=hex:00,00,00,00,00,00,00,00,08,04,00,00,ec,02,00,00\r\n"
    "\"Flags\"=dword:00000002\r\n"
    "\"ShowCmd\"=dword:00000003\r\n";

bool KeyIsDown(int key) { return (::GetAsyncKeyState(key) & 0x8000) != 0; }

bool KeyExists(HKEY root, const CString& path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, path.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

}  // namespace

std::span<const std::uint8_t> CMavelinApp::FirstRunScript() {
  return {reinterpret_cast<const std::uint8_t*>(kFirstRunScript), sizeof kFirstRunScript - 1};
}

bool CMavelinApp::IsCurrentToolbarLayout(DWORD version) {
  return version >= kToolbarLayoutVersion && version <= (kToolbarLayoutVersion | 0xFFFF);
}

void CMavelinApp::ApplyFirstRunDefaults() {
  CString state = GetStateKeyPath();
  // The registry calls take the key without its closing backslash.
  if (!state.IsEmpty() && state[state.GetLength() - 1] == u'\\') state.Truncate(state.GetLength() - 1);
  const bool reset = KeyIsDown(VK_CONTROL) || IsResetInProgress();
  const bool hasVersionKey = KeyExists(HKEY_CURRENT_USER, state + u"\\MVSControlBarVersion");
  const bool skipDefaults = KeyIsDown(VK_SHIFT) && (reset || !hasVersionKey);
  bool current = false;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, state.GetString(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD type = 0, value = 0, size = sizeof value;
    current = ::RegQueryValueExW(key, kToolbarLayoutValue, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                 &size) == ERROR_SUCCESS &&
              type == REG_DWORD && IsCurrentToolbarLayout(value);
    ::RegCloseKey(key);
  }
  if (!reset && hasVersionKey && current) return;

  ::SHDeleteKeyW(HKEY_CURRENT_USER, state.GetString());
  if (skipDefaults) return;
  // The script is applied in-process: no registry editor is started and no
  // script file is left in the temporary folder.
  if (!KeyExists(HKEY_LOCAL_MACHINE, state)) (void)mv::TheRegistry().ImportScript(FirstRunScript());
  if (!KeyExists(HKEY_LOCAL_MACHINE, state)) return;
  HKEY user = nullptr;
  if (::RegCreateKeyW(HKEY_CURRENT_USER, state.GetString(), &user) != ERROR_SUCCESS) return;
  ::SHCopyKeyW(HKEY_LOCAL_MACHINE, state.GetString(), user, 0);
  ::RegCloseKey(user);
}

void CMavelinApp::WriteToolbarLayoutVersion() {
  HKEY key = nullptr;
  const CString state = GetStateKeyPath();
  if (::RegCreateKeyW(HKEY_CURRENT_USER, state.GetString(), &key) != ERROR_SUCCESS) return;
  const std::vector<std::uint8_t> version = mv::RegDwordData(kToolbarLayoutVersion);
  ::RegSetValueExW(key, kToolbarLayoutValue, 0, REG_DWORD, version.data(), static_cast<DWORD>(version.size()));
  ::RegCloseKey(key);
}

void CMavelinApp::OnBeforeLoadUiState() { ApplyFirstRunDefaults(); }

void CMavelinApp::OnAfterSaveUiState() { WriteToolbarLayoutVersion(); }
