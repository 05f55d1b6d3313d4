#include "dialogs/texture_dialog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <utility>
#include <string_view>

#include "core/dc/index_decoder.h"
#include "core/dc/texture_decoder.h"
#include "core/mv_color.h"
#include "core/util/file_find_ex.h"
#include "core/util/folder_find.h"
#include "core/util/string_path.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/common_dialogs.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// The picture kinds a category lists, searched for in this order.
constexpr std::array<std::u16string_view, 24> kTextureExtensions = {
    u"bmp", u"dib", u"dcm", u"gif", u"ico", u"icon", u"jpeg", u"jpg", u"png", u"pcd", u"pcds", u"pcx",
    u"sgi", u"ras", u"sun", u"tga", u"icb", u"vda", u"vst", u"tif", u"tiff", u"wpg", u"xbm", u"xpm"};

UINT EndTextureThreadMessage() { return ::RegisterWindowMessageW(u"UWM_END_TEXTURE_THREAD"); }
UINT TextureThumbnailsMessage() { return ::RegisterWindowMessageW(u"UWM_TEXTURE_THUMBNAILS_READY"); }

// The file name without folder and extension; a name whose only dot is its
// first character keeps it.
std::u16string TextureDisplayName(const std::u16string& path) {
  std::u16string name = StripFolder(path);
  const std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos && dot != 0) name.resize(dot);
  return name;
}

// The picture tiled from the top-left corner, as a texture fill shows it.
std::vector<std::uint32_t> TiledThumbnail(const CMVTextureEntry& picture) {
  const int width = picture.GetWidth(), height = picture.GetHeight();
  const auto* source = reinterpret_cast<const std::uint32_t*>(picture.GetPixels());
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kTextureThumbSize) * kTextureThumbSize);
  for (int y = 0; y < kTextureThumbSize; ++y) {
    const std::uint32_t* row = source + static_cast<std::size_t>(y % height) * static_cast<std::size_t>(width);
    for (int x = 0; x < kTextureThumbSize; ++x) {
      pixels[static_cast<std::size_t>(y) * kTextureThumbSize + static_cast<std::size_t>(x)] = row[x % width];
    }
  }
  return pixels;
}

}  // namespace

// ---- loader ---------------------------------------------------------------------

CLoadTextureImagesThread::CLoadTextureImagesThread(HWND owner, const MVBItemStrArrDataTex* data, std::mutex& lock)
    : CSearchThreadBaseClass(0), CSearchThreadBase(0), m_owner(owner), m_data(data), m_lock(lock) {}

CLoadTextureImagesThread::~CLoadTextureImagesThread() {
  // Run reads this object's members: end it before they go.
  m_stopRequested = true;
  CSearchThreadBase::Stop();
}

void CLoadTextureImagesThread::Start() {
  m_running = true;
  CSearchThreadBase::Start();
}

void CLoadTextureImagesThread::Stop() {
  m_stop.Set();
  m_stopRequested = true;
}

void CLoadTextureImagesThread::Run() {
  if (m_data != nullptr) {
    for (const std::u16string& path : m_data->m_paths) {
      CMVTextureEntry picture;
      if (picture.LoadFromRaster(path) && picture.GetWidth() > 0 && picture.GetHeight() > 0) {
        TextureThumbnail thumbnail{path, TextureDisplayName(path), TiledThumbnail(picture)};
        {
          std::lock_guard lock(m_lock);
          m_ready.push_back(std::move(thumbnail));
        }
        ::PostMessageW(m_owner, TextureThumbnailsMessage(), 0, reinterpret_cast<LPARAM>(this));
      }
      if (m_stopRequested.exchange(false) || IsStopRequested()) break;
    }
  }
  m_running = false;
  ::PostMessageW(m_owner, EndTextureThreadMessage(), 0, reinterpret_cast<LPARAM>(this));
}

std::deque<TextureThumbnail> CLoadTextureImagesThread::TakeReady() {
  std::lock_guard lock(m_lock);
  return std::exchange(m_ready, {});
}

