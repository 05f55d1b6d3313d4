#include "library/download_panel.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "dialogs/app_message_box.h"
#include "dialogs/mv_control.h"
#include "library/content_download.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr int kTextTotalSize = 527;
constexpr int kTextCurrentSize = 528;
constexpr int kTextEstimate = 529;
constexpr int kTextDownloadError = 530;
constexpr double kUnknownEstimate = 5180000.0;  // seconds (about 60 days)

constexpr COLORREF kStopColour = RGB(200, 40, 40);
constexpr COLORREF kRestartColour = RGB(40, 150, 60);

constexpr std::string_view kDownloadPanelResource = R"(# The content download panel of a library window.
dialog 105 0 0 112 52
  style WS_CHILD
  control "msctls_progress32" "" 1451 0 0 98 14 style 0x1
  control "Button" "" 1453 98 0 14 14 style BS_OWNERDRAW
  ltext "" 1452 2 16 110 8
  ltext "" 1454 2 25 110 8
  ltext "" 1455 2 34 110 8
  ltext "" 1456 2 43 110 8
end
)";

// Registered again after the resources were cleared (tests clear them).
bool RegisterDownloadPanel() {
  if (mv::FindDialogTemplate(CMVDownLoadDlg::kTemplateId) != nullptr) return true;
  return mv::RegisterResources(mv::ResourceBundle{"library download panel",
                                                  {reinterpret_cast<const std::uint8_t*>(kDownloadPanelResource.data()),
                                                   kDownloadPanelResource.size()},
                                                  {}})
      .ok();
}

// An application text with its "%d" filled in.
std::u16string WithNumber(int text, std::int64_t number) {
  std::u16string pattern = mv::LoadAppText(text);
  const std::size_t at = pattern.find(u"%d");
  if (at != std::u16string::npos) pattern.replace(at, 2, mv::Utf8ToUtf16(std::to_string(number)));
  return pattern;
}

}  // namespace

namespace mv::library {

std::u16string DownloadHmsText(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const auto field = [](std::int64_t value) {
    return (value < 10 ? std::string("0") : std::string()) + std::to_string(value);
  };
  return mv::Utf8ToUtf16(field(seconds / 3600) + ":" + field(seconds / 60 % 60) + ":" + field(seconds % 60));
}

std::u16string DownloadEstimateText(std::int64_t elapsed, std::int64_t currentKb, std::int64_t totalKb) {
  const double remaining = static_cast<double>(totalKb - currentKb);
  std::int64_t estimate = 0;
  if (elapsed != 0 && currentKb != 0) {
    const double rate = static_cast<double>(currentKb) / static_cast<double>(elapsed);
    if (rate == 0 || remaining / rate >= kUnknownEstimate) return u"Unknown";
    estimate = static_cast<std::int64_t>(std::max(0.0, remaining / rate));
  }
  return mv::LoadAppText(kTextEstimate) + DownloadHmsText(estimate);
}

}  // namespace mv::library

CMVDownLoadDlg::CMVDownLoadDlg(CWnd* parent) : CMVDialog(kTemplateId, parent) {}

CMVDownLoadDlg::~CMVDownLoadDlg() = default;

BOOL CMVDownLoadDlg::Create() {
  if (!RegisterDownloadPanel()) return FALSE;
  InitCommonControls();  // the progress bar's class
  // Tests reset the window system, which forgets the registered templates.
  mv::RegisterResourcesWithUser(nullptr);
  return CDialog::Create(kTemplateId, m_pParentWnd);
}

BOOL CMVDownLoadDlg::OnInitDialog() {
  CMVDialog::OnInitDialog();
  m_progress = std::make_unique<CMVProgressControl>(this, kProgressId);
  SetButtonLook(false);
  return TRUE;
}

void CMVDownLoadDlg::SetProgress(int lower, int upper, int position) {
  if (!m_progress) return;
  m_progress->SetRange(lower, upper);
  m_progress->SetPos(position);
}

