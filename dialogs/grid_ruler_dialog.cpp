#include "dialogs/grid_ruler_dialog.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"

namespace mv {
namespace {

// Every entry must lie within this many document units (0.32 m).
constexpr double kLengthLimit = 3200;
// The longest number and unit parts a length entry may have.
constexpr std::size_t kNumberPartLimit = 19;
constexpr std::size_t kUnitPartLimit = 4;
// Units whose abbreviation a length entry may carry: yards ... miles.
constexpr int kLastLengthUnit = 10;

double UnitFactor(int unit) {
  const UnitInfo* info = GetUnitInfo(unit);
  return info != nullptr && info->factor > 0 ? info->factor : 1.0;
}

const char16_t* UnitAbbreviation(int unit) {
  const UnitInfo* info = GetUnitInfo(unit);
  return info != nullptr ? info->abbreviation : u"";
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }
bool IsNumberChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'+' || c == u'-'; }

// The standard reading of a number prefix: it stops at the first character
// that does not fit ("1-2" reads 1); nothing readable gives 0.
double ReadNumber(const std::u16string& part) {
  std::string narrow(part.begin(), part.end());
  const char* first = narrow.c_str();
  const char* last = first + narrow.size();
  if (first != last && *first == '+') ++first;
  double value = 0;
  if (std::from_chars(first, last, value).ec != std::errc()) return 0;
  return value;
}

// Document units per unit of the abbreviation; 0 when it names none of the
// length units.
double LengthUnitOf(const std::u16string& abbreviation) {
  for (int unit = 0; unit <= kLastLengthUnit; ++unit) {
    std::u16string name = UnitAbbreviation(unit);
    for (char16_t& c : name) c = Lower(c);
    if (name == abbreviation) return UnitFactor(unit);
  }
  return 0;
}

// Preset lists of units 0 to 5: (unit of the length, factor) pairs.
struct PresetStep {
  int unit;
  double factor;
};
constexpr int kYard = 0, kFoot = 1, kInch = 4;

const std::map<int, std::vector<double>>& PresetLists() {
  static const std::map<int, std::vector<double>> lists = [] {
    const std::array<std::vector<PresetStep>, 6> steps{{
        {{kInch, 1}, {kYard, 1}, {kYard, 0.1}, {kYard, 0.2}, {kYard, 0.5}, {kFoot, 1}},
        {{kFoot, 0.1}, {kFoot, 0.2}, {kFoot, 0.5}, {kFoot, 1}},
        {{kInch, 1}, {kFoot, 1}},
        {{kInch, 1}, {kFoot, 1}, {kFoot, 0.5}, {kFoot, 0.25}, {kFoot, 0.125}},
        {{kInch, 0.1}, {kInch, 0.2}, {kInch, 0.5}, {kInch, 1}},
        {{kInch, 1}, {kInch, 0.5}, {kInch, 0.25}, {kInch, 0.125}},
    }};
    std::map<int, std::vector<double>> built;
    for (int unit = 0; unit < static_cast<int>(steps.size()); ++unit)
      for (const PresetStep& step : steps[static_cast<std::size_t>(unit)])
        built[unit].push_back(UnitFactor(step.unit) * step.factor);
    return built;
  }();
  return lists;
}

}  // namespace

int ParseLengthEntry(std::u16string_view text, double& length, LengthEntry kind, int documentUnit) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  std::u16string entry;
  for (std::size_t i = begin; i < end; ++i) entry += Lower(text[i]);

  std::size_t numberEnd = 0;
  while (numberEnd < entry.size() && IsNumberChar(entry[numberEnd])) ++numberEnd;
  if (numberEnd == 0 || numberEnd > kNumberPartLimit) return kLengthNotANumber;
  std::u16string unitPart;
  for (std::size_t i = numberEnd; i < entry.size(); ++i)
    if (entry[i] != u' ') unitPart += entry[i];
  if (unitPart.size() > kUnitPartLimit) return kLengthNotANumber;

  double unitLength = unitPart.empty() ? 0 : LengthUnitOf(unitPart);
  if (unitLength == 0) unitLength = UnitFactor(documentUnit);
  length = ReadNumber(entry.substr(0, numberEnd)) * unitLength;

  switch (kind) {
    case LengthEntry::kRulerX:
    case LengthEntry::kRulerY:
      return length >= -kLengthLimit && length <= kLengthLimit ? kLengthValid : kRulerOriginOutOfRange;
    case LengthEntry::kGridX:
    case LengthEntry::kGridY:
      return length >= 0 && length <= kLengthLimit ? kLengthValid : kGridOriginOutOfRange;
    case LengthEntry::kSpacingX:
    case LengthEntry::kSpacingY:
      return length > 0 && length <= kLengthLimit ? kLengthValid : kSpacingOutOfRange;
  }
  return kLengthValid;
}

