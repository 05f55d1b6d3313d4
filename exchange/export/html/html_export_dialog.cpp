#include "exchange/export/html/html_export_dialog.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/util/file_find_ex.h"
#include "core/util/string_path.h"
#include "exchange/export/html/html_serializer.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/registry/win_registry.h"

namespace {

constexpr int kTemplateListId = 1323;
constexpr int kExportLinkedDocsId = 1017;
constexpr int kCurrentPageOnlyId = 1001;
constexpr int kOpenResultId = 1003;
constexpr int kPreviewSize = 128;
constexpr const char16_t* kSettingsKey = u"Modal Dialogs\\HTML Dialog";

std::u16string& TemplatesFolderOverride() {
  static std::u16string folder;
  return folder;
}

// A 128 x 128 picture of the preview file with white behind its transparent
// parts; null when it cannot be read.
HBITMAP LoadPreview(const std::u16string& path) {
  GpBitmap* source = nullptr;
  if (GdipCreateBitmapFromFile(path.c_str(), &source) != Gdiplus::Ok) return nullptr;
  std::uint8_t* bits = nullptr;
  HBITMAP picture = mv::CreateTopDownDib32(kPreviewSize, kPreviewSize, &bits);
  GpBitmap* target = nullptr;
  GpGraphics* graphics = nullptr;
  if (picture != nullptr &&
      GdipCreateBitmapFromScan0(kPreviewSize, kPreviewSize, kPreviewSize * 4, Gdiplus::PixelFormat32bppARGB, bits,
                                &target) == Gdiplus::Ok &&
      GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(target), &graphics) == Gdiplus::Ok) {
    GdipGraphicsClear(graphics, 0xFFFFFFFFu);
    GdipDrawImageRectI(graphics, reinterpret_cast<GpImage*>(source), 0, 0, kPreviewSize, kPreviewSize);
    GdipDeleteGraphics(graphics);
  } else if (picture != nullptr) {
    ::DeleteObject(picture);
    picture = nullptr;
  }
  if (target != nullptr) GdipDisposeImage(reinterpret_cast<GpImage*>(target));
  GdipDisposeImage(reinterpret_cast<GpImage*>(source));
  return picture;
}

class RegistryKey {
 public:
  RegistryKey(bool create) {
    CWinApp* app = AfxGetApp();
    HKEY root = app != nullptr ? app->GetAppRegistryKey() : nullptr;
    if (root == nullptr) return;
    DWORD disposition = 0;
    const LONG status = create ? RegCreateKeyExW(root, kSettingsKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                                 &m_key, &disposition)
                               : RegOpenKeyExW(root, kSettingsKey, 0, KEY_READ, &m_key);
    if (status != ERROR_SUCCESS) m_key = nullptr;
    RegCloseKey(root);
  }
  ~RegistryKey() {
    if (m_key != nullptr) RegCloseKey(m_key);
  }
  HKEY Get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

void ReadFlag(HKEY key, const char16_t* name, bool& flag) {
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
      size == sizeof value)
    flag = value != 0;
}

void WriteFlag(HKEY key, const char16_t* name, bool flag) {
  const DWORD value = flag ? 1 : 0;
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMVHTMLPreviewDialog, CMVDialog)
  ON_NOTIFY(NM_CLICK, kTemplateListId, OnListClick)
  ON_NOTIFY(NM_DBLCLK, kTemplateListId, OnListDoubleClick)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVHTMLPreviewDialog::CMVHTMLPreviewDialog(CWnd* parent) : CMVDialog(kHTMLExportTemplateId, parent) {}

CMVHTMLPreviewDialog::~CMVHTMLPreviewDialog() {
  if (m_previews != nullptr) ImageList_Destroy(m_previews);
}

void CMVHTMLPreviewDialog::SetTemplatesFolder(std::u16string folder) { TemplatesFolderOverride() = std::move(folder); }

std::u16string CMVHTMLPreviewDialog::GetTemplatesFolder() {
  if (!TemplatesFolderOverride().empty()) return TemplatesFolderOverride();
  return GetModuleFolder() + u"HTML_Templates/";
}

