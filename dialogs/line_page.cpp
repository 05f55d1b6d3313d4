#include "dialogs/line_page.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "dialogs/object_prop_records.h"
#include "model/document/mv_document.h"
#include "model/shapes/common_obj.h"
#include "model/shapes/paint.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/message_box.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr int kNotANumberText = 250;

std::u16string LinePageText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

// A whole decimal number, else nothing.
bool ParseWeightText(const std::u16string& text, int& weight) {
  std::string narrow;
  for (char16_t c : text) {
    if (c > 0x7F) return false;
    narrow.push_back(static_cast<char>(c));
  }
  const auto first = narrow.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  char* end = nullptr;
  const long value = std::strtol(narrow.c_str() + first, &end, 10);
  while (*end == ' ') ++end;
  if (*end != '\0' || value < 0 || value > 0x7FFF) return false;
  weight = static_cast<int>(value);
  return true;
}

}  // namespace

// ---- custom line weight ----

CCustomLineWeightDialog::CCustomLineWeightDialog(int weight, CWnd* parent)
    : CMVDialog(kCustomLineWeightTemplateId, parent), m_weight(weight) {}

BOOL CCustomLineWeightDialog::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_edit = std::make_unique<CMVEditControl>(this, kCustomWeightEditId);
  const std::string digits = std::to_string(m_weight);
  m_edit->SetText(std::u16string(digits.begin(), digits.end()).c_str());
  return result;
}

void CCustomLineWeightDialog::OnOK() {
  // A weight that is no whole number would silently become 0: it is refused.
  int weight = 0;
  if (!ParseWeightText(LinePageText(*m_edit), weight)) {
    (void)AppMessageBoxById(kNotANumberText, MB_OK | MB_ICONASTERISK);
    m_edit->SetFocus();
    return;
  }
  m_weight = weight;
  CMVDialog::OnOK();
}

// ---- the page ----

BEGIN_MESSAGE_MAP(CMVLinePage, CPropertyPage)
  ON_CONTROL(CBN_SELCHANGE, kLineColorId, OnColorChosen)
  ON_CONTROL(CBN_SELCHANGE, kLinePatternId, OnPatternChosen)
  ON_CONTROL(CBN_SELCHANGE, kLineWeightId, OnWeightChosen)
  ON_CONTROL(CBN_SELCHANGE, kLineBeginId, OnBeginChosen)
  ON_CONTROL(CBN_SELCHANGE, kLineEndId, OnEndChosen)
  ON_CONTROL(CBN_SELCHANGE, kLineEndsSizeId, OnSizeChosen)
  ON_CONTROL(EN_CHANGE, kLineRoundingId, OnRoundingTyped)
  ON_NOTIFY(UDN_DELTAPOS, kLineRoundingSpinId, OnRoundingSpin)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVLinePage::CMVLinePage(int mode) : CPropertyPage(kLinePageTemplateId), m_mode(mode) {}

CMVLinePage::~CMVLinePage() = default;

void CMVLinePage::Fill(CMVDocument* document, CMVCommonObj* first) {
  m_document = document;
  m_first = first;
}

void CMVLinePage::FillLook(CMVDocument* document, const ShapeLook& look) {
  Fill(document, nullptr);
  m_preset = look;
}

const MV_COLOR_STORAGE* CMVLinePage::Palette() const {
  return m_document != nullptr ? m_document->GetIndexDecoder().GetPalette() : nullptr;
}

const CIndexDecoder* CMVLinePage::Tables() const {
  return m_document != nullptr ? &m_document->GetIndexDecoder() : nullptr;
}