std::u16string LengthEntryMessage(int result, int documentUnit) {
  const double limit = kLengthLimit / UnitFactor(documentUnit);
  const char16_t* abbreviation = UnitAbbreviation(documentUnit);
  CString message;
  switch (result) {
    case kSpacingOutOfRange: message.Format(LoadAppText(417).c_str(), limit, abbreviation); break;
    case kGridOriginOutOfRange: message.Format(LoadAppText(418).c_str(), limit, abbreviation); break;
    case kRulerOriginOutOfRange: message.Format(LoadAppText(419).c_str(), limit, limit, abbreviation); break;
    case kLengthNotANumber: return LoadAppText(420);
    default: return {};
  }
  return message.GetString();
}

std::u16string FormatLengthEntry(double length, int documentUnit) {
  CString text;
  text.Format(u"%1.5g %s", length / UnitFactor(documentUnit), UnitAbbreviation(documentUnit));
  return text.GetString();
}

bool GridSpacingPresets::IsPreset(double value, int unit) {
  if (unit > 5) return true;
  const auto found = PresetLists().find(unit);
  if (found == PresetLists().end()) return false;
  for (double preset : found->second)
    if (std::fabs(preset - value) <= 1e-6) return true;
  return false;
}

double GridSpacingPresets::FirstPreset(int unit) {
  const auto found = PresetLists().find(unit);
  if (found == PresetLists().end() || found->second.empty()) return UnitFactor(unit);
  return found->second.front();
}

}  // namespace mv

using mv::LengthEntry;

