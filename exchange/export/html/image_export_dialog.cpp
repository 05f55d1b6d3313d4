#include "exchange/export/html/image_export_dialog.h"

#include <algorithm>

#include "core/dc/metafile_export_size.h"
#include "dialogs/preview_control.h"
#include "docwindows/document_host.h"
#include "docwindows/page_render.h"
#include "exchange/export/html/dialog_numbers.h"
#include "platform/gdi/dib32.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr int kSizeRadioIds[4] = {1067, 1107, 1068, 1108};    // by size mode
constexpr int kColourRadioIds[4] = {1069, 1084, 1085, 1086};  // by colour type - 1
constexpr int kScopeRadioIds[3] = {1106, 1105, 1104};         // by scope
constexpr int kWidthEditId = 1177;
constexpr int kHeightEditId = 1178;
constexpr int kQualityBarId = 1110;
constexpr int kQualityValueId = 1112;
constexpr int kQualityLabelId = 1115;
constexpr int kPreviewAreaId = 1113;
constexpr int kShowPreviewId = 1114;
constexpr int kTransparencyId = 1116;

bool IsChecked(const std::unique_ptr<CMVButtonControl>& box) { return box->GetCheck() == BST_CHECKED; }

int EditNumber(const CMVEditControl& edit) {
  CString text;
  edit.GetText(text);
  const std::int32_t value = mv::LeadingInt32(text.Str());
  return value == 0 ? 1 : value;  // an empty, zero or non-numeric size asks for one pixel
}

// The preview control draws GDI bitmaps in any window; the rendered picture
// goes over white, so that transparent parts show as the page would.
HBITMAP PreviewBitmapOf(GpBitmap& picture) {
  Gdiplus::BitmapData locked{};
  if (GdipBitmapLockBits(&picture, nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppPARGB, &locked) !=
      Gdiplus::Ok)
    return nullptr;
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = mv::CreateTopDownDib32(static_cast<int>(locked.Width), static_cast<int>(locked.Height), &bits);
  if (bitmap != nullptr)
    for (UINT y = 0; y < locked.Height; ++y) {
      const auto* from = static_cast<const std::uint8_t*>(locked.Scan0) + std::ptrdiff_t(y) * locked.Stride;
      std::uint8_t* to = bits + std::size_t(y) * locked.Width * 4;
      for (UINT x = 0; x < locked.Width; ++x, from += 4, to += 4) {
        const int uncovered = 255 - from[3];
        for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>(std::min(255, from[c] + uncovered));
        to[3] = 255;
      }
    }
  GdipBitmapUnlockBits(&picture, &locked);
  return bitmap;
}

