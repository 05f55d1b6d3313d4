// A fixture for the WM_NOTIFY controls: the control-test parent, recording
// every notification code in order and letting a test answer some.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/controls/common_controls.h"
#include "platform/controls/tests/controls_test_support.h"
#include "platform/gdi/dib32.h"

namespace mv::testing {

// Memory contexts start monochrome: test bitmaps are 32-bit sections.
inline HBITMAP ColourBitmap(int w, int h) { return mv::CreateTopDownDib32(w, h); }

class CommonControlTest : public ControlTest {
 protected:
  using Answer = std::function<std::optional<LRESULT>(NMHDR*)>;
  using Extra = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  void SetUp() override {
    ControlTest::SetUp();
    OnParent() = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(l);
        m_codes.push_back(hdr->code);
        if (m_answer)
          if (auto r = m_answer(hdr)) return r;
      }
      if (m_extra) return m_extra(h, m, w, l);
      return std::nullopt;
    };
  }

  // The recorded codes that are among `keep`, in order.
  std::vector<UINT> Only(std::initializer_list<UINT> keep) const {
    std::vector<UINT> out;
    for (UINT c : m_codes)
      if (std::find(keep.begin(), keep.end(), c) != keep.end()) out.push_back(c);
    return out;
  }

  static POINT ScreenOf(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    return client;
  }
  static void ClickAt(HWND hwnd, POINT client, int button = 0) {
    const POINT p = ScreenOf(hwnd, client);
    input::Click(p.x, p.y, button);
    PumpMessages();
  }
  static void DoubleClickAt(HWND hwnd, POINT client) {
    const POINT p = ScreenOf(hwnd, client);
    input::Click(p.x, p.y);
    input::Click(p.x, p.y);
    PumpMessages();
  }
  static void CopyTestText(std::u16string_view text, LPWSTR out, int capacity) {
    const int n = std::min(static_cast<int>(text.size()), capacity - 1);
    for (int i = 0; i < n; ++i) out[i] = text[static_cast<std::size_t>(i)];
    out[n] = u'\0';
  }
  static POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  std::vector<UINT> m_codes;
  Answer m_answer;
  Extra m_extra;
};

}  // namespace mv::testing
