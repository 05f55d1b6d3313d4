#include "dialogs/find_replace_dlg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/folder_choose_dlg.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"
#include "platform/registry/win_registry.h"

namespace {

using namespace mv::find_ids;

// An open registry key, closed with its holder.
class FindRegistryKey {
 public:
  FindRegistryKey() = default;
  FindRegistryKey(const FindRegistryKey&) = delete;
  FindRegistryKey& operator=(const FindRegistryKey&) = delete;
  ~FindRegistryKey() {
    if (m_key != nullptr) RegCloseKey(m_key);
  }
  // Opens (or with `create` makes) `name` below `parent`.
  bool Open(HKEY parent, const char16_t* name, bool create) {
    if (parent == nullptr) return false;
    DWORD disposition = 0;
    const LONG status = create ? RegCreateKeyExW(parent, name, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key,
                                                 &disposition)
                               : RegOpenKeyExW(parent, name, 0, KEY_READ, &m_key);
    if (status != ERROR_SUCCESS) m_key = nullptr;
    return m_key != nullptr;
  }
  HKEY Get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

// The program's registry root, "Modal Dialogs" and "FindReplace Dlg" below it.
bool OpenFindDialogKey(bool create, FindRegistryKey& dialogs, FindRegistryKey& key) {
  CWinApp* app = AfxGetApp();
  FindRegistryKey root;
  if (app == nullptr) return false;
  HKEY rootKey = app->GetAppRegistryKey();
  if (rootKey == nullptr) return false;
  const bool opened = dialogs.Open(rootKey, u"Modal Dialogs", create) && key.Open(dialogs.Get(), u"FindReplace Dlg", create);
  RegCloseKey(rootKey);
  return opened;
}

bool ReadFindDword(HKEY key, const std::u16string& name, std::int32_t& out) {
  DWORD type = 0, size = sizeof(std::uint32_t);
  std::uint32_t value = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

void WriteFindDword(HKEY key, const std::u16string& name, std::int32_t value) {
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bits), sizeof bits);
}

std::u16string ReadFindText(HKEY key, const std::u16string& name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
      size < sizeof(char16_t))
    return {};
  std::u16string text(size / sizeof(char16_t), u'\0');
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) !=
      ERROR_SUCCESS)
    return {};
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

void WriteFindText(HKEY key, const std::u16string& name, const std::u16string& text) {
  RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

std::u16string NumberedName(const char16_t* stem, int n) { return stem + mv::Utf8ToUtf16(std::to_string(n)); }

// One history: its subkey, the value that counts it and the stem of the
// numbered text values.
struct HistoryKey {
  const char16_t* subkey;
  const char16_t* count;
  const char16_t* stem;
};
constexpr HistoryKey kFindHistory{u"Find History", u"FindStr Count", u"FindStr"};
constexpr HistoryKey kReplaceHistory{u"Repl History", u"ReplStr Count", u"ReplStr"};
constexpr HistoryKey kFolderHistory{u"Folder History", u"Folder Count", u"Folder"};

// The option switches and their check boxes, in the order they are written.
struct OptionValue {
  const char16_t* name;
  int control;
  bool FindReplaceState::*flag;
};
constexpr OptionValue kOptionValues[] = {
    {u"WholeWord", kWholeWord, &FindReplaceState::wholeWord}, {u"MatchCase", kMatchCase, &FindReplaceState::matchCase},
    {u"AllPages", kAllPages, &FindReplaceState::allPages},    {u"InFolder", kInFolder, &FindReplaceState::inFolder},
    {u"SubFolders", kSubfolders, &FindReplaceState::subfolders}, {u"Backward", kBackward, &FindReplaceState::backward},
    {u"Linked", kLinked, &FindReplaceState::linked},
};

std::u16string ComboEditText(const CMVComboBoxControl& combo) {
  CString text;
  combo.GetWindowText(text);
  return std::u16string(text.GetString());
}

}  // namespace