void ShowNumber(CMVEditControl& edit, int value) {
  CString text;
  text.Format(u"%d", value);
  edit.SetText(text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CImagePrompt, CMVDialog)
  ON_BN_CLICKED(1068, OnFitToSize)
  ON_BN_CLICKED(1067, OnFixedSize)
  ON_BN_CLICKED(1107, OnFixedSize)
  ON_BN_CLICKED(1108, OnFixedSize)
  ON_CONTROL(EN_KILLFOCUS, 1177, OnSizeEditLeft)
  ON_CONTROL(EN_KILLFOCUS, 1178, OnSizeEditLeft)
  ON_BN_CLICKED(1114, OnOptionClicked)
  ON_BN_CLICKED(1069, OnOptionClicked)
  ON_BN_CLICKED(1084, OnOptionClicked)
  ON_BN_CLICKED(1085, OnOptionClicked)
  ON_BN_CLICKED(1086, OnOptionClicked)
  ON_BN_CLICKED(1104, OnOptionClicked)
  ON_BN_CLICKED(1105, OnOptionClicked)
  ON_BN_CLICKED(1106, OnOptionClicked)
  ON_BN_CLICKED(1116, OnOptionClicked)
  ON_MESSAGE(WM_HSCROLL, OnQualityScroll)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CImagePrompt::CImagePrompt(CWnd* parent, const ImagePromptView* view)
    : CMVDialog(kImageExportTemplateId, parent), m_view(view) {}

CImagePrompt::~CImagePrompt() = default;

void CImagePrompt::SetParams(const ImageExportParams* params) {
  if (params == nullptr) return;
  m_scope = params->scope;
  m_sizeMode = params->sizeMode;
  m_colourType = params->colourType;
  m_width = params->width;
  m_height = params->height;
  m_showPreview = params->showPreview != 0;
  m_transparency = params->transparency != 0;
}

ImageExportParams* CImagePrompt::GetParams(ImageExportParams* params) const {
  if (params == nullptr) return nullptr;
  params->scope = m_scope;
  params->sizeMode = m_sizeMode;
  params->colourType = m_colourType;
  params->width = m_width;
  params->height = m_height;
  params->showPreview = m_showPreview ? 1 : 0;
  params->transparency = m_transparency ? 1 : 0;
  return params;
}

BOOL CImagePrompt::OnInitDialog() {
  CMVDialog::OnInitDialog();
  for (int i = 0; i < 4; ++i) m_sizeRadios[i] = std::make_unique<CMVButtonControl>(this, kSizeRadioIds[i]);
  for (int i = 0; i < 4; ++i) m_colourRadios[i] = std::make_unique<CMVButtonControl>(this, kColourRadioIds[i]);
  for (int i = 0; i < 3; ++i) m_scopeRadios[i] = std::make_unique<CMVButtonControl>(this, kScopeRadioIds[i]);
  m_widthEdit = std::make_unique<CMVEditControl>(this, kWidthEditId);
  m_heightEdit = std::make_unique<CMVEditControl>(this, kHeightEditId);
  m_qualityBar = std::make_unique<CMVSliderControl>(this, kQualityBarId);
  m_qualityValue = std::make_unique<CMVStaticTextControl>(this, kQualityValueId);
  m_qualityLabel = std::make_unique<CMVStaticTextControl>(this, kQualityLabelId);
  m_previewBox = std::make_unique<CMVButtonControl>(this, kShowPreviewId);
  m_transparencyBox = std::make_unique<CMVButtonControl>(this, kTransparencyId);
  m_preview = std::make_unique<CPreviewControl>();
  m_preview->SubclassDlgItem(kPreviewAreaId, this);

  for (int i = 0; i < 4; ++i) m_sizeRadios[i]->SetCheck(m_sizeMode == i ? BST_CHECKED : BST_UNCHECKED);
  EnableSizeEdits(m_sizeMode == 2);
  ShowSize();

  // A colour type the format cannot store falls back to its deepest one.
  const bool keeps = m_colourType >= 1 && m_colourType <= 4 && (m_colourDepths & (1 << (m_colourType - 1))) != 0;
  if (!keeps) {
    m_colourType = 0;
    for (int type = 4; type >= 1 && m_colourType == 0; --type)
      if (m_colourDepths & (1 << (type - 1))) m_colourType = type;
  }
  for (int i = 0; i < 4; ++i) {
    const bool offered = (m_colourDepths & (1 << i)) != 0;
    if (offered)
      m_colourRadios[i]->Enable();
    else
      m_colourRadios[i]->Disable();
    m_colourRadios[i]->SetCheck(m_colourType == i + 1 ? BST_CHECKED : BST_UNCHECKED);
  }

  m_qualityBar->SetPos(m_quality);

  if (m_view != nullptr && m_view->selection.empty()) {
    m_scopeRadios[2]->Disable();
    if (m_scope == 2) m_scope = 0;
  }
  for (int i = 0; i < 3; ++i) m_scopeRadios[i]->SetCheck(m_scope == i ? BST_CHECKED : BST_UNCHECKED);

  ShowQualityText();
  if (m_hasQuality != 0) {
    for (int i = 0; i < 4; ++i)
      if (m_colourDepths & (1 << i))
        m_colourRadios[i]->Show();
      else
        m_colourRadios[i]->Hide();
    m_qualityBar->Show();
    m_qualityValue->Show();
    m_qualityLabel->Show();
  } else {
    m_qualityBar->Hide();
    m_qualityValue->Hide();
    m_qualityLabel->Hide();
  }

  m_transparencyBox->SetCheck(m_transparency ? BST_CHECKED : BST_UNCHECKED);
  if (m_transparencyPossible)
    m_transparencyBox->Show();
  else
    m_transparencyBox->Hide();
  m_previewBox->SetCheck(m_showPreview ? BST_CHECKED : BST_UNCHECKED);

  // Sizes no edit can hold: the first preview always counts as a change.
  m_width = m_height = -1;
  UpdatePreview();
  return TRUE;
}

void CImagePrompt::EnableSizeEdits(bool enable) {
  for (CMVEditControl* edit : {m_widthEdit.get(), m_heightEdit.get()})
    if (enable)
      edit->Enable();
    else
      edit->Disable();
}

void CImagePrompt::ShowQualityText() {
  CString text;
  text.Format(u"%d%%", m_quality);
  m_qualityValue->SetText(text);
}

// The edits hold the size in the units the format is asked in: the
// monitor's own pixels for metafiles, the picture's pixels otherwise.
void CImagePrompt::ShowSize() {
  std::int32_t width = m_width, height = m_height;
  ConvertMetafileExportSize(width, height, m_formatCode, true);
  ShowNumber(*m_widthEdit, width);
  ShowNumber(*m_heightEdit, height);
}

bool CImagePrompt::ReadControls() {
  std::int32_t width = EditNumber(*m_widthEdit), height = EditNumber(*m_heightEdit);
  ConvertMetafileExportSize(width, height, m_formatCode, false);
  int colourType = 4;
  for (int i = 0; i < 3; ++i)
    if (IsChecked(m_colourRadios[i])) {
      colourType = i + 1;
      break;
    }
  int sizeMode = 3;
  for (int i = 0; i < 3; ++i)
    if (IsChecked(m_sizeRadios[i])) {
      sizeMode = i;
      break;
    }
  const int scope = IsChecked(m_scopeRadios[2]) ? 2 : IsChecked(m_scopeRadios[1]) ? 1 : 0;
  const int quality = m_qualityBar->GetPos();
  const bool showPreview = IsChecked(m_previewBox), transparency = IsChecked(m_transparencyBox);
  if (width == m_width && height == m_height && colourType == m_colourType && sizeMode == m_sizeMode &&
      scope == m_scope && quality == m_quality && showPreview == m_showPreview && transparency == m_transparency)
    return false;
  m_width = width;
  m_height = height;
  m_colourType = colourType;
  m_sizeMode = sizeMode;
  m_scope = scope;
  m_quality = quality;
  m_showPreview = showPreview;
  m_transparency = transparency;
  return true;
}

void CImagePrompt::UpdateTransparency() {
  if (m_scope != 0 && m_colourType == 4)
    m_transparencyBox->Enable();
  else
    m_transparencyBox->Disable();
}

void CImagePrompt::UpdatePreview() {
  if (!ReadControls() || m_document == nullptr || m_view == nullptr) return;
  mv::MVExportOptions options;
  options.page = m_page;
  options.contentKind = m_scope;
  options.scalingMode = m_sizeMode;
  options.formatCode = m_colourType;
  options.width = m_width;
  options.height = m_height;
  options.zoom = m_sizeMode == 1 ? m_view->zoom : 1.0;
  const bool transparent = m_transparency && m_scope != 0 && m_colourType == 4;
  options.transparent = transparent ? 1 : 0;
  UpdateTransparency();
  RECT area = m_preview->GetPictureRect();
  mv::RenderedBitmap picture =
      mv::RenderBitmap(*m_document, options, &area, nullptr, &m_view->selection, transparent);
  if (!picture) return;  // the previous preview and sizes stay
  m_width = area.right - area.left;
  m_height = area.bottom - area.top;
  ShowSize();
  if (m_showPreview)
    m_preview->SetBitmap(PreviewBitmapOf(*picture), true);
  else
    m_preview->SetBitmap(nullptr, true);
}

void CImagePrompt::OnFitToSize() {
  UpdatePreview();
  EnableSizeEdits(true);
}

void CImagePrompt::OnFixedSize() {
  UpdatePreview();
  EnableSizeEdits(false);
}

void CImagePrompt::OnSizeEditLeft() { UpdatePreview(); }

void CImagePrompt::OnOptionClicked() { UpdatePreview(); }

LRESULT CImagePrompt::OnQualityScroll(WPARAM, LPARAM control) {
  if (m_qualityBar && reinterpret_cast<HWND>(control) == m_qualityBar->GetControlWindow()) {
    m_quality = m_qualityBar->GetPos();
    ShowQualityText();
    m_qualityValue->Redraw();
  }
  return 0;
}

void CImagePrompt::OnOK() {
  ReadControls();
  CMVDialog::OnOK();
}

void CImagePrompt::OnDestroy() {
  if (m_preview && m_preview->GetSafeHwnd()) m_preview->UnsubclassWindow();
  CMVDialog::OnDestroy();
}
