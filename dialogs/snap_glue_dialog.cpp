#include "dialogs/snap_glue_dialog.h"

#include "model/document/mv_document.h"

namespace {

constexpr std::uint32_t Bit(int number) { return std::uint32_t{1} << number; }

// The smart-guide boxes exist in the template but are hidden: their switches
// pass through OK unchanged.
bool IsSmartGuideTarget(int control) { return control >= 2603 && control <= 2608; }
bool IsHiddenSwitch(int control) { return control >= kSmartGuidesId && control <= 2608; }

}  // namespace

const std::array<CMVDlgSnapAndGlue::Switch, CMVDlgSnapAndGlue::kSwitchCount>& CMVDlgSnapAndGlue::Switches() {
  static const std::array<Switch, kSwitchCount> kSwitches{{
      {kSnapMasterId, Bit(0), 224},
      {2595, Bit(1), 225},   // ruler subdivisions
      {2596, Bit(2), 226},   // grid
      {2597, Bit(3), 227},   // guides
      {2598, Bit(4), 228},   // geometry
      {2599, Bit(5), 229},   // handles
      {2600, Bit(6), 230},   // vertices
      {2601, Bit(7), 231},   // connection points
      {kSmartGuidesId, Bit(8), 232},
      {2603, Bit(9), 233},   // smart guides: geometry
      {2604, Bit(10), 234},  // handles
      {2605, Bit(11), 235},  // vertices
      {2606, Bit(12), 236},  // connection points
      {2607, Bit(13), 237},  // page centre
      {2608, Bit(14), 238},  // page diagonal
      {kGlueToGuidesId, Bit(20), 239},
      {2609, Bit(15), 300},  // objects
  }};
  return kSwitches;
}

BEGIN_MESSAGE_MAP(CMVDlgSnapAndGlue, CMVDialog)
  ON_BN_CLICKED(kSnapMasterId, OnSnapMaster)
  ON_BN_CLICKED(kSmartGuidesId, OnSmartGuides)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVDlgSnapAndGlue::CMVDlgSnapAndGlue(CMVDocument& document, CWnd* parent)
    : CMVDialog(kSnapGlueTemplateId, parent), m_document(document) {}

CMVDlgSnapAndGlue::~CMVDlgSnapAndGlue() = default;

CMVButtonControl* CMVDlgSnapAndGlue::Box(int control) const {
  for (std::size_t i = 0; i < kSwitchCount; ++i)
    if (Switches()[i].control == control) return m_boxes[i].get();
  return nullptr;
}

BOOL CMVDlgSnapAndGlue::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  const std::uint32_t flags = m_document.GetSnapFlags();
  for (std::size_t i = 0; i < kSwitchCount; ++i) {
    const Switch& entry = Switches()[i];
    m_boxes[i] = std::make_unique<CMVButtonControl>(this, entry.control);
    m_boxes[i]->SetCheck((flags & entry.bit) != 0 ? BST_CHECKED : BST_UNCHECKED);
    if (IsHiddenSwitch(entry.control)) m_boxes[i]->Hide();
  }
  if (CWnd* group = GetDlgItem(2592)) group->ShowWindow(SW_HIDE);
  UpdateEnabling();
  return result;
}

void CMVDlgSnapAndGlue::UpdateEnabling() {
  const bool snap = Box(kSnapMasterId)->GetCheck() == BST_CHECKED;
  const bool smart = snap && Box(kSmartGuidesId)->GetCheck() == BST_CHECKED;
  for (std::size_t i = 0; i < kSwitchCount; ++i) {
    const int control = Switches()[i].control;
    const bool enabled = control == kSnapMasterId || control == kGlueToGuidesId ||
                         (IsSmartGuideTarget(control) ? smart : snap);
    if (enabled) m_boxes[i]->Enable();
    else m_boxes[i]->Disable();
  }
}

void CMVDlgSnapAndGlue::OnSnapMaster() { UpdateEnabling(); }
void CMVDlgSnapAndGlue::OnSmartGuides() { UpdateEnabling(); }

void CMVDlgSnapAndGlue::ApplyFlags() {
  m_document.BeginChange(true);
  CMVUndoManager* undo = m_document.GetRecordingUndo();
  for (std::size_t i = 0; i < kSwitchCount; ++i) {
    const Switch& entry = Switches()[i];
    const bool checked = m_boxes[i]->GetCheck() == BST_CHECKED;
    if (checked != ((m_document.GetSnapFlags() & entry.bit) != 0))
      (void)m_document.SetSnapFlag(entry.bit, checked, entry.commandType, undo);
  }
  m_document.EndChange(true);
}

void CMVDlgSnapAndGlue::OnOK() {
  ApplyFlags();
  CMVDialog::OnOK();
}

void CMVDlgSnapAndGlue::OnDestroy() {
  for (auto& box : m_boxes) box.reset();
  CMVDialog::OnDestroy();
}