namespace {

// The kind combos' items, in kind order: normal, fine, coarse, fixed.
constexpr int kSpacingKindTexts[] = {304, 303, 305, 306};
constexpr int kFixedKind = 3;

LengthEntry EntryOf(int id) {
  switch (id) {
    case kRulerOriginXId: return LengthEntry::kRulerX;
    case kRulerOriginYId: return LengthEntry::kRulerY;
    case kGridOriginXId: return LengthEntry::kGridX;
    case kGridOriginYId: return LengthEntry::kGridY;
    case kFixedSpacingXId: return LengthEntry::kSpacingX;
    default: return LengthEntry::kSpacingY;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CMVRulerDlg, CMVDialog)
  ON_CONTROL(EN_CHANGE, kRulerOriginXId, OnRulerChanged)
  ON_CONTROL(EN_CHANGE, kRulerOriginYId, OnRulerChanged)
  ON_CONTROL(EN_CHANGE, kGridOriginXId, OnGridOriginChanged)
  ON_CONTROL(EN_CHANGE, kGridOriginYId, OnGridOriginChanged)
  ON_CONTROL(EN_CHANGE, kFixedSpacingXId, OnSpacingChanged)
  ON_CONTROL(EN_CHANGE, kFixedSpacingYId, OnSpacingChanged)
  ON_CONTROL_RANGE(EN_KILLFOCUS, kRulerOriginXId, kGridOriginYId, OnEntryLeft)
  ON_CONTROL_RANGE(EN_KILLFOCUS, kFixedSpacingXId, kFixedSpacingYId, OnEntryLeft)
  ON_CONTROL(CBN_SELENDOK, kSpacingKindXId, OnKindXChosen)
  ON_CONTROL(CBN_SELENDOK, kSpacingKindYId, OnKindYChosen)
  ON_BN_CLICKED(kGridApplyId, OnApply)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVRulerDlg::CMVRulerDlg(CMVDocument* document, CWnd* parent)
    : CMVDialog(kGridRulerTemplateId, parent), m_document(document) {}

CMVRulerDlg::~CMVRulerDlg() = default;

BOOL CMVRulerDlg::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_rulerX = std::make_unique<CMVEditControl>(this, kRulerOriginXId);
  m_rulerY = std::make_unique<CMVEditControl>(this, kRulerOriginYId);
  m_gridX = std::make_unique<CMVEditControl>(this, kGridOriginXId);
  m_gridY = std::make_unique<CMVEditControl>(this, kGridOriginYId);
  m_spacingX = std::make_unique<CMVEditControl>(this, kFixedSpacingXId);
  m_spacingY = std::make_unique<CMVEditControl>(this, kFixedSpacingYId);
  m_kindX = std::make_unique<CMVComboBoxControl>(this, kSpacingKindXId);
  m_kindY = std::make_unique<CMVComboBoxControl>(this, kSpacingKindYId);
  m_apply = std::make_unique<CMVButtonControl>(this, kGridApplyId);
  FillControls();
  return result;
}

void CMVRulerDlg::FillControls() {
  for (CMVComboBoxControl* combo : {m_kindX.get(), m_kindY.get()}) {
    combo->ResetContent();
    for (int text : kSpacingKindTexts) combo->AddString(mv::LoadAppText(text).c_str());
  }
  if (m_document != nullptr) {
    const CMVDocument::GridSettings& grid = m_document->GetGridSettings();
    m_kindX->SetCurSel(grid.kindX);
    m_kindY->SetCurSel(grid.kindY);
    (void)UpdateSpacingEntry(true, false);
    (void)UpdateSpacingEntry(false, false);
    for (int id : {kGridOriginXId, kGridOriginYId, kRulerOriginXId, kRulerOriginYId})
      ShowLength(*EditOf(id), StoredLength(EntryOf(id)), mv::kLengthValid);
  }
  m_changed = 0;
}

CMVEditControl* CMVRulerDlg::EditOf(int id) const {
  switch (id) {
    case kRulerOriginXId: return m_rulerX.get();
    case kRulerOriginYId: return m_rulerY.get();
    case kGridOriginXId: return m_gridX.get();
    case kGridOriginYId: return m_gridY.get();
    case kFixedSpacingXId: return m_spacingX.get();
    case kFixedSpacingYId: return m_spacingY.get();
    default: return nullptr;
  }
}

double CMVRulerDlg::StoredLength(LengthEntry kind) const {
  if (m_document == nullptr) return 0;
  const CMVDocument::GridSettings& grid = m_document->GetGridSettings();
  const MVDPoint ruler = m_document->GetRulerOrigin();
  switch (kind) {
    case LengthEntry::kRulerX: return ruler.x;
    case LengthEntry::kRulerY: return ruler.y;
    case LengthEntry::kGridX: return grid.origin.x;
    case LengthEntry::kGridY: return grid.origin.y;
    case LengthEntry::kSpacingX: return grid.fixedSpacing.x;
    case LengthEntry::kSpacingY: return grid.fixedSpacing.y;
  }
  return 0;
}

void CMVRulerDlg::ShowLength(CMVEditControl& edit, double length, int result) {
  const int unit = m_document != nullptr ? m_document->GetMeasurementUnit() : 0;
  const std::u16string text = mv::FormatLengthEntry(length, unit);
  CString shown;
  edit.GetText(shown);
  if (shown.GetString() != text) edit.SetText(text.c_str());
  if (result == mv::kLengthValid) return;
  AppMessageBox(mv::LengthEntryMessage(result, unit), MB_ICONWARNING);
  edit.SetFocus();
  edit.SetSel(0, -1);
}

bool CMVRulerDlg::CheckEntry(int id) {
  CMVEditControl* edit = EditOf(id);
  if (edit == nullptr || m_document == nullptr) return edit != nullptr;
  CString text;
  edit->GetText(text);
  double length = 0;
  const LengthEntry kind = EntryOf(id);
  const int result = mv::ParseLengthEntry(text.GetString(), length, kind, m_document->GetMeasurementUnit());
  if (result != mv::kLengthValid) length = StoredLength(kind);
  ShowLength(*edit, length, result);
  return true;
}

void CMVRulerDlg::OnEntryLeft(UINT id) {
  if (!m_closing) (void)CheckEntry(static_cast<int>(id));
}

bool CMVRulerDlg::UpdateSpacingEntry(bool horizontal, bool withPresets) {
  if (m_document == nullptr) return false;
  CMVComboBoxControl& kind = horizontal ? *m_kindX : *m_kindY;
  CMVEditControl& edit = horizontal ? *m_spacingX : *m_spacingY;
  if (kind.GetCurSel() != kFixedKind) {
    edit.Disable();
    return true;
  }
  edit.Enable();
  const int unit = m_document->GetMeasurementUnit();
  const MVDPoint& spacing = m_document->GetGridSettings().fixedSpacing;
  double value = horizontal ? spacing.x : spacing.y;
  if (withPresets && !mv::GridSpacingPresets::IsPreset(value, unit)) value = mv::GridSpacingPresets::FirstPreset(unit);
  ShowLength(edit, value, mv::kLengthValid);
  return true;
}

void CMVRulerDlg::OnKindXChosen() {
  (void)UpdateSpacingEntry(true, true);
  m_changed |= kSpacingChanged;
}

void CMVRulerDlg::OnKindYChosen() {
  (void)UpdateSpacingEntry(false, true);
  m_changed |= kSpacingChanged;
}

BOOL CMVRulerDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd != nullptr)
    (void)CheckEntry(::GetDlgCtrlID(msg->hwnd));
  return CMVDialog::PreTranslateMessage(msg);
}

