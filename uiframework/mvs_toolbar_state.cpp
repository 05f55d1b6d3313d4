// Toolbar state in the registry: one key per toolbar with its stored
// buttons, text-label mode and name; one key of framework-wide toolbar and
// menu options with the command usage counts; and the reset of a bar to its
// toolbar resource.
#include <memory>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"

int MVSMenuOptions::animationType = 0;
BOOL MVSMenuOptions::recentlyUsedMenus = TRUE;
BOOL MVSMenuOptions::menuShadows = TRUE;
BOOL MVSMenuOptions::showAllMenusAfterDelay = TRUE;

namespace {

CString ToolbarKey(const char16_t* profile, int index, int extraId) {
  const CString prefix = mv::BuildStateKeyPath(u"MVSToolBars", profile);
  CString key;
  if (extraId == -1) {
    key.Format(u"%sMVSToolBar-%d", prefix.GetString(), index);
  } else {
    key.Format(u"%sMVSToolBar-%d%x", prefix.GetString(), index, static_cast<unsigned>(extraId));
  }
  return key;
}

CString OptionsKey(const char16_t* profile) {
  CString key;
  key.Format(u"%sMVSToolbarParameters", mv::BuildStateKeyPath(u"MVSToolBars", profile).GetString());
  return key;
}

}  // namespace

void CMVSToolBar::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    std::vector<const CMVSToolbarButton*> storable;
    for (const auto& button : m_buttons) {
      if (button->IsStorable()) storable.push_back(button.get());
    }
    ar.WriteCount(storable.size());
    for (const CMVSToolbarButton* button : storable) ar.WriteObject(button);
    ar << static_cast<std::int32_t>(m_textLabels ? 1 : 0);
    ar << (m_hWnd ? GetWindowText() : CString());
    return;
  }

  std::unique_ptr<CMVSToolbarButton> customize = CopyCustomizeButton();
  RemoveAllButtons();
  const DWORD_PTR count = ar.ReadCount();
  bool sawNull = false;
  for (DWORD_PTR i = 0; i < count; ++i) {
    std::unique_ptr<CMVSToolbarButton> button(
        static_cast<CMVSToolbarButton*>(ar.ReadNewObject(RUNTIME_CLASS(CMVSToolbarButton))));
    if (!button) {
      sawNull = true;
      continue;
    }
    button->style &= ~(TBBS_CHECKED | TBBS_PRESSED);
    CMVSToolbarButton* raw = button.get();
    m_buttons.push_back(std::move(button));
    raw->AttachToParent(this);
  }
  if (sawNull) {
    RemoveAllButtons();
    AppendCustomizeButton(std::move(customize));
    if (MayBeReset()) ResetToResource();
    PlaceButtons();
    return;
  }
  AppendCustomizeButton(std::move(customize));
  std::int32_t labels = 0;
  ar >> labels;
  if (MayShowTextLabels()) m_textLabels = labels ? TRUE : FALSE;
  PlaceButtons();
  CString name;
  ar >> name;
  if (m_hWnd) SetWindowText(name);
}

BOOL CMVSToolBar::SaveState(const char16_t* profile, int index, int extraId) {
  if (index == -1) index = m_hWnd ? GetDlgCtrlID() : 0;
  std::vector<BYTE> bytes;
  try {
    CMemFile file(1024);
    {
      CArchive ar(&file, CArchive::store, 4096);
      Serialize(ar);
      ar.Close();
    }
    bytes.assign(file.GetData(), file.GetData() + file.GetLength());
  } catch (const CMemoryException&) {
    return FALSE;
  }
  MVSRegistry registry(FALSE, FALSE);
  if (!registry.CreateKey(ToolbarKey(profile, index, extraId))) return FALSE;
  if (m_hWnd) registry.Write(u"Name", GetWindowText());
  return registry.Write(u"Buttons", bytes);
}

