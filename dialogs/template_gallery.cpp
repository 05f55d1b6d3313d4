#include "dialogs/template_gallery.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/util/string_path.h"
#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "dialogs/file_preview_loader.h"
#include "platform/controls/message_box.h"
#include "fileformat/binary/document_header_texts.h"
#include "fileformat/binary/library_list.h"
#include "platform/base/utf16.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kUsUnitsString = 37568;
constexpr int kMetricUnitsString = 37567;
constexpr int kCantOpenText = 393;

std::filesystem::path GalleryFsPath(const std::u16string& text) { return std::filesystem::path(mv::Utf16ToUtf8(text)); }
std::u16string GalleryPathText(const std::filesystem::path& path) { return mv::Utf8ToUtf16(path.string()); }

std::u16string GalleryString(int id) {
  CString text;
  text.LoadString(static_cast<UINT>(id));
  return text.GetString();
}

std::u16string GalleryFileName(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The file name without what follows its last point (a name that starts
// with its only point keeps it).
std::u16string NameWithoutExtension(const std::u16string& path) {
  std::u16string name = GalleryFileName(path);
  const std::size_t point = name.rfind(u'.');
  if (point != std::u16string::npos && point != 0) name.erase(point);
  return name;
}

bool IsGalleryFile(const std::u16string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(GalleryFsPath(path), error);
}

// The text before the path's last backslash, colon or slash.
std::u16string GalleryFolderOf(const std::u16string& path) {
  const std::size_t cut = path.find_last_of(u"\\:/");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

// Without the application's search: the library where it was stored, or
// beside the file in the folder the template was saved in.
bool GalleryLibraryFound(const std::u16string& stored, const std::u16string& savedFolder) {
  std::u16string base = savedFolder;
  if (!base.empty() && base.back() != u'/' && base.back() != u'\\') base += u'/';
  std::u16string found;
  return LocateFile(stored, base, false, found);
}

// A template that names missing libraries shows a grey preview: each pixel
// of the top-left 128 x 128 (or less) takes its BT.601 luma.
void MakePreviewGrey(HBITMAP picture) {
  BITMAP shape{};
  if (!::GetObject(picture, sizeof shape, &shape) || shape.bmWidth <= 0 || shape.bmHeight <= 0) return;
  const int width = std::min<int>(shape.bmWidth, kGalleryPictureSide);
  const int height = std::min<int>(std::abs(shape.bmHeight), kGalleryPictureSide);
  BITMAPINFO layout = mv::TopDownBitmapInfo32(shape.bmWidth, height);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(shape.bmWidth) * height * 4);
  HDC screen = ::GetDC(nullptr);
  if (::GetDIBits(screen, picture, 0, static_cast<UINT>(height), pixels.data(), &layout, DIB_RGB_COLORS) > 0) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * shape.bmWidth + x) * 4];  // blue, green, red
        const int grey = static_cast<int>(0.3 * p[2]) + static_cast<int>(0.59 * p[1]) + static_cast<int>(0.11 * p[0]);
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::min(grey, 255));
      }
    (void)::SetDIBits(screen, picture, 0, static_cast<UINT>(height), pixels.data(), &layout, DIB_RGB_COLORS);
  }
  ::ReleaseDC(nullptr, screen);
}

// The picture that stands in for templates without a preview: a blank page
// with a folded corner.
HBITMAP MakeDefaultThumbnail() {
  std::uint8_t* bits = nullptr;
  HBITMAP picture = mv::CreateTopDownDib32(kGalleryPictureSide, kGalleryPictureSide, &bits);
  if (!picture) return nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture);
  const RECT all{0, 0, kGalleryPictureSide, kGalleryPictureSide};
  ::FillSolidRect(dc, &all, ::GetSysColor(COLOR_BTNFACE));
  const RECT page{24, 12, 104, 116};
  ::FillSolidRect(dc, &page, RGB(255, 255, 255));
  ::Draw3dRect(dc, &page, RGB(160, 160, 160), RGB(96, 96, 96));
  const RECT fold{88, 12, 104, 28};
  ::FillSolidRect(dc, &fold, RGB(210, 210, 210));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return picture;
}

}  // namespace

