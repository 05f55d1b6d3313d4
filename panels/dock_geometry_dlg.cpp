#include "panels/dock_geometry_dlg.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint.h"
#include "panels/dock_form_factory.h"
#include "platform/controls/common_controls.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/controls.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"

namespace {

constexpr double kGeometryPi = 3.1415926535;
constexpr int kRadianUnit = 13, kDegreeUnit = 14;
constexpr int kDimensionsText = 457, kEndPointsText = 459;

// Labels by mode (1-3): row labels (application texts), column headers and unit marks.
struct GeometryModeTexts {
  int row1, row2;
  const char16_t *header1, *header2, *unit;
};
constexpr GeometryModeTexts kGeometryModeTexts[] = {
    {460, 461, u" ", u" ", u"%"}, {167, 168, u"X", u"Y", u" "}, {462, 463, u"X", u"Y", u" "}};

// Field order of the form's edit wrappers.
constexpr UINT kGeometryFields[] = {CDockGeometryDlg::kRow1First, CDockGeometryDlg::kRow2First,
                                    CDockGeometryDlg::kRow1Second, CDockGeometryDlg::kRow2Second,
                                    CDockGeometryDlg::kAngle};

// The record code of a field in a mode.
std::int32_t GeometryCodeOf(UINT id, int mode) {
  using R = GeometryValueRecord;
  switch (id) {
    case CDockGeometryDlg::kRow1First: return mode == 1 ? R::kWidth : mode == 2 ? R::kPinX : R::kBeginX;
    case CDockGeometryDlg::kRow2First: return mode == 1 ? R::kHeight : mode == 2 ? R::kLocPinX : R::kEndX;
    case CDockGeometryDlg::kRow1Second: return mode == 1 ? R::kWidth : mode == 2 ? R::kPinY : R::kBeginY;
    case CDockGeometryDlg::kRow2Second: return mode == 1 ? R::kHeight : mode == 2 ? R::kLocPinY : R::kEndY;
    default: return R::kAngle;
  }
}

bool GeometryCellLocked(const CMVDoubleProp& cell) { return cell.IsLocked(); }

// The undo flag of the next smoothness record, shared by every geometry form:
// set when the slider was released, so that one drag is one undo step.
// It starts set, so that the first drag after start can be undone too.
std::int32_t g_smoothnessUndo = 1;

}  // namespace

bool HasSmoothableCurves(const CMVShape& shape) {
  const CMVGeometrySection* first = shape.GetSectionCount() > 0 ? shape.GetSection(0) : nullptr;
  const CMVSegment* second = first != nullptr && first->GetSegmentCount() > 1 ? first->GetSegment(1) : nullptr;
  return second != nullptr && second->IsKindOf(mv::type::kSplineStart);
}

CMVShape* SmoothnessTarget(const CMavelView& view) {
  CMVPaint* only = nullptr;
  for (const SelectionEntry& entry : view.GetSelection()) {
    CMVPaint* paint = entry.shape != nullptr ? entry.shape->AsPaint() : nullptr;
    if (paint == nullptr) continue;
    if (only != nullptr) return nullptr;  // more than one
    only = paint;
  }
  auto* shape = dynamic_cast<CMVShape*>(only);
  return shape != nullptr && HasSmoothableCurves(*shape) ? shape : nullptr;
}

BEGIN_MESSAGE_MAP(CDockGeometryDlg, CDlgForm)
  ON_CONTROL(CBN_SELENDOK, kModeList, OnModeChosen)
  ON_CONTROL_RANGE(EN_KILLFOCUS, kRow1First, kRow2Second, OnFieldLeft)
  ON_CONTROL_RANGE(EN_KILLFOCUS, kAngle, kAngle, OnFieldLeft)
  ON_NOTIFY(UDN_DELTAPOS, kAngleSpin, OnAngleSpin)
  ON_MESSAGE(WM_HSCROLL, OnHScroll)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDockGeometryDlg::~CDockGeometryDlg() = default;

CDlgForm* CDockGeometryDlg::CloneInto(CWnd* parent) {
  auto* form = new CDockGeometryDlg(m_formId, parent);
  if (!form->CreateForm(parent, m_formId)) {
    delete form;
    return nullptr;
  }
  return form;
}

