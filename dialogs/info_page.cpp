#include "dialogs/info_page.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "dialogs/object_prop_records.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/shapes/common_obj.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "platform/controls/message_box.h"
#include "platform/user/user.h"

namespace {

constexpr double kInfoPi = 3.1415926535;
constexpr int kInfoNotANumberText = 250;
constexpr int kRadiansText = 929;

std::u16string InfoPageText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

std::u16string InfoNumber(std::int32_t value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

// The kind of object shown in the type field.
std::u16string InfoTypeText(int typeCode) {
  switch (typeCode) {
    case 53: return u"Group";
    case 59: return u"Shape";
    case 60: return u"Connector";
    default: return u"Object";
  }
}

// Texts that hold no number yet (blank, or a word) leave the value alone.
bool HoldsNoNumber(const std::u16string& text) {
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) return true;
  const char16_t c = text[first];
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// An angle typed in degrees, or in radians when the text names them.
double ParseInfoAngle(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : ' ');
  const double value = std::strtod(narrow.c_str(), nullptr);
  const std::u16string radians = mv::LoadAppText(kRadiansText);
  const bool inRadians = text.find(radians.empty() ? u"rad" : radians.substr(0, 3)) != std::u16string::npos;
  return inRadians ? value : value * kInfoPi / 180;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMVInfoPage, CPropertyPage)
  ON_CONTROL_RANGE(EN_CHANGE, kInfoNameId, kInfoAngleId, OnTextEdited)
  ON_CONTROL_RANGE(EN_KILLFOCUS, kInfoNameId, kInfoAngleId, OnTextEdited)
  ON_CONTROL(CBN_SELCHANGE, kInfoLayerId, OnLayerChosen)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVInfoPage::CMVInfoPage() : CPropertyPage(kInfoPageTemplateId) {}

CMVInfoPage::~CMVInfoPage() = default;

void CMVInfoPage::Fill(CMVDocument* document, CMVCommonObj* first) {
  m_document = document;
  m_first = first;
}

int CMVInfoPage::Unit() const { return m_document != nullptr ? m_document->GetMeasurementUnit() : 0; }

BOOL CMVInfoPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  m_filling = true;
  m_idEdit = std::make_unique<CMVEditControl>(this, kInfoIdId);
  m_subIdEdit = std::make_unique<CMVEditControl>(this, kInfoSubIdId);
  m_nameEdit = std::make_unique<CMVEditControl>(this, kInfoNameId);
  m_typeEdit = std::make_unique<CMVEditControl>(this, kInfoTypeId);
  m_widthEdit = std::make_unique<CMVEditControl>(this, kInfoWidthId);
  m_heightEdit = std::make_unique<CMVEditControl>(this, kInfoHeightId);
  m_angleEdit = std::make_unique<CMVEditControl>(this, kInfoAngleId);
  m_descriptionEdit = std::make_unique<CMVEditControl>(this, kInfoDescriptionId);
  m_layerBox = std::make_unique<CMVComboBoxControl>(this, kInfoLayerId);
  for (CMVEditControl* edit : {m_idEdit.get(), m_subIdEdit.get(), m_typeEdit.get(), m_widthEdit.get(),
                               m_heightEdit.get(), m_angleEdit.get()})
    (void)edit->SetReadOnly(true);

  CMVPaint* paint = m_first != nullptr ? m_first->AsPaint() : nullptr;
  if (paint == nullptr) {
    // Nothing to show: the texts stay empty and read-only.
    (void)m_nameEdit->SetReadOnly(true);
    (void)m_descriptionEdit->SetReadOnly(true);
    (void)m_layerBox->Disable();
    m_filling = false;
    return result;
  }
  m_values.type = InfoTypeText(paint->GetTypeCode());
  if (CMVPlaceObject* placed = paint->AsPlaceObject()) {
    m_values.width = placed->GetWidth();
    m_values.height = placed->GetHeight();
    m_values.angle = placed->GetAngle();
    (void)m_widthEdit->SetReadOnly(!placed->CanChangeWidth());
    (void)m_heightEdit->SetReadOnly(!placed->CanChangeHeight());
    (void)m_angleEdit->SetReadOnly(!placed->CanRotate());
  }
  m_values.id = static_cast<std::int32_t>(paint->GetObjectIdValue());
  m_values.subId = static_cast<std::int32_t>(paint->GetSubId());
  m_values.layer = paint->GetLayer();
  m_values.name = paint->NameCell().GetText();
  m_values.description = paint->DescriptionCell().GetText();