void CMVRulerDlg::Apply() {
  if (m_document == nullptr) return;
  const int unit = m_document->GetMeasurementUnit();
  const auto parse = [unit](CMVEditControl& edit, LengthEntry kind, double& length) {
    CString text;
    edit.GetText(text);
    return mv::ParseLengthEntry(text.GetString(), length, kind, unit) == mv::kLengthValid;
  };
  CMVDocument::GridSettings grid = m_document->GetGridSettings();
  double length = 0;
  if (m_changed & kSpacingChanged) {
    if (m_kindY->GetCurSel() >= 0) grid.kindY = m_kindY->GetCurSel();
    if (grid.kindY == kFixedKind && parse(*m_spacingY, LengthEntry::kSpacingY, length)) grid.fixedSpacing.y = length;
    if (m_kindX->GetCurSel() >= 0) grid.kindX = m_kindX->GetCurSel();
    if (grid.kindX == kFixedKind && parse(*m_spacingX, LengthEntry::kSpacingX, length)) grid.fixedSpacing.x = length;
  }
  if (m_changed & kGridOriginChanged) {
    if (parse(*m_gridY, LengthEntry::kGridY, length)) grid.origin.y = length;
    if (parse(*m_gridX, LengthEntry::kGridX, length)) grid.origin.x = length;
  }
  m_document->SetGridSettings(grid);
  MVDPoint ruler;
  if ((m_changed & kRulerChanged) && parse(*m_rulerX, LengthEntry::kRulerX, ruler.x) &&
      parse(*m_rulerY, LengthEntry::kRulerY, ruler.y)) {
    const MVDPoint old = m_document->GetRulerOrigin();
    if (ruler.x != old.x || ruler.y != old.y) {
      // The drawing moves against the origin, so shapes keep their ruler
      // coordinates; both go into one undo group.
      m_document->BeginChange(true);
      CMVUndoManager* undo = m_document->GetRecordingUndo();
      m_document->SetRulerOrigin(ruler, undo);
      m_document->OffsetPageObjects(MVDPoint{old.x - ruler.x, old.y - ruler.y}, undo);
      m_document->EndChange(true);
    }
  }
  m_document->RefreshViews();
  if (m_applied) m_applied();
}

void CMVRulerDlg::OnApply() { Apply(); }

void CMVRulerDlg::OnOK() {
  Apply();
  m_closing = true;
  CMVDialog::OnOK();
}

void CMVRulerDlg::OnCancel() {
  m_closing = true;
  CMVDialog::OnCancel();
}

void CMVRulerDlg::OnDestroy() {
  m_closing = true;
  m_rulerX.reset();
  m_rulerY.reset();
  m_gridX.reset();
  m_gridY.reset();
  m_spacingX.reset();
  m_spacingY.reset();
  m_kindX.reset();
  m_kindY.reset();
  m_apply.reset();
  CMVDialog::OnDestroy();
}
