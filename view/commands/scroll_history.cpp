#include "view/commands/scroll_history.h"

#include "view/commands/scroll_placement.h"
#include "view/core/mavel_view.h"

void CMVViewScrollState::Capture() { m_view.GetScrollPositions(m_h, m_v); }

void CMVViewScrollState::Apply() { m_view.ScrollToPositions(m_h, m_v, false); }

void CMVViewStateStack::PopAndApply(bool enabled) {
  if (!enabled || m_states.empty()) return;
  m_states.back()->Apply();
  m_states.pop_back();
}

bool CScrollHistory::IsEnabled() const { return m_view.m_recordingHistory; }

void CScrollHistory::SetEnabled(bool on) { m_view.m_recordingHistory = on; }

std::unique_ptr<CMVViewScrollState> CScrollHistory::NewState() {
  auto* placement = m_view.FindExtension<CScrollPlacement>();
  return placement ? std::make_unique<CMVViewScrollState>(*placement) : nullptr;
}

void CScrollHistory::PushPosition() {
  if (!IsEnabled()) return;
  if (auto state = NewState()) {
    state->Capture();
    m_stack.Push(std::move(state));
  }
}

void CScrollHistory::PopPosition() {
  m_stack.PopAndApply(IsEnabled());
  m_view.RenderBackground(nullptr);
  m_view.RedrawAll();
}

void CScrollHistory::OnViewActivation(BOOL activate, CView*, CView*) {
  if (activate) {
    if (!m_stack.IsEmpty() && m_activation != 1) PopPosition();
    m_activation = 1;
    SetEnabled(true);
    return;
  }
  if (m_activation != 2) PushPosition();
  m_activation = 2;
}

bool CScrollHistory::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_SIZE) return false;
  const bool enabled = IsEnabled();
  if (enabled) {
    PushPosition();
    SetEnabled(false);
  }
  m_view.OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
  if (enabled) {
    SetEnabled(true);
    m_stack.PopAndApply(true);
    m_view.RenderBackground(nullptr);
  }
  *result = 0;
  return true;
}

namespace {
std::unique_ptr<CMVViewExtension> MakeScrollHistory(CMavelView& view) { return std::make_unique<CScrollHistory>(view); }
}  // namespace

void RegisterScrollHistory() { RegisterViewExtension(MakeScrollHistory); }
