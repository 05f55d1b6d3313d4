#include "dialogs/text_tabs_page.h"

#include <algorithm>

#include "core/text_attribute_groups.h"
#include "dialogs/app_message_box.h"
#include "dialogs/text_dialog_sheet.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"

namespace {

// Radio button of each kind code.
constexpr int kKindButtons[] = {kTabLeftId, kTabRightId, kTabCentreId, kTabPointId, kTabCommaId};
// Application texts of the kinds.
constexpr int kKindTexts[] = {245, 246, 247, 248, 249};
// Order in which the radio buttons are read: left, centre, right, point, comma.
constexpr std::uint8_t kKindReadOrder[] = {CTabPage::kLeft, CTabPage::kCentre, CTabPage::kRight, CTabPage::kPoint,
                                           CTabPage::kComma};

std::u16string TabEditText(const CMVEditControl& edit) {
  CString text;
  edit.GetText(text);
  return text.GetString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CTabPage, CPropertyPage)
  ON_BN_CLICKED(kTabAddId, OnAdd)
  ON_BN_CLICKED(kTabModifyId, OnModify)
  ON_BN_CLICKED(kTabRemoveId, OnRemove)
  ON_BN_CLICKED(kTabRemoveAllId, OnRemoveAll)
  ON_CONTROL(EN_CHANGE, kTabDefaultId, OnDefaultChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, kTabListId, OnRowChanged)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTabPage::CTabPage() : CPropertyPage(kTabsPageTemplateId) {}

CTabPage::~CTabPage() = default;

void CTabPage::SetFormat(const CMVTextBlockProps& block, const CMVDocument* document) {
  m_lengthUnit = mv::DocumentTextLengthUnit(document);
  m_defaultDistance = block.defaultTabStop.GetFloat();
  m_stops.clear();
  // GetTabStop has no const form; the stops are only read here.
  auto& readable = const_cast<CMVTextBlockProps&>(block);
  for (std::int32_t i = 0; i < block.GetTabStopCount(); ++i) {
    CMVTabStop& stop = readable.GetTabStop(i);
    m_stops.push_back({stop.alignment.GetByte(), stop.position.GetFloat()});
  }
  m_changed = 0;
}

CMVTabsCommand CTabPage::GetTabsRecord() const {
  CMVTabsCommand record;
  record.flags = static_cast<std::uint8_t>(m_changed);
  record.defaultTabStop = m_defaultDistance;
  for (const Stop& stop : m_stops) record.tabs.emplace_back(stop.kind, stop.position);
  return record;
}

std::size_t CTabPage::InsertionIndex(float position) const {
  return static_cast<std::size_t>(
      std::find_if(m_stops.begin(), m_stops.end(), [position](const Stop& stop) { return stop.position >= position; }) -
      m_stops.begin());
}

void CTabPage::ClearChanges() {
  m_changed = 0;
  SetModified(FALSE);
}

void CTabPage::Changed(std::uint32_t bit) {
  if (m_filling) return;
  m_changed |= bit;
  SetModified(TRUE);
}

std::u16string CTabPage::KindText(std::uint8_t kind) const {
  return mv::LoadAppText(kKindTexts[std::min<std::size_t>(kind, std::size(kKindTexts) - 1)]);
}

BOOL CTabPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  m_filling = true;
  m_position = std::make_unique<CMVEditControl>(this, kTabPositionId);
  m_default = std::make_unique<CMVEditControl>(this, kTabDefaultId);
  for (std::size_t kind = 0; kind < std::size(kKindButtons); ++kind)
    m_kinds[kind] = std::make_unique<CMVButtonControl>(this, kKindButtons[kind]);
  if (m_list.SubclassDlgItem(kTabListId, this)) m_list.SetupColumns();
  m_default->SetText(mv::FormatTextLength(m_defaultDistance, m_lengthUnit).c_str());
  RebuildList();
  if (!m_stops.empty()) m_list.SelectRow(static_cast<int>(m_stops.size()) - 1);
  LoadSelectedStop();
  m_filling = false;
  m_changed = 0;
  return result;
}

int CTabPage::InsertStopRow(std::size_t index) {
  const Stop& stop = m_stops[index];
  return m_list.InsertRow(static_cast<int>(index), mv::FormatTextLength(stop.position, m_lengthUnit),
                          KindText(stop.kind));
}

void CTabPage::RebuildList() {
  m_list.DeleteAllRows();
  for (std::size_t i = 0; i < m_stops.size(); ++i) (void)InsertStopRow(i);
}

void CTabPage::ShowEditedPosition(float position) {
  m_position->SetText(mv::FormatTextLength(position, m_lengthUnit).c_str());
}