  m_layerBox->ResetContent();
  const int layers = m_document != nullptr ? m_document->GetLayerCount() : 0;
  for (int i = 0; i < layers; ++i) {
    const CMVLayer* layer = m_document->GetLayerAt(i);
    const int item = m_layerBox->AddString(layer->GetName().c_str());
    m_layerBox->SetItemData(item, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(layer->GetId())));
    if (layer->GetId() == m_values.layer) m_layerBox->SetCurSel(item);
  }

  m_loaded = m_values;
  m_idEdit->SetText(InfoNumber(m_values.id).c_str());
  m_subIdEdit->SetText(InfoNumber(m_values.subId).c_str());
  ShowLengths();
  m_nameEdit->SetText(m_values.name.c_str());
  m_descriptionEdit->SetText(m_values.description.c_str());
  m_typeEdit->SetText(m_values.type.c_str());
  m_filling = false;
  return result;
}

void CMVInfoPage::ShowLengths() {
  const bool was = m_filling;
  m_filling = true;
  m_widthEdit->SetText(FormatMeasure(m_values.width, Unit(), true).c_str());
  m_heightEdit->SetText(FormatMeasure(m_values.height, Unit(), true).c_str());
  CString angle;
  angle.Format(u"%.1f %s", m_values.angle * 180 / kInfoPi, u"deg");
  m_angleEdit->SetText(angle);
  m_filling = was;
}

void CMVInfoPage::Changed(std::uint32_t bit) {
  m_changed |= bit;
  SetModified(TRUE);
}

void CMVInfoPage::OnTextEdited(UINT id) {
  if (m_filling || m_nameEdit == nullptr) return;
  switch (id) {
    case kInfoNameId:
    case kInfoDescriptionId: {
      std::u16string& value = id == kInfoNameId ? m_values.name : m_values.description;
      const std::u16string text = InfoPageText(id == kInfoNameId ? *m_nameEdit : *m_descriptionEdit);
      if (text != value) {
        value = text;
        Changed(id == kInfoNameId ? kName : kDescription);
      }
      break;
    }
    case kInfoWidthId:
    case kInfoHeightId: {
      const bool width = id == kInfoWidthId;
      const std::u16string text = InfoPageText(width ? *m_widthEdit : *m_heightEdit);
      const double loaded = width ? m_loaded.width : m_loaded.height;
      CommitLength(width ? m_values.width : m_values.height, HoldsNoNumber(text) ? loaded : ParseMeasure(text, Unit()),
                   loaded, width ? kWidth : kHeight);
      break;
    }
    case kInfoAngleId: {
      const std::u16string text = InfoPageText(*m_angleEdit);
      CommitLength(m_values.angle, HoldsNoNumber(text) ? m_loaded.angle : ParseInfoAngle(text), m_loaded.angle, kAngle);
      break;
    }
    default: break;
  }
}

void CMVInfoPage::CommitLength(double& value, double typed, double loaded, std::uint32_t bit) {
  // The text as it stands decides: a value typed on the way and erased again is no change.
  value = typed;
  if (typed != loaded) {
    Changed(bit);
  } else {
    m_changed &= ~bit;
  }
}

void CMVInfoPage::OnLayerChosen() {
  const int item = m_layerBox->GetCurSel();
  if (item < 0) return;
  const auto layer = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_layerBox->GetItemData(item)));
  if (layer == m_values.layer) return;
  m_values.layer = layer;
  Changed(kLayer);
}

BOOL CMVInfoPage::OnKillActive() {
  // A width or height of nothing would flatten every selected shape.
  for (auto [bit, edit] : {std::pair{kWidth, m_widthEdit.get()}, std::pair{kHeight, m_heightEdit.get()}}) {
    const double value = bit == kWidth ? m_values.width : m_values.height;
    if ((m_changed & bit) == 0 || value > 0 || edit == nullptr) continue;
    (void)AppMessageBoxById(kInfoNotANumberText, MB_OK | MB_ICONASTERISK);
    edit->SetFocus();
    return FALSE;
  }
  return CPropertyPage::OnKillActive();
}

void CMVInfoPage::Apply(HWND view) {
  if (m_changed == 0) return;
  InformationPageRecord record;
  record.mask = m_changed;
  if (m_changed & kName) record.name = m_values.name.c_str();
  if (m_changed & kDescription) record.description = m_values.description.c_str();
  if (m_changed & kLayer) record.layer = m_values.layer;
  if (m_changed & kWidth) record.width = m_values.width;
  if (m_changed & kHeight) record.height = m_values.height;
  if (m_changed & kAngle) record.angle = m_values.angle;
  if (view != nullptr)
    ::SendMessageW(view, RegisterWindowMessageW(u"Command With Data"), kInformationPageRecordCode,
                   reinterpret_cast<LPARAM>(&record));
  if (m_nameEdit != nullptr) {
    m_loaded = m_values;
    ShowLengths();
    m_changed = 0;
    SetModified(FALSE);
  }
}

void CMVInfoPage::OnDestroy() {
  m_idEdit.reset();
  m_subIdEdit.reset();
  m_nameEdit.reset();
  m_typeEdit.reset();
  m_widthEdit.reset();
  m_heightEdit.reset();
  m_angleEdit.reset();
  m_descriptionEdit.reset();
  m_layerBox.reset();
  CPropertyPage::OnDestroy();
}
