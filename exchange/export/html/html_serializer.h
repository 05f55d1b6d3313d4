// The HTML export: a small web site made of one PNG picture of each
// exported page, HTML pages generated from the files of a template folder,
// a client-side image map on each page that makes the shapes' hyperlinks
// clickable, and a frameset page that shows the first exported page.
//
// A template folder holds "Template.html" and "Template-pic.html", and may
// hold "Template_hdr.html" and "Template_preview_bar.html"; they start with
// the UTF-8 byte order mark and use the placeholders #!name#! listed in
// html_placeholders.cpp. Its PNG, GIF and JS files are copied beside the
// pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"

class CMavelDoc;
class CMVDocument;
class CMVHyperLink;
class CMVPage;
class CMVTool;

namespace mv {

class CMVPageWalker;

// What the export asks of the user and shows while it runs.
class IHTMLExportUi {
 public:
  virtual ~IHTMLExportUi() = default;
  // A warning with Yes and No; true unless the answer is No.
  virtual bool AskYesNo(const std::u16string& text) = 0;
  virtual void Warn(const std::u16string& text) = 0;
  virtual void BeginProgress(int range, const std::u16string& message) = 0;
  virtual void StepProgress() = 0;
  virtual void EndProgress() = 0;
};

// A clickable area of the page whose image map is being built: its outline
// (document points, then picture pixels), its href and its hyperlink.
struct HTMLLinkArea {
  std::vector<MVDPoint> outline;
  std::u16string href;
  const CMVHyperLink* link = nullptr;
};

class CMVHTMLSerializer {
 public:
  // The ui defaults to message boxes and a progress window.
  explicit CMVHTMLSerializer(IHTMLExportUi* ui = nullptr);
  ~CMVHTMLSerializer();
  CMVHTMLSerializer(const CMVHTMLSerializer&) = delete;
  CMVHTMLSerializer& operator=(const CMVHTMLSerializer&) = delete;

  void SetCurrentPageOnly(bool on) { m_currentPageOnly = on; }
  void SetExportLinkedDocs(bool on) { m_exportLinkedDocs = on; }
  void SetOpenResult(bool on) { m_openResult = on; }

  // Writes the site for the frameset page `outputPath` from the template
  // folder (a full path without a trailing separator). True when every step
  // up to the picture pages succeeded; failures are reported to the user.
  bool Export(CMavelDoc& document, const std::u16string& outputPath, const std::u16string& templateFolder);
  // The same for a document without windows; `currentPage` is the page a
  // current-page export takes (the first page when null).
  bool Export(CMVDocument& document, CMVPage* currentPage, const std::u16string& outputPath,
              const std::u16string& templateFolder);

  // Exposed for tests: the text with every placeholder replaced for the
  // exported page `index`.
  std::u16string ExpandPlaceholders(std::u16string text, std::size_t index);
  // The href of an area on a page of `owner` (empty when none).
  std::u16string LinkHref(const HTMLLinkArea& area, CMVDocument& owner);
  static std::u16string PolygonCoords(const std::vector<MVDPoint>& outline);
  static std::u16string FileLinkUrl(const std::u16string& path, const std::u16string& folder);
  static std::u16string NormalizeUrl(const std::u16string& text);
  const std::vector<std::u16string>& PageFiles() const { return m_pageFiles; }

 private:
  bool PrepareFolder(const std::u16string& folder);
  void ListTemplateFiles(const std::u16string& folder);
  void BuildPageLists(CMVDocument& document, CMVPage* currentPage);
  void AddPage(CMVPage& page, const std::u16string& base);
  int CopyTemplateResources();
  bool SavePageImages(CMVPage& page, const std::u16string& imageName, const std::u16string& previewName,
                      bool makePreview);
  bool WriteFrameset();
  // One of the four page kinds; false when the loop stopped.
  bool WriteFromTemplate(const char16_t* templateName, const char16_t* suffix, bool checkTemplate);
  std::u16string ReadTemplate(const std::u16string& path, bool& opened) const;
  std::u16string PlaceholderText(int number, std::size_t index);
  std::u16string ImageMap(std::size_t index);
  std::u16string PreviewRows(std::size_t index, bool cells) const;
  std::u16string NavigateButton(std::size_t index, bool next) const;
  void OpenResult();
  std::u16string Text(int number) const;

  std::unique_ptr<IHTMLExportUi> m_ownUi;
  IHTMLExportUi* m_ui;
  bool m_hasHeaderTemplate = false;
  bool m_hasPreviewBar = false;
  bool m_currentPageOnly = false;
  bool m_exportLinkedDocs = true;
  bool m_openResult = false;
  bool m_replaceExisting = false;
  bool m_pageOfMainDocument = false;
  CMVDocument* m_document = nullptr;
  std::u16string m_templateFolder;
  std::u16string m_outputFolder;  // with a trailing separator
  std::u16string m_outputTitle;
  std::u16string m_imageExtension = u"png";
  std::unique_ptr<CMVPageWalker> m_pageWalker;
  std::vector<CMVPage*> m_pages;
  std::vector<std::u16string> m_imageNames;
  std::vector<std::u16string> m_previewNames;
  std::vector<std::u16string> m_pageFiles;
  std::vector<CMVDocument*> m_visitedDocuments;
  std::vector<std::u16string> m_templateFiles;
  std::vector<HTMLLinkArea> m_linkAreas;
};

// The file name with `suffix` put before its last '.'.
std::u16string InsertBeforeExtension(const std::u16string& name, std::u16string_view suffix);

}  // namespace mv
