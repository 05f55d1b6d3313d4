// The file open and save dialogs: a folder list with the entries that match
// the chosen filter, a name field and a type list.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/file_match.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/common_dialogs_internal.h"

namespace mv::controls_detail {
namespace {

namespace fs = std::filesystem;

struct Filter {
  std::u16string description;
  std::vector<std::u16string> patterns;
};

std::vector<std::u16string> Split(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    std::u16string part(text.substr(start, end - start));
    while (!part.empty() && part.front() == u' ') part.erase(part.begin());
    while (!part.empty() && part.back() == u' ') part.pop_back();
    if (!part.empty()) out.push_back(part);
    start = end + 1;
  }
  return out;
}

// "Desc\0pattern;pattern\0Desc\0pattern\0\0".
std::vector<Filter> ParseFilters(LPCWSTR filter) {
  std::vector<Filter> out;
  if (!filter) return out;
  const char16_t* p = filter;
  while (*p) {
    Filter f;
    f.description = p;
    p += f.description.size() + 1;
    if (!*p) break;
    const std::u16string patterns = p;
    p += patterns.size() + 1;
    f.patterns = Split(patterns, u';');
    out.push_back(std::move(f));
  }
  return out;
}

std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }
std::u16string U16(const std::string& s) { return Utf8ToUtf16(s); }

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// The extension of a pattern like "*.mvd" ("mvd"); empty for "*.*" or "*".
std::u16string PatternExtension(const std::u16string& pattern) {
  const std::size_t dot = pattern.rfind(u'.');
  if (dot == std::u16string::npos) return {};
  std::u16string ext = pattern.substr(dot + 1);
  if (ext.empty() || HasWildcards(ext)) return {};
  return ext;
}

