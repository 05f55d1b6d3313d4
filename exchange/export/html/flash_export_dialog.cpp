#include "exchange/export/html/flash_export_dialog.h"

#include <cstdint>

#include "exchange/export/html/dialog_numbers.h"
#include "exchange/swf/flash_export.h"

namespace {

constexpr int kNavigationButtonsId = 1000;
constexpr int kOnClickId = 1001;
constexpr int kNoSlideShowId = 1002;
constexpr int kOnTimerId = 1003;
constexpr int kDelayId = 2281;

}  // namespace

BEGIN_MESSAGE_MAP(CFlashExportDlg, CMVDialog)
  ON_BN_CLICKED(kOnClickId, OnSlideShowMode)
  ON_BN_CLICKED(kNoSlideShowId, OnSlideShowMode)
  ON_BN_CLICKED(kOnTimerId, OnSlideShowMode)
END_MESSAGE_MAP()

CFlashExportDlg::CFlashExportDlg(FlashExportParams& params, CWnd* parent)
    : CMVDialog(kFlashExportTemplateId, parent), m_params(params) {}

CFlashExportDlg::~CFlashExportDlg() = default;

BOOL CFlashExportDlg::OnInitDialog() {
  CMVDialog::OnInitDialog();
  m_noSlideShow = std::make_unique<CMVButtonControl>(this, kNoSlideShowId);
  m_onClick = std::make_unique<CMVButtonControl>(this, kOnClickId);
  m_onTimer = std::make_unique<CMVButtonControl>(this, kOnTimerId);
  m_delay = std::make_unique<CMVEditControl>(this, kDelayId);
  m_navigation = std::make_unique<CMVButtonControl>(this, kNavigationButtonsId);
  if (!m_noSlideShow->Exists() || !m_onClick->Exists() || !m_onTimer->Exists() || !m_delay->Exists() ||
      !m_navigation->Exists()) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  UpdateControls();
  return TRUE;
}

void CFlashExportDlg::UpdateControls() {
  m_noSlideShow->SetCheck(m_params.SlideShow == 0 ? BST_CHECKED : BST_UNCHECKED);
  m_onClick->SetCheck(m_params.SlideShow == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_onTimer->SetCheck(m_params.SlideShow == 2 ? BST_CHECKED : BST_UNCHECKED);
  OnSlideShowMode();
  CString delay;
  delay.Format(u"%d sec", m_params.TimeDelay);
  m_delay->SetText(delay);
  m_navigation->SetCheck(m_params.UseNavigationButtons ? BST_CHECKED : BST_UNCHECKED);
}

void CFlashExportDlg::OnSlideShowMode() {
  if (m_onTimer->GetCheck() == BST_CHECKED)
    m_delay->Enable();
  else
    m_delay->Disable();
}

void CFlashExportDlg::OnOK() {
  CString text;
  m_delay->GetText(text);
  // 0, or text without a number, keeps the delay the settings had.
  if (const std::int32_t delay = mv::LeadingInt32(text.Str()); delay != 0) m_params.TimeDelay = delay;
  m_params.SlideShow = m_onClick->GetCheck() == BST_CHECKED ? 1 : m_onTimer->GetCheck() == BST_CHECKED ? 2 : 0;
  m_params.UseNavigationButtons = m_navigation->GetCheck() == BST_CHECKED;
  CMVDialog::OnOK();
}