BOOL CDockGeometryDlg::OnInitDialog() {
  if (m_initialised) return TRUE;
  const BOOL result = CDlgForm::OnInitDialog();
  m_modeList = std::make_unique<CMVComboBoxControl>(this, kModeList);
  const UINT labels[] = {kRow1Label, kRow2Label, kColumn1Header, kColumn2Header, kRow1Unit, kRow2Unit};
  for (std::size_t i = 0; i < m_labels.size(); ++i)
    m_labels[i] = std::make_unique<CMVStaticTextControl>(this, static_cast<int>(labels[i]));
  for (std::size_t i = 0; i < m_fields.size(); ++i)
    m_fields[i] = std::make_unique<CMVEditControl>(this, static_cast<int>(kGeometryFields[i]));
  m_angleSpin = std::make_unique<CMVSpinButtonControl>(this, kAngleSpin);
  m_angleSpin->SetBuddy(Field(kAngle)->GetControlWindow());
  m_smoothnessValue = std::make_unique<CMVStaticTextControl>(this, kSmoothnessValue);
  m_smoothnessSlider = std::make_unique<CMVSliderControl>(this, kSmoothness);
  m_smoothnessSlider->SetRange(0, 100);
  ShowSmoothness(false);
  if (m_modeList->GetCount() == 0) {
    for (int text : {kDimensionsText, kDimensionsText + 1}) {
      const int at = m_modeList->AddString(mv::LoadAppText(text).c_str());
      m_modeList->SetItemData(at, static_cast<DWORD_PTR>(text));
    }
    m_modeList->SetCurSel(0);
  }
  m_endPointsEntry = false;
  EnterMode(kDimensions);
  ShowFields();
  return result;
}

void CDockGeometryDlg::OnDestroy() {
  m_modeList.reset();
  for (auto& label : m_labels) label.reset();
  for (auto& field : m_fields) field.reset();
  m_angleSpin.reset();
  m_smoothnessValue.reset();
  m_smoothnessSlider.reset();
  CDlgForm::OnDestroy();
}

CMVEditControl* CDockGeometryDlg::Field(UINT id) {
  for (std::size_t i = 0; i < m_fields.size(); ++i)
    if (kGeometryFields[i] == id) return m_fields[i].get();
  return nullptr;
}

void CDockGeometryDlg::UpdateControls() { RunUpdates({mv::forms::kGeometry}); }

void CDockGeometryDlg::EnterMode(int mode) {
  if (mode == m_mode || mode < kDimensions || mode > kEndPoints || m_modeList == nullptr) return;
  m_mode = mode;
  if (mode != kEndPoints) m_modeList->SetCurSel(mode - 1);
  const GeometryModeTexts& texts = kGeometryModeTexts[mode - 1];
  m_labels[0]->SetText(mv::LoadAppText(texts.row1).c_str());
  m_labels[1]->SetText(mv::LoadAppText(texts.row2).c_str());
  m_labels[2]->SetText(texts.header1);
  m_labels[3]->SetText(texts.header2);
  m_labels[4]->SetText(texts.unit);
  m_labels[5]->SetText(texts.unit);
}

double& CDockGeometryDlg::StoredValue(UINT id) {
  switch (GeometryCodeOf(id, m_mode)) {
    case GeometryValueRecord::kWidth: return m_width;
    case GeometryValueRecord::kHeight: return m_height;
    case GeometryValueRecord::kPinX: return m_pinX;
    case GeometryValueRecord::kPinY: return m_pinY;
    case GeometryValueRecord::kLocPinX: return m_locPinX;
    case GeometryValueRecord::kLocPinY: return m_locPinY;
    case GeometryValueRecord::kBeginX: return m_beginX;
    case GeometryValueRecord::kBeginY: return m_beginY;
    case GeometryValueRecord::kEndX: return m_endX;
    case GeometryValueRecord::kEndY: return m_endY;
    default: return m_angle;
  }
}

void CDockGeometryDlg::ShowFields() {
  if (m_mode == kNoMode) return;
  m_showing = true;
  for (UINT id : {kRow1First, kRow2First, kRow1Second, kRow2Second}) {
    // In the dimensions the second column is the size in per cent.
    const bool percent = m_mode == kDimensions && (id == kRow1Second || id == kRow2Second);
    const std::u16string text = percent ? u"100" : FormatMeasure(StoredValue(id), m_unit, true);
    CString shown;
    Field(id)->GetText(shown);
    if (text != shown.GetString()) Field(id)->SetText(text.c_str());
  }
  char angle[64];
  std::snprintf(angle, sizeof angle, "%.1f %s", m_angle / kGeometryPi * 180, "deg");
  const std::u16string angleText(angle, angle + std::char_traits<char>::length(angle));
  CString shown;
  Field(kAngle)->GetText(shown);
  if (angleText != shown.GetString()) Field(kAngle)->SetText(angleText.c_str());
  m_showing = false;
}

