// Nested modal loops: menus, drag loops, dialogs and docking drags pump
// messages until they finish, and stop early when the owner loses the mouse
// capture, when WM_CANCELMODE reaches it, when it is destroyed or when the
// program quits (WM_QUIT is posted again for the outer loop).
#pragma once

#include <memory>

#include "platform/user/user.h"

namespace mv {

namespace user_detail {
struct ModalRecord;
}

enum class ModalEnd { Running, Done, Cancelled, CaptureLost, OwnerDestroyed, Quit };

class ModalLoop {
 public:
  // needsCapture: the loop ends as soon as `owner` no longer holds the
  // capture. filterCode goes to WH_MSGFILTER hooks (MSGF_MENU, ...).
  explicit ModalLoop(HWND owner, bool needsCapture = true, int filterCode = MSGF_DIALOGBOX);
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;

  // The next message to handle (the caller dispatches it), or false once the
  // loop has ended; Reason() then says why.
  bool Next(MSG* msg);
  void End();
  ModalEnd Reason() const { return m_end; }

 private:
  bool CheckEnded();

  std::unique_ptr<user_detail::ModalRecord> m_record;
  bool m_needsCapture;
  int m_filterCode;
  ModalEnd m_end = ModalEnd::Running;
};

}  // namespace mv
