// Drawing throughput of the GDI and GDI+ contexts into a full-HD bitmap.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/index_decoder.h"
#include "core/dc/port_dc.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"

namespace {

struct Target {
  Target() {
    bitmap = mv::CreateTopDownDib32(1920, 1080);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~Target() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old;
};

enum Parts { kFills = 1, kOutlines = 2, kLines = 4, kAll = 7, kArrows = 8, kVaried = 16, kDistinct = 32 };

// n filled and outlined rectangles, then n lines (state.range(1) picks the
// parts, so the cost of each can be seen on its own); with kArrows each line
// gets a head at both ends (a different built-in head at the begin each
// time, a filled triangle at the end). kVaried turns the lines to 97
// directions, so that hardly any two heads are alike; kDistinct gives the
// lines thousands of lengths, so that no line repeats an earlier one's shape
// while it could still be kept.
void DrawRectanglesAndLines(benchmark::State& state, CMVPortDC& dc) {
  CMVPen pen(1, 3, RGB(0, 0, 0), 0);
  CMVBrush brush(1, RGB(0, 0, 0), RGB(40, 120, 200));
  const int n = static_cast<int>(state.range(0));
  const int parts = state.range(1) != 0 ? static_cast<int>(state.range(1)) : kAll;
  for (auto _ : state) {
    dc.SelectPen(&pen);
    dc.SelectBrush(&brush);
    for (int i = 0; i < n; ++i) {
      const int x = (i * 37) % 1880, y = (i * 53) % 1040;
      const POINT r[5] = {{x, y}, {x + 30, y}, {x + 30, y + 20}, {x, y + 20}, {x, y}};
      if (parts & kFills) dc.FillPolygon(r, 4);
      if (parts & kOutlines) dc.StyledPolyline(r, 5);
    }
    for (int i = 0; i < n && (parts & kLines); ++i) {
      // Every line 200 x 90 pixels (219 long) unless varied, all of it on the
      // bitmap.
      const int x = (i * 41) % ((parts & kDistinct) ? 1650 : 1700), y = (i * 29) % 980;
      const int dx = (parts & kDistinct) ? 150 + i % 101 : 200;
      const int dy = (parts & kVaried) ? 90 - i % 97 : 90;
      const POINT l[2] = {{x, y}, {x + dx, y + dy}};
      if (parts & kArrows) {
        MVDPoint line[2] = {{double(l[0].x), double(l[0].y)}, {double(l[1].x), double(l[1].y)}};
        dc.StyledPolylineWithArrows(line, 2, i % 60 + 1, 4, 2, 0);
      } else {
        dc.StyledPolyline(l, 2);
      }
    }
    dc.SelectBrush(nullptr);
    dc.SelectPen(nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}

void BM_GdiRectanglesAndLines(benchmark::State& state) {
  Target target;
  CIndexDecoder tables;
  CMVPortDC dc(&tables, target.dc);
  DrawRectanglesAndLines(state, dc);
}
BENCHMARK(BM_GdiRectanglesAndLines)
    ->Args({10000, kAll})
    ->Args({10000, kLines | kArrows})
    ->Unit(benchmark::kMillisecond);

void BM_GdiPlusRectanglesAndLines(benchmark::State& state) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 1920, 1080});
  DrawRectanglesAndLines(state, dc);
}
BENCHMARK(BM_GdiPlusRectanglesAndLines)
    ->Args({10000, kAll})
    ->Args({10000, kFills})
    ->Args({10000, kOutlines})
    ->Args({10000, kLines})
    ->Args({10000, kLines | kArrows})
    ->Args({10000, kAll | kArrows})
    ->Args({10000, kAll | kArrows | kVaried})
    ->Args({10000, kAll | kArrows | kVaried | kDistinct})
    ->Unit(benchmark::kMillisecond);

// 1,000 lines of text, each a run of range(0) characters at the places a
// layout gave them, drawn a character at a time (range(1) 0) or handed over
// as runs (1), as a text's painting does.
void BM_GdiPlusTextRuns(benchmark::State& state) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 1920, 1080});
  CMVFont font;
  font.m_faceName = u"Liberation Sans";
  font.m_size = 14;
  dc.SelectFont(&font);
  (void)dc.SetBkMode(TRANSPARENT);
  const int length = static_cast<int>(state.range(0));
  const bool runs = state.range(1) != 0;
  std::u16string text;
  for (int i = 0; i < length; ++i) text += static_cast<char16_t>(u'a' + i % 26);
  dc.SetTextRun(text.c_str(), length);
  constexpr int kLines = 1000;
  std::vector<POINT> at(static_cast<std::size_t>(length));
  for (auto _ : state) {
    for (int line = 0; line < kLines; ++line) {
      const int y = line * 13 % 1060;
      for (int i = 0; i < length; ++i) at[static_cast<std::size_t>(i)] = POINT{(line * 37 % 1500) + i * 8, y};
      if (runs) {
        (void)dc.DrawTextChars(at.data(), 0, length);
      } else {
        for (int i = 0; i < length; ++i) (void)dc.DrawTextChar(at[static_cast<std::size_t>(i)].x, y, i);
      }
    }
    benchmark::ClobberMemory();
  }
  dc.SetTextRun(nullptr, 0);
  dc.SelectFont(nullptr);
  state.SetItemsProcessed(state.iterations() * kLines * length);
}
BENCHMARK(BM_GdiPlusTextRuns)->ArgNames({"chars", "runs"})->ArgsProduct({{4, 40}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
