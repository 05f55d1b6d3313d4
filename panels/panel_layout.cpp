#include "panels/panel_layout.h"

#include <string>

#include "panels/dock_form_factory.h"
#include "panels/panel_framework.h"
#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/registry/win_registry.h"

namespace {

// A key opened or created here, closed when it goes.
class Key {
 public:
  Key() = default;
  explicit Key(HKEY key) : m_key(key) {}
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (m_key) RegCloseKey(m_key);
  }
  HKEY get() const { return m_key; }
  HKEY* out() { return &m_key; }
  explicit operator bool() const { return m_key != nullptr; }

 private:
  HKEY m_key = nullptr;
};

// Counts read back are bounded: a value edited by hand must not make the
// program loop for ever or build thousands of windows.
constexpr DWORD kMaxBars = 256, kMaxPanels = 64, kMaxTabs = 64, kMaxClosedForms = 4096;

int Bounded(DWORD count, DWORD limit) { return static_cast<int>(count < limit ? count : limit); }

std::u16string Numbered(const char16_t* name, int index) {
  std::u16string text(name);
  for (char c : std::to_string(index)) text += static_cast<char16_t>(c);
  return text;
}

LONG CreateSubKey(HKEY parent, const std::u16string& name, Key& key) {
  return RegCreateKeyExW(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(), nullptr);
}

bool OpenSubKey(HKEY parent, const std::u16string& name, Key& key) {
  return RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, key.out()) == ERROR_SUCCESS;
}

void WriteDword(HKEY key, const std::u16string& name, DWORD value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                         static_cast<BYTE>(value >> 24)};
  RegSetValueExW(key, name.c_str(), 0, REG_DWORD, bytes, 4);
}

bool ReadDword(HKEY key, const std::u16string& name, DWORD& value) {
  BYTE bytes[4] = {};
  DWORD type = 0, size = sizeof(bytes);
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes, &size) != ERROR_SUCCESS || type != REG_DWORD ||
      size != 4)
    return false;
  value = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
  return true;
}

DWORD ReadDwordOr(HKEY key, const std::u16string& name, DWORD fallback) {
  DWORD value = fallback;
  return ReadDword(key, name, value) ? value : fallback;
}

bool OpenSettings(Key& settings, bool create) {
  CWinApp* app = AfxGetApp();
  Key appKey(app ? app->GetAppRegistryKey() : nullptr);
  if (!appKey) return false;
  return create ? CreateSubKey(appKey.get(), kPanelSettingsKey, settings) == ERROR_SUCCESS
                : OpenSubKey(appKey.get(), kPanelSettingsKey, settings);
}