std::unique_ptr<CPreviewItemTextData> ReadTemplateInfo(const std::u16string& path,
                                                       const ReferencedLibraryLocator& locate) {
  auto info = std::make_unique<CPreviewItemTextData>(nullptr, true);
  info->m_path = path;
  std::u16string title, description;
  if (ReadDocumentInfoTexts(path, &title, nullptr, nullptr, nullptr, &description)) {
    info->m_title = title;
    info->m_note = description;
  }
  const std::u16string tail = path.size() > 3 ? path.substr(path.size() - 3) : std::u16string();
  if (tail != u"mvt" && tail != u"mvd") return info;
  if (!IsGalleryFile(path) || ::access(mv::ToFileSystemPath(path).c_str(), R_OK) != 0) {
    std::u16string text = mv::LoadAppText(kCantOpenText);
    if (const std::size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, path);
    else text += (text.empty() ? u"" : u" ") + path;
    ::AppMessageBox(text, MB_OK | MB_ICONWARNING);
    return nullptr;
  }
  mv::LibraryListRecord libraries;
  if (!mv::ReadFileLibraryList(path, libraries)) return info;
  const std::u16string folder = GalleryFolderOf(path);
  for (const std::u16string& library : libraries.libraries) {
    if (library.empty()) continue;
    const bool found = locate ? locate(library, libraries.savedFolder, folder)
                              : GalleryLibraryFound(library, libraries.savedFolder);
    if (!found) info->m_extraTexts.push_back(library);
  }
  return info;
}

BEGIN_MESSAGE_MAP(CDlgTemplGallery, CMVDialog)
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_NOTIFY(TVN_SELCHANGEDW, kGalleryTreeId, OnCategoryChanged)
  ON_NOTIFY(TVN_SELCHANGEDA, kGalleryTreeId, OnCategoryChanged)
  ON_NOTIFY(NM_DBLCLK, kGalleryListId, OnTemplateDblClk)
  ON_NOTIFY(NM_CLICK, kGalleryListId, OnTemplateClick)
  ON_BN_CLICKED(kGalleryOpenId, OnOpenOther)
  ON_BN_CLICKED(kGalleryBlankId, OnBlankDocument)
END_MESSAGE_MAP()

CDlgTemplGallery::CDlgTemplGallery(TemplateGallerySettings& settings, CWnd* parent)
    : CMVDialog(kTemplateGalleryTemplateId, parent), m_settings(settings) {}

CDlgTemplGallery::~CDlgTemplGallery() {
  if (m_defaultThumbnail) ::DeleteObject(m_defaultThumbnail);
}

BOOL CDlgTemplGallery::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_tree = std::make_unique<CCommonTreeControl>(this, kGalleryTreeId);
  m_startup = std::make_unique<CMVButtonControl>(this, kGalleryStartupCheckId);
  m_description = std::make_unique<CMVStaticControl>(this, kGalleryDescriptionId);
  m_list = std::make_unique<CCommonListView>(this, kGalleryListId);
  m_units = std::make_unique<CMVComboBoxControl>(this, kGalleryUnitsId);
  BuildCategoryTree();
  AddRecentFiles();

  m_images = ImageList_Create(kGalleryImageSide, kGalleryImageSide, ILC_COLOR24, 4, 4);
  SendDlgItemMessage(kGalleryListId, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
  m_defaultThumbnail = MakeDefaultThumbnail();
  // Only a top-level category is chosen at start; otherwise nothing is.
  if (!m_settings.startPage.empty()) m_tree->SelectTopLevelItemByText(m_settings.startPage.c_str());

  m_units->AddString(GalleryString(kUsUnitsString).c_str());
  m_units->SetItemData(0, 1);
  m_units->AddString(GalleryString(kMetricUnitsString).c_str());
  m_units->SetItemData(1, 2);
  const std::int32_t units = m_settings.unitSystem != 0 ? m_settings.unitSystem : GetLocaleUnitSystem();
  m_units->SetCurSel(units > 0 ? units - 1 : -1);
  return result;
}