BOOL CMVSToolBar::LoadState(const char16_t* profile, int index, int extraId) {
  if (index == -1) index = m_hWnd ? GetDlgCtrlID() : 0;
  MVSRegistry registry(FALSE, TRUE);
  if (!registry.Open(ToolbarKey(profile, index, extraId))) return FALSE;
  std::vector<BYTE> bytes;
  if (!registry.Read(u"Buttons", bytes)) return FALSE;
  BOOL result = FALSE;
  std::unique_ptr<CMVSToolbarButton> customize = CopyCustomizeButton();
  try {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 4096);
    Serialize(ar);
    result = TRUE;
  } catch (const CMemoryException&) {
    result = FALSE;
  } catch (const CArchiveException&) {
    // Damaged or unknown buttons: the bar goes back to its resource.
    RemoveAllButtons();
    AppendCustomizeButton(std::move(customize));
    if (MayBeReset()) ResetToResource();
    result = FALSE;
  }
  AdjustLayout();
  return result;
}

BOOL CMVSToolBar::DeleteStoredState(const char16_t* profile, int index, int extraId) {
  if (index == -1) index = m_hWnd ? GetDlgCtrlID() : 0;
  MVSRegistry registry(FALSE, FALSE);
  return registry.DeleteKeyTree(ToolbarKey(profile, index, extraId));
}

BOOL CMVSToolBar::ResetToResource() {
  if (m_resourceId == 0) return FALSE;
  const BOOL result = LoadToolBar(m_resourceId);
  AdjustLayout();
  if (m_hWnd) Invalidate(TRUE);
  return result;
}

BOOL CMVSToolBar::SaveToolbarOptions(const char16_t* profile) {
  MVSRegistry registry(FALSE, FALSE);
  if (!registry.CreateKey(OptionsKey(profile))) return FALSE;
  const struct {
    const char16_t* name;
    DWORD value;
  } values[] = {
      {u"Tooltips", DWORD(showTooltips ? 1 : 0)},
      {u"ShortcutKeys", DWORD(showShortcutKeys ? 1 : 0)},
      {u"LargeIcons", DWORD(largeIcons ? 1 : 0)},
      {u"MenuAnimation", DWORD(MVSMenuOptions::animationType)},
      {u"RecentlyUsedMenus", DWORD(MVSMenuOptions::recentlyUsedMenus ? 1 : 0)},
      {u"MenuShadows", DWORD(MVSMenuOptions::menuShadows ? 1 : 0)},
      {u"ShowAllMenusAfterDelay", DWORD(MVSMenuOptions::showAllMenusAfterDelay ? 1 : 0)},
      {u"Look2000", DWORD(look2000 ? 1 : 0)},
  };
  for (const auto& value : values) {
    if (!registry.Write(value.name, value.value)) return FALSE;
  }
  return registry.WriteObject(u"CommandsUsage", CommandUsage());
}

BOOL CMVSToolBar::LoadToolbarOptions(const char16_t* profile) {
  MVSRegistry registry(FALSE, TRUE);
  if (!registry.Open(OptionsKey(profile))) return FALSE;
  int animation = 0;
  const auto readFlag = [&registry](const char16_t* name, BOOL& flag) {
    DWORD value = 0;
    if (!registry.Read(name, value)) return false;
    flag = value ? TRUE : FALSE;
    return true;
  };
  bool all = readFlag(u"Tooltips", showTooltips) && readFlag(u"ShortcutKeys", showShortcutKeys) &&
             readFlag(u"LargeIcons", largeIcons);
  if (all) {
    DWORD value = 0;
    all = registry.Read(u"MenuAnimation", value);
    if (all) animation = static_cast<int>(value);
  }
  all = all && readFlag(u"RecentlyUsedMenus", MVSMenuOptions::recentlyUsedMenus) &&
        readFlag(u"MenuShadows", MVSMenuOptions::menuShadows) &&
        readFlag(u"ShowAllMenusAfterDelay", MVSMenuOptions::showAllMenusAfterDelay) &&
        readFlag(u"Look2000", look2000);
  if (all) {
    // The counter is replaced only by a complete stream.
    MVSCommandUsage usage;
    all = registry.ReadObject(u"CommandsUsage", usage);
    if (all) CommandUsage() = usage;
  }
  MVSMenuOptions::animationType = animation;
  SwitchLargeIcons(largeIcons);
  SetLook2000(look2000);
  return all ? TRUE : FALSE;
}

void CMVSToolBar::SetLook2000(BOOL on) {
  look2000 = on;
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) {
    RedrawWindow(main->GetSafeHwnd(), nullptr, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASENOW | RDW_ALLCHILDREN);
  }
}
