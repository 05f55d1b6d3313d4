// The HTML and picture export settings every document carries: the picture
// format, the picture settings (through the picture options dialog), four
// HTML switches and a background colour. OK writes them into the document;
// Cancel leaves it as it was.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/mv_color.h"
#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"
#include "exchange/export/html/image_export_dialog.h"

class CMVDocument;
class CMVPage;

inline constexpr UINT kHTMLPropertiesTemplateId = 556;

class CMVHTMLPropDlg : public CMVDialog {
 public:
  // What the picture format of an extension ("gif", "png", "jpg") stores;
  // none for a format the program does not know.
  using FormatLookup = std::function<std::optional<ImageFormatTraits>(std::u16string_view extension)>;

  // `view` (not owned, may be null) is the drawing view of the document's
  // current page: its zoom and selection serve the picture options.
  CMVHTMLPropDlg(CMVDocument& document, FormatLookup formats, const ImagePromptView* view = nullptr,
                 CWnd* parent = nullptr);
  ~CMVHTMLPropDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The page list: enabled only when the dialog is given pages, which no
  // caller does; filling it only empties it.
  void EnablePageList(bool enable);
  void FillPageList(int scope);

  CMVPage* m_page = nullptr;  // the page the picture options preview; null: the first

  // The working copy.
  int m_format = 0;  // 0 GIF, 1 PNG, 2 JPEG
  ImageExportParams m_image;
  int m_quality = 75;
  bool m_showPreview = true;
  MV_COLOR m_background;
  bool m_exportHyperlinks = true, m_addPrevNextLinks = true, m_exportLinkedDocs = true, m_createFolder = true;

 protected:
  void OnImageProperties();
  void OnBackgroundColour();
  LRESULT OnDrawItem(WPARAM, LPARAM);

 private:
  void DrawColourButton(const DRAWITEMSTRUCT& item) const;

  CMVDocument& m_document;
  FormatLookup m_formats;
  const ImagePromptView* m_view;
  std::unique_ptr<CMVButtonControl> m_exportLinkedBox, m_gifRadio, m_pngRadio, m_jpegRadio, m_createFolderBox,
      m_prevNextBox, m_colourButton, m_hyperlinksBox, m_imageButton;
  std::unique_ptr<CMVListControl> m_pageList;

  DECLARE_MESSAGE_MAP()
};
