// The line and fill property groups that drawn objects and named styles
// carry: a few formula-capable cells each, which drawing contexts read
// through the pen and brush interfaces. A shadow is a second fill group.
//
// The drawing interfaces name the operations: GetColor / GetRGB / GetWidth /
// GetTransparency / SetIndex of the pen are the line group's colour word,
// resolved colour, weight, alpha and colour-word setter; "first" and
// "second" of the brush are the pattern colour and the fill colour.
#pragma once

#include <cstdint>

#include "core/dc/pens.h"
#include "core/property_cells.h"

class CMVSIOwner;

namespace mv {
class ObjectStream;
// The last file version whose line and fill groups carry no alpha cells.
inline constexpr std::int32_t kFormatVersionNoAlpha = 1004;
}  // namespace mv

class CMVPropPen : public CMVBasePen {
 public:
  CMVPropPen();  // pattern 1, weight 1, palette colour 0, opaque
  CMVPropPen(const CMVPropPen& other) : CMVPropPen() { CopyFrom(other); }
  CMVPropPen& operator=(const CMVPropPen&) = delete;

  const MV_COLOR* GetColor() const override { return &lineColor.GetValue(); }
  // -1 (no device colour) for none and for a texture.
  COLORREF GetRGB(const MV_COLOR_STORAGE* palette) const override { return lineColor.GetValue().GetRGB(palette); }
  int GetPattern() const override { return linePattern.GetLong(); }
  int GetWidth() const override { return lineWeight.GetLong(); }
  std::uint8_t GetTransparency() const override { return lineAlpha.GetByte(); }
  // The setters store the value only (no notice, no undo) and drop the
  // cached device pen so that the next drawing makes a fresh one.
  void SetColor(MV_COLOR color) override;
  void SetRGB(COLORREF rgb) override;  // stored as a direct RGB word
  void SetIndex(int index) override;   // a palette index; negative: none
  void SetPattern(int pattern) override;
  void SetWidth(int width) override;
  void SetTransparency(std::uint8_t alpha) override;
  // No line: pattern 0 or no colour.
  bool IsEmpty() const override { return linePattern.GetLong() == 0 || lineColor.GetValue().IsNone(); }

  // Value and formula of every cell, in cell order; drops the device pen.
  void CopyFrom(const CMVPropPen& other);
  // The cells in stored order (pattern, weight, colour, alpha); files of
  // version 1004 and older have no alpha, which then keeps its value.
  // Formulas are written with their references in identifier form.
  [[nodiscard]] mv::Status Serialize(CMVSIOwner& owner, mv::ObjectStream& ar);

  CMVLongProp linePattern;  // 43 LinePattern: 0 no line, 1 solid, 2-14 dashed
  CMVLongProp lineWeight;   // 44 LineWeight, line-width units
  CMVColorProp lineColor;   // 45 LineColor
  CMVByteProp lineAlpha;    // 159 LineAlpha

 private:
  void Changed() { m_attachment.reset(); }
};

class CMVPropBrush : public CMVBaseBrush {
 public:
  CMVPropBrush();  // pattern 1, pattern colour 0, fill colour 15, opaque
  CMVPropBrush(const CMVPropBrush& other) : CMVPropBrush() { CopyFrom(other); }
  CMVPropBrush& operator=(const CMVPropBrush&) = delete;

  const MV_COLOR* GetFirstColor() const override { return &patColor.GetValue(); }
  COLORREF GetFirstRGB(const MV_COLOR_STORAGE* palette) const override { return patColor.GetValue().GetRGB(palette); }
  const MV_COLOR* GetSecondColor() const override { return &fillColor.GetValue(); }
  // -1 (no device colour) for none and for a texture.
  COLORREF GetSecondRGB(const MV_COLOR_STORAGE* palette) const override { return fillColor.GetValue().GetRGB(palette); }
  std::uint8_t GetFirstTransparency() const override { return patAlpha.GetByte(); }
  std::uint8_t GetSecondTransparency() const override { return fillAlpha.GetByte(); }
  int GetTextureId() const override { return static_cast<int>(fillColor.GetValue().GetCode() & kColorValueMask); }
  // Entry pattern - 1 of the document's fill-pattern list; null when absent.
  const CMVPattern* GetPattern(const MVPatternList* list) const override {
    return LookupPattern(list, pattern.GetLong() - 1);
  }
  int GetPatternNumber() const override { return pattern.GetLong(); }
  // The setters store the value only (no notice, no undo) and drop the
  // cached device brush, which would otherwise keep drawing the old fill.
  void SetFirstColor(MV_COLOR color) override;
  void SetFirstRGB(COLORREF rgb) override;
  void SetFirstIndex(int index) override;
  void SetSecondColor(MV_COLOR color) override;
  void SetSecondRGB(COLORREF rgb) override;
  void SetSecondIndex(int index) override;
  void SetPattern(int number) override;
  void SetFirstTransparency(std::uint8_t alpha) override;
  void SetSecondTransparency(std::uint8_t alpha) override;
  // The fill colour becomes the texture `id` (low 28 bits).
  void SetTexture(int id) override;
  // No fill: pattern 0 or no fill colour.
  bool IsEmpty() const override { return pattern.GetLong() == 0 || fillColor.GetValue().IsNone(); }
  bool IsFirstIndex() const override { return patColor.GetValue().IsIndex(); }
  bool IsSecondIndex() const override { return fillColor.GetValue().IsIndex(); }

