#include "exchange/export/html/html_properties_dialog.h"

#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "platform/controls/common_dialogs.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kGifRadioId = 1001;
constexpr int kPngRadioId = 1002;
constexpr int kJpegRadioId = 1003;
constexpr int kImagePropertiesId = 1004;
constexpr int kHyperlinksBoxId = 1015;
constexpr int kPrevNextBoxId = 1016;
constexpr int kLinkedDocsBoxId = 1017;
constexpr int kCreateFolderBoxId = 1018;
constexpr int kBackgroundButtonId = 1021;
constexpr int kPageListId = 1022;
constexpr const char16_t* kFormatExtensions[3] = {u"gif", u"png", u"jpg"};

void SetBox(CMVButtonControl& box, bool on) { box.SetCheck(on ? BST_CHECKED : BST_UNCHECKED); }
bool BoxOn(const CMVButtonControl& box) { return box.GetCheck() == BST_CHECKED; }

}  // namespace

BEGIN_MESSAGE_MAP(CMVHTMLPropDlg, CMVDialog)
  ON_BN_CLICKED(1004, OnImageProperties)
  ON_BN_CLICKED(1021, OnBackgroundColour)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CMVHTMLPropDlg::CMVHTMLPropDlg(CMVDocument& document, FormatLookup formats, const ImagePromptView* view,
                               CWnd* parent)
    : CMVDialog(kHTMLPropertiesTemplateId, parent), m_document(document), m_formats(std::move(formats)), m_view(view) {
  const DocImageExportSettings& stored = document.GetImageExportSettings();
  m_format = stored.imageFormat;
  m_image.scope = stored.objectScope;
  m_image.sizeMode = stored.sizeMode;
  m_image.colourType = stored.colorType;
  m_image.width = static_cast<std::int32_t>(stored.width);
  m_image.height = static_cast<std::int32_t>(stored.height);
  m_image.scale = m_image.sizeMode == 1 && view != nullptr ? view->zoom : 1.0;
  m_quality = stored.quality;
  m_background = stored.background;
  m_exportHyperlinks = stored.exportHyperlinks != 0;
  m_addPrevNextLinks = stored.addPrevNextLinks != 0;
  m_exportLinkedDocs = stored.exportLinkedDocuments != 0;
  m_createFolder = stored.createFolder != 0;
}

CMVHTMLPropDlg::~CMVHTMLPropDlg() = default;

BOOL CMVHTMLPropDlg::OnInitDialog() {
  CMVDialog::OnInitDialog();
  m_exportLinkedBox = std::make_unique<CMVButtonControl>(this, kLinkedDocsBoxId);
  m_gifRadio = std::make_unique<CMVButtonControl>(this, kGifRadioId);
  m_pngRadio = std::make_unique<CMVButtonControl>(this, kPngRadioId);
  m_jpegRadio = std::make_unique<CMVButtonControl>(this, kJpegRadioId);
  m_createFolderBox = std::make_unique<CMVButtonControl>(this, kCreateFolderBoxId);
  m_prevNextBox = std::make_unique<CMVButtonControl>(this, kPrevNextBoxId);
  m_colourButton = std::make_unique<CMVButtonControl>(this, kBackgroundButtonId);
  m_hyperlinksBox = std::make_unique<CMVButtonControl>(this, kHyperlinksBoxId);
  m_pageList = std::make_unique<CMVListControl>(this, kPageListId);
  m_imageButton = std::make_unique<CMVButtonControl>(this, kImagePropertiesId);

  SetBox(*m_gifRadio, m_format == 0);
  SetBox(*m_pngRadio, m_format == 1);
  SetBox(*m_jpegRadio, m_format == 2);
  SetBox(*m_exportLinkedBox, m_exportLinkedDocs);
  SetBox(*m_createFolderBox, m_createFolder);
  SetBox(*m_prevNextBox, m_addPrevNextLinks);
  SetBox(*m_hyperlinksBox, m_exportHyperlinks);

  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_WIDTH;
  column.fmt = LVCFMT_LEFT;
  column.cx = 400;
  m_pageList->InsertColumn(0, column);
  FillPageList(m_image.scope);
  EnablePageList(false);
  return TRUE;
}

void CMVHTMLPropDlg::EnablePageList(bool enable) {
  if (enable)
    m_pageList->Enable();
  else
    m_pageList->Disable();
}

void CMVHTMLPropDlg::FillPageList(int scope) {
  (void)scope;  // pages are listed only when a caller gives them; none does
  m_pageList->DeleteAllItems();
}

