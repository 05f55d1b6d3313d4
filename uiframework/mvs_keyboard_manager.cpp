#include "uiframework/mvs_keyboard_manager.h"

#include <algorithm>

#include "platform/afx/afx_doc_template.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/user.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"

MVSKeyboardManager* MVSKeyboardManager::s_instance = nullptr;

namespace {

constexpr int kAccelRecordSize = 6;

// The stored form of a table: each entry as the system's 6-byte record,
// little-endian, in table order.
std::vector<BYTE> AccelRecords(HACCEL table) {
  const int count = ::CopyAcceleratorTableW(table, nullptr, 0);
  std::vector<ACCEL> entries(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0) ::CopyAcceleratorTableW(table, entries.data(), count);
  std::vector<BYTE> bytes;
  bytes.reserve(entries.size() * kAccelRecordSize);
  for (const ACCEL& a : entries) {
    const BYTE record[kAccelRecordSize] = {a.fVirt, 0, BYTE(a.key), BYTE(a.key >> 8), BYTE(a.cmd), BYTE(a.cmd >> 8)};
    bytes.insert(bytes.end(), record, record + kAccelRecordSize);
  }
  return bytes;
}

std::vector<ACCEL> AccelEntries(const std::vector<BYTE>& bytes) {
  std::vector<ACCEL> entries(bytes.size() / kAccelRecordSize);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const BYTE* r = bytes.data() + i * kAccelRecordSize;
    entries[i].fVirt = r[0];
    entries[i].key = static_cast<WORD>(r[2] | r[3] << 8);
    entries[i].cmd = static_cast<WORD>(r[4] | r[5] << 8);
  }
  return entries;
}

CString KeyboardKeyPath(const char16_t* path, UINT resourceId) {
  CString key;
  key.Format(u"%sMVSKeyboard-%d", path, static_cast<int>(resourceId));
  return key;
}

CFrameWnd* FrameOrMainWindow(CFrameWnd* frame) {
  if (frame) return frame;
  CWnd* main = AfxGetMainWnd();
  return main && main->IsFrameWnd() ? static_cast<CFrameWnd*>(main) : nullptr;
}

// Calls `visit` for every multi-document template that has a table.
template <typename Visit>
void ForEachTemplateWithTable(Visit visit) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
    auto* multi = DYNAMIC_DOWNCAST(CMultiDocTemplate, app->GetNextDocTemplate(pos));
    if (multi && multi->m_hAccelTable) visit(*multi);
  }
}

// A copy of one table's entries, kept while the frame keeps that table.
struct ShortcutCache {
  HACCEL table = nullptr;
  std::vector<ACCEL> entries;
};

ShortcutCache& TopLevelShortcutCache() {
  static ShortcutCache cache;
  return cache;
}

ShortcutCache& ChildShortcutCache() {
  static ShortcutCache cache;
  return cache;
}

}  // namespace

MVSKeyboardManager::MVSKeyboardManager() { s_instance = this; }

MVSKeyboardManager::~MVSKeyboardManager() {
  if (s_instance == this) s_instance = nullptr;
}

BOOL MVSKeyboardManager::LoadFromRegistry(const char16_t* profile, CFrameWnd* frame) {
  const CString path = mv::BuildStateKeyPath(u"MVSKeyboardManager", profile);
  ForEachTemplateWithTable([&](CMultiDocTemplate& multi) {
    HACCEL table = nullptr;
    if (ReadAcceleratorTable(path, multi.GetResourceId(), table)) ReplaceAcceleratorTable(&multi, table, nullptr);
  });
  CFrameWnd* target = FrameOrMainWindow(frame);
  HACCEL table = nullptr;
  if (target && target->m_hAccelTable && ReadAcceleratorTable(path, 0, table))
    ReplaceAcceleratorTable(nullptr, table, target);
  return TRUE;
}

BOOL MVSKeyboardManager::SaveToRegistry(const char16_t* profile, CFrameWnd* frame) {
  const CString path = mv::BuildStateKeyPath(u"MVSKeyboardManager", profile);
  ForEachTemplateWithTable(
      [&](CMultiDocTemplate& multi) { WriteAcceleratorTable(path, multi.GetResourceId(), multi.m_hAccelTable); });
  CFrameWnd* target = FrameOrMainWindow(frame);
  if (target && target->m_hAccelTable) WriteAcceleratorTable(path, 0, target->m_hAccelTable);
  return TRUE;
}

BOOL MVSKeyboardManager::ReadAcceleratorTable(const char16_t* path, UINT resourceId, HACCEL& table) {
  MVSRegistry registry(FALSE, FALSE);
  if (!registry.Open(KeyboardKeyPath(path, resourceId))) return FALSE;
  std::vector<BYTE> bytes;
  if (!registry.Read(u"Accelerators", bytes)) return FALSE;
  const std::vector<ACCEL> entries = AccelEntries(bytes);
  if (entries.empty()) return FALSE;
  table = ::CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
  return table ? TRUE : FALSE;
}

BOOL MVSKeyboardManager::WriteAcceleratorTable(const char16_t* path, UINT resourceId, HACCEL table) {
  MVSRegistry registry(FALSE, FALSE);
  if (!registry.CreateKey(KeyboardKeyPath(path, resourceId))) return FALSE;
  registry.Write(u"Accelerators", AccelRecords(table));
  return TRUE;
}

