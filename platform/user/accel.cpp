// Accelerator tables and their translation into WM_COMMAND.
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/user/resources.h"
#include "platform/user/user_internal.h"

namespace {

struct AccelState {
  std::unordered_map<std::uintptr_t, std::vector<ACCEL>> tables;
  std::uintptr_t nextId = 1;
  std::map<std::pair<HINSTANCE, UINT>, std::vector<ACCEL>> resources;
  std::map<std::pair<HINSTANCE, UINT>, HACCEL> loaded;
};

AccelState& A() {
  static AccelState state;
  return state;
}

constexpr std::uintptr_t kAccelBase = 0x30000;

std::vector<ACCEL>* Table(HACCEL h) {
  const auto v = reinterpret_cast<std::uintptr_t>(h);
  if (v < kAccelBase || (v - kAccelBase) % 4) return nullptr;
  auto it = A().tables.find((v - kAccelBase) / 4);
  return it == A().tables.end() ? nullptr : &it->second;
}

}  // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  const std::uintptr_t id = A().nextId++;
  A().tables.emplace(id, std::vector<ACCEL>(entries, entries + count));
  return reinterpret_cast<HACCEL>(kAccelBase + id * 4);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  if (!Table(table)) return FALSE;
  A().tables.erase((reinterpret_cast<std::uintptr_t>(table) - kAccelBase) / 4);
  for (auto it = A().loaded.begin(); it != A().loaded.end();)
    it = it->second == table ? A().loaded.erase(it) : std::next(it);
  return TRUE;
}

int CopyAcceleratorTableW(HACCEL table, ACCEL* out, int capacity) {
  const std::vector<ACCEL>* t = Table(table);
  if (!t) return 0;
  if (!out) return static_cast<int>(t->size());
  const int n = std::min(capacity, static_cast<int>(t->size()));
  for (int i = 0; i < n; ++i) out[i] = (*t)[static_cast<std::size_t>(i)];
  return n;
}

void mv::RegisterAcceleratorResource(HINSTANCE module, UINT id, std::vector<ACCEL> entries) {
  A().resources[{module, id}] = std::move(entries);
  A().loaded.erase({module, id});
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  const std::pair<HINSTANCE, UINT> key{instance, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name))};
  // One table per resource, as loading the same resource twice gives the same table.
  if (auto it = A().loaded.find(key); it != A().loaded.end() && Table(it->second)) return it->second;
  auto res = A().resources.find(key);
  if (res == A().resources.end() || res->second.empty()) return nullptr;
  HACCEL h = CreateAcceleratorTableW(res->second.data(), static_cast<int>(res->second.size()));
  A().loaded[key] = h;
  return h;
}

int TranslateAcceleratorW(HWND hwnd, HACCEL table, MSG* msg) {
  const std::vector<ACCEL>* t = Table(table);
  if (!t || !msg || !IsWindow(hwnd)) return 0;
  const UINT m = msg->message;
  const bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  const bool charMsg = m == WM_CHAR || m == WM_SYSCHAR;
  if (!keyDown && !charMsg) return 0;
  BYTE mods = 0;
  if (GetKeyState(VK_SHIFT) < 0) mods |= FSHIFT;
  if (GetKeyState(VK_CONTROL) < 0) mods |= FCONTROL;
  if (GetKeyState(VK_MENU) < 0) mods |= FALT;
  for (const ACCEL& a : *t) {
    if (a.fVirt & FVIRTKEY) {
      if (!keyDown || a.key != msg->wParam) continue;
      if ((a.fVirt & (FSHIFT | FCONTROL | FALT)) != mods) continue;
    } else {
      if (!charMsg || a.key != msg->wParam) continue;
      if (((a.fVirt & FALT) != 0) != (m == WM_SYSCHAR)) continue;
    }
    // A disabled item of the window's menu swallows its accelerator.
    if (HMENU menu = GetMenu(hwnd)) {
      const UINT state = GetMenuState(menu, a.cmd, MF_BYCOMMAND);
      if (state != 0xFFFFFFFF && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    }
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

namespace mv::user_detail {
void ResetAccelerators() {
  const std::uintptr_t next = A().nextId;
  A() = AccelState();
  A().nextId = next;
}
}  // namespace mv::user_detail
