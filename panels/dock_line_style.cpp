#include "panels/dock_line_style.h"

#include <algorithm>

#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "panels/dock_form_factory.h"
#include "panels/look_form_commands.h"
#include "panels/style_form_support.h"
#include "platform/controls/common_controls.h"
#include "platform/gdi/gdi.h"
#include "view/core/mavel_view.h"

using namespace mv::lookform;

namespace {
constexpr int kLineFormMoreColors = 321, kLineFormNoLine = 581;
constexpr UINT kLineFormEntryHeight = 14;
}  // namespace

BEGIN_MESSAGE_MAP(CDockLineStyle, CDlgForm)
  ON_CONTROL(CBN_SELCHANGE, kLinePattern, OnPatternChosen)
  ON_CONTROL(CBN_SELCHANGE, kLineWeight, OnWeightChosen)
  ON_CONTROL(CBN_SELCHANGE, kLineColor, OnColorChosen)
  ON_CONTROL(CBN_SELCHANGE, kLineBegin, OnBeginChosen)
  ON_CONTROL(CBN_SELCHANGE, kLineEnd, OnEndChosen)
  ON_CONTROL(CBN_SELCHANGE, kArrowSize, OnSizeChosen)
  ON_MESSAGE(WM_HSCROLL, OnHScroll)
  ON_MESSAGE(kColourSelEndOk, OnButtonColor)
  ON_MESSAGE(kColourSelDefault, OnButtonNoColor)
  ON_NOTIFY(UDN_DELTAPOS, kRoundingSpin, OnRoundingSpin)
  ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDockLineStyle::CDockLineStyle(UINT formId, CWnd* parent) : CDlgForm(formId, parent) {}

CDockLineStyle::~CDockLineStyle() {
  if (m_font != nullptr) ::DeleteObject(m_font);
}

CDlgForm* CDockLineStyle::CloneInto(CWnd* parent) {
  auto* form = new CDockLineStyle(m_formId, parent);
  if (!form->CreateForm(parent, m_formId)) {
    delete form;
    return nullptr;
  }
  return form;
}

BOOL CDockLineStyle::OnInitDialog() {
  if (m_initialised) return TRUE;
  const BOOL result = CDlgForm::OnInitDialog();
  m_font = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"MS Sans Serif");
  (void)m_colorButton.SubclassDlgItem(kColorButton, this);
  m_colorButton.SetCustomText(mv::LoadAppText(kLineFormMoreColors));
  m_colorButton.SetDefaultText(mv::LoadAppText(kLineFormNoLine));
  (void)m_colorBox.Bind(this, kLineColor);
  (void)m_patternBox.Bind(this, kLinePattern);
  (void)m_weightBox.Bind(this, kLineWeight);
  (void)m_beginBox.Bind(this, kLineBegin);
  (void)m_endBox.Bind(this, kLineEnd);
  (void)m_sizeBox.Bind(this, kArrowSize);
  m_weightTrack = std::make_unique<CMVSliderControl>(this, kWeightTrack);
  m_weightTrack->SetRange(0, CLineWidthComboBox::kCustomItem);
  m_sizeTrack = std::make_unique<CMVSliderControl>(this, kSizeTrack);
  m_sizeTrack->SetRange(0, 4);
  m_roundingEdit = std::make_unique<CMVEditControl>(this, kRounding);
  m_roundingSpin = std::make_unique<CMVSpinButtonControl>(this, kRoundingSpin);
  m_roundingSpin->SetBuddy(m_roundingEdit->GetControlWindow());
  // The lists keep the button's and track bars' values in step unseen.
  for (UINT id : {kLineColor, kLineWeight, kArrowSize})
    ::ShowWindow(::GetDlgItem(m_hWnd, static_cast<int>(id)), SW_HIDE);
  return result;
}

void CDockLineStyle::OnDestroy() {
  for (CWnd* box : {static_cast<CWnd*>(&m_colorBox), static_cast<CWnd*>(&m_patternBox),
                    static_cast<CWnd*>(&m_weightBox), static_cast<CWnd*>(&m_beginBox), static_cast<CWnd*>(&m_endBox),
                    static_cast<CWnd*>(&m_sizeBox)})
    if (box->GetSafeHwnd() != nullptr) (void)box->Detach();
  m_weightTrack.reset();
  m_sizeTrack.reset();
  m_roundingEdit.reset();
  m_roundingSpin.reset();
  CDlgForm::OnDestroy();
}

