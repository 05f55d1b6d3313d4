// The browse-for-folder dialog: the current folder's subfolders in a list,
// a click selects one, a double click (or Enter in the list) goes into it,
// "[..]" goes up; OK takes the selection or, with an edit box, the typed
// path (relative to the listed folder).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/file_match.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs_internal.h"
#include "platform/controls/shell_browse.h"

struct ITEMIDLIST {
  std::u16string path;
};

namespace mv::controls_detail {
namespace {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeOrRoot() {
  const char* home = std::getenv("HOME");
  return home != nullptr && IsFolder(home) ? WithoutTrailingSlash(home) : std::string("/");
}

class FolderDialog final : public CommonDialog {
 public:
  explicit FolderDialog(BROWSEINFOW* info) : m_info(info), m_folder(HomeOrRoot()), m_selected(m_folder) {}

  INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_INITDIALOG:
        m_dialog = dialog;
        Fill();
        Notify(BFFM_INITIALIZED, 0);
        return TRUE;
      case BFFM_SETSELECTIONW:
        // Only a path text is understood; a missing folder keeps the default.
        if (wParam != 0 && lParam != 0) {
          const std::string path = WithoutTrailingSlash(Utf16ToUtf8(reinterpret_cast<LPCWSTR>(lParam)));
          if (!path.empty() && IsFolder(path)) {
            m_folder = path;
            Fill();
            Select(path);
          }
        }
        return TRUE;
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id == IDOK) {
          if (GetFocus() == GetDlgItem(dialog, kBrowseList) && CurrentEntry() >= 0) Enter(CurrentEntry());
          else Accept();
          return TRUE;
        }
        if (id == IDCANCEL) {
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        }
        if (id == kBrowseList && code == LBN_SELCHANGE && CurrentEntry() >= 0) {
          Select(EntryPath(CurrentEntry()));
          return TRUE;
        }
        if (id == kBrowseList && code == LBN_DBLCLK && CurrentEntry() >= 0) {
          Enter(CurrentEntry());
          return TRUE;
        }
        return FALSE;
      }
      default: return FALSE;
    }
  }

  const std::string& Result() const { return m_result; }

 private:
  bool HasEdit() const { return (m_info->ulFlags & BIF_EDITBOX) != 0; }

  int Notify(UINT message, LPARAM lParam) {
    return m_info->lpfn != nullptr ? m_info->lpfn(m_dialog, message, lParam, m_info->lParam) : 0;
  }

  void Fill() {
    SetDlgItemTextW(m_dialog, kBrowseFolder, Utf8ToUtf16(m_folder).c_str());
    HWND list = GetDlgItem(m_dialog, kBrowseList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    m_entries.clear();
    if (m_folder != "/") m_entries.push_back(u"..");
    if (auto listing = ListFolder(m_folder, u"*")) {
      std::vector<std::u16string> names;
      for (const FileEntry& e : *listing)
        if (e.isDirectory && e.name.front() != u'.') names.push_back(e.name);
      std::sort(names.begin(), names.end());
      m_entries.insert(m_entries.end(), names.begin(), names.end());
    }
    for (const std::u16string& name : m_entries) {
      const std::u16string text = u"[" + name + u"]";
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    Select(m_folder);
  }

  int CurrentEntry() const {
    const LRESULT sel = SendDlgItemMessageW(m_dialog, kBrowseList, LB_GETCURSEL, 0, 0);
    return sel >= 0 && static_cast<std::size_t>(sel) < m_entries.size() ? static_cast<int>(sel) : -1;
  }

  std::string EntryPath(int index) const {
    const fs::path target = (fs::path(m_folder) / Utf16ToUtf8(m_entries[static_cast<std::size_t>(index)])).lexically_normal();
    return WithoutTrailingSlash(target.string());
  }

  void Select(const std::string& path) {
    m_selected = path;
    if (HasEdit()) SetDlgItemTextW(m_dialog, kBrowseEdit, Utf8ToUtf16(path).c_str());
    ITEMIDLIST item{Utf8ToUtf16(path)};
    Notify(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(&item));
  }

  void Enter(int index) {
    const std::string path = EntryPath(index);
    if (!IsFolder(path)) return;
    m_folder = path;
    Fill();
  }

  void Accept() {
    std::string chosen = m_selected;
    if (HasEdit()) {
      std::u16string typed = ItemText(m_dialog, kBrowseEdit);
      while (!typed.empty() && typed.back() == u' ') typed.pop_back();
      while (!typed.empty() && typed.front() == u' ') typed.erase(typed.begin());
      std::string text = Utf16ToUtf8(typed);
      if (text.rfind("~/", 0) == 0 || text == "~") text = HomeOrRoot() + text.substr(1);
      const fs::path path = fs::path(text).is_absolute() ? fs::path(text) : fs::path(m_folder) / text;
      chosen = WithoutTrailingSlash(path.lexically_normal().string());
      if ((m_info->ulFlags & BIF_VALIDATE) != 0 && (typed.empty() || !IsFolder(chosen))) {
        if (Notify(BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(typed.c_str())) != 0) return;
        const std::u16string text16 = typed + u"\nThe folder does not exist.\nCheck the path and try again.";
        MessageBoxW(m_dialog, text16.c_str(), u"Browse for Folder", MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(m_dialog, kBrowseEdit));
        SendDlgItemMessageW(m_dialog, kBrowseEdit, EM_SETSEL, 0, -1);
        return;
      }
    }
    m_result = chosen;
    EndDialog(m_dialog, IDOK);
  }

  BROWSEINFOW* m_info;
  std::string m_folder;    // the listed folder
  std::string m_selected;  // the listed folder or one of its subfolders
  std::vector<std::u16string> m_entries;
  std::string m_result;
  HWND m_dialog = nullptr;
};

}  // namespace
}  // namespace mv::controls_detail

PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info) {
  using namespace mv::controls_detail;
  if (info == nullptr) return nullptr;
  const bool edit = (info->ulFlags & BIF_EDITBOX) != 0;
  const short listBottom = edit ? 128 : 146;
  TemplateBuilder b(u"Browse for Folder", 240, 190);
  b.Add(WC_STATIC, info->lpszTitle != nullptr ? info->lpszTitle : u"", kBrowseTitle, SS_LEFT | SS_NOPREFIX, 7, 7, 226, 16)
      .Add(WC_STATIC, u"", kBrowseFolder, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 7, 26, 226, 8);
  // The edit box comes first in the tab order: a typed path is the quick way.
  if (edit)
    b.Add(WC_STATIC, u"&Folder:", kBrowseEditLabel, SS_LEFT, 7, 136, 30, 8)
        .Add(WC_EDIT, u"", kBrowseEdit, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 40, 134, 193, 12);
  b.Add(WC_LISTBOX, u"", kBrowseList, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7, 37,
        226, static_cast<short>(listBottom - 37));
  b.Add(WC_BUTTON, u"OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 124, 169, 52, 14)
      .Add(WC_BUTTON, u"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 181, 169, 52, 14);
  FolderDialog dialog(info);
  if (RunCommonDialog(b.Template(), info->hwndOwner, dialog) != IDOK) return nullptr;
  const std::u16string path = mv::Utf8ToUtf16(dialog.Result());
  if (info->pszDisplayName != nullptr) {
    const std::size_t slash = path.rfind(u'/');
    std::u16string name = slash == std::u16string::npos || path.size() == 1 ? path : path.substr(slash + 1);
    name.resize(std::min<std::size_t>(name.size(), kMaxShellPath - 1));
    std::copy(name.begin(), name.end(), info->pszDisplayName);
    info->pszDisplayName[name.size()] = 0;
  }
  return ILCreateFromPathW(path.c_str());
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE item, LPWSTR path) {
  if (path == nullptr) return FALSE;
  path[0] = 0;
  if (item == nullptr || item->path.size() >= static_cast<std::size_t>(kMaxShellPath) ||
      !mv::controls_detail::IsFolder(mv::Utf16ToUtf8(item->path)))
    return FALSE;
  std::copy(item->path.begin(), item->path.end(), path);
  path[item->path.size()] = 0;
  return TRUE;
}

PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path) { return path != nullptr ? new ITEMIDLIST{path} : nullptr; }
void ILFree(PIDLIST_ABSOLUTE item) { delete item; }
