#include "dialogs/table_section_dialogs.h"

#include <algorithm>

namespace {

template <std::size_t N>
void MakeBoxes(CWnd* dialog, const std::array<int, N>& ids, std::array<std::unique_ptr<CMVButtonControl>, N>& boxes) {
  for (std::size_t i = 0; i < N; ++i) boxes[i] = std::make_unique<CMVButtonControl>(dialog, ids[i]);
}

template <std::size_t N>
void ReadChecks(const std::array<std::unique_ptr<CMVButtonControl>, N>& boxes, std::array<bool, N>& into) {
  for (std::size_t i = 0; i < N; ++i) into[i] = boxes[i]->GetCheck() == BST_CHECKED;
}

void EnableBox(CMVButtonControl& box, bool enabled) {
  if (enabled) box.Enable();
  else box.Disable();
}

}  // namespace

// ---------------------------------------------------------------------------
// Insert section

BEGIN_MESSAGE_MAP(CMVDlgInsSection, CMVDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVDlgInsSection::~CMVDlgInsSection() = default;

BOOL CMVDlgInsSection::OnInitDialog() {
  (void)CMVDialog::OnInitDialog();
  MakeBoxes(this, kBoxIds, m_boxes);
  CreateControls();
  // With no box to tick, OK takes the focus so that Enter still closes.
  if (std::find(available.begin(), available.end(), true) == available.end()) {
    if (CWnd* ok = GetDlgItem(IDOK)) {
      GotoDlgCtrl(ok);
      return FALSE;
    }
  }
  return TRUE;
}

void CMVDlgInsSection::CreateControls() {
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    m_boxes[i]->SetCheck(BST_UNCHECKED);
    EnableBox(*m_boxes[i], available[i]);
  }
}

void CMVDlgInsSection::OnOK() {
  ReadChecks(m_boxes, chosen);
  CMVDialog::OnOK();
}

void CMVDlgInsSection::OnDestroy() {
  for (auto& box : m_boxes) box.reset();
  CMVDialog::OnDestroy();
}

// ---------------------------------------------------------------------------
// Show sections

BEGIN_MESSAGE_MAP(CMVDlgViewSections, CMVDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVDlgViewSections::~CMVDlgViewSections() = default;

BOOL CMVDlgViewSections::OnInitDialog() {
  (void)CMVDialog::OnInitDialog();
  MakeBoxes(this, kBoxIds, m_boxes);
  CreateControls();
  return TRUE;
}

void CMVDlgViewSections::CreateControls() {
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    m_boxes[i]->SetCheck(visible[i] ? BST_CHECKED : BST_UNCHECKED);
    EnableBox(*m_boxes[i], available[i]);
  }
}

void CMVDlgViewSections::OnOK() {
  ReadChecks(m_boxes, visible);
  CMVDialog::OnOK();
}

void CMVDlgViewSections::OnDestroy() {
  for (auto& box : m_boxes) box.reset();
  CMVDialog::OnDestroy();
}
