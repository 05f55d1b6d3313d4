#include "wizards/legacy/progress_windows.h"

#include "platform/controls/common_controls.h"
#include "wizards/legacy/legacy_strings.h"
#include "wizards/legacy/legacy_templates.h"

namespace mv::wizards {

template <typename Figures>
CLegacyProgressDlg<Figures>::CLegacyProgressDlg(UINT templateId)
    : m_templateId(templateId), m_progress([this] {
        // Any thread: one refresh waits at a time; it shows the latest figures.
        const HWND window = m_window.load();
        if (window != nullptr && !m_refreshWaiting.exchange(true)) ::PostMessageW(window, kLegacyRefreshMessage, 0, 0);
      }) {}

template <typename Figures>
BOOL CLegacyProgressDlg<Figures>::CreateHidden(CWnd* owner) {
  if (!CreateIndirect(LegacyDialogTemplate(m_templateId), owner)) return FALSE;
  m_window.store(GetSafeHwnd());
  return TRUE;
}

template <typename Figures>
void CLegacyProgressDlg<Figures>::OnCancel() {
  m_progress.Stop();
  ShowWindow(SW_HIDE);
}

template <typename Figures>
BOOL CLegacyProgressDlg<Figures>::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == kLegacyRefreshMessage) {
    m_refreshWaiting.store(false);
    const Figures figures = m_progress.Get();
    Show(figures);
    // Stop hides the window for good.
    const bool visible = figures.visible && !m_progress.Stopped();
    if (visible != static_cast<bool>(IsWindowVisible())) ShowWindow(visible ? SW_SHOW : SW_HIDE);
    if (result != nullptr) *result = 0;
    return TRUE;
  }
  if (message == WM_DESTROY) m_window.store(nullptr);
  return CDialog::OnWndMsg(message, wParam, lParam, result);
}

template <typename Figures>
void CLegacyProgressDlg<Figures>::SetBar(int id, int low, int high, int position) {
  SendDlgItemMessage(id, PBM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
  SendDlgItemMessage(id, PBM_SETSTEP, 1, 0);
  SendDlgItemMessage(id, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

template class CLegacyProgressDlg<MappingFigures>;
template class CLegacyProgressDlg<ReadFigures>;
template class CLegacyProgressDlg<BuildFigures>;

CMappingProgressDlg::CMappingProgressDlg() : CLegacyProgressDlg(kMappingProgressDialog) {}

void CMappingProgressDlg::Show(const MappingFigures& f) {
  SetBar(kMapProgLevelBar, f.levelMin, f.levelMax, f.level);
  SetItemNumber(kMapProgLevel, f.level);
  SetItemNumber(kMapProgLevelMin, f.levelMin);
  SetItemNumber(kMapProgLevelMax, f.levelMax);
  SetBar(kMapProgLinksBar, f.linksMin, f.linksMax, f.linksPos);
  SetItemNumber(kMapProgLinksMin, f.linksMin);
  SetItemNumber(kMapProgLinksMax, f.linksMax);
  SetItemNumber(kMapProgLinks, f.links);
  SetItemNumber(kMapProgCurrent, f.current);
}

CReadProgressDlg::CReadProgressDlg() : CLegacyProgressDlg(kReadProgressDialog) {}

void CReadProgressDlg::Show(const ReadFigures& f) { SetItemNumber(kReadProgCount, f.itemsRead); }

CBuildProgressDlg::CBuildProgressDlg() : CLegacyProgressDlg(kBuildProgressDialog) {}

void CBuildProgressDlg::Show(const BuildFigures& f) {
  SetItemNumber(kBuildProgCount, f.filesCreated);
  SetBar(kBuildProgBar, 0, f.barMax, f.barPos);
  SetItemNumber(kBuildProgMax, f.barMax);
  if (f.linkPhase) {
    // The link phase shows its title alone.
    for (int id : {kBuildProgCount, kBuildProgBar, kBuildProgMax, kBuildProgMin}) {
      if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
    }
    SetDlgItemText(kBuildProgLabel, LegacyString(kStrSaveLinks).c_str());
  }
}

}  // namespace mv::wizards
