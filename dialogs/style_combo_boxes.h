// The owner-drawn style lists of the shape properties pages and the docked
// line and fill forms: line pattern, line weight (with its custom entry),
// begin and end arrowheads, arrowhead size and fill or shadow pattern. Each binds to a
// dialog's combo box, fills its items and paints them through the preview
// painters when the owner forwards WM_DRAWITEM; the value mappings between
// list items and property values live here so that every list maps alike.
#pragma once

#include <cstdint>

#include "core/mv_color.h"
#include "platform/afx/afx_wnd.h"
#include "platform/controls/controls.h"

class CIndexDecoder;
struct PreviewPaintContext;

class CStyleComboBox : public CWnd {
 public:
  // Binds to the dialog's combo box and fills it with `count` items.
  bool Bind(CWnd* dialog, int id, int count);
  int GetCurSel() const;
  void SetCurSel(int item);
  // Paints one item and its selection frame; the tables (may be null)
  // resolve palette colours and the font.
  void DrawItem(const DRAWITEMSTRUCT& item, const CIndexDecoder* tables) const;

 protected:
  // Calls the painter of the list with the context of one item.
  virtual void PaintItem(PreviewPaintContext& context) const = 0;
};

// Line patterns 0 (no line) to 15.
class CLinePatternComboBox : public CStyleComboBox {
 public:
  static constexpr int kItemCount = 16;
  bool Bind(CWnd* dialog, int id) { return CStyleComboBox::Bind(dialog, id, kItemCount); }

 protected:
  void PaintItem(PreviewPaintContext& context) const override;
};

// Weights 0, 1, 4, 8 ... 28 and a last, custom entry for any other weight.
class CLineWidthComboBox : public CStyleComboBox {
 public:
  static constexpr int kItemCount = 10;
  static constexpr int kCustomItem = 9;
  static int WeightOfItem(int item);  // the custom entry: -1
  static int ItemOfWeight(int weight);
  bool Bind(CWnd* dialog, int id) { return CStyleComboBox::Bind(dialog, id, kItemCount); }
  // Selects the item of the weight; the custom entry shows the weight.
  void SetWeight(int weight);
  int GetWeight() const { return m_weight; }

 protected:
  void PaintItem(PreviewPaintContext& context) const override;

 private:
  int m_weight = 0;
};

// Arrowhead styles 0 (none) to 60 at the begin or the end of a line.
class CLineEndComboBox : public CStyleComboBox {
 public:
  static constexpr int kItemCount = 61;
  explicit CLineEndComboBox(bool begin) : m_begin(begin) {}
  bool Bind(CWnd* dialog, int id) { return CStyleComboBox::Bind(dialog, id, kItemCount); }

 protected:
  void PaintItem(PreviewPaintContext& context) const override;

 private:
  bool m_begin;
};

// Arrowhead sizes 0 (tiny) to 4 (huge), by name.
class CLineSizeComboBox : public CStyleComboBox {
 public:
  static constexpr int kItemCount = 5;
  bool Bind(CWnd* dialog, int id) { return CStyleComboBox::Bind(dialog, id, kItemCount); }

 protected:
  void PaintItem(PreviewPaintContext& context) const override;
};

// Fill and shadow patterns: item i is pattern i below 39 and i + 11 from
// there on (patterns 39 to 49 are not offered). Swatches show the pattern
// in the current pattern colour over the fill colour; the shadow list is
// the one with kShadowItemCount items.
class CFillPatComboBox : public CStyleComboBox {
 public:
  static constexpr int kFillItemCount = 63;
  static constexpr int kShadowItemCount = 64;
  static int PatternOfItem(int item) { return item < 39 ? item : item + 11; }
  static int ItemOfPattern(int pattern) { return pattern < 39 ? pattern : pattern - 11; }
  bool Bind(CWnd* dialog, int id, int count) {
    m_shadow = count == kShadowItemCount;
    return CStyleComboBox::Bind(dialog, id, count);
  }
  void SetPattern(int pattern) { SetCurSel(ItemOfPattern(pattern)); }
  int GetPattern() const { return GetCurSel() < 0 ? -1 : PatternOfItem(GetCurSel()); }
  void SetColors(std::uint32_t patternColor, std::uint32_t fillColor) {
    m_patternColor = patternColor;
    m_fillColor = fillColor;
  }

 protected:
  void PaintItem(PreviewPaintContext& context) const override;

 private:
  std::uint32_t m_patternColor = 0;
  std::uint32_t m_fillColor = 15;
  bool m_shadow = false;
};

namespace mv {
// Device pixels of a line weight in the style lists and the previews.
int StyleWeightPixels(int weight);
// A pen for a line pattern (dashed from the dash table) of that width.
HPEN CreateLinePatternPen(int pattern, int width, COLORREF color);
// Paints a fill pattern (solid, 8x8 bitmap or a blend for gradients) into the box.
void PaintFillPattern(HDC dc, const RECT& box, int pattern, COLORREF patternColor, COLORREF fillColor);
// An arrowhead of the style (0: none) with its tip at `tip`, pointing along (dx, dy).
void PaintArrowhead(HDC dc, POINT tip, double dx, double dy, int style, int size, COLORREF color);
}  // namespace mv