void CMVHTMLPropDlg::OnImageProperties() {
  const int format = BoxOn(*m_pngRadio) ? 1 : BoxOn(*m_jpegRadio) ? 2 : 0;
  // A format the program does not know is offered in every colour depth.
  ImageFormatTraits traits;
  traits.colourDepths = CImagePrompt::kDepthBlackWhite | CImagePrompt::kDepthGrey | CImagePrompt::kDepthPalette |
                        CImagePrompt::kDepthTrueColour;
  if (m_formats)
    if (const std::optional<ImageFormatTraits> known = m_formats(kFormatExtensions[format])) traits = *known;
  CImagePrompt prompt(nullptr, m_view);
  prompt.m_hasQuality = traits.hasQuality;
  prompt.m_colourDepths = traits.colourDepths;
  prompt.m_document = &m_document;
  prompt.m_page = m_page != nullptr ? m_page : (m_document.GetPageCount() > 0 ? m_document.GetPageAt(0) : nullptr);
  prompt.m_scope = m_image.scope;
  prompt.m_colourType = m_image.colourType;
  prompt.m_sizeMode = m_image.sizeMode;
  prompt.m_width = m_image.width;
  prompt.m_height = m_image.height;
  prompt.m_quality = m_quality;
  prompt.m_showPreview = m_showPreview;
  if (prompt.DoModal() != IDOK) return;
  prompt.GetParams(&m_image);
  m_quality = prompt.m_quality;
  m_showPreview = prompt.m_showPreview;
  m_image.scale = m_image.sizeMode == 1 && m_view != nullptr ? m_view->zoom : 1.0;
  FillPageList(m_image.scope);
}

void CMVHTMLPropDlg::OnBackgroundColour() {
  COLORREF custom[16] = {};
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = GetSafeHwnd();
  choose.rgbResult = m_background.GetRGB(m_document.GetIndexDecoder().GetPalette()) & 0x00FFFFFFu;
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&choose)) return;
  // Kept as an RGB colour: a palette entry would change with the palette.
  m_background = MV_COLOR(kColorRgb | (choose.rgbResult & 0x00FFFFFFu));
  m_colourButton->Redraw();
}

LRESULT CMVHTMLPropDlg::OnDrawItem(WPARAM control, LPARAM item) {
  if (static_cast<int>(control) != kBackgroundButtonId) return Default();
  DrawColourButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(item));
  return TRUE;
}

void CMVHTMLPropDlg::DrawColourButton(const DRAWITEMSTRUCT& item) const {
  const HDC dc = item.hDC;
  RECT r = item.rcItem;
  FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  if (item.itemState & ODS_SELECTED)
    Draw3dRect(dc, &r, shadow, highlight);
  else
    Draw3dRect(dc, &r, highlight, shadow);
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  InflateRect(&r, -3, -3);
  HPEN pen = CreatePen(PS_SOLID, 1, disabled ? GetSysColor(COLOR_BTNHIGHLIGHT) : RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  RoundRect(dc, r.left, r.top, r.right, r.bottom, 4, 4);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  InflateRect(&r, -2, -2);
  // The swatch is the colour value taken as RGB, as it was stored.
  HBRUSH swatch = CreateSolidBrush(disabled ? GetSysColor(COLOR_GRAYTEXT) : (m_background.GetCode() & 0x00FFFFFFu));
  FillRect(dc, &r, swatch);
  DeleteObject(swatch);
}

void CMVHTMLPropDlg::OnOK() {
  m_format = BoxOn(*m_pngRadio) ? 1 : BoxOn(*m_jpegRadio) ? 2 : 0;
  m_exportHyperlinks = BoxOn(*m_hyperlinksBox);
  m_addPrevNextLinks = BoxOn(*m_prevNextBox);
  m_exportLinkedDocs = BoxOn(*m_exportLinkedBox);
  m_createFolder = BoxOn(*m_createFolderBox);
  DocImageExportSettings& stored = m_document.GetImageExportSettings();
  stored.objectScope = m_image.scope;
  stored.sizeMode = m_image.sizeMode;
  stored.colorType = m_image.colourType;
  stored.width = m_image.width;
  stored.height = m_image.height;
  stored.quality = static_cast<std::int16_t>(m_quality);
  stored.background = m_background;
  stored.exportHyperlinks = m_exportHyperlinks ? 1 : 0;
  stored.addPrevNextLinks = m_addPrevNextLinks ? 1 : 0;
  stored.exportLinkedDocuments = m_exportLinkedDocs ? 1 : 0;
  stored.createFolder = m_createFolder ? 1 : 0;
  stored.imageFormat = m_format;
  CMVDialog::OnOK();
}
