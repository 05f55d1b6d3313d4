// One-pixel lines along an axis are drawn without walking their pixels:
// dotted, dashed, solid, with opaque gaps, XORed, clipped and cut by the
// bitmap's edge, they give the pixels the walk gives. The walk draws a path
// of two figures (the line and a lone point, which draws nothing); the line
// alone takes the direct way, and so do several lines in one call where a
// pixel met twice is drawn alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/tests/scene_util.h"

namespace {

using mv::gdi_test::Canvas;

struct Segment {
  const char* name;
  POINT from, to;
};

// Lines in each direction, inside, leaving and entering the bitmap (40 x 30),
// beside its edge and of no length.
const Segment kSegments[] = {
    {"right", {3, 5}, {37, 5}},       {"left", {36, 7}, {2, 7}},         {"down", {4, 1}, {4, 28}},
    {"up", {9, 29}, {9, 0}},          {"in from left", {-17, 9}, {25, 9}}, {"out at right", {6, 11}, {55, 11}},
    {"in from below", {12, 47}, {12, 3}}, {"out at top", {14, 20}, {14, -23}}, {"across", {-9, 13}, {61, 13}},
    {"last column", {39, -4}, {39, 33}},  {"past the bottom", {1, 30}, {30, 30}}, {"a point", {20, 20}, {20, 20}},
};

struct Style {
  const char* name;
  DWORD penStyle;
  std::vector<DWORD> user;  // PS_USERSTYLE entries
};

const std::vector<Style>& Styles() {
  static const std::vector<Style> styles = {
      {"solid", PS_SOLID, {}},       {"dot", PS_DOT, {}},          {"dash", PS_DASH, {}},
      {"dash-dot", PS_DASHDOT, {}},  {"dash-dot-dot", PS_DASHDOTDOT, {}}, {"alternate", PS_ALTERNATE, {}},
      {"odd user style", PS_USERSTYLE, {2, 1, 4}}, {"long user style", PS_USERSTYLE, {40, 30}},
  };
  return styles;
}

HPEN MakePen(const Style& s, COLORREF colour) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  return ExtCreatePen(PS_COSMETIC | s.penStyle, 1, &brush, DWORD(s.user.size()), s.user.empty() ? nullptr : s.user.data());
}

// Draws the segment over a grey ramp, as the line alone or with a lone
// point beside it in the same path; returns the pixels.
std::string Draw(const Segment& seg, const Style& style, bool opaque, int rop, int clip, bool withPoint) {
  Canvas c(40, 30);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) c.Row(y)[x] = 0xFF000000u | std::uint32_t(x * 6) << 8 | std::uint32_t(y * 8);
  HRGN region = nullptr;
  if (clip == 1) region = CreateRectRgn(8, 4, 30, 25);
  if (clip == 2) {
    region = CreateRectRgn(0, 0, 10, 30);
    HRGN other = CreateRectRgn(15, 6, 40, 12);
    CombineRgn(region, region, other, RGN_OR);
    DeleteObject(other);
  }
  if (region) SelectClipRgn(c.dc(), region);
  HPEN pen = MakePen(style, RGB(200, 30, 90));
  HGDIOBJ old = SelectObject(c.dc(), pen);
  SetBkMode(c.dc(), opaque ? OPAQUE : TRANSPARENT);
  SetBkColor(c.dc(), RGB(10, 220, 40));
  SetROP2(c.dc(), rop);
  BeginPath(c.dc());
  MoveToEx(c.dc(), seg.from.x, seg.from.y, nullptr);
  LineTo(c.dc(), seg.to.x, seg.to.y);
  if (withPoint) MoveToEx(c.dc(), 1, 1, nullptr);
  EndPath(c.dc());
  StrokePath(c.dc());
  SelectObject(c.dc(), old);
  DeleteObject(pen);
  if (region) DeleteObject(region);
  return c.Pixels();
}

TEST(AxisLines, GiveThePixelsOfTheWalk) {
  int drawn = 0;
  for (const Segment& seg : kSegments)
    for (const Style& style : Styles())
      for (const bool opaque : {false, true})
        for (const int rop : {R2_COPYPEN, R2_XORPEN})
          for (const int clip : {0, 1, 2}) {
            const std::string direct = Draw(seg, style, opaque, rop, clip, false);
            const std::string walked = Draw(seg, style, opaque, rop, clip, true);
            ASSERT_EQ(direct, walked) << seg.name << ", " << style.name << (opaque ? ", opaque" : "") << ", rop "
                                      << rop << ", clip " << clip;
            if (direct != Draw({"none", {0, 0}, {0, 0}}, style, opaque, rop, clip, false)) ++drawn;
          }
  // All but the point and the lines wholly outside a clip draw something.
  EXPECT_GT(drawn, 700);
}