BOOL CMVLinePage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  m_initialising = true;
  m_hasWindow = true;
  m_roundingEdit = std::make_unique<CMVEditControl>(this, kLineRoundingId);
  m_roundingSpin = std::make_unique<CMVSpinButtonControl>(this, kLineRoundingSpinId);
  m_values = m_preset ? *m_preset : mv::LookOf(m_first != nullptr ? m_first->AsPaint() : nullptr, m_document);

  const bool line = (m_mode & kLineGroup) != 0, ends = (m_mode & kEndsGroup) != 0;
  if (line) {
    (void)m_colorBox.Bind(this, kLineColorId);
    m_colorBox.SetColor(m_values.lineColor);
    (void)m_patternBox.Bind(this, kLinePatternId);
    m_patternBox.SetCurSel(std::clamp(m_values.linePattern, 0, CLinePatternComboBox::kItemCount - 1));
    (void)m_weightBox.Bind(this, kLineWeightId);
    m_weightBox.SetWeight(m_values.lineWeight);
  }
  for (int id : {kLineColorId, kLinePatternId, kLineWeightId}) ::EnableWindow(::GetDlgItem(m_hWnd, id), line);
  if (ends) {
    (void)m_beginBox.Bind(this, kLineBeginId);
    m_beginBox.SetCurSel(m_values.lineBegin);
    (void)m_endBox.Bind(this, kLineEndId);
    m_endBox.SetCurSel(m_values.lineEnd);
    (void)m_sizeBox.Bind(this, kLineEndsSizeId);
    m_sizeBox.SetCurSel(m_values.lineEndsSize);
  }
  for (int id : {kLineBeginId, kLineEndId, kLineEndsSizeId}) ::EnableWindow(::GetDlgItem(m_hWnd, id), ends);

  const bool rounding = (m_mode & kRoundingGroup) != 0 && m_values.rounding >= 0;
  if (rounding) {
    m_roundingSpin->SetBuddy(m_roundingEdit->GetControlWindow());
    ShowRounding();
  }
  rounding ? m_roundingEdit->Enable() : m_roundingEdit->Disable();
  rounding ? m_roundingSpin->Enable() : m_roundingSpin->Disable();
  m_initialising = false;
  return result;
}

void CMVLinePage::ShowRounding() {
  const int unit = m_document != nullptr ? m_document->GetMeasurementUnit() : 0;
  const bool was = m_initialising;
  m_initialising = true;
  m_roundingEdit->SetText(FormatMeasure(std::max(0.0, m_values.rounding), unit, true).c_str());
  m_initialising = was;
}

void CMVLinePage::Changed(std::uint32_t bit) {
  m_changed |= bit;
  SetModified(TRUE);
  if (HWND preview = ::GetDlgItem(m_hWnd, kLinePreviewId)) ::InvalidateRect(preview, nullptr, TRUE);
}

void CMVLinePage::OnColorChosen() {
  m_colorBox.OnUserSelection();
  const MV_COLOR_WA chosen = m_colorBox.GetColor();
  if (chosen.GetCode() == m_values.lineColor.GetCode() &&
      chosen.GetTransparency() == m_values.lineColor.GetTransparency())
    return;
  m_values.lineColor = chosen;
  Changed(kColor);
}

void CMVLinePage::OnPatternChosen() {
  const int pattern = m_patternBox.GetCurSel();
  if (pattern < 0 || pattern == m_values.linePattern) return;
  m_values.linePattern = pattern;
  Changed(kPattern);
}

void CMVLinePage::OnWeightChosen() {
  const int item = m_weightBox.GetCurSel();
  if (item < 0) return;
  int weight = CLineWidthComboBox::WeightOfItem(item);
  if (item == CLineWidthComboBox::kCustomItem) {
    CCustomLineWeightDialog dialog(m_values.lineWeight, GetParent());
    const INT_PTR answer = dialog.DoModal();
    ::SetFocus(m_weightBox.GetSafeHwnd());  // back from the dialog to the list
    if (answer != IDOK) {
      m_weightBox.SetWeight(m_values.lineWeight);
      return;
    }
    weight = dialog.GetWeight();
  }
  m_weightBox.SetWeight(weight);
  if (weight == m_values.lineWeight) return;
  m_values.lineWeight = weight;
  Changed(kWeight);
}

void CMVLinePage::OnBeginChosen() {
  const int style = m_beginBox.GetCurSel();
  if (style < 0 || style == m_values.lineBegin) return;
  m_values.lineBegin = style;
  Changed(kBegin);
}

void CMVLinePage::OnEndChosen() {
  const int style = m_endBox.GetCurSel();
  if (style < 0 || style == m_values.lineEnd) return;
  m_values.lineEnd = style;
  Changed(kEnd);
}

void CMVLinePage::OnSizeChosen() {
  const int size = m_sizeBox.GetCurSel();
  if (size < 0 || size == m_values.lineEndsSize) return;
  m_values.lineEndsSize = size;
  Changed(kSize);
}

void CMVLinePage::OnRoundingTyped() {
  // The text is parsed on Enter or when the page is left.
  if (m_initialising || (m_changed & kRounding) != 0) return;
  m_changed |= kRounding;
  SetModified(TRUE);
}

bool CMVLinePage::IsRoundingEdit(HWND window) const {
  return m_roundingEdit != nullptr && window != nullptr && window == m_roundingEdit->GetControlWindow();
}