void CTabPage::LoadSelectedStop() {
  const int row = m_list.GetSelectedRow();
  Stop edited{kLeft, m_defaultDistance};
  if (row >= 0 && static_cast<std::size_t>(row) < m_stops.size()) edited = m_stops[static_cast<std::size_t>(row)];
  ShowEditedPosition(edited.position);
  for (std::size_t kind = 0; kind < std::size(m_kinds); ++kind)
    m_kinds[kind]->SetCheck(kind == edited.kind ? BST_CHECKED : BST_UNCHECKED);
}

CTabPage::Stop CTabPage::ReadEditedStop() {
  Stop stop;
  stop.position = static_cast<float>(mv::ParseTextLength(TabEditText(*m_position), m_lengthUnit));
  stop.kind = kComma;
  for (std::uint8_t kind : kKindReadOrder)
    if (m_kinds[kind]->GetCheck() == BST_CHECKED) {
      stop.kind = kind;
      break;
    }
  m_defaultDistance = static_cast<float>(mv::ParseTextLength(TabEditText(*m_default), m_lengthUnit));
  return stop;
}

void CTabPage::OnAdd() {
  const Stop edited = ReadEditedStop();
  const std::size_t i = InsertionIndex(edited.position);
  m_filling = true;
  if (i < m_stops.size() && m_stops[i].position == edited.position) {
    if (m_stops[i].kind != edited.kind) {
      m_stops[i].kind = edited.kind;
      m_list.SetKindText(static_cast<int>(i), KindText(edited.kind));
    }
  } else {
    m_stops.insert(m_stops.begin() + static_cast<std::ptrdiff_t>(i), edited);
    (void)InsertStopRow(i);
  }
  m_list.SelectRow(static_cast<int>(i));
  // Propose the next stop: halfway to the following one, else one default step on.
  float next = edited.position + m_defaultDistance;
  if (i + 1 < m_stops.size()) next = std::max(0.0f, edited.position + (m_stops[i + 1].position - edited.position) / 2);
  ShowEditedPosition(next);
  m_filling = false;
  Changed(kListChanged);
}

void CTabPage::OnModify() {
  const int selected = m_list.GetSelectedRow();
  if (selected < 0 || static_cast<std::size_t>(selected) >= m_stops.size()) return;
  const std::size_t s = static_cast<std::size_t>(selected);
  const Stop edited = ReadEditedStop();
  std::size_t i = InsertionIndex(edited.position);
  const bool taken = i < m_stops.size() && m_stops[i].position == edited.position;
  if (taken && i != s) return;  // another stop already sits there
  m_filling = true;
  if (!taken) {
    m_stops.erase(m_stops.begin() + static_cast<std::ptrdiff_t>(s));
    m_list.DeleteRow(selected);
    if (s < i) --i;
    m_stops.insert(m_stops.begin() + static_cast<std::ptrdiff_t>(i), edited);
    (void)InsertStopRow(i);
    m_list.SelectRow(static_cast<int>(i));
  } else if (m_stops[s].kind != edited.kind) {
    m_stops[s].kind = edited.kind;
    m_list.SetKindText(selected, KindText(edited.kind));
  }
  m_filling = false;
  Changed(kListChanged);
}

void CTabPage::OnRemove() {
  const int selected = m_list.GetSelectedRow();
  if (selected < 0 || static_cast<std::size_t>(selected) >= m_stops.size()) return;
  m_filling = true;
  m_stops.erase(m_stops.begin() + selected);
  m_list.DeleteRow(selected);
  if (!m_stops.empty()) m_list.SelectRow(std::min(selected, static_cast<int>(m_stops.size()) - 1));
  LoadSelectedStop();
  m_filling = false;
  Changed(kListChanged);
}

void CTabPage::OnRemoveAll() {
  if (m_stops.empty()) return;
  m_filling = true;
  m_stops.clear();
  m_list.DeleteAllRows();
  LoadSelectedStop();
  m_filling = false;
  Changed(kListChanged);
}

void CTabPage::OnDefaultChanged() { Changed(kDefaultChanged); }

void CTabPage::OnRowChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (m_filling || (change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0) return;
  m_filling = true;
  LoadSelectedStop();
  m_filling = false;
}

BOOL CTabPage::OnKillActive() {
  if (m_default != nullptr && (m_changed & kDefaultChanged) != 0)
    m_defaultDistance = static_cast<float>(mv::ParseTextLength(TabEditText(*m_default), m_lengthUnit));
  return CPropertyPage::OnKillActive();
}

void CTabPage::OnDestroy() {
  (void)m_list.UnsubclassWindow();
  m_position.reset();
  m_default.reset();
  for (auto& kind : m_kinds) kind.reset();
  CPropertyPage::OnDestroy();
}
