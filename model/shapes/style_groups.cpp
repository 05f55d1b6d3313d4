#include "model/shapes/style_groups.h"

#include <cstddef>

#include "core/object_stream.h"
#include "core/si_owner.h"

namespace {

// A cell as stored: a formula goes out with its references turned into
// identifiers (on a copy, so the live formula stays bound).
template <class Cell>
mv::Status SerializeCell(CMVSIOwner& owner, Cell& cell, mv::ObjectStream& ar) {
  if (ar.IsLoading() || !cell.HasFormula()) return cell.Serialize(ar);
  auto copy = cell.Clone();
  (void)owner.UnbindReferences(copy->GetFormula());
  return copy->Serialize(ar);
}

// The group's cells in stored order, through their final classes (every
// object stores its groups); the alpha cells (the last `alphaCount`) are
// absent from files of version 1004 and older.
template <class... Cells>
mv::Status SerializeGroup(CMVSIOwner& owner, mv::ObjectStream& ar, std::size_t alphaCount, Cells&... cells) {
  const bool withAlpha = !ar.IsLoading() || ar.Version() > mv::kFormatVersionNoAlpha;
  if constexpr ((mv::cell::FixedStoredCell<Cells> && ...)) {
    if (ar.IsLoading() && withAlpha && mv::cell::ReadWithoutFormulas(ar.In(), cells...)) return mv::Status::Ok();
  }
  std::size_t left = withAlpha ? sizeof...(Cells) : sizeof...(Cells) - alphaCount;
  return mv::cell::EachCell(
      [&](auto& cell) {
        if (left == 0) return mv::Status::Ok();
        --left;
        return SerializeCell(owner, cell, ar);
      },
      cells...);
}

}  // namespace

// ---------------------------------------------------------------------------
// CMVPropPen

CMVPropPen::CMVPropPen() {
  linePattern.SetLong(1);
  lineWeight.SetLong(1);
  lineColor.SetColor(MV_COLOR(0));
}

void CMVPropPen::SetColor(MV_COLOR color) {
  lineColor.SetColor(color);
  Changed();
}

void CMVPropPen::SetRGB(COLORREF rgb) { SetColor(MV_COLOR(mv::RgbColorCode(rgb))); }

void CMVPropPen::SetIndex(int index) { SetColor(MV_COLOR(mv::IndexColorCode(index))); }

void CMVPropPen::SetPattern(int pattern) {
  linePattern.SetLong(pattern);
  Changed();
}

void CMVPropPen::SetWidth(int width) {
  lineWeight.SetLong(width);
  Changed();
}

void CMVPropPen::SetTransparency(std::uint8_t alpha) {
  lineAlpha.SetByte(alpha);
  Changed();
}

void CMVPropPen::CopyFrom(const CMVPropPen& other) {
  linePattern.CopyFrom(other.linePattern);
  lineWeight.CopyFrom(other.lineWeight);
  lineColor.CopyFrom(other.lineColor);
  lineAlpha.CopyFrom(other.lineAlpha);
  Changed();
}

mv::Status CMVPropPen::Serialize(CMVSIOwner& owner, mv::ObjectStream& ar) {
  mv::Status s = SerializeGroup(owner, ar, 1, linePattern, lineWeight, lineColor, lineAlpha);
  if (ar.IsLoading()) Changed();
  return s;
}

// ---------------------------------------------------------------------------
// CMVPropBrush

CMVPropBrush::CMVPropBrush() {
  patColor.SetColor(MV_COLOR(0));
  fillColor.SetColor(MV_COLOR(15));
  pattern.SetLong(1);
}

void CMVPropBrush::SetFirstColor(MV_COLOR color) {
  patColor.SetColor(color);
  Changed();
}

void CMVPropBrush::SetFirstRGB(COLORREF rgb) { SetFirstColor(MV_COLOR(mv::RgbColorCode(rgb))); }

void CMVPropBrush::SetFirstIndex(int index) { SetFirstColor(MV_COLOR(mv::IndexColorCode(index))); }

void CMVPropBrush::SetSecondColor(MV_COLOR color) {
  fillColor.SetColor(color);
  Changed();
}

void CMVPropBrush::SetSecondRGB(COLORREF rgb) { SetSecondColor(MV_COLOR(mv::RgbColorCode(rgb))); }

void CMVPropBrush::SetSecondIndex(int index) { SetSecondColor(MV_COLOR(mv::IndexColorCode(index))); }

void CMVPropBrush::SetPattern(int number) {
  pattern.SetLong(number);
  Changed();
}

void CMVPropBrush::SetFirstTransparency(std::uint8_t alpha) {
  patAlpha.SetByte(alpha);
  Changed();
}

void CMVPropBrush::SetSecondTransparency(std::uint8_t alpha) {
  fillAlpha.SetByte(alpha);
  Changed();
}

void CMVPropBrush::SetTexture(int id) {
  SetSecondColor(MV_COLOR((static_cast<std::uint32_t>(id) & kColorValueMask) | kColorTexture));
}

void CMVPropBrush::CopyFrom(const CMVPropBrush& other) {
  patColor.CopyFrom(other.patColor);
  fillColor.CopyFrom(other.fillColor);
  pattern.CopyFrom(other.pattern);
  patAlpha.CopyFrom(other.patAlpha);
  fillAlpha.CopyFrom(other.fillAlpha);
  Changed();
}

mv::Status CMVPropBrush::Serialize(CMVSIOwner& owner, mv::ObjectStream& ar) {
  mv::Status s = SerializeGroup(owner, ar, 2, patColor, fillColor, pattern, patAlpha, fillAlpha);
  if (ar.IsLoading()) Changed();
  return s;
}

bool CMVPropBrush::HoldsValuesOf(const CMVPropBrush& brush, const CMVPropBrush& d) {
  // Through the final cell classes: the reader asks this of every object.
  const auto plain = [](const auto& cell) { return !cell.HasFormula() && cell.GetLinkFlags() == 0; };
  return plain(brush.pattern) && plain(brush.patColor) && plain(brush.fillColor) && plain(brush.patAlpha) &&
         plain(brush.fillAlpha) && brush.pattern.GetLong() == d.pattern.GetLong() &&
         brush.patColor.GetValue().GetCode() == d.patColor.GetValue().GetCode() &&
         brush.fillColor.GetValue().GetCode() == d.fillColor.GetValue().GetCode() &&
         brush.patAlpha.GetByte() == d.patAlpha.GetByte() && brush.fillAlpha.GetByte() == d.fillAlpha.GetByte();
}

// ---------------------------------------------------------------------------
// CMVPropFill

const CMVPropFill& CMVPropFill::Defaults() {
  static const CMVPropFill defaults;
  return defaults;
}

CMVLinkProperty* CMVPropFill::Cell(int number) { return CellAmong(number, 49, 160); }

// ---------------------------------------------------------------------------
// CMVPropShadow

const CMVPropShadow& CMVPropShadow::Defaults() {
  static const CMVPropShadow defaults;
  return defaults;
}

CMVLinkProperty* CMVPropShadow::Cell(int number) { return CellAmong(number, 52, 162); }