void CMVLinePage::CommitRounding() {
  if (m_roundingEdit == nullptr || !m_roundingEdit->IsEnabled()) return;
  const int unit = m_document != nullptr ? m_document->GetMeasurementUnit() : 0;
  const double typed = ParseMeasure(LinePageText(*m_roundingEdit), unit);
  m_values.rounding = std::max(0.0, typed);
  Changed(kRounding);
  if (typed <= 0) ShowRounding();
}

void CMVLinePage::OnRoundingSpin(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (m_document == nullptr) return;
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  m_values.rounding = std::max(0.0, std::max(0.0, m_values.rounding) - m_roundingStep * spin->iDelta);
  Changed(kRounding);
  ShowRounding();
}

BOOL CMVLinePage::OnKillActive() {
  if ((m_changed & kRounding) != 0) CommitRounding();
  return CPropertyPage::OnKillActive();
}

void CMVLinePage::Apply(HWND view) {
  if (m_changed == 0) return;
  LinePageRecord record;
  if (m_changed & kPattern) record.pattern = m_values.linePattern;
  if (m_changed & kWeight) record.weight = m_values.lineWeight;
  if (m_changed & kColor) record.color = &m_values.lineColor;
  if (m_changed & kBegin) record.begin = m_values.lineBegin;
  if (m_changed & kEnd) record.end = m_values.lineEnd;
  if (m_changed & kSize) record.size = m_values.lineEndsSize;
  if (m_changed & kRounding) record.rounding = m_values.rounding;
  if (view != nullptr)
    ::SendMessageW(view, RegisterWindowMessageW(u"Command With Data"), kLinePageRecordCode,
                   reinterpret_cast<LPARAM>(&record));
  if (m_hasWindow) {
    m_changed = 0;
    SetModified(FALSE);
  }
}

LRESULT CMVLinePage::OnDrawItem(WPARAM, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item == nullptr) return FALSE;
  switch (item->CtlID) {
    case kLineColorId: m_colorBox.DrawItem(*item, Tables()); return TRUE;
    case kLinePatternId: m_patternBox.DrawItem(*item, Tables()); return TRUE;
    case kLineWeightId: m_weightBox.DrawItem(*item, Tables()); return TRUE;
    case kLineBeginId: m_beginBox.DrawItem(*item, Tables()); return TRUE;
    case kLineEndId: m_endBox.DrawItem(*item, Tables()); return TRUE;
    case kLineEndsSizeId: m_sizeBox.DrawItem(*item, Tables()); return TRUE;
    case kLinePreviewId: PaintPreview(*item); return TRUE;
    default: return FALSE;
  }
}

void CMVLinePage::PaintPreview(const DRAWITEMSTRUCT& item) const {
  const RECT& box = item.rcItem;
  ::FillRect(item.hDC, &box, ::GetSysColorBrush(COLOR_WINDOW));
  if (m_values.linePattern <= 0) return;
  // A step of three segments shows the pattern, the corners and both ends.
  const int w5 = (box.right - box.left) / 5, h5 = (box.bottom - box.top) / 5;
  const POINT points[4] = {{box.left + w5, box.top + h5},
                           {box.left + w5 * 5 / 2, box.top + h5},
                           {box.left + w5 * 5 / 2, box.top + 4 * h5},
                           {box.left + 4 * w5, box.top + 4 * h5}};
  COLORREF color = m_values.lineColor.GetRGB(Palette());
  if (color == kNoDeviceColor) color = RGB(0, 0, 0);
  HPEN pen = mv::CreateLinePatternPen(m_values.linePattern, mv::StyleWeightPixels(m_values.lineWeight), color);
  HGDIOBJ old = ::SelectObject(item.hDC, pen);
  ::Polyline(item.hDC, points, 4);
  ::SelectObject(item.hDC, old);
  ::DeleteObject(pen);
  mv::PaintArrowhead(item.hDC, points[0], points[0].x - points[1].x, 0, m_values.lineBegin, m_values.lineEndsSize,
                     color);
  mv::PaintArrowhead(item.hDC, points[3], points[3].x - points[2].x, 0, m_values.lineEnd, m_values.lineEndsSize,
                     color);
}

void CMVLinePage::OnDestroy() {
  for (CWnd* box : {static_cast<CWnd*>(&m_colorBox), static_cast<CWnd*>(&m_patternBox),
                    static_cast<CWnd*>(&m_weightBox), static_cast<CWnd*>(&m_beginBox),
                    static_cast<CWnd*>(&m_endBox), static_cast<CWnd*>(&m_sizeBox)})
    if (box->GetSafeHwnd() != nullptr) (void)box->Detach();
  m_roundingEdit.reset();
  m_roundingSpin.reset();
  m_hasWindow = false;
  CPropertyPage::OnDestroy();
}
