// Popup menus: computing the drop shadow over menus of growing size, and
// turning menus of growing length into popup items.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/gdi/dib32.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_popup_menu.h"

namespace {

void BM_ComputeShadow(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  std::uint8_t* bits = nullptr;
  HBITMAP target = mv::CreateTopDownDib32(side + 7, side + 7, &bits);
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectObject(dc.GetSafeHdc(), target);
  for (auto _ : state) {
    // A new popup has no cached strips: every pass darkens the bands.
    CMVSPopupMenu popup;
    popup.shadowDepth = 7;
    popup.DrawShadow(&dc, CRect(0, 0, side, side));
    benchmark::DoNotOptimize(popup.shadowRightStrip);
  }
  SelectObject(dc.GetSafeHdc(), old);
  DeleteDC(dc.Detach());
  DeleteObject(target);
  state.SetItemsProcessed(state.iterations() * 7 * 2 * side);
}
BENCHMARK(BM_ComputeShadow)->Range(64, 1024);

void BM_OpenLongMenu(benchmark::State& state) {
  mv::ResetWindowSystem();
  MVSMenuOptions::animationType = 0;
  MVSMenuOptions::menuShadows = FALSE;
  CFrameWnd frame;
  frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  const int items = static_cast<int>(state.range(0));
  for (auto _ : state) {
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < items; ++i) {
      if (i % 7 == 6) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      } else {
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(1000 + i), u"&Item\tCtrl+I");
      }
    }
    auto popup = std::make_unique<CMVSPopupMenu>();
    if (popup->Create(&frame, 10, 10, menu)) popup.release()->DestroyWindow();
  }
  frame.DestroyWindow();
  mv::ResetWindowSystem();
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_OpenLongMenu)->Range(8, 256);

}  // namespace