BEGIN_MESSAGE_MAP(CMVFindReplaceDlg, CMVDialog)
  ON_BN_CLICKED(kWholeWord, OnWholeWord)
  ON_BN_CLICKED(kMatchCase, OnMatchCase)
  ON_BN_CLICKED(kAllPages, OnAllPages)
  ON_BN_CLICKED(kBackward, OnBackward)
  ON_BN_CLICKED(kLinked, OnLinked)
  ON_BN_CLICKED(kInFolder, OnInFolder)
  ON_BN_CLICKED(kSubfolders, OnSubfolders)
  ON_CONTROL(CBN_EDITCHANGE, kFind, OnFindEdited)
  ON_CONTROL(CBN_EDITCHANGE, kReplace, OnReplaceEdited)
  ON_CONTROL(CBN_EDITCHANGE, kFolder, OnFolderEdited)
  ON_CONTROL(CBN_SELCHANGE, kFind, OnFindChosen)
  ON_CONTROL(CBN_SELCHANGE, kReplace, OnReplaceChosen)
  ON_CONTROL(CBN_SELCHANGE, kFolder, OnFolderChosen)
  ON_BN_CLICKED(kBrowse, OnBrowse)
  ON_BN_CLICKED(kFindNext, OnFindNext)
  ON_BN_CLICKED(kReplaceOne, OnReplaceOne)
  ON_BN_CLICKED(kReplaceAll, OnReplaceAll)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVFindReplaceDlg::CMVFindReplaceDlg() : CMVDialog(kFindReplaceTemplateId, nullptr) {}

CMVFindReplaceDlg::~CMVFindReplaceDlg() {
  if (m_hWnd != nullptr) DestroyWindow();
}

UINT CMVFindReplaceDlg::FindReplaceMessage() {
  static const UINT message = RegisterWindowMessageW(u"commdlg_FindReplace");
  return message;
}

bool CMVFindReplaceDlg::Create(CWnd* parent) {
  if (!CDialog::Create(kFindReplaceTemplateId, parent)) return false;
  CreateControls();
  return m_hWnd != nullptr;
}

std::vector<std::u16string>& CMVFindReplaceDlg::HistoryOf(Wrapper which) {
  return m_histories[which == kFindW ? 0 : which == kReplaceW ? 1 : 2];
}

CMVComboBoxControl& CMVFindReplaceDlg::Combo(Wrapper which) const {
  return static_cast<CMVComboBoxControl&>(*m_wrappers[which]);
}

void CMVFindReplaceDlg::CreateControls() {
  m_wrappers[kReplaceLabelW] = std::make_unique<CMVStaticTextControl>(this, kReplaceLabel);
  m_wrappers[kFindW] = std::make_unique<CMVEditComboBoxControl>(this, kFind);
  m_wrappers[kReplaceW] = std::make_unique<CMVEditComboBoxControl>(this, kReplace);
  m_wrappers[kWholeWordW] = std::make_unique<CMVButtonControl>(this, kWholeWord);
  m_wrappers[kMatchCaseW] = std::make_unique<CMVButtonControl>(this, kMatchCase);
  m_wrappers[kAllPagesW] = std::make_unique<CMVButtonControl>(this, kAllPages);
  m_wrappers[kBackwardW] = std::make_unique<CMVButtonControl>(this, kBackward);
  m_wrappers[kLinkedW] = std::make_unique<CMVButtonControl>(this, kLinked);
  m_wrappers[kInFolderW] = std::make_unique<CMVButtonControl>(this, kInFolder);
  m_wrappers[kFolderLabelW] = std::make_unique<CMVStaticTextControl>(this, kFolderLabel);
  m_wrappers[kFolderW] = std::make_unique<CMVEditComboBoxControl>(this, kFolder);
  m_wrappers[kSubfoldersW] = std::make_unique<CMVButtonControl>(this, kSubfolders);
  m_wrappers[kFindNextW] = std::make_unique<CMVButtonControl>(this, kFindNext);
  m_wrappers[kReplaceOneW] = std::make_unique<CMVButtonControl>(this, kReplaceOne);
  m_wrappers[kReplaceAllW] = std::make_unique<CMVButtonControl>(this, kReplaceAll);
  m_wrappers[kBrowseW] = std::make_unique<CMVButtonControl>(this, kBrowse);
  if (m_keepHistory) LoadHistory();
  for (Wrapper which : {kFindW, kReplaceW, kWholeWordW, kMatchCaseW, kAllPagesW, kBackwardW, kLinkedW})
    Item(which).Enable();
  for (Wrapper which : {kFindNextW, kReplaceOneW, kReplaceAllW, kBrowseW}) Item(which).Show();
  UpdateFolderControls();
}