// The clips of DrawSeveral: none; a rectangle the lines cross; one around
// them all; a ring that holds some lines whole but not the box of them all.
HRGN SeveralClip(int clip) {
  if (clip == 1) return CreateRectRgn(8, 4, 30, 25);
  if (clip == 2) return CreateRectRgn(-30, -30, 70, 60);
  if (clip == 3) {
    HRGN ring = CreateRectRgn(0, 0, 40, 30);
    HRGN hole = CreateRectRgn(14, 8, 28, 20);
    CombineRgn(ring, ring, hole, RGN_DIFF);
    DeleteObject(hole);
    return ring;
  }
  return nullptr;
}

// The lines of DrawSeveral: segments crossing and overlapping one another (a
// frame of no width among them), one leaving the bitmap; or the four sides
// of selection frames wholly inside it, one with its corners in the other
// order and one a column wide.
struct Lines {
  const char* name;
  std::vector<POINT> ends;  // two a line
};

const Lines kSeveral[] = {
    {"crossing", {{3, 5}, {37, 5}, {30, 2}, {30, 28}, {36, 5}, {2, 5}, {12, 4}, {12, 27}, {12, 27}, {12, 4},
                  {-17, 9}, {25, 9}, {4, 28}, {4, 1}}},
    {"frames inside", {{31, 3}, {31, 17}, {31, 17}, {6, 17}, {6, 17}, {6, 3}, {6, 3}, {31, 3},
                       {9, 26}, {22, 26}, {22, 26}, {22, 20}, {22, 20}, {9, 20}, {9, 20}, {9, 26},
                       {0, 29}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 29}, {1, 29}, {0, 29}}},
};

// Several segments stroked in one call: as lines alone (a PolyPolyline call)
// and through the walk (the same path with a lone point).
std::string DrawSeveral(const Lines& set, const Style& style, bool opaque, int rop, int clip, bool withPoint) {
  Canvas c(40, 30);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) c.Row(y)[x] = 0xFF000000u | std::uint32_t(x * 6) << 8 | std::uint32_t(y * 8);
  HRGN region = SeveralClip(clip);
  if (region) SelectClipRgn(c.dc(), region);
  HPEN pen = MakePen(style, RGB(200, 30, 90));
  HGDIOBJ old = SelectObject(c.dc(), pen);
  SetBkMode(c.dc(), opaque ? OPAQUE : TRANSPARENT);
  SetBkColor(c.dc(), RGB(10, 220, 40));
  SetROP2(c.dc(), rop);
  const std::vector<POINT>& lines = set.ends;
  const std::vector<DWORD> counts(lines.size() / 2, 2);
  if (withPoint) {
    BeginPath(c.dc());
    for (std::size_t i = 0; i < lines.size(); i += 2) {
      MoveToEx(c.dc(), lines[i].x, lines[i].y, nullptr);
      LineTo(c.dc(), lines[i + 1].x, lines[i + 1].y);
    }
    MoveToEx(c.dc(), 1, 1, nullptr);
    EndPath(c.dc());
    StrokePath(c.dc());
  } else {
    PolyPolyline(c.dc(), lines.data(), counts.data(), DWORD(counts.size()));
  }
  SelectObject(c.dc(), old);
  DeleteObject(pen);
  if (region) DeleteObject(region);
  return c.Pixels();
}

TEST(AxisLines, SeveralInOneCallGiveThePixelsOfTheWalk) {
  for (const Lines& set : kSeveral)
    for (const Style& style : Styles())
      for (const bool opaque : {false, true})
        for (const int rop : {R2_COPYPEN, R2_MERGEPEN, R2_XORPEN, R2_NOT})
          for (const int clip : {0, 1, 2, 3})
            ASSERT_EQ(DrawSeveral(set, style, opaque, rop, clip, false),
                      DrawSeveral(set, style, opaque, rop, clip, true))
                << set.name << ", " << style.name << (opaque ? ", opaque" : "") << ", rop " << rop << ", clip "
                << clip;
}

}  // namespace
