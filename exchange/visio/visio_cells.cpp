// Cell value conversion of the Visio reader: the conversion a cell takes is
// chosen by its property number (shape numbers and style numbers 210-249
// alike), then the value is stored through the cell's typed setter.
#include <cmath>
#include <cstdlib>

#include "core/mv_color.h"
#include "core/mv_property.h"
#include "core/si_owner.h"
#include "core/util/number_parse.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "exchange/visio/visio_tables.h"
#include "model/shapes/paint.h"

namespace mv::visio {

CellConversion ConversionOf(int number) {
  switch (number) {
    case 3: case 28: return CellConversion::kAngle;
    case 1: case 2: case 4: case 8: case 10: case 12: case 14: case 16: case 26: case 27: case 29: case 31:
    case 34: case 35: case 36: case 37: case 39: case 41: case 76: case 78: case 83: case 94: case 95: case 96:
    case 99: case 100: case 148:
    case 229: case 230: case 231: case 233: case 234: case 237: case 238: case 239: case 240: case 242:
      return CellConversion::kLength;
    case 44: case 211: return CellConversion::kLineWeight;
    case 5: case 11: case 13: return CellConversion::kYInParent;
    case 9: case 15: case 17: case 77: case 79: case 84: return CellConversion::kYInShape;
    case 30: return CellConversion::kTextLocPinY;
    case 32: return CellConversion::kTextPinY;
    case 20: case 21: case 68: case 69: case 70: case 73: return CellConversion::kNegatedBool;
    case 71: return CellConversion::kBool;
    case 38: case 45: case 50: case 51: case 53: case 54: case 87:
    case 212: case 217: case 218: case 220: case 221: case 224: case 241:
      return CellConversion::kColor;
    case 86: case 223: return CellConversion::kCharSize;
    case 88: case 90: case 97: case 225: case 226: case 232: return CellConversion::kLowBits;
    case 92: case 228: return CellConversion::kCharSpacing;
    case 101: case 235: return CellConversion::kLineSpacing;
    case 40: return CellConversion::kTabAlign;
    case 72: return CellConversion::kResizeMode;
    default:
      if ((number >= 159 && number <= 165) || (number >= 243 && number <= 249)) return CellConversion::kAlpha;
      return CellConversion::kText;
  }
}

MV_COLOR ColorFromText(const std::u16string& text) {
  MV_COLOR color;
  if (const auto rgb = ReadRgbText(&text)) {
    color.SetRGB(static_cast<std::int16_t>(*rgb & 0xFF), static_cast<std::int16_t>((*rgb >> 8) & 0xFF),
                 static_cast<std::int16_t>((*rgb >> 16) & 0xFF));
    return color;
  }
  return IndexColor(ParseShortText(text.c_str(), 0));
}

MV_COLOR IndexColor(int index) {
  const std::uint32_t code = static_cast<std::uint32_t>(std::abs(index) % 256);
  return MV_COLOR(index < 0 ? (code | kColorNone) : code);
}

}  // namespace mv::visio

namespace {

// A value that overflowed in conversion is not stored: the cell keeps what
// it had rather than taking an infinity.
void SetFinite(CMVProperty* cell, double value) {
  if (std::isfinite(value)) cell->SetDouble(value);
}

}  // namespace

void CVisioXmlSerializer::AssignCell(CMVSIOwner* owner, CMVProperty* cell, const std::u16string* text, int number,
                                     bool removeFormula) {
  using mv::visio::CellConversion;
  if (!cell) return;
  if (text) {
    const mv::visio::CellConversion conversion = mv::visio::ConversionOf(number);
    // A text cell parses no number, nor does a colour written "#rrggbb" (no
    // number starts with '#'), and the byte is read only by the conversions
    // that use it.
    double value = 0;
    const bool rgb = conversion == CellConversion::kColor && !text->empty() && (*text)[0] == u'#';
    if (conversion != CellConversion::kText && !rgb && !mv::visio::ReadNumber(*text, value)) value = 0;
    const auto byte = [text] { return ParseByteText(text->c_str(), 0); };
    // A number too large to be represented ("1e999", "nan") is no value at
    // all: the cell keeps the one it had.
    const bool overflow = !std::isfinite(value) && conversion != CellConversion::kText;
    switch (overflow ? CellConversion::kNone : conversion) {
      case CellConversion::kNone: break;
      case CellConversion::kAngle: SetFinite(cell, ConvertAngle(value)); break;
      case CellConversion::kLength: SetFinite(cell, ConvertLength(value)); break;
      // Whole tenths of a millimetre; a weight written as inches comes back
      // a hair below its whole number, which is no reason to lose a tenth.
      case CellConversion::kLineWeight: SetFinite(cell, std::floor(ConvertLength(value) + 1e-9)); break;
      case CellConversion::kYInParent: SetFinite(cell, ConvertYInParent(value)); break;
      case CellConversion::kYInShape: SetFinite(cell, ConvertYInShape(value)); break;
      case CellConversion::kTextLocPinY: SetFinite(cell, ConvertTextLocPinY(value)); break;
      case CellConversion::kTextPinY: SetFinite(cell, ConvertTextPinY(value)); break;
      case CellConversion::kNegatedBool: cell->SetBool(!ParseBoolText(text, false)); break;
      case CellConversion::kBool: cell->SetBool(ParseBoolText(text, false)); break;
      case CellConversion::kColor: cell->SetColor(mv::visio::ColorFromText(*text)); break;
      case CellConversion::kCharSize: {
        // Points are whole; a huge size is clamped rather than overflowing.
        double points = value * 72.0;
        points = points < 0 ? points - 0.5000001 : points + 0.5000001;
        points = std::trunc(points);
        if (points > 1e6) points = 1e6;
        if (points < -1e6) points = -1e6;
        cell->SetInt(static_cast<std::int32_t>(points));
        break;
      }
      case CellConversion::kLowBits: cell->SetByte(static_cast<std::uint8_t>(byte() & 7)); break;
      case CellConversion::kCharSpacing: SetFinite(cell, value * 72.0); break;
      case CellConversion::kLineSpacing: SetFinite(cell, value < 0 ? value * 100.0 : ConvertLength(value)); break;
      case CellConversion::kTabAlign: {
        static const std::uint8_t kAlign[] = {0, 2, 1, 3};
        if (const std::uint8_t code = byte(); code <= 3) cell->SetByte(kAlign[code]);
        break;
      }
      case CellConversion::kResizeMode: {
        static const std::uint8_t kMode[] = {2, 1, 0};
        if (const std::uint8_t code = byte(); code <= 2) cell->SetByte(kMode[code]);
        break;
      }
      case CellConversion::kAlpha: SetFinite(cell, value * 100.0); break;
      case CellConversion::kText: cell->SetText(*text); break;
    }
    if (!m_styleLinks.empty()) m_styleLinks.erase(cell);
    // Written again (a cell at a checked cell's freed address), it is
    // checked again.
    if (IsCheckedPlacement(number)) m_fileCells[cell] = false;
  }
  // Cells without a link answer no formula and ignore SetValid.
  if (removeFormula && cell->HasFormula() && owner) static_cast<void>(owner->RemoveFormula(nullptr, cell, number));
  cell->SetValid();
}

void CVisioXmlSerializer::MapCode(CMVProperty* cell, const int* table, int count, int fallback) {
  if (!cell) return;
  const int code = cell->GetInt();
  cell->SetInt(code >= 0 && code < count ? table[code] : fallback);
}