void CDlgTemplGallery::BuildCategoryTree() {
  m_startup->SetCheck(m_settings.useStartupDlg ? BST_CHECKED : BST_UNCHECKED);
  std::u16string folder = m_settings.templatesFolder;
  if (folder.empty()) return;
  if (folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
  (void)ScanTemplateFolder(folder, nullptr);
}

// One category per subfolder, branches without templates left out; files
// right in the templates folder belong to no category. Names are sorted so
// that the tree reads the same everywhere.
bool CDlgTemplGallery::ScanTemplateFolder(const std::u16string& folder, HTREEITEM parent) {
  bool found = false;
  std::vector<std::filesystem::path> files, subfolders;
  std::error_code error;
  for (std::filesystem::directory_iterator it(GalleryFsPath(folder), error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    if (it->is_directory(kind)) {
      subfolders.push_back(it->path());
    } else if (it->is_regular_file(kind) && it->path().extension() == ".mvt") {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(subfolders.begin(), subfolders.end());
  if (parent && !files.empty()) {
    auto data = std::make_unique<MVBItemStrArrData>();
    for (const auto& file : files) data->m_paths.push_back(GalleryPathText(file));
    m_tree->SetItemData(parent, reinterpret_cast<DWORD_PTR>(data.get()));
    m_categories.push_back(std::move(data));
    found = true;
  }
  for (const auto& sub : subfolders) {
    const std::u16string name = GalleryPathText(sub.filename());
    HTREEITEM item = m_tree->InsertItem(name.c_str(), parent ? parent : TVI_ROOT, TVI_LAST);
    if (!item) continue;
    if (ScanTemplateFolder(folder + name + u'/', item)) {
      found = true;
    } else {
      m_tree->DeleteItem(item);
    }
  }
  return found;
}

void CDlgTemplGallery::AddRecentFiles() {
  if (m_settings.recentFilesText.empty()) return;
  HTREEITEM item = m_tree->InsertItem(m_settings.recentFilesText.c_str(), TVI_ROOT, TVI_LAST);
  if (!item) return;
  auto data = std::make_unique<MVBItemStrArrData>();
  data->m_anyType = true;
  for (const std::u16string& path : m_settings.recentFiles)
    if (!path.empty() && IsGalleryFile(path)) data->m_paths.push_back(path);
  m_tree->SetItemData(item, reinterpret_cast<DWORD_PTR>(data.get()));
  m_categories.push_back(std::move(data));
}

void CDlgTemplGallery::OnCategoryChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  const auto* category = reinterpret_cast<const MVBItemStrArrData*>(m_tree->GetItemData(m_tree->GetSelectedItem()));
  if (!category) {
    ClearTemplateList();
    return;
  }
  FillTemplateList(*category);
}

void CDlgTemplGallery::StoreFramed(HBITMAP picture, int index) {
  HDC screen = ::GetDC(m_hWnd);
  HDC source = ::CreateCompatibleDC(screen), canvas = ::CreateCompatibleDC(screen);
  HBITMAP frame = ::CreateCompatibleBitmap(screen, kGalleryImageSide, kGalleryImageSide);
  HGDIOBJ oldFrame = ::SelectObject(canvas, frame);
  HGDIOBJ oldSource = ::SelectObject(source, picture);
  const RECT all{0, 0, kGalleryImageSide, kGalleryImageSide};
  ::FillSolidRect(canvas, &all, ::GetSysColor(COLOR_BTNFACE));
  ::BitBlt(canvas, 1, 1, kGalleryPictureSide, kGalleryPictureSide, source, 0, 0, SRCCOPY);
  ::Draw3dRect(canvas, 0, 0, kGalleryImageSide, kGalleryImageSide, ::GetSysColor(COLOR_BTNSHADOW),
               ::GetSysColor(COLOR_BTNFACE));
  ::Draw3dRect(canvas, 1, 1, kGalleryImageSide - 1, kGalleryImageSide - 1, ::GetSysColor(COLOR_BTNFACE),
               ::GetSysColor(COLOR_BTNSHADOW));
  ::SelectObject(source, oldSource);
  ::SelectObject(canvas, oldFrame);
  ImageList_Replace(m_images, index, frame, nullptr);
  ::DeleteObject(frame);
  ::DeleteDC(source);
  ::DeleteDC(canvas);
  ::ReleaseDC(m_hWnd, screen);
}

void CDlgTemplGallery::FillTemplateList(const MVBItemStrArrData& category) {
  HWND list = m_list->GetControlWindow();
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ClearTemplateList();
  ImageList_SetImageCount(m_images, static_cast<UINT>(category.m_paths.size() + 1));
  if (m_defaultThumbnail) StoreFramed(m_defaultThumbnail, 0);
  int row = 0, image = 1;
  for (const std::u16string& path : category.m_paths) {
    std::unique_ptr<CPreviewItemTextData> info = ReadTemplateInfo(path, m_settings.locateLibrary);
    // A template that cannot be opened ends the list where it stands.
    if (!info) break;
    if (info->m_title.empty()) info->m_title = category.m_anyType ? GalleryFileName(path) : NameWithoutExtension(path);
    HBITMAP preview = LoadFilePreviewBitmap(path, nullptr);
    if (preview && !info->m_extraTexts.empty()) MakePreviewGrey(preview);
    int shown = -1;
    if (preview) {
      StoreFramed(preview, image);
      shown = image++;
      auto owned = std::make_unique<CPreviewItemTextData>(preview, true);
      owned->m_title = info->m_title;
      owned->m_note = info->m_note;
      owned->m_path = info->m_path;
      owned->m_extraTexts = std::move(info->m_extraTexts);
      info = std::move(owned);
    } else if (m_defaultThumbnail) {
      auto shared = std::make_unique<CPreviewItemTextData>(m_defaultThumbnail, false);
      shared->m_title = info->m_title;
      shared->m_note = info->m_note;
      shared->m_path = info->m_path;
      shared->m_extraTexts = std::move(info->m_extraTexts);
      info = std::move(shared);
      shown = 0;
    }
    const int inserted = m_list->InsertItem(row, info->m_title.c_str(), shown);
    if (inserted < 0) continue;
    m_list->SetItemData(inserted, info.release());
    ++row;
  }
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
  m_description->SetText(u"");
  m_description->Redraw();
}

void CDlgTemplGallery::ClearTemplateList() {
  if (!m_list) return;
  for (int i = 0; i < m_list->GetItemCount(); ++i) {
    delete m_list->GetItemData(i);
    m_list->SetItemData(i, nullptr);
  }
  m_list->DeleteAllItems();
}

void CDlgTemplGallery::OnTemplateClick(NMHDR*, LRESULT* result) {
  *result = 0;
  const int row = m_list->GetFirstSelected();
  const auto* info = row >= 0 ? dynamic_cast<const CPreviewItemTextData*>(m_list->GetItemData(row)) : nullptr;
  if (!info) return;
  m_description->SetText(info->m_note.c_str());
  m_description->Redraw();
  m_selectedPath = info->m_path;
}

void CDlgTemplGallery::OnTemplateDblClk(NMHDR* header, LRESULT* result) {
  OnTemplateClick(header, result);
  if (m_list->GetFirstSelected() < 0) return;
  m_action = kGalleryOpenPath;
  OnOK();
}

void CDlgTemplGallery::OnOpenOther() {
  m_action = kGalleryShowOpen;
  OnOK();
}

void CDlgTemplGallery::OnBlankDocument() {
  m_action = kGalleryNewBlank;
  OnOK();
}

void CDlgTemplGallery::OnOK() {
  m_settings.useStartupDlg = m_startup->GetCheck() == BST_CHECKED;
  if (m_action == kGalleryNothing) {
    const int row = m_list->GetFirstSelected();
    if (const auto* info = row >= 0 ? dynamic_cast<const CPreviewItemTextData*>(m_list->GetItemData(row)) : nullptr) {
      m_selectedPath = info->m_path;
      m_action = kGalleryOpenPath;
    }
  }
  SaveStartCategory();
  const int unit = m_units->GetCurSel();
  m_settings.unitSystem = unit >= 0 ? static_cast<std::int32_t>(m_units->GetItemData(unit)) : -1;
  EndDialog(IDOK);
}

void CDlgTemplGallery::SaveStartCategory() {
  if (HTREEITEM selected = m_tree->GetSelectedItem())
    m_settings.startPage = m_tree->GetItemText(m_tree->GetTopLevelAncestor(selected));
}

// The banner drags the captionless dialog.
void CDlgTemplGallery::OnLButtonDown(UINT flags, CPoint point) {
  if (CWnd* banner = GetDlgItem(kGalleryBannerId)) {
    RECT area{};
    ::GetWindowRect(banner->GetSafeHwnd(), &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    if (::PtInRect(&area, point)) SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  }
  CMVDialog::OnLButtonDown(flags, point);
}

void CDlgTemplGallery::OnDestroy() {
  ClearTemplateList();
  if (m_list) SendDlgItemMessage(kGalleryListId, LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
  if (m_images) ImageList_Destroy(m_images);
  m_images = nullptr;
  m_categories.clear();
  m_tree.reset();
  m_list.reset();
  m_description.reset();
  m_startup.reset();
  m_units.reset();
  CMVDialog::OnDestroy();
}