BOOL MVSKeyboardManager::ReplaceAcceleratorTable(CDocTemplate* docTemplate, HACCEL table, CFrameWnd* frame) {
  HACCEL old = nullptr;
  if (docTemplate) {
    auto* multi = DYNAMIC_DOWNCAST(CMultiDocTemplate, docTemplate);
    if (!multi) return FALSE;
    old = multi->m_hAccelTable;
    multi->m_hAccelTable = table;
    // The template's frames share its table: each one still holding the old
    // table takes the new one.
    for (POSITION pos = multi->GetFirstDocPosition(); pos;) {
      CDocument* doc = multi->GetNextDoc(pos);
      for (CView* view : doc->Views())
        if (CFrameWnd* parent = view->GetParentFrame(); parent && parent->m_hAccelTable == old)
          parent->m_hAccelTable = table;
    }
  } else {
    CFrameWnd* target = FrameOrMainWindow(frame);
    if (!target) return FALSE;
    old = target->m_hAccelTable;
    target->m_hAccelTable = table;
  }
  // Installing the table a frame already holds must not destroy it.
  if (old && old != table) ::DestroyAcceleratorTable(old);
  return TRUE;
}

BOOL MVSKeyboardManager::InstallAcceleratorEntries(CDocTemplate* docTemplate, const ACCEL* entries, int count,
                                                   CFrameWnd* frame) {
  HACCEL table = ::CreateAcceleratorTableW(entries, count);
  if (!table) return FALSE;
  if (!ReplaceAcceleratorTable(docTemplate, table, frame)) {
    ::DestroyAcceleratorTable(table);
    return FALSE;
  }
  return TRUE;
}

void MVSKeyboardManager::ResetAllAccelerators() {
  ForEachTemplateWithTable([&](CMultiDocTemplate& multi) {
    if (HACCEL table = mv::AfxLoadAccelerators(multi.GetResourceId())) ReplaceAcceleratorTable(&multi, table, nullptr);
  });
  // The frame's table comes back from the resource the frame was loaded
  // from, which its help id remembers.
  CFrameWnd* main = FrameOrMainWindow(nullptr);
  if (!main || !main->m_hAccelTable || main->m_nIDHelp == 0) return;
  if (HACCEL table = mv::AfxLoadAccelerators(main->m_nIDHelp)) ReplaceAcceleratorTable(nullptr, table, main);
}

BOOL MVSKeyboardManager::FindShortcutText(UINT command, CString& text, CFrameWnd* frame, BOOL topLevel) {
  text.Empty();
  HACCEL table = frame ? frame->GetDefaultAccelerator() : nullptr;
  if (!table) return FALSE;
  ShortcutCache& cache = topLevel ? TopLevelShortcutCache() : ChildShortcutCache();
  if (cache.table != table) {
    const int count = ::CopyAcceleratorTableW(table, nullptr, 0);
    cache.entries.assign(static_cast<std::size_t>(std::max(count, 0)), ACCEL{});
    if (count > 0) ::CopyAcceleratorTableW(table, cache.entries.data(), count);
    cache.table = table;
  }
  for (const ACCEL& entry : cache.entries) {
    if (entry.cmd != command) continue;
    MVSAccelKeyName(&entry).Format(text);
    return TRUE;
  }
  return FALSE;
}

void MVSKeyboardManager::FreeShortcutCaches() {
  TopLevelShortcutCache() = ShortcutCache();
  ChildShortcutCache() = ShortcutCache();
}

namespace mv {
CString CommandShortcutText(const CWnd* window, UINT command) {
  CString shortcut;
  CFrameWnd* top = TopLevelFrameOf(window);
  if (!top) return shortcut;
  if (MVSKeyboardManager::FindShortcutText(command, shortcut, top, TRUE)) return shortcut;
  if (CFrameWnd* active = top->GetActiveFrame(); active && active != top)
    MVSKeyboardManager::FindShortcutText(command, shortcut, active, FALSE);
  return shortcut;
}
}  // namespace mv

UINT TranslateKeyToChar(UINT key) {
  if (::GetAsyncKeyState(VK_MENU) < 0) return key;
  CString character(static_cast<char16_t>(key));
  character.MakeUpper();
  return character.GetAt(0);
}

void MVSAccelKeyName::Format(CString& text) const {
  text.Empty();
  if (!m_entry) return;
  if (m_entry->fVirt & FCONTROL) AppendKeyName(text, VK_CONTROL, FALSE);
  if (m_entry->fVirt & FSHIFT) AppendKeyName(text, VK_SHIFT, FALSE);
  if (m_entry->fVirt & FALT) AppendKeyName(text, VK_MENU, FALSE);
  if (m_entry->fVirt & FVIRTKEY) {
    AppendKeyName(text, m_entry->key, TRUE);
  } else if (m_entry->key != VK_ESCAPE) {
    text += static_cast<char16_t>(m_entry->key);
  }
}

void MVSAccelKeyName::AppendKeyName(CString& text, UINT key, BOOL last) {
  const UINT scan = ::MapVirtualKeyW(key, 0);
  LONG request = static_cast<LONG>(scan << 16 | 1);
  // The navigation keys share scan codes with the numeric pad; the
  // extended bit names them as themselves, and the pad's divide key
  // apart from the main slash.
  if ((key >= VK_PRIOR && key <= VK_HELP) || key == VK_DIVIDE) request |= 1 << 24;
  char16_t buffer[51] = {};
  ::GetKeyNameTextW(request, buffer, 51);
  CString name(buffer);
  name.MakeLower();
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name.GetAt(i);
    if (c >= u'a' && c <= u'z') {
      name.SetAt(i, static_cast<char16_t>(c - u'a' + u'A'));
      break;
    }
  }
  text += name;
  if (!last) text += u'+';
}