BOOL CMVHTMLPreviewDialog::OnInitDialog() {
  CMVDialog::OnInitDialog();
  m_exportLinkedDocsBox = std::make_unique<CMVButtonControl>(this, kExportLinkedDocsId);
  m_currentPageOnlyBox = std::make_unique<CMVButtonControl>(this, kCurrentPageOnlyId);
  m_openResultBox = std::make_unique<CMVButtonControl>(this, kOpenResultId);
  m_templateList = std::make_unique<CMVListControl>(this, kTemplateListId);
  m_previews = ImageList_Create(kPreviewSize, kPreviewSize, ILC_COLOR24 | ILC_MASK, 0, 4);
  FillTemplateList();
  ::SendMessage(m_templateList->GetListCtrl(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_previews));

  LoadSettings();
  m_exportLinkedDocsBox->SetCheck(m_exportLinkedDocs ? BST_CHECKED : BST_UNCHECKED);
  m_currentPageOnlyBox->SetCheck(m_currentPageOnly ? BST_CHECKED : BST_UNCHECKED);
  m_openResultBox->SetCheck(m_openResult ? BST_CHECKED : BST_UNCHECKED);

  CWnd* ok = GetDlgItem(IDOK);
  const int count = m_templateList->GetItemCount();
  if (count == 0) {
    if (ok != nullptr) ok->EnableWindow(FALSE);
    return TRUE;
  }
  LVFINDINFOW find{};
  find.flags = LVFI_STRING | LVFI_PARTIAL;
  find.psz = m_templatePath.c_str();
  int item = m_templatePath.empty()
                 ? -1
                 : static_cast<int>(::SendMessage(m_templateList->GetListCtrl(), LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(&find)));
  if (item < 0) item = 0;
  LVITEMW state{};
  state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessage(m_templateList->GetListCtrl(), LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                reinterpret_cast<LPARAM>(&state));
  ::SendMessage(m_templateList->GetListCtrl(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
  return TRUE;
}

void CMVHTMLPreviewDialog::FillTemplateList() {
  const std::u16string folder = GetTemplatesFolder();
  CSubfolderEnum subfolders;
  subfolders.Start(folder);
  // Names in a stable order: the directory's own order is arbitrary.
  std::vector<std::u16string> names;
  while (subfolders.Next()) names.push_back(subfolders.GetName());
  std::sort(names.begin(), names.end());
  for (const std::u16string& name : names) {
    const std::u16string path = folder + name;
    CFileFindEx files(false);
    std::u16string preview;
    if (files.FindFile(path + u"/*"))
      while (true) {
        const bool more = files.FindNextFile();
        std::u16string file = std::u16string(files.GetFileName());
        MakeLowerCase(file);
        if (file == u"preview.png") {
          preview = std::u16string(files.GetFilePath());
          break;
        }
        if (!more) break;
      }
    if (preview.empty()) continue;
    HBITMAP picture = LoadPreview(preview);
    if (picture == nullptr) continue;
    const int image = ImageList_AddMasked(m_previews, picture, RGB(0, 0, 0));
    ::DeleteObject(picture);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = image;
    item.pszText = const_cast<LPWSTR>(name.c_str());
    item.iImage = image;
    item.lParam = reinterpret_cast<LPARAM>(new std::u16string(path));
    m_templateList->InsertItem(item);
  }
}

void CMVHTMLPreviewDialog::ClearTemplateList() {
  if (!m_templateList) return;
  for (int i = 0; i < m_templateList->GetItemCount(); ++i) {
    delete reinterpret_cast<std::u16string*>(m_templateList->GetItemData(i));
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    item.lParam = 0;
    m_templateList->SetItem(item);
  }
  m_templateList->DeleteAllItems();
}

void CMVHTMLPreviewDialog::OnDestroy() {
  ClearTemplateList();
  CMVDialog::OnDestroy();
}

void CMVHTMLPreviewDialog::OnListClick(NMHDR* header, LRESULT* result) {
  const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(activate->iItem >= 0);
  *result = 0;
}

void CMVHTMLPreviewDialog::OnListDoubleClick(NMHDR* header, LRESULT* result) {
  if (reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem >= 0) OnOK();
  *result = 0;
}

void CMVHTMLPreviewDialog::OnOK() {
  const int selected = m_templateList ? m_templateList->GetFirstSelected() : -1;
  if (selected < 0) return;
  if (const auto* path = reinterpret_cast<const std::u16string*>(m_templateList->GetItemData(selected)))
    m_templatePath = *path;
  m_exportLinkedDocs = m_exportLinkedDocsBox->GetCheck() == BST_CHECKED;
  m_currentPageOnly = m_currentPageOnlyBox->GetCheck() == BST_CHECKED;
  m_openResult = m_openResultBox->GetCheck() == BST_CHECKED;
  SaveSettings();
  CMVDialog::OnOK();
}

void CMVHTMLPreviewDialog::LoadSettings() {
  RegistryKey key(false);
  if (key.Get() == nullptr) return;
  ReadFlag(key.Get(), u"CurrPageOnly", m_currentPageOnly);
  ReadFlag(key.Get(), u"OpenResult", m_openResult);
  ReadFlag(key.Get(), u"ExpLinkedDocs", m_exportLinkedDocs);
  char16_t name[128] = {};
  DWORD size = sizeof name, type = 0;
  if (RegQueryValueExW(key.Get(), u"SelectTemplateName", nullptr, &type, reinterpret_cast<LPBYTE>(name), &size) ==
          ERROR_SUCCESS &&
      type == REG_SZ) {
    // A stored text need not end in a null: only the bytes read count.
    const std::u16string_view text(name, std::min<DWORD>(size, sizeof name) / sizeof(char16_t));
    m_templatePath = text.substr(0, text.find(u'\0'));
  }
}

void CMVHTMLPreviewDialog::SaveSettings() {
  RegistryKey key(true);
  if (key.Get() == nullptr) return;
  WriteFlag(key.Get(), u"ExpLinkedDocs", m_exportLinkedDocs);
  WriteFlag(key.Get(), u"CurrPageOnly", m_currentPageOnly);
  WriteFlag(key.Get(), u"OpenResult", m_openResult);
  const std::size_t slash = m_templatePath.find_last_of(u"/\\");
  const std::u16string name = slash == std::u16string::npos ? m_templatePath : m_templatePath.substr(slash + 1);
  RegSetValueExW(key.Get(), u"SelectTemplateName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                 static_cast<DWORD>((name.size() + 1) * sizeof(char16_t)));
}

bool CMVHTMLPreviewDialog::RunExport(CMVDocument& document, CMVPage* currentPage, const std::u16string& outputPath) {
  mv::CMVHTMLSerializer writer;
  writer.SetExportLinkedDocs(m_exportLinkedDocs);
  writer.SetCurrentPageOnly(m_currentPageOnly);
  writer.SetOpenResult(m_openResult);
  (void)writer.Export(document, currentPage, outputPath, m_templatePath);
  return true;
}

namespace mv {

bool HTMLExportCommand(CMVDocument& document, CMVPage* currentPage, const std::u16string& outputPath) {
  CMVHTMLPreviewDialog dialog;
  if (dialog.DoModal() != IDOK) return true;
  return dialog.RunExport(document, currentPage, outputPath);
}

}  // namespace mv
