// The keyboard manager keeps the user's shortcuts: the accelerator tables of
// the multi-document templates and of the main frame, stored in the
// registry and installed in place of the tables of the resources. Beside it
// the formatter of one accelerator entry as text (Ctrl+Shift+N) and the
// translation of a typed key into the character mnemonics are matched with.
#pragma once

#include <vector>

#include "platform/afx/afx_string.h"
#include "platform/user/user_types.h"

class CDocTemplate;
class CFrameWnd;
class CWnd;

class MVSKeyboardManager {
 public:
  MVSKeyboardManager();
  virtual ~MVSKeyboardManager();
  MVSKeyboardManager(const MVSKeyboardManager&) = delete;
  MVSKeyboardManager& operator=(const MVSKeyboardManager&) = delete;

  // The one manager, null while none is enabled.
  static MVSKeyboardManager* Instance() { return s_instance; }

  // Every multi-document template that has a table, then the frame (the
  // main window when null): the stored table replaces the current one.
  // Templates and frames without a table are left without one.
  BOOL LoadFromRegistry(const char16_t* profile, CFrameWnd* frame = nullptr);
  // The same walk, writing every table (unchanged ones too).
  BOOL SaveToRegistry(const char16_t* profile, CFrameWnd* frame = nullptr);
  // The table stored under "<path>MVSKeyboard-<id>"; FALSE when nothing
  // usable is stored.
  BOOL ReadAcceleratorTable(const char16_t* path, UINT resourceId, HACCEL& table);
  BOOL WriteAcceleratorTable(const char16_t* path, UINT resourceId, HACCEL table);
  // Installs `table` in the template (and every frame of its documents that
  // shared the old table) or, without a template, in the frame (the main
  // window when null); the old table is destroyed. FALSE when there is no
  // frame to take it.
  BOOL ReplaceAcceleratorTable(CDocTemplate* docTemplate, HACCEL table, CFrameWnd* frame = nullptr);
  BOOL InstallAcceleratorEntries(CDocTemplate* docTemplate, const ACCEL* entries, int count,
                                 CFrameWnd* frame = nullptr);
  // Every table back to the one of the resources.
  void ResetAllAccelerators();

  // The text of the first shortcut of `command` in the frame's default
  // table; `topLevel` picks one of two caches of copied entries.
  static BOOL FindShortcutText(UINT command, CString& text, CFrameWnd* frame, BOOL topLevel);
  static void FreeShortcutCaches();

 private:
  static MVSKeyboardManager* s_instance;
};

namespace mv {
// The command's shortcut as the top-level frame's table of `window` has it,
// else as that frame's active document frame's; empty when it has none.
CString CommandShortcutText(const CWnd* window, UINT command);
}  // namespace mv

// The character a typed virtual key stands for in mnemonics: upper case,
// unchanged while Alt is held.
UINT TranslateKeyToChar(UINT key);

// One accelerator entry as its key names joined by "+".
class MVSAccelKeyName {
 public:
  explicit MVSAccelKeyName(const ACCEL* entry) : m_entry(entry) {}
  void Format(CString& text) const;
  // The keyboard layout's name of the key, "Page up" rather than "PAGE UP";
  // a "+" follows unless it is the last key.
  static void AppendKeyName(CString& text, UINT key, BOOL last);

 private:
  const ACCEL* m_entry;  // not owned
};
