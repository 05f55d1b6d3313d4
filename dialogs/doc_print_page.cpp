// The Page setup tab: the printer paper and orientation, how a page is
// scaled onto paper (a percentage or pages per sheet), the order of the
// sheets of a tiled page and whether backgrounds print separately.
#include <algorithm>
#include <cmath>

#include "dialogs/doc_props_pages.h"
#include "platform/base/utf16.h"
#include "model/document/mv_document.h"
#include "platform/controls/controls.h"

namespace {

constexpr int kPercentages[] = {400, 200, 125, 100, 75, 50};
constexpr int kPagesPerSheet[] = {1, 2, 4, 8, 16};
constexpr std::int32_t kScalingPercent = 1, kScalingPages = 2;

std::u16string PercentText(int percent) { return mv::Utf8ToUtf16(std::to_string(percent) + " %"); }

}  // namespace

BEGIN_MESSAGE_MAP(CPrintPage, CDocPropPage)
  ON_BN_CLICKED(kScalePercentRadioId, OnPercentRadio)
  ON_BN_CLICKED(kPagesPerSheetRadioId, OnPagesRadio)
  ON_CONTROL(CBN_SELENDOK, kScalePercentListId, OnPercentChosen)
  ON_CONTROL(CBN_KILLFOCUS, kScalePercentListId, OnPercentLeft)
  ON_CONTROL(CBN_SELENDOK, kPagesPerSheetListId, OnPagesChosen)
  ON_CONTROL_RANGE(BN_CLICKED, kSheetOrderFirstId, kSheetOrderFirstId + 8, OnOrder)
  ON_BN_CLICKED(kPrinterPortraitId, OnPortrait)
  ON_BN_CLICKED(kPrinterLandscapeId, OnLandscape)
  ON_CONTROL(CBN_SELENDOK, kPrinterPaperListId, OnPaperChosen)
  ON_BN_CLICKED(kPrintBackgroundId, OnBackground)
  ON_BN_CLICKED(kPrintSetupButtonId, OnPrintSetup)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPrintPage::~CPrintPage() = default;

BOOL CPrintPage::OnInitDialog() {
  const BOOL result = CDocPropPage::OnInitDialog();
  m_paper = std::make_unique<CMVComboBoxControl>(this, kPrinterPaperListId);
  m_percent = std::make_unique<CMVComboBoxControl>(this, kScalePercentListId);
  m_pages = std::make_unique<CMVComboBoxControl>(this, kPagesPerSheetListId);
  m_setup = std::make_unique<CMVButtonControl>(this, kPrintSetupButtonId);
  m_portrait = std::make_unique<CMVButtonControl>(this, kPrinterPortraitId);
  m_landscape = std::make_unique<CMVButtonControl>(this, kPrinterLandscapeId);
  m_percentRadio = std::make_unique<CMVButtonControl>(this, kScalePercentRadioId);
  m_pagesRadio = std::make_unique<CMVButtonControl>(this, kPagesPerSheetRadioId);
  m_background = std::make_unique<CMVButtonControl>(this, kPrintBackgroundId);
  for (std::size_t i = 0; i < m_order.size(); ++i)
    m_order[i] = std::make_unique<CMVButtonControl>(this, kSheetOrderFirstId + static_cast<int>(i));
  m_initialised = true;
  if (!Sheet().GetHooks().printSetup) m_setup->Disable();

  const CMVDocProps& props = Props();
  for (int pages : kPagesPerSheet) {
    const int index = m_pages->AddString(mv::Utf8ToUtf16(std::to_string(pages)).c_str());
    m_pages->SetItemData(index, static_cast<DWORD_PTR>(pages));
    if (pages == props.FitToPages) m_pages->SetCurSel(index);
  }
  FillPercentList();
  ShowScaling();
  ShowOrder();
  m_background->SetCheck(props.PrintBackgroundSeparately != 0 ? BST_CHECKED : BST_UNCHECKED);
  FillPaperList();
  if (m_papers.empty()) {
    // No printer: nothing here can be chosen; the values stay as they are.
    for (CMVControl* control :
         std::initializer_list<CMVControl*>{m_paper.get(), m_percent.get(), m_pages.get(), m_portrait.get(),
                                            m_landscape.get(), m_percentRadio.get(), m_pagesRadio.get(),
                                            m_background.get()})
      (void)control->Disable();
    for (auto& button : m_order) (void)button->Disable();
  }
  ShowOrientation();
  CreatePaperPreview(kPrintPreviewAreaId);
  return result;
}

