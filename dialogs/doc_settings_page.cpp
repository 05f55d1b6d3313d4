// The Settings tab: measure and angle units, the drawing scale, the undo
// depth, the snap sensitivity and the shadow settings.
#include <algorithm>
#include <cstdint>

#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "dialogs/doc_props_pages.h"
#include "model/document/mv_document.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"

namespace {

constexpr int kLastMeasureUnit = 11;
constexpr int kFamilyNameText = 962;  // 962..965
constexpr int kUndoDepthText = 252;
constexpr int kMinUndoDepth = 1, kMaxUndoDepth = 1000;

std::u16string TextOf(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CSettingPage, CDocPropPage)
  ON_CONTROL(CBN_SELENDOK, kMeasureUnitListId, OnUnitChosen)
  ON_CONTROL(CBN_SELENDOK, kAngleUnitListId, OnAngleChosen)
  ON_CONTROL(BN_CLICKED, kScaleNoneId, OnScaleNone)
  ON_CONTROL(BN_CLICKED, kScalePredefinedId, OnScalePredefined)
  ON_CONTROL(BN_CLICKED, kScaleCustomId, OnScaleCustom)
  ON_CONTROL(CBN_SELENDOK, kScaleFamilyListId, OnFamilyChosen)
  ON_CONTROL(CBN_SELENDOK, kScaleEntryListId, OnEntryChosen)
  ON_CONTROL_RANGE(EN_KILLFOCUS, kScalePageTextId, kScaleDrawingTextId, OnScaleTextLeft)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSettingPage::~CSettingPage() = default;

BOOL CSettingPage::OnInitDialog() {
  const BOOL result = CDocPropPage::OnInitDialog();
  m_unit = std::make_unique<CMVComboBoxControl>(this, kMeasureUnitListId);
  m_angle = std::make_unique<CMVComboBoxControl>(this, kAngleUnitListId);
  m_family = std::make_unique<CMVComboBoxControl>(this, kScaleFamilyListId);
  m_entry = std::make_unique<CMVComboBoxControl>(this, kScaleEntryListId);
  m_none = std::make_unique<CMVButtonControl>(this, kScaleNoneId);
  m_predefined = std::make_unique<CMVButtonControl>(this, kScalePredefinedId);
  m_custom = std::make_unique<CMVButtonControl>(this, kScaleCustomId);
  m_shadowAll = std::make_unique<CMVButtonControl>(this, kShadowAllId);
  m_pageText = std::make_unique<CMVEditControl>(this, kScalePageTextId);
  m_drawingText = std::make_unique<CMVEditControl>(this, kScaleDrawingTextId);
  m_undoDepth = std::make_unique<CMVEditControl>(this, kUndoDepthId);
  m_snap = std::make_unique<CMVEditControl>(this, kSnapSensitivityId);
  m_shadowX = std::make_unique<CMVEditControl>(this, kShadowRightId);
  m_shadowY = std::make_unique<CMVEditControl>(this, kShadowBottomId);

  const CMVDocProps& props = Props();
  for (int unit = 0; unit <= kLastMeasureUnit; ++unit) m_unit->AddString(mv::GetUnitInfo(unit)->longName);
  m_unit->SetCurSel(props.GetMeasureUnit());
  m_angle->AddString(mv::GetUnitInfo(CMVDocProps::kUnitRadians)->longName);
  m_angle->AddString(mv::GetUnitInfo(CMVDocProps::kUnitDegrees)->longName);
  m_angle->SetCurSel(props.GetAngleUnit() == CMVDocProps::kUnitRadians ? 0 : 1);
  for (int family = 0; family < CMVDocProps::kFamilyCount; ++family)
    m_family->AddString(mv::LoadAppText(kFamilyNameText + family).c_str());
  m_family->SetCurSel(props.GetScaleFamily());
  FillEntryList();
  m_entry->SetCurSel(props.GetScaleIndex());
  EnableScaleControls();
  ShowScaleTexts();

  CMVDocument& document = Document();
  m_undoDepth->SetText(mv::Widen(std::to_string(document.GetUndoLevels())).c_str());
  m_snap->SetText(mv::Widen(std::to_string(document.GetSnapSensitivity())).c_str());
  const MVDPoint shadow = document.GetShadowOffset();
  m_shadowX->SetText(FormatMeasure(shadow.x, document.GetMeasurementUnit(), true).c_str());
  m_shadowY->SetText(FormatMeasure(shadow.y, document.GetMeasurementUnit(), true).c_str());
  m_shadowAll->SetCheck(document.GetShadowUnderAllShapes() ? BST_CHECKED : BST_UNCHECKED);
  m_initialised = true;
  return result;
}

void CSettingPage::FillEntryList() {
  m_entry->ResetContent();
  const CMVDocProps& props = Props();
  const std::int32_t family = props.GetScaleFamily();
  const char16_t* separator = family == CMVDocProps::kFamilyCivil || family == CMVDocProps::kFamilyArchitectural
                                  ? u" = "
                                  : u" : ";
  for (std::int32_t i = 0; i < CMVDocProps::GetPredefinedCount(family); ++i) {
    std::u16string page, drawing;
    if (!CMVDocProps::GetPredefinedTexts(family, i, -1, page, drawing)) continue;
    // Metric entries are listed as bare numbers.
    if (family == CMVDocProps::kFamilyMetric) {
      page = page.substr(0, page.find(u' '));
      drawing = drawing.substr(0, drawing.find(u' '));
    }
    m_entry->AddString((page + separator + drawing).c_str());
  }
}

void CSettingPage::EnableScaleControls() {
  const int kind = Props().GetScaleKind();
  m_none->SetCheck(kind == CMVDocProps::kScaleNone ? BST_CHECKED : BST_UNCHECKED);
  m_predefined->SetCheck(kind == CMVDocProps::kScalePredefined ? BST_CHECKED : BST_UNCHECKED);
  m_custom->SetCheck(kind == CMVDocProps::kScaleCustom ? BST_CHECKED : BST_UNCHECKED);
  const bool texts = kind == CMVDocProps::kScaleCustom, lists = kind == CMVDocProps::kScalePredefined;
  for (CMVControl* control : {static_cast<CMVControl*>(m_pageText.get()), static_cast<CMVControl*>(m_drawingText.get())})
    (void)(texts ? control->Enable() : control->Disable());
  for (CMVControl* control : {static_cast<CMVControl*>(m_family.get()), static_cast<CMVControl*>(m_entry.get())})
    (void)(lists ? control->Enable() : control->Disable());
}

void CSettingPage::ShowScaleTexts() {
  m_pageText->SetText(Props().GetPageScaleText().c_str());
  m_drawingText->SetText(Props().GetDrawingScaleText().c_str());
}

void CSettingPage::TakeEntryTexts() {
  CMVDocProps& props = Props();
  std::u16string page, drawing;
  if (!CMVDocProps::GetPredefinedTexts(props.GetScaleFamily(), props.GetScaleIndex(), props.GetMeasureUnit(), page,
                                       drawing))
    return;
  props.SetScaleTexts(std::move(page), std::move(drawing));
  ShowScaleTexts();
}

void CSettingPage::OnUnitChosen() {
  if (m_unit->GetCurSel() < 0) return;
  Props().SetMeasureUnit(m_unit->GetCurSel());
  Props().RecomputeScaleTexts();
  ShowScaleTexts();
}

void CSettingPage::OnAngleChosen() {
  Props().SetAngleUnit(CMVDocProps::kUnitRadians + (m_angle->GetCurSel() > 0 ? 1 : 0));
}

void CSettingPage::OnScaleNone() {
  Props().SetNoScale();
  ShowScaleTexts();
  EnableScaleControls();
}

void CSettingPage::OnScalePredefined() {
  CMVDocProps& props = Props();
  CMVDocProps::ScaleState state = props.GetScaleState();
  state.kind = CMVDocProps::kScalePredefined;
  props.SetScaleState(state);
  TakeEntryTexts();
  EnableScaleControls();
}

void CSettingPage::OnScaleCustom() {
  CMVDocProps::ScaleState state = Props().GetScaleState();
  state.kind = CMVDocProps::kScaleCustom;
  Props().SetScaleState(state);
  EnableScaleControls();
}

void CSettingPage::OnFamilyChosen() {
  const int family = m_family->GetCurSel();
  if (family < 0) return;
  CMVDocProps& props = Props();
  CMVDocProps::ScaleState state = props.GetScaleState();
  state.family = family;
  state.index = 0;
  props.SetScaleState(state);
  FillEntryList();
  m_entry->SetCurSel(0);
  const CMVDocProps& stored = Document().GetDocProps();
  props.SetMeasureUnit(family == stored.GetScaleFamily() ? stored.GetMeasureUnit()
                                                         : CMVDocProps::GetFamilyDefaultUnit(family, props.GetMeasureUnit()));
  m_unit->SetCurSel(props.GetMeasureUnit());
  TakeEntryTexts();
}

void CSettingPage::OnEntryChosen() {
  if (m_entry->GetCurSel() < 0) return;
  CMVDocProps::ScaleState state = Props().GetScaleState();
  state.index = m_entry->GetCurSel();
  Props().SetScaleState(state);
  TakeEntryTexts();
}

void CSettingPage::OnScaleTextLeft(UINT) {
  Props().SetScaleTexts(TextOf(*m_pageText), TextOf(*m_drawingText));
}

BOOL CSettingPage::OnKillActive() {
  if (!m_undoDepth) return TRUE;
  const std::int64_t depth = mv::LeadingInteger(TextOf(*m_undoDepth));
  if (depth < kMinUndoDepth || depth > kMaxUndoDepth) {
    AppMessageBoxById(kUndoDepthText, MB_ICONINFORMATION);
    m_undoDepth->SetFocus();
    m_undoDepth->SetSel(0, -1);
    return FALSE;
  }
  return CDocPropPage::OnKillActive();
}

void CSettingPage::Commit() {
  CMVDocument& document = Document();
  CMVUndoManager* undo = document.GetRecordingUndo();
  const CMVDocProps& props = Props();
  (void)document.SetMeasureUnit(props.GetMeasureUnit(), undo);
  (void)document.SetAngleUnit(props.GetAngleUnit(), undo);
  if (props.GetScaleKind() == CMVDocProps::kScalePredefined)
    (void)document.SetPredefinedScale(props.GetScaleFamily(), props.GetScaleIndex(), undo);
  else
    (void)document.SetCustomScale(props.GetPageScaleText(), props.GetDrawingScaleText(), undo);
  document.SetScaleTexts(props.GetPageScaleText(), props.GetDrawingScaleText());
  document.SetUndoLevels(static_cast<int>(mv::LeadingInteger(TextOf(*m_undoDepth))));
  document.SetSnapSensitivity(static_cast<std::int16_t>(std::clamp<std::int64_t>(mv::LeadingInteger(TextOf(*m_snap)), 0, INT16_MAX)), undo);
  const int unit = document.GetMeasurementUnit();
  (void)document.SetShadowOffset(
      MVDPoint{ParseMeasure(TextOf(*m_shadowX), unit), ParseMeasure(TextOf(*m_shadowY), unit)}, undo);
  document.SetShadowUnderAllShapes(m_shadowAll->GetCheck() == BST_CHECKED);
}

void CSettingPage::OnDestroy() {
  m_unit.reset();
  m_angle.reset();
  m_family.reset();
  m_entry.reset();
  m_none.reset();
  m_predefined.reset();
  m_custom.reset();
  m_shadowAll.reset();
  m_pageText.reset();
  m_drawingText.reset();
  m_undoDepth.reset();
  m_snap.reset();
  m_shadowX.reset();
  m_shadowY.reset();
  CDocPropPage::OnDestroy();
}