// ---- dialog ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(MVTextureDlg, CMVDialog)
  ON_WM_DESTROY()
  ON_NOTIFY(TVN_SELCHANGEDW, kTextureTreeId, MVTextureDlg::OnTreeSelChanged)
  ON_NOTIFY(TVN_SELCHANGEDA, kTextureTreeId, MVTextureDlg::OnTreeSelChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, kTextureListId, MVTextureDlg::OnListItemChanged)
  ON_NOTIFY(NM_DBLCLK, kTextureListId, MVTextureDlg::OnListDoubleClick)
  ON_BN_CLICKED(kTextureFitId, MVTextureDlg::OnFitClicked)
  ON_BN_CLICKED(kTextureAddId, MVTextureDlg::OnAddTexture)
END_MESSAGE_MAP()

MVTextureDlg::MVTextureDlg(CWnd* parent) : CMVDialog(kTextureDialogId, parent), m_root(mv::TexturesFolder()) {
  mv::TextureGalleryState().state = 0;
}

MVTextureDlg::~MVTextureDlg() = default;

BOOL MVTextureDlg::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_tree = std::make_unique<CCommonTreeControl>(this, kTextureTreeId);
  m_list = std::make_unique<CCommonListViewTextures>(this, kTextureListId);
  m_fit = std::make_unique<CMVButtonControl>(this, kTextureFitId);
  if (!m_root.empty() && m_root.back() != u'/') m_root += u'/';
  FillTree(m_root, nullptr);
  m_images = ImageList_Create(kTextureThumbSize, kTextureThumbSize, ILC_COLOR24, 4, 4);
  if (HWND list = m_list->GetControlWindow()) {
    ::SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
  }
  const std::u16string& last = mv::TextureGalleryState().lastCategory;
  if (last.empty() || !m_tree->SelectTopLevelItemByText(last.c_str())) {
    HWND tree = m_tree->GetControlWindow();
    if (tree != nullptr) {
      if (auto first = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0))) {
        m_tree->SelectItem(first);
      }
    }
  }
  return result;
}

void MVTextureDlg::FillTree(const std::u16string& folder, HTREEITEM item) {
  if (item != nullptr) {
    auto data = std::make_unique<MVBItemStrArrDataTex>();
    for (std::u16string_view extension : kTextureExtensions) {
      mv::FolderFind finder;
      bool more = finder.FindFile(folder + u"*." + std::u16string(extension));
      while (more) {
        more = finder.FindNextFile();
        if (finder.HasCurrent() && !finder.IsDirectory()) data->m_paths.push_back(finder.GetFilePath());
      }
    }
    if (!data->m_paths.empty()) {
      m_tree->SetItemData(item, reinterpret_cast<DWORD_PTR>(data.get()));
      m_categories.push_back(std::move(data));
    }
  }
  CSubfolderEnum subfolders;
  subfolders.Start(folder);
  while (subfolders.Next()) {
    const std::u16string name = subfolders.GetName();
    HTREEITEM child = m_tree->InsertItem(name.c_str(), item != nullptr ? item : TVI_ROOT);
    if (child != nullptr) FillTree(folder + name + u"/", child);
  }
}

void MVTextureDlg::OnTreeSelChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  HTREEITEM selected = m_tree->GetSelectedItem();
  const auto* data = selected != nullptr ? reinterpret_cast<const MVBItemStrArrDataTex*>(m_tree->GetItemData(selected))
                                         : nullptr;
  StartLoader(data);
}

void MVTextureDlg::StartLoader(const MVBItemStrArrDataTex* data) {
  if (m_loader != nullptr && m_loader->IsRunning()) m_loader->Stop();
  // The earlier category's thumbnails go at once; a stopped loader's late
  // ones are dropped as they arrive.
  ClearList();
  auto loader = std::make_unique<CLoadTextureImagesThread>(GetSafeHwnd(), data, m_listLock);
  m_loader = loader.get();
  m_loaders.push_back(std::move(loader));
  m_loader->Start();
  m_loader->WaitStarted();
}

void MVTextureDlg::ClearList() {
  std::lock_guard lock(m_listLock);
  if (m_list) {
    for (int i = m_list->GetItemCount() - 1; i >= 0; --i) m_list->SetItemData(i, nullptr);
    m_list->DeleteAllItems();
  }
  m_items.clear();
  if (m_images != nullptr) ImageList_RemoveAll(m_images);
}