BOOL CPrintPage::OnSetActive() {
  RefreshPaperPreview();
  return CDocPropPage::OnSetActive();
}

void CPrintPage::FillPercentList() {
  m_percent->ResetContent();
  const int wanted = static_cast<int>(std::lround(Props().Zoom));
  bool listed = false;
  for (int percent : kPercentages) {
    if (!listed && wanted > percent) {
      // A percentage of its own takes its place in the descending order.
      m_percent->SetCurSel(m_percent->AddString(PercentText(wanted).c_str()));
      m_percent->SetItemData(m_percent->GetCurSel(), static_cast<DWORD_PTR>(wanted));
      listed = true;
    }
    const int index = m_percent->AddString(PercentText(percent).c_str());
    m_percent->SetItemData(index, static_cast<DWORD_PTR>(percent));
    if (percent == wanted) {
      m_percent->SetCurSel(index);
      listed = true;
    }
  }
  if (!listed) {
    const int index = m_percent->AddString(PercentText(wanted).c_str());
    m_percent->SetItemData(index, static_cast<DWORD_PTR>(wanted));
    m_percent->SetCurSel(index);
  }
}

void CPrintPage::ShowScaling() {
  const bool pages = Props().Type == kScalingPages;
  m_pagesRadio->SetCheck(pages ? BST_CHECKED : BST_UNCHECKED);
  m_percentRadio->SetCheck(pages ? BST_UNCHECKED : BST_CHECKED);
  (void)(pages ? m_percent->Disable() : m_percent->Enable());
  (void)(pages ? m_pages->Enable() : m_pages->Disable());
}

void CPrintPage::ShowOrder() {
  for (std::size_t i = 0; i < m_order.size(); ++i)
    m_order[i]->SetCheck(static_cast<std::int32_t>(i) == Props().Justification ? BST_CHECKED : BST_UNCHECKED);
}

void CPrintPage::ShowOrientation() {
  const bool portrait = Props().PaperOrientation != 0;
  m_portrait->SetCheck(portrait ? BST_CHECKED : BST_UNCHECKED);
  m_landscape->SetCheck(portrait ? BST_UNCHECKED : BST_CHECKED);
}

void CPrintPage::FillPaperList() {
  m_paper->ResetContent();
  m_papers.clear();
  const std::optional<mv::PrinterInfo> printer = mv::CurrentPrinter();
  if (!printer) return;
  const CMVDocProps& props = Props();
  int chosen = 0;
  for (const mv::PaperInfo& paper : printer->papers) {
    const int index = m_paper->AddString(paper.name.c_str());
    m_papers.emplace_back(paper.code, SIZE{paper.widthTenthsMm, paper.lengthTenthsMm});
    const bool same = (paper.widthTenthsMm == props.PaperWidth && paper.lengthTenthsMm == props.PaperHeight) ||
                      (paper.widthTenthsMm == props.PaperHeight && paper.lengthTenthsMm == props.PaperWidth);
    if (same) chosen = index;
  }
  if (!m_papers.empty()) m_paper->SetCurSel(chosen);
}

void CPrintPage::OnPercentRadio() {
  Props().Type = kScalingPercent;
  ShowScaling();
  RedrawPaperPreview();
}

void CPrintPage::OnPagesRadio() {
  Props().Type = kScalingPages;
  ShowScaling();
  RedrawPaperPreview();
}

void CPrintPage::OnPercentChosen() {
  const int index = m_percent->GetCurSel();
  if (index < 0) return;
  Props().Type = kScalingPercent;
  Props().Zoom = static_cast<double>(m_percent->GetItemData(index));
  RedrawPaperPreview();
}

