// The scroll history of a drawing view: saved scroll positions that come
// back after print preview, a resize, and when the window is activated
// again after another window of the document was active.
#pragma once

#include <deque>
#include <memory>

#include "view/core/view_extension.h"

class CScrollPlacement;

class CMVViewState {
 public:
  virtual ~CMVViewState() = default;
  virtual void Capture() = 0;
  virtual void Apply() = 0;
};

class CMVViewScrollState : public CMVViewState {
 public:
  explicit CMVViewScrollState(CScrollPlacement& view) : m_view(view) {}
  void Capture() override;
  // Back to the captured positions without repainting.
  void Apply() override;

 private:
  CScrollPlacement& m_view;  // not owned
  int m_h = 0;
  int m_v = 0;
};

class CMVViewStateStack {
 public:
  void Push(std::unique_ptr<CMVViewState> state) { m_states.push_back(std::move(state)); }
  // With the stack enabled, applies and drops the last state.
  void PopAndApply(bool enabled);
  void Clear() { m_states.clear(); }
  bool IsEmpty() const { return m_states.empty(); }

 private:
  std::deque<std::unique_ptr<CMVViewState>> m_states;
};

class CScrollHistory : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // The enabled flag is the view's; it stays off until the first activation.
  bool IsEnabled() const;
  void SetEnabled(bool on);
  // Saves the current position (print preview's start).
  void PushPosition();
  // Restores the last saved one (print preview's end).
  void PopPosition();
  CMVViewStateStack& Stack() { return m_stack; }

  void OnViewActivation(BOOL activate, CView* activated, CView* deactivated) override;
  // A resize keeps the scroll position.
  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  std::unique_ptr<CMVViewScrollState> NewState();

  CMVViewStateStack m_stack;
  int m_activation = 0;  // 1 activated, 2 deactivated
};

void RegisterScrollHistory();