void CDockGeometryDlg::SetControlValue(int controlId, const void* value) {
  if (!m_hWnd || controlId != static_cast<int>(mv::forms::kGeometry) || value == nullptr || m_modeList == nullptr)
    return;
  auto* paint = const_cast<CMVPaint*>(static_cast<const CMVPaint*>(value));
  // End points are offered for lines only.
  if (paint->IsOneDimensional()) {
    if (!m_endPointsEntry) {
      const int at = m_modeList->AddString(mv::LoadAppText(kEndPointsText).c_str());
      m_modeList->SetItemData(at, kEndPointsText);
      m_endPointsEntry = true;
    }
  } else if (m_endPointsEntry) {
    for (int i = m_modeList->GetCount() - 1; i >= 0; --i)
      if (m_modeList->GetItemData(i) == kEndPointsText) m_modeList->DeleteString(i);
    m_endPointsEntry = false;
    EnterMode(kDimensions);
  }
  ReadSmoothness(*paint);
  const auto* document = dynamic_cast<const CMVDocument*>(paint->GetDocument());
  const int unit = document != nullptr ? document->GetMeasurementUnit() : m_unit;
  if (unit != m_unit) m_unit = unit;
  ReadObject(*paint);
  ShowFields();
}

void CDockGeometryDlg::ReadObject(CMVPaint& paint) {
  const CMVPlacement& cells = paint.Placement();
  const bool line = paint.IsOneDimensional();
  const auto enable = [this](UINT id, bool on) { on ? Field(id)->Enable() : Field(id)->Disable(); };
  switch (m_mode) {
    case kDimensions:
      m_width = paint.GetWidth();
      m_height = paint.GetHeight();
      enable(kRow1First, paint.CanChangeWidth());
      enable(kRow1Second, paint.CanChangeWidth());
      enable(kRow2First, paint.CanChangeHeight());
      enable(kRow2Second, paint.CanChangeHeight());
      break;
    case kPosition:
      m_pinX = paint.GetPinX();
      m_pinY = paint.GetPinY();
      m_locPinX = paint.GetLocPinX();
      m_locPinY = paint.GetLocPinY();
      enable(kRow1First, !GeometryCellLocked(cells.pinX) && !paint.IsLocked(CMVPlaceObject::kLockMoveX));
      enable(kRow1Second, !GeometryCellLocked(cells.pinY) && !paint.IsLocked(CMVPlaceObject::kLockMoveY));
      enable(kRow2First, !line && !GeometryCellLocked(cells.locPinX) && !GeometryCellLocked(cells.pinX));
      enable(kRow2Second, !line && !GeometryCellLocked(cells.locPinY) && !GeometryCellLocked(cells.pinY));
      break;
    default: {
      const MVDPoint begin = paint.GetBeginPoint(), end = paint.GetEndPoint();
      m_beginX = begin.x;
      m_beginY = begin.y;
      m_endX = end.x;
      m_endY = end.y;
      const CMVEndPointCells* ends = cells.ends.get();
      const bool beginFree = line && ends != nullptr && !paint.IsLocked(CMVPlaceObject::kLockBegin);
      const bool endFree = line && ends != nullptr && !paint.IsLocked(CMVPlaceObject::kLockEnd);
      enable(kRow1First, beginFree && !GeometryCellLocked(ends->beginX));
      enable(kRow1Second, beginFree && !GeometryCellLocked(ends->beginY));
      enable(kRow2First, endFree && !GeometryCellLocked(ends->endX));
      enable(kRow2Second, endFree && !GeometryCellLocked(ends->endY));
      break;
    }
  }
  m_angle = paint.GetAngle();
  enable(kAngle, paint.CanRotate());
}

void CDockGeometryDlg::ReadSmoothness(CMVPaint& paint) {
  const auto* shape = dynamic_cast<const CMVShape*>(&paint);
  if (shape == nullptr) {
    // Without geometry the last value stays.
    ShowSmoothness(false);
    return;
  }
  // The form is given the first selected object; the slider is offered only
  // when that is the one object selected.
  const CMavelView* view = mv::ActiveDrawingView();
  const bool curved = view != nullptr && SmoothnessTarget(*view) == shape;
  m_smoothness = curved ? static_cast<int>(shape->GetSplineSmoothness()) : 100;
  ShowSmoothness(curved);
}