void CDockLineStyle::UpdateControls() {
  if (!m_hWnd) return;
  CDlgFromCmdUI ui(this);
  ui.m_nID = mv::forms::kLine;
  if (!ui.RunUpdate()) SetControlValue(static_cast<int>(mv::forms::kLine), nullptr);
  // The rounding is not overwritten while the user types in it.
  if (m_roundingEdit != nullptr && m_roundingEdit->HasFocus())
    RunUpdates({kLinePattern, kLineWeight, kLineColor, kLineBegin, kLineEnd, kArrowSize, kRoundingSpin});
  else
    RunUpdates({kLinePattern, kLineWeight, kLineColor, kLineBegin, kLineEnd, kArrowSize, kRounding, kRoundingSpin});
}

void CDockLineStyle::OnDocumentGoing(CMavelDoc& document) {
  if (m_document != &document) return;
  m_document = nullptr;
  // The lists paint their entries blank until another document answers.
  if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int CDockLineStyle::MeasureUnit() const {
  return m_document != nullptr ? m_document->GetModel().GetMeasurementUnit() : 0;
}

void CDockLineStyle::ShowRounding() {
  if (m_roundingEdit == nullptr) return;
  const std::u16string text = FormatMeasure(m_rounding, MeasureUnit(), true);
  CString shown;
  m_roundingEdit->GetText(shown);
  if (text != shown.GetString()) m_roundingEdit->SetText(text.c_str());
}

void CDockLineStyle::SetControlValue(int controlId, const void* value) {
  if (!m_hWnd) return;
  if (controlId == static_cast<int>(mv::forms::kLine)) {
    m_document = const_cast<CMavelDoc*>(static_cast<const CMavelDoc*>(value));
    return;
  }
  if (value == nullptr) return;
  const auto number = *static_cast<const std::int32_t*>(value);
  switch (controlId) {
    case kLinePattern:
    case kLineBegin:
    case kLineEnd: {
      std::int32_t& stored = controlId == kLinePattern ? m_pattern : controlId == kLineBegin ? m_begin : m_end;
      if (number == stored) return;
      stored = number;
      (controlId == kLinePattern ? static_cast<CStyleComboBox&>(m_patternBox)
       : controlId == kLineBegin ? m_beginBox
                                 : m_endBox)
          .SetCurSel(number);
      return;
    }
    case kLineWeight: {
      if (number == m_weight) return;
      m_weight = number;
      m_weightBox.SetWeight(number);
      const int position = WeightPosition(number);
      if (position >= 0) m_weightTrack->SetPos(std::min(position, CLineWidthComboBox::kCustomItem));
      return;
    }
    case kLineColor: {
      const auto& color = *static_cast<const MV_COLOR_WA*>(value);
      if (mv::styleform::SameColor(color, m_color)) return;
      m_color = color;
      m_colorBox.SetColor(color);
      mv::styleform::ShowInButton(m_colorButton, color, m_document);
      return;
    }
    case kRounding:
      m_rounding = *static_cast<const double*>(value);
      ShowRounding();
      return;
    case kArrowSize:
      if (number == m_size) return;
      m_size = number;
      m_sizeBox.SetCurSel(number);
      m_sizeTrack->SetPos(number);
      return;
    default: return;
  }
}

void CDockLineStyle::SendPattern(int pattern) { mv::SendCommandWithData(kLinePattern, &pattern); }

void CDockLineStyle::SendWeight() {
  const std::int32_t weight = PositionWeight(m_weightTrack->GetPos());
  mv::SendCommandWithData(kLineWeight, &weight);
}

void CDockLineStyle::SendSize() {
  const std::int32_t size = m_sizeTrack->GetPos();
  mv::SendCommandWithData(kArrowSize, &size);
}

void CDockLineStyle::SendColor() {
  const MV_COLOR_WA color = mv::styleform::ButtonColor(m_colorButton, m_colorBox.GetColor().GetFlags());
  mv::SendCommandWithData(kLineColor, &color);
}

void CDockLineStyle::OnPatternChosen() {
  if (const int item = m_patternBox.GetCurSel(); item >= 0) SendPattern(item);
}

void CDockLineStyle::OnBeginChosen() {
  const std::int32_t item = m_beginBox.GetCurSel();
  if (item >= 0) mv::SendCommandWithData(kLineBegin, &item);
}

void CDockLineStyle::OnEndChosen() {
  const std::int32_t item = m_endBox.GetCurSel();
  if (item >= 0) mv::SendCommandWithData(kLineEnd, &item);
}

void CDockLineStyle::OnWeightChosen() {
  if (const int item = m_weightBox.GetCurSel(); item >= 0) m_weightTrack->SetPos(item);
  SendWeight();
}

void CDockLineStyle::OnSizeChosen() {
  if (const int item = m_sizeBox.GetCurSel(); item >= 0) m_sizeTrack->SetPos(item);
  SendSize();
}

void CDockLineStyle::OnColorChosen() { SendColor(); }

LRESULT CDockLineStyle::OnHScroll(WPARAM, LPARAM lParam) {
  const HWND track = reinterpret_cast<HWND>(lParam);
  if (track != nullptr && track == m_weightTrack->GetControlWindow()) SendWeight();
  if (track != nullptr && track == m_sizeTrack->GetControlWindow()) SendSize();
  return 0;
}

LRESULT CDockLineStyle::OnButtonColor(WPARAM, LPARAM buttonId) {
  if (static_cast<UINT>(buttonId) != kColorButton) return 0;
  // A colour for a line that is not drawn: the line comes back solid first.
  if (m_patternBox.GetCurSel() == 0) {
    m_patternBox.SetCurSel(1);
    SendPattern(1);
  }
  SendColor();
  return 0;
}

LRESULT CDockLineStyle::OnButtonNoColor(WPARAM, LPARAM buttonId) {
  if (static_cast<UINT>(buttonId) != kColorButton) return 0;
  m_patternBox.SetCurSel(0);
  SendPattern(0);
  return 0;
}

void CDockLineStyle::OnEnterKey(int controlId) {
  if (controlId != kRounding) return;
  ReturnFocusToView();
  CString text;
  m_roundingEdit->GetText(text);
  m_rounding = std::max(0.0, ParseMeasure(text.GetString(), MeasureUnit()));
  const double sent = m_rounding;
  mv::SendCommandWithData(kRounding, &sent);
  ShowRounding();
}

void CDockLineStyle::OnEscapeKey(int controlId) {
  if (controlId == kRounding) ShowRounding();
  ReturnFocusToView();
}

void CDockLineStyle::OnRoundingSpin(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  const CMavelView* view = mv::ActiveDrawingView();
  const double step = view != nullptr ? view->GetLineWidthSpinStep() : 1.0;
  m_rounding = std::max(0.0, m_rounding - step * spin->iDelta);
  const double sent = m_rounding;
  mv::SendCommandWithData(kRounding, &sent);
  ShowRounding();
}

LRESULT CDockLineStyle::OnMeasureItem(WPARAM, LPARAM lParam) {
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (item == nullptr) return FALSE;
  item->itemHeight = kLineFormEntryHeight;
  return TRUE;
}

LRESULT CDockLineStyle::OnDrawItem(WPARAM, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item == nullptr) return FALSE;
  if (item->CtlID == kColorButton) {
    m_colorButton.DrawItem(*item);
    return TRUE;
  }
  const CIndexDecoder* tables = mv::styleform::TablesOf(m_document);
  // Without a document's palette the entries stay blank.
  if (tables == nullptr) return TRUE;
  const int oldMode = ::SetBkMode(item->hDC, TRANSPARENT);
  const HGDIOBJ oldFont = m_font != nullptr ? ::SelectObject(item->hDC, m_font) : nullptr;
  BOOL painted = TRUE;
  switch (item->CtlID) {
    case kLinePattern: m_patternBox.DrawItem(*item, tables); break;
    case kLineWeight: m_weightBox.DrawItem(*item, tables); break;
    case kLineColor: m_colorBox.DrawItem(*item, tables); break;
    case kLineBegin: m_beginBox.DrawItem(*item, tables); break;
    case kLineEnd: m_endBox.DrawItem(*item, tables); break;
    case kArrowSize: m_sizeBox.DrawItem(*item, tables); break;
    default: painted = FALSE; break;
  }
  if (oldFont != nullptr) ::SelectObject(item->hDC, oldFont);
  ::SetBkMode(item->hDC, oldMode);
  return painted;
}