void MVTextureDlg::AddReadyThumbnails() {
  if (m_loader == nullptr || !m_list) return;
  for (TextureThumbnail& thumbnail : m_loader->TakeReady()) {
    HBITMAP bitmap = ::CreateBitmap(kTextureThumbSize, kTextureThumbSize, 1, 32, thumbnail.pixels.data());
    if (bitmap == nullptr) continue;
    const int image = ImageList_Add(m_images, bitmap, nullptr);
    auto data = std::make_unique<CPreviewItemTextData>(bitmap, true);
    data->m_title = std::move(thumbnail.name);
    data->m_path = std::move(thumbnail.path);
    if (image < 0) continue;
    const int index = m_list->InsertItem(image, data->m_title.c_str(), image);
    if (index < 0) continue;
    m_list->SetItemData(index, data.get());
    m_items.push_back(std::move(data));
  }
}

LRESULT MVTextureDlg::OnThumbnailsReady(WPARAM, LPARAM lParam) {
  if (reinterpret_cast<CLoadTextureImagesThread*>(lParam) == m_loader) AddReadyThumbnails();
  return 0;
}

LRESULT MVTextureDlg::OnLoaderEnded(WPARAM, LPARAM lParam) {
  const auto* ended = reinterpret_cast<const CLoadTextureImagesThread*>(lParam);
  if (ended == m_loader) {
    AddReadyThumbnails();
    m_loader = nullptr;
  }
  // Only loaders of this dialog are deleted: the pointer is looked up, never trusted.
  const auto found = std::find_if(m_loaders.begin(), m_loaders.end(), [ended](const auto& l) { return l.get() == ended; });
  if (found != m_loaders.end()) m_loaders.erase(found);
  return 0;
}

LRESULT MVTextureDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TextureThumbnailsMessage()) return OnThumbnailsReady(wParam, lParam);
  if (message == EndTextureThreadMessage()) return OnLoaderEnded(wParam, lParam);
  return CMVDialog::WindowProc(message, wParam, lParam);
}

std::u16string MVTextureDlg::SelectedPicturePath() const {
  if (!m_list) return {};
  const int selected = m_list->GetFirstSelected();
  const auto* data = selected >= 0 ? dynamic_cast<const CPreviewItemTextData*>(m_list->GetItemData(selected)) : nullptr;
  return data != nullptr ? data->m_path : std::u16string();
}

void MVTextureDlg::OnListItemChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  const auto found = m_fitMap.find(SelectedPicturePath());
  m_fit->SetCheck(found != m_fitMap.end() && found->second ? BST_CHECKED : BST_UNCHECKED);
}

void MVTextureDlg::OnFitClicked() {
  const std::u16string path = SelectedPicturePath();
  if (!path.empty()) m_fitMap[path] = m_fit->GetCheck() == BST_CHECKED;
}

void MVTextureDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
  *result = 0;
  if (m_list && m_list->GetFirstSelected() >= 0) OnOK();
}

