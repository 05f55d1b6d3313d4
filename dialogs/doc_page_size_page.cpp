// The Page size tab: printer paper, one of the standard papers, a custom
// size or the extent of the drawing, and the orientation. It offers to take
// a printer paper of the page's size when the tab is left.
#include <cmath>
#include <optional>

#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "dialogs/doc_props_pages.h"
#include "model/document/mv_document.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/controls/print_provider.h"

namespace {

constexpr int kPrinterPaperText = 538;
constexpr int kCustomSizeText = 539;
constexpr int kAdoptPaperText = 540;
constexpr int kWrongWidthText = 541;
constexpr int kWrongHeightText = 542;
constexpr int kStandardPaperCount = 10;
constexpr DWORD_PTR kNonStandardItem = 1001;

std::u16string EditText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

// A printer paper found for the page: size (0.1 mm, portrait) and
// orientation (1 portrait, 0 landscape).
struct PaperMatch {
  int width = 0, height = 0;
  std::int32_t orientation = 1;
  bool operator==(const PaperMatch&) const = default;
};

// The last offer made, for the whole run of the program: the same offer is
// not made twice.
std::optional<PaperMatch>& LastPaperOffer() {
  static std::optional<PaperMatch> last;
  return last;
}

std::optional<PaperMatch> FindPrinterPaper(int width, int height) {
  const std::optional<mv::PrinterInfo> chosen = mv::CurrentPrinter();
  if (!chosen) return std::nullopt;
  for (const mv::PaperInfo& paper : chosen->papers) {
    if (paper.widthTenthsMm == width && paper.lengthTenthsMm == height) return PaperMatch{width, height, 1};
    if (paper.widthTenthsMm == height && paper.lengthTenthsMm == width) return PaperMatch{height, width, 0};
  }
  return std::nullopt;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDrawPage, CDocPropPage)
  ON_CONTROL(CBN_SELENDOK, kPageSizeListId, OnSizeChosen)
  ON_BN_CLICKED(kPagePortraitId, OnPortrait)
  ON_BN_CLICKED(kPageLandscapeId, OnLandscape)
  ON_CONTROL(EN_KILLFOCUS, kPageWidthId, OnSizeLeft)
  ON_CONTROL(EN_KILLFOCUS, kPageHeightId, OnSizeLeft)
  ON_BN_CLICKED(kFitToDrawingId, OnFitToDrawing)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDrawPage::~CDrawPage() = default;

BOOL CDrawPage::OnInitDialog() {
  const BOOL result = CDocPropPage::OnInitDialog();
  m_size = std::make_unique<CMVComboBoxControl>(this, kPageSizeListId);
  m_portrait = std::make_unique<CMVButtonControl>(this, kPagePortraitId);
  m_landscape = std::make_unique<CMVButtonControl>(this, kPageLandscapeId);
  m_fit = std::make_unique<CMVButtonControl>(this, kFitToDrawingId);
  m_width = std::make_unique<CMVEditControl>(this, kPageWidthId);
  m_height = std::make_unique<CMVEditControl>(this, kPageHeightId);
  m_orientationLabel = std::make_unique<CMVStaticTextControl>(this, kOrientationLabelId);
  m_widthLabel = std::make_unique<CMVStaticTextControl>(this, kPageWidthLabelId);
  m_heightLabel = std::make_unique<CMVStaticTextControl>(this, kPageHeightLabelId);

  m_size->SetItemData(m_size->AddString(mv::LoadAppText(kPrinterPaperText).c_str()), kNonStandardItem);
  for (int i = 0; i < kStandardPaperCount; ++i) {
    std::u16string name;
    GetPaperName(name, i);
    m_size->SetItemData(m_size->AddString(name.c_str()), static_cast<DWORD_PTR>(i));
  }
  m_size->SetItemData(m_size->AddString(mv::LoadAppText(kCustomSizeText).c_str()), kNonStandardItem);
  const CMVDocProps& props = Props();
  switch (props.GetPaperKind()) {
    case CMVDocProps::kPaperPrinter: m_size->SetCurSel(0); break;
    case CMVDocProps::kPaperStandard: m_size->SetCurSel(props.GetStandardPaperIndex() + 1); break;
    default: m_size->SetCurSel(m_size->GetCount() - 1); break;
  }
  ApplyKindControls();
  RefreshSizeTexts();
  m_initialised = true;
  CreatePaperPreview(kPageSizePreviewAreaId);
  return result;
}

BOOL CDrawPage::OnSetActive() {
  if (m_initialised && Props().GetPaperKind() == CMVDocProps::kPaperPrinter) RefreshSizeTexts();
  RefreshPaperPreview();
  return CDocPropPage::OnSetActive();
}

BOOL CDrawPage::OnKillActive() {
  OfferPrinterPaper();
  return CDocPropPage::OnKillActive();
}

void CDrawPage::ApplyKindControls() {
  const std::int32_t kind = Props().GetPaperKind();
  const bool sizeShown = kind == CMVDocProps::kPaperCustom || kind == CMVDocProps::kPaperDrawing;
  const bool orientationShown = kind != CMVDocProps::kPaperPrinter;
  for (CMVControl* control : {static_cast<CMVControl*>(m_width.get()), static_cast<CMVControl*>(m_height.get()),
                              static_cast<CMVControl*>(m_widthLabel.get()), static_cast<CMVControl*>(m_heightLabel.get()),
                              static_cast<CMVControl*>(m_fit.get())})
    sizeShown ? control->Show() : control->Hide();
  for (CMVControl* control : {static_cast<CMVControl*>(m_orientationLabel.get()),
                              static_cast<CMVControl*>(m_portrait.get()), static_cast<CMVControl*>(m_landscape.get())})
    orientationShown ? control->Show() : control->Hide();
  const bool sizeEditable = kind == CMVDocProps::kPaperCustom;
  (void)(sizeEditable ? m_width->Enable() : m_width->Disable());
  (void)(sizeEditable ? m_height->Enable() : m_height->Disable());
  // Printer paper and the drawing's extent turn with the printer.
  const bool ownOrientation = kind == CMVDocProps::kPaperStandard || kind == CMVDocProps::kPaperCustom;
  const std::int32_t orientation = ownOrientation ? Props().GetOrientation() : Props().PaperOrientation;
  m_portrait->SetCheck(orientation != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_landscape->SetCheck(orientation == 0 ? BST_CHECKED : BST_UNCHECKED);
  (void)(ownOrientation ? m_portrait->Enable() : m_portrait->Disable());
  (void)(ownOrientation ? m_landscape->Enable() : m_landscape->Disable());
}

void CDrawPage::RefreshSizeTexts() {
  CMVDocProps& props = Props();
  const std::vector<CMVPage*> pages = Document().PageList();
  std::u16string width, height;
  // The drawing of an empty document has no extent: the texts stay.
  if (!props.GetPageSizeTexts(width, height, &pages)) return;
  if (props.GetPaperKind() != CMVDocProps::kPaperCustom) props.SetCustomSizeTexts(width, height);
  if (props.GetOrientation() == 0) std::swap(width, height);
  m_width->SetText(width.c_str());
  m_height->SetText(height.c_str());
}

void CDrawPage::OnSizeChosen() {
  const int entry = m_size->GetCurSel();
  if (entry < 0) return;
  CMVDocProps& props = Props();
  if (entry == 0) {
    props.SetPaperKind(CMVDocProps::kPaperPrinter);
    props.SetOrientation(props.PaperOrientation);
  } else if (entry == m_size->GetCount() - 1) {
    props.SetPaperKind(CMVDocProps::kPaperCustom);
  } else {
    props.SetStandardPaperIndex(entry - 1);
    props.SetPaperKind(CMVDocProps::kPaperStandard);
  }
  ApplyKindControls();
  RefreshSizeTexts();
  RedrawPaperPreview();
}

void CDrawPage::OnPortrait() {
  Props().SetOrientation(1);
  RefreshSizeTexts();
  RedrawPaperPreview();
}

void CDrawPage::OnLandscape() {
  Props().SetOrientation(0);
  RefreshSizeTexts();
  RedrawPaperPreview();
}

void CDrawPage::OnSizeLeft() {
  if (Props().GetPaperKind() != CMVDocProps::kPaperCustom) return;
  std::u16string width = EditText(*m_width), height = EditText(*m_height);
  if (Props().GetOrientation() == 0) std::swap(width, height);
  if (width == Props().GetCustomWidthText() && height == Props().GetCustomHeightText()) return;
  Props().SetCustomSizeTexts(std::move(width), std::move(height));
  RedrawPaperPreview();
}

void CDrawPage::OnFitToDrawing() {
  CMVDocProps& props = Props();
  props.SetOrientation(1);
  props.SetPaperKind(CMVDocProps::kPaperDrawing);
  ApplyKindControls();
  RefreshSizeTexts();
  RedrawPaperPreview();
}

bool CDrawPage::Validate() {
  const int unit = Props().GetMeasureUnit();
  const struct {
    CMVEditControl* edit;
    int message;
  } checks[] = {{m_width.get(), kWrongWidthText}, {m_height.get(), kWrongHeightText}};
  for (const auto& check : checks) {
    const double length = ParseMeasure(EditText(*check.edit), unit);
    if (!(std::isfinite(length) && length > 0)) {
      AppMessageBoxById(check.message, MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  OnSizeLeft();
  return true;
}

void CDrawPage::Commit() {
  (void)Validate();
  CMVDocument& document = Document();
  CMVUndoManager* undo = document.GetRecordingUndo();
  const CMVDocProps& props = Props();
  switch (props.GetPaperKind()) {
    case CMVDocProps::kPaperStandard:
      (void)document.SetStandardPageSize(props.GetStandardPaperIndex(), undo);
      break;
    case CMVDocProps::kPaperPrinter:
      (void)document.UsePrinterPaperSize(undo);
      break;
    case CMVDocProps::kPaperDrawing:
      (void)document.SetPageOrientation(1, undo);
      (void)document.FitPageToDrawing(undo);
      return;
    default:
      (void)document.SetCustomPageSize(props.GetCustomWidthText(), props.GetCustomHeightText(), undo);
      break;
  }
  (void)document.SetPageOrientation(props.GetOrientation(), undo);
}

void CDrawPage::OfferPrinterPaper() {
  CMVDocProps& props = Props();
  if (!m_initialised || props.GetPaperKind() == CMVDocProps::kPaperPrinter) return;
  const int unit = props.GetMeasureUnit();
  const double width = ParseMeasure(EditText(*m_width), unit), height = ParseMeasure(EditText(*m_height), unit);
  if (!(width > 0 && height > 0)) return;
  const std::optional<PaperMatch> match =
      FindPrinterPaper(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
  if (!match) return;
  const std::optional<PaperMatch> last = LastPaperOffer();
  LastPaperOffer() = match;
  const bool sameAsLast = last && last->width == match->width && last->height == match->height;
  const bool sameAsPrinter = props.PaperWidth == match->width && props.PaperHeight == match->height;
  bool offer = !sameAsLast && !sameAsPrinter;
  if (!offer)
    offer = (!last || last->orientation != match->orientation) && props.PaperOrientation != match->orientation;
  if (!offer) return;
  if (AppMessageBoxById(kAdoptPaperText, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    props.PaperWidth = match->width;
    props.PaperHeight = match->height;
    props.PaperOrientation = match->orientation;
  }
  RedrawPaperPreview();
}

void CDrawPage::OnDestroy() {
  m_size.reset();
  m_portrait.reset();
  m_landscape.reset();
  m_fit.reset();
  m_width.reset();
  m_height.reset();
  m_orientationLabel.reset();
  m_widthLabel.reset();
  m_heightLabel.reset();
  DestroyPaperPreview();
  CDocPropPage::OnDestroy();
}
