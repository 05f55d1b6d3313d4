// The template gallery: the dialog through which new drawings start. The
// categories are the subfolders of the templates folder (and the recent
// files); the list shows the chosen category's templates as framed preview
// pictures. The user opens a template, asks for a blank document or goes
// to the Open dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/common_list_tree.h"
#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"
#include "dialogs/texture_dialog.h"
#include "platform/controls/common_controls_ext.h"

inline constexpr UINT kTemplateGalleryTemplateId = 129;
inline constexpr int kGalleryStartupCheckId = 1000;
inline constexpr int kGalleryTreeId = 1368;
inline constexpr int kGalleryDescriptionId = 1369;
inline constexpr int kGalleryListId = 1323;
inline constexpr int kGalleryBannerId = 72;
inline constexpr int kGalleryOpenId = 1370;
inline constexpr int kGalleryBlankId = 1270;
inline constexpr int kGalleryUnitsId = 1225;
// Side of a framed thumbnail; the picture inside is 128 pixels.
inline constexpr int kGalleryImageSide = 130;
inline constexpr int kGalleryPictureSide = 128;

// What the caller does after OK.
enum GalleryAction : std::int32_t {
  kGalleryNothing = 0,
  kGalleryOpenPath = 1,
  kGalleryShowOpen = 2,
  kGalleryNewBlank = 3,
};

// Whether a shape library that a template names can be found: `stored` as
// the template keeps it, `savedFolder` the folder it was saved in,
// `fileFolder` the folder it lies in now.
using ReferencedLibraryLocator = std::function<bool(const std::u16string& stored, const std::u16string& savedFolder,
                                                    const std::u16string& fileFolder)>;

// The application's side of the gallery: read at start, written back at OK
// (Cancel writes nothing).
struct TemplateGallerySettings {
  ReferencedLibraryLocator locateLibrary;   // empty: the stored place and the saved folder only
  std::u16string templatesFolder;
  std::vector<std::u16string> recentFiles;  // the recent-file list, first first
  std::u16string recentFilesText;           // the recent-files category; empty: none
  bool useStartupDlg = true;
  std::u16string startPage;                 // the top-level category selected at start
  // The unit system of the next new document: 1 US, 2 metric, 0 not chosen
  // (the locale's shows); out: the choice, -1 when none.
  std::int32_t unitSystem = 0;
};

// A category's files, full paths, in the order found.
class MVBItemStrArrData : public MVBItemUserData {
 public:
  std::vector<std::u16string> m_paths;
  // Files of any type: those without a title are named with their
  // extension, so that plan.mvd and plan.vdx can be told apart.
  bool m_anyType = false;
};

// A template's title and description read from the file without loading
// it, its path, and as its extra texts the shape libraries it names that
// `locate` does not find (its missing libraries). A file that cannot be
// read gives empty texts; a template or document (".mvt", ".mvd") that
// cannot be opened at all is reported (text 393) and gives null.
std::unique_ptr<CPreviewItemTextData> ReadTemplateInfo(const std::u16string& path,
                                                       const ReferencedLibraryLocator& locate = {});

class CDlgTemplGallery : public CMVDialog {
 public:
  explicit CDlgTemplGallery(TemplateGallerySettings& settings, CWnd* parent = nullptr);
  ~CDlgTemplGallery() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::u16string GetSelectedPath() const { return m_selectedPath; }
  std::int32_t m_action = kGalleryNothing;

 protected:
  void OnDestroy();
  void OnCategoryChanged(NMHDR* header, LRESULT* result);
  void OnTemplateClick(NMHDR* header, LRESULT* result);
  void OnTemplateDblClk(NMHDR* header, LRESULT* result);
  void OnOpenOther();
  void OnBlankDocument();
  void OnLButtonDown(UINT flags, CPoint point);

  void BuildCategoryTree();
  bool ScanTemplateFolder(const std::u16string& folder, HTREEITEM parent);
  void AddRecentFiles();
  void FillTemplateList(const MVBItemStrArrData& category);
  void ClearTemplateList();
  // Copies the picture's top-left 128 x 128 pixels into the framed canvas
  // and stores it as image `index`.
  void StoreFramed(HBITMAP picture, int index);
  void SaveStartCategory();

  TemplateGallerySettings& m_settings;
  std::unique_ptr<CMVStaticControl> m_description;
  std::unique_ptr<CMVButtonControl> m_startup;
  std::unique_ptr<CCommonTreeControl> m_tree;
  std::unique_ptr<CCommonListView> m_list;
  std::unique_ptr<CMVComboBoxControl> m_units;
  std::vector<std::unique_ptr<MVBItemStrArrData>> m_categories;  // owned data of the tree items
  HIMAGELIST m_images = nullptr;
  HBITMAP m_defaultThumbnail = nullptr;
  std::u16string m_selectedPath;

  DECLARE_MESSAGE_MAP()
};
