// The application object and its message loop.
#include "platform/afx/afx_win_app.h"

#include "platform/afx/afx_doc_manager.h"
#include "platform/registry/win_registry.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp*& CurrentApp() {
  static CWinApp* app = nullptr;
  return app;
}
}  // namespace

CWinApp* AfxGetApp() { return CurrentApp(); }

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName ? appName : u"") {
  assert(!CurrentApp() && "one application object at a time");
  CurrentApp() = this;
}

CWinApp::~CWinApp() {
  // Templates close their documents while the application still answers.
  m_pDocManager.reset();
  if (CurrentApp() == this) CurrentApp() = nullptr;
}

BOOL CWinApp::OnIdle(LONG count) {
  if (count > 0) return FALSE;
  CWnd* main = m_pMainWnd;
  if (main && main->m_hWnd && main->IsWindowVisible()) {
    main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
  }
  CWnd::DeleteTempMap();
  return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  const HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  bool tips = false;
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd)) {
      if (wnd->ToolTipsEnabled() && !tips) {
        tips = true;  // the innermost window with tooltips names the tool
        wnd->FilterToolTipMessage(msg);
      }
      if (wnd->PreTranslateMessage(msg)) return TRUE;
    }
    if (hwnd == stop) break;
  }
  if (!tips) AfxCancelToolTipOutside(msg);
  return FALSE;
}

BOOL CWinApp::PumpMessage() {
  MSG msg{};
  if (!GetMessageW(&msg, nullptr, 0, 0)) {
    m_exitCode = static_cast<int>(msg.wParam);
    return FALSE;
  }
  if (!PreTranslateMessage(&msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return TRUE;
}

int CWinApp::Run() {
  for (;;) {
    MSG msg{};
    LONG count = 0;
    while (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(count++)) {
    }
    do {
      if (!PumpMessage()) return ExitInstance();
    } while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// Settings in the registry.

namespace {
constexpr UINT kFirstRecentFileCommand = 0xE110;  // ID_FILE_MRU_FILE1
}  // namespace

void CWinApp::LoadStdProfileSettings(UINT maxFiles) {
  m_pRecentFileList.reset();
  if (maxFiles == 0) return;
  m_pRecentFileList = std::make_unique<CRecentFileList>(kFirstRecentFileCommand, u"Recent File List",
                                                        u"File%d", static_cast<int>(maxFiles));
  m_pRecentFileList->ReadList(*this);
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList(*this);
}

void CWinApp::AddToRecentFileList(LPCTSTR path) {
  if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

namespace {
// Closes a key when it goes out of scope.
class KeyHolder {
 public:
  explicit KeyHolder(HKEY key) : m_key(key) {}
  ~KeyHolder() {
    if (m_key) RegCloseKey(m_key);
  }
  KeyHolder(const KeyHolder&) = delete;
  KeyHolder& operator=(const KeyHolder&) = delete;
  HKEY get() const { return m_key; }

 private:
  HKEY m_key;
};

// Reads a value of the given type into bytes; false when absent or of another type.
bool ReadValue(HKEY key, LPCTSTR entry, DWORD wantType, std::vector<BYTE>& out) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != wantType)
    return false;
  out.assign(size, 0);
  if (size == 0) return true;
  return RegQueryValueExW(key, entry, nullptr, &type, out.data(), &size) == ERROR_SUCCESS &&
         (out.resize(size), true);
}
}  // namespace

void CWinApp::SetRegistryKey(LPCTSTR company) {
  m_pszRegistryKey = CString(company ? company : u"");
  m_pszProfileName = m_pszAppName;
}

HKEY CWinApp::GetAppRegistryKey() {
  if (m_pszRegistryKey.IsEmpty() || m_pszProfileName.IsEmpty()) return nullptr;
  const CString path = CString(u"Software\\") + m_pszRegistryKey + u"\\" + m_pszProfileName;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

HKEY CWinApp::GetSectionKey(LPCTSTR section) {
  KeyHolder app(GetAppRegistryKey());
  if (!app.get() || !section) return nullptr;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(app.get(), section, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
  KeyHolder key(GetSectionKey(section));
  std::vector<BYTE> bytes;
  if (!key.get() || !ReadValue(key.get(), entry, REG_DWORD, bytes) || bytes.size() != 4)
    return static_cast<UINT>(defaultValue);
  return UINT(bytes[0]) | UINT(bytes[1]) << 8 | UINT(bytes[2]) << 16 | UINT(bytes[3]) << 24;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
  KeyHolder key(GetSectionKey(section));
  if (!key.get()) return FALSE;
  const auto v = static_cast<UINT>(value);
  const BYTE bytes[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
  return RegSetValueExW(key.get(), entry, 0, REG_DWORD, bytes, 4) == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
  const CString fallback(defaultValue ? defaultValue : u"");
  KeyHolder key(GetSectionKey(section));
  std::vector<BYTE> bytes;
  if (!key.get() || !ReadValue(key.get(), entry, REG_SZ, bytes)) return fallback;
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    if (c == 0) break;  // stored with its terminator
    text.push_back(c);
  }
  return CString(text.c_str());
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
  if (!entry) {
    KeyHolder app(GetAppRegistryKey());
    return app.get() && section && RegDeleteTreeW(app.get(), section) == ERROR_SUCCESS;
  }
  KeyHolder key(GetSectionKey(section));
  if (!key.get()) return FALSE;
  if (!value) return RegDeleteValueW(key.get(), entry) == ERROR_SUCCESS;
  std::vector<BYTE> bytes;
  for (const char16_t* p = value;; ++p) {
    bytes.push_back(BYTE(*p & 0xFF));
    bytes.push_back(BYTE(*p >> 8));
    if (*p == 0) break;
  }
  return RegSetValueExW(key.get(), entry, 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size())) ==
         ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& data) {
  data.clear();
  KeyHolder key(GetSectionKey(section));
  return key.get() && ReadValue(key.get(), entry, REG_BINARY, data);
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes) {
  KeyHolder key(GetSectionKey(section));
  return key.get() && RegSetValueExW(key.get(), entry, 0, REG_BINARY, data, bytes) == ERROR_SUCCESS;
}