void CMVDownLoadDlg::LayOut() {
  RECT client{};
  GetClientRect(&client);
  CWnd* button = GetDlgItem(kButtonId);
  CWnd* bar = GetDlgItem(kProgressId);
  if (!m_progress || !button || !bar) return;
  const int width = client.right - client.left;
  bar->SetWindowPos(nullptr, 0, 0, std::max(0, width - kButtonSize), kButtonSize,
                    SWP_NOACTIVATE | SWP_NOZORDER);
  button->SetWindowPos(nullptr, width - kButtonSize, 0, kButtonSize, kButtonSize, SWP_NOACTIVATE | SWP_NOZORDER);
  button->Invalidate();
}

void CMVDownLoadDlg::SetButtonLook(bool failed) {
  m_failed = failed;
  if (CWnd* button = GetDlgItem(kButtonId)) button->Invalidate();
}

void CMVDownLoadDlg::SetSizes(std::int64_t totalBytes, std::int64_t currentBytes) {
  SetDlgItemText(kTotalId, WithNumber(kTextTotalSize, totalBytes / 1024).c_str());
  SetDlgItemText(kCurrentId, WithNumber(kTextCurrentSize, currentBytes / 1024).c_str());
}

void CMVDownLoadDlg::ShowRunning(CMVLibrary* owner) {
  m_owner = owner;
  SetButtonLook(false);
  if (!m_progress) return;
  const std::int64_t total = m_progress->GetHighLimit(), current = m_progress->GetPos();
  SetSizes(total, current);
  DownloadJobList& jobs = DownloadJobList::Instance();
  const std::int64_t elapsed = DownloadSecondsBetween(jobs.GetStartTime(owner), DownloadTimeNow());
  SetDlgItemText(kElapsedId, (u"Elapsed time : " + mv::library::DownloadHmsText(elapsed)).c_str());
  SetDlgItemText(kEstimateId,
                  mv::library::DownloadEstimateText(elapsed, current / 1024, total / 1024).c_str());
}

void CMVDownLoadDlg::ShowFailed(CMVLibrary* owner) {
  m_owner = owner;
  SetButtonLook(true);
  DownloadJobList& jobs = DownloadJobList::Instance();
  const std::int64_t total = jobs.GetTotal(owner), received = jobs.GetReceived(owner);
  SetProgress(0, static_cast<int>(total), static_cast<int>(received));
  SetSizes(total, received);
  const std::int64_t elapsed = DownloadSecondsBetween(jobs.GetStartTime(owner), jobs.GetLastTime(owner));
  SetDlgItemText(kElapsedId, (u"Elapsed time : " + mv::library::DownloadHmsText(elapsed)).c_str());
  SetDlgItemText(kEstimateId, mv::LoadAppText(kTextDownloadError).c_str());
}

void CMVDownLoadDlg::OnCancel() {
  // A child panel never ends like a dialog: Esc and the button act on the job.
  if (!IsWindowVisible() || !m_owner) return;
  if (DownloadJobList::Instance().IsFailed(m_owner))
    (void)mv::library::RestartLibraryDownload(m_owner);
  else
    mv::library::CancelLibraryDownload(m_owner);
}

void CMVDownLoadDlg::DrawButton(const DRAWITEMSTRUCT& item) const {
  RECT face = item.rcItem;
  FillRect(item.hDC, &face, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(item.hDC, &face, (item.itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  const int w = face.right - face.left, h = face.bottom - face.top;
  const int side = std::max(4, std::min(w, h) / 2 - 1);
  const int left = face.left + (w - side) / 2, top = face.top + (h - side) / 2;
  HBRUSH brush = CreateSolidBrush(m_failed ? kRestartColour : kStopColour);
  if (m_failed) {
    // Play again: a triangle pointing right.
    HGDIOBJ oldBrush = SelectObject(item.hDC, brush);
    HGDIOBJ oldPen = SelectObject(item.hDC, GetStockObject(NULL_PEN));
    const POINT points[] = {{left, top}, {left + side, top + side / 2}, {left, top + side}};
    Polygon(item.hDC, points, 3);
    SelectObject(item.hDC, oldPen);
    SelectObject(item.hDC, oldBrush);
  } else {
    const RECT stop{left, top, left + side, top + side};
    FillRect(item.hDC, &stop, brush);
  }
  DeleteObject(brush);
}

LRESULT CMVDownLoadDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM && wParam == kButtonId && lParam != 0) {
    DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kButtonId) {
    OnCancel();
    return 0;
  }
  if (message == WM_SIZE) LayOut();
  return CMVDialog::WindowProc(message, wParam, lParam);
}