// Floats the bar so that its own window's top-left corner lands on `at`
// (the stored rectangle is the bar's, not its floating frame's).
void FloatBarAt(CFrameWnd& frame, CDragDlg& bar, POINT at) {
  frame.FloatControlBar(&bar, CPoint(at), CBRS_ALIGN_TOP);
  CWnd* floating = bar.GetDockingFrame();
  if (floating == nullptr || floating == &frame) return;
  RECT barRect{}, frameRect{};
  bar.GetWindowRect(&barRect);
  floating->GetWindowRect(&frameRect);
  floating->SetWindowPos(nullptr, frameRect.left - (barRect.left - at.x), frameRect.top - (barRect.top - at.y), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

namespace mv::panels {

LONG SavePanelState(CPanelDpHolder& panel, HKEY barKey, int index) {
  Key key;
  if (const LONG error = CreateSubKey(barKey, Numbered(u"Panel ", index), key); error != ERROR_SUCCESS) return error;
  const int count = panel.GetFormCount();
  WriteDword(key.get(), u"Tab Count", static_cast<DWORD>(count));
  WriteDword(key.get(), u"Active Tab", count > 0 ? static_cast<DWORD>(panel.GetCurrentTab()) : 0);
  for (int k = 0; k < count; ++k) WriteDword(key.get(), Numbered(u"Form ", k), panel.GetForm(k)->GetFormId());
  return ERROR_SUCCESS;
}

void LoadPanelState(CDragDlg& bar, int index, HKEY barKey) {
  Key key;
  CPanelDpHolder* panel = bar.GetPanel(index);
  if (panel == nullptr || !OpenSubKey(barKey, Numbered(u"Panel ", index), key)) return;
  const int tabs = Bounded(ReadDwordOr(key.get(), u"Tab Count", 0), kMaxTabs);
  const auto active = static_cast<int>(ReadDwordOr(key.get(), u"Active Tab", 0));
  for (int k = 0; k < tabs; ++k)
    if (DWORD form = 0; ReadDword(key.get(), Numbered(u"Form ", k), form))
      bar.AddFormToPanel(nullptr, form, -1, panel);
  // No tabs and tab 0 current is how the help bar is stored.
  if (tabs < 1) {
    if (tabs == 0 && active == 0) bar.RestoreHelpPane(ReadDwordOr(key.get(), Numbered(u"Form ", 0), 0));
  } else if (active >= 0) {
    panel->SelectTab(active);
  }
}

LONG SaveBarState(CDragDlg& bar, HKEY parent, int index) {
  Key key;
  if (const LONG error = CreateSubKey(parent, Numbered(u"Floating Dialog ", index), key); error != ERROR_SUCCESS)
    return error;
  RECT window{};
  bar.GetWindowRect(&window);
  const RECT& sw = bar.SwitchRect();
  const std::pair<const char16_t*, DWORD> values[] = {
      {u"Dialog ID", bar.GetDialogId()},
      {u"Left", static_cast<DWORD>(window.left)},
      {u"Top", static_cast<DWORD>(window.top)},
      {u"Right", static_cast<DWORD>(window.right)},
      {u"Bottom", static_cast<DWORD>(window.bottom)},
      {u"Visible", (bar.GetStyle() & WS_VISIBLE) ? 1u : 0u},
      {u"Switch Left", static_cast<DWORD>(sw.left)},
      {u"Switch Top", static_cast<DWORD>(sw.top)},
      {u"Switch Right", static_cast<DWORD>(sw.right)},
      {u"Switch Bottom", static_cast<DWORD>(sw.bottom)},
      {u"Panel Count", static_cast<DWORD>(bar.GetPanelCount())},
      {u"Floating", bar.IsFloating() ? 1u : 0u},
  };
  for (const auto& [name, value] : values) WriteDword(key.get(), name, value);
  if (bar.IsHelpBar()) {
    Key panel;
    if (CreateSubKey(key.get(), Numbered(u"Panel ", 0), panel) == ERROR_SUCCESS) {
      WriteDword(panel.get(), u"Tab Count", 0);
      WriteDword(panel.get(), u"Active Tab", 0);
      WriteDword(panel.get(), Numbered(u"Form ", 0), mv::forms::kDynamicHelp);
    }
    return ERROR_SUCCESS;
  }
  for (int j = 0; j < bar.GetPanelCount(); ++j) SavePanelState(*bar.GetPanel(j), key.get(), j);
  return ERROR_SUCCESS;
}

void LoadBarState(CDragDlg& bar, HKEY barKey) {
  if (DWORD id = 0; ReadDword(barKey, u"Dialog ID", id)) {
    bar.SetDialogId(static_cast<BYTE>(id));
    NextDialogId() = static_cast<BYTE>(id + 1);
  }
  const POINT at{static_cast<LONG>(ReadDwordOr(barKey, u"Left", 0)), static_cast<LONG>(ReadDwordOr(barKey, u"Top", 0))};
  const bool floating = ReadDwordOr(barKey, u"Floating", 1) != 0;
  const int panels = Bounded(ReadDwordOr(barKey, u"Panel Count", 1), kMaxPanels);
  for (int j = 0; j < panels; ++j) {
    if (j >= bar.GetPanelCount() && bar.AddPanel() == nullptr) break;
    LoadPanelState(bar, j, barKey);
  }
  if (CFrameWnd* frame = bar.m_pDockSite) {
    if (floating)
      FloatBarAt(*frame, bar, at);
    else
      frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
    frame->RecalcLayout();
    frame->ShowControlBar(&bar, ReadDwordOr(barKey, u"Visible", 1) != 0, FALSE);
  }
  RECT& sw = bar.SwitchRect();
  sw.left = static_cast<LONG>(ReadDwordOr(barKey, u"Switch Left", 40));
  sw.top = static_cast<LONG>(ReadDwordOr(barKey, u"Switch Top", 40));
  sw.right = static_cast<LONG>(ReadDwordOr(barKey, u"Switch Right", 400));
  sw.bottom = static_cast<LONG>(ReadDwordOr(barKey, u"Switch Bottom", 400));
}

}  // namespace mv::panels

void SavePanelLayout() {
  Key settings;
  if (!OpenSettings(settings, true)) return;
  const auto& bars = mv::panels::DialogBars();
  WriteDword(settings.get(), u"Dialogs Count", static_cast<DWORD>(bars.size()));
  for (std::size_t i = 0; i < bars.size(); ++i) mv::panels::SaveBarState(*bars[i], settings.get(), static_cast<int>(i));
  // An earlier save with more bars left keys behind.
  for (int n = static_cast<int>(bars.size());; ++n) {
    Key stale;
    const std::u16string name = Numbered(u"Floating Dialog ", n);
    if (!OpenSubKey(settings.get(), name, stale)) break;
    RegDeleteTreeW(settings.get(), name.c_str());
  }
  RegDeleteTreeW(settings.get(), u"Closed Forms");
  Key closed;
  if (CreateSubKey(settings.get(), u"Closed Forms", closed) != ERROR_SUCCESS) return;
  const auto& forms = mv::panels::ClosedForms();
  WriteDword(closed.get(), u"Count", static_cast<DWORD>(forms.size()));
  int n = 0;
  for (const auto& [form, place] : forms) {
    Key entry;
    if (CreateSubKey(closed.get(), Numbered(u"Closed Form ", n++), entry) != ERROR_SUCCESS) continue;
    WriteDword(entry.get(), u"Form ID", form);
    WriteDword(entry.get(), u"Dialog ID", place.dialogId);
    WriteDword(entry.get(), u"Panel", place.panel);
    WriteDword(entry.get(), u"Tab", place.tab);
  }
}

bool LoadPanelLayout(CFrameWnd* parent) {
  Key settings;
  if (!OpenSettings(settings, false)) return false;
  const int count = Bounded(ReadDwordOr(settings.get(), u"Dialogs Count", 0), kMaxBars);
  for (int i = 0; i < count; ++i) {
    Key barKey;
    if (!OpenSubKey(settings.get(), Numbered(u"Floating Dialog ", i), barKey)) continue;
    DWORD left = 0, top = 0, right = 0, bottom = 0;
    const bool sized = ReadDword(barKey.get(), u"Left", left) && ReadDword(barKey.get(), u"Top", top) &&
                       ReadDword(barKey.get(), u"Right", right) && ReadDword(barKey.get(), u"Bottom", bottom);
    const RECT size{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                    static_cast<LONG>(bottom)};
    if (CDragDlg* bar = CreateDialogBar(sized ? &size : nullptr, parent)) mv::panels::LoadBarState(*bar, barKey.get());
  }
  Key closed;
  if (OpenSubKey(settings.get(), u"Closed Forms", closed)) {
    const int entries = Bounded(ReadDwordOr(closed.get(), u"Count", 0), kMaxClosedForms);
    // A value missing in an entry keeps the previous entry's.
    ClosedFormPlace place;
    for (int n = 0; n < entries; ++n) {
      Key entry;
      if (!OpenSubKey(closed.get(), Numbered(u"Closed Form ", n), entry)) continue;
      place.dialogId = static_cast<BYTE>(ReadDwordOr(entry.get(), u"Dialog ID", place.dialogId));
      place.panel = static_cast<BYTE>(ReadDwordOr(entry.get(), u"Panel", place.panel));
      place.tab = static_cast<BYTE>(ReadDwordOr(entry.get(), u"Tab", place.tab));
      if (DWORD form = 0; ReadDword(entry.get(), u"Form ID", form)) mv::panels::ClosedForms()[form] = place;
    }
  }
  return !mv::panels::DialogBars().empty();
}

void CreateDefaultPanelLayout(CFrameWnd* parent) {
  CDragDlg* bar = FindEmptyDialogBar(true, nullptr, parent);
  if (bar == nullptr || bar->GetPanelCount() == 0) return;
  using namespace mv::forms;
  for (UINT id :
       {kFill, kLine, kLayers, kProtection, kBehaviour, kInformation, kDoubleClick, kPageNavigator, kGeometry})
    bar->AddFormToPanel(nullptr, id, 0, nullptr);
  bar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  if (CFrameWnd* frame = bar->m_pDockSite) {
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_RIGHT);
    frame->RecalcLayout();
  }
  bar->ShowBar();
  bar->GetPanel(0)->SelectTab(0);
  CreateHelpBar(parent);
  bar->GrowForTabRows();
}

void CreateHelpBar(CFrameWnd* parent) {
  mv::panels::DeleteHelpPane();
  delete mv::panels::HelpBar();
  CDragDlg* bar = FindEmptyDialogBar(true, nullptr, parent);
  if (bar == nullptr) return;
  if (!mv::panels::MakeHelpPane(*bar)) {
    delete bar;
    return;
  }
  bar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  if (CFrameWnd* frame = bar->m_pDockSite) {
    // Below the forms' bar when one is docked at the right, as the first
    // start's layout has it, rather than in a column of its own.
    RECT below{};
    const RECT* at = nullptr;
    for (CDragDlg* other : mv::panels::DialogBars()) {
      if (other == bar || other->IsFloating() || other->m_pDockBar == nullptr ||
          static_cast<UINT>(other->m_pDockBar->GetDlgCtrlID()) != AFX_IDW_DOCKBAR_RIGHT)
        continue;
      other->GetWindowRect(&below);
      ::OffsetRect(&below, 0, below.bottom - below.top);
      at = &below;
      break;
    }
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_RIGHT, at);
    frame->RecalcLayout();
  }
  bar->ShowBar();
}
