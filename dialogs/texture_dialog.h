// The texture gallery: a tree of category folders under the program's
// Textures folder and, for the selected category, its pictures as 64 x 64
// tiled thumbnails that a background loader makes. The choice is left in
// process-wide results that the fill colour lists take after OK.
//
// The window system belongs to one thread, so the loader never touches
// the list: it decodes the pictures and tiles the thumbnails' pixels, queues
// them under the list lock and posts; the dialog adds them to the list.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/util/search_thread_base.h"
#include "dialogs/common_list_tree.h"
#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVTextureEntry;
class CIndexDecoder;
class MVTextureDlg;

inline constexpr UINT kTextureDialogId = 133;
inline constexpr int kTextureListId = 1439;
inline constexpr int kTextureTreeId = 1440;
inline constexpr int kTextureAddId = 1269;
inline constexpr int kTextureFitId = 3080;
inline constexpr int kTextureThumbSize = 64;

// Data of a tree item: tree items only point at these; the dialog owns them.
class MVBItemUserData {
 public:
  virtual ~MVBItemUserData() = default;
};

// A category's picture files, full paths, in the order they were found.
class MVBItemStrArrDataTex : public MVBItemUserData {
 public:
  std::vector<std::u16string> m_paths;
};

// One finished thumbnail: 32-bit pixels (blue, green, red, alpha bytes),
// top row first.
struct TextureThumbnail {
  std::u16string path;
  std::u16string name;
  std::vector<std::uint32_t> pixels;
};

class CLoadTextureImagesThread : public CSearchThreadBase {
 public:
  // `data` may be null (a category without pictures); it and `lock` outlive
  // the loader.
  CLoadTextureImagesThread(HWND owner, const MVBItemStrArrDataTex* data, std::mutex& lock);
  ~CLoadTextureImagesThread() override;

  void Start() override;
  // Asks for a stop without waiting.
  void Stop() override;
  void Run() override;

  bool IsRunning() const { return m_running; }
  // The thumbnails made since the last call (taken under the list lock).
  std::deque<TextureThumbnail> TakeReady();

 private:
  HWND m_owner;
  const MVBItemStrArrDataTex* m_data;
  std::mutex& m_lock;
  std::deque<TextureThumbnail> m_ready;  // under m_lock
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_stopRequested{false};
};

class MVTextureDlg : public CMVDialog {
 public:
  explicit MVTextureDlg(CWnd* parent = nullptr);
  ~MVTextureDlg() override;

  // The folder whose subfolders are the categories, with a trailing '/';
  // by default the program's Textures folder. Set before DoModal.
  void SetRootFolder(std::u16string folder) { m_root = std::move(folder); }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // For tests and the owner: whether the current loader still runs.
  bool IsLoading() const { return m_loader != nullptr && m_loader->IsRunning(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy();
  void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  void OnListItemChanged(NMHDR* header, LRESULT* result);
  void OnListDoubleClick(NMHDR* header, LRESULT* result);
  void OnFitClicked();
  void OnAddTexture();
  LRESULT OnThumbnailsReady(WPARAM wParam, LPARAM lParam);
  LRESULT OnLoaderEnded(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void FillTree(const std::u16string& folder, HTREEITEM item);
  void StartLoader(const MVBItemStrArrDataTex* data);
  void AddReadyThumbnails();
  void ClearList();
  std::u16string SelectedPicturePath() const;

  std::u16string m_root;
  std::unique_ptr<CCommonTreeControl> m_tree;
  std::unique_ptr<CCommonListViewTextures> m_list;
  std::unique_ptr<CMVButtonControl> m_fit;
  HIMAGELIST m_images = nullptr;
  std::vector<std::unique_ptr<MVBItemStrArrDataTex>> m_categories;
  std::vector<std::unique_ptr<CPreviewItemTextData>> m_items;  // the list's item data
  CLoadTextureImagesThread* m_loader = nullptr;                // the current one, in m_loaders
  std::vector<std::unique_ptr<CLoadTextureImagesThread>> m_loaders;  // started, end message not yet seen
  std::map<std::u16string, bool> m_fitMap;
  std::mutex m_listLock;
};

namespace mv {

// The gallery's results, process-wide: state 0 none, 1 OK, 2 cancelled.
struct TextureGalleryResults {
  int state = 0;
  bool fit = false;
  std::u16string path;
  std::u16string lastCategory;  // top-level category of the last OK
};
TextureGalleryResults& TextureGalleryState();

// The program's Textures folder, with a trailing '/'.
std::u16string TexturesFolder();

// The reader's side: after OK (state 1) loads the chosen picture as a
// texture entry scaled to the shape when the fit flag was set, registers it
// in `tables` and answers the kept entry's fill code (the texture kind and
// its identifier); the state goes back to 0. Null when the state was not 1
// or the picture no longer loads; the state is reset either way.
const CMVTextureEntry* TakeTextureGalleryChoice(CIndexDecoder& tables, std::uint32_t& fillCode);

// The gallery run modally over `parent`, its choice registered in
// `tables`: the fill code, or 0 after Cancel or when nothing was chosen.
std::uint32_t RunTextureGallery(CWnd* parent, CIndexDecoder& tables);

}  // namespace mv