void MVTextureDlg::OnAddTexture() {
  std::u16string buffer(32768, u'\0');
  OPENFILENAMEW open{};
  open.lStructSize = sizeof(open);
  open.hwndOwner = GetSafeHwnd();
  open.lpstrFilter = u"Pictures\0*.bmp;*.dib;*.gif;*.ico;*.jpeg;*.jpg;*.png;*.pcx;*.tga;*.tif;*.tiff;*.xbm;*.xpm\0"
                     u"All files\0*.*\0\0";
  open.lpstrFile = buffer.data();
  open.nMaxFile = static_cast<DWORD>(buffer.size());
  open.Flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (!::GetOpenFileNameW(&open)) return;
  // One file: its path; several: the folder, then each name.
  std::vector<std::u16string> parts;
  for (std::size_t start = 0; start < buffer.size() && buffer[start] != u'\0';) {
    const std::size_t end = buffer.find(u'\0', start);
    parts.push_back(buffer.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::u16string> chosen;
  if (parts.size() == 1) {
    chosen = parts;
  } else if (parts.size() > 1) {
    std::u16string folder = parts[0];
    if (!folder.empty() && folder.back() != u'/') folder += u'/';
    for (std::size_t i = 1; i < parts.size(); ++i) chosen.push_back(folder + parts[i]);
  }
  HTREEITEM selected = m_tree->GetSelectedItem();
  auto* data = selected != nullptr ? reinterpret_cast<MVBItemStrArrDataTex*>(m_tree->GetItemData(selected)) : nullptr;
  if (data == nullptr) return;
  // A category's folder is known from its first picture; the loader reads
  // the category's list, so it is stopped before the list grows.
  if (m_loader != nullptr) m_loader->Stop();
  for (auto& loader : m_loaders) loader->WaitFinished();
  const std::u16string folder = data->m_paths.front().substr(0, data->m_paths.front().rfind(u'/') + 1);
  for (const std::u16string& source : chosen) {
    const std::u16string target = folder + StripFolder(source);
    std::error_code error;
    if (target == source) continue;
    std::filesystem::copy_file(mv::ToFileSystemPath(source), mv::ToFileSystemPath(target),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (!error && std::find(data->m_paths.begin(), data->m_paths.end(), target) == data->m_paths.end()) {
      data->m_paths.push_back(target);
    }
  }
  StartLoader(data);
}

void MVTextureDlg::OnOK() {
  if (IsLoading()) return;
  const std::u16string path = SelectedPicturePath();
  if (path.empty()) return;
  mv::TextureGalleryResults& results = mv::TextureGalleryState();
  const auto found = m_fitMap.find(path);
  results.fit = found != m_fitMap.end() && found->second;
  results.path = path;
  if (HTREEITEM top = m_tree->GetTopLevelAncestor(m_tree->GetSelectedItem())) {
    results.lastCategory = m_tree->GetItemText(top);
  }
  results.state = 1;
  EndDialog(IDOK);
}

void MVTextureDlg::OnCancel() {
  if (IsLoading()) return;
  mv::TextureGalleryState().state = 2;
  EndDialog(IDCANCEL);
}

void MVTextureDlg::OnDestroy() {
  // Loaders end before the list and the categories they read go.
  for (auto& loader : m_loaders) loader->Stop();
  m_loaders.clear();
  m_loader = nullptr;
  ClearList();
  if (HWND list = m_list ? m_list->GetControlWindow() : nullptr) ::SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
  if (m_images != nullptr) ImageList_Destroy(m_images);
  m_images = nullptr;
  if (m_tree) m_tree->DeleteAllItems();
  m_categories.clear();
  m_tree.reset();
  m_list.reset();
  m_fit.reset();
  CMVDialog::OnDestroy();
}

namespace mv {

TextureGalleryResults& TextureGalleryState() {
  static TextureGalleryResults results;
  return results;
}

std::u16string TexturesFolder() {
  std::u16string folder = GetModuleFolder();
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  return folder + u"Textures/";
}

const CMVTextureEntry* TakeTextureGalleryChoice(CIndexDecoder& tables, std::uint32_t& fillCode) {
  TextureGalleryResults& results = TextureGalleryState();
  const bool chosen = results.state == 1;
  results.state = 0;
  if (!chosen) return nullptr;
  auto entry = std::make_unique<CMVTextureEntry>();
  if (!entry->LoadFromRaster(results.path)) return nullptr;
  const CMVTextureEntry& kept = tables.AddTexture(std::move(entry));
  const std::uint32_t id = static_cast<std::uint32_t>(kept.GetId()) & CMVTextureEntry::kIdMask;
  fillCode = kColorTexture | id | (results.fit ? CMVTextureEntry::kScaleBit : 0u);
  return &kept;
}

std::uint32_t RunTextureGallery(CWnd* parent, CIndexDecoder& tables) {
  MVTextureDlg dialog(parent);
  if (dialog.DoModal() != IDOK) {
    TextureGalleryState().state = 0;
    return 0;
  }
  std::uint32_t code = 0;
  return TakeTextureGalleryChoice(tables, code) != nullptr ? code : 0;
}

}  // namespace mv