void CMVFindReplaceDlg::LoadHistory() {
  FindRegistryKey dialogs, key;
  if (!OpenFindDialogKey(false, dialogs, key)) return;
  const auto load = [&](const HistoryKey& history, Wrapper which) {
    std::vector<std::u16string>& texts = HistoryOf(which);
    FindRegistryKey sub;
    if (!sub.Open(key.Get(), history.subkey, false)) return;
    std::int32_t count = 0;
    if (!ReadFindDword(sub.Get(), history.count, count)) return;
    for (int i = 1; i <= count; ++i) {
      const std::u16string text = ReadFindText(sub.Get(), NumberedName(history.stem, i));
      if (text.empty()) continue;
      Combo(which).AddString(text.c_str());
      texts.push_back(text);
    }
  };
  load(kFindHistory, kFindW);
  load(kReplaceHistory, kReplaceW);
  load(kFolderHistory, kFolderW);
  for (const OptionValue& option : kOptionValues) {
    std::int32_t value = 0;
    if (!ReadFindDword(key.Get(), option.name, value)) continue;
    m_state.*option.flag = value != 0;
    if (CWnd* box = GetDlgItem(option.control)) box->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void CMVFindReplaceDlg::SaveHistory() {
  FindRegistryKey dialogs, key;
  if (!OpenFindDialogKey(true, dialogs, key)) return;
  const auto save = [&](const HistoryKey& history, Wrapper which) {
    FindRegistryKey sub;
    if (!sub.Open(key.Get(), history.subkey, true)) return false;
    // The count is the whole list; only the first texts are kept.
    const std::vector<std::u16string>& texts = HistoryOf(which);
    const int count = static_cast<int>(texts.size());
    WriteFindDword(sub.Get(), history.count, count);
    for (int i = 0; i < std::min(count, kHistoryLimit); ++i)
      WriteFindText(sub.Get(), NumberedName(history.stem, i + 1), texts[static_cast<std::size_t>(i)]);
    return true;
  };
  if (!save(kFindHistory, kFindW) || !save(kReplaceHistory, kReplaceW) || !save(kFolderHistory, kFolderW)) return;
  for (const OptionValue& option : kOptionValues) {
    CWnd* box = GetDlgItem(option.control);
    WriteFindDword(key.Get(), option.name, box != nullptr ? static_cast<std::int32_t>(box->SendMessage(BM_GETCHECK)) : 0);
  }
}

void CMVFindReplaceDlg::RequestAction(std::int32_t action) {
  m_focusRequest = false;
  m_state.action = action;
  RememberTexts();
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr)
    ::SendMessageW(main->GetSafeHwnd(), FindReplaceMessage(), 0, reinterpret_cast<LPARAM>(this));
  m_changed = false;
}

void CMVFindReplaceDlg::RememberTexts() {
  const auto remember = [this](Wrapper which, std::u16string& text) {
    CMVComboBoxControl& combo = Combo(which);
    text = ComboEditText(combo);
    if (text.empty()) return;
    int index = combo.FindExactText(-1, text.c_str());
    if (index < 0) {
      index = combo.InsertString(0, text.c_str());
      std::vector<std::u16string>& texts = HistoryOf(which);
      texts.insert(texts.begin(), text);
    }
    m_showing = true;
    combo.SetCurSel(index);
    m_showing = false;
  };
  remember(kFindW, m_state.findText);
  remember(kReplaceW, m_state.replaceText);
  remember(kFolderW, m_state.folder);
}

void CMVFindReplaceDlg::UpdateFolderControls() {
  bool folderSearch = false;
  if (m_scope & kFindScopeFolder) {
    Item(kInFolderW).Enable();
    folderSearch = m_state.inFolder;
  } else {
    Item(kInFolderW).Disable();
  }
  bool subfoldersAllowed = false;
  for (Wrapper which : {kFolderLabelW, kFolderW, kBrowseW}) {
    if (folderSearch) Item(which).Enable();
    else Item(which).Disable();
  }
  if (folderSearch) subfoldersAllowed = (m_scope & kFindScopeSubfolders) != 0;
  if (subfoldersAllowed) Item(kSubfoldersW).Enable();
  else Item(kSubfoldersW).Disable();
}

void CMVFindReplaceDlg::SetScope(std::uint32_t scope) {
  if (scope == m_scope) return;
  if (m_hWnd == nullptr || !IsWindowVisible()) return;
  m_scope = scope;
  const std::pair<Wrapper, std::uint32_t> boxes[] = {{kWholeWordW, kFindScopeWholeWord},
                                                     {kMatchCaseW, kFindScopeMatchCase},
                                                     {kAllPagesW, kFindScopeAllPages},
                                                     {kBackwardW, kFindScopeBackward},
                                                     {kLinkedW, kFindScopeLinked}};
  for (const auto& [which, bit] : boxes) {
    if (scope & bit) Item(which).Enable();
    else Item(which).Disable();
  }
  UpdateFolderControls();
}

void CMVFindReplaceDlg::ShowState(bool withTexts) {
  if (withTexts) {
    m_showing = true;
    Combo(kFindW).SetWindowText(m_state.findText.c_str());
    Combo(kReplaceW).SetWindowText(m_state.replaceText.c_str());
    Combo(kFolderW).SetWindowText(m_state.folder.c_str());
    m_showing = false;
  }
  const std::pair<Wrapper, bool> boxes[] = {
      {kWholeWordW, m_state.wholeWord}, {kMatchCaseW, m_state.matchCase}, {kAllPagesW, m_state.allPages},
      {kBackwardW, m_state.backward},   {kLinkedW, m_state.linked},       {kInFolderW, m_state.inFolder},
      {kSubfoldersW, m_state.subfolders}};
  for (const auto& [which, on] : boxes) Item(which).SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
  UpdateFolderControls();
}

void CMVFindReplaceDlg::LoadState(const FindReplaceState& state) {
  m_state.CopySettings(state);
  if (m_hWnd != nullptr) ShowState(true);
}

void CMVFindReplaceDlg::OnWholeWord() {
  m_state.wholeWord = Checked(kWholeWordW);
  m_changed = true;
}

void CMVFindReplaceDlg::OnMatchCase() {
  m_state.matchCase = Checked(kMatchCaseW);
  m_changed = true;
}

void CMVFindReplaceDlg::OnAllPages() { m_state.allPages = Checked(kAllPagesW); }

void CMVFindReplaceDlg::OnBackward() {
  m_state.backward = Checked(kBackwardW);
  m_changed = true;
}

void CMVFindReplaceDlg::OnLinked() { m_state.linked = Checked(kLinkedW); }

void CMVFindReplaceDlg::OnInFolder() {
  m_state.inFolder = Checked(kInFolderW);
  ShowState(false);
}

void CMVFindReplaceDlg::OnSubfolders() { m_state.subfolders = Checked(kSubfoldersW); }

void CMVFindReplaceDlg::OnFindEdited() {
  if (m_showing) return;
  m_changed = true;
  m_state.findText = ComboEditText(Combo(kFindW));
}

void CMVFindReplaceDlg::OnReplaceEdited() {
  if (m_showing) return;
  m_changed = true;
  m_state.replaceText = ComboEditText(Combo(kReplaceW));
}

void CMVFindReplaceDlg::OnFolderEdited() {
  if (m_showing) return;
  m_state.folder = ComboEditText(Combo(kFolderW));
}

void CMVFindReplaceDlg::OnFindChosen() {
  if (m_showing) return;
  const int index = Combo(kFindW).GetCurSel();
  if (index < 0) return;
  m_state.findText = Combo(kFindW).GetLBText(index);
  ShowState(true);
}

void CMVFindReplaceDlg::OnReplaceChosen() {
  if (m_showing) return;
  const int index = Combo(kReplaceW).GetCurSel();
  if (index < 0) return;
  m_state.replaceText = Combo(kReplaceW).GetLBText(index);
  ShowState(true);
}

void CMVFindReplaceDlg::OnFolderChosen() {
  if (m_showing) return;
  const int index = Combo(kFolderW).GetCurSel();
  if (index < 0) return;
  m_state.folder = Combo(kFolderW).GetLBText(index);
  ShowState(true);
}

void CMVFindReplaceDlg::OnBrowse() {
  CFolderChooseDlg chooser(m_hWnd, nullptr);
  if (chooser.DoModal() != IDOK) return;
  m_state.folder = chooser.GetPath();
  m_showing = true;
  Combo(kFolderW).SetWindowText(m_state.folder.c_str());
  m_showing = false;
}

void CMVFindReplaceDlg::OnDestroy() {
  ShowWindow(SW_HIDE);
  if (m_keepHistory && m_wrappers[kFindW]) SaveHistory();
  CMVDialog::OnDestroy();
}