class FileDialog final : public CommonDialog {
 public:
  FileDialog(OPENFILENAMEW* ofn, bool save, OpenFilePreview* preview)
      : m_ofn(ofn), m_save(save), m_preview(preview), m_filters(ParseFilters(ofn->lpstrFilter)) {
    m_filterIndex = m_filters.empty() ? 0 : std::clamp<int>(static_cast<int>(ofn->nFilterIndex), 1, static_cast<int>(m_filters.size())) - 1;
    std::error_code ec;
    m_folder = fs::current_path(ec).string();
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir && IsDirectory(U8(ofn->lpstrInitialDir)))
      m_folder = U8(ofn->lpstrInitialDir);
    if (ofn->lpstrFile && *ofn->lpstrFile) {
      const fs::path initial(U8(ofn->lpstrFile));
      if (initial.has_parent_path() && IsDirectory(initial.parent_path().string())) m_folder = initial.parent_path().string();
      m_initialName = U16(initial.filename().string());
    }
  }

  ~FileDialog() override { DropPicture(); }
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;

  INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_INITDIALOG: {
        m_dialog = dialog;
        HWND types = GetDlgItem(dialog, kFileType);
        for (const Filter& f : m_filters) SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
        SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(m_filterIndex), 0);
        SetDlgItemTextW(dialog, kFileName, m_initialName.c_str());
        if (m_ofn->Flags & OFN_READONLY) CheckDlgButton(dialog, kFileReadOnly, BST_CHECKED);
        if (m_preview) CheckDlgButton(dialog, kFilePreviewCheck, m_preview->on ? BST_CHECKED : BST_UNCHECKED);
        Fill();
        return TRUE;
      }
      case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!m_preview || item->CtlID != static_cast<UINT>(kFilePreview)) return FALSE;
        DrawPreview(*item);
        return TRUE;
      }
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id == IDOK) {
          Accept();
          return TRUE;
        }
        if (id == IDCANCEL) {
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        }
        if (id == kFileList && code == LBN_SELCHANGE) {
          ShowSelection();
          return TRUE;
        }
        if (m_preview && ((id == kFilePreviewCheck && code == BN_CLICKED) || (id == kFileName && code == EN_CHANGE))) {
          if (id == kFilePreviewCheck) m_preview->on = IsDlgButtonChecked(dialog, kFilePreviewCheck) == BST_CHECKED;
          RefreshPreview();
          return TRUE;
        }
        if (id == kFileList && code == LBN_DBLCLK) {
          const int index = CurrentEntry();
          if (index >= 0 && m_entries[static_cast<std::size_t>(index)].isDirectory) Enter(m_entries[static_cast<std::size_t>(index)].name);
          else if (index >= 0) Accept();
          return TRUE;
        }
        if (id == kFileType && code == CBN_SELCHANGE) {
          const LRESULT sel = SendDlgItemMessageW(dialog, kFileType, CB_GETCURSEL, 0, 0);
          const std::vector<std::u16string> before = Patterns();
          if (sel >= 0) m_filterIndex = static_cast<int>(sel);
          m_customPatterns.clear();
          if (m_save) RetypeName(before);
          Fill();
          return TRUE;
        }
        return FALSE;
      }
      default: return FALSE;
    }
  }

 private:
  std::vector<std::u16string> Patterns() const {
    if (!m_customPatterns.empty()) return m_customPatterns;
    if (m_filters.empty()) return {u"*"};
    return m_filters[static_cast<std::size_t>(m_filterIndex)].patterns;
  }

  void Fill() {
    SetDlgItemTextW(m_dialog, kFileFolder, U16(m_folder).c_str());
    HWND list = GetDlgItem(m_dialog, kFileList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    m_entries.clear();
    auto listing = ListFolder(m_folder, u"*");
    if (!listing) return;
    const bool showHidden = (m_ofn->Flags & OFN_FORCESHOWHIDDEN) != 0;
    const std::vector<std::u16string> patterns = Patterns();
    std::vector<FileEntry> folders, files;
    for (FileEntry& e : *listing) {
      if (e.name == u"." || (e.name == u".." && m_folder == "/")) continue;
      if (e.name != u".." && e.name.front() == u'.' && !showHidden) continue;
      if (e.isDirectory) {
        folders.push_back(std::move(e));
      } else if (std::any_of(patterns.begin(), patterns.end(), [&](const std::u16string& p) { return MatchesWildcard(e.name, p); })) {
        files.push_back(std::move(e));
      }
    }
    m_entries = std::move(folders);
    m_entries.insert(m_entries.end(), files.begin(), files.end());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
      const FileEntry& e = m_entries[i];
      const std::u16string text = e.isDirectory ? u"[" + e.name + u"]" : e.name;
      const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    RefreshPreview();
  }

  // The file the name field names, when it names one existing file.
  std::string NamedFile() const {
    const std::u16string text = ItemText(m_dialog, kFileName);
    if (text.empty() || text.find(u'"') != std::u16string::npos || HasWildcards(text)) return {};
    const std::string path = Resolve(text);
    std::error_code ec;
    return fs::is_regular_file(path, ec) ? path : std::string();
  }

  void DropPicture() {
    if (m_picture != nullptr) DeleteObject(m_picture);
    m_picture = nullptr;
  }

  // A new picture only when the file or the box changed; the box off drops
  // the picture at once.
  void RefreshPreview() {
    if (!m_preview || !m_dialog) return;
    const std::string path = m_preview->on ? NamedFile() : std::string();
    if (path == m_picturePath && (m_picture != nullptr) == !path.empty()) return;
    DropPicture();
    m_picturePath = path;
    if (!path.empty() && m_preview->load) m_picture = m_preview->load(U16(path));
    HWND pane = GetDlgItem(m_dialog, kFilePreview);
    SendMessageW(pane, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_picture));
    InvalidateRect(pane, nullptr, TRUE);
    UpdateWindow(pane);
  }

  // A picture larger than the pane (less a 2-pixel margin) is scaled into it
  // keeping its proportions; a smaller one is shown at its own size; both
  // centred. Without one the pane says there is no preview.
  void DrawPreview(const DRAWITEMSTRUCT& item) const {
    const RECT& box = item.rcItem;
    FillRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
    BITMAP bitmap{};
    if (m_picture == nullptr || GetObjectW(m_picture, sizeof bitmap, &bitmap) == 0 || bitmap.bmWidth <= 0 ||
        bitmap.bmHeight <= 0) {
      RECT text = box;
      SetBkMode(item.hDC, TRANSPARENT);
      const HGDIOBJ old = SelectObject(item.hDC, reinterpret_cast<HGDIOBJ>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
      DrawTextW(item.hDC, u"No preview available", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(item.hDC, old);
      return;
    }
    const long areaW = std::max<long>(0, box.right - box.left - 4), areaH = std::max<long>(0, box.bottom - box.top - 4);
    long w = bitmap.bmWidth, h = bitmap.bmHeight;
    if (w > areaW || h > areaH) {
      // The smaller of the two scales, in integers so that nothing overflows.
      if (static_cast<long long>(areaW) * h <= static_cast<long long>(areaH) * w) {
        h = static_cast<long>(static_cast<long long>(h) * areaW / w);
        w = areaW;
      } else {
        w = static_cast<long>(static_cast<long long>(w) * areaH / h);
        h = areaH;
      }
    }
    const int x = static_cast<int>(box.left + 2 + (areaW - w) / 2), y = static_cast<int>(box.top + 2 + (areaH - h) / 2);
    HDC memory = CreateCompatibleDC(item.hDC);
    const HGDIOBJ old = SelectObject(memory, m_picture);
    SetStretchBltMode(item.hDC, COLORONCOLOR);
    StretchBlt(item.hDC, x, y, static_cast<int>(w), static_cast<int>(h), memory, 0, 0, bitmap.bmWidth, bitmap.bmHeight,
               SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }

  bool Multi() const { return (m_ofn->Flags & OFN_ALLOWMULTISELECT) != 0; }

  int CurrentEntry() const {
    HWND list = GetDlgItem(m_dialog, kFileList);
    const LRESULT caret = Multi() ? SendMessageW(list, LB_GETCARETINDEX, 0, 0) : SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (caret < 0) return -1;
    return static_cast<int>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(caret), 0));
  }

  std::vector<int> SelectedEntries() const {
    HWND list = GetDlgItem(m_dialog, kFileList);
    std::vector<int> out;
    if (Multi()) {
      const LRESULT n = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
      if (n <= 0) return out;
      std::vector<int> items(static_cast<std::size_t>(n));
      SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
      for (int item : items) out.push_back(static_cast<int>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0)));
    } else if (const LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0); sel >= 0) {
      out.push_back(static_cast<int>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)));
    }
    return out;
  }

  // The chosen files go into the name field: one name, or several quoted.
  void ShowSelection() {
    std::vector<std::u16string> names;
    for (int i : SelectedEntries())
      if (!m_entries[static_cast<std::size_t>(i)].isDirectory) names.push_back(m_entries[static_cast<std::size_t>(i)].name);
    if (names.empty()) return;
    std::u16string text;
    if (names.size() == 1) {
      text = names.front();
    } else {
      for (const std::u16string& n : names) text += (text.empty() ? u"\"" : u" \"") + n + u"\"";
    }
    SetDlgItemTextW(m_dialog, kFileName, text.c_str());
  }

  void Enter(const std::u16string& name) {
    const fs::path target = (fs::path(m_folder) / U8(name)).lexically_normal();
    std::string folder = target.string();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!IsDirectory(folder)) return;
    if (!ListFolder(folder, u"*")) {
      Warn(U16(folder) + u"\nAccess is denied.");
      return;
    }
    m_folder = folder;
    m_customPatterns.clear();
    SetDlgItemTextW(m_dialog, kFileName, u"");
    Fill();
  }

  // Names typed into the field: several quoted names, or the whole text.
  static std::vector<std::u16string> TypedNames(const std::u16string& text) {
    std::vector<std::u16string> out;
    if (text.find(u'"') == std::u16string::npos) {
      if (!text.empty()) out.push_back(text);
      return out;
    }
    std::size_t i = 0;
    while ((i = text.find(u'"', i)) != std::u16string::npos) {
      const std::size_t end = text.find(u'"', i + 1);
      if (end == std::u16string::npos) {
        out.push_back(text.substr(i + 1));
        break;
      }
      if (end > i + 1) out.push_back(text.substr(i + 1, end - i - 1));
      i = end + 1;
    }
    return out;
  }

  std::string Resolve(const std::u16string& name) const {
    std::string n = U8(name);
    if (n.rfind("~/", 0) == 0) {
      if (const char* home = std::getenv("HOME")) n = std::string(home) + n.substr(1);
    }
    const fs::path p = fs::path(n).is_absolute() ? fs::path(n) : fs::path(m_folder) / n;
    return p.lexically_normal().string();
  }

  int Ask(const std::u16string& text, UINT type) {
    const std::u16string caption = ItemCaption();
    return MessageBoxW(m_dialog, text.c_str(), caption.c_str(), type);
  }
  void Warn(const std::u16string& text) { Ask(text, MB_OK | MB_ICONEXCLAMATION); }
  std::u16string ItemCaption() const {
    std::u16string s(static_cast<std::size_t>(GetWindowTextLengthW(m_dialog)) + 1, u'\0');
    s.resize(static_cast<std::size_t>(GetWindowTextW(m_dialog, s.data(), static_cast<int>(s.size()))));
    return s;
  }

  // A typed name ending in an extension of the type left behind takes the
  // new type's, so that the name shown (and asked about) is the one saved.
  void RetypeName(const std::vector<std::u16string>& previousPatterns) {
    const std::vector<std::u16string> patterns = Patterns();
    const std::u16string wanted = patterns.empty() ? std::u16string() : PatternExtension(patterns.front());
    if (wanted.empty()) return;
    std::u16string name = ItemText(m_dialog, kFileName);
    const std::size_t slash = name.rfind(u'/');
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash) || dot == 0) return;
    const std::u16string current = name.substr(dot + 1);
    for (const std::u16string& pattern : patterns)
      if (EqualsNoCase(PatternExtension(pattern), current)) return;
    bool known = false;
    for (const std::u16string& pattern : previousPatterns) known = known || EqualsNoCase(PatternExtension(pattern), current);
    if (!known) return;
    name.resize(dot + 1);
    SetDlgItemTextW(m_dialog, kFileName, (name + wanted).c_str());
  }

  // The extension a saved name without one receives.
  std::u16string DefaultExtension() const {
    const std::vector<std::u16string> patterns = Patterns();
    if (!patterns.empty()) {
      const std::u16string ext = PatternExtension(patterns.front());
      if (!ext.empty()) return ext;
    }
    return m_ofn->lpstrDefExt ? std::u16string(m_ofn->lpstrDefExt) : std::u16string();
  }

  void Accept() {
    std::u16string text = ItemText(m_dialog, kFileName);
    while (!text.empty() && text.back() == u' ') text.pop_back();
    while (!text.empty() && text.front() == u' ') text.erase(text.begin());
    // Enter on a folder of the list (or with nothing typed) opens the folder.
    const int index = CurrentEntry();
    const bool onFolder = index >= 0 && m_entries[static_cast<std::size_t>(index)].isDirectory;
    if (onFolder && (text.empty() || GetFocus() == GetDlgItem(m_dialog, kFileList))) {
      Enter(m_entries[static_cast<std::size_t>(index)].name);
      return;
    }
    if (text.empty()) return;
    std::vector<std::u16string> names = TypedNames(text);
    if (names.size() > 1 && !Multi()) names.resize(1);
    if (names.size() == 1) {
      const std::u16string& name = names.front();
      const std::u16string leaf = U16(fs::path(U8(name)).filename().string());
      if (HasWildcards(leaf)) {
        const std::string folder = Resolve(name.substr(0, name.size() - leaf.size()));
        if (IsDirectory(folder)) m_folder = folder;
        m_customPatterns = Split(leaf, u';');
        Fill();
        return;
      }
      const std::string path = Resolve(name);
      if (IsDirectory(path)) {
        m_folder = path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
        m_customPatterns.clear();
        SetDlgItemTextW(m_dialog, kFileName, u"");
        Fill();
        return;
      }
    }
    std::vector<std::string> paths;
    for (const std::u16string& name : names) {
      std::string path = Resolve(name);
      const fs::path asPath(path);
      if (!asPath.has_filename() || asPath.filename() == "." || asPath.filename() == "..") {
        Warn(name + u"\nThe file name is not valid.");
        return;
      }
      const bool validate = !(m_ofn->Flags & OFN_NOVALIDATE);
      if (m_save && !asPath.has_extension()) {
        const std::u16string ext = DefaultExtension();
        if (!ext.empty()) path += "." + U8(ext);
      }
      const std::string parent = fs::path(path).parent_path().string();
      if (validate && ((m_ofn->Flags & OFN_PATHMUSTEXIST) || m_save) && !IsDirectory(parent)) {
        Warn(U16(path) + u"\nThe folder does not exist.\nCheck the path and try again.");
        return;
      }
      const bool exists = Exists(path);
      if (validate && !m_save && !exists) {
        if (m_ofn->Flags & OFN_FILEMUSTEXIST) {
          Warn(U16(path) + u"\nFile not found.\nCheck the file name and try again.");
          return;
        }
        if ((m_ofn->Flags & OFN_CREATEPROMPT) && Ask(U16(path) + u"\nThis file does not exist.\nCreate the file?", MB_YESNO | MB_ICONQUESTION) != IDYES)
          return;
      }
      if (validate && m_save && exists && (m_ofn->Flags & OFN_OVERWRITEPROMPT) &&
          Ask(U16(fs::path(path).filename().string()) + u" already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
      paths.push_back(path);
    }
    if (paths.empty()) return;
    m_result = paths;
    m_readOnly = IsDlgButtonChecked(m_dialog, kFileReadOnly) == BST_CHECKED;
    EndDialog(m_dialog, IDOK);
  }

 public:
  // Writes the outcome into the caller's record; false when it does not fit.
  bool Store() {
    std::u16string out;
    WORD fileOffset = 0;
    if (m_result.size() > 1) {
      const std::u16string folder = U16(fs::path(m_result.front()).parent_path().string());
      out = folder + u'\0';
      fileOffset = static_cast<WORD>(out.size());
      for (const std::string& p : m_result) out += U16(fs::path(p).filename().string()) + u'\0';
    } else {
      const std::u16string full = U16(m_result.front());
      const std::size_t slash = full.rfind(u'/');
      fileOffset = static_cast<WORD>(slash == std::u16string::npos ? 0 : slash + 1);
      out = full;
      if (Multi()) out += u'\0';
    }
    out += u'\0';
    if (!m_ofn->lpstrFile || out.size() > m_ofn->nMaxFile) {
      if (m_ofn->lpstrFile && m_ofn->nMaxFile >= 1) m_ofn->lpstrFile[0] = static_cast<char16_t>(std::min<std::size_t>(out.size(), 0xFFFF));
      return false;
    }
    std::copy(out.begin(), out.end(), m_ofn->lpstrFile);
    m_ofn->nFileOffset = fileOffset;
    m_ofn->nFileExtension = 0;
    if (m_result.size() == 1) {
      const std::u16string name = out.substr(fileOffset, out.find(u'\0') - fileOffset);
      const std::size_t dot = name.rfind(u'.');
      if (dot != std::u16string::npos && dot + 1 < name.size()) m_ofn->nFileExtension = static_cast<WORD>(fileOffset + dot + 1);
      if (m_ofn->lpstrFileTitle && m_ofn->nMaxFileTitle > 0) {
        const std::size_t n = std::min<std::size_t>(name.size(), m_ofn->nMaxFileTitle - 1);
        std::copy_n(name.data(), n, m_ofn->lpstrFileTitle);
        m_ofn->lpstrFileTitle[n] = 0;
      }
      m_ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
      if (m_ofn->lpstrDefExt && *m_ofn->lpstrDefExt) {
        const std::u16string ext = m_ofn->nFileExtension ? name.substr(dot + 1) : std::u16string();
        if (!EqualsNoCase(ext, m_ofn->lpstrDefExt)) m_ofn->Flags |= OFN_EXTENSIONDIFFERENT;
      }
    }
    m_ofn->nFilterIndex = m_filters.empty() ? 0 : static_cast<DWORD>(m_filterIndex + 1);
    if (m_readOnly) m_ofn->Flags |= OFN_READONLY;
    else m_ofn->Flags &= ~OFN_READONLY;
    return true;
  }

 private:
  OPENFILENAMEW* m_ofn;
  bool m_save;
  OpenFilePreview* m_preview;  // null: no preview pane
  HBITMAP m_picture = nullptr;  // owned
  std::string m_picturePath;
  std::vector<Filter> m_filters;
  int m_filterIndex = 0;
  std::vector<std::u16string> m_customPatterns;  // typed wildcards
  std::string m_folder;
  std::u16string m_initialName;
  std::vector<FileEntry> m_entries;
  std::vector<std::string> m_result;
  bool m_readOnly = false;
  HWND m_dialog = nullptr;
};

BOOL RunFileDialog(OPENFILENAMEW* ofn, bool save, OpenFilePreview* preview) {
  SetCommonDialogError(0);
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    SetCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  const bool multi = (ofn->Flags & OFN_ALLOWMULTISELECT) != 0;
  const std::u16string title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? u"Save As" : u"Open");
  TemplateBuilder b(title, preview ? 430 : 280, 164);
  b.Add(WC_STATIC, u"File &name:", kFileNameLabel, SS_LEFT, 7, 118, 50, 8)
      .Add(WC_EDIT, u"", kFileName, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 60, 116, 150, 12)
      .Add(WC_STATIC, save ? u"Save as &type:" : u"Files of &type:", kFileTypeLabel, SS_LEFT, 7, 134, 50, 8)
      .Add(WC_COMBOBOX, u"", kFileType, WS_TABSTOP | CBS_DROPDOWNLIST, 60, 132, 150, 80)
      .Add(WC_BUTTON, u"Open as &read-only", kFileReadOnly,
           WS_TABSTOP | BS_AUTOCHECKBOX, 60, 148, 100, 10)
      .Add(WC_BUTTON, save ? u"&Save" : u"&Open", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 218, 115, 55, 14)
      .Add(WC_BUTTON, u"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 218, 132, 55, 14)
      .Add(WC_STATIC, u"Look &in:", kFileFolderLabel, SS_LEFT, 7, 7, 40, 8)
      .Add(WC_STATIC, u"", kFileFolder, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 50, 7, 223, 8)
      .Add(WC_LISTBOX, u"", kFileList,
           WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (multi ? LBS_EXTENDEDSEL : 0), 7,
           19, 266, 90);
  if (preview)
    b.Add(WC_STATIC, u"", kFilePreview, SS_OWNERDRAW | WS_BORDER, 282, 19, 141, 126)
        .Add(WC_BUTTON, u"Show &preview", kFilePreviewCheck, WS_TABSTOP | BS_AUTOCHECKBOX, 282, 148, 100, 10);
  DLGTEMPLATEW t = b.Template();
  if (save || (ofn->Flags & OFN_HIDEREADONLY))
    for (DLGITEMTEMPLATEW& item : t.items)
      if (item.id == static_cast<DWORD>(kFileReadOnly)) item.style &= ~(WS_VISIBLE | WS_TABSTOP);
  FileDialog dialog(ofn, save, preview);
  const INT_PTR r = RunCommonDialog(t, ofn->hwndOwner, dialog);
  if (r == -1) {
    SetCommonDialogError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  if (r != IDOK) return FALSE;
  if (!dialog.Store()) {
    SetCommonDialogError(FNERR_BUFFERTOOSMALL);
    return FALSE;
  }
  return TRUE;
}

}  // namespace
}  // namespace mv::controls_detail

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return mv::controls_detail::RunFileDialog(ofn, false, nullptr); }
BOOL GetOpenFileNameWithPreview(OPENFILENAMEW* ofn, OpenFilePreview* preview) {
  return mv::controls_detail::RunFileDialog(ofn, false, preview);
}
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return mv::controls_detail::RunFileDialog(ofn, true, nullptr); }