void CPrintPage::OnPercentLeft() {
  CString text;
  m_percent->GetWindowText(text);
  Props().Type = kScalingPercent;
  // A typed text that is no number gives 0.
  Props().Zoom = static_cast<double>(std::clamp<std::int64_t>(mv::LeadingInteger(text.GetString()), 0, 100000));
  RedrawPaperPreview();
}

void CPrintPage::OnPagesChosen() {
  const int index = m_pages->GetCurSel();
  if (index < 0) return;
  Props().Type = kScalingPages;
  Props().FitToPages = static_cast<std::int32_t>(m_pages->GetItemData(index));
  RedrawPaperPreview();
}

void CPrintPage::OnOrder(UINT id) {
  Props().Justification = static_cast<std::int32_t>(id - kSheetOrderFirstId);
  ShowOrder();
  RedrawPaperPreview();
}

void CPrintPage::SetPrinterOrientation(std::int32_t orientation) {
  CMVDocProps& props = Props();
  if (props.PaperOrientation == orientation) return;
  props.PaperOrientation = orientation;
  // The page on printer paper turns with it.
  if (props.GetPaperKind() == CMVDocProps::kPaperPrinter) props.SetOrientation(orientation);
  RedrawPaperPreview();
}

void CPrintPage::OnPaperChosen() {
  const int index = m_paper->GetCurSel();
  if (index < 0 || static_cast<std::size_t>(index) >= m_papers.size()) return;
  Props().PaperWidth = m_papers[static_cast<std::size_t>(index)].second.cx;
  Props().PaperHeight = m_papers[static_cast<std::size_t>(index)].second.cy;
  RedrawPaperPreview();
}

void CPrintPage::OnBackground() { Props().PrintBackgroundSeparately = m_background->GetCheck() == BST_CHECKED ? 1 : 0; }

void CPrintPage::OnPrintSetup() {
  const auto& setup = Sheet().GetHooks().printSetup;
  if (!setup) return;
  const std::optional<PrinterChoice> chosen = setup(Props());
  if (!chosen) return;
  // The new printer's paper and orientation; a page on printer paper turns with it.
  CMVDocProps& props = Props();
  if (chosen->paperWidth > 0 && chosen->paperHeight > 0) {
    props.PaperWidth = chosen->paperWidth;
    props.PaperHeight = chosen->paperHeight;
  }
  props.PaperOrientation = chosen->orientation;
  if (props.GetPaperKind() == CMVDocProps::kPaperPrinter) props.SetOrientation(chosen->orientation);
  // A scale the layout sets on the new paper becomes the percentage.
  if (chosen->scale != props.Zoom) {
    props.Type = kScalingPercent;
    props.Zoom = chosen->scale;
    FillPercentList();
    ShowScaling();
  }
  FillPaperList();
  ShowOrientation();
  RedrawPaperPreview();
}

void CPrintPage::Commit() {
  CMVDocument& document = Document();
  CMVUndoManager* undo = document.GetRecordingUndo();
  const CMVDocProps& props = Props();
  (void)document.SetPlacingEnabled(props.UsePlacing, undo);
  (void)document.SetPlacementMethod(props.PlacementMethod, undo);
  (void)document.SetPrintScaling(props.Type, undo);
  (void)document.SetPrintZoom(props.Zoom, undo);
  (void)document.SetFitToPages(props.FitToPages, undo);
  (void)document.SetSheetOrder(props.Justification, undo);
  (void)document.SetPrinterOrientation(props.PaperOrientation, undo);
  (void)document.SetPrintBackgroundSeparately(props.PrintBackgroundSeparately, undo);
  document.SetPrinterPaperSize(props.PaperWidth, props.PaperHeight);
  if (props.GetPaperKind() == CMVDocProps::kPaperPrinter) (void)document.UsePrinterPaperSize(undo);
}

void CPrintPage::OnDestroy() {
  m_paper.reset();
  m_percent.reset();
  m_pages.reset();
  m_setup.reset();
  m_portrait.reset();
  m_landscape.reset();
  m_percentRadio.reset();
  m_pagesRadio.reset();
  m_background.reset();
  for (auto& button : m_order) button.reset();
  DestroyPaperPreview();
  CDocPropPage::OnDestroy();
}