  // Value and formula of every cell, in cell order; drops the device brush.
  void CopyFrom(const CMVPropBrush& other);
  // The cells in stored order (pattern colour, fill colour, pattern, pattern
  // alpha, fill alpha), with the alpha rule of the line group.
  [[nodiscard]] mv::Status Serialize(CMVSIOwner& owner, mv::ObjectStream& ar);
  // Every cell of `brush` without a formula or flag, holding the value of
  // the cell of `defaults`.
  static bool HoldsValuesOf(const CMVPropBrush& brush, const CMVPropBrush& defaults);

 protected:
  // The cell of `number` in a group numbered pattern, pattern colour, fill
  // colour from `first` on and pattern alpha, fill alpha from `firstAlpha`
  // on; null when it is none of them. Every look-up of a look cell asks.
  CMVLinkProperty* CellAmong(int number, int first, int firstAlpha) {
    if (number == first) return &pattern;
    if (number == first + 1) return &patColor;
    if (number == first + 2) return &fillColor;
    if (number == firstAlpha) return &patAlpha;
    if (number == firstAlpha + 1) return &fillAlpha;
    return nullptr;
  }

 public:
  CMVColorProp patColor;  // 50 FillPatColor / 53 ShadowPatColor
  CMVColorProp fillColor; // 51 FillColor / 54 ShadowColor; may hold a texture
  CMVLongProp pattern;    // 49 FillPattern / 52 ShadowPattern: 0 no fill
  CMVByteProp patAlpha;   // 160 FillPatAlpha / 162 ShadowPatAlpha
  CMVByteProp fillAlpha;  // 161 FillAlpha / 163 ShadowAlpha

 private:
  void Changed() { m_attachment.reset(); }
};

// The fill of a drawn object (49 FillPattern, 50 FillPatColor, 51
// FillColor, 160, 161). A connector never fills, and most shapes of a file
// state their fill or take the defaults: the object makes its group on the
// first write.
class CMVPropFill : public CMVPropBrush {
 public:
  // The defaults every drawn object without a fill group of its own
  // answers; the painting of a fill makes the object's group (a device
  // brush is cached in the group it draws).
  static const CMVPropFill& Defaults();
  // The cell of a number (49-51, 160, 161); null for others.
  CMVLinkProperty* Cell(int number);
  // HoldsValuesOf the defaults.
  static bool IsDefault(const CMVPropBrush& brush) { return HoldsValuesOf(brush, Defaults()); }
};

// The shadow of a drawn object: a fill group whose cells are the shadow
// cells (52 ShadowPattern, 53 ShadowPatColor, 54 ShadowColor, 162, 163).
// None until asked for: an opaque default shadow would hide what lies
// under the lower right of every new shape.
class CMVPropShadow : public CMVPropBrush {
 public:
  CMVPropShadow() { pattern.SetLong(0); }
  CMVPropShadow(const CMVPropShadow& other) : CMVPropBrush(other) {}
  CMVPropShadow& operator=(const CMVPropShadow&) = delete;

  // The defaults every drawn object without a shadow group of its own
  // answers; never selected into a device (it is empty).
  static const CMVPropShadow& Defaults();
  // The cell of a number (52-54, 162, 163); null for others.
  CMVLinkProperty* Cell(int number);
  // HoldsValuesOf the defaults.
  static bool IsDefault(const CMVPropBrush& brush) { return HoldsValuesOf(brush, Defaults()); }
};
