#include "dialogs/progress_wnd.h"

CProgressWnd::CProgressWnd(CWnd* parent) {
  m_helpId = static_cast<int>(kProgressTemplateId);
  Create(kProgressTemplateId, parent);
}

CProgressWnd::~CProgressWnd() {
  m_message.reset();
  m_bar.reset();
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CProgressWnd::OnInitDialog() {
  // The template has no help button, so the base's set-up is not needed.
  m_message = std::make_unique<CMVStaticControl>(this, kProgressMessageId);
  m_bar = std::make_unique<CMVProgressControl>(this, kProgressBarId);
  m_bar->SetPos(0);
  m_bar->SetRange(0, 1000);
  m_bar->SetStep(1);
  return TRUE;
}

void CProgressWnd::StepIt() {
  if (m_bar) m_bar->StepIt();
}

std::int32_t CProgressWnd::GetPos() { return m_bar ? m_bar->GetPos() : 0; }

void CProgressWnd::SetPos(std::int32_t position) {
  if (m_bar) m_bar->SetPos(position);
}

std::int32_t CProgressWnd::GetUpperLimit() { return m_bar ? m_bar->GetHighLimit() : 0; }

void CProgressWnd::SetMessage(LPCTSTR text) {
  if (!m_message) return;
  m_message->SetText(text);
  m_message->Redraw();
}

LRESULT CProgressWnd::SetRange(int low, int high) { return m_bar ? m_bar->SetRange(low, high) : 0; }

bool CProgressWnd::ShowProgress() {
  if (!GetSafeHwnd()) return false;
  const bool wasVisible = IsWindowVisible() != FALSE;
  ShowWindow(SW_SHOWNORMAL);
  UpdateWindow();
  return wasVisible;
}

bool CProgressWnd::HideProgress() {
  if (!GetSafeHwnd()) return false;
  const bool wasVisible = IsWindowVisible() != FALSE;
  ShowWindow(SW_HIDE);
  return wasVisible;
}