void CDockGeometryDlg::ShowSmoothness(bool enabled) {
  if (!m_smoothnessSlider || !m_smoothnessValue) return;
  m_smoothnessSlider->SetPos(m_smoothness);
  const std::string text = std::to_string(m_smoothness) + "%";
  m_smoothnessValue->SetText(std::u16string(text.begin(), text.end()).c_str());
  (void)(enabled ? m_smoothnessSlider->Enable() : m_smoothnessSlider->Disable());
  (void)(enabled ? m_smoothnessValue->Enable() : m_smoothnessValue->Disable());
}

LRESULT CDockGeometryDlg::OnHScroll(WPARAM wParam, LPARAM lParam) {
  if (!m_smoothnessSlider || reinterpret_cast<HWND>(lParam) != m_smoothnessSlider->GetControlWindow()) return 0;
  m_smoothness = m_smoothnessSlider->GetPos();
  const GeometryValueRecord record{GeometryValueRecord::kSmoothness, g_smoothnessUndo,
                                   static_cast<double>(m_smoothness)};
  mv::SendCommandWithData(mv::forms::kGeometry, &record);
  g_smoothnessUndo = LOWORD(wParam) == TB_ENDTRACK ? 1 : 0;
  ShowSmoothness(true);
  return 0;
}

void CDockGeometryDlg::OnModeChosen() {
  const int item = m_modeList->GetCurSel();
  if (item < 0) return;
  const auto text = static_cast<int>(m_modeList->GetItemData(item));
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SETFOCUS, 0, 0);
  EnterMode(text - kDimensionsText + 1);
  // The fields of the new mode come from the object on the next pass; the
  // stored values show meanwhile.
  UpdateControls();
  ShowFields();
}

bool CDockGeometryDlg::CommitField(UINT id) {
  CMVEditControl* field = Field(id);
  if (field == nullptr || m_mode == kNoMode) return false;
  CString read;
  field->GetText(read);
  std::u16string text = read.GetString();
  // A word typed in a number field is thrown away.
  if (!text.empty() && ((text[0] >= u'a' && text[0] <= u'z') || (text[0] >= u'A' && text[0] <= u'Z'))) {
    ShowFields();
    return false;
  }
  // Leaving the field for the view must not commit it a second time.
  m_showing = true;
  ReturnFocusToView();
  m_showing = false;
  if (const auto percent = text.find(u'%', 1); percent != std::u16string::npos) text.resize(percent);
  double value = 0;
  if (id == kAngle)
    value = ParseMeasure(text, text.find(u"deg") != std::u16string::npos ? kRadianUnit : kDegreeUnit);
  else
    value = ParseMeasure(text, m_unit);
  double& stored = StoredValue(id);
  if (m_mode == kDimensions && (id == kRow1Second || id == kRow2Second)) {
    // A percentage of the stored size; the stored size stays until the view answers.
    const mv::UnitInfo* unit = mv::GetUnitInfo(m_unit);
    value = stored * (value / ((unit != nullptr ? unit->factor : 1.0) * 100));
    if (value == stored) return false;
  } else {
    if (value == stored) return false;
    stored = value;
  }
  const GeometryValueRecord record{GeometryCodeOf(id, m_mode), 0, value};
  mv::SendCommandWithData(mv::forms::kGeometry, &record);
  ShowFields();
  return true;
}

void CDockGeometryDlg::OnEnterKey(int controlId) {
  const auto id = static_cast<UINT>(controlId);
  if (Field(id) != nullptr)
    (void)CommitField(id);
  else
    ReturnFocusToView();
}

void CDockGeometryDlg::OnEscapeKey(int) {
  ShowFields();
  ReturnFocusToView();
}

void CDockGeometryDlg::OnFieldLeft(UINT id) {
  if (!m_showing) (void)CommitField(id);
}

void CDockGeometryDlg::OnAngleSpin(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  m_angle -= spin->iDelta * kGeometryPi / 180;
  // Kept within half a turn either way.
  if (m_angle > kGeometryPi) m_angle -= 2 * kGeometryPi;
  if (m_angle < -kGeometryPi) m_angle += 2 * kGeometryPi;
  const GeometryValueRecord record{GeometryValueRecord::kAngle, 0, m_angle};
  mv::SendCommandWithData(mv::forms::kGeometry, &record);
  ShowFields();
}
