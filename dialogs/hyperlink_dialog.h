// The hyperlink dialog: sets what the selection links to (nothing, an
// Internet address, a file or program, optionally a page and object inside
// a native document, or a page and object of the current document). The
// opener fills the members, runs it and reads them back after OK; the
// addresses and files typed are remembered in two application-wide lists.
// Nothing here launches anything but through the safe opener.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVDocument;

inline constexpr UINT kHyperlinkTemplateId = 461;

namespace mv {
namespace hyperlink_ids {
inline constexpr int kRelative = 1000, kNone = 1001, kAddress = 1002, kFile = 1003, kCurrentDoc = 1004;
inline constexpr int kAddressCombo = 1160, kFileCombo = 1161, kDocPages = 1163, kDocObjects = 1164;
inline constexpr int kFilePageCheck = 1165, kDocObjectLabel = 1166, kBrowseWeb = 1167, kBrowseFile = 1168;
inline constexpr int kGoToLink = 1172, kDocPageLabel = 1130, kFilePages = 1131, kFileObjects = 1132;
inline constexpr int kFileObjectLabel = 1133;
}  // namespace hyperlink_ids

struct HyperlinkFileEntry {
  std::u16string path;
  bool relative = false;
  friend bool operator==(const HyperlinkFileEntry&, const HyperlinkFileEntry&) = default;
};

// The application's lists of earlier addresses and files, in their order.
class HyperlinkHistories {
 public:
  virtual ~HyperlinkHistories() = default;
  virtual std::vector<std::u16string> Addresses() const = 0;
  virtual std::vector<HyperlinkFileEntry> Files() const = 0;
  virtual void AddAddress(const std::u16string& address) = 0;
  virtual void AddFile(const HyperlinkFileEntry& entry) = 0;
};

// Reads a file as a document without a window (null when it is not one).
using LinkedDocumentLoader = std::function<std::unique_ptr<CMVDocument>(const std::u16string& path)>;
}  // namespace mv

class CMVHyperlinkDlg : public CMVDialog {
 public:
  enum Kind : std::int32_t { kNoLink = 0, kAddressLink = 1, kFileLink = 2, kPageLink = 3 };

  explicit CMVHyperlinkDlg(CWnd* parent = nullptr);
  ~CMVHyperlinkDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // In: what the dialog shows; out after OK: what was chosen.
  std::int32_t m_kind = kNoLink;
  std::u16string m_address;
  std::u16string m_filePath;  // relative to the edited document's folder when m_relative
  std::int32_t m_relative = 0;
  std::int32_t m_pageId = -1;
  std::int32_t m_objectId = -1;
  bool m_goTo = false;  // closed by Go to link

  CMVDocument* m_document = nullptr;                 // the document being edited, not owned
  mv::HyperlinkHistories* m_histories = nullptr;     // not owned; none: nothing remembered
  mv::LinkedDocumentLoader m_loadDocument;           // none: file pages are not offered
  std::function<bool()> m_saveDocument;              // saves a never-saved document (asks for a name)
  std::u16string m_searchPage = u"https://duckduckgo.com/";  // what Browse opens

  // The edited document's folder, empty for a never-saved one.
  std::u16string DocumentFolder() const;
  // Whether a path names a native document whose pages can be listed
  // (extension exactly "mvd", "mvx" or "mvt").
  static bool HasPagedExtension(std::u16string_view path);

 protected:
  void OnDestroy();
  void OnKindClicked(UINT id);
  void OnDocPageChosen();
  void OnFilePageChosen();
  void OnFileChosen();
  void OnFileEdited();
  void OnRelativeClicked();
  void OnFilePageCheckClicked();
  void OnBrowseWeb();
  void OnBrowseFile();
  void OnGoToLink();

  void DisableAll();
  void EnableFileSection();
  void UpdatePageCheck();
  void FileChanged();
  bool OpenTargetDocument();
  void SetUpFileSection();
  void SetUpCurrentDocument();
  void Collect();
  CMVComboBoxControl& Combo(int id);
  CMVControl& Control(int id);

  std::vector<std::unique_ptr<CMVControl>> m_controls;  // created on initialisation
  std::unique_ptr<CMVDocument> m_target;               // the file target, read to list its pages

  DECLARE_MESSAGE_MAP()
};

// Fills a page list with the document's pages (the page as item data's
// identifier) and selects the one with `pageId`, else the first.
void FillHyperlinkPageList(CMVComboBoxControl& pages, CMVDocument* document, std::int32_t pageId);
// Fills an object list with "None" (-1) and the objects of the page chosen
// in `pages`; selects the one with `objectId`, else "None".
void FillHyperlinkObjectList(CMVComboBoxControl& objects, CMVComboBoxControl& pages, CMVDocument* document,
                             std::int32_t objectId);
