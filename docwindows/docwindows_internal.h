// Helpers the document windows' sources share.
#pragma once

#include "platform/user/user.h"

class CMVDocument;
class CMVPage;

namespace mv {

// Draws the page fitted to `width` x `height` pixels into `dc`, a memory
// context holding a 32-bit picture of that size.
void DrawPageInto(HDC dc, CMVDocument& model, CMVPage& page, int width, int height);

// The wait cursor while it lives; the previous cursor afterwards.
class WaitCursor {
 public:
  WaitCursor() : m_previous(::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_WAIT)))) {}
  ~WaitCursor() { ::SetCursor(m_previous); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR m_previous;
};

}  // namespace mv
